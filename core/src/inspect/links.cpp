#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "fault.hpp"
#include "inspect.hpp"
#include "inspect/hosts.hpp"
#include "text.hpp"

namespace quillfen::inspect {
namespace {

using text::is_ascii_digit;

std::vector<std::string_view> split_any(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find_first_of(separators, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// The value of one to three ASCII digits.
int octet_value(std::string_view digits) {
  int value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

// Four octets 0-255 in decimal, no leading zeros: the standard dotted-quad form.
bool is_standard_ipv4(std::string_view text) {
  const auto parts = split_any(text, ".");
  if (parts.size() != 4) return false;
  for (std::string_view part : parts) {
    if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0')) return false;
    if (!std::all_of(part.begin(), part.end(), is_ascii_digit)) return false;
    if (octet_value(part) > 255) return false;
  }
  return true;
}

// The looser reading some resolvers accept: a '+' sign and leading zeros allowed.
bool is_lenient_ipv4(std::string_view text) {
  const auto parts = split_any(text, ".");
  if (parts.size() != 4) return false;
  for (std::string_view part : parts) {
    if (part.starts_with('+')) part.remove_prefix(1);
    if (part.empty() || !std::all_of(part.begin(), part.end(), is_ascii_digit)) return false;
    while (part.size() > 1 && part[0] == '0') part.remove_prefix(1);
    if (part.size() > 3 || octet_value(part) > 255) return false;
  }
  return true;
}

// Groups of 1-4 hex digits separated by ':', a last group in dotted-quad form counting as two,
// and at most one "::" standing for one or more zero groups.
bool is_standard_ipv6(std::string_view text) {
  const auto count_groups = [](std::string_view side, bool last_side) -> int {
    if (side.empty()) return 0;
    const auto groups = split_any(side, ":");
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
  if (text.find("::", gap + 1) != std::string_view::npos) return false;
  const int head = count_groups(text.substr(0, gap), false);
  const int tail = count_groups(text.substr(gap + 2), true);
  return head >= 0 && tail >= 0 && head + tail <= 7;
}

bool is_ip_address(std::string_view host) {
  return is_standard_ipv4(host) || is_standard_ipv6(host) || is_lenient_ipv4(host);
}

bool is_host_or_subdomain(std::string_view host, std::string_view entry) {
  return host == entry || (host.size() > entry.size() && host.ends_with(entry) &&
                           host[host.size() - entry.size() - 1] == '.');
}

template <class Table>
bool in_table(std::string_view host, const Table& table) {
  return std::any_of(table.begin(), table.end(),
                     [&](std::string_view entry) { return is_host_or_subdomain(host, entry); });
}

bool has_look_alike_letters(std::string_view host) {
  for (std::string_view label : split_any(host, ".")) {
    if (label.starts_with("xn--")) return true;
  }
  return std::any_of(host.begin(), host.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The brand key a host mentions without being one of the brand's hosts, or empty.
std::string_view brand_mentioned(std::string_view host) {
  std::string squeezed;
  for (char c : host) {
    if (text::is_ascii_letter(c) || is_ascii_digit(c) || c == '.') squeezed += c;
  }
  const auto labels = split_any(squeezed, ".");
  const auto host_parts = split_any(host, "-.");
  for (const hosts::Brand& brand : hosts::brands) {
    const bool official =
        std::any_of(brand.official.begin(), brand.official.end(), [&](std::string_view entry) {
          return !entry.empty() && is_host_or_subdomain(host, entry);
        });
    if (official) continue;
    const bool mentioned = std::any_of(labels.begin(), labels.end(), [&](std::string_view label) {
      return label.find(brand.key) != std::string_view::npos;
    });
    if (!mentioned) continue;
    // Short keys hide inside ordinary words ("first-aid" holds "irs"): they need a part of their
    // own.
    if (brand.key.size() > 5 ||
        std::find(host_parts.begin(), host_parts.end(), brand.key) != host_parts.end()) {
      return brand.key;
    }
  }
  return {};
}

bool is_download(std::string_view path) {
  const std::string file =
      text::ascii_lower(path.substr(0, std::min(path.find_first_of("?#"), path.size())));
  return std::any_of(hosts::download_extensions.begin(), hosts::download_extensions.end(),
                     [&](std::string_view extension) { return file.ends_with(extension); });
}

}  // namespace

std::optional<UrlParts> split_url(std::string_view link) {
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

std::vector<LinkWarning> check_link(std::string_view link) {
  using Kind = LinkWarning::Kind;
  const std::string_view t = text::skip_invisible_prefix(trim(link));
  if (t.empty()) return {};
  if (!text::starts_with_ignoring_case(t, "http://") &&
      !text::starts_with_ignoring_case(t, "https://")) {
    if (t.find(':') == std::string_view::npos) return {};
    if (t.find("://") == std::string_view::npos || text::starts_with_ignoring_case(t, "file://")) {
      return {LinkWarning{Kind::NotWebLink, ""}};
    }
    return {};
  }

  const std::optional<UrlParts> parts = split_url(t);
  if (!parts) fault("a web link without ://");
  std::vector<LinkWarning> warnings;
  const auto push = [&](Kind kind) { warnings.push_back(LinkWarning{kind, ""}); };
  const std::string_view host = parts->host;
  if (parts->scheme == "http") push(Kind::NotHttps);
  if (parts->has_user_info) push(Kind::AtTrick);
  const bool ip_address = is_ip_address(host);
  if (ip_address) push(Kind::IpAddress);
  // Invisible characters before or inside a link can make it look like another one.
  if (has_look_alike_letters(host) || text::has_invisible_format(link))
    push(Kind::LookAlikeLetters);
  if (in_table(host, hosts::link_shorteners)) push(Kind::ShortLink);
  if (in_table(host, hosts::dynamic_qr_services)) push(Kind::DynamicService);
  if (!ip_address) {
    if (const std::string_view brand = brand_mentioned(host); !brand.empty()) {
      warnings.push_back(LinkWarning{Kind::BrandLookAlike, std::string(brand)});
    }
  }
  if (is_download(parts->path)) push(Kind::Download);
  return warnings;
}

Inspection inspect(std::string_view text, const LocalOffset& local_offset) {
  Inspection result{std::string(text), parse(text, local_offset), {}};
  std::optional<std::string> link;
  if (result.payload) {
    const Payload& payload = *result.payload;
    if (const auto* value = payload.get_if<Payload::Link>()) link = value->url;
    if (const auto* value = payload.get_if<Payload::Review>()) link = value->url;
    if (const auto* value = payload.get_if<Payload::Contact>(); value && !value->website.empty()) {
      link = value->website;
    }
    if (const auto* value = payload.get_if<Payload::Text>()) {
      const std::string_view trimmed = trim(value->text);
      if (trimmed.find("://") != std::string_view::npos ||
          text::starts_with_ignoring_case(text::skip_invisible_prefix(trimmed), "javascript:")) {
        link = std::string(trimmed);
      }
    }
  }
  if (link) result.warnings = check_link(*link);
  return result;
}

}  // namespace quillfen::inspect
