// Batch tables pasted or opened as CSV/TSV/TXT: any text gives at most 500 rows in input order.
#include <cstddef>
#include <cstdint>
#include <string_view>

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
    if (row.result && !payload::encode(*row.result))
      fuzzing::broken("a row holds a payload that does not encode");
  }
  // A cell holding a whole code text is taken as that code only when it encodes to the cell.
  const Payload cell = batch::classify_cell(text);
  const std::string_view trimmed = trim(text);
  if (batch::find_code_text(trimmed) == std::size_t{0} && cell.kind() != PayloadKind::Text) {
    const auto encoded = payload::encode(cell);
    if (!encoded || *encoded != trimmed) fuzzing::broken("a code text cell changed its text");
  }
  if (const auto at = batch::find_code_text(text); at && *at >= text.size())
    fuzzing::broken("code text found past the end");
  return 0;
}
