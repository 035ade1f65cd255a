// One Letter sticker sheet of 20 codes drawn and compressed for the PDF, as the batch does.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "print.hpp"
#include "render.hpp"

namespace {

using namespace quillfen;

std::vector<RgbaBitmap> sticker_codes() {
  std::vector<RgbaBitmap> codes;
  for (int i = 0; i < 20; ++i) {
    const auto matrix = render::qr_matrix("https://example.com/table/" + std::to_string(i), false);
    // A text that gives no matrix leaves an empty bitmap in its place, so the list keeps 20
    // entries and item numbers still follow the codes.
    codes.push_back(matrix ? render::render_image(*matrix, Style{}, 450, nullptr) : RgbaBitmap{});
  }
  return codes;
}

void BM_StickerSheetPage(benchmark::State& state) {
  const std::vector<RgbaBitmap> codes = sticker_codes();
  std::vector<PrintItem> items;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    // Each item points into codes, which must therefore outlive items and keep its size; being
    // const and declared first ensures both.
    items.push_back({"Table " + std::to_string(i + 1), std::nullopt, &codes[i]});
  }
  PrintOptions options;
  options.layout = PrintTemplate::Stickers;
  options.paper = Paper::Letter;
  for (auto _ : state) {
    // The list starts empty in each pass, so pages of earlier passes do not pile up in memory.
    std::vector<PdfPage> pages;
    for (const RgbBitmap& page : print::paginate(options, items)) print::add_pdf_page(pages, page);
    benchmark::DoNotOptimize(pages.data());
  }
}
BENCHMARK(BM_StickerSheetPage)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
