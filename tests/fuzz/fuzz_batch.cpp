// Batch tables pasted or opened as CSV/TSV/TXT: any text gives at most 500 rows in input order.
#include <cstddef>
#include <cstdint>

#include "batch.hpp"
#include "fuzz_support.hpp"

using namespace quillfen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = fuzzing::as_text(data, size);
  const auto rows = batch::parse_rows(text);
  if (rows.size() > batch::MAX_ROWS) fuzzing::broken("more than 500 rows");
  unsigned previous = 0;
  for (const BatchRow& row : rows) {
    if (row.line <= previous) fuzzing::broken("row lines not increasing");
    previous = row.line;
    if (row.result) (void)payload::encode(*row.result);
  }
  (void)batch::classify_cell(text);
  if (const auto at = batch::find_code_text(text); at && *at >= text.size())
    fuzzing::broken("code text found past the end");
  return 0;
}
