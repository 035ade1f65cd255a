#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>

#include "pictures/decoders.hpp"

namespace quillfen::core::decoders {

namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  jpeg_progress_mgr progress;  // counts scans; jpeg_create_decompress clears cinfo.progress
};

[[noreturn]] void leave(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings (a truncated file, corrupt data) are failures too: a half-grey picture is no logo.
void on_message(j_common_ptr cinfo, int level) {
  if (level < 0) leave(cinfo);
}

// A progressive picture is decoded over all its blocks once per scan, so a small hostile file
// with hundreds of scans holds the caller for many seconds (900 scans of 8192 x 8192: 24 s).
// Encoders write about ten; libjpeg-turbo's own tools offer the same kind of limit.
constexpr int MAX_SCANS = 100;

void on_progress(j_common_ptr cinfo) {
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > MAX_SCANS) leave(cinfo);
}

// Adobe CMYK JPEGs store inverted ink values; composed back to RGB with full opacity.
void cmyk_to_rgba(const std::uint8_t* cmyk, std::uint8_t* rgba, std::uint32_t width,
                  bool inverted) {
  for (std::uint32_t x = 0; x < width; ++x, cmyk += 4, rgba += 4) {
    unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    rgba[0] = static_cast<std::uint8_t>((c * k + 127) / 255);
    rgba[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
    rgba[2] = static_cast<std::uint8_t>((y * k + 127) / 255);
    rgba[3] = 255;
  }
}

// The smallest of libjpeg's scales n/8 whose longer side is at least max_side: n · longer
// >= 8 · max_side, so that each side, ceil(side · n / 8), is at least side · max_side / longer.
unsigned reduced_scale(std::uint32_t width, std::uint32_t height, std::uint32_t max_side) {
  const std::uint64_t longer = std::max(width, height);
  if (max_side == 0 || longer <= max_side) return 8;
  unsigned n = 1;
  while (n < 8 && std::uint64_t{n} * longer < std::uint64_t{8} * max_side) ++n;
  return n;
}

// Only trivially destructible locals here: libjpeg leaves through longjmp on errors.
bool read_jpeg(jpeg_decompress_struct& cinfo, ErrorManager& errors,
               std::span<const std::uint8_t> bytes, std::uint32_t max_side, Decoded& out,
               std::vector<std::uint8_t>& scratch) {
  if (setjmp(errors.jump)) return false;
  jpeg_create_decompress(&cinfo);
  errors.progress.progress_monitor = on_progress;
  cinfo.progress = &errors.progress;
  cinfo.mem->max_memory_to_use = static_cast<long>(MAX_DECODED_BYTES);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return false;
  if (!within_limits(cinfo.image_width, cinfo.image_height)) return false;
  bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  out.width = cinfo.image_width;
  out.height = cinfo.image_height;
  cinfo.scale_num = reduced_scale(cinfo.image_width, cinfo.image_height, max_side);
  cinfo.scale_denom = 8;
  jpeg_start_decompress(&cinfo);
  std::uint32_t width = cinfo.output_width, height = cinfo.output_height;
  if (!within_limits(width, height) || cinfo.output_components != 4) return false;
  out.image = blank_bitmap(width, height);
  scratch.resize(std::size_t{width} * 4);
  while (cinfo.output_scanline < height) {
    std::uint8_t* row = out.image.pixels.data() + std::size_t{cinfo.output_scanline} * width * 4;
    JSAMPROW target = cmyk ? scratch.data() : row;
    if (jpeg_read_scanlines(&cinfo, &target, 1) != 1) return false;
    if (cmyk) cmyk_to_rgba(scratch.data(), row, width, cinfo.saw_Adobe_marker);
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

}  // namespace

std::optional<Decoded> decode_jpeg_reduced(std::span<const std::uint8_t> bytes,
                                           std::uint32_t max_side) {
  jpeg_decompress_struct cinfo{};
  ErrorManager errors{};
  cinfo.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = leave;
  errors.base.emit_message = on_message;
  Decoded out;
  std::vector<std::uint8_t> scratch;
  bool ok = read_jpeg(cinfo, errors, bytes, max_side, out, scratch);
  jpeg_destroy_decompress(&cinfo);
  if (!ok) return std::nullopt;
  return out;
}

std::optional<RgbaBitmap> decode_jpeg(std::span<const std::uint8_t> bytes) {
  std::optional<Decoded> decoded = decode_jpeg_reduced(bytes, 0);
  if (!decoded) return std::nullopt;
  return std::move(decoded->image);
}

}  // namespace quillfen::core::decoders
