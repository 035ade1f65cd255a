#pragma once
// The picture formats of the Windows clipboard as bytes, kept apart from the clipboard calls so
// that both directions are tested on any system: a device-independent bitmap (CF_DIB, CF_DIBV5:
// a BITMAPINFOHEADER or BITMAPV5HEADER and the pixel rows) and the registered "PNG" format that
// browsers, the Snipping Tool and Office put there (a whole PNG file).
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "types.hpp"

namespace quillfen::clipboard {

// A 24- or 32-bit uncompressed (or bit-field) bitmap, top-down or bottom-up; none for any other
// kind, a size past 16384 pixels, or fewer bytes than its rows need. A 32-bit bitmap whose
// fourth bytes are all zero is taken as opaque, as many programs write it.
std::optional<RgbaBitmap> picture_of_dib(std::span<const std::uint8_t> dib);

// A BITMAPV5HEADER with sRGB colours, 32 bits with alpha, rows top to bottom; empty for an empty
// or inconsistent picture.
std::vector<std::uint8_t> dibv5_of_picture(const RgbaBitmap& picture);

// What the clipboard held, format by format (absent: not offered).
struct Offered {
  std::optional<std::vector<std::uint8_t>> png;
  std::optional<std::vector<std::uint8_t>> dibv5;
  std::optional<std::vector<std::uint8_t>> dib;
};

// The picture, from the best format that can be read: "PNG" first (it keeps transparency and
// needs no guessing), then CF_DIBV5, then CF_DIB. A PNG goes through the same decoder and limits
// as an opened file.
std::optional<RgbaBitmap> picture_of(const Offered& offered);

}  // namespace quillfen::clipboard
