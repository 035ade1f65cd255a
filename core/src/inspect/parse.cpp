// The simple kinds (links, Wi-Fi, e-mail, phone, SMS, places) and which reader a text goes to.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "inspect.hpp"
#include "inspect/content_lines.hpp"
#include "inspect/split.hpp"
#include "payload/hosts.hpp"
#include "text.hpp"

namespace quillfen::inspect {
namespace {

// "%XX" is a byte and '+' a blank (unless plus_is_blank is false); anything malformed is kept
// literally.
std::string percent_decode(std::string_view text, bool plus_is_blank = true) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+' && plus_is_blank) {
      // In a form-style query '+' stands for a blank, so "at+noon" becomes "at noon"; with
      // plus_is_blank false it falls through to the last branch and is kept.
      bytes += ' ';
    } else if (c == '%' && i + 2 < text.size() && text::is_ascii_hex_digit(text[i + 1]) &&
               text::is_ascii_hex_digit(text[i + 2])) {
      // Two digits make one byte: "%41" gives 4 * 16 + 1 = 65, the letter A. A cut-off escape such
      // as "%4" at the end fails the length test and stays as text.
      bytes += static_cast<char>(text::ascii_hex_value(text[i + 1]) * 16 +
                                 text::ascii_hex_value(text[i + 2]));
      i += 2;
    } else {
      bytes += c;
    }
  }
  // Repair waits until all bytes are joined, because one character may span several escapes:
  // "%C3%A9" is a single é.
  return text::lossy_utf8(bytes, text::Repair::EachLeadAndTail);
}

// The part of the text in front of the first character that is in any_of, which is a set and not a
// string to match. The whole text comes back when none occurs.
std::string_view before(std::string_view text, std::string_view any_of) {
  return text.substr(0, std::min(text.find_first_of(any_of), text.size()));
}

std::string_view strip_leading(std::string_view text, char c) {
  while (!text.empty() && text.front() == c) text.remove_prefix(1);
  return text;
}

// Turns a payment page address into a Payment when host and path both fit; every other link, one
// that cannot be split included, falls through to a Link holding the text as given.
Payload read_link(std::string_view t) {
  namespace hosts = payload::hosts;
  // Invisible characters in a payment page link are a disguise: read it as a link, which the
  // warnings then look at.
  if (text::has_invisible_format(t)) return Payload::Link{std::string(t)};
  const std::optional<UrlParts> parts = split_url(t);
  if (!parts) return Payload::Link{std::string(t)};
  const std::string_view p = strip_leading(parts->path, '/');
  // For a path "/$ann/5?x=1" this is "$ann", and second becomes "5".
  const std::string_view first = before(p, "/?");
  const std::string_view query_free = before(p, "?");
  std::string_view second;
  // The slash is looked for only in front of the '?', so that one inside a query, as in
  // "$ann?next=/5", does not supply a second segment.
  if (const std::size_t slash = query_free.find('/'); slash != std::string_view::npos) {
    second = before(query_free.substr(slash + 1), "/");
  }
  // A view into parts, which has to stay alive while h is compared.
  std::string_view h = parts->host;
  while (h.starts_with("www.")) h.remove_prefix(4);

  if (h == hosts::cash_app && first.starts_with('$')) {
    return Payload::Payment{PaymentApp::CashApp, std::string(strip_leading(first, '$')),
                            std::string(second)};
  }
  if (h == hosts::paypal_short && !first.empty()) {
    return Payload::Payment{PaymentApp::PayPal, std::string(strip_leading(first, '$')),
                            std::string(second)};
  }
  // Here the first segment is the fixed "u" and the name follows it, so second is the account and
  // no amount is read.
  if (h == hosts::venmo && first == "u") {
    return Payload::Payment{PaymentApp::Venmo, std::string(second), ""};
  }
  return Payload::Link{std::string(t)};
}

// Works in two passes: cut the text into fields at each ';' that has no backslash before it, then
// look up the keys. "WIFI:S:a\;b;T:WPA;;" gives "S:a;b", "T:WPA" and two empty fields, which the
// second pass skips for want of a colon.
Payload read_wifi(std::string_view t) {
  std::vector<std::string> fields(1);
  for (std::size_t i = 5; i < t.size(); ++i) {
    if (t[i] == '\\') {
      // The character after a backslash is taken literally, so it can neither end a field nor
      // start another escape. A lone backslash at the very end is dropped.
      if (++i < t.size()) fields.back() += t[i];
    } else if (t[i] == ';') {
      fields.emplace_back();
    } else {
      fields.back() += t[i];
    }
  }
  std::optional<std::string> ssid, type, password, hidden;
  for (const std::string& field : fields) {
    // Only the first colon separates key and value; "P:a:b" is the password "a:b".
    const std::size_t colon = field.find(':');
    if (colon == std::string::npos) continue;
    const std::string key = text::ascii_lower(std::string_view(field).substr(0, colon));
    std::string value = field.substr(colon + 1);
    std::optional<std::string>* slot = key == "s"   ? &ssid
                                       : key == "t" ? &type
                                       : key == "p" ? &password
                                       : key == "h" ? &hidden
                                                    : nullptr;
    // The first field with a given key wins, even when its value is empty; later duplicates and
    // unknown keys are ignored.
    if (slot && !*slot) *slot = std::move(value);
  }
  Payload::Wifi wifi;
  wifi.ssid = ssid.value_or("");
  wifi.password = password.value_or("");
  const std::string security = text::ascii_lower(type.value_or(""));
  // A missing type counts as open, whether or not a password was given. Any name other than
  // "nopass" and "wep", such as "WPA2", ends up as Wpa.
  wifi.security = security.empty() || security == "nopass" ? WifiSecurity::Open
                  : security == "wep"                      ? WifiSecurity::Wep
                                                           : WifiSecurity::Wpa;
  wifi.hidden = text::ascii_lower(hidden.value_or("")) == "true";
  return wifi;
}

Payload read_email(std::string_view t) {
  const std::string_view rest = t.substr(7);
  const std::size_t question = rest.find('?');
  Payload::Email email;
  // An address holds no blanks, while '+' is common in one (ann+shop@example.org) and the
  // encoder writes it as it stands.
  email.to = percent_decode(rest.substr(0, std::min(question, rest.size())), false);
  std::optional<std::string> to_field;
  if (question != std::string_view::npos) {
    // The query is cut at '&' and '=' before anything is decoded, so an escaped separator stays in
    // its value: "subject=a%26b" gives "a&b". A repeated subject or body overwrites the earlier
    // one, while the first "to" is kept.
    for (std::string_view piece : detail::split(rest.substr(question + 1), '&')) {
      const std::size_t equals = piece.find('=');
      if (equals == std::string_view::npos) continue;
      const std::string key = text::ascii_lower(piece.substr(0, equals));
      if (key == "subject") email.subject = percent_decode(piece.substr(equals + 1));
      if (key == "body") email.body = percent_decode(piece.substr(equals + 1));
      if (key == "to" && !to_field) to_field = percent_decode(piece.substr(equals + 1), false);
    }
  }
  // "mailto:?to=ann@example.org" names its address in the query instead (the first one, when
  // there are several: the code holds one address).
  if (trim(email.to).empty() && to_field) email.to = std::move(*to_field);
  return email;
}

// Reads both "smsto:number:message" and "sms:number?body=message"; sms_link is true for the second
// scheme and decides whether a '?' may take precedence over a ':'.
Payload read_sms(std::string_view t, bool sms_link) {
  const std::string_view rest = t.substr(t.find(':') + 1);
  Payload::Sms sms;
  std::string_view number_part = rest;
  const std::size_t colon = rest.find(':');
  // An sms: link ends its number at '?', and its body may hold a ':' ("at 10:30").
  const bool query_first = sms_link && rest.find('?') < colon;
  if (colon != std::string_view::npos && !query_first) {
    number_part = rest.substr(0, colon);
    sms.message = std::string(rest.substr(colon + 1));
  }
  if (const std::size_t question = number_part.find('?'); question != std::string_view::npos) {
    sms.message.clear();
    for (std::string_view piece : detail::split(number_part.substr(question + 1), '&')) {
      if (piece.starts_with("body=")) {
        sms.message = percent_decode(piece.substr(5));
        break;
      }
    }
    number_part = number_part.substr(0, question);
  }
  // An sms: link may give parameters after its number ("sms:+15551212;via=999333").
  if (sms_link) number_part = before(number_part, ";");
  sms.number = std::string(number_part);
  return sms;
}

// "0", "-0.0" and the like.
bool is_zero_coordinate(std::string_view text) {
  if (text.starts_with('+') || text.starts_with('-')) text.remove_prefix(1);
  return text.find('0') != std::string_view::npos &&
         text.find_first_not_of("0.") == std::string_view::npos &&
         std::count(text.begin(), text.end(), '.') <= 1;
}

Payload read_geo(std::string_view t) {
  // Parameters and query are cut off before the split at commas: "geo:48.2,16.3;u=35" leaves
  // "48.2" and "16.3". A third number, the altitude, is ignored.
  const std::string_view rest = before(t.substr(4), ";?");
  const std::vector<std::string_view> parts = detail::split(rest, ',');
  Payload::Location location;
  // split returns at least one piece, so parts[0] exists even for a bare "geo:", where it is
  // empty.
  location.lat = std::string(parts[0]);
  if (parts.size() > 1) location.lng = std::string(parts[1]);
  // "geo:0,0?q=…" names the place by its address (real coordinates win, as in the encoder).
  const std::size_t question = t.find('?');
  if (question == std::string_view::npos || !is_zero_coordinate(location.lat) ||
      !is_zero_coordinate(location.lng)) {
    return location;
  }
  for (std::string_view piece : detail::split(t.substr(question + 1), '&')) {
    const std::size_t equals = piece.find('=');
    if (equals == std::string_view::npos || text::ascii_lower(piece.substr(0, equals)) != "q")
      continue;
    std::string address = percent_decode(piece.substr(equals + 1));
    if (!trim(address).empty()) return Payload::Location{std::move(address), "", ""};
    // Only the first q counts: when it is blank the search ends and the zero coordinates are
    // returned.
    break;
  }
  return location;
}

}  // namespace

// Tests the kinds in order and the first match wins, so the order matters. Blank text gives no
// payload; text that fits no kind becomes a Text.
std::optional<Payload> parse(std::string_view text, const LocalOffset& local_offset) {
  const std::string_view t = trim(text);
  if (t.empty()) return std::nullopt;
  const auto starts = [&](std::string_view prefix) {
    return text::starts_with_ignoring_case(t, prefix);
  };

  if (starts("https://") || starts("http://")) return read_link(t);
  // Invisible characters in front of a link hide it on the screen, but not from the warnings.
  if (const std::string_view shown = text::skip_invisible_prefix(t); shown.size() < t.size()) {
    if (text::starts_with_ignoring_case(shown, "https://") ||
        text::starts_with_ignoring_case(shown, "http://")) {
      // Keeps t and not shown, so that the hidden characters are still in the payload.
      return Payload::Link{std::string(t)};
    }
  }
  if (starts("wifi:")) return read_wifi(t);
  if (starts("mailto:")) return read_email(t);
  if (starts("tel:")) return Payload::Phone{std::string(t.substr(4))};
  // "smsto:" does not start with "sms:", so the second test tells the two schemes apart.
  if (starts("smsto:") || starts("sms:")) return read_sms(t, starts("sms:"));
  if (starts("begin:vcard")) return detail::read_contact(t);
  // Searched for anywhere, because an event usually sits inside a calendar wrapper. It comes after
  // the prefix tests above, so an SMS or e-mail that merely mentions it keeps its own kind.
  if (text::ascii_lower(t).find("begin:vevent") != std::string::npos) {
    return detail::read_event(t, local_offset);
  }
  if (starts("geo:")) return read_geo(t);
  return Payload::Text{std::string(t)};
}

}  // namespace quillfen::inspect
