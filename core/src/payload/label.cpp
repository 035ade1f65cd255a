// Short labels for lists and file names.
#include "payload.hpp"
#include "text.hpp"

namespace quillfen::payload {
namespace {

// Picks the field of each kind that best identifies it in a list and returns it as a string. One
// visitor covers all the payload kinds; links lose their scheme, and contacts and locations fall
// back to a second field when the first is blank. Nothing is validated and no error is reported,
// so a payload that encode would reject still gets a label, possibly an empty one.
constexpr std::size_t TEXT_LABEL_CHARACTERS = 40;

std::string link_label(std::string_view url) {
  std::string_view label = trim(url);
  if (label.starts_with("https://")) {
    label.remove_prefix(8);
  } else if (label.starts_with("http://")) {
    label.remove_prefix(7);
  }
  while (label.ends_with('/')) label.remove_suffix(1);
  return std::string(label);
}

// The first text when its trimmed form is not empty, else the fallback.
std::string first_filled(const std::string& text, std::string fallback) {
  // Only the test uses the trimmed form; the chosen text is returned with its outer spaces intact.
  return trim(text).empty() ? fallback : text;
}

}  // namespace

// A new payload kind needs its own overload here as well as in the encoder, or the visit does not
// compile.
std::string label(const Payload& payload) {
  struct Visitor {
    std::string operator()(const Payload::Link& link) const { return link_label(link.url); }
    std::string operator()(const Payload::Review& review) const { return link_label(review.url); }
    std::string operator()(const Payload::Wifi& wifi) const { return wifi.ssid; }
    std::string operator()(const Payload::Contact& contact) const {
      return first_filled(contact.name, contact.org);
    }
    std::string operator()(const Payload::Email& email) const { return email.to; }
    std::string operator()(const Payload::Phone& phone) const { return phone.number; }
    std::string operator()(const Payload::Sms& sms) const { return sms.number; }
    std::string operator()(const Payload::Text& text) const {
      return std::string(text::first_scalars(text.text, TEXT_LABEL_CHARACTERS));
    }
    std::string operator()(const Payload::Event& event) const {
      // The date is shown as typed and is not parsed, so a half-typed one appears too: "Picnic"
      // with "2024-05" gives "Picnic (2024-05)".
      const std::string_view date = trim(event.start_date);
      if (date.empty()) return event.title;
      std::string label(trim(event.title));
      label += " (";
      label += date;
      label += ')';
      return label;
    }
    std::string operator()(const Payload::Location& location) const {
      std::string coordinates(trim(location.lat));
      coordinates += ", ";
      coordinates += trim(location.lng);
      return first_filled(location.address, coordinates);
    }
    std::string operator()(const Payload::Payment& payment) const {
      std::string label(app_display_name(payment.app));
      label += ' ';
      // A handle that normalize_handle rejects adds nothing, leaving the app name and the blank
      // after it.
      label += normalize_handle(payment.app, payment.handle).value_or("");
      return label;
    }
  };
  return std::visit(Visitor{}, payload.value);
}

}  // namespace quillfen::payload
