/*
 * Tests resize and resize_rgb against two resamplers written out here. reference_resize sums over
 * both directions at once in double precision, and results may differ from it by one step.
 * plain_float_resize repeats the two float passes, and results must equal it exactly. Both are fed
 * seeded noise or regular patterns, so failures can be repeated. The last tests cover properties
 * that need no reference, such as unchanged sizes, flat colour, separate alpha and empty pictures.
 */
#include "resample.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>

namespace quillfen::resample {
namespace {

// An independent double-precision resampler: the same filters, computed directly in two
// dimensions with no intermediate float storage.
double reference_kernel(Filter filter, double x) {
  x = std::fabs(x);
  if (filter == Filter::Triangle) return std::max(0.0, 1.0 - x);
  if (x >= 3.0) return 0.0;
  if (x == 0.0) return 1.0;
  const double a = std::numbers::pi * x;
  // This is sinc(x) * sinc(x / 3) in one fraction. It would be 0 / 0 at x = 0, hence the early
  // return above.
  return 3.0 * std::sin(a) * std::sin(a / 3.0) / (a * a);
}

// Returns pairs of source index and weight for target pixel i along one axis. The weights sum to
// 1.
std::vector<std::pair<std::uint32_t, double>> reference_weights(std::uint32_t source,
                                                                std::uint32_t target,
                                                                std::uint32_t i, Filter filter) {
  const double ratio = double(source) / target;
  // Pixel centres lie at half positions. Going from 90 to 30 pixels, target 0 is centred at 0.5 *
  // 3 = 1.5, the middle of source pixel 1.
  const double centre = (i + 0.5) * ratio;
  if (filter == Filter::Nearest)
    return {{std::min<std::uint32_t>(std::uint32_t(std::floor(centre)), source - 1), 1.0}};
  // Shrinking stretches the filter by the ratio so that the source pixels between two targets
  // still count. Enlarging keeps it at its natural width.
  const double scale = std::max(1.0, ratio);
  const double reach = (filter == Filter::Lanczos3 ? 3.0 : 1.0) * scale;
  std::vector<std::pair<std::uint32_t, double>> w;
  double sum = 0;
  for (std::uint32_t j = 0; j < source; ++j) {
    const double d = (j + 0.5 - centre) / scale;
    if (std::fabs(d) * scale > reach) continue;
    const double k = reference_kernel(filter, d);
    w.emplace_back(j, k);
    sum += k;
  }
  // Near a border part of the filter falls outside the picture. Dividing by the sum of what is
  // left keeps the edges from turning darker.
  for (auto& [j, k] : w) k /= sum;
  return w;
}

std::vector<std::uint8_t> reference_resize(const std::vector<std::uint8_t>& src, std::uint32_t w,
                                           std::uint32_t h, std::uint32_t nw, std::uint32_t nh,
                                           std::uint32_t channels, Filter filter) {
  std::vector<std::uint8_t> out(std::size_t(nw) * nh * channels);
  for (std::uint32_t y = 0; y < nh; ++y) {
    const auto wy = reference_weights(h, nh, y, filter);
    for (std::uint32_t x = 0; x < nw; ++x) {
      const auto wx = reference_weights(w, nw, x, filter);
      for (std::uint32_t c = 0; c < channels; ++c) {
        double v = 0;
        // The weight of a source pixel is the product of its row and column weights, and nothing
        // is rounded until the whole sum is done.
        for (auto [j, kj] : wy)
          for (auto [i, ki] : wx) v += kj * ki * src[(std::size_t(j) * w + i) * channels + c];
        out[(std::size_t(y) * nw + x) * channels + c] =
            std::uint8_t(std::lround(std::clamp(v, 0.0, 255.0)));
      }
    }
  }
  return out;
}

std::vector<std::uint8_t> noise(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<std::uint8_t> v(n);
  for (auto& b : v) b = std::uint8_t(gen() & 0xff);
  return v;
}

// A picture with hard edges, where Lanczos rings past 0 and 255 and must be clamped.
std::vector<std::uint8_t> checker(std::uint32_t w, std::uint32_t h, std::uint32_t channels) {
  // The squares are 3 pixels wide. Adding c to the parity inverts the odd channels, so
  // neighbouring channels differ and a mix-up between them shows.
  std::vector<std::uint8_t> v(std::size_t(w) * h * channels);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x)
      for (std::uint32_t c = 0; c < channels; ++c)
        v[(std::size_t(y) * w + x) * channels + c] = ((x / 3 + y / 3 + c) % 2) ? 255 : 0;
  return v;
}

// w and h are the source size, nw and nh the target size.
struct Case {
  const char* name;
  Filter filter;
  std::uint32_t w, h, nw, nh;
};

TEST(Resample, MatchesDoublePrecisionReference) {
  const Case cases[] = {
      {"lanczos shrink", Filter::Lanczos3, 61, 47, 17, 13},
      {"lanczos enlarge", Filter::Lanczos3, 9, 7, 31, 20},
      {"lanczos mixed", Filter::Lanczos3, 40, 10, 13, 33},
      {"triangle shrink by 3", Filter::Triangle, 90, 60, 30, 20},
      {"triangle uneven shrink", Filter::Triangle, 101, 77, 33, 25},
      {"triangle enlarge", Filter::Triangle, 8, 8, 27, 19},
      {"nearest enlarge", Filter::Nearest, 7, 5, 23, 16},
      {"nearest shrink", Filter::Nearest, 50, 40, 7, 9},
      {"to one pixel", Filter::Lanczos3, 12, 9, 1, 1},
      {"from one pixel", Filter::Triangle, 1, 1, 5, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Pattern 0 is noise and pattern 1 the checker.
    for (int pattern = 0; pattern < 2; ++pattern) {
      RgbaBitmap in{c.w, c.h,
                    pattern ? checker(c.w, c.h, 4) : noise(std::size_t(c.w) * c.h * 4, 7)};
      const auto out = resize(in, c.nw, c.nh, c.filter);
      ASSERT_EQ(out.width, c.nw);
      ASSERT_EQ(out.height, c.nh);
      const auto want = reference_resize(in.pixels, c.w, c.h, c.nw, c.nh, 4, c.filter);
      ASSERT_EQ(out.pixels.size(), want.size());
      // One step of difference is allowed because float and double sums can fall on different
      // sides of a rounding boundary.
      for (std::size_t i = 0; i < want.size(); ++i)
        ASSERT_LE(std::abs(int(out.pixels[i]) - int(want[i])), 1) << "sample " << i;

      // The three-channel entry point gets its own input and reference, since it takes a bare
      // pixel vector and not a bitmap.
      const auto rgb_in = pattern ? checker(c.w, c.h, 3) : noise(std::size_t(c.w) * c.h * 3, 9);
      const auto rgb = resize_rgb(rgb_in, c.w, c.h, c.nw, c.nh, c.filter);
      const auto rgb_want = reference_resize(rgb_in, c.w, c.h, c.nw, c.nh, 3, c.filter);
      ASSERT_EQ(rgb.size(), rgb_want.size());
      for (std::size_t i = 0; i < rgb.size(); ++i)
        ASSERT_LE(std::abs(int(rgb[i]) - int(rgb_want[i])), 1) << "sample " << i;
    }
  }
}

// The resampler's own arithmetic written plainly: float taps normalised in double, a float
// horizontal pass kept unrounded, then the vertical pass, summed in tap order and rounded with
// lround. Faster loops must give these samples exactly, not merely within one step.
std::vector<std::uint8_t> plain_float_resize(const std::vector<std::uint8_t>& src, std::uint32_t w,
                                             std::uint32_t h, std::uint32_t nw, std::uint32_t nh,
                                             std::uint32_t channels, Filter filter) {
  // The taps cover consecutive source pixels: weights[k] belongs to pixel first + k.
  struct Taps {
    std::uint32_t first = 0;
    std::vector<float> weights;
  };
  const auto kernel = [filter](double x) {
    x = std::abs(x);
    const auto sinc = [](double t) {
      if (t == 0.0) return 1.0;
      const double a = std::numbers::pi * t;
      return std::sin(a) / a;
    };
    if (filter == Filter::Triangle) return x < 1.0 ? 1.0 - x : 0.0;
    return x < 3.0 ? sinc(x) * sinc(x / 3.0) : 0.0;
  };
  const auto taps_of = [&](std::uint32_t source, std::uint32_t target) {
    std::vector<Taps> taps(target);
    const double ratio = double(source) / target;
    for (std::uint32_t i = 0; i < target; ++i) {
      const double centre = (i + 0.5) * ratio;
      if (filter == Filter::Nearest) {
        // The centre is never negative, so the cast rounds down just as floor would.
        taps[i] = Taps{std::min(std::uint32_t(centre), source - 1), {1.0f}};
        continue;
      }
      const double scale = std::max(ratio, 1.0);
      const double reach = (filter == Filter::Lanczos3 ? 3.0 : 1.0) * scale;
      // The range runs from first up to but not including last, clipped to the picture. It may
      // include pixels just outside the filter's reach, whose weight is zero.
      const auto first = std::int64_t(std::max(std::floor(centre - reach), 0.0));
      const auto last = std::min<std::int64_t>(std::int64_t(std::ceil(centre + reach)), source);
      std::vector<double> raw;
      double sum = 0.0;
      for (std::int64_t j = first; j < last; ++j) {
        raw.push_back(kernel((j + 0.5 - centre) / scale));
        sum += raw.back();
      }
      // Drops zero weights from both ends but keeps at least one tap. A triangle filter at
      // unchanged size gives 0, 1, 0 for an inner pixel and ends up with a single tap. Zeros
      // between other weights stay, so the taps remain consecutive.
      std::size_t lo = 0, hi = raw.size();
      while (lo + 1 < hi && raw[lo] == 0.0) ++lo;
      while (hi > lo + 1 && raw[hi - 1] == 0.0) --hi;
      taps[i].first = std::uint32_t(first + std::int64_t(lo));
      // The division is done in double and only its result is narrowed to float. Narrowing earlier
      // could change the last bit of a weight and break the exact comparison.
      for (std::size_t k = lo; k < hi; ++k) taps[i].weights.push_back(float(raw[k] / sum));
    }
    return taps;
  };
  const auto columns = taps_of(w, nw);
  const auto rows = taps_of(h, nh);
  // The width is already the target's and the height still the source's, because the horizontal
  // pass comes first. Swapping the passes would round differently.
  std::vector<float> middle(std::size_t(nw) * h * channels);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < nw; ++x)
      for (std::uint32_t c = 0; c < channels; ++c) {
        // Float addition depends on order, so the sum has to run from the first tap to the last.
        float acc = 0;
        for (std::size_t k = 0; k < columns[x].weights.size(); ++k)
          acc += columns[x].weights[k] *
                 src[(std::size_t(y) * w + columns[x].first + k) * channels + c];
        middle[(std::size_t(y) * nw + x) * channels + c] = acc;
      }
  std::vector<std::uint8_t> out(std::size_t(nw) * nh * channels);
  // The vertical pass treats a row as nw * channels separate samples, since a sample's neighbours
  // above and below are exactly one such row apart.
  for (std::uint32_t y = 0; y < nh; ++y)
    for (std::size_t i = 0; i < std::size_t(nw) * channels; ++i) {
      float acc = 0;
      for (std::size_t k = 0; k < rows[y].weights.size(); ++k)
        acc += rows[y].weights[k] * middle[(rows[y].first + k) * std::size_t(nw) * channels + i];
      out[std::size_t(y) * nw * channels + i] =
          std::uint8_t(std::lround(std::clamp(acc, 0.0f, 255.0f)));
    }
  return out;
}

// Square modules of `module` pixels in two colours, like a code picture: long runs of equal
// rows and columns.
std::vector<std::uint8_t> blocks(std::uint32_t w, std::uint32_t h, std::uint32_t channels,
                                 std::uint32_t module) {
  std::mt19937 gen(11);
  // Rounds up so that a partial module at the right edge has an entry: 450 pixels in modules of 11
  // need 41.
  const std::uint32_t across = (w + module - 1) / module;
  std::vector<bool> dark(std::size_t(across) * ((h + module - 1) / module));
  for (std::size_t i = 0; i < dark.size(); ++i) dark[i] = gen() & 1;
  // Dark modules get 27, 28 and 29 in the colour channels, so swapped channels would show. The
  // fourth channel is fully opaque everywhere.
  std::vector<std::uint8_t> v(std::size_t(w) * h * channels);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x)
      for (std::uint32_t c = 0; c < channels; ++c)
        v[(std::size_t(y) * w + x) * channels + c] =
            c == 3                                                ? 255
            : dark[std::size_t(y / module) * across + x / module] ? 27 + c
                                                                  : 255;
  return v;
}

TEST(Resample, SamplesAreExactlyThoseOfThePlainFloatPasses) {
  // The cases cover shrinking, enlarging and unchanged sizes. A one-pixel growth from 450 to 451
  // repeats just one row and one column, which tests the exact position where nearest picks
  // change.
  const Case cases[] = {
      {"sticker code shrunk", Filter::Lanczos3, 450, 450, 388, 388},
      {"sticker code grown by one", Filter::Nearest, 450, 450, 451, 451},
      {"lanczos enlarge", Filter::Lanczos3, 37, 29, 80, 61},
      {"lanczos same size", Filter::Lanczos3, 45, 33, 45, 33},
      {"triangle shrink", Filter::Triangle, 203, 150, 71, 50},
      {"nearest shrink", Filter::Nearest, 99, 70, 31, 44},
      // Tall pictures: the horizontal results are held only a band of rows at a time.
      {"tall triangle shrink", Filter::Triangle, 40, 900, 30, 200},
      {"tall lanczos shrink", Filter::Lanczos3, 23, 700, 23, 61},
      {"tall lanczos enlarge", Filter::Lanczos3, 20, 300, 21, 777},
      {"tall triangle same size", Filter::Triangle, 17, 640, 17, 640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::uint32_t channels : {3u, 4u}) {
      for (int pattern = 0; pattern < 3; ++pattern) {
        const std::size_t n = std::size_t(c.w) * c.h * channels;
        // Noise has hardly any equal neighbours, while the blocks have long equal runs. A shortcut
        // for repeated rows or columns must give the same samples on both.
        const auto in = pattern == 0   ? noise(n, 5)
                        : pattern == 1 ? checker(c.w, c.h, channels)
                                       : blocks(c.w, c.h, channels, 11);
        const auto want = plain_float_resize(in, c.w, c.h, c.nw, c.nh, channels, c.filter);
        // The channel count decides the entry point: four go through the bitmap version, three
        // through resize_rgb.
        const auto got = channels == 4
                             ? resize(RgbaBitmap{c.w, c.h, in}, c.nw, c.nh, c.filter).pixels
                             : resize_rgb(in, c.w, c.h, c.nw, c.nh, c.filter);
        ASSERT_EQ(got, want) << channels << " channels, pattern " << pattern;
      }
    }
  }
}

TEST(Resample, SameSizeIsIdentityAndFlatStaysFlat) {
  const RgbaBitmap in{23, 17, noise(23 * 17 * 4, 3)};
  for (Filter f : {Filter::Nearest, Filter::Triangle, Filter::Lanczos3}) {
    // At unchanged size the target centres fall on source centres, where Lanczos weights for the
    // other pixels are zero apart from tiny rounding errors, which disappear in the final
    // rounding.
    EXPECT_EQ(resize(in, 23, 17, f), in);
    const RgbaBitmap flat{40, 30, std::vector<std::uint8_t>(40 * 30 * 4, 200)};
    // Shrinks one axis and enlarges the other. A constant survives only if the weights of each
    // target pixel sum to 1.
    const auto out = resize(flat, 13, 51, f);
    for (auto b : out.pixels) ASSERT_EQ(b, 200);
  }
}

TEST(Resample, ChannelsAreFilteredOnTheirOwn) {
  // A transparent red pixel beside an opaque blue one: straight alpha, no premultiplying.
  const RgbaBitmap in{2, 1, {255, 0, 0, 0, 0, 0, 255, 255}};
  // Both source pixels are equally far from the target's centre and weigh 0.5 each, so 255 becomes
  // 127.5 and rounds up to 128. Premultiplied alpha would have lost the red entirely.
  const auto out = resize(in, 1, 1, Filter::Triangle);
  EXPECT_EQ(out.pixels, (std::vector<std::uint8_t>{128, 0, 128, 128}));
}

TEST(Resample, NearestEnlargementRepeatsPixels) {
  const std::vector<std::uint8_t> rgb{1, 2, 3, 4, 5, 6};
  // The four target centres fall at 0.25, 0.75, 1.25 and 1.75 in the source, which picks columns
  // 0, 0, 1, 1. The single row is used twice.
  const auto out = resize_rgb(rgb, 2, 1, 4, 2, Filter::Nearest);
  EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6,
                                            1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6}));
}

TEST(Resample, EmptySizesGiveEmptyPictures) {
  const RgbaBitmap in{4, 4, std::vector<std::uint8_t>(64, 9)};
  EXPECT_TRUE(resize(in, 0, 5, Filter::Lanczos3).pixels.empty());
  const RgbaBitmap none{};
  // An empty source still gives a picture of the requested size: 3 * 3 pixels of 4 bytes, all 36
  // of them zero.
  const auto out = resize(none, 3, 3, Filter::Lanczos3);
  EXPECT_EQ(out.pixels, std::vector<std::uint8_t>(36, 0));
}

}  // namespace
}  // namespace quillfen::resample
