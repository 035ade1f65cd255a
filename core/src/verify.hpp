#pragma once
// Reading QR symbols back out of pictures, and the scan check of a rendered code.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "render.hpp"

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
ScanCheck check(const RgbaBitmap& picture, std::string_view expected);

}  // namespace verify
}  // namespace quillfen
