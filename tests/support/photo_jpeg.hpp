#pragma once
// Phone-photo-sized JPEG pictures made at run time rather than kept as large files: a soft
// gradient with pixel noise, like a photo of a wall, with a code picture pasted in. Written row
// by row, so making one holds no full-size pixels. Header-only, for the tests and benchmarks.
#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "types.hpp"

namespace quillfen::testing {

struct PhotoSpec {
  std::uint32_t width = 4000, height = 3000;
  const RgbaBitmap* code = nullptr;  // pasted opaque, at (left, top), each pixel scale x scale
  std::uint32_t left = 0, top = 0, scale = 1;
  int quality = 90;
  unsigned seed = 12345;
};

inline std::vector<std::uint8_t> photo_jpeg(const PhotoSpec& spec) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = spec.width;
  cinfo.image_height = spec.height;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, spec.quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<std::uint8_t> row(std::size_t{spec.width} * 3);
  std::uint32_t noise = spec.seed;
  for (std::uint32_t y = 0; y < spec.height; ++y) {
    for (std::uint32_t x = 0; x < spec.width; ++x) {
      noise = noise * 1103515245u + 12345u;
      const int value =
          static_cast<int>(120 + 60 * (x + y) / (spec.width + spec.height) + (noise >> 16) % 17) -
          8;
      std::uint8_t* p = &row[std::size_t{x} * 3];
      p[0] = static_cast<std::uint8_t>(value);
      p[1] = static_cast<std::uint8_t>(value + 10);
      p[2] = static_cast<std::uint8_t>(value - 20);
    }
    if (spec.code != nullptr && y >= spec.top && y < spec.top + spec.code->height * spec.scale) {
      const std::uint32_t code_y = (y - spec.top) / spec.scale;
      for (std::uint32_t cx = 0; cx < spec.code->width * spec.scale; ++cx) {
        const std::uint32_t x = spec.left + cx;
        if (x >= spec.width) break;
        const std::uint8_t* c =
            &spec.code->pixels[(std::size_t{code_y} * spec.code->width + cx / spec.scale) * 4];
        std::uint8_t* p = &row[std::size_t{x} * 3];
        p[0] = c[0];
        p[1] = c[1];
        p[2] = c[2];
      }
    }
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&cinfo, &pointer, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::vector<std::uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

}  // namespace quillfen::testing
