#pragma once
// What one code holds, the checks on its fields, and the text stored in the symbol.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "text.hpp"

namespace quillfen {

enum class WifiSecurity : std::uint8_t { Wpa = 0, Wep = 1, Open = 2 };

enum class PaymentApp : std::uint8_t { PayPal = 0, Venmo = 1, CashApp = 2 };

// One byte; the value is the error code shown to users through its message.
enum class PayloadError : std::uint8_t {
  Empty = 0,
  BadUrl = 1,
  BadEmail = 2,
  BadPhone = 3,
  WifiPasswordTooShort = 4,
  WepKeyLength = 5,
  TooLong = 6,
  BadDate = 7,
  BadTime = 8,
  EndBeforeStart = 9,
  BadLocation = 10,
  BadHandle = 11,
  BadAmount = 12,
};

// The variant name ("BadUrl"); it reaches users inside RenderError's debug text.
std::string_view debug_name(PayloadError error);

// Index of the kind inside Payload; also the order of the kind picker.
enum class PayloadKind : std::uint8_t {
  Link = 0,
  Review = 1,
  Wifi = 2,
  Contact = 3,
  Email = 4,
  Phone = 5,
  Sms = 6,
  Text = 7,
  Event = 8,
  Location = 9,
  Payment = 10,
};
inline constexpr std::size_t PAYLOAD_KIND_COUNT = 11;

// The content of one code. Every text is stored exactly as typed (never pre-trimmed); fields
// left out of an initialiser are empty.
struct Payload {
  struct Link {
    std::string url{};
    bool operator==(const Link&) const = default;
  };
  struct Review {
    std::string url{};
    bool operator==(const Review&) const = default;
  };
  struct Wifi {
    std::string ssid{};
    std::string password{};
    WifiSecurity security = WifiSecurity::Wpa;
    bool hidden = false;
    bool operator==(const Wifi&) const = default;
  };
  struct Contact {
    std::string name{}, org{}, title{}, phone{}, email{}, website{}, address{}, note{};
    bool operator==(const Contact&) const = default;
  };
  struct Email {
    std::string to{}, subject{}, body{};
    bool operator==(const Email&) const = default;
  };
  struct Phone {
    std::string number{};
    bool operator==(const Phone&) const = default;
  };
  struct Sms {
    std::string number{}, message{};
    bool operator==(const Sms&) const = default;
  };
  struct Text {
    std::string text{};
    bool operator==(const Text&) const = default;
  };
  struct Event {
    std::string title{}, location{}, start_date{}, start_time{}, end_date{}, end_time{}, note{};
    bool operator==(const Event&) const = default;
  };
  struct Location {
    std::string address{}, lat{}, lng{};
    bool operator==(const Location&) const = default;
  };
  struct Payment {
    PaymentApp app = PaymentApp::PayPal;
    std::string handle{}, amount{};
    bool operator==(const Payment&) const = default;
  };

  // Alternatives in PayloadKind order.
  using Value =
      std::variant<Link, Review, Wifi, Contact, Email, Phone, Sms, Text, Event, Location, Payment>;
  Value value = Link{};

  Payload() = default;
  template <class Kind>
  requires std::is_constructible_v<Value, Kind&&> Payload(Kind&& kind)
      : value(std::forward<Kind>(kind)) {}

  PayloadKind kind() const { return static_cast<PayloadKind>(value.index()); }
  template <class Kind>
  const Kind* get_if() const {
    return std::get_if<Kind>(&value);
  }
  template <class Kind>
  Kind* get_if() {
    return std::get_if<Kind>(&value);
  }

  // An empty payload of the given kind (the Make tab's kind chips start from it).
  static Payload empty_of(PayloadKind kind);

  bool operator==(const Payload&) const = default;
};

struct Date {
  std::int32_t year = 0;
  std::uint32_t month = 0;
  std::uint32_t day = 0;
  auto operator<=>(const Date&) const = default;
};

struct Time {
  std::uint32_t hour = 0;
  std::uint32_t minute = 0;
  auto operator<=>(const Time&) const = default;
};

// Text without leading and trailing Unicode White_Space characters, and the characters it
// removes: the field rules trim every field.
using text::is_white_space;
using text::trim;

namespace payload {

// The longest symbol text encode accepts (TooLong past it).
inline constexpr std::size_t MAX_SYMBOL_TEXT_BYTES = 1200;

// The exact text stored in the symbol, or the first error in the kind's order.
std::expected<std::string, PayloadError> encode(const Payload& payload);
// A short human label for lists and file names; may be empty.
std::string label(const Payload& payload);

std::expected<std::string, PayloadError> normalize_link(std::string_view text);
std::expected<std::string, PayloadError> clean_phone(std::string_view text);
bool is_email(std::string_view text);
std::string escape_wifi(std::string_view text);
std::string escape_vcard(std::string_view text);
std::string escape_vcard_trimmed(std::string_view text);
std::string percent_encode(std::string_view text);
std::optional<Date> parse_date(std::string_view text);
std::optional<Time> parse_time(std::string_view text);
std::optional<std::string> normalize_amount(std::string_view text);
std::optional<std::string> normalize_handle(PaymentApp app, std::string_view text);
std::string format_date(Date date);
std::string format_cents(std::uint64_t cents);
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);

// Display name of a payment app ("PayPal", "Venmo", "Cash App").
std::string_view app_display_name(PaymentApp app);

}  // namespace payload
}  // namespace quillfen
