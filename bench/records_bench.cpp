// The design fingerprint runs every frame; the library is written after every change.
#include <benchmark/benchmark.h>

#include "records.hpp"

namespace quillfen {
namespace {

Design design_with_logo(std::size_t logo_bytes) {
  Design design;
  design.name = "Menu";
  design.payload = Payload::Contact{
      "Ann Lee",         "Tallowmer",           "Chef",      "+1 555 0100",
      "ann@example.com", "https://example.com", "1 Main St", "Ask for the \"special\""};
  std::vector<std::uint8_t> logo(logo_bytes);
  for (std::size_t i = 0; i < logo.size(); ++i) logo[i] = static_cast<std::uint8_t>(i * 31);
  design.logo_png = std::move(logo);
  return design;
}

void BM_DesignFingerprint(benchmark::State& state) {
  Design design = design_with_logo(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(design.to_json());
}
BENCHMARK(BM_DesignFingerprint)->Arg(0)->Arg(30000)->Arg(1000000);

// The fingerprint as the preview takes it each frame, the logo's text kept between frames.
void BM_DesignFingerprintCachedLogo(benchmark::State& state) {
  Design design = design_with_logo(static_cast<std::size_t>(state.range(0)));
  LogoTextCache cache;
  for (auto _ : state) benchmark::DoNotOptimize(design.to_json(cache));
}
BENCHMARK(BM_DesignFingerprintCachedLogo)->Arg(0)->Arg(30000)->Arg(1000000);

void BM_LibraryRoundTrip(benchmark::State& state) {
  Library library;
  library.schema = 1;
  for (int i = 0; i < 50; ++i) library.codes.push_back(design_with_logo(5000));
  for (auto _ : state) {
    std::string bytes = library.to_json_pretty().value();
    benchmark::DoNotOptimize(Library::from_json(bytes));
  }
}
BENCHMARK(BM_LibraryRoundTrip);

}  // namespace
}  // namespace quillfen
