// The Batch tab driven frame by frame with the fake platform: the rows and counts it shows, its
// buttons, the opened tables, and the batches it starts.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "app/batch/batch_tab.hpp"
#include "app/batch/worker.hpp"
#include "app_harness.hpp"
#include "log.hpp"
#include "recording_log.hpp"
#include "storage.hpp"
#include "ui_text.hpp"

namespace quillfen {
namespace {

using testing::AppHarness;
using testing::text;

// A harness past its splash, in English whatever the machine's locale.
struct EnglishHarness : AppHarness {
  // The tests look for literal English such as "Codes ready: 2", so the language is fixed before
  // the splash is skipped. A test that needs another language sets ui_lang again after
  // construction.
  EnglishHarness() {
    app().ui_lang = Lang::En;
    skip_splash();
  }
};

// A table of count link rows after a header, then the rows given.
std::string table(std::size_t count, const std::string& more = "") {
  std::string out = "name,url\n";
  for (std::size_t i = 1; i <= count; ++i) {
    out += "Table " + std::to_string(i) + ",https://example.com/t/" + std::to_string(i) + "\n";
  }
  return out + more;
}

// Shows the Batch tab with the text for one frame, so that App::ui parses it.
void show(AppHarness& h, const std::string& batch_text) {
  h.app().tab = Tab::Batch;
  h.app().batch.batch_text = batch_text;
  // The rows are parsed during a frame, so without this one batch_rows would still belong to the
  // earlier text.
  h.frame();
}

// A row is ready when its result holds a payload and not a PayloadError. draw_output() passes the
// remainder as the rows that need a fix, so the two numbers add up to the size of the table.
std::size_t ready_rows(const App& app) {
  return static_cast<std::size_t>(
      std::count_if(app.batch.batch_rows.begin(), app.batch.batch_rows.end(),
                    [](const BatchRow& row) { return row.result.has_value(); }));
}

// The name is shared by the draw and by the window lookup in click_control(), so both must use
// this constant. ImGui does not display what follows "##".
constexpr const char* PROBE = "##batch-probe";

// Draws the main panel alone in a window of its own, tall enough that no grid row is clipped;
// with captured, returns every text it drew as ImGui's text log writes it (one line per row of
// items).
std::string draw_output(AppHarness& h, bool captured = false) {
  App& app = h.app();
  // The display is made as tall as the probe window. For the 300 rows of the largest grid tested
  // here, 16,000 pixels leave about 53 for each.
  ImGui::GetIO().DisplaySize = ImVec2(1180, 16000);
  return h.panel_frame(
      PROBE, ImVec2(0, 0), ImVec2(900, 16000),
      ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings, captured, [&] {
        // Counted inside the callback from the rows as they are at drawing time, so a click that
        // changes the app is followed by matching numbers in the next draw.
        const std::size_t ready = ready_rows(app);
        app::batch_tab_output(app, ready, app.batch.batch_rows.size() - ready, h.now());
      });
}

std::string output_text(AppHarness& h) {
  return draw_output(h, true);
}

// The search goes on one byte after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa". The needle must not be empty, as that would match at every position.
std::size_t occurrences(const std::string& haystack, const std::string& needle) {
  std::size_t count = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + 1)) {
    ++count;
  }
  return count;
}

// The outcome of click_control(). Missing means that no probed point hit the control; a disabled
// control is clicked just like an enabled one, so a test can check that the click had no effect.
enum class Button { Missing, Enabled, Disabled };

// Clicks the control of the output card with this label in the probe window, found by moving
// the mouse over the card until ImGui reports it under the pointer (disabled ones are found too).
Button click_control(AppHarness& h, const std::string& label) {
  // The first draw creates the window, without which the lookup by name would return null.
  draw_output(h);
  ImGuiWindow* window = ImGui::FindWindowByName(PROBE);
  // ImGui makes an id by hashing a label with its parent's id as the seed. The chain window, card,
  // label must therefore match the nesting of the panel; a changed card name or an extra id level
  // would make every control Missing.
  const ImGuiID card = ImHashStr("batch-output-card", 0, window->ID);
  const ImGuiID button = ImHashStr(label.c_str(), 0, card);
  ImGuiIO& io = ImGui::GetIO();
  // The grid has 34 columns and 100 lines, at most 3,400 draws. A control at least 25 pixels wide
  // and 4 high within this area cannot slip between the points.
  for (float x = 30; x < 880; x += 25) {
    for (float y = 0; y < 400; y += 4) {
      io.MousePos = ImVec2(x, y);
      draw_output(h);
      // The hovered id is worked out while the widgets are drawn, so it is read after a draw with
      // the mouse at the new place.
      if (GImGui->HoveredId != button) continue;
      // Read before the click, which may change the state of the control or take it off the card.
      const Button found = GImGui->HoveredIdDisabled ? Button::Disabled : Button::Enabled;
      // An ImGui button acts on the release, so the press and the release each need a draw of
      // their own. The mouse is up again at the end, ready for the next search.
      io.MouseDown[0] = true;
      draw_output(h);
      io.MouseDown[0] = false;
      draw_output(h);
      return found;
    }
  }
  return Button::Missing;
}

// Frames until the running batch has reported, at most a minute.
void wait_for_batch(AppHarness& h) {
  // The steady clock is used so that a change of the system time neither shortens nor lengthens
  // the wait.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (h.app().batch.batch_job && std::chrono::steady_clock::now() < give_up) {
    // The pause gives the worker thread time to run, and the frame after it lets the app take up
    // the result; batch_job is empty once the batch has been reported.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    h.frame(0.1);
  }
  // A fatal assertion in a helper ends the helper only, so the calling test goes on to its own
  // checks.
  ASSERT_FALSE(h.app().batch.batch_job.has_value()) << "the batch did not finish";
}

TEST(BatchTab, CountsReadyRowsAndRowsThatNeedAFix) {
  EnglishHarness h;
  show(h, table(2, "Broken,not a link at all\n"));
  ASSERT_EQ(h.app().batch.batch_rows.size(), 3u);
  const std::string shown = output_text(h);
  EXPECT_NE(shown.find("Codes ready: 2"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Rows that need a fix (skipped): 1"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Line 2"), std::string::npos) << shown;
  EXPECT_NE(shown.find(app::row_result_text(Lang::En, h.app().batch.batch_rows[0])),
            std::string::npos);
  EXPECT_NE(shown.find(app::row_result_text(Lang::En, h.app().batch.batch_rows[2])),
            std::string::npos);

  show(h, table(2));
  const std::string all_ready = output_text(h);
  EXPECT_NE(all_ready.find("Codes ready: 2"), std::string::npos);
  // With nothing to fix the line is left out altogether and does not appear with a zero.
  EXPECT_EQ(all_ready.find("Rows that need a fix"), std::string::npos);

  show(h, "");
  const std::string empty = output_text(h);
  // An empty table shows the hint in place of the counts. Only the first 30 bytes are searched
  // for, so a line break further on in the drawn text does not matter.
  EXPECT_NE(empty.find(text(TextKey::MakeManyCodes).substr(0, 30)), std::string::npos) << empty;
  EXPECT_EQ(empty.find("Codes ready"), std::string::npos);
}

// The paste box is the one text box of the side panel: click down the panel until one is active.
bool focus_paste_box(EnglishHarness& h) {
  // Clicks at x = 200 from y = 60 to 690 in steps of 10. Whatever lies above the box is clicked as
  // well, so tests call this before they set up the state they check.
  for (float y = 60; y < 700; y += 10) {
    h.click(ImVec2(200, y));
    // A pressed button can be the active item too; only a text box also owns the input state. The
    // test against 0 is needed because both ids are 0 when nothing is active.
    if (GImGui->ActiveId != 0 && GImGui->ActiveId == GImGui->InputTextState.ID) return true;
  }
  return false;
}

TEST(BatchTab, TextTypedIntoThePasteBoxBecomesRows) {
  EnglishHarness h;
  h.app().tab = Tab::Batch;
  h.frame();
  ASSERT_TRUE(focus_paste_box(h));
  h.type("url\nhttps://example.com/typed");
  // One more frame after the typing, so that the edited text is parsed before the rows are
  // checked.
  h.frame();
  EXPECT_EQ(h.app().batch.batch_text, "url\nhttps://example.com/typed");
  ASSERT_EQ(h.app().batch.batch_rows.size(), 1u);
  EXPECT_TRUE(h.app().batch.batch_rows[0].result.has_value());
  // Equal texts mean that the rows shown belong to what is in the box now, not to an earlier state
  // of it.
  EXPECT_EQ(h.app().batch.batch_parsed_text, h.app().batch.batch_text);
}

// Cells copied from a spreadsheet are tab-separated: pasted or typed, the tabs stay and split the
// row into its name and its code.
TEST(BatchTab, ThePasteBoxKeepsPastedAndTypedTabs) {
  EnglishHarness h;
  h.app().tab = Tab::Batch;
  h.frame();
  ASSERT_TRUE(focus_paste_box(h));
  // There is no header here: a first line with a link in it has to count as a row, with the part
  // before the tab as its name.
  h.platform.clipboard_text = "Table 1\thttps://example.com/t/1";
  h.press_ctrl('V');
  h.frame();
  EXPECT_EQ(h.app().batch.batch_text, "Table 1\thttps://example.com/t/1");
  ASSERT_EQ(h.app().batch.batch_rows.size(), 1u);
  ASSERT_TRUE(h.app().batch.batch_rows[0].result.has_value());
  EXPECT_EQ(h.app().batch.batch_rows[0].name, "Table 1");
  EXPECT_EQ(h.app().batch.batch_rows[0].result->kind(), PayloadKind::Link);

  h.type("\nTable 2");
  // In ImGui the Tab key normally moves the focus to the next widget. The address typed after it
  // must arrive in the same box, which shows that the key became a character and the focus stayed.
  h.press(258);  // Tab
  h.type("https://example.com/t/2");
  h.frame();
  EXPECT_EQ(h.app().batch.batch_text,
            "Table 1\thttps://example.com/t/1\nTable 2\thttps://example.com/t/2");
  ASSERT_EQ(h.app().batch.batch_rows.size(), 2u);
  EXPECT_EQ(h.app().batch.batch_rows[1].name, "Table 2");
  EXPECT_TRUE(h.app().batch.batch_rows[1].result.has_value());
}

TEST(BatchTab, GridRowsShowTheLineTheNameAndTheKindOrTheProblem) {
  // One row for each form of the result column: a payload gives its kind, a middle dot and its
  // label, while an error gives the text of that problem. The last one is asked for in German to
  // show that the language argument is followed.
  BatchRow ready{"Cafe", Payload{Payload::Link{"https://example.com/menu"}}, 2};
  BatchRow broken{"Bad", std::unexpected(PayloadError::BadEmail), 3};
  BatchRow empty{"", std::unexpected(PayloadError::Empty), 4};
  EXPECT_EQ(app::row_result_text(Lang::En, ready),
            "Link \xC2\xB7 " + payload::label(*ready.result));
  EXPECT_EQ(app::row_result_text(Lang::En, broken), text(TextKey::CheckEmail));
  EXPECT_EQ(app::row_result_text(Lang::De, empty),
            std::string(i18n::text(Lang::De, TextKey::PleaseFillIn)));

  // An input, the number of characters to keep, and what must remain of it.
  struct Cut {
    std::string in;
    std::size_t count;
    std::string out;
  };
  // Two characters of "é€abc" are 2 + 3 = 5 bytes; counting bytes would stop after the "é". A text
  // shorter than the limit and an empty one come back unchanged.
  const Cut cuts[] = {
      {"short", 48, "short"},
      {std::string(60, 'a'), 48, std::string(48, 'a')},
      // Characters, not bytes: "é" is two bytes and "€" three.
      {"\xC3\xA9\xE2\x82\xAC"
       "abc",
       2, "\xC3\xA9\xE2\x82\xAC"},
      {"", 48, ""},
  };
  for (const Cut& c : cuts) EXPECT_EQ(app::first_characters(c.in, c.count), c.out) << c.in;
}

TEST(BatchTab, TheGridShowsTheFirst300RowsAndCountsTheRest) {
  EnglishHarness h;
  show(h, table(301));
  ASSERT_EQ(h.app().batch.batch_rows.size(), 301u);
  const std::string shown = output_text(h);
  EXPECT_EQ(occurrences(shown, "Line "), 300u);
  EXPECT_NE(shown.find("Line 301"), std::string::npos);  // the 300th row, after the header
  EXPECT_EQ(shown.find("Line 302"), std::string::npos);
  EXPECT_NE(shown.find("\xE2\x80\xA6 +1"), std::string::npos);

  // At exactly 300 rows nothing is left over, so the remainder line must be gone and not read
  // "+0".
  show(h, table(300));
  const std::string exactly = output_text(h);
  EXPECT_EQ(occurrences(exactly, "Line "), 300u);
  EXPECT_EQ(exactly.find("\xE2\x80\xA6 +"), std::string::npos);
}

TEST(BatchTab, ExportButtonsAreDisabledWithoutReadyRows) {
  EnglishHarness h;
  // One row, and it is broken: the table is not empty, yet there is nothing to export.
  show(h, "url\nnot a link\n");
  ASSERT_EQ(h.app().batch.batch_rows.size(), 1u);
  ASSERT_EQ(ready_rows(h.app()), 0u);
  const std::string shown = output_text(h);
  EXPECT_NE(shown.find(text(TextKey::SaveAllZip)), std::string::npos);
  EXPECT_NE(shown.find(text(TextKey::PrintSheetsPdf)), std::string::npos);
  // Disabled, as opposed to Missing, shows that the button is still drawn. The click was carried
  // out, so the empty dialog list below proves that it did nothing.
  EXPECT_EQ(click_control(h, text(TextKey::SaveAllZip)), Button::Disabled);
  EXPECT_EQ(click_control(h, text(TextKey::PrintSheetsPdf)), Button::Disabled);
  EXPECT_TRUE(h.platform.dialogs.empty());
  EXPECT_FALSE(h.app().batch.batch_job.has_value());

  // With a ready row the same click asks where to save.
  show(h, table(1));
  EXPECT_EQ(click_control(h, text(TextKey::SaveAllZip)), Button::Enabled);
  // No answer was queued, so the dialog is only recorded; what matters is that it was opened, for
  // saving and with this name.
  ASSERT_EQ(h.platform.dialogs.size(), 1u);
  EXPECT_TRUE(h.platform.dialogs[0].save);
  EXPECT_EQ(h.platform.dialogs[0].default_name, "quillfen-batch.zip");
}

TEST(BatchTab, LayoutPaperAndNamesAreChosenOnTheCard) {
  EnglishHarness h;
  show(h, table(2));
  App& app = h.app();
  // Starts on Letter so that the click on A4 further down is a real change.
  app.print.print_options.paper = Paper::Letter;
  EXPECT_EQ(click_control(h, text(TextKey::BusinessCards)), Button::Enabled);
  EXPECT_EQ(app.batch.batch_template, PrintTemplate::Cards);
  EXPECT_EQ(click_control(h, text(TextKey::TableTent)), Button::Enabled);
  EXPECT_EQ(app.batch.batch_template, PrintTemplate::TableTent);
  // Two layouts were chosen on the card by now, and neither has reached the Print tab's own
  // setting.
  EXPECT_EQ(app.print.print_options.layout, PrintTemplate::Sign);  // the Print tab keeps its own

  // The paper is shared with the Print tab, whose sheet is then drawn again.
  app.print.sheet_changed_at.reset();
  EXPECT_EQ(click_control(h, "A4"), Button::Enabled);
  EXPECT_EQ(app.print.print_options.paper, Paper::A4);
  EXPECT_TRUE(app.print.sheet_changed_at.has_value());
  app.print.sheet_changed_at.reset();
  EXPECT_EQ(click_control(h, "A4"), Button::Enabled);  // already chosen: nothing to redraw
  EXPECT_FALSE(app.print.sheet_changed_at.has_value());

  // Row names are printed unless switched off, so a single click has to turn the option off.
  ASSERT_TRUE(app.batch.batch_print_names);
  EXPECT_EQ(click_control(h, text(TextKey::PrintRowNames)), Button::Enabled);
  EXPECT_FALSE(app.batch.batch_print_names);
}

TEST(BatchTab, ARunningBatchShowsItsProgressInsteadOfTheButtons) {
  EnglishHarness h;
  show(h, table(3));
  // The job is put in by hand and has no worker behind it, so the progress stays at 3 of 10 while
  // the panel is drawn.
  h.app().batch.batch_job = BatchJob{};
  h.app().batch.batch_job->total = 10;
  // The counter is an atomic behind a shared pointer, which lets a worker thread advance it while
  // the panel reads it.
  h.app().batch.batch_job->progress->store(3);
  const std::string shown = output_text(h);
  EXPECT_NE(shown.find(text(TextKey::Working) + " 3 / 10"), std::string::npos) << shown;
  EXPECT_EQ(shown.find(text(TextKey::SaveAllZip)), std::string::npos);
  EXPECT_EQ(shown.find(text(TextKey::PrintSheetsPdf)), std::string::npos);
}

TEST(BatchTab, ASecondStartWhileOneRunsDoesNothing) {
  EnglishHarness h;
  show(h, table(2));
  h.app().batch.batch_job = BatchJob{};
  // The channel pointer identifies the job: a second start that replaced the job would bring a new
  // channel, and the comparison at the end would fail.
  const auto channel = h.app().batch.batch_job->channel;
  // An answer is waiting, so a start that got as far as the dialog would have gone on to run. The
  // empty dialog list shows that both calls, ZIP and PDF, stopped before asking.
  h.platform.save_answers.push_back(h.scratch("codes.zip"));
  h.app().start_batch(false, h.now());
  h.app().start_batch(true, h.now());
  EXPECT_TRUE(h.platform.dialogs.empty());
  ASSERT_TRUE(h.app().batch.batch_job.has_value());
  EXPECT_EQ(h.app().batch.batch_job->channel, channel);
}

TEST(BatchTab, NothingStartsWithoutReadyRowsOrWhenTheDialogIsCancelled) {
  EnglishHarness h;
  // Three starts that must come to nothing: no rows, no ready row, and a cancelled dialog. Only
  // the last one may open a dialog, which is why the list holds a single entry at the end.
  h.app().start_batch(false, h.now());  // no rows at all
  show(h, "url\nnot a link\n");
  h.app().start_batch(true, h.now());
  EXPECT_TRUE(h.platform.dialogs.empty());

  show(h, table(2));
  h.app().start_batch(true, h.now());  // the fake dialog answers "cancelled"
  EXPECT_EQ(h.platform.dialogs.size(), 1u);
  EXPECT_FALSE(h.app().batch.batch_job.has_value());
  // The folder is remembered only after a choice, so cancelling must not write the library either.
  EXPECT_FALSE(std::filesystem::exists(h.data_dir() / "codes.json"));  // not saved
}

TEST(BatchTab, AZipBatchRunsOnTheWorkerAndEndsWithTheSavedToast) {
  EnglishHarness h;
  // The broken row stands among the good ones to show that it is skipped and does not stop the
  // batch.
  show(h, table(2, "Broken,not a link at all\n"));
  const auto target = h.scratch("codes.zip");
  h.platform.save_answers.push_back(target);
  h.app().start_batch(false, h.now());
  ASSERT_EQ(h.platform.dialogs.size(), 1u);
  EXPECT_EQ(h.platform.dialogs[0].default_name, "quillfen-batch.zip");
  ASSERT_TRUE(h.app().batch.batch_job.has_value());
  EXPECT_EQ(h.app().batch.batch_job->total, 2u);  // the row that needs a fix is skipped
  // The library was saved with the folder just chosen.
  const auto saved = storage::read_library(storage::library_path(h.data_dir()));
  ASSERT_TRUE(std::holds_alternative<Library>(saved));
  // Checked before the wait: the folder is stored when the batch starts, not when it ends.
  EXPECT_EQ(std::get<Library>(saved).last_dir, testing::utf8_text(target.parent_path()));

  // The job runs on its own thread, so neither the toast nor the finished file can be expected
  // before this returns.
  wait_for_batch(h);
  ASSERT_TRUE(h.app().toast_text.has_value());
  EXPECT_EQ(*h.app().toast_text, text(TextKey::Saved) + " \xC2\xB7 codes.zip");
  EXPECT_TRUE(h.app().toast_ok);
  ASSERT_TRUE(std::filesystem::exists(target));
  // The archive is tested only where the tool is available; -t makes unzip read each entry and
  // compare its checksum without extracting it.
  if (testing::require_tool("unzip")) {
    EXPECT_EQ(testing::run_tool({"unzip", "-t", target.string()}).exit_code, 0);
  }
}

TEST(BatchTab, APdfBatchTakesTheLayoutFromThisTabAndTheTextsFromThePrintTab) {
  EnglishHarness h;
  show(h, table(3));
  App& app = h.app();
  // Set to something other than the batch layout, so that using the wrong one would change the
  // bytes compared below.
  app.print.print_options.layout = PrintTemplate::Sign;  // the Print tab's layout is not used
  app.print.print_options.paper = Paper::A4;
  app.print.print_options.headline = "Print tab headline";
  // The expected sheet below is given no details, so equal bytes also show that this line adds
  // nothing to a batch.
  app.print.print_options.details = {"A detail line"};
  app.print.print_options.footer = "Print tab footer";
  app.print.print_options.accent = Rgb{0x20, 0x60, 0xC0};
  app.print.print_options.guides = false;
  app.batch.batch_template = PrintTemplate::Cards;
  app.batch.batch_print_names = false;
  app.make.design.style.fg = Rgb{0x10, 0x40, 0x20};

  const auto target = h.scratch("sheets.pdf");
  h.platform.save_answers.push_back(target);
  app.start_batch(true, h.now());
  ASSERT_EQ(h.platform.dialogs.size(), 1u);
  EXPECT_EQ(h.platform.dialogs[0].default_name, "quillfen-batch.pdf");
  // Edits made while it runs do not reach the running batch.
  app.print.print_options.footer = "changed later";
  app.batch.batch_template = PrintTemplate::Stickers;
  wait_for_batch(h);
  ASSERT_TRUE(std::filesystem::exists(target));

  // The same sheet made directly from the expected settings has the same bytes.
  app::batch::Job expected;
  // Each row of table(3) is ready, so its result can be dereferenced without a check.
  for (const BatchRow& row : app.batch.batch_rows) expected.rows.push_back({row.name, *row.result});
  expected.path = h.scratch("expected.pdf");
  expected.style = app.make.design.style;
  app::batch::SheetSnapshot sheet;
  // Layout and print_names repeat what was set on the Batch tab, the other options what was set on
  // the Print tab before the start; the later edits are left out on purpose.
  sheet.options.layout = PrintTemplate::Cards;
  sheet.options.paper = Paper::A4;
  sheet.options.headline = "Print tab headline";
  sheet.options.footer = "Print tab footer";
  sheet.options.accent = Rgb{0x20, 0x60, 0xC0};
  sheet.options.guides = false;
  sheet.print_names = false;
  expected.sheet = sheet;
  // The job gets a counter and a channel of its own, so this run reports nothing to the app.
  expected.progress = std::make_shared<std::atomic<std::uint64_t>>(0);
  expected.channel = std::make_shared<BatchChannel>();
  // Called directly, so it runs on the test's thread and the file is complete when it returns.
  app::batch::run_batch(std::move(expected));
  // Comparing bytes works only as long as a sheet holds nothing that differs between two runs,
  // such as the time of its making.
  EXPECT_EQ(testing::read_bytes(target), testing::read_bytes(h.scratch("expected.pdf")));
  if (testing::require_tool("pdfinfo")) {
    const std::string info = testing::run_tool({"pdfinfo", target.string()}).out;
    // Cards hold ten codes, so three rows fit one A4 page.
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
  }
}

// Writes exactly size bytes: the 4 of "url\n" and then filling, so 10 gives the header and six
// times "x". Below 4 the header itself is cut, so 2 writes "ur".
void write_sized(const std::filesystem::path& path, std::size_t size) {
  std::ofstream out(path, std::ios::binary);
  const std::string line = "url\n" + std::string(size > 4 ? size - 4 : 0, 'x');
  out.write(line.data(), static_cast<std::streamsize>(std::min(size, line.size())));
}

TEST(BatchTab, OpenedTablesUpToFiveMebibytesBecomeTheBatchText) {
  EnglishHarness h;
  // Starts on another tab, so that the switch to Batch after a successful open can be seen, and
  // its absence after a cancelled one.
  h.app().tab = Tab::Make;

  // Cancelled: nothing changes.
  h.app().batch.batch_text = "old";
  h.app().open_csv(h.now());
  ASSERT_EQ(h.platform.dialogs.size(), 1u);
  EXPECT_FALSE(h.platform.dialogs[0].save);
  ASSERT_EQ(h.platform.dialogs[0].filters.size(), 1u);
  EXPECT_EQ(h.platform.dialogs[0].filters[0].name, "CSV / text");
  EXPECT_EQ(h.platform.dialogs[0].filters[0].extensions,
            (std::vector<std::string>{"csv", "tsv", "txt"}));
  EXPECT_EQ(h.app().batch.batch_text, "old");
  EXPECT_EQ(h.app().tab, Tab::Make);

  const auto exact = h.scratch("exact.csv");
  // 5 x 1,024 x 1,024 = 5,242,880 bytes, the largest size still accepted. The table with one byte
  // more, written further down, has to be refused.
  write_sized(exact, 5'242'880);
  h.platform.open_answers.push_back(exact);
  h.app().open_csv(h.now());
  EXPECT_EQ(h.app().batch.batch_text.size(), 5'242'880u);
  EXPECT_EQ(h.app().tab, Tab::Batch);
  EXPECT_FALSE(h.app().toast_text.has_value());

  // Each reason a file cannot be read says what is wrong, and the log has the system's words.
  struct Refused {
    const char* what;
    std::filesystem::path path;
    std::optional<ReadError> failure;  // what the platform answers, else it reads the disk
    TextKey message;
  };
  const auto over = h.scratch("over.csv");
  write_sized(over, 5'242'881);
  const auto held = h.scratch("held.csv");
  write_sized(held, 10);
  const Refused refused[] = {
      {"one byte too many", over, std::nullopt, TextKey::TableTooLarge},
      {"missing", h.scratch("gone.csv"), std::nullopt, TextKey::FileUnreadable},
      {"open in another program", held,
       ReadError{ReadFailure::InUse,
                 "error 32: The process cannot access the file because it is being used by "
                 "another process."},
       TextKey::FileInUse},
      {"an I/O error", held, ReadError{ReadFailure::Unreadable, "Input/output error"},
       TextKey::FileUnreadable},
  };
  for (const Refused& c : refused) {
    testing::RecordingLog log;
    // held.csv is used by two cases with different failures, so the answer of the case before must
    // not remain.
    h.platform.read_failures.clear();
    if (c.failure) h.platform.read_failures[c.path] = *c.failure;
    // A known text that has to survive: a refused file must not empty or replace the batch already
    // there.
    h.app().batch.batch_text = "kept";
    h.app().toast_text.reset();
    h.platform.open_answers.push_back(c.path);
    h.app().open_csv(h.now());
    EXPECT_EQ(h.app().batch.batch_text, "kept") << c.what;
    ASSERT_TRUE(h.app().toast_text.has_value()) << c.what;
    EXPECT_EQ(*h.app().toast_text, text(c.message)) << c.what;
    EXPECT_FALSE(h.app().toast_ok) << c.what;
    const std::vector<std::string> warned = log.at(log::Level::Warn);
    ASSERT_EQ(warned.size(), 1u) << c.what;
    EXPECT_TRUE(warned[0].starts_with("open " + c.path.string() + ": ")) << warned[0];
    // The exact reason is known only where the test supplied it; for a real failure the wording is
    // the system's, so only the start of the line is checked.
    if (c.failure) {
      EXPECT_TRUE(warned[0].ends_with(c.failure->reason)) << warned[0];
    }
  }
  EXPECT_NE(text(TextKey::TableTooLarge).find("5 MiB"), std::string::npos);
}

TEST(BatchTab, DroppedTablesThatCannotBeReadSayWhy) {
  // A file name, the failure given for it and the message expected. The extension matters for
  // TooLarge, where a table and a picture get different messages, but not for InUse.
  const struct {
    const char* name;
    ReadFailure failure;
    TextKey message;
  } cases[] = {
      {"held.csv", ReadFailure::InUse, TextKey::FileInUse},
      {"held.png", ReadFailure::InUse, TextKey::FileInUse},
      {"locked.tsv", ReadFailure::Unreadable, TextKey::FileUnreadable},
      {"big.txt", ReadFailure::TooLarge, TextKey::TableTooLarge},
      // A picture over its limit is still no file to use.
      {"big.png", ReadFailure::TooLarge, TextKey::CantUseFile},
  };
  for (const auto& c : cases) {
    EnglishHarness h;
    testing::RecordingLog log;
    const auto path = h.scratch(c.name);
    // The file exists and has only 10 bytes, so "too large" and the other failures come from the
    // platform's set answer, not from the disk.
    write_sized(path, 10);
    h.platform.read_failures[path] = ReadError{c.failure, "the system's reason"};
    h.app().batch.batch_text = "kept";
    h.drop({path});
    ASSERT_TRUE(h.app().toast_text.has_value()) << c.name;
    EXPECT_EQ(*h.app().toast_text, text(c.message)) << c.name;
    EXPECT_EQ(h.app().batch.batch_text, "kept") << c.name;
    EXPECT_EQ(log.at(log::Level::Warn),
              std::vector<std::string>{"open " + path.string() + ": the system's reason"})
        << c.name;
  }
}

TEST(BatchTab, ATableCutAfter500RowsSaysFromWhichLine) {
  const struct {
    Lang lang;
    const char* expected;
  } languages[] = {
      {Lang::En, "Only the first 500 rows are used. The table is cut from line 502 on."},
      {Lang::Es, "Solo se usan las primeras 500 filas. La tabla se corta desde la l\u00EDnea 502."},
      {Lang::Fr,
       "Seules les 500 premi\u00E8res lignes sont utilis\u00E9es. Le tableau est coup\u00E9 \u00E0 "
       "partir de la ligne 502."},
      {Lang::Pt,
       "S\u00F3 as primeiras 500 linhas s\u00E3o usadas. A tabela \u00E9 cortada a partir "
       "da linha 502."},
      {Lang::De,
       "Nur die ersten 500 Zeilen werden verwendet. Die Tabelle wird ab Zeile 502 "
       "abgeschnitten."},
  };
  for (const auto& l : languages) {
    EnglishHarness h;
    h.app().ui_lang = l.lang;
    show(h, table(800));
    ASSERT_EQ(h.app().batch.batch_rows.size(), 500u);
    EXPECT_EQ(h.app().batch.batch_cut_line, std::optional<unsigned>(502));
    // The wording is checked by itself first, then looked for in the drawn panel, which shows that
    // the panel uses the same text and the app's language.
    EXPECT_EQ(app::rows_cut_text(l.lang, 502), l.expected);
    EXPECT_NE(output_text(h).find(l.expected), std::string::npos) << l.expected;
  }
  EnglishHarness h;
  // Exactly 500 rows is the limit and cuts nothing; 501, tried next, is the smallest table that is
  // cut.
  show(h, table(500));
  EXPECT_FALSE(h.app().batch.batch_cut_line.has_value());
  EXPECT_EQ(output_text(h).find("Only the first"), std::string::npos);
  // A shorter table after a cut one says nothing more.
  show(h, table(501));
  EXPECT_TRUE(h.app().batch.batch_cut_line.has_value());
  show(h, table(3));
  EXPECT_FALSE(h.app().batch.batch_cut_line.has_value());
}

TEST(BatchTab, TableBytesThatAreNotUtf8ReadAsWindows1252) {
  struct Case {
    std::string bytes, text;
  };
  // U+FFFD in UTF-8, the mark for a byte that could not be decoded.
  const std::string replacement = "\xEF\xBF\xBD";
  // In Windows-1252 each byte is one letter: E9 is "é", written C3 A9 in UTF-8. For the text cut
  // short, E2 becomes "â" (C3 A2) and 82 the low quotation mark U+201A (E2 80 9A). Plain ASCII
  // reads the same either way and stays as it is.
  const Case cases[] = {
      {"url\nhttps://example.com\n", "url\nhttps://example.com\n"},
      // Excel's "CSV (Comma delimited)" on Windows.
      {"caf\xE9,https://example.com", "caf\xC3\xA9,https://example.com"},
      {"\xFF\xFF"
       "a",
       "\xC3\xBF\xC3\xBF"
       "a"},
      {"a\xE2\x82", "a\xC3\xA2\xE2\x80\x9A"},  // not UTF-8 cut short: the code page's letters
      {"\xEF\xBB\xBFurl", "\xEF\xBB\xBFurl"},  // the byte-order mark stays for the parser
      // A UTF-8 mark says what the file is: a damaged byte stays a replacement character.
      {"\xEF\xBB\xBF"
       "caf\xE9",
       "\xEF\xBB\xBF"
       "caf" +
           replacement},
  };
  for (const Case& c : cases) {
    EnglishHarness h;
    const std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
    // The bytes are handed over directly, without a file or a dialog, and the call itself also
    // switches to the Batch tab.
    h.app().set_batch_text(bytes);
    EXPECT_EQ(h.app().batch.batch_text, c.text);
    EXPECT_EQ(h.app().tab, Tab::Batch);
  }
}

TEST(BatchTab, AnExcelCsvFromWindowsMakesTheCodeWithItsAccents) {
  // The Wi-Fi row: without the code page every accented letter would be U+FFFD.
  EnglishHarness h;
  // Semicolons separate the cells and the lines end in CR LF. E9 and E4 are "é" and "ä" in the
  // code page but not valid UTF-8 here, so the fallback decides the name and the network.
  const std::string bytes =
      "name;ssid;password\r\nCaf\xE9 G\xE4ste;Caf\xE9 G\xE4ste;Willkommen1\r\n";
  const auto path = h.scratch("gaeste.csv");
  testing::write_bytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  h.drop({path});
  EXPECT_EQ(h.app().tab, Tab::Batch);
  h.frame();
  ASSERT_EQ(h.app().batch.batch_rows.size(), 1u);
  // The table has no column for the security, and a row with a password is expected to come out as
  // WPA.
  const Payload expected =
      Payload::Wifi{"Caf\u00E9 G\u00E4ste", "Willkommen1", WifiSecurity::Wpa, false};
  EXPECT_EQ(h.app().batch.batch_rows[0].result, expected);
}

TEST(BatchTab, AnOpenedUnicodeTextExportBecomesItsRows) {
  // What a spreadsheet saves as "Unicode text": UTF-16 with a byte-order mark, tab-separated.
  const std::u16string sheet =
      u"\uFEFFName\tLink\r\nCaf\u00E9\thttps://cafe.example/menu\r\nTable 2\tcafe.example/t/2\r\n";
  struct Case {
    const char* what;
    bool big_endian;
  };
  for (const Case c : {Case{"little endian", false}, Case{"big endian", true}}) {
    EnglishHarness h;
    std::string bytes;
    // Splits each 16-bit unit into two bytes in the order asked for: "é", U+00E9, is E9 00 in
    // little endian and 00 E9 in big endian. The byte-order mark goes the same way and starts the
    // file with FF FE or FE FF.
    for (const char16_t unit : sheet) {
      const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
      bytes += c.big_endian ? high : low;
      bytes += c.big_endian ? low : high;
    }
    const auto path = h.scratch("sheet.txt");
    testing::write_bytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    h.platform.open_answers.push_back(path);
    h.app().open_csv(h.now());
    // Both byte orders must give the same UTF-8 text. The mark is converted with the rest and
    // stays in front as EF BB BF, and the tabs and line ends are untouched.
    EXPECT_EQ(h.app().batch.batch_text,
              "\xEF\xBB\xBFName\tLink\r\nCaf\xC3\xA9\thttps://cafe.example/menu\r\n"
              "Table 2\tcafe.example/t/2\r\n")
        << c.what;
    h.frame();
    ASSERT_EQ(h.app().batch.batch_rows.size(), 2u) << c.what;
    EXPECT_EQ(h.app().batch.batch_rows[0].name, "Caf\xC3\xA9") << c.what;
    EXPECT_EQ(h.app().batch.batch_rows[0].result,
              Payload{Payload::Link{"https://cafe.example/menu"}})
        << c.what;
    // The second link has no scheme, and the payload keeps it as it was written in the cell.
    EXPECT_EQ(h.app().batch.batch_rows[1].result, Payload{Payload::Link{"cafe.example/t/2"}})
        << c.what;
  }
}

}  // namespace
}  // namespace quillfen
