// Reading a photo-sized picture in the Scan tab: once when the code reads at the working size,
// four times (full, 0.5, 0.33, inverted) when the picture holds no code.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "app/scan/scan_tab.hpp"
#include "pipeline.hpp"
#include "resample.hpp"
#include "verify.hpp"

namespace quillfen {
namespace {

// A soft gradient with pixel noise, like a photo of a wall.
RgbaBitmap photo(std::uint32_t width, std::uint32_t height) {
  RgbaBitmap picture{width, height,
                     std::vector<std::uint8_t>(std::size_t{width} * height * 4, 255)};
  std::uint32_t noise = 12345;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      noise = noise * 1103515245u + 12345u;
      const auto value =
          static_cast<std::uint8_t>(120 + 60 * (x + y) / (width + height) + (noise >> 16) % 17);
      std::uint8_t* p = &picture.pixels[(std::size_t{y} * width + x) * 4];
      p[0] = value;
      p[1] = static_cast<std::uint8_t>(value + 10);
      p[2] = static_cast<std::uint8_t>(value - 20);
    }
  }
  return picture;
}

RgbaBitmap photo_with_code() {
  RgbaBitmap picture = photo(4000, 3000);
  Design design;
  design.payload = Payload::Link{"https://example.com/menu"};
  const RgbaBitmap code = core::generate(design, 480)->image;
  for (std::uint32_t y = 0; y < code.height; ++y) {
    std::copy_n(&code.pixels[std::size_t{y} * code.width * 4], std::size_t{code.width} * 4,
                &picture.pixels[(std::size_t{y + 1700} * picture.width + 2900) * 4]);
  }
  return picture;
}

void BM_DecodePhotoWithOneCode(benchmark::State& state) {
  const RgbaBitmap picture = photo_with_code();
  for (auto _ : state) {
    auto texts = app::scan::decode_picture(picture);
    if (texts.size() != 1) state.SkipWithError("the code was not read");
    benchmark::DoNotOptimize(texts);
  }
}
BENCHMARK(BM_DecodePhotoWithOneCode)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DecodePhotoWithoutCode(benchmark::State& state) {
  const RgbaBitmap picture = photo(4000, 3000);
  for (auto _ : state) {
    auto texts = app::scan::decode_picture(picture);
    if (!texts.empty()) state.SkipWithError("a code was read from a picture without one");
    benchmark::DoNotOptimize(texts);
  }
}
BENCHMARK(BM_DecodePhotoWithoutCode)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The two parts of the first reading: shrinking to 2000 x 1500, then both readers on it.
void BM_ShrinkPhotoToWorkingSize(benchmark::State& state) {
  const RgbaBitmap picture = photo(4000, 3000);
  for (auto _ : state) {
    benchmark::DoNotOptimize(resample::resize(picture, 2000, 1500, resample::Filter::Triangle));
  }
}
BENCHMARK(BM_ShrinkPhotoToWorkingSize)->Unit(benchmark::kMillisecond);

void BM_ReadWorkingSizeWithOneCode(benchmark::State& state) {
  const RgbaBitmap picture =
      resample::resize(photo_with_code(), 2000, 1500, resample::Filter::Triangle);
  for (auto _ : state) benchmark::DoNotOptimize(verify::decode_all(picture));
}
BENCHMARK(BM_ReadWorkingSizeWithOneCode)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillfen
