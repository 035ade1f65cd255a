/*
 * Makes a code in one pass: payload to text, optional logo to pixels, text to matrix, matrix to
 * picture, then a scan check of that picture and the style warnings. The first three steps can end
 * the call with an error; the scan result and warnings are only reported alongside the picture.
 */
#include "pipeline.hpp"

namespace quillfen {

namespace {

constexpr Rgb WHITE{255, 255, 255};
constexpr double MIN_CONTRAST = 4.0;
constexpr std::uint32_t MIN_QUIET_ZONE = 2;

}  // namespace

namespace core {

std::vector<StyleWarning> style_warnings(const Style& style) {
  std::vector<StyleWarning> warnings;
  // No background is drawn on white as far as these checks go.
  Rgb bg = style.bg.value_or(WHITE);
  if (render::relative_luminance(style.fg) > render::relative_luminance(bg))
    warnings.push_back(StyleWarning::LightOnDark);
  // Strictly below, so a ratio of exactly 4.0 raises no warning.
  if (render::contrast_ratio(style.fg, bg) < MIN_CONTRAST)
    warnings.push_back(StyleWarning::LowContrast);
  if (style.quiet_zone < MIN_QUIET_ZONE) warnings.push_back(StyleWarning::SmallMargin);
  return warnings;
}

std::expected<Generated, RenderError> generate(const Design& design, std::uint32_t px) {
  auto text = payload::encode(design.payload);
  if (!text) return std::unexpected(RenderError::from(text.error()));

  std::optional<RgbaBitmap> logo;
  if (design.logo_png) {
    auto decoded = decode_image(*design.logo_png);
    if (!decoded) return std::unexpected(RenderError::bad_logo());
    logo = std::move(*decoded);
  }

  auto matrix = render::qr_matrix(*text, logo.has_value());
  if (!matrix) return std::unexpected(RenderError::too_long());

  Generated generated;
  generated.image = render::render_image(*matrix, design.style, px, logo ? &*logo : nullptr);
  // Must run before the text is moved into the result below, as it compares against that text.
  generated.check = verify::check(generated.image, *text);
  generated.warnings = style_warnings(design.style);
  generated.text = std::move(*text);
  generated.matrix = std::move(*matrix);
  return generated;
}

}  // namespace core
}  // namespace quillfen
