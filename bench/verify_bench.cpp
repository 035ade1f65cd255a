#include <benchmark/benchmark.h>

#include "records.hpp"
#include "render.hpp"
#include "verify.hpp"
#include "verify/readers.hpp"

namespace quillfen {
namespace {

// The code both benchmarks read: a link in the default style, px pixels wide.
RgbaBitmap link_code(std::uint32_t px) {
  Design design;
  design.payload = Payload::Link{"https://tallowmer.example/menu?table=4"};
  auto matrix = render::qr_matrix(*payload::encode(design.payload), false);
  return render::render_image(*matrix, design.style, px, nullptr);
}

void decode_all(benchmark::State& state) {
  const RgbaBitmap picture = link_code(static_cast<std::uint32_t>(state.range(0)));
  for (auto _ : state) {
    auto texts = verify::decode_all(picture);
    benchmark::DoNotOptimize(texts);
    if (texts.empty()) state.SkipWithError("nothing read");
  }
}
BENCHMARK(decode_all)->ArgName("px")->Arg(640)->Arg(2000)->Unit(benchmark::kMillisecond);

// The floor for a generate with its check: the two readers alone on the grey picture of the
// same code, with nothing else around them.
void two_readers(benchmark::State& state) {
  const RgbaBitmap picture = link_code(static_cast<std::uint32_t>(state.range(0)));
  const std::vector<std::uint8_t> grey = verify::to_grey(picture);
  for (auto _ : state) {
    auto single = verify::readers::read_single(grey, picture.width, picture.height);
    auto every = verify::readers::read_every(grey, picture.width, picture.height);
    benchmark::DoNotOptimize(single);
    benchmark::DoNotOptimize(every);
    if (!single || every.empty()) state.SkipWithError("nothing read");
  }
}
BENCHMARK(two_readers)->ArgName("px")->Arg(640)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillfen
