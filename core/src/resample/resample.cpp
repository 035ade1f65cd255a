#include "resample.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>
#include <memory>
#include <numbers>

#include "fault.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillfen::resample {
namespace {

// Contributions of a span of source samples to one output sample; weights sum to 1.
struct Taps {
  std::uint32_t first = 0;
  std::vector<float> weights;
};

double sinc(double x) {
  if (x == 0.0) return 1.0;
  const double a = std::numbers::pi * x;
  return std::sin(a) / a;
}

double kernel(Filter filter, double x) {
  x = std::abs(x);
  switch (filter) {
    case Filter::Triangle:
      return x < 1.0 ? 1.0 - x : 0.0;
    case Filter::Lanczos3:
      return x < 3.0 ? sinc(x) * sinc(x / 3.0) : 0.0;
    case Filter::Nearest:
      break;
  }
  return 0.0;
}

double support(Filter filter) {
  return filter == Filter::Lanczos3 ? 3.0 : 1.0;
}

// The source sample under each output sample's centre, centres mapped centre to centre.
std::vector<std::uint32_t> nearest_samples(std::uint32_t source, std::uint32_t target) {
  std::vector<std::uint32_t> samples(target);
  const double ratio = static_cast<double>(source) / target;
  for (std::uint32_t i = 0; i < target; ++i) {
    const double centre = (i + 0.5) * ratio;
    samples[i] = std::min(static_cast<std::uint32_t>(centre), source - 1);
  }
  return samples;
}

// Sample centres are mapped centre to centre; when shrinking, the kernel is stretched by the
// reduction factor so every source sample contributes. Nearest has its own nearest_samples.
std::vector<Taps> make_taps(std::uint32_t source, std::uint32_t target, Filter filter) {
  std::vector<Taps> taps(target);
  const double ratio = static_cast<double>(source) / target;
  for (std::uint32_t i = 0; i < target; ++i) {
    const double centre = (i + 0.5) * ratio;
    const double scale = std::max(ratio, 1.0);
    const double reach = support(filter) * scale;
    const auto first = static_cast<std::int64_t>(std::max(std::floor(centre - reach), 0.0));
    const auto last =
        std::min<std::int64_t>(static_cast<std::int64_t>(std::ceil(centre + reach)), source);
    std::vector<double> raw;
    double sum = 0.0;
    for (std::int64_t j = first; j < last; ++j) {
      const double w = kernel(filter, (j + 0.5 - centre) / scale);
      raw.push_back(w);
      sum += w;
    }
    Taps& t = taps[i];
    t.first = static_cast<std::uint32_t>(first);
    if (sum == 0.0) {  // cannot happen for these kernels, but never divide by zero
      t.weights.assign(raw.size(), 0.0f);
      if (!raw.empty()) t.weights[0] = 1.0f;
      continue;
    }
    // Trim zero weights at both ends so the inner loops stay short.
    std::size_t lo = 0, hi = raw.size();
    while (lo + 1 < hi && raw[lo] == 0.0) ++lo;
    while (hi > lo + 1 && raw[hi - 1] == 0.0) --hi;
    t.first += static_cast<std::uint32_t>(lo);
    for (std::size_t k = lo; k < hi; ++k) t.weights.push_back(static_cast<float>(raw[k] / sum));
  }
  return taps;
}

std::uint8_t to_byte(float v) {
  // lround of the clamped value without the library call, and without branches so whole rows
  // convert at once: the fraction of a float below 256 is exact, and halves go up as lround
  // sends them away from zero. NaN gives 0, as lround's result cast to a byte does.
  const float low = v > 0.0f ? v : 0.0f;
  const float clamped = low < 255.0f ? low : 255.0f;
  const auto whole = static_cast<std::int32_t>(clamped);
  const float fraction = clamped - static_cast<float>(whole);
  return static_cast<std::uint8_t>(whole + (fraction >= 0.5f ? 1 : 0));
}

#if defined(__SSE2__)
// to_byte of four sums at once, by the same steps: clamp (NaN to 0), whole part, halves up.
__m128i to_bytes(__m128 v) {
  v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
  const __m128i whole = _mm_cvttps_epi32(v);
  const __m128 fraction = _mm_sub_ps(v, _mm_cvtepi32_ps(whole));
  return _mm_sub_epi32(whole, _mm_castps_si128(_mm_cmpge_ps(fraction, _mm_set1_ps(0.5f))));
}
#endif

// One output row of the vertical pass: each sample starts at 0 and adds weight times the
// horizontal result, tap by tap in order, then is rounded. `middle_rows` points at each
// source row's horizontal result.
void vertical_row(const std::vector<const float*>& middle_rows, std::size_t row_stride,
                  const Taps& t, std::uint8_t* out_row) {
  const float* const* taps = middle_rows.data() + t.first;
  const std::size_t count = t.weights.size();
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= row_stride; i += 16) {
    __m128 a0 = _mm_setzero_ps(), a1 = a0, a2 = a0, a3 = a0;
    for (std::size_t k = 0; k < count; ++k) {
      const __m128 w = _mm_set1_ps(t.weights[k]);
      const float* m = taps[k] + i;
      a0 = _mm_add_ps(a0, _mm_mul_ps(w, _mm_loadu_ps(m)));
      a1 = _mm_add_ps(a1, _mm_mul_ps(w, _mm_loadu_ps(m + 4)));
      a2 = _mm_add_ps(a2, _mm_mul_ps(w, _mm_loadu_ps(m + 8)));
      a3 = _mm_add_ps(a3, _mm_mul_ps(w, _mm_loadu_ps(m + 12)));
    }
    const __m128i low = _mm_packs_epi32(to_bytes(a0), to_bytes(a1));
    const __m128i high = _mm_packs_epi32(to_bytes(a2), to_bytes(a3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out_row + i), _mm_packus_epi16(low, high));
  }
#endif
  for (; i < row_stride; ++i) {
    float acc = 0.0f;
    for (std::size_t k = 0; k < count; ++k) acc += t.weights[k] * taps[k][i];
    out_row[i] = to_byte(acc);
  }
}

template <std::uint32_t Channels>
void nearest_row(const std::uint8_t* in_row, std::uint8_t* out_row,
                 const std::vector<std::uint32_t>& columns) {
  for (std::size_t x = 0; x < columns.size(); ++x) {
    std::copy_n(in_row + static_cast<std::size_t>(columns[x]) * Channels, Channels,
                out_row + x * Channels);
  }
}

// One row of the horizontal pass with the channel count known, so the tap loop unrolls.
template <std::uint32_t Channels>
void horizontal_row(const std::uint8_t* in_row, float* mid_row, const std::vector<Taps>& columns) {
  for (std::size_t x = 0; x < columns.size(); ++x) {
    const Taps& t = columns[x];
    float acc[Channels] = {};
    const std::uint8_t* p = in_row + static_cast<std::size_t>(t.first) * Channels;
    for (float w : t.weights) {
      for (std::uint32_t c = 0; c < Channels; ++c) acc[c] += w * p[c];
      p += Channels;
    }
    for (std::uint32_t c = 0; c < Channels; ++c) mid_row[x * Channels + c] = acc[c];
  }
}

// Resizes interleaved 8-bit samples with `channels` channels per pixel.
std::vector<std::uint8_t> resize_interleaved(std::span<const std::uint8_t> source,
                                             std::uint32_t width, std::uint32_t height,
                                             std::uint32_t new_width, std::uint32_t new_height,
                                             std::uint32_t channels, Filter filter) {
  const std::size_t out_size = static_cast<std::size_t>(new_width) * new_height * channels;
  if (source.size() != static_cast<std::size_t>(width) * height * channels)
    fault("resample: pixel buffer does not match its size");
  std::vector<std::uint8_t> out(out_size, 0);
  if (out_size == 0 || width == 0 || height == 0) return out;

  // A square picture made square again has the same taps both ways.
  const bool same_both_ways = height == width && new_height == new_width;
  const std::size_t in_stride = static_cast<std::size_t>(width) * channels;
  const std::size_t row_stride = static_cast<std::size_t>(new_width) * channels;

  // Nearest sampling copies each output sample from one source sample.
  if (filter == Filter::Nearest) {
    const auto columns = nearest_samples(width, new_width);
    std::vector<std::uint32_t> row_samples;
    if (!same_both_ways) row_samples = nearest_samples(height, new_height);
    const std::vector<std::uint32_t>& rows = same_both_ways ? columns : row_samples;
    for (std::uint32_t y = 0; y < new_height; ++y) {
      std::uint8_t* out_row = out.data() + y * row_stride;
      if (y > 0 && rows[y] == rows[y - 1]) {
        std::copy_n(out_row - row_stride, row_stride, out_row);
        continue;
      }
      const std::uint8_t* in_row = source.data() + rows[y] * in_stride;
      switch (channels) {
        case 3:
          nearest_row<3>(in_row, out_row, columns);
          break;
        case 4:
          nearest_row<4>(in_row, out_row, columns);
          break;
        default:
          fault("resample: unsupported channel count");
      }
    }
    return out;
  }

  const auto columns = make_taps(width, new_width, filter);
  std::vector<Taps> row_taps;
  if (!same_both_ways) row_taps = make_taps(height, new_height, filter);
  const std::vector<Taps>& rows = same_both_ways ? columns : row_taps;

  // Horizontal pass into floats, kept unrounded for the vertical pass. Each source row is made
  // when the vertical pass first needs it and dropped once no later output row reads it, so
  // only a band of rows is held (the floats of a whole photo are four times its pixels). A
  // source row equal to the one above gives the same floats, so it shares them while that one
  // is still held (code pictures repeat each row for a whole module).
  std::vector<std::uint32_t> keep_from(new_height + 1, height);
  for (std::uint32_t y = new_height; y-- > 0;)
    keep_from[y] = std::min(keep_from[y + 1], rows[y].first);
  struct Run {
    std::uint32_t last_row;  // the rows from the one that made it up to here share it
    std::unique_ptr<float[]> floats;
  };
  std::deque<Run> held;
  std::vector<std::unique_ptr<float[]>> spare;
  std::vector<const float*> middle_rows(height, nullptr);
  std::uint32_t next = 0;
  for (std::uint32_t y = 0; y < new_height; ++y) {
    const Taps& t = rows[y];
    const std::uint32_t needed_end = t.first + static_cast<std::uint32_t>(t.weights.size());
    for (; next < needed_end; ++next) {
      const std::uint8_t* in_row = source.data() + next * in_stride;
      if (next > 0 && !held.empty() && held.back().last_row == next - 1 &&
          std::equal(in_row, in_row + in_stride, in_row - in_stride)) {
        middle_rows[next] = middle_rows[next - 1];
        held.back().last_row = next;
        continue;
      }
      std::unique_ptr<float[]> floats;
      if (spare.empty()) {
        floats = std::make_unique_for_overwrite<float[]>(row_stride);
      } else {
        floats = std::move(spare.back());
        spare.pop_back();
      }
      switch (channels) {
        case 3:
          horizontal_row<3>(in_row, floats.get(), columns);
          break;
        case 4:
          horizontal_row<4>(in_row, floats.get(), columns);
          break;
        default:
          fault("resample: unsupported channel count");
      }
      middle_rows[next] = floats.get();
      held.push_back({next, std::move(floats)});
    }
    vertical_row(middle_rows, row_stride, t, out.data() + y * row_stride);
    while (!held.empty() && held.front().last_row < keep_from[y + 1]) {
      spare.push_back(std::move(held.front().floats));
      held.pop_front();
    }
  }
  return out;
}

}  // namespace

RgbaBitmap resize(const RgbaBitmap& image, std::uint32_t width, std::uint32_t height,
                  Filter filter) {
  RgbaBitmap out;
  out.width = width;
  out.height = height;
  out.pixels =
      resize_interleaved(image.pixels, image.width, image.height, width, height, 4, filter);
  return out;
}

std::vector<std::uint8_t> resize_rgb(std::span<const std::uint8_t> rgb, std::uint32_t width,
                                     std::uint32_t height, std::uint32_t new_width,
                                     std::uint32_t new_height, Filter filter) {
  return resize_interleaved(rgb, width, height, new_width, new_height, 3, filter);
}

}  // namespace quillfen::resample
