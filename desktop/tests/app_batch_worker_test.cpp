// The batch worker run directly: archives and sheets read back with real tools, progress, the
// failures and their one message.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <set>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "app/batch/worker.hpp"
#include "app/print/print_tab.hpp"
#include "batch.hpp"
#include "fault.hpp"
#include "log.hpp"
#include "oracles.hpp"
#include "pipeline.hpp"
#include "recording_log.hpp"

namespace quillfen {
namespace {

using app::batch::design_of;
using app::batch::Job;
using app::batch::RowJob;
using app::batch::SheetSnapshot;

// Dark ink on pure white with a four-module quiet zone, so the pictures read back with zbarimg.
// The scan-warning test changes nothing but the foreground of this style.
Style plain_style() {
  Style style;
  style.fg = Rgb{0x1B, 0x16, 0x3A};
  style.bg = Rgb{0xFF, 0xFF, 0xFF};
  style.quiet_zone = 4;
  return style;
}

// Names and links count from 1 while the index counts from 0: link_rows(2) gives "Table 1" with
// .../t/1 and "Table 2" with .../t/2. The tests build expected file names, messages and links from
// this pattern.
std::vector<RowJob> link_rows(std::size_t count) {
  std::vector<RowJob> rows;
  for (std::size_t i = 0; i < count; ++i) {
    rows.push_back({"Table " + std::to_string(i + 1),
                    Payload{Payload::Link{"https://example.com/t/" + std::to_string(i + 1)}}});
  }
  return rows;
}

// Leaves sheet and logo unset. Without a sheet the job makes a ZIP, and a test that wants a PDF
// sets job.sheet afterwards. Progress and channel are shared pointers, so a test can keep its own
// copy before the job is moved into the worker.
Job job_for(std::vector<RowJob> rows, std::filesystem::path path) {
  Job job;
  job.rows = std::move(rows);
  job.path = std::move(path);
  job.style = plain_style();
  job.progress = std::make_shared<std::atomic<std::uint64_t>>(0);
  job.channel = std::make_shared<BatchChannel>();
  return job;
}

// The footer and the paper are the same for every layout; tests that care about the headline or
// the details set them on the returned snapshot's options.
SheetSnapshot sheet_of(PrintTemplate layout, bool print_names = true) {
  SheetSnapshot sheet;
  sheet.options.layout = layout;
  sheet.options.paper = Paper::Letter;
  sheet.options.footer = "Thank you";
  sheet.print_names = print_names;
  return sheet;
}

// Runs the job on this thread and returns its one message; the channel must then be closed.
BatchMessage run(Job job) {
  // Copied before the move below, because run_batch takes the job over and the channel must still
  // be readable after it returns.
  std::shared_ptr<BatchChannel> channel = job.channel;
  app::batch::run_batch(std::move(job));
  // The first receive must give the message and the second must find the channel closed, which
  // together show that exactly one message was sent.
  BatchChannel::Received received = channel->try_receive();
  EXPECT_TRUE(std::holds_alternative<BatchMessage>(received));
  EXPECT_TRUE(std::holds_alternative<BatchChannel::Closed>(channel->try_receive()));
  // The checks above don't stop the function, so a missing message still needs a return value.
  // This text matches no expected error and makes the caller's own check fail too.
  if (auto* message = std::get_if<BatchMessage>(&received)) return std::move(*message);
  return std::string("no message");
}

// A message holds either the written path (success) or an error text. For a path it returns a
// placeholder, so a test that expected an error fails with a readable comparison, where std::get
// would throw.
std::string error_of(const BatchMessage& message) {
  const auto* error = std::get_if<std::string>(&message);
  return error != nullptr ? *error : std::string("(a path)");
}

// Empty lines are dropped, so empty tool output gives an empty list and not one blank entry.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// Sorted, since directory iteration has no fixed order. Comparing the whole list is how the tests
// show that no half-written or temporary file stays beside the target.
std::vector<std::string> folder_entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Every QR text zbarimg finds in a picture, sorted.
std::vector<std::string> all_codes_in(const std::filesystem::path& picture) {
  // Every symbology is switched off first and only QR switched back on, so no stray pattern on a
  // page is taken for a barcode of another kind.
  const testing::ToolResult result = testing::run_tool(
      {"zbarimg", "--raw", "-q", "-Sdisable", "-Sqrcode.enable", picture.string()});
  std::vector<std::string> texts = lines_of(result.out);
  std::sort(texts.begin(), texts.end());
  return texts;
}

TEST(BatchWorker, ZipHoldsAPngAndAnSvgPerRowThatReadBack) {
  if (!testing::require_tool("unzip") || !testing::require_tool("zbarimg") ||
      !testing::require_tool("rsvg-convert")) {
    return;
  }
  testing::TempDir folder;
  const auto archive = folder / "codes.zip";
  Job job = job_for(link_rows(2), archive);
  const auto progress = job.progress;
  const BatchMessage message = run(std::move(job));
  // Stops the test here on failure, because the std::get on the next line would throw if the
  // message were an error text.
  ASSERT_EQ(std::get_if<std::filesystem::path>(&message) != nullptr, true) << error_of(message);
  EXPECT_EQ(std::get<std::filesystem::path>(message), archive);
  // Progress counts rows, not archive entries: two rows give 2 although four files are packed.
  EXPECT_EQ(progress->load(), 2u);
  // Has to come before the archive is unpacked, since the unpacked files go into this same folder.
  EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"codes.zip"});

  EXPECT_EQ(testing::run_tool({"unzip", "-t", archive.string()}).exit_code, 0);
  // The names are compared unsorted, so this fixes the order in the archive as well: row by row,
  // the PNG before the SVG. The row number has three digits and the space in "Table 1" becomes a
  // hyphen.
  const auto names = lines_of(testing::run_tool({"unzip", "-Z1", archive.string()}).out);
  EXPECT_EQ(names, (std::vector<std::string>{"001-Table-1.png", "001-Table-1.svg",
                                             "002-Table-2.png", "002-Table-2.svg"}));

  const auto out = folder / "out";
  ASSERT_EQ(testing::run_tool({"unzip", "-q", archive.string(), "-d", out.string()}).exit_code, 0);
  for (int row = 1; row <= 2; ++row) {
    const std::string expected = "https://example.com/t/" + std::to_string(row);
    // The fixed "00" prefix suits one-digit rows only; a test with ten or more rows would have to
    // pad the number.
    const std::string stem = "00" + std::to_string(row) + "-Table-" + std::to_string(row);
    EXPECT_EQ(testing::zbarimg_text(out / (stem + ".png")), expected);
    // zbarimg gets a picture, so the SVG is drawn to a PNG first, on white so that unpainted areas
    // count as light. It goes beside the "out" folder under its own name and doesn't overwrite the
    // row's PNG.
    const auto drawn = folder / (stem + "-svg.png");
    ASSERT_EQ(testing::run_tool({"rsvg-convert", "-w", "600", "-b", "white", "-o", drawn.string(),
                                 (out / (stem + ".svg")).string()})
                  .exit_code,
              0);
    EXPECT_EQ(testing::zbarimg_text(drawn), expected);
  }
}

TEST(BatchWorker, TwentyOneStickersMakeTwoPagesAndProgressCountsFinishedPages) {
  if (!testing::require_tool("qpdf") || !testing::require_tool("pdftoppm") ||
      !testing::require_tool("zbarimg")) {
    return;
  }
  testing::TempDir folder;
  const auto pdf = folder / "stickers.pdf";
  Job job = job_for(link_rows(21), pdf);
  job.sheet = sheet_of(PrintTemplate::Stickers);
  const auto progress = job.progress;
  const auto channel = job.channel;

  // The worker gets a thread of its own so that this one can watch the counter move. The progress
  // and channel copies above must be taken before the job is moved away.
  std::thread worker(app::batch::run_batch, std::move(job));
  std::vector<std::uint64_t> seen{progress->load()};
  // The loop ends at the first receive that isn't Empty, which also consumes the message. Success
  // is therefore judged below by the file itself.
  while (std::holds_alternative<BatchChannel::Empty>(channel->try_receive())) {
    const std::uint64_t now = progress->load();
    // Only changes are recorded, so the list holds the steps of the counter and not one entry per
    // poll.
    if (now != seen.back()) seen.push_back(now);
    std::this_thread::yield();
  }
  worker.join();
  // The last page may finish after the loop's final load but before the message arrives. Reading
  // again after the join catches that step.
  if (progress->load() != seen.back()) seen.push_back(progress->load());
  // The two pages may be made at the same time; the count grows by a whole page when one is done.
  const std::vector<std::vector<std::uint64_t>> page_by_page{{0, 20, 21}, {0, 1, 21}, {0, 21}};
  // {0, 20, 21} is the full page first, {0, 1, 21} the one-sticker page first, and {0, 21} both
  // pages done between two polls. A value such as 7 would mean that rows were counted before their
  // page was finished.
  EXPECT_NE(std::find(page_by_page.begin(), page_by_page.end(), seen), page_by_page.end())
      << ::testing::PrintToString(seen);

  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_EQ(testing::run_tool({"qpdf", "--check", pdf.string()}).exit_code, 0);
  const auto stem = folder / "page";
  ASSERT_EQ(
      testing::run_tool({"pdftoppm", "-r", "300", "-gray", "-png", pdf.string(), stem.string()})
          .exit_code,
      0);
  std::vector<std::string> expected;
  for (int row = 1; row <= 21; ++row)
    expected.push_back("https://example.com/t/" + std::to_string(row));
  // This is text order, where .../t/10 comes before .../t/2. The codes read from the pages are
  // sorted the same way, so the position on the page plays no part in the comparison.
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> read = all_codes_in(folder / "page-1.png");
  ASSERT_EQ(read.size(), 20u);
  const std::vector<std::string> last_page = all_codes_in(folder / "page-2.png");
  EXPECT_EQ(last_page, std::vector<std::string>{"https://example.com/t/21"});
  read.insert(read.end(), last_page.begin(), last_page.end());
  std::sort(read.begin(), read.end());
  EXPECT_EQ(read, expected);
  EXPECT_FALSE(std::filesystem::exists(folder / "page-3.png"));
}

TEST(BatchWorker, BatchSheetsShowNamesOrTheSheetHeadlineAndNeverDetailLines) {
  testing::TempDir folder;
  // Makes a two-row Cards sheet and returns its bytes. The links depend only on the row count, so
  // any difference between two results comes from the texts or from print_names.
  auto sheet_bytes = [&](const std::string& file, std::vector<std::string> names,
                         const std::string& headline, std::vector<std::string> details,
                         bool print_names) {
    std::vector<RowJob> rows = link_rows(names.size());
    // Only the name is replaced; the payload stays, which keeps the codes equal from sheet to
    // sheet.
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].name = names[i];
    Job job = job_for(std::move(rows), folder / file);
    job.sheet = sheet_of(PrintTemplate::Cards, print_names);
    job.sheet->options.headline = headline;
    job.sheet->options.details = std::move(details);
    const BatchMessage message = run(std::move(job));
    EXPECT_TRUE(std::holds_alternative<std::filesystem::path>(message)) << error_of(message);
    return testing::read_bytes(folder / file);
  };
  // Names on: every cell shows its row's name, whatever the sheet's texts say.
  const auto named = sheet_bytes("named.pdf", {"Bar", "Bar"}, "Sheet headline", {"A detail"}, true);
  // Names off: every cell shows the sheet's headline; detail lines are never drawn.
  const auto unnamed = sheet_bytes("unnamed.pdf", {"x", "y"}, "Bar", {"A detail"}, false);
  const auto plain = sheet_bytes("plain.pdf", {"x", "y"}, "Bar", {}, false);
  // The files have different names and are made one after another, so equal bytes also require
  // that neither the file name nor the time of making ends up in the PDF.
  EXPECT_EQ(named, unnamed);
  EXPECT_EQ(unnamed, plain);
  // An empty name gives an empty headline, not the sheet's.
  const auto empty_names = sheet_bytes("empty.pdf", {"", ""}, "Bar", {}, true);
  EXPECT_NE(empty_names, plain);
  // An empty name with names on must draw the same as an empty sheet headline with names off.
  EXPECT_EQ(empty_names, sheet_bytes("blank.pdf", {"x", "y"}, "", {}, false));
}

TEST(BatchWorker, TheFirstRowThatCannotBeMadeStopsTheBatchAndWritesNothing) {
  // One table for both output kinds: pdf chooses a sticker sheet over a ZIP, and message is the
  // full expected text, the row's name followed by the error.
  struct Case {
    const char* what;
    bool pdf;
    std::optional<std::vector<std::uint8_t>> logo;
    std::vector<RowJob> rows;
    std::string message;
  };
  // The largest QR code holds 2953 bytes in byte mode, so 3000 lowercase letters fit in no
  // version.
  const std::string too_long(3000, 'x');
  const std::vector<std::uint8_t> not_a_picture{'n', 'o', 't', ' ', 'p', 'n', 'g'};
  std::vector<RowJob> second_too_long = link_rows(3);
  second_too_long[1].payload = Payload{Payload::Text{too_long}};
  // On later pages: the earlier of two failing rows, in the middle of its page, is the one told.
  std::vector<RowJob> later_pages = link_rows(70);
  // With 20 stickers to a page, index 57 is on the third page and index 28 on the second, ninth in
  // its page. Index 28 comes first in table order, so the expected name is "Table 29", whichever
  // page is tried first.
  later_pages[57].payload = Payload{Payload::Text{too_long}};
  later_pages[28].payload = Payload{Payload::Text{too_long}};
  const Case cases[] = {
      {"bad logo, ZIP", false, not_a_picture, link_rows(3), "Table 1: BadLogo"},
      {"bad logo, PDF", true, not_a_picture, link_rows(3), "Table 1: BadLogo"},
      {"text too long, ZIP", false, std::nullopt, second_too_long, "Table 2: Payload(TooLong)"},
      {"text too long, PDF", true, std::nullopt, second_too_long, "Table 2: Payload(TooLong)"},
      {"two rows too long on later pages, PDF", true, std::nullopt, later_pages,
       "Table 29: Payload(TooLong)"},
  };
  for (const Case& c : cases) {
    testing::TempDir folder;
    const auto target = folder / "out.file";
    // An older file of the same name stays as it was.
    testing::write_text(target, "older file");
    Job job = job_for(c.rows, target);
    job.logo = c.logo;
    if (c.pdf) job.sheet = sheet_of(PrintTemplate::Stickers);
    EXPECT_EQ(error_of(run(std::move(job))), c.message) << c.what;
    EXPECT_EQ(testing::read_text(target), "older file") << c.what;
    // The folder holds the older file and nothing else, so a stopped batch leaves no partial
    // output behind.
    EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"out.file"}) << c.what;
  }
}

TEST(BatchWorker, AFileThatCannotBeWrittenGivesTheSystemsTextAndKeepsTheOlderFile) {
  testing::TempDir folder;
  // The parent folder doesn't exist. The worker must report that and not create it, which the
  // empty listing below confirms.
  Job missing_folder = job_for(link_rows(1), folder / "no such folder" / "codes.zip");
  EXPECT_EQ(error_of(run(std::move(missing_folder))),
            std::make_error_code(std::errc::no_such_file_or_directory).message());
  EXPECT_TRUE(folder_entries(folder.path()).empty());

  // The target is a folder: nothing can replace it, and nothing is left beside it.
  const auto occupied = folder / "codes.pdf";
  std::filesystem::create_directory(occupied);
  // A file inside shows that the folder in the way is neither emptied nor swapped for the new
  // document.
  testing::write_text(occupied / "inside.txt", "kept");
  Job onto_folder = job_for(link_rows(1), occupied);
  onto_folder.sheet = sheet_of(PrintTemplate::Sign);
#ifdef _WIN32
  // Windows answers a folder in the way with "access denied".
  const std::string folder_in_the_way = std::error_code(5, std::system_category()).message();
#else
  const std::string folder_in_the_way = std::make_error_code(std::errc::is_a_directory).message();
#endif
  EXPECT_EQ(error_of(run(std::move(onto_folder))), folder_in_the_way);
  EXPECT_EQ(testing::read_text(occupied / "inside.txt"), "kept");
  EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"codes.pdf"});
}

#ifndef _WIN32
// A disk that fills up while the rows are written (here a file-size limit, which fails writes
// past it as a full disk would): the system's text, the older file kept, nothing left beside it.
TEST(BatchWorker, ADiskThatFillsUpDuringTheBatchLeavesTheOlderFile) {
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  // By default SIGXFSZ ends the process when a write passes the limit. With the signal ignored,
  // the write fails with "file too large", and the worker can report it.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  const std::string too_large = std::make_error_code(std::errc::file_too_large).message();
  for (bool pdf : {false, true}) {
    testing::TempDir folder;
    const auto target = folder / (pdf ? "stickers.pdf" : "codes.zip");
    testing::write_text(target, "older file");
    // Enough rows to pass the limit set below: 41 stickers fill three pages (20, 20 and 1), and 12
    // rows give 24 archive entries.
    Job job = job_for(link_rows(pdf ? 41 : 12), target);
    if (pdf) job.sheet = sheet_of(PrintTemplate::Stickers);
    // Only the soft limit is lowered. Keeping the hard limit lets the process raise the soft one
    // again without special rights.
    const rlimit limit{100'000, before.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const BatchMessage message = run(std::move(job));
    // The limit holds for the whole process, so it is lifted right after the run, before the
    // checks and the next round write anything.
    setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_EQ(error_of(message), too_large) << pdf;
    EXPECT_EQ(testing::read_text(target), "older file") << pdf;
    EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{target.filename().string()})
        << pdf;
  }
  std::signal(SIGXFSZ, old_handler);
}
#endif

TEST(BatchWorker, ANewArchiveReplacesAnOlderFileWhole) {
  if (!testing::require_tool("unzip")) return;
  testing::TempDir folder;
  const auto target = folder / "codes.zip";
  // Far longer than a one-row archive. If the new bytes were written over the old ones in place, a
  // long tail of 'o' would follow the archive and unzip's test would trip over it.
  testing::write_text(target, std::string(1'000'000, 'o'));
  const BatchMessage message = run(job_for(link_rows(1), target));
  EXPECT_TRUE(std::holds_alternative<std::filesystem::path>(message)) << error_of(message);
  EXPECT_EQ(testing::run_tool({"unzip", "-t", target.string()}).exit_code, 0);
  EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"codes.zip"});
}

TEST(BatchWorker, RowsThatDoNotScanBackAreExportedWithAWarningInZipModeOnly) {
  testing::TempDir folder;
  {
    // The block ends this recorder's life before the loop below makes its own, so each one sees
    // the lines of a single run.
    testing::RecordingLog log;
    const BatchMessage message = run(job_for(link_rows(2), folder / "good.zip"));
    EXPECT_TRUE(std::holds_alternative<std::filesystem::path>(message)) << error_of(message);
    EXPECT_TRUE(log.at(log::Level::Warn).empty());
  }
  Style faint = plain_style();
  faint.fg = Rgb{0xFA, 0xFA, 0xFA};  // too light on white for any reader
  for (bool pdf : {false, true}) {
    testing::RecordingLog log;
    Job job = job_for(link_rows(2), folder / (pdf ? "faint.pdf" : "faint.zip"));
    job.style = faint;
    if (pdf) job.sheet = sheet_of(PrintTemplate::Cards);
    const BatchMessage message = run(std::move(job));
    // A failed scan check doesn't fail the batch: the file is still written and its path is still
    // the message.
    EXPECT_TRUE(std::holds_alternative<std::filesystem::path>(message)) << error_of(message);
    // The warnings are compared as an ordered list, so they must come in table order, one per row.
    // The PDF run must log none, although its codes are just as faint.
    const std::vector<std::string> expected =
        pdf ? std::vector<std::string>{}
            : std::vector<std::string>{"batch row Table 1 did not pass the scan check",
                                       "batch row Table 2 did not pass the scan check"};
    EXPECT_EQ(log.at(log::Level::Warn), expected) << pdf;
  }
}

// Rows of several kinds and lengths, so that rows take unequal times to make.
std::vector<RowJob> mixed_rows(std::size_t count) {
  std::vector<RowJob> rows;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string n = std::to_string(i + 1);
    const std::string site = "https://example.com/";
    // The length grows with the index and starts over every 20 rows. Of the rows that use it,
    // index 1 gets 77 times 'b' and index 18 gets 706 times 's', so code sizes differ widely.
    const std::string filler(40 + 37 * (i % 20), static_cast<char>('a' + i % 26));
    switch (i % 4) {
      case 0:
        rows.push_back({"Table " + n, Payload{Payload::Link{site + "t/" + n}}});
        break;
      case 1:
        rows.push_back({"Note " + n, Payload{Payload::Text{filler}}});
        break;
      case 2:
        // An empty name checks the file name and the headline of a row that has none.
        rows.push_back({"", Payload{Payload::Link{site + filler}}});
        break;
      default:
        // Letters outside ASCII, in both name and text, take the file naming, the drawn headline
        // and the encoding through UTF-8.
        rows.push_back({"Café · " + n, Payload{Payload::Text{"Grüße " + n}}});
        break;
    }
  }
  return rows;
}

// The archive made by calling the core steps one row after another.
std::vector<std::uint8_t> zip_in_order(const Job& job) {
  std::vector<ZipEntry> entries;
  std::optional<std::span<const std::uint8_t>> logo;
  // A view into job.logo, not a copy, so the job must stay alive and unchanged until the entries
  // are made.
  if (job.logo) logo = std::span<const std::uint8_t>(*job.logo);
  for (std::size_t i = 0; i < job.rows.size(); ++i) {
    // The result is used without a check, so the rows given here must all be makeable. The side of
    // 1200 has to equal what the worker uses for archives, or the PNG bytes differ.
    const Generated made = *core::generate(design_of(job, job.rows[i]), 1200);
    entries.push_back(
        {quillfen::batch::file_name(i, job.rows[i].name, "png"), core::encode_png(made.image)});
    // Drawn from the matrix of the same generated code as the PNG. The entry order, PNG then SVG,
    // matters because the archives are compared byte for byte.
    const std::string svg = render::write_svg(made.matrix, job.style, logo);
    entries.push_back({quillfen::batch::file_name(i, job.rows[i].name, "svg"),
                       std::vector<std::uint8_t>(svg.begin(), svg.end())});
  }
  return quillfen::batch::write_zip(entries);
}

// The document made by calling the core steps one page after another.
std::vector<std::uint8_t> pdf_in_order(const Job& job) {
  // Needs a job with a sheet; the sheet is read without a check.
  const PrintOptions& options = job.sheet->options;
  const std::uint32_t side = app::sheet_code_side(options.layout, options.paper);
  // All pictures are made before any item points at one. Adding to the vector later could move its
  // elements and leave the items' code pointers dangling.
  std::vector<RgbaBitmap> pictures;
  for (const RowJob& row : job.rows)
    pictures.push_back(core::generate(design_of(job, row), side)->image);
  std::vector<PrintItem> items;
  for (std::size_t i = 0; i < job.rows.size(); ++i) {
    PrintItem item;
    // Without names the headline stays unset, which lets the sheet's own headline show. An empty
    // row name is still set, and so gives an empty headline.
    if (job.sheet->print_names) item.headline = job.rows[i].name;
    item.details = std::vector<std::string>{};
    item.code = &pictures[i];
    items.push_back(std::move(item));
  }
  std::vector<PdfPage> pages;
  for (const RgbBitmap& page : print::paginate(options, items)) print::add_pdf_page(pages, page);
  // The title is part of the file, so this text must match the worker's exactly for the bytes to
  // be equal.
  return print::write_pdf(pages, options.paper, "Quillfen batch");
}

TEST(BatchWorker, FilesAreByteForByteThoseOfMakingEachRowInTurn) {
  testing::TempDir folder;
  // An opaque 64 by 64 logo of four bytes per pixel whose red value steps by 28 and wraps at 256:
  // 0, 28, 56 and so on. Green and blue stay 0.
  RgbaBitmap mark{64, 64, std::vector<std::uint8_t>(64 * 64 * 4, 0)};
  for (std::size_t i = 0; i < mark.pixels.size(); i += 4) {
    mark.pixels[i] = static_cast<std::uint8_t>(i * 7);
    mark.pixels[i + 3] = 255;
  }
  const std::vector<std::uint8_t> logo = core::encode_png(mark);
  struct Case {
    const char* what;
    std::size_t rows;
    std::optional<PrintTemplate> layout;
    bool with_logo;
    // Defaults to true, so only the case without names has to spell it out.
    bool names = true;
  };
  const Case cases[] = {
      {"zip", 13, std::nullopt, false},
      {"zip with a logo", 6, std::nullopt, true},
      {"stickers over three pages", 47, PrintTemplate::Stickers, false},
      {"stickers without names over three pages", 47, PrintTemplate::Stickers, false, false},
      {"cards with a logo", 23, PrintTemplate::Cards, true},
      {"one sign", 1, PrintTemplate::Sign, false},
      {"mini signs over two pages", 5, PrintTemplate::MiniSign, false},
      {"flyers with a logo", 3, PrintTemplate::Flyer, true},
      {"table tents", 2, PrintTemplate::TableTent, false},
  };
  for (const Case& c : cases) {
    // All cases share one target, so every case after the first also replaces the file of the one
    // before.
    const auto target = folder / "out.file";
    Job job = job_for(mixed_rows(c.rows), target);
    if (c.with_logo) job.logo = logo;
    if (c.layout) job.sheet = sheet_of(*c.layout, c.names);
    // Worked out before the run, because the job is moved into the worker there.
    const std::vector<std::uint8_t> expected = c.layout ? pdf_in_order(job) : zip_in_order(job);
    const auto progress = job.progress;
    const BatchMessage message = run(std::move(job));
    ASSERT_TRUE(std::holds_alternative<std::filesystem::path>(message)) << error_of(message);
    // Progress ends at the row count for both kinds of output, even where rows are grouped into
    // pages.
    EXPECT_EQ(progress->load(), c.rows) << c.what;
    EXPECT_TRUE(testing::read_bytes(target) == expected) << c.what;
  }
}

TEST(BatchWorker, RowsOnEveryThreadStopAtTheFirstFailureInTableOrder) {
  struct Case {
    const char* what;
    // Failing rows return false from the unit function; faulting rows call fault() and leave it
    // that way.
    std::set<std::size_t> failing, faulting;
    // 40, the number of units, stands for no failure: for_each_unit then returns the full count.
    std::size_t first;  // the failure reported
    bool fault;         // reported as a stopped worker
  };
  const Case cases[] = {
      {"all made", {}, {}, 40, false},
      {"one failure", {17}, {}, 17, false},
      {"a later row fails first", {3, 31}, {}, 3, false},
      {"a fault", {}, {9}, 9, true},
      {"a failure before a fault", {5}, {29}, 5, false},
      {"a fault before a failure", {22}, {6}, 6, true},
  };
  for (const Case& c : cases) {
    for (std::size_t threads : {1u, 3u, 16u}) {
      // Counts how often each row is made. Atomic, because rows on different threads write while
      // the batch runs.
      std::vector<std::atomic<int>> made(40);
      testing::RecordingLog log;
      // Set only if for_each_unit returns. After a fault it keeps this 0, which is why it is
      // compared only in the cases without one.
      std::size_t first = 0;
      const BatchMessage message = app::batch::guarded([&]() -> BatchMessage {
        first = app::batch::for_each_unit(40, threads, [&](std::size_t k) {
          // Early rows are slow, so later ones finish first on other threads.
          if (k < 8) std::this_thread::sleep_for(std::chrono::milliseconds(8 - k));
          ++made[k];
          // Comes after the count, so rows that fail or fault are counted as made too.
          if (c.faulting.contains(k)) fault("row " + std::to_string(k));
          return !c.failing.contains(k);
        });
        return std::string("done");
      });
      const std::string where = std::string(c.what) + ", threads " + std::to_string(threads);
      // An ordinary failure still ends in "done", since the body above returns that text whatever
      // the unit function said. Only a fault that gets out to guarded() changes the message.
      EXPECT_EQ(error_of(message), c.fault ? "worker stopped unexpectedly" : "done") << where;
      // With row 5 failing and row 29 faulting, another thread may reach 29 before the stop. That
      // fault comes later in table order, so it must be neither reported nor logged.
      EXPECT_EQ(log.at(log::Level::Error).size(), c.fault ? 1u : 0u) << where;
      if (!c.fault) {
        EXPECT_EQ(first, c.first) << where;
      }
      // Every row before the reported one was made, each row at most once.
      for (std::size_t k = 0; k < 40; ++k) {
        // Rows up to and including the reported one must be made exactly once. Later ones may have
        // been started on other threads before the stop, so for them 0 and 1 are both right. With
        // first at 40, every row falls under the strict check.
        if (k <= c.first)
          EXPECT_EQ(made[k].load(), 1) << where << ", row " << k;
        else
          EXPECT_LE(made[k].load(), 1) << where << ", row " << k;
      }
    }
  }
}

TEST(BatchWorker, AFaultOrExceptionInsideIsLoggedAndReportedAsAStoppedWorker) {
  struct Case {
    const char* what;
    std::function<BatchMessage()> body;
    std::string starts, ends;  // of the one Error line
  };
  // The expected line number is __LINE__ - 1, so the fault() call must stay on the line directly
  // above it.
  const Case cases[] = {
      {"fault", []() -> BatchMessage { fault("broken invariant"); }, "panic at ",
       "app_batch_worker_test.cpp:" + std::to_string(__LINE__ - 1) + ": broken invariant"},
      {"exception", []() -> BatchMessage { throw std::runtime_error("boom"); },
       "panic at unknown:0: boom", "boom"},
      {"anything else", []() -> BatchMessage { throw 7; }, "panic at unknown:0: ", ": "},
  };
  for (const Case& c : cases) {
    testing::RecordingLog log;
    EXPECT_EQ(error_of(app::batch::guarded(c.body)), "worker stopped unexpectedly") << c.what;
    const std::vector<std::string> errors = log.at(log::Level::Error);
    ASSERT_EQ(errors.size(), 1u) << c.what;
    // Start and end are checked apart because the source path between them depends on where the
    // build runs.
    EXPECT_TRUE(errors[0].starts_with(c.starts)) << errors[0];
    EXPECT_TRUE(errors[0].ends_with(c.ends)) << errors[0];
  }
  // The counterpart: a body that returns an error text normally has it passed through unchanged,
  // and nothing is logged at Error level.
  testing::RecordingLog log;
  const BatchMessage fine =
      app::batch::guarded([] { return BatchMessage(std::string("row: BadLogo")); });
  EXPECT_EQ(error_of(fine), "row: BadLogo");
  EXPECT_TRUE(log.at(log::Level::Error).empty());
}

}  // namespace
}  // namespace quillfen
