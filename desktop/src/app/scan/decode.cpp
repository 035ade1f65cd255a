// The scanner flow's reading of one picture: the working size, verify's scan retries (smaller
// copies and the inverted copy) made ahead on other threads, and the de-duplication of what the
// two readers report.
#include <algorithm>
#include <cmath>
#include <future>
#include <limits>
#include <optional>
#include <span>
#include <system_error>

#include "app/scan/scan_tab.hpp"
#include "resample.hpp"

namespace quillfen::app::scan {
namespace {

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

  // The copies for the next readings are made on other threads while a reading runs: those
  // smaller than the working copy at once, the others (as large as it) once the working copy
  // gave nothing. Each is read only when the readings before it found nothing, as ever.
  const std::span<const verify::Retry> retries = verify::retries(verify::Retries::Scan);
  auto is_smaller = [](const verify::Retry& retry) { return retry.scale < 1.0f; };
  auto copies_of = [&](bool smaller) {
    std::vector<RgbaBitmap> copies;
    for (const verify::Retry& retry : retries) {
      if (is_smaller(retry) == smaller) copies.push_back(verify::retry_copy(working, retry));
    }
    return copies;
  };
  auto smaller_copies = [&] { return copies_of(true); };
  auto larger_copies = [&] { return copies_of(false); };
  std::future<std::vector<RgbaBitmap>> smaller_future = in_the_background(smaller_copies);

  std::vector<std::string> texts;
  add(texts, read(working));
  if (!texts.empty()) return texts;
  std::future<std::vector<RgbaBitmap>> larger_future = in_the_background(larger_copies);
  std::optional<std::vector<RgbaBitmap>> smaller, larger;
  std::size_t next_smaller = 0, next_larger = 0;
  for (const verify::Retry& retry : retries) {
    const RgbaBitmap* copy = nullptr;
    if (is_smaller(retry)) {
      if (!smaller) smaller = smaller_future.valid() ? smaller_future.get() : smaller_copies();
      copy = &(*smaller)[next_smaller++];
    } else {
      if (!larger) larger = larger_future.valid() ? larger_future.get() : larger_copies();
      copy = &(*larger)[next_larger++];
    }
    add(texts, read(*copy));
    if (!texts.empty()) return texts;
  }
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
