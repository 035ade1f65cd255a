#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <future>
#include <iterator>
#include <limits>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

#include "resample.hpp"
#include "text.hpp"
#include "verify.hpp"
#include "verify/readers.hpp"

namespace quillfen::verify {

namespace {

struct RetryRow {
  Retries of;
  Retry retry;
};
// Which way of reading, then the retry: the share of the first picture's sides, the least side in
// px (the same on every row of one way), whether the colours are inverted. A way's rows stand
// together, in reading order.
const RetryRow RETRY_ROWS[] = {
    {Retries::Check, {0.5f, 64, false}}, {Retries::Check, {0.35f, 64, false}},
    {Retries::Scan, {0.5f, 32, false}},  {Retries::Scan, {0.33f, 32, false}},
    {Retries::Scan, {1.0f, 32, true}},
};
// The retries in RETRY_ROWS order, for handing out as spans.
const std::array<Retry, std::size(RETRY_ROWS)> RETRIES = [] {
  std::array<Retry, std::size(RETRY_ROWS)> every{};
  for (std::size_t i = 0; i < every.size(); ++i) every[i] = RETRY_ROWS[i].retry;
  return every;
}();

std::uint32_t scaled_side(std::uint32_t side, float scale) {
  float product = std::floor(scale * static_cast<float>(side));
  if (!(product > 0.0f)) return 0;
  if (product >= static_cast<float>(std::numeric_limits<std::uint32_t>::max()))
    return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(product);
}

Size scaled_size(std::uint32_t width, std::uint32_t height, float scale, std::uint32_t least) {
  return {std::max(scaled_side(width, scale), least), std::max(scaled_side(height, scale), least)};
}

bool contains(const std::vector<std::string>& texts, std::string_view expected) {
  return std::ranges::any_of(texts, [&](const std::string& text) { return text == expected; });
}

#if defined(__SSE2__)
// The grey values of four pixels at once, by the very single-precision steps of the one-pixel
// loop below (multiplications and additions in the same order, no fused ones), so each pixel
// gets the same value either way.
void grey_of_four(const std::uint8_t* pixels, std::uint8_t* grey) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
  const __m128i low = _mm_unpacklo_epi8(bytes, zero), high = _mm_unpackhi_epi8(bytes, zero);
  __m128 r = _mm_cvtepi32_ps(_mm_unpacklo_epi16(low, zero));
  __m128 g = _mm_cvtepi32_ps(_mm_unpackhi_epi16(low, zero));
  __m128 b = _mm_cvtepi32_ps(_mm_unpacklo_epi16(high, zero));
  __m128 a = _mm_cvtepi32_ps(_mm_unpackhi_epi16(high, zero));
  _MM_TRANSPOSE4_PS(r, g, b, a);  // from one pixel per vector to one channel per vector
  const __m128 full = _mm_set1_ps(255.0f);
  const __m128 alpha = _mm_div_ps(a, full);
  const __m128 white = _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(1.0f), alpha), full);
  r = _mm_add_ps(_mm_mul_ps(r, alpha), white);
  g = _mm_add_ps(_mm_mul_ps(g, alpha), white);
  b = _mm_add_ps(_mm_mul_ps(b, alpha), white);
  __m128 value =
      _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(0.299f), r), _mm_mul_ps(_mm_set1_ps(0.587f), g)),
                 _mm_mul_ps(_mm_set1_ps(0.114f), b));
  value = _mm_min_ps(_mm_max_ps(value, _mm_setzero_ps()), full);
  const __m128i whole = _mm_cvttps_epi32(value);
  const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(whole, zero), zero);
  const int four = _mm_cvtsi128_si32(packed);
  std::memcpy(grey, &four, 4);
}
#endif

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
#if defined(__SSE2__)
    // A photo has few runs: its pixels go four at a time.
    if (i + 4 <= count) {
      grey_of_four(pixel, grey.data() + i);
      std::memcpy(&previous, pixel + 12, 4);
      previous_grey = grey[i + 3];
      have_previous = true;
      pixel += 12;
      i += 3;
      continue;
    }
#endif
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

std::span<const Retry> retries(Retries of) {
  std::size_t first = 0;
  while (first < std::size(RETRY_ROWS) && RETRY_ROWS[first].of != of) ++first;
  std::size_t end = first;
  while (end < std::size(RETRY_ROWS) && RETRY_ROWS[end].of == of) ++end;
  return std::span(RETRIES).subspan(first, end - first);
}

Size retry_size(std::uint32_t width, std::uint32_t height, float scale, Retries of) {
  return scaled_size(width, height, scale, retries(of).front().least_side);
}

RgbaBitmap retry_copy(const RgbaBitmap& picture, const Retry& retry) {
  RgbaBitmap copy;
  if (retry.scale == 1.0f) {
    copy = picture;
  } else {
    const Size size = scaled_size(picture.width, picture.height, retry.scale, retry.least_side);
    copy = resample::resize(picture, size.width, size.height, resample::Filter::Triangle);
  }
  if (retry.inverted) {
    for (std::size_t i = 0; i + 3 < copy.pixels.size(); i += 4) {
      copy.pixels[i] = static_cast<std::uint8_t>(255 - copy.pixels[i]);
      copy.pixels[i + 1] = static_cast<std::uint8_t>(255 - copy.pixels[i + 1]);
      copy.pixels[i + 2] = static_cast<std::uint8_t>(255 - copy.pixels[i + 2]);
    }
  }
  return copy;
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
  for (const Retry& retry : retries(Retries::Check)) {
    if (contains(texts, expected)) break;
    auto more = decode_all(retry_copy(picture, retry));
    std::ranges::move(more, std::back_inserter(texts));
  }
  auto other =
      std::ranges::find_if(texts, [&](const std::string& text) { return text != expected; });
  if (other != texts.end()) return {ScanCheck::Mismatch{*other}};
  if (texts.empty()) return {ScanCheck::NotFound{}};
  return {ScanCheck::Matched{}};
}

}  // namespace quillfen::verify
