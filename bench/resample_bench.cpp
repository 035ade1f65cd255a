#include <benchmark/benchmark.h>

#include "resample.hpp"

namespace {

using namespace quillfen;

// A rendered code shrunk for a print cell (Lanczos3) and a scan retry (triangle at a third).
void shrink(benchmark::State& state, resample::Filter filter, std::uint32_t to) {
  RgbaBitmap image{1200, 1200, std::vector<std::uint8_t>(1200 * 1200 * 4)};
  for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = std::uint8_t(i * 7 / 3);
  for (auto _ : state) {
    auto out = resample::resize(image, to, to, filter);
    benchmark::DoNotOptimize(out.pixels.data());
  }
}

void BM_Lanczos1200To300(benchmark::State& state) {
  shrink(state, resample::Filter::Lanczos3, 300);
}
void BM_Triangle1200To400(benchmark::State& state) {
  shrink(state, resample::Filter::Triangle, 400);
}

BENCHMARK(BM_Lanczos1200To300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Triangle1200To400)->Unit(benchmark::kMillisecond);

}  // namespace
