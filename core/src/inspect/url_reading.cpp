#include "inspect/url_reading.hpp"

#include <idn2.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "inspect/addresses.hpp"
#include "text.hpp"

namespace quillfen::inspect::detail {
namespace {

bool is_c0_or_space(char c) {
  return static_cast<unsigned char>(c) <= 0x20;
}
bool is_tab_or_line_break(char c) {
  return c == '\t' || c == '\n' || c == '\r';
}

std::string_view without_c0_and_spaces_around(std::string_view link) {
  while (!link.empty() && is_c0_or_space(link.front())) link.remove_prefix(1);
  while (!link.empty() && is_c0_or_space(link.back())) link.remove_suffix(1);
  return link;
}

// Characters no browser accepts in a domain (C0 controls and DEL included).
bool is_forbidden_in_domain(char c) {
  static constexpr std::string_view forbidden = " #%/:<>?@[\\]^|";
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F || forbidden.find(c) != std::string_view::npos;
}

// "%XX" is a byte; any other '%' stays as it is (and then fails as a domain character).
std::string percent_decoded(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && text::is_ascii_hex_digit(text[i + 1]) &&
        text::is_ascii_hex_digit(text[i + 2])) {
      bytes += static_cast<char>(text::ascii_hex_value(text[i + 1]) * 16 +
                                 text::ascii_hex_value(text[i + 2]));
      i += 2;
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}

struct IdnText {
  void operator()(char* text) const { idn2_free(text); }
};
using IdnResult = std::unique_ptr<char, IdnText>;

// UTS #46 to ASCII as browsers map hosts; none when libidn2 refuses the name.
std::optional<std::string> idn_to_ascii(const std::string& domain) {
  char* out = nullptr;
  const int status = idn2_to_ascii_8z(domain.c_str(), &out, IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT);
  const IdnResult owned(out);
  if (status != IDN2_OK || !out) return std::nullopt;
  return std::string(out);
}

// The punycode labels of a mapped host decoded again; the ASCII form if that fails.
std::string idn_to_unicode(const std::string& ascii) {
  char* out = nullptr;
  const int status = idn2_to_unicode_8z8z(ascii.c_str(), &out, 0);
  const IdnResult owned(out);
  return status == IDN2_OK && out ? std::string(out) : ascii;
}

struct Host {
  std::string name;
  std::string written;  // see BrowserReading::written_host
};

// A browser's host parser over the host as written (brackets included); none when it refuses.
std::optional<Host> read_host(std::string_view as_written) {
  if (as_written.starts_with('[')) {
    if (!as_written.ends_with(']')) return std::nullopt;
    const std::string_view inside = as_written.substr(1, as_written.size() - 2);
    if (!is_standard_ipv6(inside)) return std::nullopt;
    return Host{text::ascii_lower(inside), {}};
  }
  const std::string decoded = percent_decoded(as_written);
  // ASCII passes the mapping unchanged, so its forbidden characters (a decoded NUL among them,
  // which would end the name handed to libidn2) fail here already.
  if (!text::is_valid_utf8(decoded) ||
      std::any_of(decoded.begin(), decoded.end(), is_forbidden_in_domain))
    return std::nullopt;
  const bool non_ascii = std::any_of(decoded.begin(), decoded.end(),
                                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  std::string ascii = text::ascii_lower(decoded);
  std::string shown = ascii;
  std::string written;
  if (non_ascii) {
    written = text::to_lower(decoded);
    while (written.ends_with('.')) written.pop_back();
    if (std::optional<std::string> mapped = idn_to_ascii(decoded)) {
      ascii = std::move(*mapped);
      shown = idn_to_unicode(ascii);
    } else {
      // libidn2 also applies IDNA2008's stricter rules (symbols such as U+2603, hyphens at the
      // ends of a label), which browsers do not: such a host stays in its decoded, lower-case
      // letters, which are still not ASCII.
      ascii = shown = written;
    }
  }
  if (ascii.empty() || std::any_of(ascii.begin(), ascii.end(), is_forbidden_in_domain))
    return std::nullopt;
  if (ends_in_a_number(ascii)) {
    const std::optional<std::uint32_t> address = read_browser_ipv4(ascii);
    if (!address) return std::nullopt;
    return Host{dotted_quad(*address), std::move(written)};
  }
  while (shown.ends_with('.')) shown.pop_back();
  return Host{std::move(shown), std::move(written)};
}

// A port of digits only, at most 65535 (leading zeros allowed); empty is no port.
bool is_port(std::string_view port) {
  if (!std::all_of(port.begin(), port.end(), text::is_ascii_digit)) return false;
  while (port.starts_with('0')) port.remove_prefix(1);
  return port.size() < 5 || (port.size() == 5 && port <= "65535");
}

}  // namespace

std::optional<UrlParts> split_as_written(std::string_view link) {
  const std::size_t separator = link.find("://");
  if (separator == std::string_view::npos) return std::nullopt;
  UrlParts parts;
  parts.scheme = text::ascii_lower(link.substr(0, separator));
  const std::string_view after = link.substr(separator + 3);
  const std::size_t authority_end = std::min(after.find_first_of("/?#"), after.size());
  const std::string_view authority = after.substr(0, authority_end);
  parts.path = after.substr(authority_end);
  const std::size_t at = authority.rfind('@');
  parts.has_user_info = at != std::string_view::npos;
  std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
  if (host.starts_with('[')) {
    host.remove_prefix(1);
    host = host.substr(0, std::min(host.find(']'), host.size()));
  } else {
    host = host.substr(0, std::min(host.find(':'), host.size()));
  }
  while (host.ends_with('.')) host.remove_suffix(1);
  parts.host = text::to_lower(host);
  return parts;
}

std::string scheme_of(std::string_view link) {
  link = without_c0_and_spaces_around(link);
  std::string scheme;
  for (char c : link) {
    if (c == ':') return text::ascii_lower(scheme);
    if (!is_tab_or_line_break(c)) scheme += c;
  }
  return {};
}

std::optional<BrowserReading> read_like_browser(std::string_view link) {
  link = without_c0_and_spaces_around(link);
  // The link without tabs and line breaks, and where each of its bytes stands in the link.
  std::string url;
  std::vector<std::size_t> position;
  for (std::size_t i = 0; i < link.size(); ++i) {
    if (is_tab_or_line_break(link[i])) continue;
    url += link[i];
    position.push_back(i);
  }
  const std::size_t colon = url.find(':');
  if (colon == std::string::npos) return std::nullopt;
  BrowserReading reading{UrlParts{text::ascii_lower(url.substr(0, colon)), "", {}, false}, {}};
  UrlParts& parts = reading.parts;
  if (parts.scheme != "http" && parts.scheme != "https") return std::nullopt;

  const std::size_t start = std::min(url.find_first_not_of("/\\", colon + 1), url.size());
  const std::size_t end = std::min(url.find_first_of("/\\?#", start), url.size());
  const std::string_view authority = std::string_view(url).substr(start, end - start);
  parts.path = end < url.size() ? link.substr(position[end]) : link.substr(link.size());
  const std::size_t at = authority.rfind('@');
  parts.has_user_info = at != std::string_view::npos;
  const std::string_view host_and_port =
      at == std::string_view::npos ? authority : authority.substr(at + 1);
  // The port starts at the first ':' outside brackets.
  std::size_t host_end = host_and_port.size();
  bool in_brackets = false;
  for (std::size_t i = 0; i < host_and_port.size() && host_end == host_and_port.size(); ++i) {
    const char c = host_and_port[i];
    if (c == '[') in_brackets = true;
    if (c == ']') in_brackets = false;
    if (c == ':' && !in_brackets) host_end = i;
  }
  const std::string_view written_host = host_and_port.substr(0, host_end);
  if (written_host.empty()) return std::nullopt;
  if (host_end < host_and_port.size() && !is_port(host_and_port.substr(host_end + 1)))
    return std::nullopt;
  std::optional<Host> host = read_host(written_host);
  if (!host) return std::nullopt;
  parts.host = std::move(host->name);
  reading.written_host = std::move(host->written);
  return reading;
}

}  // namespace quillfen::inspect::detail
