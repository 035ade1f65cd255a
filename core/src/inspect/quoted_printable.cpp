/*
 * Decodes a value in two stages: escapes become raw bytes, then the whole byte string is read in
 * its character set. The stages stay apart because one UTF-8 character may take several escapes,
 * as in "=C3=A9" for é.
 */
#include "inspect/quoted_printable.hpp"

#include <algorithm>

#include "text.hpp"

namespace quillfen::inspect::detail {
namespace {

// windows-1252 bytes 0x80-0x9F; the five it leaves unassigned stay the control characters of
// the same number. Every other byte is the code point of its value.
constexpr char16_t windows_1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The name must equal a listed one apart from letter case; blanks or quotes around it make it
// unknown, which leads to UTF-8.
bool is_windows_1252(std::string_view charset) {
  static constexpr std::string_view names[] = {"iso-8859-1", "iso8859-1",    "iso_8859-1", "latin1",
                                               "latin-1",    "windows-1252", "cp1252"};
  const std::string name = text::ascii_lower(charset);
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

}  // namespace

std::string decode_quoted_printable(std::string_view value, std::string_view charset) {
  std::string bytes;
  bytes.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '=' && i + 2 < value.size() && text::is_ascii_hex_digit(value[i + 1]) &&
        text::is_ascii_hex_digit(value[i + 2])) {
      bytes += static_cast<char>(text::ascii_hex_value(value[i + 1]) * 16 +
                                 text::ascii_hex_value(value[i + 2]));
      i += 2;
    } else {
      bytes += value[i];
    }
  }
  if (!is_windows_1252(charset)) return text::lossy_utf8(bytes, text::Repair::EachLeadAndTail);
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    // char may be signed, and a negative value would fail the range test below and spoil the table
    // index.
    const auto byte = static_cast<unsigned char>(c);
    // Byte 0x80 takes entry 0, U+20AC (€), while 0xE9 lies outside the table and is U+00E9 (é)
    // directly.
    text::append_utf8(text, byte >= 0x80 && byte < 0xA0 ? windows_1252_high[byte - 0x80] : byte);
  }
  return text;
}

}  // namespace quillfen::inspect::detail
