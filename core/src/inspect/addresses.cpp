/*
 * Tests and decodes hosts that are IP addresses rather than names. The is_ functions accept or
 * refuse a written form without yielding a value. The browser pair works in two steps:
 * ends_in_a_number tells whether a host counts as an address at all, and read_browser_ipv4 then
 * computes it or finds it invalid. Both go through labels_of and browser_ipv4_number, so they
 * agree on trailing dots and number forms.
 */
#include "inspect/addresses.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

#include "inspect/split.hpp"
#include "text.hpp"

namespace quillfen::inspect::detail {
namespace {

using text::is_ascii_digit;

// The value of one to three ASCII digits.
int octet_value(std::string_view digits) {
  // from_chars leaves this 0 when the digits overflow an int, so callers limit the length first;
  // otherwise a long run would pass as octet 0.
  int value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

// Larger than any part of an address, so that long digit runs cannot overflow.
constexpr std::uint64_t too_large = std::uint64_t{1} << 33;

// One part of a browser's IPv4 address; "0x" alone and "0" are zero.
std::optional<std::uint64_t> browser_ipv4_number(std::string_view part) {
  if (part.empty()) return std::nullopt;
  // The prefix picks the radix: "0x7f" is 127, "017" is 15, and "08" is refused because 8 is no
  // octal digit.
  int radix = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    part.remove_prefix(2);
    radix = 16;
  } else if (part.size() >= 2 && part[0] == '0') {
    part.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (char c : part) {
    int digit = -1;
    if (radix == 16 && text::is_ascii_hex_digit(c)) digit = text::ascii_hex_value(c);
    if (radix != 16 && is_ascii_digit(c)) digit = c - '0';
    if (digit < 0 || digit >= radix) return std::nullopt;
    // Clamping at each step keeps the next product well inside 64 bits, while 2^33 still exceeds
    // the limits read_browser_ipv4 tests.
    value = std::min(value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit),
                     too_large);
  }
  return value;
}

// The labels of a host without the empty one a trailing dot leaves.
std::vector<std::string_view> labels_of(std::string_view host) {
  std::vector<std::string_view> labels = split(host, '.');
  if (labels.size() > 1 && labels.back().empty()) labels.pop_back();
  return labels;
}

}  // namespace

bool is_standard_ipv4(std::string_view text) {
  const auto parts = split(text, '.');
  if (parts.size() != 4) return false;
  for (std::string_view part : parts) {
    if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0')) return false;
    if (!std::all_of(part.begin(), part.end(), is_ascii_digit)) return false;
    if (octet_value(part) > 255) return false;
  }
  return true;
}

bool is_lenient_ipv4(std::string_view text) {
  const auto parts = split(text, '.');
  if (parts.size() != 4) return false;
  for (std::string_view part : parts) {
    if (part.starts_with('+')) part.remove_prefix(1);
    if (part.empty() || !std::all_of(part.begin(), part.end(), is_ascii_digit)) return false;
    while (part.size() > 1 && part[0] == '0') part.remove_prefix(1);
    // Leading zeros are gone by now, so "+007" is measured as "7" and "000" as "0".
    if (part.size() > 3 || octet_value(part) > 255) return false;
  }
  return true;
}

bool is_standard_ipv6(std::string_view text) {
  // Counts the 16-bit groups on one side of "::", or gives -1 when one is malformed. A dotted quad
  // counts as two and is accepted only at the very end of the address.
  const auto count_groups = [](std::string_view side, bool last_side) -> int {
    if (side.empty()) return 0;
    const auto groups = split(side, ':');
    int count = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
      const std::string_view group = groups[i];
      if (last_side && i + 1 == groups.size() && group.find('.') != std::string_view::npos) {
        if (!is_standard_ipv4(group)) return -1;
        count += 2;
        continue;
      }
      if (group.empty() || group.size() > 4 ||
          !std::all_of(group.begin(), group.end(), text::is_ascii_hex_digit)) {
        return -1;
      }
      ++count;
    }
    return count;
  };
  const std::size_t gap = text.find("::");
  if (gap == std::string_view::npos) return count_groups(text, true) == 8;
  // Searching from gap + 1 also catches ":::", whose second pair overlaps the first.
  if (text.find("::", gap + 1) != std::string_view::npos) return false;
  const int head = count_groups(text.substr(0, gap), false);
  const int tail = count_groups(text.substr(gap + 2), true);
  return head >= 0 && tail >= 0 && head + tail <= 7;
}

bool ends_in_a_number(std::string_view host) {
  const std::vector<std::string_view> labels = labels_of(host);
  const std::string_view last = labels.back();
  if (!last.empty() && std::all_of(last.begin(), last.end(), is_ascii_digit)) return true;
  // Only "0x" with hex digits reads as a number without being all digits.
  return browser_ipv4_number(last).has_value();
}

std::optional<std::uint32_t> read_browser_ipv4(std::string_view host) {
  const std::vector<std::string_view> labels = labels_of(host);
  if (labels.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (std::string_view label : labels) {
    const std::optional<std::uint64_t> number = browser_ipv4_number(label);
    if (!number) return std::nullopt;
    numbers.push_back(*number);
  }
  const std::uint64_t last = numbers.back();
  numbers.pop_back();
  if (std::any_of(numbers.begin(), numbers.end(), [](std::uint64_t n) { return n > 255; }))
    return std::nullopt;
  // The last part fills the bytes the others leave: 256^(4 - number of other parts) values.
  if (last >= (std::uint64_t{1} << (8 * (4 - numbers.size())))) return std::nullopt;
  std::uint64_t address = last;
  // The leading parts take the top bytes in order: "1.2.65535" passes the limit of 65536 for its
  // last part and becomes 1.2.255.255.
  for (std::size_t i = 0; i < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(address);
}

std::string dotted_quad(std::uint32_t address) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    if (!out.empty()) out += '.';
    out += std::to_string((address >> shift) & 0xFF);
  }
  return out;
}

}  // namespace quillfen::inspect::detail
