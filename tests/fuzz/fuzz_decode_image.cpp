// Pictures opened, dropped or imported as logos: decoded within the limits or refused.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_support.hpp"
#include "pictures.hpp"

using namespace quillfen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto image = core::decode_image(bytes);
  if (!image) {
    if (image.error().kind != RenderError::Kind::BadLogo) fuzzing::broken("not BadLogo");
    return 0;
  }
  if (image->width == 0 || image->height == 0) fuzzing::broken("an empty picture decoded");
  if (image->width > 8192 || image->height > 8192) fuzzing::broken("a picture over 8192 px");
  if (image->pixels.size() != std::size_t{image->width} * image->height * 4)
    fuzzing::broken("pixel buffer does not match the size");

  // The Scan tab decodes the same bytes at about its reading size: the same verdict, the whole
  // picture's sides, and pixels no larger than the whole picture's.
  const auto reduced = core::decode_image_reduced(bytes, 2000);
  if (!reduced) fuzzing::broken("a decodable picture failed at the reading size");
  if (reduced->width != image->width || reduced->height != image->height)
    fuzzing::broken("the reading size lost the picture's sides");
  if (reduced->image.width == 0 || reduced->image.width > image->width ||
      reduced->image.height == 0 || reduced->image.height > image->height ||
      reduced->image.pixels.size() != std::size_t{reduced->image.width} * reduced->image.height * 4)
    fuzzing::broken("the picture at the reading size has a wrong size");

  // The logo import runs the same bytes through scaling and PNG encoding; keep it to pictures
  // small enough not to dominate the run.
  if (std::size_t{image->width} * image->height <= 512 * 512) {
    const auto logo = core::normalize_logo(bytes);
    if (!logo) fuzzing::broken("a decodable picture failed as a logo");
    if (!core::decode_image(*logo)) fuzzing::broken("the normalised logo does not decode");
  }
  return 0;
}
