// The Batch tab's two panels: the table input on the left, the counts, sheet choices, export
// buttons or progress, and the list of rows on the right.
#include "app/batch/batch_tab.hpp"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <string_view>

#include "app.hpp"
#include "app/make/make_tab.hpp"
#include "app/widgets/fallback_fonts.hpp"
#include "app/widgets/layout.hpp"
#include "app/widgets/widgets.hpp"
#include "text.hpp"
#include "theme.hpp"

namespace quillfen::app {
namespace {

// Grid rows drawn at most; the rest are counted below the grid.
constexpr std::size_t GRID_ROWS = 300;
constexpr std::size_t CELL_CHARACTERS = 48;
constexpr int PASTE_BOX_LINES = 14;
// An example for the empty paste box; the same in every language.
constexpr const char* PASTE_HINT =
    "Table 1, https://example.com/t/1\nTable 2, https://example.com/t/2";

// The batch's order: the layouts that fit many codes on a page first.
constexpr PrintTemplate LAYOUTS[] = {PrintTemplate::Stickers, PrintTemplate::Cards,
                                     PrintTemplate::MiniSign, PrintTemplate::Flyer,
                                     PrintTemplate::Sign,     PrintTemplate::TableTent};

std::string with_count(Lang lang, TextKey key, std::size_t n) {
  std::string text = i18n::text_string(lang, key);
  const std::string placeholder = "{n}", number = std::to_string(n);
  // The search resumes behind the inserted number, at its new length: with n = 12, "{n} / {n}"
  // becomes "12 / {n}", the search goes on from offset 2 and finds the second placeholder at 5.
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + number.size())) {
    text.replace(at, placeholder.size(), number);
  }
  return text;
}

void layout_row(BatchState& batch, Lang lang) {
  const std::string layout = i18n::text_string(lang, TextKey::Layout);
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(layout.c_str());
  for (const PrintTemplate choice : LAYOUTS) {
    const std::string label =
        flow_label(i18n::text_string(lang, layout_name_key(choice)), false, tick_box_extra());
    if (ImGui::RadioButton(label.c_str(), batch.batch_template == choice)) {
      batch.batch_template = choice;
    }
  }
}

// The paper is the Print tab's too (set_sheet_paper).
void paper_row(App& app, double now) {
  const std::string paper = i18n::text_string(app.ui_lang, TextKey::Paper);
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(paper.c_str());
  // Read once, so both buttons are drawn against the paper this frame started with, even when the
  // first one has just changed it.
  const Paper before = app.print.print_options.paper;
  flow_item(tick_box_width("US Letter"), false);
  if (ImGui::RadioButton("US Letter", before == Paper::Letter))
    set_sheet_paper(app.print, Paper::Letter, now);
  flow_item(tick_box_width("A4"), false);
  if (ImGui::RadioButton("A4", before == Paper::A4)) set_sheet_paper(app.print, Paper::A4, now);
  const std::string names =
      flow_label(i18n::text_string(app.ui_lang, TextKey::PrintRowNames), false, tick_box_extra());
  ImGui::Checkbox(names.c_str(), &app.batch.batch_print_names);
}

void progress_bar(const BatchState& batch, Lang lang) {
  const BatchJob& job = *batch.batch_job;
  // The worker's threads raise this counter while the frame is drawn, so one reading serves both
  // the bar and its text. A ZIP export adds 1 per row, a PDF export a whole page's rows at a time.
  const std::uint64_t done = job.progress->load();
  // A total of 0 is divided as 1, and the result is held to 1.0: 30 of 120 rows give 0.25.
  const double fraction = std::min(
      static_cast<double>(done) / static_cast<double>(std::max<std::size_t>(job.total, 1)), 1.0);
  const std::string overlay = i18n::text_string(lang, TextKey::Working) + " " +
                              std::to_string(done) + " / " + std::to_string(job.total);
  ImGui::PushStyleColor(ImGuiCol_PlotHistogram, theme::vec(theme::palette().accent));
  ImGui::ProgressBar(static_cast<float>(fraction), ImVec2(-1, 0), overlay.c_str());
  ImGui::PopStyleColor();
}

void export_buttons(App& app, std::size_t ready, double now) {
  // Both buttons stay visible but take no clicks while no row has a payload; start_batch turns
  // down an empty list as well.
  ImGui::BeginDisabled(ready == 0);
  if (flow_button(i18n::text_string(app.ui_lang, TextKey::SaveAllZip), true, true))
    app.start_batch(false, now);
  if (flow_button(i18n::text_string(app.ui_lang, TextKey::PrintSheetsPdf), false))
    app.start_batch(true, now);
  ImGui::EndDisabled();
}

// Draws at most GRID_ROWS rows, since each drawn row builds its texts again every frame; with 450
// rows the grid shows 300 and the line below it reads "… +150".
void rows_grid(const BatchState& batch, Lang lang) {
  const theme::Palette& colours = theme::palette();
  const std::size_t shown = std::min(batch.batch_rows.size(), GRID_ROWS);
  const ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchProp;
  if (ImGui::BeginTable("##batch-rows", 3, flags)) {
    ImGui::TableSetupColumn("line", ImGuiTableColumnFlags_WidthFixed);
    // The line column takes the width of its content; the name and result columns share what is
    // left 1 to 2.
    ImGui::TableSetupColumn("name", ImGuiTableColumnFlags_WidthStretch, 1.0f);
    ImGui::TableSetupColumn("result", ImGuiTableColumnFlags_WidthStretch, 2.0f);
    const std::string line_word = i18n::text_string(lang, TextKey::Line);
    for (std::size_t i = 0; i < shown; ++i) {
      const BatchRow& row = batch.batch_rows[i];
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      const std::string line = line_word + " " + std::to_string(row.line);
      ImGui::TextUnformatted(line.c_str());
      ImGui::TableNextColumn();
      const std::string name = first_characters(row.name, CELL_CHARACTERS);
      ImGui::TextUnformatted(name.c_str());
      ImGui::TableNextColumn();
      sized_text(row_result_text(lang, row), 15,
                 row.result ? colours.success_text : colours.warning_text);
    }
    ImGui::EndTable();
  }
  if (batch.batch_rows.size() > GRID_ROWS) {
    const std::string more = "\xE2\x80\xA6 +" + std::to_string(batch.batch_rows.size() - GRID_ROWS);
    ImGui::TextUnformatted(more.c_str());
  }
}

}  // namespace

// with_count fills in {n} with the row limit first. Only the first {line} is replaced, and a text
// without one is kept as it is.
std::string rows_cut_text(Lang lang, unsigned line) {
  std::string text = with_count(lang, TextKey::RowsCut, batch::MAX_ROWS);
  const std::string placeholder = "{line}";
  if (const std::size_t at = text.find(placeholder); at != std::string::npos)
    text.replace(at, placeholder.size(), std::to_string(line));
  return text;
}

// Cuts at a byte where a character starts, so no UTF-8 sequence is split; a shorter text comes
// back whole, and nothing marks a cut. For "héllo" and a count of 2, é takes bytes 1 and 2, and
// the l at byte 3 is the third start, so bytes 0 to 2 are kept.
std::string first_characters(std::string_view text, std::size_t count) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Each byte that is not a UTF-8 continuation byte starts a character.
    if (!quillfen::text::is_continuation_byte(text[i]) && characters++ == count) {
      return std::string(text.substr(0, i));
    }
  }
  return std::string(text);
}

std::string row_result_text(Lang lang, const BatchRow& row) {
  if (!row.result) {
    // An empty row has a message of its own here; the Make tab shows none for it.
    const auto code = static_cast<std::uint8_t>(row.result.error());
    if (code == 0) return i18n::text_string(lang, TextKey::PleaseFillIn);
    return validation_message(lang, code).value_or(std::string());
  }
  return i18n::text_string(lang, kind_name_key(row.result->kind())) + " \xC2\xB7 " +
         first_characters(payload::label(*row.result), CELL_CHARACTERS);
}

void batch_tab_input(App& app, double now) {
  const theme::Palette& colours = theme::palette();
  ImGui::BeginChild("##batch-input", ImVec2(0, 0), false);
  const OpenCard card = begin_card("batch-input-card");
  sized_text(i18n::text_string(app.ui_lang, TextKey::Batch), 19, colours.text, true);
  wrapped_text(i18n::text_string(app.ui_lang, TextKey::MakeManyCodes), 15, colours.text);
  vertical_space(4);
  // The file dialog runs inside this call, in the middle of the frame, so a table opened here is
  // already in the box drawn below.
  if (ImGui::Button(i18n::text_string(app.ui_lang, TextKey::OpenCsv).c_str())) app.open_csv(now);

  // Pushed before the height is worked out, so that PASTE_BOX_LINES lines of this font fit, and
  // kept until the hint has been drawn in it too.
  ImGui::PushFont(monospace_font());
  const ImGuiStyle& style = ImGui::GetStyle();
  const float height = ImGui::GetTextLineHeight() * PASTE_BOX_LINES + style.FramePadding.y * 2;
  // Cells copied from a spreadsheet are tab-separated; without this flag ImGui drops every tab
  // of a paste, and the Tab key leaves the box instead of typing one.
  ImGui::InputTextMultiline("##batch-text", &app.batch.batch_text, ImVec2(-1, height),
                            ImGuiInputTextFlags_AllowTabInput);
  if (app.batch.batch_text.empty()) {
    // ImGui 1.86 has no hint for multi-line boxes: the hint is drawn over the empty box.
    const ImVec2 corner = ImGui::GetItemRectMin();
    // The hint goes to the draw list alone: it is not an item, takes no room in the layout and
    // never gets into batch_text.
    ImGui::GetWindowDrawList()->AddText(
        ImVec2(corner.x + style.FramePadding.x, corner.y + style.FramePadding.y),
        ImGui::GetColorU32(ImGuiCol_TextDisabled), PASTE_HINT);
  }
  ImGui::PopFont();

  wrapped_text(i18n::text_string(app.ui_lang, TextKey::UsesMakeStyle), 15, colours.text);
  end_card(card);
  ImGui::EndChild();
}

// Without a change this costs one string comparison. Two empty strings are equal, so nothing is
// parsed before the first text arrives. An export under way works on its own list of rows and is
// not affected when batch_rows is replaced.
void reparse_batch_table(BatchState& batch, FallbackFonts* fonts) {
  if (batch.batch_text == batch.batch_parsed_text) return;
  batch::Table table = batch::parse_table(batch.batch_text);
  batch.batch_rows = std::move(table.rows);
  batch.batch_cut_line = table.first_line_left_out;
  batch.batch_parsed_text = batch.batch_text;
  if (fonts != nullptr) fonts->note(batch.batch_text);
}

void batch_tab_output(App& app, std::size_t ready, std::size_t fix, double now) {
  const theme::Palette& colours = theme::palette();
  // With no rows the panel shows the invitation and returns before a card is opened, so there is
  // none to end.
  if (app.batch.batch_rows.empty()) {
    vertical_space(80);
    wrapped_text(i18n::text_string(app.ui_lang, TextKey::MakeManyCodes), 15, colours.text);
    return;
  }
  const OpenCard card = begin_card("batch-output-card");
  tick_badge(colours.success_text, with_count(app.ui_lang, TextKey::CodesReady, ready));
  if (fix > 0)
    wrapped_text(with_count(app.ui_lang, TextKey::RowsNeedFix, fix), 15, colours.warning_text);
  if (app.batch.batch_cut_line)
    wrapped_text(rows_cut_text(app.ui_lang, *app.batch.batch_cut_line), 15, colours.warning_text);
  vertical_space(4);
  layout_row(app.batch, app.ui_lang);
  paper_row(app, now);
  vertical_space(4);
  // A running export takes the place of the buttons, which keeps a second one from being started
  // here. The layout and paper can still be changed, but the running job keeps the values it was
  // given.
  if (app.batch.batch_job)
    progress_bar(app.batch, app.ui_lang);
  else
    export_buttons(app, ready, now);
  end_card(card);

  vertical_space(8);
  // A child of its own, so the rows scroll while the counts and buttons above stay in place;
  // EndChild is due whatever BeginChild returns.
  ImGui::BeginChild("##batch-grid", ImVec2(0, 0), false);
  rows_grid(app.batch, app.ui_lang);
  ImGui::EndChild();
}

}  // namespace quillfen::app
