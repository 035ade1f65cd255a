#include <algorithm>
#include <string>
#include <vector>

#include "fault.hpp"
#include "inspect.hpp"
#include "inspect/addresses.hpp"
#include "inspect/hosts.hpp"
#include "inspect/url_reading.hpp"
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

bool is_ip_address(std::string_view host) {
  return detail::is_standard_ipv4(host) || detail::is_standard_ipv6(host) ||
         detail::is_lenient_ipv4(host);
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
  // A browser drops tabs and line breaks anywhere in a link.
  std::string file;
  for (char c : path.substr(0, std::min(path.find_first_of("?#"), path.size()))) {
    if (c != '\t' && c != '\n' && c != '\r') file += text::ascii_lower(c);
  }
  return std::any_of(hosts::download_extensions.begin(), hosts::download_extensions.end(),
                     [&](std::string_view extension) { return file.ends_with(extension); });
}

// Where a link starts and ends as a browser and a screen take it: white space, C0 controls and
// (in front) invisible format characters left out.
std::string_view link_start(std::string_view link) {
  std::string_view t = trim(link);
  const auto is_control = [](char c) { return static_cast<unsigned char>(c) < 0x20; };
  std::size_t size = 0;
  while (size != t.size()) {
    size = t.size();
    while (!t.empty() && is_control(t.front())) t.remove_prefix(1);
    while (!t.empty() && is_control(t.back())) t.remove_suffix(1);
    t = trim(text::skip_invisible_prefix(t));
  }
  return t;
}

bool is_script_scheme(std::string_view scheme) {
  return scheme == "javascript" || scheme == "vbscript" || scheme == "data";
}

// A text that is one link as a whole: with "://", a script, or a web link a browser opens
// ("http:host"). A "data:" text needs the ',' before its data with no blank before it, so
// that a line such as "Data: 5 GB left" stays plain text.
bool is_one_link(std::string_view t) {
  if (t.find("://") != std::string_view::npos) return true;
  const std::string_view start = link_start(t);
  const std::string scheme = detail::scheme_of(start);
  if (scheme == "data") {
    const std::string_view head = start.substr(0, start.find(','));
    return head.size() < start.size() && !text::has_white_space(head);
  }
  if (is_script_scheme(scheme)) return true;
  return (scheme == "http" || scheme == "https") && detail::read_like_browser(start).has_value();
}

// Address books write a vCard URL's colon escaped ("http\://…").
std::string without_escaped_colons(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == ':') continue;
    out += value[i];
  }
  return out;
}

bool is_scheme_character(char c) {
  return text::is_ascii_alphanumeric(c) || c == '+' || c == '-' || c == '.';
}

// The first http or https link inside a text ("Menu: https://…", a MECARD's "URL:https\://…;"),
// from its scheme, a colon (escaped or not) and a '/' or '\', up to white space, a quote, an
// angle bracket or ';', without the punctuation that ends a sentence after it.
std::optional<std::string> first_web_link(std::string_view t) {
  for (std::size_t start = 0; start < t.size(); ++start) {
    if (start > 0 && is_scheme_character(t[start - 1])) continue;
    std::string_view rest = t.substr(start);
    std::size_t scheme_size = 0;
    if (text::starts_with_ignoring_case(rest, "https"))
      scheme_size = 5;
    else if (text::starts_with_ignoring_case(rest, "http"))
      scheme_size = 4;
    else
      continue;
    std::string_view after = rest.substr(scheme_size);
    if (after.starts_with("\\:"))
      after.remove_prefix(2);
    else if (after.starts_with(':'))
      after.remove_prefix(1);
    else
      continue;
    if (!after.starts_with('/') && !after.starts_with('\\')) continue;
    std::size_t end = 0;
    while (end < after.size()) {
      std::size_t next = end;
      const char32_t c = text::next_scalar(after, next);
      if (text::is_white_space(c) || c == '"' || c == '<' || c == '>' || c == ';') break;
      end = next;
    }
    after = after.substr(0, end);
    while (!after.empty() &&
           std::string_view(".,:!?)'").find(after.back()) != std::string_view::npos)
      after.remove_suffix(1);
    std::string link = std::string(rest.substr(0, scheme_size)) + ":" + std::string(after);
    // Only a link a browser opens: words such as "http:/" alone are not one.
    if (detail::read_like_browser(link)) return link;
  }
  return std::nullopt;
}

}  // namespace

std::optional<UrlParts> split_url(std::string_view link) {
  if (std::optional<detail::BrowserReading> reading = detail::read_like_browser(link)) {
    return std::move(reading->parts);
  }
  return detail::split_as_written(link);
}

std::vector<LinkWarning> check_link(std::string_view link) {
  using Kind = LinkWarning::Kind;
  const std::string_view t = link_start(link);
  if (t.empty()) return {};
  const std::string scheme = detail::scheme_of(t);
  // Browsers run these, also as "javascript://" with the script after a line break.
  if (is_script_scheme(scheme)) return {LinkWarning{Kind::NotWebLink, ""}};
  std::optional<detail::BrowserReading> browser;
  if (scheme == "http" || scheme == "https") browser = detail::read_like_browser(t);
  // A link a browser would refuse keeps the reading of its text as written.
  if (!browser && !text::starts_with_ignoring_case(t, "http://") &&
      !text::starts_with_ignoring_case(t, "https://")) {
    if (t.find(':') == std::string_view::npos) return {};
    if (t.find("://") == std::string_view::npos || text::starts_with_ignoring_case(t, "file://")) {
      return {LinkWarning{Kind::NotWebLink, ""}};
    }
    return {};
  }

  std::optional<UrlParts> parts = browser ? std::move(browser->parts) : detail::split_as_written(t);
  if (!parts) fault("a web link without ://");
  std::vector<LinkWarning> warnings;
  const auto push = [&](Kind kind) { warnings.push_back(LinkWarning{kind, ""}); };
  const std::string_view host = parts->host;
  if (parts->scheme == "http") push(Kind::NotHttps);
  if (parts->has_user_info) push(Kind::AtTrick);
  const bool ip_address = is_ip_address(host);
  if (ip_address) push(Kind::IpAddress);
  // Invisible characters before or inside a link can make it look like another one, and so
  // can letters that only map to the host's ASCII ones (full-width "ｂｉｔ．ｌｙ").
  const std::string_view written_host = browser ? browser->written_host : std::string_view();
  if (has_look_alike_letters(host) || !written_host.empty() || text::has_invisible_format(link))
    push(Kind::LookAlikeLetters);
  if (in_table(host, hosts::link_shorteners)) push(Kind::ShortLink);
  if (in_table(host, hosts::dynamic_qr_services)) push(Kind::DynamicService);
  if (!ip_address) {
    // A brand spelled with letters that only map to its host still shows another host.
    std::string_view brand = brand_mentioned(host);
    if (brand.empty() && !written_host.empty()) brand = brand_mentioned(written_host);
    if (!brand.empty()) {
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
      link = without_escaped_colons(value->website);
    }
    // A payment page whose host a browser reads otherwise than its text ("%63ash.app", full-width
    // letters) is disguised: its warnings are shown.
    if (payload.kind() == PayloadKind::Payment) {
      const std::string_view trimmed = trim(text);
      const std::optional<UrlParts> written = detail::split_as_written(trimmed);
      const std::optional<UrlParts> read = split_url(trimmed);
      if (!written || !read || written->host != read->host) link = std::string(trimmed);
    }
    if (const auto* value = payload.get_if<Payload::Text>()) {
      const std::string_view trimmed = trim(value->text);
      if (is_one_link(trimmed)) result.warnings = check_link(trimmed);
      // A text that holds a link among other words: the link is what a phone lets one open.
      if (result.warnings.empty()) link = first_web_link(trimmed);
    }
  }
  if (link) result.warnings = check_link(*link);
  return result;
}

}  // namespace quillfen::inspect
