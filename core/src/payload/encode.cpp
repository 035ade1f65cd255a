// The text stored in the symbol, per kind.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <system_error>

#include "payload.hpp"
#include "payload/dates.hpp"
#include "payload/hosts.hpp"
#include "text.hpp"

namespace quillfen::payload {
using namespace detail;

namespace {

using Encoded = std::expected<std::string, PayloadError>;

bool blank(std::string_view text) {
  return trim(text).empty();
}

// The views may point into temporary strings such as the results of escape_wifi. Those live until
// the end of the full expression that calls cat, and the joined text is an owned copy, so nothing
// dangles as long as the list is written directly in the call.
std::string cat(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text += part;
  return text;
}

// Builds the fields in the order type, name, password, hidden flag. The network name is tested for
// being blank but written untrimmed, since spaces can be part of it. A hidden open network called
// Home gives "WIFI:T:nopass;S:Home;H:true;;".
Encoded encode_wifi(const Payload::Wifi& wifi) {
  if (blank(wifi.ssid)) return std::unexpected(PayloadError::Empty);
  std::string_view type = "nopass";
  if (wifi.security == WifiSecurity::Wpa) {
    type = "WPA";
    // WPA passphrases are counted in characters, WEP keys in bytes.
    if (text::count_scalars(wifi.password) < 8)
      return std::unexpected(PayloadError::WifiPasswordTooShort);
  } else if (wifi.security == WifiSecurity::Wep) {
    type = "WEP";
    const std::size_t bytes = wifi.password.size();
    if (bytes != 5 && bytes != 10 && bytes != 13 && bytes != 26) {
      return std::unexpected(PayloadError::WepKeyLength);
    }
  }
  std::string text = cat({"WIFI:T:", type, ";S:", escape_wifi(wifi.ssid), ";"});
  // A password left over from another security choice is neither checked nor written for an open
  // network.
  if (wifi.security != WifiSecurity::Open) text += cat({"P:", escape_wifi(wifi.password), ";"});
  if (wifi.hidden) text += "H:true;";
  // Each field has already closed with its own semicolon; this extra one ends the whole record.
  text += ';';
  return text;
}

// One of name, organisation, phone or email is enough for a card. Optional properties are left out
// when blank, and an email or website that is filled in but invalid fails the whole card instead
// of being dropped.
Encoded encode_contact(const Payload::Contact& contact) {
  if (blank(contact.name) && blank(contact.org) && blank(contact.phone) && blank(contact.email)) {
    return std::unexpected(PayloadError::Empty);
  }
  if (!blank(contact.email) && !is_email(contact.email)) {
    return std::unexpected(PayloadError::BadEmail);
  }
  const std::string_view name = trim(contact.name);
  std::string_view given = name;
  std::string_view family;
  // The last space separates the family name, so "Mary Ann Smith" gives "N:Smith;Mary Ann;;;". A
  // single word has no space and is written as the given name, with the family part empty.
  if (const std::size_t space = name.rfind(' '); space != std::string_view::npos) {
    given = name.substr(0, space);
    family = name.substr(space + 1);
  }
  std::string text = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
  text += cat({"N:", escape_vcard(family), ";", escape_vcard(given), ";;;\r\n"});
  // With no name, the organisation fills FN while N keeps empty parts. read_contact recognises
  // exactly this combination and clears the name again, so changing one side breaks the round
  // trip.
  text += cat({"FN:", escape_vcard(name.empty() ? trim(contact.org) : name), "\r\n"});
  const std::pair<std::string_view, const std::string*> properties[] = {
      {"ORG", &contact.org},
      {"TITLE", &contact.title},
      {"TEL;TYPE=CELL", &contact.phone},
      {"EMAIL", &contact.email},
  };
  for (const auto& [property, value] : properties) {
    if (!blank(*value)) text += cat({property, ":", escape_vcard_trimmed(*value), "\r\n"});
  }
  if (!blank(contact.website)) {
    const auto website = normalize_link(contact.website);
    if (!website) return std::unexpected(website.error());
    // The link is escaped after normalisation, so the host check sees the plain text and a comma
    // or semicolon in the path still cannot be taken for vCard syntax.
    text += cat({"URL:", escape_vcard(*website), "\r\n"});
  }
  if (!blank(contact.address)) {
    // The whole address goes into the third ADR part, the street, and its own separators are
    // escaped so that it stays one part.
    text += cat({"ADR:;;", escape_vcard_trimmed(contact.address), ";;;;\r\n"});
  }
  if (!blank(contact.note)) text += cat({"NOTE:", escape_vcard_trimmed(contact.note), "\r\n"});
  text += "END:VCARD";
  return text;
}

Encoded encode_email(const Payload::Email& email) {
  if (!is_email(email.to)) return std::unexpected(PayloadError::BadEmail);
  std::string text = cat({"mailto:", trim(email.to)});
  std::string query;
  // The subject and body are tested with empty() and not blank(), so text made only of spaces is
  // still sent. Percent-encoding turns any "&" or "=" inside them into escapes, leaving only the
  // separators added here.
  if (!email.subject.empty()) query += cat({"subject=", percent_encode(email.subject)});
  if (!email.body.empty()) {
    if (!query.empty()) query += '&';
    query += cat({"body=", percent_encode(email.body)});
  }
  if (!query.empty()) text += cat({"?", query});
  return text;
}

// The cleaned number holds only digits and perhaps a leading "+", so the colon after it marks
// where the message begins. The message follows as typed, colons included.
Encoded encode_sms(const Payload::Sms& sms) {
  const auto number = clean_phone(sms.number);
  if (!number) return std::unexpected(number.error());
  if (sms.message.empty()) return cat({"SMSTO:", *number});
  return cat({"SMSTO:", *number, ":", sms.message});
}

// Seconds are fixed at 00 and no zone is appended: 5 March 2024 at 19:30 becomes
// "20240305T193000".
std::string date_time(Date date, Time time) {
  char clock[16];
  std::snprintf(clock, sizeof clock, "T%02u%02u00", time.hour, time.minute);
  return format_date(date) + clock;
}

// One hour after the start, but never past the end of that day.
Time default_end(Time start) {
  if (start.hour <= 21) return {start.hour + 1, start.minute};
  if (start.hour == 22) return {23, start.minute};
  // A start at 23:59 gets an equal end, which encode_event accepts because it rejects only an end
  // before the start.
  return {23, 59};
}

// A filled start time selects a timed event; without one the event lasts all day and the end time
// is not even parsed. A missing end date means the start date, so everything after that point can
// rely on both dates being set.
Encoded encode_event(const Payload::Event& event) {
  if (blank(event.title) || blank(event.start_date)) return std::unexpected(PayloadError::Empty);
  const auto start_date = parse_date(event.start_date);
  if (!start_date) return std::unexpected(PayloadError::BadDate);
  std::optional<Date> end_date = start_date;
  if (!blank(event.end_date)) {
    end_date = parse_date(event.end_date);
    if (!end_date) return std::unexpected(PayloadError::BadDate);
  }
  std::string text = cat({"BEGIN:VEVENT\r\nSUMMARY:", escape_vcard_trimmed(event.title), "\r\n"});
  if (!blank(event.start_time)) {
    const auto start_time = parse_time(event.start_time);
    if (!start_time) return std::unexpected(PayloadError::BadTime);
    Time end_time = default_end(*start_time);
    if (!blank(event.end_time)) {
      const auto typed_end = parse_time(event.end_time);
      if (!typed_end) return std::unexpected(PayloadError::BadTime);
      end_time = *typed_end;
    }
    // Pairs compare the date first and the time only when the dates match, so an event from 23:00
    // to 01:00 needs the next day as its end date to pass.
    if (std::pair(*end_date, end_time) < std::pair(*start_date, *start_time)) {
      return std::unexpected(PayloadError::EndBeforeStart);
    }
    text += cat({"DTSTART:", date_time(*start_date, *start_time), "\r\n"});
    text += cat({"DTEND:", date_time(*end_date, end_time), "\r\n"});
  } else {
    if (*end_date < *start_date) return std::unexpected(PayloadError::EndBeforeStart);
    // All-day events end exclusively, on the morning after the last day.
    text += cat({"DTSTART;VALUE=DATE:", format_date(*start_date), "\r\n"});
    // A one-day event on 2024-02-29 therefore ends on 20240301, and next_day handles the change of
    // month or year.
    text += cat({"DTEND;VALUE=DATE:", format_date(next_day(*end_date)), "\r\n"});
  }
  if (!blank(event.location)) {
    text += cat({"LOCATION:", escape_vcard_trimmed(event.location), "\r\n"});
  }
  if (!blank(event.note)) text += cat({"DESCRIPTION:", escape_vcard_trimmed(event.note), "\r\n"});
  text += "END:VEVENT";
  return text;
}

// A decimal number (optional sign, digits with optional fraction and exponent) whose absolute
// value is at most `limit`.
bool coordinate_in_range(std::string_view text, double limit) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t begin = i;
    while (i < text.size() && text::is_ascii_digit(text[i])) ++i;
    return i - begin;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t mantissa_begin = i;
  // Digits on both sides of the point are added up, so "5." and ".5" pass while "." and an empty
  // text fail. Requiring digits also keeps out words such as "nan" and "inf", which from_chars
  // would accept.
  std::size_t mantissa_digits = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa_digits += digits();
  }
  if (mantissa_digits == 0) return false;
  const std::size_t mantissa_end = i;
  long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t begin = i;
    for (; i < text.size() && text::is_ascii_digit(text[i]); ++i) {
      // The cap stops a long run of exponent digits from overflowing, and 100,000 is already far
      // beyond what a double can hold.
      exponent = std::min(exponent * 10 + (text[i] - '0'), 100'000L);
    }
    if (i == begin) return false;
    if (negative) exponent = -exponent;
  }
  if (i != text.size()) return false;

  // from_chars takes no "+" sign.
  const std::string_view number = text.starts_with('+') ? text.substr(1) : text;
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Too large or too small for a double: only the tiny ones (below 1) are in range.
    const std::string_view mantissa = text.substr(mantissa_begin, mantissa_end - mantissa_begin);
    const std::size_t first_significant = mantissa.find_first_of("123456789");
    const std::size_t dot = std::min(mantissa.find('.'), mantissa.size());
    // Estimates the power of ten from the position of the first nonzero digit and the exponent.
    // "1e-400" gives 1 - 0 - 400 = -399 and is accepted as practically zero; "1e400" gives 401 and
    // is refused.
    const long magnitude =
        first_significant < dot
            ? static_cast<long>(dot - first_significant) + exponent
            : static_cast<long>(dot) - static_cast<long>(first_significant) + exponent;
    return magnitude <= 0;
  }
  if (error != std::errc{} || end != number.data() + number.size()) return false;
  return value >= -limit && value <= limit;
}

Encoded encode_location(const Payload::Location& location) {
  std::string query;
  // One filled coordinate is enough to choose this branch, and the address is then ignored. The
  // other coordinate must be filled too, since an empty text fails the range check and gives
  // BadLocation.
  if (!blank(location.lat) || !blank(location.lng)) {
    const std::string_view lat = trim(location.lat);
    const std::string_view lng = trim(location.lng);
    if (!coordinate_in_range(lat, 90.0) || !coordinate_in_range(lng, 180.0)) {
      return std::unexpected(PayloadError::BadLocation);
    }
    query = cat({lat, ",", lng});
  } else if (blank(location.address)) {
    return std::unexpected(PayloadError::Empty);
  } else {
    query = trim(location.address);
  }
  // The query is encoded as a whole, so the comma between the coordinates is written as "%2C".
  return cat({"https://", hosts::maps, "/maps/search/?api=1&query=", percent_encode(query)});
}

Encoded encode_payment(const Payload::Payment& payment) {
  if (blank(payment.handle)) return std::unexpected(PayloadError::Empty);
  const auto handle = normalize_handle(payment.app, payment.handle);
  if (!handle) return std::unexpected(PayloadError::BadHandle);
  std::optional<std::string> amount;
  // Venmo's public page takes no amount, so whatever is stored there is never read.
  if (payment.app != PaymentApp::Venmo && !blank(payment.amount)) {
    amount = normalize_amount(payment.amount);
    if (!amount) return std::unexpected(PayloadError::BadAmount);
  }
  std::string text;
  switch (payment.app) {
    case PaymentApp::PayPal:
      text = cat({"https://", hosts::paypal_short, "/", *handle});
      break;
    case PaymentApp::Venmo:
      // Returning here bypasses the amount suffix below, which the other two apps share.
      return cat({"https://", hosts::venmo, "/u/", *handle});
    case PaymentApp::CashApp:
      text = cat({"https://", hosts::cash_app, "/$", *handle});
      break;
  }
  if (amount) text += cat({"/", *amount});
  return text;
}

// Every alternative of Payload::Value needs an overload in the visitor, or std::visit does not
// compile. A new kind therefore cannot be added without deciding how it is encoded.
Encoded encode_kind(const Payload& payload) {
  struct Visitor {
    Encoded operator()(const Payload::Link& link) const { return normalize_link(link.url); }
    Encoded operator()(const Payload::Review& review) const { return normalize_link(review.url); }
    Encoded operator()(const Payload::Wifi& wifi) const { return encode_wifi(wifi); }
    Encoded operator()(const Payload::Contact& contact) const { return encode_contact(contact); }
    Encoded operator()(const Payload::Email& email) const { return encode_email(email); }
    Encoded operator()(const Payload::Phone& phone) const {
      const auto number = clean_phone(phone.number);
      if (!number) return std::unexpected(number.error());
      return cat({"tel:", *number});
    }
    Encoded operator()(const Payload::Sms& sms) const { return encode_sms(sms); }
    Encoded operator()(const Payload::Text& text) const {
      if (blank(text.text)) return std::unexpected(PayloadError::Empty);
      return text.text;
    }
    Encoded operator()(const Payload::Event& event) const { return encode_event(event); }
    Encoded operator()(const Payload::Location& location) const {
      return encode_location(location);
    }
    Encoded operator()(const Payload::Payment& payment) const { return encode_payment(payment); }
  };
  return std::visit(Visitor{}, payload.value);
}

}  // namespace

// The limit applies to the finished text in bytes, after escaping: 1,200 bytes pass and 1,201 do
// not. One "é" in an email body already takes six bytes, as "%C3%A9".
Encoded encode(const Payload& payload) {
  Encoded text = encode_kind(payload);
  if (text && text->size() > MAX_SYMBOL_TEXT_BYTES) return std::unexpected(PayloadError::TooLong);
  return text;
}

}  // namespace quillfen::payload
