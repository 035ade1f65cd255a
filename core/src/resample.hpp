#pragma once
// The separable resampler: Lanczos3 (logos, print), triangle whose support widens with the
// reduction (scan retries, thumbnails) and nearest (print enlargement).
#include <cstdint>
#include <span>
#include <vector>

#include "types.hpp"

namespace quillfen::resample {

enum class Filter : std::uint8_t { Nearest, Triangle, Lanczos3 };

// Straight-alpha RGBA; each channel is filtered on its own, results rounded and clamped to
// 0-255. A zero target side gives an empty picture; an empty source gives transparent black.
RgbaBitmap resize(const RgbaBitmap& image, std::uint32_t width, std::uint32_t height,
                  Filter filter);

// Packed 8-bit RGB rows.
std::vector<std::uint8_t> resize_rgb(std::span<const std::uint8_t> rgb, std::uint32_t width,
                                     std::uint32_t height, std::uint32_t new_width,
                                     std::uint32_t new_height, Filter filter);

}  // namespace quillfen::resample
