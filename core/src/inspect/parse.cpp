#include <algorithm>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "inspect.hpp"
#include "inspect/event_times.hpp"
#include "inspect/quoted_printable.hpp"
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
      bytes += ' ';
    } else if (c == '%' && i + 2 < text.size() && text::is_ascii_hex_digit(text[i + 1]) &&
               text::is_ascii_hex_digit(text[i + 2])) {
      bytes += static_cast<char>(text::ascii_hex_value(text[i + 1]) * 16 +
                                 text::ascii_hex_value(text[i + 2]));
      i += 2;
    } else {
      bytes += c;
    }
  }
  return text::lossy_utf8(bytes, text::Repair::EachLeadAndTail);
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::string_view before(std::string_view text, std::string_view any_of) {
  return text.substr(0, std::min(text.find_first_of(any_of), text.size()));
}

std::string_view strip_leading(std::string_view text, char c) {
  while (!text.empty() && text.front() == c) text.remove_prefix(1);
  return text;
}

Payload read_link(std::string_view t) {
  namespace hosts = payload::hosts;
  // Invisible characters in a payment page link are a disguise: read it as a link, which the
  // warnings then look at.
  if (text::has_invisible_format(t)) return Payload::Link{std::string(t)};
  const std::optional<UrlParts> parts = split_url(t);
  if (!parts) return Payload::Link{std::string(t)};
  const std::string_view p = strip_leading(parts->path, '/');
  const std::string_view first = before(p, "/?");
  const std::string_view query_free = before(p, "?");
  std::string_view second;
  if (const std::size_t slash = query_free.find('/'); slash != std::string_view::npos) {
    second = before(query_free.substr(slash + 1), "/");
  }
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
  if (h == hosts::venmo && first == "u") {
    return Payload::Payment{PaymentApp::Venmo, std::string(second), ""};
  }
  return Payload::Link{std::string(t)};
}

Payload read_wifi(std::string_view t) {
  std::vector<std::string> fields(1);
  for (std::size_t i = 5; i < t.size(); ++i) {
    if (t[i] == '\\') {
      if (++i < t.size()) fields.back() += t[i];
    } else if (t[i] == ';') {
      fields.emplace_back();
    } else {
      fields.back() += t[i];
    }
  }
  std::optional<std::string> ssid, type, password, hidden;
  for (const std::string& field : fields) {
    const std::size_t colon = field.find(':');
    if (colon == std::string::npos) continue;
    const std::string key = text::ascii_lower(std::string_view(field).substr(0, colon));
    std::string value = field.substr(colon + 1);
    std::optional<std::string>* slot = key == "s"   ? &ssid
                                       : key == "t" ? &type
                                       : key == "p" ? &password
                                       : key == "h" ? &hidden
                                                    : nullptr;
    if (slot && !*slot) *slot = std::move(value);
  }
  Payload::Wifi wifi;
  wifi.ssid = ssid.value_or("");
  wifi.password = password.value_or("");
  const std::string security = text::ascii_lower(type.value_or(""));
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
    for (std::string_view piece : split(rest.substr(question + 1), '&')) {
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
    for (std::string_view piece : split(number_part.substr(question + 1), '&')) {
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

// One pass from left to right, so that an escaped backslash before an 'n' ("C:\\new")
// stays a backslash and an 'n' instead of turning into a line break.
std::string unescape(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char next = i + 1 < value.size() ? value[i + 1] : '\0';
    if (value[i] != '\\' || std::string_view("nN,;\\").find(next) == std::string_view::npos) {
      out += value[i];
      continue;
    }
    out += next == 'n' || next == 'N' ? '\n' : next;
    ++i;
  }
  return out;
}

// The pieces of `text` between its separators outside double quotes.
std::vector<std::string_view> split_outside_quotes(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') {
      quoted = !quoted;
    } else if (text[i] == separator && !quoted) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Where the value of a content line starts, less one: its first ':' outside the double quotes
// of a parameter value, which may hold ':' and ';' (TZID="(UTC-03:00) Brasilia"). A quote left
// open takes the first ':' after the name. None without a ':'.
std::size_t value_colon(std::string_view line) {
  const std::size_t name_end = line.find_first_of(";:");
  if (name_end == std::string_view::npos || line[name_end] == ':') return name_end;
  bool quoted = false;
  for (std::size_t i = name_end; i < line.size(); ++i) {
    if (line[i] == '"') {
      quoted = !quoted;
    } else if (line[i] == ':' && !quoted) {
      return i;
    }
  }
  return line.find(':', name_end);
}

// The parameters of a content line ("TYPE=CELL;CHARSET=UTF-8"): after its name, before the
// value.
std::string_view parameters_of(std::string_view line) {
  const std::size_t colon = value_colon(line);
  const std::size_t semicolon = line.find(';');
  if (colon == std::string_view::npos || semicolon >= colon) return {};
  return line.substr(semicolon + 1, colon - semicolon - 1);
}

// A property name without its group ("item1.EMAIL" is EMAIL): a group is letters, digits and
// '-' before a '.'.
std::string_view without_group(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos || dot == 0) return name;
  const std::string_view group = name.substr(0, dot);
  const bool plain = std::all_of(group.begin(), group.end(),
                                 [](char c) { return text::is_ascii_alphanumeric(c) || c == '-'; });
  return plain ? name.substr(dot + 1) : name;
}

// A parameter value without the double quotes around it.
std::string_view unquoted(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The value of the parameter with that (upper-case) name. vCard 2.1 also writes some values
// alone ("TEL;CELL;QUOTED-PRINTABLE:"): a bare `bare_value` counts as the parameter's value.
std::optional<std::string> parameter(std::string_view parameters, std::string_view name,
                                     std::string_view bare_value = {}) {
  for (std::string_view piece : split_outside_quotes(parameters, ';')) {
    const std::string upper = text::ascii_upper(piece);
    const std::size_t equals = upper.find('=');
    if (equals == std::string::npos) {
      if (!bare_value.empty() && upper == bare_value) return upper;
    } else if (std::string_view(upper).substr(0, equals) == name) {
      return std::string(unquoted(piece.substr(equals + 1)));
    }
  }
  return std::nullopt;
}

bool is_quoted_printable(std::string_view parameters) {
  const std::optional<std::string> encoding = parameter(parameters, "ENCODING", "QUOTED-PRINTABLE");
  return encoding && text::ascii_upper(*encoding) == "QUOTED-PRINTABLE";
}

// A structured value (N, ORG, ADR) cut at its unescaped ';', each part still escaped.
std::vector<std::string_view> structured_parts(std::string_view value) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\') {
      ++i;
    } else if (value[i] == ';') {
      parts.push_back(value.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(value.substr(start));
  return parts;
}

// vCard / iCalendar content lines: unfolded, named by the part before ':' and ';' (without a
// group), each with the component it stands in.
class ContentLines {
 public:
  struct Line {
    std::string name;        // ASCII upper case
    std::string parameters;  // as written
    std::string value;       // as written: escaped, perhaps quoted-printable
    std::string component;   // the innermost BEGIN:… open at the line (ASCII upper case)
  };

  explicit ContentLines(std::string_view text) {
    std::vector<std::string> lines;
    // A quoted-printable value ending in '=' goes on at the start of the next line.
    bool soft_break = false;
    for (std::string_view line : split(text, '\n')) {
      while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (soft_break) {
        lines.back().pop_back();
        lines.back().append(line);
      } else if (!lines.empty() && !line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        lines.back().append(line.substr(1));
      } else {
        lines.emplace_back(line);
      }
      soft_break = lines.back().ends_with('=') && is_quoted_printable(parameters_of(lines.back()));
    }
    std::vector<std::string> open;  // BEGIN … END nesting, outermost first
    for (const std::string& line : lines) {
      const std::size_t colon = value_colon(line);
      if (colon == std::string::npos) continue;
      std::string name = text::ascii_upper(
          without_group(std::string_view(line).substr(0, std::min(line.find(';'), colon))));
      std::string value = line.substr(colon + 1);
      if (name == "BEGIN") {
        open.push_back(text::ascii_upper(trim(value)));
      } else if (name == "END") {
        // An END closes its BEGIN and whatever was left open inside it; a stray one is passed
        // over.
        const auto begin = std::find(open.rbegin(), open.rend(), text::ascii_upper(trim(value)));
        if (begin != open.rend()) open.erase(std::next(begin).base(), open.end());
      }
      std::string component = open.empty() ? std::string() : open.back();
      pairs_.push_back({std::move(name), std::string(parameters_of(line)), std::move(value),
                        std::move(component)});
    }
  }

  // Only the lines that stand directly in a `component` (ASCII upper case), none of those in
  // components nested in it; all lines when no such component was opened.
  ContentLines directly_in(std::string_view component) const {
    ContentLines own;
    for (const Line& line : pairs_) {
      if (line.component == component) own.pairs_.push_back(line);
    }
    const bool opened = std::any_of(pairs_.begin(), pairs_.end(), [&](const Line& line) {
      return line.name == "BEGIN" && text::ascii_upper(trim(line.value)) == component;
    });
    return opened ? own : *this;
  }

  // The first line with that name; none when there is none.
  const Line* find(std::string_view name) const {
    for (const Line& line : pairs_) {
      if (line.name == name) return &line;
    }
    return nullptr;
  }

  // The trimmed value of the first line with that name; empty when there is none.
  std::string get(std::string_view name) const {
    const Line* line = find(name);
    return line ? std::string(trim(decoded(*line, line->value))) : std::string();
  }

  // The parts of the first line with that name, split before they are unescaped, so that an
  // escaped "\;" stays inside its part; none when there is no such line.
  std::vector<std::string> get_parts(std::string_view name) const {
    std::vector<std::string> parts;
    if (const Line* line = find(name)) {
      for (std::string_view part : structured_parts(trim(line->value))) {
        parts.push_back(decoded(*line, part));
      }
    }
    return parts;
  }

  // A value (or a part of one) as text.
  static std::string decoded(const Line& line, std::string_view value) {
    if (!is_quoted_printable(line.parameters)) return unescape(value);
    const std::string charset = parameter(line.parameters, "CHARSET").value_or("");
    return unescape(detail::decode_quoted_printable(value, charset));
  }

 private:
  ContentLines() = default;

  std::vector<Line> pairs_;
};

std::string joined_with_blanks(const std::vector<std::string>& parts) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : " ") + parts[i];
  return text;
}

Payload read_contact(std::string_view t) {
  const ContentLines lines(t);
  Payload::Contact contact;
  const std::vector<std::string> n = lines.get_parts("N");
  const auto n_part = [&](std::size_t i) { return i < n.size() ? n[i] : std::string(); };
  contact.name = lines.get("FN");
  if (contact.name.empty()) contact.name = std::string(trim(n_part(1) + " " + n_part(0)));
  contact.org = std::string(trim(joined_with_blanks(lines.get_parts("ORG"))));
  // An organisation's card names nobody in N and the organisation in FN: it has no person's
  // name (and the encoder writes such a card for a contact with only an organisation).
  const bool nobody =
      std::all_of(n.begin(), n.end(), [](const std::string& part) { return trim(part).empty(); });
  if (nobody && !contact.org.empty() && contact.name == contact.org) contact.name.clear();
  contact.title = lines.get("TITLE");
  if (const ContentLines::Line* tel = lines.find("TEL")) {
    contact.phone = std::string(trim(ContentLines::decoded(*tel, tel->value)));
    // vCard 4.0 writes the number as a tel: link.
    const std::optional<std::string> type = parameter(tel->parameters, "VALUE");
    if (type && text::ascii_upper(*type) == "URI" &&
        text::starts_with_ignoring_case(contact.phone, "tel:")) {
      contact.phone = std::string(trim(std::string_view(contact.phone).substr(4)));
    }
  }
  contact.email = lines.get("EMAIL");
  contact.website = lines.get("URL");
  contact.note = lines.get("NOTE");
  for (const std::string& part : lines.get_parts("ADR")) {
    if (trim(part).empty()) continue;
    if (!contact.address.empty()) contact.address += ", ";
    contact.address += part;
  }
  return contact;
}

// Each character of `text` as its own view.
std::vector<std::string_view> characters(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t position = 0; position < text.size();) {
    const std::size_t start = position;
    text::next_scalar(text, position);
    out.push_back(text.substr(start, position - start));
  }
  return out;
}

std::string joined(const std::vector<std::string_view>& chars, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) out += chars[i];
  return out;
}

// DTSTART/DTEND value into (YYYY-MM-DD, hh:mm); forms it does not know stay as they are.
std::pair<std::string, std::string> split_date_time(std::string_view value) {
  value = trim(value);
  while (!value.empty() && value.back() == 'Z') value.remove_suffix(1);
  const std::size_t t = value.find('T');
  const std::string_view date_part = value.substr(0, std::min(t, value.size()));
  const std::string_view time_part =
      t == std::string_view::npos ? std::string_view() : value.substr(t + 1);
  std::string date(date_part);
  if (const auto chars = characters(date_part); chars.size() == 8) {
    date = joined(chars, 0, 4) + "-" + joined(chars, 4, 6) + "-" + joined(chars, 6, 8);
  }
  std::string time;
  if (const auto chars = characters(time_part); chars.size() > 3) {
    time = joined(chars, 0, 2) + ":" + joined(chars, 2, 4);
  }
  return {date, time};
}

std::string two_digits(std::uint32_t value) {
  return std::string{static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

// The day before `date`, as YYYY-MM-DD.
std::string previous_day(Date date) {
  if (date.day >= 2) {
    --date.day;
  } else if (date.month == 1) {
    date = Date{date.year - 1, 12, 31};
  } else {
    date.month -= 1;
    date.day = 28;
    for (std::uint32_t day : {31u, 30u, 29u}) {
      const std::string probe =
          std::to_string(date.year) + "-" + std::to_string(date.month) + "-" + std::to_string(day);
      if (payload::parse_date(probe)) {
        date.day = day;
        break;
      }
    }
  }
  std::string year = std::to_string(date.year);
  if (year.size() < 4) year.insert(0, 4 - year.size(), '0');
  return year + "-" + two_digits(date.month) + "-" + two_digits(date.day);
}

// A DTSTART or DTEND value in its basic form, in local time when it is given in UTC and the
// caller says how to convert; none for other forms (and for a conversion past the year 9999).
std::optional<detail::Moment> local_moment(std::string_view value,
                                           const LocalOffset& local_offset) {
  std::optional<detail::Moment> moment = detail::read_moment(value);
  if (moment && moment->utc && local_offset) moment = detail::to_local(*moment, local_offset);
  return moment;
}

// (YYYY-MM-DD, hh:mm) of a DTSTART or DTEND value; a UTC time converted when it can be.
std::pair<std::string, std::string> event_date_time(std::string_view value,
                                                    const LocalOffset& local_offset) {
  const std::optional<detail::Moment> moment = detail::read_moment(value);
  if (moment && moment->utc && local_offset) {
    if (const auto local = detail::to_local(*moment, local_offset))
      return detail::date_and_time(*local);
  }
  return split_date_time(value);
}

Payload read_event(std::string_view t, const LocalOffset& local_offset) {
  // A calendar program's export also holds time zones (with their own DTSTART) and alarms
  // (with their own DESCRIPTION): those are not the event's.
  const ContentLines lines = ContentLines(t).directly_in("VEVENT");
  Payload::Event event;
  event.title = lines.get("SUMMARY");
  event.location = lines.get("LOCATION");
  event.note = lines.get("DESCRIPTION");
  const std::string start_value = lines.get("DTSTART"), end_value = lines.get("DTEND");
  std::tie(event.start_date, event.start_time) = event_date_time(start_value, local_offset);
  std::tie(event.end_date, event.end_time) = event_date_time(end_value, local_offset);
  // Without DTEND, a DURATION gives the end (the seconds are dropped as everywhere).
  if (end_value.empty()) {
    const std::optional<detail::Moment> begin = local_moment(start_value, local_offset);
    const std::optional<std::int64_t> duration = detail::read_duration(lines.get("DURATION"));
    if (begin && duration) {
      if (const auto finish = detail::add_seconds(*begin, *duration)) {
        std::tie(event.end_date, event.end_time) = detail::date_and_time(*finish);
      }
    }
  }
  // The exclusive all-day end the encoder writes becomes the last day again.
  if (event.start_time.empty() && !event.end_date.empty()) {
    const std::optional<Date> start = payload::parse_date(event.start_date);
    const std::optional<Date> end = payload::parse_date(event.end_date);
    if (start && end && *end > *start) event.end_date = previous_day(*end);
  }
  return event;
}

// "0", "-0.0" and the like.
bool is_zero_coordinate(std::string_view text) {
  if (text.starts_with('+') || text.starts_with('-')) text.remove_prefix(1);
  return text.find('0') != std::string_view::npos &&
         text.find_first_not_of("0.") == std::string_view::npos &&
         std::count(text.begin(), text.end(), '.') <= 1;
}

Payload read_geo(std::string_view t) {
  const std::string_view rest = before(t.substr(4), ";?");
  const std::vector<std::string_view> parts = split(rest, ',');
  Payload::Location location;
  location.lat = std::string(parts[0]);
  if (parts.size() > 1) location.lng = std::string(parts[1]);
  // "geo:0,0?q=…" names the place by its address (real coordinates win, as in the encoder).
  const std::size_t question = t.find('?');
  if (question == std::string_view::npos || !is_zero_coordinate(location.lat) ||
      !is_zero_coordinate(location.lng)) {
    return location;
  }
  for (std::string_view piece : split(t.substr(question + 1), '&')) {
    const std::size_t equals = piece.find('=');
    if (equals == std::string_view::npos || text::ascii_lower(piece.substr(0, equals)) != "q")
      continue;
    std::string address = percent_decode(piece.substr(equals + 1));
    if (!trim(address).empty()) return Payload::Location{std::move(address), "", ""};
    break;
  }
  return location;
}

}  // namespace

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
      return Payload::Link{std::string(t)};
    }
  }
  if (starts("wifi:")) return read_wifi(t);
  if (starts("mailto:")) return read_email(t);
  if (starts("tel:")) return Payload::Phone{std::string(t.substr(4))};
  if (starts("smsto:") || starts("sms:")) return read_sms(t, starts("sms:"));
  if (starts("begin:vcard")) return read_contact(t);
  if (text::ascii_lower(t).find("begin:vevent") != std::string::npos) {
    return read_event(t, local_offset);
  }
  if (starts("geo:")) return read_geo(t);
  return Payload::Text{std::string(t)};
}

}  // namespace quillfen::inspect
