/*
 * Converts between clipboard bytes and RGBA pictures whose rows run top to bottom. Reading goes
 * through picture_of, which hands each bitmap on offer to picture_of_dib until one decodes;
 * dibv5_of_picture is the way back and writes a layout that picture_of_dib accepts. Both
 * directions swap red and blue, because bitmaps store blue first, and both hold to the same
 * largest side. Input that cannot be used gives an empty result, not an exception.
 */
#include "platform/clipboard_picture.hpp"

#include <cstring>

#include "pictures.hpp"

namespace quillfen::clipboard {
namespace {

constexpr std::uint32_t INFO_HEADER_BYTES = 40;  // BITMAPINFOHEADER
constexpr std::uint32_t V5_HEADER_BYTES = 124;   // BITMAPV5HEADER
constexpr std::uint32_t UNCOMPRESSED = 0;        // BI_RGB
constexpr std::uint32_t BIT_FIELDS = 3;          // BI_BITFIELDS
constexpr std::uint32_t SRGB = 0x73524742;       // LCS_sRGB, "sRGB" as a four-character code
constexpr std::uint32_t FOR_PICTURES = 4;        // LCS_GM_IMAGES
constexpr std::int32_t LARGEST_SIDE = 16384;

// Little-endian whatever the machine's own byte order. There is no bounds check: the caller makes
// sure that four bytes exist from `at` on.
std::uint32_t read32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
         std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

std::uint16_t read16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

void write32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::optional<RgbaBitmap> picture_of_dib(std::span<const std::uint8_t> dib) {
  if (dib.size() < INFO_HEADER_BYTES) return std::nullopt;
  const std::uint32_t header_bytes = read32(dib, 0);
  const auto width = static_cast<std::int32_t>(read32(dib, 4));
  const auto signed_height = static_cast<std::int32_t>(read32(dib, 8));
  const std::uint16_t bits = read16(dib, 14);
  const std::uint32_t compression = read32(dib, 16);
  // INT32_MIN is refused because it has no positive counterpart, so the negation below would
  // overflow.
  if (header_bytes < INFO_HEADER_BYTES || width <= 0 || signed_height == 0 ||
      signed_height == INT32_MIN) {
    return std::nullopt;
  }
  if ((bits != 24 && bits != 32) || (compression != UNCOMPRESSED && compression != BIT_FIELDS)) {
    return std::nullopt;
  }
  const bool bottom_up = signed_height > 0;
  const std::int32_t height = bottom_up ? signed_height : -signed_height;
  if (width > LARGEST_SIDE || height > LARGEST_SIDE) return std::nullopt;
  std::size_t offset = header_bytes;
  // With the short header, the three colour masks follow it.
  if (compression == BIT_FIELDS && header_bytes == INFO_HEADER_BYTES) offset += 12;
  // Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
  // words, so 12 bytes of which 9 hold pixels.
  const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  // The offset is compared first, since dib.size() - offset is unsigned and would wrap round to a
  // huge number if the header claimed more bytes than there are.
  if (offset > dib.size() || stride * static_cast<std::size_t>(height) > dib.size() - offset) {
    return std::nullopt;
  }
  RgbaBitmap picture;
  picture.width = static_cast<std::uint32_t>(width);
  picture.height = static_cast<std::uint32_t>(height);
  picture.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  bool any_alpha = false;
  const std::size_t step = bits / 8;
  for (std::int32_t row = 0; row < height; ++row) {
    // In a bottom-up bitmap of 3 rows, output row 0 comes from stored row 2.
    const std::size_t source_row = static_cast<std::size_t>(bottom_up ? height - 1 - row : row);
    const std::uint8_t* in = dib.data() + offset + stride * source_row;
    std::uint8_t* out = picture.pixels.data() + static_cast<std::size_t>(row) * width * 4;
    for (std::int32_t column = 0; column < width; ++column, in += step, out += 4) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      out[3] = bits == 32 ? in[3] : 255;
      any_alpha = any_alpha || (bits == 32 && in[3] != 0);
    }
  }
  // Decided only after the last row: a single nonzero fourth byte keeps every alpha value as it
  // was read, zeros included.
  if (bits == 32 && !any_alpha) {
    for (std::size_t i = 3; i < picture.pixels.size(); i += 4) picture.pixels[i] = 255;
  }
  return picture;
}

std::vector<std::uint8_t> dibv5_of_picture(const RgbaBitmap& picture) {
  const std::size_t pixel_bytes = static_cast<std::size_t>(picture.width) * picture.height * 4;
  // The exact pixel count keeps the copy loop below inside picture.pixels, and the side limit lets
  // the height fit a signed 32-bit number before it is negated.
  if (picture.width == 0 || picture.height == 0 || picture.pixels.size() != pixel_bytes ||
      picture.width > static_cast<std::uint32_t>(LARGEST_SIDE) ||
      picture.height > static_cast<std::uint32_t>(LARGEST_SIDE)) {
    return {};
  }
  std::vector<std::uint8_t> dib(V5_HEADER_BYTES + pixel_bytes, 0);
  write32(dib, 0, V5_HEADER_BYTES);
  write32(dib, 4, picture.width);
  // A negative height marks the rows as top-down, so they are copied in order; a height of 2 is
  // stored as 0xFFFFFFFE.
  write32(dib, 8, static_cast<std::uint32_t>(-static_cast<std::int32_t>(picture.height)));
  dib[12] = 1;   // planes
  dib[14] = 32;  // bits per pixel
  write32(dib, 16, BIT_FIELDS);
  write32(dib, 20, static_cast<std::uint32_t>(pixel_bytes));
  write32(dib, 40, 0x00FF0000);  // red, green, blue and alpha masks
  write32(dib, 44, 0x0000FF00);
  write32(dib, 48, 0x000000FF);
  write32(dib, 52, 0xFF000000);
  write32(dib, 56, SRGB);
  write32(dib, 108, FOR_PICTURES);
  std::uint8_t* out = dib.data() + V5_HEADER_BYTES;
  for (std::size_t i = 0; i < pixel_bytes; i += 4) {
    out[i] = picture.pixels[i + 2];
    out[i + 1] = picture.pixels[i + 1];
    out[i + 2] = picture.pixels[i];
    out[i + 3] = picture.pixels[i + 3];
  }
  return dib;
}

std::optional<RgbaBitmap> picture_of(const Offered& offered) {
  if (offered.png) {
    // A PNG that does not decode is not final: the bitmaps are still tried.
    if (auto picture = core::decode_image(*offered.png)) return std::move(*picture);
  }
  for (const auto* dib : {&offered.dibv5, &offered.dib}) {
    if (!*dib) continue;
    if (auto picture = picture_of_dib(**dib)) return picture;
  }
  return std::nullopt;
}

}  // namespace quillfen::clipboard
