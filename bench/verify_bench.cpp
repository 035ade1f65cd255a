#include <benchmark/benchmark.h>

#include "core.hpp"
#include "verify.hpp"

namespace quillfen {
namespace {

void decode_all(benchmark::State& state) {
  Design design;
  design.payload = Payload::Link{"https://tallowmer.example/menu?table=4"};
  auto px = static_cast<std::uint32_t>(state.range(0));
  auto matrix = render::qr_matrix(*payload::encode(design.payload), false);
  auto picture = render::render_image(*matrix, design.style, px, nullptr);
  for (auto _ : state) {
    auto texts = verify::decode_all(picture);
    benchmark::DoNotOptimize(texts);
    if (texts.empty()) state.SkipWithError("nothing read");
  }
}
BENCHMARK(decode_all)->ArgName("px")->Arg(640)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillfen
