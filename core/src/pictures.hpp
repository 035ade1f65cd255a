#pragma once
// Picture files: the decoders behind logos and scans, the logo's normal form, and PNG writing.
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "render_error.hpp"
#include "types.hpp"

namespace quillfen {
namespace core {

// Picture file bytes to RGBA, within 20 MiB, 8192 x 8192 and 300 MiB decoded; else BadLogo.
std::expected<RgbaBitmap, RenderError> decode_image(std::span<const std::uint8_t> bytes);
// A picture to read codes from: its pixels, perhaps decoded at a reduced size, and the sides of
// the whole picture.
struct ReducedPicture {
  RgbaBitmap image;
  std::uint32_t width = 0, height = 0;
};
// As decode_image, with the same limits and failures, but a JPEG whose longer side is over
// max_side is decoded straight at the smallest of the decoder's scales n/8 that keeps its longer
// side at least max_side, so each side is at least the whole side · max_side / longer side (a
// 4000 x 3000 photo with max_side 2000 comes out 2000 x 1500), and its whole pixels are never
// held. Every other picture comes out whole.
std::expected<ReducedPicture, RenderError> decode_image_reduced(std::span<const std::uint8_t> bytes,
                                                                std::uint32_t max_side);
// A logo at most 512 px, centred on a transparent square, as PNG bytes.
std::expected<std::vector<std::uint8_t>, RenderError> normalize_logo(
    std::span<const std::uint8_t> bytes);
// The same from a picture already decoded: the same bytes as from its file.
std::expected<std::vector<std::uint8_t>, RenderError> normalize_logo(RgbaBitmap image);
std::vector<std::uint8_t> encode_png(const RgbaBitmap& image);
// The same PNG with a pHYs chunk that gives its pixel density, so that viewers and printers
// print it at its size (print sheets).
std::vector<std::uint8_t> encode_png(const RgbaBitmap& image, std::uint32_t pixels_per_metre);

}  // namespace core
}  // namespace quillfen
