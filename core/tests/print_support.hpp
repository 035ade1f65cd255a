#pragma once
// Helpers shared by the print tests: code pictures and page regions.
#include <cstdint>
#include <string>

#include "print.hpp"
#include "render.hpp"

namespace quillfen::print::test {

// An evenly coloured picture.
inline RgbaBitmap flat_picture(std::uint32_t width, std::uint32_t height, Rgb colour,
                               std::uint8_t alpha = 255) {
  RgbaBitmap picture{width, height, {}};
  picture.pixels.reserve(std::size_t{width} * height * 4);
  for (std::size_t i = 0; i < std::size_t{width} * height; ++i) {
    picture.pixels.insert(picture.pixels.end(), {colour.r, colour.g, colour.b, alpha});
  }
  return picture;
}

// A real code of the text, black on white, at px pixels.
inline RgbaBitmap code_picture(const std::string& text, std::uint32_t px) {
  const auto matrix = render::qr_matrix(text, false);
  if (!matrix) return {};
  return render::render_image(*matrix, Style{}, px, nullptr);
}

inline const std::uint8_t* pixel_at(const RgbBitmap& page, std::int64_t x, std::int64_t y) {
  return &page.pixels[static_cast<std::size_t>((y * page.width + x) * 3)];
}

inline bool is_colour(const RgbBitmap& page, std::int64_t x, std::int64_t y, Rgb colour) {
  const std::uint8_t* p = pixel_at(page, x, y);
  return p[0] == colour.r && p[1] == colour.g && p[2] == colour.b;
}

// Pixels of the rectangle that are not white.
inline std::size_t ink_in(const RgbBitmap& page, Rect area) {
  std::size_t count = 0;
  for (std::int64_t y = area.y; y < area.y + area.height; ++y) {
    for (std::int64_t x = area.x; x < area.x + area.width; ++x) {
      if (!is_colour(page, x, y, Rgb{255, 255, 255})) ++count;
    }
  }
  return count;
}

// The copy of one page region, as a picture for the readers.
inline RgbaBitmap crop(const RgbBitmap& page, Rect area) {
  RgbaBitmap out{
      static_cast<std::uint32_t>(area.width), static_cast<std::uint32_t>(area.height), {}};
  out.pixels.reserve(std::size_t(area.width) * area.height * 4);
  for (std::int64_t y = area.y; y < area.y + area.height; ++y) {
    for (std::int64_t x = area.x; x < area.x + area.width; ++x) {
      const std::uint8_t* p = pixel_at(page, x, y);
      out.pixels.insert(out.pixels.end(), {p[0], p[1], p[2], 255});
    }
  }
  return out;
}

}  // namespace quillfen::print::test
