#pragma once
// The one way every screen makes a code: text, symbol, picture, scan check and style warnings.
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "payload.hpp"
#include "pictures.hpp"
#include "records.hpp"
#include "render.hpp"
#include "render_error.hpp"
#include "verify.hpp"

namespace quillfen {

enum class StyleWarning : std::uint8_t { LightOnDark = 0, LowContrast = 1, SmallMargin = 2 };

struct Generated {
  std::string text;
  QrMatrix matrix;
  RgbaBitmap image;
  ScanCheck check;
  std::vector<StyleWarning> warnings;
};

namespace core {

std::expected<Generated, RenderError> generate(const Design& design, std::uint32_t px);

std::vector<StyleWarning> style_warnings(const Style& style);

}  // namespace core
}  // namespace quillfen
