#pragma once
// The small value types that pass between the engine's modules and the desktop: colours, the
// look of a code, RGBA pictures and the module grid of a symbol. Plain data, no code to link.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace quillfen {

// Where an archive or document being written hands its bytes, in order, as they are made.
using ByteSink = std::function<void(std::span<const std::uint8_t>)>;

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

enum class Dots : std::uint8_t { Square = 0, Rounded = 1, Circle = 2 };

// The look of a code.
struct Style {
  Rgb fg{0, 0, 0};
  std::optional<Rgb> bg = Rgb{255, 255, 255};  // none: transparent background
  Dots dots = Dots::Square;
  bool round_corners = false;    // rounded finder eyes
  std::uint32_t quiet_zone = 4;  // margin in modules
  bool operator==(const Style&) const = default;
};

// 8-bit RGBA, straight alpha, sRGB, rows top to bottom.
struct RgbaBitmap {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4
  bool operator==(const RgbaBitmap&) const = default;
};

// Module grid of one symbol, without the quiet zone.
struct QrMatrix {
  std::vector<std::uint8_t> modules;  // width * width, row-major, 1 = dark
  std::uint32_t width = 0;            // 17 + 4 * version
  std::uint8_t ec_level = 1;          // L = 0, M = 1, Q = 2, H = 3; always M or H here
  bool operator==(const QrMatrix&) const = default;
  bool dark(std::uint32_t column, std::uint32_t row) const {
    return modules[static_cast<std::size_t>(row) * width + column] != 0;
  }
};

}  // namespace quillfen
