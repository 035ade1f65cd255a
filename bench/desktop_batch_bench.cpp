// Whole batch exports of the largest table (500 rows), run on this thread: a ZIP of PNG and SVG
// files and a PDF of sticker sheets. Slow, so a few single runs are taken and the median kept.
// The peak-memory runs take the row count as their argument (500 and 5,000), so that a memory
// that grows with the rows shows.
#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include <sys/resource.h>
#include <unistd.h>

#include "app/batch/worker.hpp"

namespace quillfen {
namespace {

constexpr std::size_t ROWS = 500;

app::batch::Job job_of(const std::filesystem::path& path, bool pdf, std::size_t rows) {
  app::batch::Job job;
  for (std::size_t i = 1; i <= rows; ++i) {
    job.rows.push_back({"Table " + std::to_string(i),
                        Payload{Payload::Link{"https://example.com/t/" + std::to_string(i)}}});
  }
  job.path = path;
  job.style.fg = Rgb{0x1B, 0x16, 0x3A};
  job.style.bg = Rgb{0xFF, 0xFF, 0xFF};
  job.style.quiet_zone = 4;
  if (pdf) {
    app::batch::SheetSnapshot sheet;
    sheet.options.layout = PrintTemplate::Stickers;
    sheet.options.paper = Paper::Letter;
    sheet.options.footer = "Thank you";
    job.sheet = sheet;
  }
  job.progress = std::make_shared<std::atomic<std::uint64_t>>(0);
  job.channel = std::make_shared<BatchChannel>();
  return job;
}

void run_export(benchmark::State& state, bool pdf, std::size_t rows = ROWS) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("quillfen-batch-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / (pdf ? "stickers.pdf" : "codes.zip");
  for (auto _ : state) {
    app::batch::Job job = job_of(path, pdf, rows);
    const std::shared_ptr<BatchChannel> channel = job.channel;
    app::batch::run_batch(std::move(job));
    const BatchChannel::Received received = channel->try_receive();
    const auto* message = std::get_if<BatchMessage>(&received);
    if (message == nullptr || !std::holds_alternative<std::filesystem::path>(*message)) {
      state.SkipWithError("the batch failed");
      break;
    }
  }
  std::error_code ignored;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path, ignored));
  std::filesystem::remove_all(folder, ignored);
}

void BM_BatchZip500(benchmark::State& state) {
  run_export(state, false);
}
void BM_BatchStickerPdf500(benchmark::State& state) {
  run_export(state, true);
}

// One batch of state.range(0) rows; run alone in its process (--benchmark_filter, as
// scripts/bench-peers.sh does), the peak resident memory is that batch's own.
void peak_memory(benchmark::State& state, bool pdf) {
  run_export(state, pdf, static_cast<std::size_t>(state.range(0)));
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
void BM_BatchStickerPdfPeakMemory(benchmark::State& state) {
  peak_memory(state, true);
}
void BM_BatchZipPeakMemory(benchmark::State& state) {
  peak_memory(state, false);
}

BENCHMARK(BM_BatchZip500)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(BM_BatchStickerPdfPeakMemory)
    ->Arg(500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_BatchZipPeakMemory)
    ->Arg(500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_BatchStickerPdf500)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

}  // namespace
}  // namespace quillfen
