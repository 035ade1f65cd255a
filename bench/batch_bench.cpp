#include <benchmark/benchmark.h>

#include <string>

#include "batch.hpp"

namespace {

constexpr std::size_t FIVE_MIB = 5 * 1024 * 1024;

// Many short rows: reading stops after the 500th.
std::string short_rows() {
  std::string text = "name,url,type\n";
  for (int i = 0; text.size() < FIVE_MIB; ++i) {
    text += "Table " + std::to_string(i) + ",shop.example/menu/" + std::to_string(i) + ",link\n";
  }
  return text;
}

// 500 rows of long quoted text cells: every byte is read.
std::string long_rows() {
  std::string text = "name;text\n";
  const std::string filler(FIVE_MIB / 500 - 40, 'x');
  for (int i = 0; i < 500; ++i) {
    text += "Row " + std::to_string(i) + ";\"" + filler.substr(0, 200) + "\"\"\n" + filler + "\"\n";
  }
  return text;
}

// One quote left open at the start: the whole text is one record.
std::string one_open_record() {
  std::string text = "\"";
  while (text.size() < FIVE_MIB) text += "a,b;c\tWIFI:T:WPA;S:x;P:y;;\n";
  return text;
}

void run(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(quillfen::batch::parse_rows(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ParseRowsShortRows(benchmark::State& state) {
  run(state, short_rows());
}
void BM_ParseRowsLongRows(benchmark::State& state) {
  run(state, long_rows());
}
void BM_ParseRowsOneOpenRecord(benchmark::State& state) {
  run(state, one_open_record());
}

}  // namespace

BENCHMARK(BM_ParseRowsShortRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseRowsLongRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseRowsOneOpenRecord)->Unit(benchmark::kMillisecond);
