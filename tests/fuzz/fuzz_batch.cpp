// Batch tables pasted or opened as CSV/TSV/TXT: any text gives at most 500 rows in input order,
// and a table is cut only after its 500th row.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "batch.hpp"
#include "fuzz_support.hpp"

using namespace quillfen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = fuzzing::as_text(data, size);
  // The bytes as an opened file: UTF-16, UTF-8 or Windows-1252, always well-formed UTF-8. (The
  // large inputs time the table reader; the fuzzer's own inputs are never larger than this.)
  if (size <= 65536 && !fuzzing::valid_utf8(batch::table_text(text)))
    fuzzing::broken("an opened table is not UTF-8");
  const batch::Table table = batch::parse_table(text);
  if (table.first_line_left_out && (table.rows.size() != batch::MAX_ROWS ||
                                    *table.first_line_left_out <= table.rows.back().line))
    fuzzing::broken("a table cut before its 500th row");
  const std::vector<BatchRow>& rows = table.rows;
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
