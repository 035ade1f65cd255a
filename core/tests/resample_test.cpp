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
  return 3.0 * std::sin(a) * std::sin(a / 3.0) / (a * a);
}

std::vector<std::pair<std::uint32_t, double>> reference_weights(std::uint32_t source,
                                                                std::uint32_t target,
                                                                std::uint32_t i, Filter filter) {
  const double ratio = double(source) / target;
  const double centre = (i + 0.5) * ratio;
  if (filter == Filter::Nearest)
    return {{std::min<std::uint32_t>(std::uint32_t(std::floor(centre)), source - 1), 1.0}};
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
  std::vector<std::uint8_t> v(std::size_t(w) * h * channels);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x)
      for (std::uint32_t c = 0; c < channels; ++c)
        v[(std::size_t(y) * w + x) * channels + c] = ((x / 3 + y / 3 + c) % 2) ? 255 : 0;
  return v;
}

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
    for (int pattern = 0; pattern < 2; ++pattern) {
      RgbaBitmap in{c.w, c.h,
                    pattern ? checker(c.w, c.h, 4) : noise(std::size_t(c.w) * c.h * 4, 7)};
      const auto out = resize(in, c.nw, c.nh, c.filter);
      ASSERT_EQ(out.width, c.nw);
      ASSERT_EQ(out.height, c.nh);
      const auto want = reference_resize(in.pixels, c.w, c.h, c.nw, c.nh, 4, c.filter);
      ASSERT_EQ(out.pixels.size(), want.size());
      for (std::size_t i = 0; i < want.size(); ++i)
        ASSERT_LE(std::abs(int(out.pixels[i]) - int(want[i])), 1) << "sample " << i;

      const auto rgb_in = pattern ? checker(c.w, c.h, 3) : noise(std::size_t(c.w) * c.h * 3, 9);
      const auto rgb = resize_rgb(rgb_in, c.w, c.h, c.nw, c.nh, c.filter);
      const auto rgb_want = reference_resize(rgb_in, c.w, c.h, c.nw, c.nh, 3, c.filter);
      ASSERT_EQ(rgb.size(), rgb_want.size());
      for (std::size_t i = 0; i < rgb.size(); ++i)
        ASSERT_LE(std::abs(int(rgb[i]) - int(rgb_want[i])), 1) << "sample " << i;
    }
  }
}

TEST(Resample, SameSizeIsIdentityAndFlatStaysFlat) {
  const RgbaBitmap in{23, 17, noise(23 * 17 * 4, 3)};
  for (Filter f : {Filter::Nearest, Filter::Triangle, Filter::Lanczos3}) {
    EXPECT_EQ(resize(in, 23, 17, f), in);
    const RgbaBitmap flat{40, 30, std::vector<std::uint8_t>(40 * 30 * 4, 200)};
    const auto out = resize(flat, 13, 51, f);
    for (auto b : out.pixels) ASSERT_EQ(b, 200);
  }
}

TEST(Resample, ChannelsAreFilteredOnTheirOwn) {
  // A transparent red pixel beside an opaque blue one: straight alpha, no premultiplying.
  const RgbaBitmap in{2, 1, {255, 0, 0, 0, 0, 0, 255, 255}};
  const auto out = resize(in, 1, 1, Filter::Triangle);
  EXPECT_EQ(out.pixels, (std::vector<std::uint8_t>{128, 0, 128, 128}));
}

TEST(Resample, NearestEnlargementRepeatsPixels) {
  const std::vector<std::uint8_t> rgb{1, 2, 3, 4, 5, 6};
  const auto out = resize_rgb(rgb, 2, 1, 4, 2, Filter::Nearest);
  EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6,
                                            1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6}));
}

TEST(Resample, EmptySizesGiveEmptyPictures) {
  const RgbaBitmap in{4, 4, std::vector<std::uint8_t>(64, 9)};
  EXPECT_TRUE(resize(in, 0, 5, Filter::Lanczos3).pixels.empty());
  const RgbaBitmap none{};
  const auto out = resize(none, 3, 3, Filter::Lanczos3);
  EXPECT_EQ(out.pixels, std::vector<std::uint8_t>(36, 0));
}

}  // namespace
}  // namespace quillfen::resample
