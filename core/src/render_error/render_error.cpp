/*
 * Turns a RenderError into a number or a debug string by switching on kind; payload is read only
 * when kind is Payload.
 */
#include "render_error.hpp"

namespace quillfen {

std::uint8_t RenderError::code() const {
  switch (kind) {
    case Kind::Payload:
      return static_cast<std::uint8_t>(payload);
    case Kind::TooLong:
      return 13;
    case Kind::BadLogo:
      return 14;
  }
  // A kind matching no case counts as BadLogo.
  return 14;
}

std::string RenderError::debug_text() const {
  switch (kind) {
    case Kind::Payload:
      return "Payload(" + std::string(debug_name(payload)) + ")";
    case Kind::TooLong:
      return "TooLong";
    case Kind::BadLogo:
      return "BadLogo";
  }
  return "BadLogo";
}

}  // namespace quillfen
