// Saved print sheets: the PDF is valid and every code on its page scans back to the design's
// text; the PNG is the whole 300-dpi page.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/print/print_tab.hpp"
#include "app_harness.hpp"
#include "verify.hpp"

namespace quillfen {
namespace {

using testing::AppHarness;
using testing::TempDir;

// Exports sheets through the app and judges the written files with outside tools and the app's own
// decoder. For a PDF, rasterise draws the first page, crop cuts out each cell of the layout, and
// the design's text must be read back from each cut. The fake platform answers save dialogs from a
// queue, so a path has to be pushed before each export. Where a tool is required and not
// available, the test returns early.
RgbaBitmap crop(const RgbaBitmap& page, const print::Rect& cell) {
  // Clamped while still signed, because a negative position cast to unsigned would become a huge
  // offset.
  const auto x0 = static_cast<std::uint32_t>(std::max(cell.x, 0));
  const auto y0 = static_cast<std::uint32_t>(std::max(cell.y, 0));
  // Cells are laid out for the nominal page, and the drawn one can differ by a pixel, so a cell is
  // cut to what is left: one of 600 starting at 2000 on a page 2550 wide gives 550. The
  // subtraction is unsigned, so the start has to lie within the page.
  const std::uint32_t width = std::min<std::uint32_t>(cell.width, page.width - x0);
  const std::uint32_t height = std::min<std::uint32_t>(cell.height, page.height - y0);
  RgbaBitmap out{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
  for (std::uint32_t y = 0; y < height; ++y) {
    // Rows are copied one by one because the strides differ: page.width * 4 bytes in the source,
    // width * 4 in the cut.
    const std::uint8_t* from = &page.pixels[((std::size_t{y0} + y) * page.width + x0) * 4];
    std::copy(from, from + std::size_t{width} * 4, &out.pixels[std::size_t{y} * width * 4]);
  }
  return out;
}

// The first page of a PDF as pdftoppm draws it at 300 dpi.
std::optional<RgbaBitmap> rasterise(const TempDir& dir, const std::filesystem::path& pdf) {
  // With -singlefile pdftoppm adds no page number to the output name, so the picture is exactly
  // "page.png".
  const testing::ToolResult drawn =
      testing::run_tool({"pdftoppm", "-r", "300", "-png", "-f", "1", "-l", "1", "-singlefile",
                         pdf.string(), (dir / "page").string()});
  if (drawn.exit_code != 0) {
    ADD_FAILURE() << "pdftoppm: " << drawn.err;
    return std::nullopt;
  }
  std::expected<RgbaBitmap, RenderError> page =
      core::decode_image(testing::read_bytes(dir / "page.png"));
  if (!page) {
    ADD_FAILURE() << "page.png does not decode";
    return std::nullopt;
  }
  // The explicit move hands over the pixel buffer; returning *page as it is would copy the whole
  // page.
  return std::move(*page);
}

TEST(AppPrintExport, EveryCodeOfThePdfSheetScansToTheDesignText) {
  if (!testing::require_tool("qpdf") || !testing::require_tool("pdftoppm")) return;
  AppHarness h;
  App& app = h.app();
  app.make.design.payload = Payload::Link{"https://example.com/menu"};
  app.fill_print_texts();
  const std::string expected = *payload::encode(app.make.design.payload);
  for (PrintTemplate layout :
       {PrintTemplate::Sign, PrintTemplate::TableTent, PrintTemplate::Flyer,
        PrintTemplate::MiniSign, PrintTemplate::Cards, PrintTemplate::Stickers}) {
    for (Paper paper : {Paper::Letter, Paper::A4}) {
      SCOPED_TRACE(std::string(print::layout_slug(layout)) +
                   (paper == Paper::A4 ? " A4" : " Letter"));
      app.print.print_options.layout = layout;
      app.print.print_options.paper = paper;
      // A new folder for each combination, so that a file left by the round before cannot pass for
      // this one's output.
      TempDir dir;
      const std::filesystem::path pdf = dir / "sheet.pdf";
      h.platform.save_answers.push_back(pdf);
      // true writes a PDF, false a PNG.
      app.export_sheet(true, 0);
      ASSERT_TRUE(std::filesystem::exists(pdf));
      const testing::ToolResult check = testing::run_tool({"qpdf", "--check", pdf.string()});
      EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
      const std::optional<RgbaBitmap> page = rasterise(dir, pdf);
      ASSERT_TRUE(page.has_value());
      const print::PageSize size = print::page_size(paper);
      // A4 is not a whole number of points, so the drawn page may be a pixel larger.
      ASSERT_NEAR(page->width, size.width, 1);
      ASSERT_NEAR(page->height, size.height, 1);
      const std::vector<print::Rect> cells = print::cells(layout, paper);
      for (std::size_t i = 0; i < cells.size(); ++i) {
        // Each cell is decoded by itself. All of them carry the same text, so on the whole page
        // one readable code would hide another that does not scan.
        const std::vector<std::string> texts = verify::decode_all(crop(*page, cells[i]));
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << "cell " << i;
      }
    }
  }
}

TEST(AppPrintExport, PdfIsTitledWithTheCodeLabel) {
  if (!testing::require_tool("pdfinfo")) return;
  AppHarness h;
  App& app = h.app();
  app.make.design.payload = Payload::Text{"hello there"};
  TempDir dir;
  h.platform.save_answers.push_back(dir / "t.pdf");
  app.export_sheet(true, 0);
  const testing::ToolResult info = testing::run_tool({"pdfinfo", (dir / "t.pdf").string()});
  EXPECT_NE(info.out.find("Quillfen " + payload::label(app.make.design.payload)), std::string::npos)
      << info.out;
}

TEST(AppPrintExport, PngSheetIsTheFullPage) {
  AppHarness h;
  App& app = h.app();
  app.make.design.payload = Payload::Link{"https://example.com"};
  app.print.print_options.layout = PrintTemplate::Stickers;
  struct Case {
    Paper paper;
    std::uint32_t width, height;
  };
  // Letter is 8.5 by 11 inches, which at 300 dpi gives 2550 by 3300. A4 is 210 by 297 mm: 210 /
  // 25.4 * 300 is 2480.3 and 297 / 25.4 * 300 is 3507.9, rounded to 2480 and 3508.
  for (const Case& c : {Case{Paper::Letter, 2550, 3300}, Case{Paper::A4, 2480, 3508}}) {
    app.print.print_options.paper = c.paper;
    const auto pages = app.render_sheet();
    ASSERT_TRUE(pages.has_value());
    const std::vector<std::uint8_t> png = print::sheet_file_bytes(*pages, c.paper, "", false);
    const std::expected<RgbaBitmap, RenderError> picture = core::decode_image(png);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, c.width);
    EXPECT_EQ(picture->height, c.height);
    // PNG is lossless, so the decoded pixels must equal the rendered page exactly.
    EXPECT_EQ(picture->pixels, print::to_rgba(pages->front()).pixels);

    // Saved as the user saves it, the file tells viewers and printers its 300 dpi.
    TempDir dir;
    h.platform.save_answers.push_back(dir / "sheet.png");
    app.export_sheet(false, 0);
    if (!testing::require_tool("identify")) return;
    // PNG stores its density per metre, about 11811 for 300 dpi, so identify is told to convert it
    // to inches.
    const testing::ToolResult info =
        testing::run_tool({"identify", "-units", "PixelsPerInch", "-format", "%w %h %x %y",
                           (dir / "sheet.png").string()});
    EXPECT_EQ(info.err, "");
    EXPECT_EQ(info.out, std::to_string(c.width) + " " + std::to_string(c.height) + " 300 300");
  }
}

}  // namespace
}  // namespace quillfen
