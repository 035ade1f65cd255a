/*
 * Turns picture bytes into RGBA pixels and RGBA pixels into PNG bytes. Decoding caps the input
 * size, names the format from the leading bytes and hands the whole input to that format's
 * decoder; any refusal on the way becomes the same bad_logo error. Logo normalising builds on
 * this: decode, shrink if needed, centre on a square, write as PNG. All PNG output goes through
 * write_png, whose callers differ only in how they treat its error message.
 */
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

#include "fault.hpp"
#include "pictures.hpp"
#include "pictures/decoders.hpp"
#include "resample.hpp"

namespace quillfen::core {

namespace {

constexpr std::size_t MAX_FILE_BYTES = 20'971'520;  // 20 MiB
constexpr std::uint32_t MAX_LOGO_SIDE = 512;

enum class Format : std::uint8_t {
  Png,
  Jpeg,
  Gif,
  WebP,
  Tiff,
  Dds,
  Bmp,
  Ico,
  RadianceHdr,
  Avif,
  OpenExr,
  Qoi,
  Pnm,
  Farbfeld
};

struct Signature {
  // Filled from sv literals so that embedded zero bytes count towards the length; a plain literal
  // would end at its first zero.
  std::string_view bytes;
  std::string_view mask;  // ANDed with the input first; bytes past its end compare exactly
  Format format;
};

using namespace std::string_view_literals;

// Tried in this order; the first match names the format.
const Signature SIGNATURES[] = {
    {"\x89PNG\r\n\x1A\n"sv, ""sv, Format::Png},
    {"\xFF\xD8\xFF"sv, ""sv, Format::Jpeg},
    {"GIF89a"sv, ""sv, Format::Gif},
    {"GIF87a"sv, ""sv, Format::Gif},
    {"RIFF\0\0\0\0WEBP"sv, "\xFF\xFF\xFF\xFF\0\0\0\0"sv, Format::WebP},
    {"MM\0*"sv, ""sv, Format::Tiff},
    {"II*\0"sv, ""sv, Format::Tiff},
    {"DDS "sv, ""sv, Format::Dds},
    {"BM"sv, ""sv, Format::Bmp},
    {"\0\0\1\0"sv, ""sv, Format::Ico},
    {"#?RADIANCE"sv, ""sv, Format::RadianceHdr},
    {"\0\0\0\0ftypavif"sv, "\xFF\xFF\0\0"sv, Format::Avif},
    {"\x76\x2F\x31\x01"sv, ""sv, Format::OpenExr},
    {"qoif"sv, ""sv, Format::Qoi},
    {"P1"sv, ""sv, Format::Pnm},
    {"P2"sv, ""sv, Format::Pnm},
    {"P3"sv, ""sv, Format::Pnm},
    {"P4"sv, ""sv, Format::Pnm},
    {"P5"sv, ""sv, Format::Pnm},
    {"P6"sv, ""sv, Format::Pnm},
    {"P7"sv, ""sv, Format::Pnm},
    {"farbfeld"sv, ""sv, Format::Farbfeld},
};

// For WebP the 8-byte mask keeps RIFF, clears input bytes 4 to 7 to equal the pattern's zeros, and
// leaves WEBP at 8 to 11 to compare exactly. A byte that is masked out must be zero in the pattern
// too, or nothing could match.
bool matches(const Signature& signature, std::span<const std::uint8_t> bytes) {
  if (bytes.size() < signature.bytes.size()) return false;
  for (std::size_t i = 0; i < signature.bytes.size(); ++i) {
    auto byte = bytes[i];
    if (i < signature.mask.size()) byte &= static_cast<std::uint8_t>(signature.mask[i]);
    // Without the cast, a pattern byte such as 0x89 is negative where char is signed and would
    // never equal the unsigned input byte.
    if (byte != static_cast<std::uint8_t>(signature.bytes[i])) return false;
  }
  return true;
}

std::optional<Format> format_of(std::span<const std::uint8_t> bytes) {
  for (const auto& signature : SIGNATURES)
    if (matches(signature, bytes)) return signature.format;
  return std::nullopt;
}

std::optional<RgbaBitmap> decode_known(Format format, std::span<const std::uint8_t> bytes) {
  switch (format) {
    case Format::Png:
      return decoders::decode_png(bytes);
    case Format::Jpeg:
      return decoders::decode_jpeg(bytes);
    case Format::Gif:
      return decoders::decode_gif(bytes);
    case Format::WebP:
      return decoders::decode_webp(bytes);
    case Format::Bmp:
      return decoders::decode_bmp(bytes);
    // These end in the same error as bytes that match no signature.
    default:
      return std::nullopt;  // recognised, but not a format we read
  }
}

// A picture centred on a fully transparent square of its longer side.
RgbaBitmap centred_on_square(const RgbaBitmap& image) {
  std::uint32_t side = std::max(image.width, image.height);
  if (image.width == side && image.height == side) return image;
  auto square = decoders::blank_bitmap(side, side);
  // An odd leftover goes below or to the right: 512 x 301 gives top 105, with 106 empty rows
  // underneath.
  std::uint32_t left = (side - image.width) / 2, top = (side - image.height) / 2;
  std::size_t row_bytes = std::size_t{image.width} * 4;
  // Copied row by row because a row takes side * 4 bytes in the square but only width * 4 in the
  // picture.
  for (std::uint32_t y = 0; y < image.height; ++y)
    std::memcpy(&square.pixels[((std::size_t{top} + y) * side + left) * 4],
                &image.pixels[std::size_t{y} * row_bytes], row_bytes);
  return square;
}

// Never 0, so a very thin picture keeps a line of pixels: 8192 x 3 at scale 0.0625 gives 0.1875,
// which rounds to 0 and is raised to 1.
std::uint32_t scaled_side(std::uint32_t side, double scale) {
  return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(side * scale)));
}

// The PNG bytes, or the encoder's message.
std::expected<std::vector<std::uint8_t>, std::string> write_png(const RgbaBitmap& image) {
  // libpng gets a bare pointer and trusts the header's sides, so a shorter buffer would be read
  // past its end.
  if (image.pixels.size() != std::size_t{image.width} * image.height * 4)
    return std::unexpected("pixel buffer does not match the picture size");
  png_image header{};
  header.version = PNG_IMAGE_VERSION;
  header.width = image.width;
  header.height = image.height;
  header.format = PNG_FORMAT_RGBA;
  // One compression pass into a buffer of the worst-case size (only the written part is ever
  // touched), then a copy of exactly the written bytes.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(header);
  // Plain new leaves the bytes uninitialised; a vector would write zeros over the whole worst-case
  // size.
  std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[size]);
  // size goes in as the buffer's capacity and comes back as the number of bytes written. The row
  // stride of 0 means tightly packed rows.
  if (!png_image_write_to_memory(&header, buffer.get(), &size, 0, image.pixels.data(), 0, nullptr))
    return std::unexpected(std::string(header.message));
  return std::vector<std::uint8_t>(buffer.get(), buffer.get() + size);
}

}  // namespace

std::expected<RgbaBitmap, RenderError> decode_image(std::span<const std::uint8_t> bytes) {
  auto decoded = decode_image_reduced(bytes, 0);
  if (!decoded) return std::unexpected(decoded.error());
  return std::move(decoded->image);
}

// Only JPEG honours max_side; other formats come back whole, so the image may be larger than
// asked. The width and height returned are the whole picture's either way.
std::expected<ReducedPicture, RenderError> decode_image_reduced(std::span<const std::uint8_t> bytes,
                                                                std::uint32_t max_side) {
  if (bytes.size() > MAX_FILE_BYTES) return std::unexpected(RenderError::bad_logo());
  // The longest signature is 12 bytes, so 16 are enough; the min keeps first() within a shorter
  // input.
  auto format = format_of(bytes.first(std::min<std::size_t>(bytes.size(), 16)));
  if (!format) return std::unexpected(RenderError::bad_logo());
  if (*format == Format::Jpeg) {
    auto decoded = decoders::decode_jpeg_reduced(bytes, max_side);
    if (!decoded) return std::unexpected(RenderError::bad_logo());
    return ReducedPicture{std::move(decoded->image), decoded->width, decoded->height};
  }
  auto image = decode_known(*format, bytes);
  if (!image) return std::unexpected(RenderError::bad_logo());
  const std::uint32_t width = image->width, height = image->height;
  return ReducedPicture{std::move(*image), width, height};
}

std::expected<std::vector<std::uint8_t>, RenderError> normalize_logo(
    std::span<const std::uint8_t> bytes) {
  auto image = decode_image(bytes);
  if (!image) return std::unexpected(image.error());
  return normalize_logo(std::move(*image));
}

// Shrinks before padding, so 2048 x 1024 becomes 512 x 256 and then sits 128 rows down in a 512 x
// 512 square. Small logos are not enlarged: 100 x 40 ends as 100 x 100.
std::expected<std::vector<std::uint8_t>, RenderError> normalize_logo(RgbaBitmap image) {
  std::uint32_t longer = std::max(image.width, image.height);
  if (longer > MAX_LOGO_SIDE) {
    double scale = double(MAX_LOGO_SIDE) / longer;
    image = resample::resize(image, scaled_side(image.width, scale),
                             scaled_side(image.height, scale), resample::Filter::Lanczos3);
  }
  auto png = write_png(centred_on_square(image));
  if (!png) return std::unexpected(RenderError::bad_logo());
  return std::move(*png);
}

std::vector<std::uint8_t> encode_png(const RgbaBitmap& image) {
  auto png = write_png(image);
  if (!png) fault("in-memory PNG: " + png.error());
  return std::move(*png);
}

std::vector<std::uint8_t> encode_png(const RgbaBitmap& image, std::uint32_t pixels_per_metre) {
  std::vector<std::uint8_t> png = encode_png(image);
  // pHYs: the same density across and down, unit metre; it goes right after IHDR (the 8-byte
  // signature and the 25-byte IHDR chunk), before the picture data as PNG requires.
  std::uint8_t chunk[21] = {0, 0, 0, 9, 'p', 'H', 'Y', 's'};
  for (int i = 0; i < 4; ++i) {
    // Big-endian, as PNG stores its integers: 11811 is written as 00 00 2E 23, in both the across
    // and down fields.
    chunk[8 + i] = chunk[12 + i] = static_cast<std::uint8_t>(pixels_per_metre >> (24 - 8 * i));
  }
  chunk[16] = 1;
  // The checksum covers the 4 type bytes and 9 data bytes but not the length field, hence the
  // start at 4 and the count of 13.
  const uLong crc = crc32(crc32(0, nullptr, 0), chunk + 4, 13);
  for (int i = 0; i < 4; ++i) chunk[17 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  constexpr std::size_t AFTER_HEADER = 8 + 25;
  png.insert(png.begin() + AFTER_HEADER, std::begin(chunk), std::end(chunk));
  return png;
}

}  // namespace quillfen::core
