/*
 * Pins printed sheets down to the pixel, from the cell tables of the layouts through the drawing
 * of one cell to whole pages. Expected positions are written out as numbers, so a changed margin
 * or rounding shows at once. The codes are mostly plain black squares, whose corners can be looked
 * up on the page without decoding anything. Page tests go through render_page, paginate or
 * preview_page and often look for ink inside the rectangles that cells returns, which ties the
 * drawing to the tables fixed at the start. Items and contents hold pointers and views, so codes
 * and strings have to outlive them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "print.hpp"
#include "print/canvas.hpp"
#include "print/cells.hpp"
#include "print/faces.hpp"
#include "print_support.hpp"

namespace quillfen::print {
namespace {

using test::flat_picture;
using test::ink_in;
using test::is_colour;

constexpr Rgb BLACK{0, 0, 0};
constexpr Rgb WHITE{255, 255, 255};
constexpr Rgb ACCENT{0xD9, 0x82, 0x1A};

// Widening width first makes the product a size_t one; in 32 bits a large page could wrap and get
// too small a buffer. Letter needs 2550 * 3300 * 3 = 25,245,000 bytes.
RgbBitmap white_page(std::uint32_t width, std::uint32_t height) {
  return RgbBitmap{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 3, 255)};
}

// A plain cast from float to int32 is undefined for NaN and for values out of range, so to_pixels
// has to settle these itself: NaN gives 0 and 1e20 the largest int32. Truncation goes toward zero,
// so -2.7 becomes -2 and not -3 as flooring would give.
TEST(PrintPixels, FloatsTruncateTowardZeroAndSaturate) {
  const struct {
    float value;
    std::int32_t pixels;
  } cases[] = {
      {2.7f, 2},
      {-2.7f, -2},
      {1637.99f, 1637},
      {std::nanf(""), 0},
      {1e20f, std::numeric_limits<std::int32_t>::max()},
      {-1e20f, std::numeric_limits<std::int32_t>::min()},
      {std::numeric_limits<float>::infinity(), std::numeric_limits<std::int32_t>::max()},
  };
  for (const auto& c : cases) EXPECT_EQ(to_pixels(c.value), c.pixels) << c.value;
}

// Cells run left to right, then down, and a grid of cards or stickers is centred with the half
// pixel dropped. A4 stickers: 4 columns of 525 leave (2480 - 2100) / 2 = 190 at the left, and 5
// rows leave (3508 - 2625) / 2 = 441 at the top.
TEST(PrintCells, TablesForBothPapers) {
  EXPECT_EQ(cells(PrintTemplate::Sign, Paper::A4), (std::vector<Rect>{{0, 0, 2480, 3508}}));
  // A table tent has a single cell, the lower half; the upper half is its turned copy and not a
  // second cell.
  EXPECT_EQ(cells(PrintTemplate::TableTent, Paper::Letter),
            (std::vector<Rect>{{0, 1650, 2550, 1650}}));
  EXPECT_EQ(cells(PrintTemplate::Flyer, Paper::A4),
            (std::vector<Rect>{{0, 0, 2480, 1754}, {0, 1754, 2480, 1754}}));
  EXPECT_EQ(cells(PrintTemplate::MiniSign, Paper::Letter),
            (std::vector<Rect>{{0, 0, 1275, 1650},
                               {1275, 0, 1275, 1650},
                               {0, 1650, 1275, 1650},
                               {1275, 1650, 1275, 1650}}));
  const auto cards = cells(PrintTemplate::Cards, Paper::Letter);
  ASSERT_EQ(cards.size(), 10u);
  // Index 1 moves one column to the right and index 2 starts the second row: 225 + 1050 = 1275,
  // then 150 + 600 = 750.
  EXPECT_EQ(cards[1], (Rect{1275, 150, 1050, 600}));
  EXPECT_EQ(cards[2], (Rect{225, 750, 1050, 600}));
  // The last card on A4 lies at 190 + 1050 across and 254 + 4 * 600 = 2654 down.
  EXPECT_EQ(cells(PrintTemplate::Cards, Paper::A4)[9], (Rect{1240, 2654, 1050, 600}));
  const auto stickers = cells(PrintTemplate::Stickers, Paper::A4);
  ASSERT_EQ(stickers.size(), 20u);
  EXPECT_EQ(stickers[0], (Rect{190, 441, 525, 525}));
  // Index 5 is past the four columns, so it lands in column 1 of row 1: 190 + 525 and 441 + 525.
  EXPECT_EQ(stickers[5], (Rect{715, 966, 525, 525}));
  EXPECT_EQ(cells(PrintTemplate::Stickers, Paper::Letter)[19], (Rect{1800, 2437, 525, 525}));
  for (auto layout : {PrintTemplate::Sign, PrintTemplate::TableTent, PrintTemplate::Flyer,
                      PrintTemplate::MiniSign, PrintTemplate::Cards, PrintTemplate::Stickers}) {
    // The two functions must agree, or filling pages and placing items would go by different
    // counts.
    EXPECT_EQ(cells(layout, Paper::Letter).size(), cells_per_page(layout));
  }
}

// The sign's values are 0.7 of the page width, 1785 for 2550 and 1736 for 2480, while flyers,
// cards and stickers have one side for both papers. These are not the drawn sizes: CellPlacements
// finds the Letter sign's code 1638 wide.
TEST(PrintSheet, CodeSideByLayoutAndPaper) {
  struct Case {
    PrintTemplate layout;
    std::uint32_t letter, a4;
  };
  const Case cases[] = {
      {PrintTemplate::Sign, 1785, 1736},  {PrintTemplate::TableTent, 1147, 1116},
      {PrintTemplate::Flyer, 1470, 1470}, {PrintTemplate::MiniSign, 918, 892},
      {PrintTemplate::Cards, 510, 510},   {PrintTemplate::Stickers, 450, 450},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(layout_slug(c.layout));
    EXPECT_EQ(sheet_code_side(c.layout, Paper::Letter), c.letter);
    EXPECT_EQ(sheet_code_side(c.layout, Paper::A4), c.a4);
  }
}

// The code, text column and footer of each cell kind, with a short headline, a footer and no
// detail lines.
TEST(PrintLayout, CellPlacements) {
  const Fonts fonts = load_fonts();
  const RgbaBitmap code = flat_picture(64, 64, BLACK);
  // Holds a pointer to code, and the lambdas below capture fonts and content by reference, so all
  // three must stay alive until the loop has run.
  const CellContent content{"Fresh bread", {}, "Thanks", &code};
  // Positions are in page coordinates, not relative to the cell: the mini sign's cell starts at
  // (1275, 1650) and its expected values carry that offset.
  struct Case {
    const char* name;
    Paper paper;
    std::function<CellPlacement(RgbBitmap&)> draw;
    std::int32_t headline_top;
    // In a full cell the code follows the headline and is centred. Letter sign: the text column is
    // 2550 - 2 * 225 = 2100 wide, the side 0.78 of that, 1638, the left edge (2550 - 1638) / 2 =
    // 456 and the top 345 + 203 + 90 = 638. At scale 0.5 fractions are dropped, so 345 becomes 172
    // and 225 becomes 112.
    Rect code;
    // In a side cell the text starts after margin, code and margin: the Letter flyer has 90 + 1275
    // + 90 = 1455 and keeps 2550 - 1455 - 90 = 1005 for text. The card does the same with 48 and
    // 504, which leaves 1050 - 600 - 48 = 402.
    std::int32_t text_left, text_width, footer_top;
  };
  const Case cases[] = {
      {"sign",
       Paper::Letter,
       [&](RgbBitmap& p) {
         return draw_full_cell(p, fonts, {0, 0, 2550, 3300}, 1.0f, content, ACCENT);
       },
       345,
       {456, 345 + 203 + 90, 1638, 1638},
       225,
       2100,
       3300 - 285},
      {"A4 sign",
       Paper::A4,
       [&](RgbBitmap& p) {
         return draw_full_cell(p, fonts, {0, 0, 2480, 3508}, 1.0f, content, ACCENT);
       },
       345,
       {(2480 - 1583) / 2, 345 + 203 + 90, 1583, 1583},
       225,
       2030,
       3508 - 285},
      {"mini sign",
       Paper::Letter,
       [&](RgbBitmap& p) {
         return draw_full_cell(p, fonts, {1275, 1650, 1275, 1650}, 0.5f, content, ACCENT);
       },
       1650 + 172,
       {1275 + 186, 1650 + 172 + 129 + 18 + 45, 903, 903},
       1275 + 112,
       1051,
       3300 - 142},
      {"flyer",
       Paper::Letter,
       [&](RgbBitmap& p) {
         return draw_side_cell(p, fonts, {0, 1650, 2550, 1650}, FLYER_SIZES, content, ACCENT);
       },
       1650 + 127,
       {90, 1650 + 187, 1275, 1275},
       1455,
       1005,
       3300 - 147},
      {"A4 flyer",
       Paper::A4,
       [&](RgbBitmap& p) {
         return draw_side_cell(p, fonts, {0, 0, 2480, 1754}, FLYER_SIZES, content, ACCENT);
       },
       127,
       {90, 257, 1240, 1240},
       1420,
       970,
       1754 - 147},
      {"card",
       Paper::Letter,
       [&](RgbBitmap& p) {
         return draw_side_cell(p, fonts, {225, 150, 1050, 600}, CARD_SIZES, content, ACCENT);
       },
       150 + 59,
       {225 + 48, 150 + 48, 504, 504},
       225 + 600,
       402,
       750 - 81},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh page per case, since the white and ink checks would otherwise see what an earlier
    // cell left behind.
    RgbBitmap page = blank_page(c.paper);
    const CellPlacement placed = c.draw(page);
    EXPECT_EQ(placed.headline_top, c.headline_top);
    EXPECT_EQ(placed.code, c.code);
    EXPECT_EQ(placed.text_left, c.text_left);
    EXPECT_EQ(placed.text_width, c.text_width);
    EXPECT_EQ(placed.footer_top, c.footer_top);
    // The code really lands there: black corners, white just outside.
    EXPECT_TRUE(is_colour(page, c.code.x, c.code.y, BLACK));
    // Together with the white pixels one step left and one step below, this pins both size and
    // position: a square larger by one would colour the row below.
    EXPECT_TRUE(is_colour(page, c.code.x + c.code.width - 1, c.code.y + c.code.height - 1, BLACK));
    EXPECT_TRUE(is_colour(page, c.code.x - 1, c.code.y, WHITE));
    EXPECT_TRUE(is_colour(page, c.code.x, c.code.y + c.code.height, WHITE));
    // Headline in the accent colour somewhere below its top.
    EXPECT_GT(ink_in(page, {c.text_left, c.headline_top, c.text_width, 100}), 0u);
  }
}

// Space kept below the code when the headline pushes it down: 0-1, 2 and 3+ detail lines.
TEST(PrintLayout, FullCellKeepsRoomForDetailLines) {
  const Fonts fonts = load_fonts();
  const RgbaBitmap code = flat_picture(64, 64, BLACK);
  const std::vector<std::string> lines{"Mon-Fri 8-18", "Sat 9-14", "Main Street 4",
                                       "Closed Sundays"};
  const struct {
    float scale;
    Rect cell;
    std::size_t detail_count;
    // Cell height minus the headline's end and the code's height; the gap above the code is not
    // taken off. With no details 960 are kept at scale 1, so the white strip under the code is 960
    // - 90 = 870. The values at scale 0.5 are not halves: 264 instead of 480.
    std::int32_t kept_below;
  } cases[] = {
      {1.0f, {0, 0, 2550, 3300}, 0, 960},  {1.0f, {0, 0, 2550, 3300}, 1, 960},
      {1.0f, {0, 0, 2550, 3300}, 2, 1200}, {1.0f, {0, 0, 2550, 3300}, 3, 1440},
      {1.0f, {0, 0, 2550, 3300}, 4, 1440}, {0.5f, {0, 0, 1275, 1650}, 0, 264},
      {0.5f, {0, 0, 1275, 1650}, 2, 330},  {0.5f, {0, 0, 1275, 1650}, 4, 396},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "scale " << c.scale << ", " << c.detail_count << " lines");
    RgbBitmap page = white_page(2550, 3300);
    // Three headline lines push the code down until height, not width, limits its side. With one
    // line the Letter sign's width limit leaves 3300 - 548 - 1638 = 1114 below, more than the 960
    // kept, and the reserve would not show.
    const CellContent content{"One\nTwo\nThree", std::span(lines).first(c.detail_count), "", &code};
    const CellPlacement placed = draw_full_cell(page, fonts, c.cell, c.scale, content, ACCENT);
    const std::int32_t gap = to_pixels(90 * c.scale);
    // Takes the gap back off the code's top to find where the headline ended; it is 90 at scale 1
    // and 45 at scale 0.5.
    const std::int32_t below_headline = placed.code.y - gap;
    EXPECT_EQ(c.cell.y + c.cell.height - (below_headline + placed.code.height), c.kept_below);
  }
}

// In a cell 1000 high the headline ends at 345 + 203 = 548, and keeping 960 below it would leave a
// negative side. The floor of 300 * scale then wins over the reserved room.
TEST(PrintLayout, FullCellCodeNeverBelowItsFloor) {
  const Fonts fonts = load_fonts();
  const RgbaBitmap code = flat_picture(64, 64, BLACK);
  RgbBitmap page = blank_page(Paper::Letter);
  const CellContent content{"Fresh bread", {}, "", &code};
  EXPECT_EQ(draw_full_cell(page, fonts, {0, 0, 2550, 1000}, 1.0f, content, ACCENT).code.width, 300);
  EXPECT_EQ(draw_full_cell(page, fonts, {0, 0, 1275, 500}, 0.5f, content, ACCENT).code.width, 150);
}

TEST(PrintLayout, StickerCodeShrinksForACaption) {
  const Fonts fonts = load_fonts();
  const RgbaBitmap code = flat_picture(64, 64, BLACK);
  const Rect cell{225, 337, 525, 525};
  // The side is a fraction of the 525 wide cell: 0.74 gives 388 with a caption, 0.86 gives 451
  // without. Centring yields the left edges, (525 - 388) / 2 = 68 and (525 - 451) / 2 = 37, and
  // the top stays at 31. A headline of spaces counts as no caption.
  const struct {
    const char* headline;
    Rect code;
    bool caption;
  } cases[] = {
      {"Table 4", {225 + 68, 337 + 31, 388, 388}, true},
      {"   ", {225 + 37, 337 + 31, 451, 451}, false},
      {"", {225 + 37, 337 + 31, 451, 451}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.headline);
    RgbBitmap page = blank_page(Paper::Letter);
    const CellPlacement placed =
        draw_sticker(page, fonts, cell, {c.headline, {}, "", &code}, ACCENT);
    EXPECT_EQ(placed.code, c.code);
    EXPECT_TRUE(is_colour(page, c.code.x, c.code.y, BLACK));
    // The strip from the code's bottom edge to the cell's: 525 - 31 - 388 = 106 rows with a
    // caption, 43 without. The code ends above it, so ink found here is the caption's.
    const Rect below_code{cell.x, c.code.y + c.code.height, cell.width,
                          cell.y + cell.height - (c.code.y + c.code.height)};
    EXPECT_EQ(ink_in(page, below_code) > 0, c.caption);
  }
}

TEST(PrintLayout, TableTentFooterHeightIgnoresDetailLines) {
  const RgbaBitmap code = flat_picture(64, 64, BLACK);
  const std::vector<std::string> three{"Order at the counter", "Free Wi-Fi", "Open till late"};
  for (Paper paper : {Paper::Letter, Paper::A4}) {
    const std::int32_t half = page_size(paper).height / 2;
    // Gets the page without details first and the one with three lines second, for the row
    // comparison after the loop.
    std::vector<RgbBitmap> pages;
    for (std::span<const std::string> details :
         {std::span<const std::string>{}, std::span(three)}) {
      SCOPED_TRACE(::testing::Message()
                   << "paper " << int(paper) << ", " << details.size() << " lines");
      RgbBitmap page = blank_page(paper);
      const Fonts fonts = load_fonts();
      const CellPlacement placed = draw_table_tent(
          page, fonts, {"Scan to order", details, "Thank you", &code}, ACCENT, true);
      // The placement is relative to the half, not the page: its footer_top is half - 140, while
      // the footer's pixels start at half + half - 140 on the sheet.
      EXPECT_EQ(placed.footer_top, half - 140);
      if (details.empty()) {
        // One headline line of 124 px ends at 180 + 130 + 18.
        const std::int32_t side = half - 328 - 270;
        EXPECT_EQ(placed.code, (Rect{(page_size(paper).width - side) / 2, 328 + 60, side, side}));
      }
      pages.push_back(std::move(page));
    }
    // The footer's rows are the same pixels with and without detail lines.
    const std::size_t row_bytes = pages[0].width * 3;
    // From ten rows above the footer to forty above the page's end, on Letter rows 3150 to 3259.
    // Rows are packed without padding, so a range of rows is one run of bytes.
    const std::size_t first = std::size_t(half + half - 150) * row_bytes;
    const std::size_t last = std::size_t(half + half - 40) * row_bytes;
    EXPECT_TRUE(std::equal(pages[0].pixels.begin() + first, pages[0].pixels.begin() + last,
                           pages[1].pixels.begin() + first));
    // Without this, two pages that had both lost the footer would pass the comparison.
    EXPECT_GT(
        ink_in(pages[0], {0, half + half - 140, static_cast<std::int32_t>(pages[0].width), 60}),
        0u);
  }
}

TEST(PrintLayout, TableTentUpperHalfIsTheLowerTurned) {
  const RgbaBitmap code = test::code_picture("https://example.com/menu", 400);
  PrintOptions options;
  options.layout = PrintTemplate::TableTent;
  options.headline = "Scan to order";
  options.footer = "Thank you";
  options.guides = false;
  const auto pages = preview_page(options, code);
  ASSERT_EQ(pages.size(), 1u);
  const RgbBitmap& page = pages[0];
  const std::size_t count = std::size_t{page.width} * page.height;
  std::size_t differing = 0;
  // A half turn sends pixel i to count - 1 - i in row order; on Letter, pixel 0 pairs with
  // 8,414,999. Walking the first half visits each pair once.
  for (std::size_t i = 0; i < count / 2; ++i) {
    // Only the order of the pixels is reversed. The three bytes within a pixel keep theirs, so
    // both sides are read forwards.
    if (!std::equal(&page.pixels[i * 3], &page.pixels[i * 3] + 3,
                    &page.pixels[(count - 1 - i) * 3])) {
      ++differing;
    }
  }
  EXPECT_EQ(differing, 0u);
  // Two blank halves would match as well, so the lower one has to hold ink.
  EXPECT_GT(ink_in(page, {0, 1650, 2550, 1650}), 0u);
}

TEST(PrintPage, CardsWithThreeItemsFillThreeCells) {
  const RgbaBitmap code = flat_picture(100, 100, BLACK);
  const PrintItem item{std::nullopt, std::nullopt, &code};
  // The list holds pointers, so one item may fill several places.
  const std::vector<const PrintItem*> items(3, &item);
  PrintOptions options;
  options.layout = PrintTemplate::Cards;
  options.headline = "Ada Baker";
  options.guides = true;
  const RgbBitmap page = render_page(options, items, items.size());
  const auto card_cells = cells(PrintTemplate::Cards, Paper::Letter);
  for (std::size_t i = 0; i < card_cells.size(); ++i) {
    SCOPED_TRACE(i);
    // Items take the cells in order, and cells 3 to 9 must stay free of ink although guides are
    // on: an empty cell gets no outline.
    EXPECT_EQ(ink_in(page, card_cells[i]) > 0, i < 3);
  }
  // The outline sits on the cell's border.
  EXPECT_TRUE(is_colour(page, 225, 150, CUT_GUIDE_COLOUR));
  // The outline's last pixel is still inside the cell: 225 + 1049 = 1274, and the next card begins
  // at 1275. One pixel further would colour the neighbour.
  EXPECT_TRUE(is_colour(page, 225 + 1049, 150 + 599, CUT_GUIDE_COLOUR));
}

TEST(PrintPage, MissingItemOrCodeLeavesItsPlaceWhite) {
  const RgbaBitmap code = flat_picture(100, 100, BLACK);
  const PrintItem with_code{std::nullopt, std::nullopt, &code};
  const PrintItem without_code{std::nullopt, std::nullopt, nullptr};
  PrintOptions options;
  options.layout = PrintTemplate::Stickers;
  options.guides = false;
  // Places go by index, not by the number of codes drawn: the null entry leaves cell 0 white, and
  // the item after it still goes to cell 1.
  const std::vector<const PrintItem*> items{nullptr, &with_code, &without_code};
  // A count beyond the list stops at its end.
  const RgbBitmap page = render_page(options, items, 10);
  const auto sticker_cells = cells(PrintTemplate::Stickers, Paper::Letter);
  EXPECT_EQ(ink_in(page, sticker_cells[0]), 0u);
  EXPECT_GT(ink_in(page, sticker_cells[1]), 0u);
  EXPECT_EQ(ink_in(page, sticker_cells[2]), 0u);
  EXPECT_EQ(ink_in(page, sticker_cells[3]), 0u);
}

TEST(PrintPage, ItemTextsOverrideTheSheet) {
  const RgbaBitmap code = flat_picture(100, 100, BLACK);
  PrintOptions options;
  options.layout = PrintTemplate::Stickers;
  options.headline = "Sheet caption";
  options.guides = false;
  const PrintItem sheet_text{std::nullopt, std::nullopt, &code};
  // A value replaces the sheet's text even when it is blank; nullopt, as in sheet_text, falls back
  // to it.
  const PrintItem blank_text{std::string(" "), std::nullopt, &code};
  const std::vector<const PrintItem*> items{&sheet_text, &blank_text};
  const RgbBitmap page = render_page(options, items, 2);
  const auto sticker_cells = cells(PrintTemplate::Stickers, Paper::Letter);
  // The sheet's caption shrinks the first code; the blank override gives the large one.
  EXPECT_TRUE(is_colour(page, sticker_cells[0].x + 68, sticker_cells[0].y + 31, BLACK));
  // White at 67 shows that the code starts exactly at 68, the place of the 388 wide one. The 451
  // wide code would start at 37 and cover this pixel.
  EXPECT_TRUE(is_colour(page, sticker_cells[0].x + 67, sticker_cells[0].y + 31, WHITE));
  EXPECT_TRUE(is_colour(page, sticker_cells[1].x + 37, sticker_cells[1].y + 31, BLACK));
}

TEST(PrintPage, PaginateCutsRunsOfCells) {
  const RgbaBitmap code = flat_picture(100, 100, BLACK);
  PrintOptions options;
  options.layout = PrintTemplate::Stickers;
  options.guides = false;
  // One more than the 20 stickers a page holds, so the last has to open a second page and land in
  // its cell 0.
  const std::vector<PrintItem> stickers(21, PrintItem{std::nullopt, std::nullopt, &code});
  const auto pages = paginate(options, stickers);
  ASSERT_EQ(pages.size(), 2u);
  const auto sticker_cells = cells(PrintTemplate::Stickers, Paper::Letter);
  EXPECT_GT(ink_in(pages[0], sticker_cells[19]), 0u);
  EXPECT_GT(ink_in(pages[1], sticker_cells[0]), 0u);
  for (std::size_t i = 1; i < sticker_cells.size(); ++i) {
    EXPECT_EQ(ink_in(pages[1], sticker_cells[i]), 0u) << i;
  }
  // No items means no pages, not one blank page.
  EXPECT_TRUE(paginate(options, {}).empty());
}

TEST(PrintPage, FlyerFoldLineOnceAtTheMiddle) {
  const RgbaBitmap code = flat_picture(100, 100, BLACK);
  for (Paper paper : {Paper::Letter, Paper::A4}) {
    PrintOptions options;
    options.layout = PrintTemplate::Flyer;
    options.paper = paper;
    options.guides = true;
    const RgbBitmap page = preview_page(options, code)[0];
    const std::int32_t middle = page_size(paper).height / 2;
    std::vector<std::int32_t> dashed_rows;
    // Column 0 lies in a dash, so scanning it from top to bottom finds the rows the line covers,
    // and a second line elsewhere would add to them. On Letter the result is 1649, 1650 and 1651.
    for (std::int32_t y = 0; y < static_cast<std::int32_t>(page.height); ++y) {
      if (is_colour(page, 0, y, FOLD_LINE_COLOUR)) dashed_rows.push_back(y);
    }
    EXPECT_EQ(dashed_rows, (std::vector<std::int32_t>{middle - 1, middle, middle + 1}));
    // The three pixels fit dashes and gaps of 24: 0 to 23 coloured, 24 to 47 white, coloured again
    // from 48.
    EXPECT_TRUE(is_colour(page, 23, middle, FOLD_LINE_COLOUR));
    EXPECT_TRUE(is_colour(page, 24, middle, WHITE));
    EXPECT_TRUE(is_colour(page, 48, middle, FOLD_LINE_COLOUR));
  }
}

TEST(PrintPage, EveryLayoutPreviewsWithoutFaultOnBothPapers) {
  const RgbaBitmap code = test::code_picture("https://example.com", 300);
  for (Paper paper : {Paper::Letter, Paper::A4}) {
    for (auto layout : {PrintTemplate::Sign, PrintTemplate::TableTent, PrintTemplate::Flyer,
                        PrintTemplate::MiniSign, PrintTemplate::Cards, PrintTemplate::Stickers}) {
      PrintOptions options;
      options.layout = layout;
      options.paper = paper;
      options.headline = std::string(400, 'W');  // one unbreakable word, far too wide
      options.details = {"", "   ", "Line", std::string(200, 'x')};
      // A four-byte character followed by 0xFF, a byte that does not occur in valid UTF-8. Drawing
      // has to get past both and still return a full page.
      options.footer = "Footer \xF0\x9F\x98\x80 \xFF";
      const auto pages = preview_page(options, code);
      ASSERT_EQ(pages.size(), 1u);
      EXPECT_EQ(pages[0].width, static_cast<std::uint32_t>(page_size(paper).width));
      EXPECT_EQ(pages[0].pixels.size(), std::size_t{pages[0].width} * pages[0].height * 3);
    }
  }
}

TEST(PrintPaste, BlendAndFilterChoice) {
  // Half-transparent black over white gives (0 * 128 + 255 * 127) / 255 = 127 exactly, so low and
  // high coincide.
  const struct {
    const char* name;
    RgbaBitmap code;
    std::int32_t side;
    std::int32_t x, y;       // pixel looked at
    std::uint8_t low, high;  // its red value lies in [low, high]
  } cases[] = {
      {"half-transparent black over white", flat_picture(4, 4, BLACK, 128), 8, 3, 3, 127, 127},
      {"transparent background", flat_picture(4, 4, BLACK, 0), 8, 3, 3, 255, 255},
      {"opaque colour", flat_picture(10, 10, Rgb{10, 20, 30}), 10, 5, 5, 10, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RgbBitmap page = white_page(20, 20);
    paste_code(page, c.code, 0, 0, c.side);
    const std::uint8_t red = test::pixel_at(page, c.x, c.y)[0];
    EXPECT_GE(red, c.low);
    EXPECT_LE(red, c.high);
  }
}

TEST(PrintPaste, EveryAlphaBlendsByTheIntegerFormula) {
  // One pixel per alpha value, pasted at its own size over a coloured page.
  RgbaBitmap code{256, 1, std::vector<std::uint8_t>(256 * 4)};
  for (unsigned a = 0; a < 256; ++a) {
    // Red rises with alpha, green falls and blue stays put, so the channels meet different sums at
    // the same alpha.
    const std::uint8_t sample[] = {std::uint8_t(a), std::uint8_t(255 - a), 77, std::uint8_t(a)};
    std::copy_n(sample, 4, &code.pixels[a * 4]);
  }
  RgbBitmap page{256, 1, std::vector<std::uint8_t>(256 * 3)};
  for (std::size_t i = 0; i < page.pixels.size(); ++i) page.pixels[i] = std::uint8_t(i * 37 % 256);
  // Pasting overwrites the page, so the colours underneath are saved first for the expected
  // values.
  const RgbBitmap before = page;
  paste_code(page, code, 0, 0, 256);
  for (unsigned a = 0; a < 256; ++a) {
    for (unsigned c = 0; c < 3; ++c) {
      const unsigned source = code.pixels[a * 4 + c];
      const unsigned under = before.pixels[a * 3 + c];
      // Integer division drops the remainder. At alpha 100 the red source 100 lies over 300 * 37 %
      // 256 = 92, which gives (10000 + 14260) / 255 = 95. Alpha 0 leaves the page as it was, and
      // 255 yields the source unchanged.
      ASSERT_EQ(page.pixels[a * 3 + c], (source * a + under * (255 - a)) / 255)
          << "alpha " << a << ", channel " << c;
    }
  }
}

TEST(PrintPaste, EnlargingKeepsHardEdgesShrinkingFilters) {
  // 2 x 2 checker enlarged to 10: Nearest keeps pure black and white quarters.
  RgbaBitmap checker = flat_picture(2, 2, WHITE);
  // Pixels 0 and 3 are the top left and bottom right; filling three bytes leaves their alpha
  // alone.
  for (std::size_t i : {0u, 3u}) std::fill_n(&checker.pixels[i * 4], 3, 0);
  RgbBitmap page = white_page(10, 10);
  paste_code(page, checker, 0, 0, 10);
  for (std::int32_t y = 0; y < 10; ++y) {
    for (std::int32_t x = 0; x < 10; ++x) {
      // Dark where x and y fall in the same half: (2, 2) and (7, 7) are black, (2, 7) is white.
      const bool dark = (x < 5) == (y < 5);
      EXPECT_TRUE(is_colour(page, x, y, dark ? BLACK : WHITE)) << x << "," << y;
    }
  }
  // One-pixel stripes shrunk to half: Lanczos3 averages them to grey.
  RgbaBitmap stripes = flat_picture(20, 20, WHITE);
  for (std::size_t y = 0; y < 20; ++y) {
    for (std::size_t x = 0; x < 20; x += 2) std::fill_n(&stripes.pixels[(y * 20 + x) * 4], 3, 0);
  }
  RgbBitmap shrunk = white_page(10, 10);
  paste_code(shrunk, stripes, 0, 0, 10);
  const std::uint8_t middle = test::pixel_at(shrunk, 5, 5)[0];
  // Picking single source pixels would give 0 or 255 here, so the bounds rule that out while
  // leaving room for the filter's exact weights.
  EXPECT_GT(middle, 64);
  EXPECT_LT(middle, 192);
}

TEST(PrintPaste, ClippedAtThePageEdges) {
  const RgbaBitmap code = flat_picture(8, 8, BLACK);
  RgbBitmap page = white_page(10, 10);
  // Runs from -4 to 3, so four rows and columns land on the page; the paste at 6 would reach 13
  // and is cut after 9. The last two must change nothing: one lies wholly off the page, the other
  // has side 0.
  paste_code(page, code, -4, -4, 8);
  paste_code(page, code, 6, 6, 8);
  paste_code(page, code, 40, 40, 8);
  paste_code(page, code, 0, 0, 0);
  EXPECT_TRUE(is_colour(page, 0, 0, BLACK));
  EXPECT_TRUE(is_colour(page, 3, 3, BLACK));
  EXPECT_TRUE(is_colour(page, 4, 4, WHITE));
  EXPECT_TRUE(is_colour(page, 9, 9, BLACK));
}

TEST(PrintMarks, CutGuideOutlinesAndClips) {
  RgbBitmap page = white_page(10, 10);
  // The outline is one pixel thick and lies inside the rectangle, x from 2 to 6 and y from 2 to 5.
  // So (3, 3) stays white as interior and (7, 2) as the first column past the right edge.
  cut_guide(page, {2, 2, 5, 4});
  for (auto [x, y] :
       std::initializer_list<std::pair<int, int>>{{2, 2}, {6, 2}, {2, 5}, {6, 5}, {4, 2}, {2, 4}}) {
    EXPECT_TRUE(is_colour(page, x, y, CUT_GUIDE_COLOUR)) << x << "," << y;
  }
  EXPECT_TRUE(is_colour(page, 3, 3, WHITE));
  EXPECT_TRUE(is_colour(page, 7, 2, WHITE));
  RgbBitmap untouched = white_page(10, 10);
  // The page lies inside this rectangle, whose lines run at -3 and 16. They must be dropped, since
  // moving them to the page's edge would draw a frame there. The second rectangle has no height
  // and lies left of the page.
  cut_guide(untouched, {-3, -3, 20, 20});
  cut_guide(untouched, {-30, 4, 5, 0});
  EXPECT_EQ(ink_in(untouched, {0, 0, 10, 10}), 0u);
}

TEST(PrintPage, ToRgbaIsOpaqueCopy) {
  RgbBitmap page{2, 1, {1, 2, 3, 4, 5, 6}};
  EXPECT_EQ(to_rgba(page), (RgbaBitmap{2, 1, {1, 2, 3, 255, 4, 5, 6, 255}}));
}

}  // namespace
}  // namespace quillfen::print
