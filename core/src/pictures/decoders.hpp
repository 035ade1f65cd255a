#pragma once
// One decoder per picture format behind core::decode_image. Each reads the size first and
// refuses pictures over the limits before it allocates their pixels; every failure is nullopt.
#include <cstdint>
#include <optional>
#include <span>

#include "types.hpp"

namespace quillfen::core::decoders {

inline constexpr std::uint32_t MAX_SIDE = 8192;
inline constexpr std::uint64_t MAX_DECODED_BYTES = 314'572'800;  // 300 MiB

// True when a width x height RGBA picture is within the side and memory limits.
inline bool within_limits(std::uint64_t width, std::uint64_t height) {
  return width > 0 && height > 0 && width <= MAX_SIDE && height <= MAX_SIDE &&
         width * height * 4 <= MAX_DECODED_BYTES;
}

// A fully transparent canvas; the caller has checked the limits.
inline RgbaBitmap blank_bitmap(std::uint32_t width, std::uint32_t height) {
  return {width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
}

std::optional<RgbaBitmap> decode_png(std::span<const std::uint8_t> bytes);
std::optional<RgbaBitmap> decode_jpeg(std::span<const std::uint8_t> bytes);

// Pixels decoded at a reduced size, with the sides of the whole picture.
struct Decoded {
  RgbaBitmap image;
  std::uint32_t width = 0, height = 0;
};
// The JPEG decoded straight at the smallest scale n/8 whose longer side is at least max_side
// (whole when it is not longer, or max_side is 0); the limits apply to the whole picture.
std::optional<Decoded> decode_jpeg_reduced(std::span<const std::uint8_t> bytes,
                                           std::uint32_t max_side);
std::optional<RgbaBitmap> decode_gif(std::span<const std::uint8_t> bytes);
std::optional<RgbaBitmap> decode_webp(std::span<const std::uint8_t> bytes);
std::optional<RgbaBitmap> decode_bmp(std::span<const std::uint8_t> bytes);

}  // namespace quillfen::core::decoders
