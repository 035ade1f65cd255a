#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <iterator>
#include <limits>
#include <system_error>

#include "resample.hpp"
#include "text.hpp"
#include "verify.hpp"
#include "verify/readers.hpp"

namespace quillfen::verify {

namespace {

constexpr std::uint32_t RETRY_FLOOR = 64;
constexpr float RETRY_SCALES[] = {0.5f, 0.35f};

std::uint32_t scaled_side(std::uint32_t side, float scale) {
  float product = std::floor(scale * static_cast<float>(side));
  if (!(product > 0.0f)) return 0;
  if (product >= static_cast<float>(std::numeric_limits<std::uint32_t>::max()))
    return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(product);
}

bool contains(const std::vector<std::string>& texts, std::string_view expected) {
  return std::ranges::any_of(texts, [&](const std::string& text) { return text == expected; });
}

}  // namespace

std::vector<std::uint8_t> to_grey(const RgbaBitmap& picture) {
  std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
  std::vector<std::uint8_t> grey(count);
  const std::uint8_t* pixel = picture.pixels.data();
  // Codes are drawn in few colours: a pixel like the one before takes its grey value.
  std::uint32_t previous = 0;
  std::uint8_t previous_grey = 0;
  bool have_previous = false;
  for (std::size_t i = 0; i < count; ++i, pixel += 4) {
    std::uint32_t rgba = 0;
    std::memcpy(&rgba, pixel, 4);
    if (have_previous && rgba == previous) {
      // Runs are long: find the run's end two pixels at a time and fill it at once.
      const std::uint64_t pair = (static_cast<std::uint64_t>(previous) << 32) | previous;
      std::size_t end = i + 1;
      for (; end + 2 <= count; end += 2) {
        std::uint64_t two = 0;
        std::memcpy(&two, picture.pixels.data() + end * 4, 8);
        if (two != pair) break;
      }
      for (; end < count; ++end) {
        std::uint32_t next = 0;
        std::memcpy(&next, picture.pixels.data() + end * 4, 4);
        if (next != previous) break;
      }
      std::memset(grey.data() + i, previous_grey, end - i);
      pixel += (end - 1 - i) * 4;
      i = end - 1;
      continue;
    }
    float alpha = static_cast<float>(pixel[3]) / 255.0f;
    float white = (1.0f - alpha) * 255.0f;
    float r = static_cast<float>(pixel[0]) * alpha + white;
    float g = static_cast<float>(pixel[1]) * alpha + white;
    float b = static_cast<float>(pixel[2]) * alpha + white;
    float value = std::clamp(0.299f * r + 0.587f * g + 0.114f * b, 0.0f, 255.0f);
    grey[i] = static_cast<std::uint8_t>(value);
    previous = rgba;
    previous_grey = grey[i];
    have_previous = true;
  }
  return grey;
}

Size retry_size(std::uint32_t width, std::uint32_t height, float scale) {
  return {std::max(scaled_side(width, scale), RETRY_FLOOR),
          std::max(scaled_side(height, scale), RETRY_FLOOR)};
}

std::vector<std::string> decode_all(const RgbaBitmap& picture) {
  std::vector<std::string> texts;
  // One grey picture serves both readers; neither changes it, so they read it at the same time.
  const std::vector<std::uint8_t> grey = to_grey(picture);
  auto single = [&] { return readers::read_single(grey, picture.width, picture.height); };
  std::future<std::optional<std::string>> single_text;
  try {
    single_text = std::async(std::launch::async, single);
  } catch (const std::system_error&) {
    // No thread to be had: the readers take turns.
  }
  std::vector<std::string> every = readers::read_every(grey, picture.width, picture.height);
  if (auto text = single_text.valid() ? single_text.get() : single())
    texts.push_back(std::move(*text));
  for (auto& text : every)
    if (text::is_valid_utf8(text)) texts.push_back(std::move(text));
  return texts;
}

ScanCheck check(const RgbaBitmap& picture, std::string_view expected) {
  auto texts = decode_all(picture);
  for (float scale : RETRY_SCALES) {
    if (contains(texts, expected)) break;
    Size size = retry_size(picture.width, picture.height, scale);
    auto copy = resample::resize(picture, size.width, size.height, resample::Filter::Triangle);
    auto more = decode_all(copy);
    std::ranges::move(more, std::back_inserter(texts));
  }
  auto other =
      std::ranges::find_if(texts, [&](const std::string& text) { return text != expected; });
  if (other != texts.end()) return {ScanCheck::Mismatch{*other}};
  if (texts.empty()) return {ScanCheck::NotFound{}};
  return {ScanCheck::Matched{}};
}

}  // namespace quillfen::verify
