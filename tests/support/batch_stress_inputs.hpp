#pragma once
// The large batch tables of tests/fuzz/stress_inputs.py, at the program's table limit, for the
// tests and benchmarks that read them natively.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillfen::testing {

inline constexpr std::size_t TABLE_LIMIT = 5'242'880;

// unit repeated to exactly size bytes.
inline std::string fill(std::string_view unit, std::size_t size) {
  std::string out;
  out.reserve(size + unit.size());
  while (out.size() < size) out += unit;
  out.resize(size);
  return out;
}

// Name and text of each input, in the script's order (keep the two lists the same).
inline std::vector<std::pair<std::string, std::string>> batch_stress_inputs() {
  return {
      {"one-open-quote", "\"" + fill("a\n", TABLE_LIMIT - 1)},
      {"quote-every-line", fill("x\"y\n", TABLE_LIMIT)},
      {"one-long-row", fill(",", TABLE_LIMIT)},
      {"semicolon-wifi-cells", "name;WIFI:" + fill(";S:x", TABLE_LIMIT - 10)},
      {"short-lines", fill("x\n", TABLE_LIMIT)},
      {"blank-lines", fill("\n", TABLE_LIMIT)},
      {"byte-order-marks", fill("\xEF\xBB\xBF", TABLE_LIMIT - 2) + "ok"},
      {"dotted-cell", fill("a.", TABLE_LIMIT)},
      {"header-cells", fill("name,", TABLE_LIMIT - 20) + "\nShop,example.org\n"},
      {"code-texts", fill("begin:WIFI:", TABLE_LIMIT)},
      {"doubled-quotes", "\"" + fill("\"\"", TABLE_LIMIT - 2) + "\""},
      {"non-alphanumeric-header",
       fill("(((((", TABLE_LIMIT / 2) + "name" + fill(")", TABLE_LIMIT / 2)},
      {"lone-carriage-returns", fill("x\r", TABLE_LIMIT)},
  };
}

}  // namespace quillfen::testing
