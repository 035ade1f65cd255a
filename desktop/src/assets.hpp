#pragma once
// The program's own pictures, embedded at build time from desktop/assets.
#include <cstdint>
#include <span>

namespace quillfen::assets {

// The 64 x 64 window icon, PNG.
std::span<const std::uint8_t> window_icon_png();
// The larger mark drawn in the header, on the splash and in About, PNG.
std::span<const std::uint8_t> header_icon_png();

}  // namespace quillfen::assets
