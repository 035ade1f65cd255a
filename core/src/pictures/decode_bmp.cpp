// stb_image serves only BMP here: its other decoders are left out on purpose.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 8192
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <cstdlib>
#include <cstring>
#include <memory>

#include "pictures/decoders.hpp"

namespace quillfen::core::decoders {

namespace {

// Runs from the highest byte down; callers must have checked that at + count lies within bytes.
std::uint32_t little_endian(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[at + i];
  return value;
}

// stb pads a truncated BMP silently; the file must hold every row its header promises.
// Compressed kinds other than bit fields are left to stb, which refuses them.
bool holds_pixel_data(std::span<const std::uint8_t> bytes) {
  // The last field read from a 12-byte header ends at 24 + 2 = 26; the longer headers need 30 + 4
  // = 34, checked below.
  if (bytes.size() < 26) return false;
  std::uint64_t pixel_offset = little_endian(bytes, 10, 4);
  std::uint32_t header_size = little_endian(bytes, 14, 4);
  std::uint64_t width = 0, height = 0, bits = 0, compression = 0;
  if (header_size == 12) {
    width = little_endian(bytes, 18, 2);
    height = little_endian(bytes, 20, 2);
    bits = little_endian(bytes, 24, 2);
  } else {
    if (bytes.size() < 34) return false;
    // A negative width becomes 0 and is refused below.
    width = static_cast<std::int32_t>(little_endian(bytes, 18, 4)) < 0
                ? 0
                : little_endian(bytes, 18, 4);
    auto signed_height = static_cast<std::int32_t>(little_endian(bytes, 22, 4));
    // A negative height marks rows stored top-down, so only its magnitude counts. Widening before
    // the negation keeps INT32_MIN from overflowing.
    height = signed_height < 0 ? -static_cast<std::int64_t>(signed_height) : signed_height;
    bits = little_endian(bytes, 28, 2);
    compression = little_endian(bytes, 30, 4);
  }
  if (width == 0 || height == 0 || width > MAX_SIDE || height > MAX_SIDE) return false;
  if (compression != 0 && compression != 3) return false;
  // Rows are padded to four bytes: 3 pixels of 24 bits make 72 bits, rounded up to 12 bytes.
  std::uint64_t row_bytes = (bits * width + 31) / 32 * 4;
  return pixel_offset + row_bytes * height <= bytes.size();
}

struct StbFree {
  void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

}  // namespace

std::optional<RgbaBitmap> decode_bmp(std::span<const std::uint8_t> bytes) {
  // stb takes the length as an int, so larger inputs are turned away before the cast.
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX) || !holds_pixel_data(bytes))
    return std::nullopt;
  int width = 0, height = 0, channels = 0;
  auto length = static_cast<int>(bytes.size());
  // Reads only the header, so the size limits apply before stb allocates the pixels.
  if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) return std::nullopt;
  if (width <= 0 || height <= 0 ||
      !within_limits(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height)))
    return std::nullopt;
  // The final 4 asks for RGBA whatever the file holds; channels reports the file's own count.
  std::unique_ptr<stbi_uc, StbFree> pixels(
      stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4));
  if (!pixels) return std::nullopt;
  auto out = blank_bitmap(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
  // Copies as many bytes as the bitmap holds, so blank_bitmap must give exactly four per pixel to
  // match stb's buffer.
  std::memcpy(out.pixels.data(), pixels.get(), out.pixels.size());
  return out;
}

}  // namespace quillfen::core::decoders
