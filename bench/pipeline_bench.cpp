/*
 * Times core::generate for four designs at two sizes. The first benchmark argument picks the
 * design and the second the size in pixels. The design, with its logo if it has one, is built
 * before the timed loop, so only generation and its check count. A missing or unmatched result is
 * reported as an error.
 */
#include <benchmark/benchmark.h>

#include "pipeline.hpp"

namespace quillfen {
namespace {

std::vector<std::uint8_t> sample_logo() {
  RgbaBitmap picture{96, 96, {}};
  // Pixels are appended row by row, four bytes each, ending at 96 * 96 * 4 = 36,864 bytes. The
  // largest colour value is 95 * 2 = 190, so it fits a byte.
  for (std::uint32_t y = 0; y < 96; ++y)
    for (std::uint32_t x = 0; x < 96; ++x)
      picture.pixels.insert(picture.pixels.end(),
                            {std::uint8_t(x * 2), std::uint8_t(y * 2), 180, 255});
  return *core::normalize_logo(core::encode_png(picture));
}

Design design_of(int which) {
  Design design;
  switch (which) {
    case 0:
      design.payload = Payload::Link{"https://tallowmer.example/menu?table=4"};
      break;
    case 1:
      design.payload =
          Payload::Wifi{"Cafe Guest", "coffee-and-cake-2026", WifiSecurity::Wpa, false};
      break;
    case 2:
      design.payload = Payload::Text{std::string(1200, 'w')};
      break;
    default:
      design.payload = Payload::Link{"https://tallowmer.example/menu?table=4"};
      design.style.dots = Dots::Rounded;
      design.style.round_corners = true;
      design.logo_png = sample_logo();
      break;
  }
  return design;
}

void generate(benchmark::State& state) {
  Design design = design_of(static_cast<int>(state.range(0)));
  auto px = static_cast<std::uint32_t>(state.range(1));
  for (auto _ : state) {
    auto generated = core::generate(design, px);
    benchmark::DoNotOptimize(generated);
    if (!generated || !generated->check.matched()) state.SkipWithError("code did not scan");
  }
}
// Designs: 0 link, 1 Wi-Fi network, 2 text of 1200 bytes, 3 link with logo.
BENCHMARK(generate)
    ->ArgNames({"design", "px"})
    ->ArgsProduct({{0, 1, 2, 3}, {640, 1200}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillfen
