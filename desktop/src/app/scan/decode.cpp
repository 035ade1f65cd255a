// The scanner flow's reading of one picture: the working size, the retries on smaller copies and
// the inverted copy, and the de-duplication of what the two readers report.
#include <algorithm>
#include <cmath>
#include <future>
#include <limits>
#include <system_error>

#include "app/scan/scan_tab.hpp"
#include "resample.hpp"

namespace quillfen::app::scan {
namespace {

constexpr std::uint32_t RETRY_FLOOR = 32;
constexpr float RETRY_FACTORS[] = {0.5f, 0.33f};

// factor · side in single precision, truncated toward zero and saturated.
std::uint32_t scaled(std::uint32_t side, float factor) {
  const float product = std::trunc(factor * static_cast<float>(side));
  if (!(product > 0.0f)) return 0;
  if (product >= static_cast<float>(std::numeric_limits<std::uint32_t>::max()))
    return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(product);
}

// Appends the texts not held yet; both readers often report the same symbol.
void add(std::vector<std::string>& texts, std::vector<std::string> more) {
  for (std::string& text : more) {
    if (std::find(texts.begin(), texts.end(), text) == texts.end())
      texts.push_back(std::move(text));
  }
}

RgbaBitmap inverted(const RgbaBitmap& picture) {
  RgbaBitmap copy = picture;
  for (std::size_t i = 0; i + 3 < copy.pixels.size(); i += 4) {
    copy.pixels[i] = static_cast<std::uint8_t>(255 - copy.pixels[i]);
    copy.pixels[i + 1] = static_cast<std::uint8_t>(255 - copy.pixels[i + 1]);
    copy.pixels[i + 2] = static_cast<std::uint8_t>(255 - copy.pixels[i + 2]);
  }
  return copy;
}

// make() started on a thread of its own; an empty future when no thread can be had, and the
// caller makes it itself.
template <typename Make>
auto in_the_background(const Make& make) -> std::future<decltype(make())> {
  try {
    return std::async(std::launch::async, make);
  } catch (const std::system_error&) {
    return {};
  }
}

}  // namespace

verify::Size working_size(std::uint32_t width, std::uint32_t height) {
  const std::uint32_t longer = std::max(width, height);
  if (longer <= MAX_READ_SIDE) return {width, height};
  const float factor = static_cast<float>(MAX_READ_SIDE) / static_cast<float>(longer);
  return {std::max(scaled(width, factor), 1u), std::max(scaled(height, factor), 1u)};
}

verify::Size retry_size(std::uint32_t width, std::uint32_t height, float factor) {
  return {std::max(scaled(width, factor), RETRY_FLOOR),
          std::max(scaled(height, factor), RETRY_FLOOR)};
}

verify::Size thumbnail_size(std::uint32_t width, std::uint32_t height) {
  const std::uint32_t longer = std::max(width, height);
  const float factor =
      longer == 0 ? 1.0f
                  : std::min(static_cast<float>(THUMBNAIL_SIDE) / static_cast<float>(longer), 1.0f);
  return {std::max(scaled(width, factor), 1u), std::max(scaled(height, factor), 1u)};
}

namespace {

// The flow over pixels that may have been decoded smaller than the whole picture's sides.
std::vector<std::string> read_pixels(const RgbaBitmap& pixels, verify::Size whole,
                                     const Reader& read) {
  // A picture without pixels, or with fewer bytes than its size needs, holds no code.
  const std::size_t needed = static_cast<std::size_t>(pixels.width) * pixels.height * 4;
  if (pixels.width == 0 || pixels.height == 0 || pixels.pixels.size() < needed) return {};

  // The working size follows the whole picture, also when its pixels were decoded smaller.
  const verify::Size work = working_size(whole.width, whole.height);
  // Read-only from here on, so pixels already at the working size are read in place.
  RgbaBitmap shrunk;
  const bool keeps_size = work == verify::Size{pixels.width, pixels.height};
  if (!keeps_size)
    shrunk = resample::resize(pixels, work.width, work.height, resample::Filter::Triangle);
  const RgbaBitmap& working = keeps_size ? pixels : shrunk;

  // The copies for the next readings are made on other threads while a reading runs; they are
  // read only when the readings before them found nothing, as ever.
  auto retry_copies = [&] {
    std::vector<RgbaBitmap> copies;
    for (float factor : RETRY_FACTORS) {
      const verify::Size size = retry_size(working.width, working.height, factor);
      copies.push_back(
          resample::resize(working, size.width, size.height, resample::Filter::Triangle));
    }
    return copies;
  };
  auto inverted_copy = [&] { return inverted(working); };
  std::future<std::vector<RgbaBitmap>> retries = in_the_background(retry_copies);

  std::vector<std::string> texts;
  add(texts, read(working));
  if (!texts.empty()) return texts;
  std::future<RgbaBitmap> inversion = in_the_background(inverted_copy);
  for (const RgbaBitmap& copy : retries.valid() ? retries.get() : retry_copies()) {
    add(texts, read(copy));
    if (!texts.empty()) return texts;
  }
  add(texts, read(inversion.valid() ? inversion.get() : inverted_copy()));
  return texts;
}

}  // namespace

std::vector<std::string> decode_picture_with(const RgbaBitmap& picture, const Reader& read) {
  return read_pixels(picture, {picture.width, picture.height}, read);
}

std::vector<std::string> decode_picture_with(const core::ReducedPicture& picture,
                                             const Reader& read) {
  return read_pixels(picture.image, {picture.width, picture.height}, read);
}

std::vector<std::string> decode_picture(const RgbaBitmap& picture) {
  return decode_picture_with(picture, verify::decode_all);
}

std::vector<std::string> decode_picture(const core::ReducedPicture& picture) {
  return decode_picture_with(picture, verify::decode_all);
}

RgbaBitmap thumbnail_of(core::ReducedPicture picture) {
  const verify::Size thumb = thumbnail_size(picture.width, picture.height);
  RgbaBitmap& pixels = picture.image;
  if (thumb == verify::Size{pixels.width, pixels.height}) return std::move(pixels);
  return resample::resize(pixels, thumb.width, thumb.height, resample::Filter::Triangle);
}

Scanned scan_picture(core::ReducedPicture picture) {
  Scanned scanned;
  const verify::Size thumb = thumbnail_size(picture.width, picture.height);
  if (thumb == verify::Size{picture.image.width, picture.image.height}) {
    // A small picture is its own thumbnail, handed over once it has been read.
    scanned.texts = decode_picture(picture);
    scanned.thumbnail = std::move(picture.image);
    return scanned;
  }
  // The thumbnail only reads the pixels, as the reading does, so both run at once.
  auto make_thumbnail = [&] {
    return resample::resize(picture.image, thumb.width, thumb.height, resample::Filter::Triangle);
  };
  std::future<RgbaBitmap> thumbnail;
  try {
    thumbnail = std::async(std::launch::async, make_thumbnail);
  } catch (const std::system_error&) {
    // No thread to be had: one after the other.
  }
  scanned.texts = decode_picture(picture);
  scanned.thumbnail = thumbnail.valid() ? thumbnail.get() : make_thumbnail();
  return scanned;
}

}  // namespace quillfen::app::scan
