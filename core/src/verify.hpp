#pragma once
// Reading QR symbols back out of pictures, and the scan check of a rendered code.
#include <cstdint>
#include <span>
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
// Matched, Mismatch with the first other text read, or NotFound; the check's retries are
// read while the expected text is not among those read.
ScanCheck check(const RgbaBitmap& picture, std::string_view expected);

// One byte per pixel, 0 black to 255 white, composited over white.
std::vector<std::uint8_t> to_grey(const RgbaBitmap& picture);

struct Size {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const Size&) const = default;
};
// The two ways a picture is read again once the readings before found nothing: the scan check
// of a rendered code, and the scanner flow over a picture the user gave.
enum class Retries : std::uint8_t { Check, Scan };
// One more reading: a copy of the picture read first, its sides at `scale` of that picture's
// (each floored, then raised to at least `least_side` px; a scale of 1 keeps the picture as it
// is), its colours inverted or not.
struct Retry {
  float scale = 1.0f;
  std::uint32_t least_side = 0;
  bool inverted = false;
};
// In reading order. The check: copies at 0.5 and 0.35, at least 64 px. The scanner flow:
// copies at 0.5 and 0.33, at least 32 px, then the picture with its colours inverted.
std::span<const Retry> retries(Retries of);
// Sides of a retry copy at the given scale, raised to the least side of that way's retries.
Size retry_size(std::uint32_t width, std::uint32_t height, float scale,
                Retries of = Retries::Check);
// The picture a retry reads, made from the picture read first (triangle filter).
RgbaBitmap retry_copy(const RgbaBitmap& picture, const Retry& retry);

}  // namespace verify
}  // namespace quillfen
