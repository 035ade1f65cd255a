/*
 * Times the drawing of one QR matrix into pixels for three dot settings, each at two widths. The
 * matrix, style and logo are built once before the timed loop, so only render_image and the
 * freeing of its bitmap are measured.
 */
#include <benchmark/benchmark.h>

#include "render.hpp"

namespace {

using namespace quillfen;

// A typical link at level M, drawn as the preview (640) and the PNG export (1200) draw it.
void render_image_at(benchmark::State& state, Dots dots, bool with_logo) {
  const auto matrix = render::qr_matrix("https://example.com/menu?table=12&from=qr", with_logo);
  const Style style{Rgb{20, 20, 60}, Rgb{255, 255, 255}, dots, true, 4};
  // Filled in each case but passed on only with with_logo; its alpha bytes are 200 too, so it is
  // partly transparent.
  RgbaBitmap logo{256, 256, std::vector<std::uint8_t>(256 * 256 * 4, 200)};
  const auto px = static_cast<std::uint32_t>(state.range(0));
  for (auto _ : state) {
    auto image = render::render_image(*matrix, style, px, with_logo ? &logo : nullptr);
    // Without this use of the pixels the compiler could drop the render.
    benchmark::DoNotOptimize(image.pixels.data());
  }
}

void BM_RenderSquare(benchmark::State& state) {
  render_image_at(state, Dots::Square, false);
}
void BM_RenderRounded(benchmark::State& state) {
  render_image_at(state, Dots::Rounded, false);
}
void BM_RenderCircleLogo(benchmark::State& state) {
  render_image_at(state, Dots::Circle, true);
}

BENCHMARK(BM_RenderSquare)->Arg(640)->Arg(1200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderRounded)->Arg(640)->Arg(1200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderCircleLogo)->Arg(640)->Arg(1200)->Unit(benchmark::kMillisecond);

}  // namespace
