// The table reader on tables a user really has and on the large inputs of the fuzz runs, each
// beside one plain pass over the same bytes (counting line ends and separators with memchr
// and a loop): the ratio of the two says how many passes' worth of work the reader does, which
// stays the same on a loaded machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "batch.hpp"
#include "batch_stress_inputs.hpp"

namespace {

using quillfen::testing::TABLE_LIMIT;

// Many short rows: reading stops after the 500th.
std::string short_rows() {
  std::string text = "name,url,type\n";
  for (int i = 0; text.size() < TABLE_LIMIT; ++i) {
    text += "Table " + std::to_string(i) + ",shop.example/menu/" + std::to_string(i) + ",link\n";
  }
  return text;
}

// 500 rows of long quoted text cells: every byte is read.
std::string long_rows() {
  std::string text = "name;text\n";
  const std::string filler(TABLE_LIMIT / 500 - 40, 'x');
  for (int i = 0; i < 500; ++i) {
    text += "Row " + std::to_string(i) + ";\"" + filler.substr(0, 200) + "\"\"\n" + filler + "\"\n";
  }
  return text;
}

// One quote left open at the start: the whole text is one record.
std::string one_open_record() {
  std::string text = "\"";
  while (text.size() < TABLE_LIMIT) text += "a,b;c\tWIFI:T:WPA;S:x;P:y;;\n";
  return text;
}

// A spreadsheet's 500 rows of a menu with a header, as most tables are.
std::string menu_table() {
  std::string text = "Name;Link;Preis\r\n";
  for (int i = 0; i < 500; ++i) {
    text += "Kaffee " + std::to_string(i) + ";https://cafe.example/menu/" + std::to_string(i) +
            ";3,50 \xE2\x82\xAC\r\n";
  }
  return text;
}

void parse(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(quillfen::batch::parse_table(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The floor: one look at every byte.
void one_pass(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    std::size_t lines = 0;
    for (const char *at = text.data(), *end = at + text.size();
         (at = static_cast<const char*>(std::memchr(at, '\n', end - at))) != nullptr; ++at) {
      ++lines;
    }
    const auto separators =
        std::count_if(text.begin(), text.end(), [](char c) { return c == ',' || c == ';'; });
    benchmark::DoNotOptimize(lines);
    benchmark::DoNotOptimize(separators);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void register_pair(const std::string& name, std::string text) {
  const auto shared = std::make_shared<const std::string>(std::move(text));
  benchmark::RegisterBenchmark(("BM_ParseTable/" + name).c_str(), [shared](
                                                                      benchmark::State& state) {
    parse(state, *shared);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("BM_OnePass/" + name).c_str(), [shared](benchmark::State& state) {
    one_pass(state, *shared);
  })->Unit(benchmark::kMillisecond);
}

const bool registered = [] {
  register_pair("menu-500-rows", menu_table());
  register_pair("short-rows", short_rows());
  register_pair("long-rows", long_rows());
  register_pair("one-open-record", one_open_record());
  for (auto& [name, text] : quillfen::testing::batch_stress_inputs())
    register_pair("stress-" + name, std::move(text));
  return true;
}();

}  // namespace
