#pragma once
// The Batch tab: the table input (side panel) and the rows, checks and exports (central panel).
#include <cstddef>
#include <string>
#include <string_view>

#include <optional>
#include <vector>
#include "app/batch/batch_job.hpp"
#include "batch.hpp"
#include "i18n.hpp"
#include "print.hpp"

namespace quillfen {
class App;
// The Batch tab's state: the pasted table, its parsed rows and the running export.
struct BatchState {
  std::string batch_text;
  std::string batch_parsed_text;
  std::vector<BatchRow> batch_rows;
  // The line from which the table's rows past batch::MAX_ROWS are left out, if there are any.
  std::optional<unsigned> batch_cut_line;
  bool batch_print_names = true;
  PrintTemplate batch_template = PrintTemplate::Stickers;
  std::optional<BatchJob> batch_job;
};

namespace app {
class FallbackFonts;

// Parses the pasted table again when it changed since the rows were made; its characters are
// noted for the fonts (when there are fallbacks).
void reparse_batch_table(BatchState& batch, FallbackFonts* fonts);
void batch_tab_input(App& app, double now);
// ready: rows with a payload; fix: rows with an error.
void batch_tab_output(App& app, std::size_t ready, std::size_t fix, double now);

// The first count characters of UTF-8 text.
std::string first_characters(std::string_view text, std::size_t count);
// The note under the counts of a table cut after batch::MAX_ROWS rows, from its line `line`.
std::string rows_cut_text(Lang lang, unsigned line);
// The grid's last column: the error's message, or the kind name, " · " and the label.
std::string row_result_text(Lang lang, const BatchRow& row);

}  // namespace app
}  // namespace quillfen
