#pragma once
// Helpers shared by the render tests: symbols, logos and PNG files for the outside readers.
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "oracles.hpp"
#include "render.hpp"

namespace quillfen::render::test {

inline const std::string scan_text = "https://example.com/quillfen?id=12345&from=test";

// A grid of the given width where every module has the same value.
inline QrMatrix uniform_matrix(std::uint32_t width, bool dark) {
  QrMatrix m;
  m.width = width;
  m.modules.assign(std::size_t(width) * width, dark ? 1 : 0);
  return m;
}

// An opaque picture of one colour.
inline RgbaBitmap flat_logo(std::uint32_t w, std::uint32_t h, Rgb colour,
                            std::uint8_t alpha = 255) {
  RgbaBitmap b{w, h, {}};
  for (std::uint32_t i = 0; i < w * h; ++i)
    b.pixels.insert(b.pixels.end(), {colour.r, colour.g, colour.b, alpha});
  return b;
}

// A colourful logo with a transparent border, the kind users bring.
inline RgbaBitmap badge_logo(std::uint32_t side) {
  RgbaBitmap b{side, side, std::vector<std::uint8_t>(std::size_t(side) * side * 4, 0)};
  for (std::uint32_t y = side / 8; y < side - side / 8; ++y)
    for (std::uint32_t x = side / 8; x < side - side / 8; ++x) {
      std::uint8_t* p = &b.pixels[(std::size_t(y) * side + x) * 4];
      p[0] = std::uint8_t(x * 255 / side), p[1] = 90, p[2] = std::uint8_t(y * 255 / side),
      p[3] = 255;
    }
  return b;
}

// The pixels as PNG file bytes in the given libpng format, encoded in two passes (the size
// first, then the bytes); empty when libpng fails.
inline std::vector<std::uint8_t> encode_png_bytes(std::uint32_t width, std::uint32_t height,
                                                  png_uint_32 format, const void* pixels) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = width;
  png.height = height;
  png.format = format;
  png_alloc_size_t size = 0;
  if (!png_image_write_get_memory_size(png, size, 0, pixels, 0, nullptr)) return {};
  std::vector<std::uint8_t> bytes(size);
  if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, pixels, 0, nullptr)) return {};
  bytes.resize(size);
  return bytes;
}

// The picture as PNG file bytes.
inline std::vector<std::uint8_t> png_bytes(const RgbaBitmap& image) {
  return encode_png_bytes(image.width, image.height, PNG_FORMAT_RGBA, image.pixels.data());
}

// Writes the picture as a PNG; transparent pixels are laid on white first, as a viewer shows them.
inline bool write_png_on_white(const std::filesystem::path& path, const RgbaBitmap& image) {
  std::vector<std::uint8_t> rgb(std::size_t(image.width) * image.height * 3);
  for (std::size_t i = 0; i < std::size_t(image.width) * image.height; ++i) {
    const unsigned a = image.pixels[i * 4 + 3];
    for (int c = 0; c < 3; ++c)
      rgb[i * 3 + c] = std::uint8_t((image.pixels[i * 4 + c] * a + 255 * (255 - a) + 127) / 255);
  }
  const std::vector<std::uint8_t> bytes =
      encode_png_bytes(image.width, image.height, PNG_FORMAT_RGB, rgb.data());
  if (bytes.empty()) return false;
  // Through a stream that takes the path as it is (libpng's own file call wants a narrow name).
  testing::write_bytes(path, bytes);
  std::error_code error;
  return std::filesystem::file_size(path, error) == bytes.size() && !error;
}

}  // namespace quillfen::render::test
