#pragma once
// The QR symbol of a text, and the pictures and vector files drawn from it.
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillfen {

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
  bool round_corners = false;  // rounded finder eyes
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

namespace render {

// The text fits no version up to 40 at the chosen level.
struct DoesNotFit {
  bool operator==(const DoesNotFit&) const = default;
};

// Level H when a logo covers the middle, else M.
std::expected<QrMatrix, DoesNotFit> qr_matrix(std::string_view text, bool with_logo);

// Adds the coverage of one rounded square to a px-by-px buffer.
void add_coverage(std::span<float> buffer, std::uint32_t px, float x, float y, float size,
                  float radius_factor);

// The code as an anti-aliased px-by-px picture; a logo, when given, sits on a plate in the
// middle. Pixels that no shape touches keep the background (or stay fully transparent).
RgbaBitmap render_image(const QrMatrix& matrix, const Style& style, std::uint32_t px,
                        const RgbaBitmap* logo);

// Self-contained SVG in module units, the logo embedded as base64 PNG.
std::string write_svg(const QrMatrix& matrix, const Style& style,
                      std::optional<std::span<const std::uint8_t>> logo_png);
// EPSF 3.0 of 216 x 216 points; the logo (at most 256 px a side) as an RGB image laid on its
// plate colour.
std::string write_eps(const QrMatrix& matrix, const Style& style, const RgbaBitmap* logo);

std::string base64_encode(std::span<const std::uint8_t> bytes);

// WCAG 2.0 relative luminance, 0 (black) to 1 (white).
double relative_luminance(Rgb colour);
// WCAG 2.0 contrast ratio, 1 to 21.
double contrast_ratio(Rgb a, Rgb b);

}  // namespace render
}  // namespace quillfen
