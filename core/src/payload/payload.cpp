/*
 * Builds a payload that holds the default-constructed value of a given kind, and turns an error
 * code into its printable name.
 */
#include "payload.hpp"

namespace quillfen {

Payload Payload::empty_of(PayloadKind kind) {
  switch (kind) {
    case PayloadKind::Link:
      return Link{};
    case PayloadKind::Review:
      return Review{};
    case PayloadKind::Wifi:
      return Wifi{};
    case PayloadKind::Contact:
      return Contact{};
    case PayloadKind::Email:
      return Email{};
    case PayloadKind::Phone:
      return Phone{};
    case PayloadKind::Sms:
      return Sms{};
    case PayloadKind::Text:
      return Text{};
    case PayloadKind::Event:
      return Event{};
    case PayloadKind::Location:
      return Location{};
    case PayloadKind::Payment:
      return Payment{};
  }
  // Reached only when kind holds a value that matches no case above; such a value yields a Link.
  return Link{};
}

std::string_view debug_name(PayloadError error) {
  static const std::string_view names[] = {
      "Empty",        "BadUrl",    "BadEmail",  "BadPhone", "WifiPasswordTooShort",
      "WepKeyLength", "TooLong",   "BadDate",   "BadTime",  "EndBeforeStart",
      "BadLocation",  "BadHandle", "BadAmount",
  };
  // The enumerator's number is the position in names, so the two must keep the same order.
  const auto index = static_cast<std::size_t>(error);
  return index < std::size(names) ? names[index] : "Unknown";
}

}  // namespace quillfen
