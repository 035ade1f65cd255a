#pragma once
// Why a code could not be made: what generating, decoding a picture and reading a logo report.
#include <cstdint>
#include <string>

#include "payload.hpp"

namespace quillfen {

// Why a code could not be made (a picture that cannot be read is a BadLogo). Codes 0-12 are
// the PayloadError itself.
struct RenderError {
  enum class Kind : std::uint8_t { Payload, TooLong, BadLogo };
  Kind kind = Kind::BadLogo;
  PayloadError payload = PayloadError::Empty;  // meaningful for Kind::Payload only

  static RenderError from(PayloadError error) { return {Kind::Payload, error}; }
  static RenderError too_long() { return {Kind::TooLong, PayloadError::Empty}; }
  static RenderError bad_logo() { return {Kind::BadLogo, PayloadError::Empty}; }

  // 0-12 for a payload error, 13 TooLong, 14 BadLogo.
  std::uint8_t code() const;
  // User-visible: "Payload(BadUrl)", "TooLong", "BadLogo".
  std::string debug_text() const;
  bool operator==(const RenderError&) const = default;
};

}  // namespace quillfen
