#pragma once
// The QR symbol of a text, and the pictures and vector files drawn from it.
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "types.hpp"

namespace quillfen {

namespace render {

// The text fits no version up to 40 at the chosen level.
struct DoesNotFit {
  bool operator==(const DoesNotFit&) const = default;
};

// Level H when a logo covers the middle, else M.
std::expected<QrMatrix, DoesNotFit> qr_matrix(std::string_view text, bool with_logo);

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
