#pragma once
// Reading QR symbols back out of pictures, and the scan check of a rendered code.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "types.hpp"

namespace quillfen {

// Outcome of decoding a rendered code back.
struct ScanCheck {
  struct Matched {
    bool operator==(const Matched&) const = default;
  };
  struct Mismatch {
    std::string text;  // the first text read that was not the expected one
    bool operator==(const Mismatch&) const = default;
  };
  struct NotFound {
    bool operator==(const NotFound&) const = default;
  };
  std::variant<Matched, Mismatch, NotFound> value = NotFound{};

  bool matched() const { return std::holds_alternative<Matched>(value); }
  const Mismatch* mismatch() const { return std::get_if<Mismatch>(&value); }
  bool not_found() const { return std::holds_alternative<NotFound>(value); }
  bool operator==(const ScanCheck&) const = default;
};

namespace verify {

// Every text that either reader finds, single-symbol reader first; never fails.
std::vector<std::string> decode_all(const RgbaBitmap& picture);
// Matched, Mismatch with the first other text read, or NotFound; retries at 0.5 and 0.35.
ScanCheck check(const RgbaBitmap& picture, std::string_view expected);

// One byte per pixel, 0 black to 255 white, composited over white.
std::vector<std::uint8_t> to_grey(const RgbaBitmap& picture);

struct Size {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const Size&) const = default;
};
// Sides of a retry copy at the given scale: each floored and raised to at least 64 px.
Size retry_size(std::uint32_t width, std::uint32_t height, float scale);

}  // namespace verify
}  // namespace quillfen
