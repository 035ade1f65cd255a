#pragma once
// The JSON names shared by the record writers and readers: enumeration variant names, payload
// kind names, and each payload kind's fields in declaration order.
#include <array>
#include <string_view>
#include <type_traits>

#include "payload.hpp"
#include "records.hpp"
#include "render.hpp"

namespace quillfen::records {

// Variant names by enumeration value.
inline constexpr std::array<std::string_view, 5> LANG_NAMES{"En", "Es", "Fr", "Pt", "De"};
inline constexpr std::array<std::string_view, 3> THEME_NAMES{"System", "Light", "Dark"};
inline constexpr std::array<std::string_view, 3> DOTS_NAMES{"Square", "Rounded", "Circle"};
inline constexpr std::array<std::string_view, 3> SECURITY_NAMES{"Wpa", "Wep", "Open"};
inline constexpr std::array<std::string_view, 3> APP_NAMES{"PayPal", "Venmo", "CashApp"};

// By PayloadKind: the value of `kind`, and the variant name used in error texts.
inline constexpr std::array<std::string_view, PAYLOAD_KIND_COUNT> KIND_TAGS{
    "link", "review", "wifi",  "contact",  "email",  "phone",
    "sms",  "text",   "event", "location", "payment"};
inline constexpr std::array<std::string_view, PAYLOAD_KIND_COUNT> KIND_VARIANTS{
    "Link", "Review", "Wifi",  "Contact",  "Email",  "Phone",
    "Sms",  "Text",   "Event", "Location", "Payment"};

template <class Enum>
constexpr const auto& variant_names() {
  if constexpr (std::is_same_v<Enum, Lang>)
    return LANG_NAMES;
  else if constexpr (std::is_same_v<Enum, ThemeChoice>)
    return THEME_NAMES;
  else if constexpr (std::is_same_v<Enum, Dots>)
    return DOTS_NAMES;
  else if constexpr (std::is_same_v<Enum, WifiSecurity>)
    return SECURITY_NAMES;
  else
    return APP_NAMES;
}

template <class Enum>
std::string_view variant_name(Enum value) {
  return variant_names<Enum>()[static_cast<std::size_t>(value)];
}

// Calls visit(key, field) for each field of one payload kind, in declaration order; works for
// the writer (const kinds) and the reader alike.
template <class Kind, class Visit>
void visit_fields(Kind& p, Visit&& visit) {
  using K = std::remove_const_t<Kind>;
  if constexpr (std::is_same_v<K, Payload::Link> || std::is_same_v<K, Payload::Review>) {
    visit("url", p.url);
  } else if constexpr (std::is_same_v<K, Payload::Wifi>) {
    visit("ssid", p.ssid);
    visit("password", p.password);
    visit("security", p.security);
    visit("hidden", p.hidden);
  } else if constexpr (std::is_same_v<K, Payload::Contact>) {
    visit("name", p.name);
    visit("org", p.org);
    visit("title", p.title);
    visit("phone", p.phone);
    visit("email", p.email);
    visit("website", p.website);
    visit("address", p.address);
    visit("note", p.note);
  } else if constexpr (std::is_same_v<K, Payload::Email>) {
    visit("to", p.to);
    visit("subject", p.subject);
    visit("body", p.body);
  } else if constexpr (std::is_same_v<K, Payload::Phone>) {
    visit("number", p.number);
  } else if constexpr (std::is_same_v<K, Payload::Sms>) {
    visit("number", p.number);
    visit("message", p.message);
  } else if constexpr (std::is_same_v<K, Payload::Text>) {
    visit("text", p.text);
  } else if constexpr (std::is_same_v<K, Payload::Event>) {
    visit("title", p.title);
    visit("location", p.location);
    visit("start_date", p.start_date);
    visit("start_time", p.start_time);
    visit("end_date", p.end_date);
    visit("end_time", p.end_time);
    visit("note", p.note);
  } else if constexpr (std::is_same_v<K, Payload::Location>) {
    visit("address", p.address);
    visit("lat", p.lat);
    visit("lng", p.lng);
  } else {
    static_assert(std::is_same_v<K, Payload::Payment>);
    visit("app", p.app);
    visit("handle", p.handle);
    visit("amount", p.amount);
  }
}

}  // namespace quillfen::records
