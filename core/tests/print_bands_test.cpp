/*
 * Checks that a printed page comes out the same whether it is drawn whole or in horizontal bands.
 * `sheets` builds a fixed set of pages over the pictures in `Pictures`, and `pointers` turns each
 * into the item list that the drawing calls take. One test compares the whole pages with stored
 * fingerprints; another joins the bands and compares them with the whole page, while `ItemCodes`
 * counts how codes are fetched and released. The rest pin where `bands` cuts a page and which cuts
 * are refused. Items point into `Pictures`, so it must outlive the sheets.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "fault.hpp"
#include "fingerprint.hpp"
#include "print.hpp"
#include "print/cells.hpp"
#include "print/faces.hpp"
#include "print_support.hpp"

namespace quillfen::print {
namespace {

using testing::fingerprint;

// Sheets that draw every kind of mark: codes shrunk and enlarged, half-clear codes, texts cut
// short and texts that run past their cell, guides on and off, a missing item, a part page.
struct Sheet {
  PrintOptions options;
  std::vector<PrintItem> items;
  // Runs parallel to `items`, one flag for each, so the two vectors must grow together.
  std::vector<bool> present;  // false: the cell's item is missing
};

struct Pictures {
  RgbaBitmap code = test::code_picture("https://example.com/sheet", 450);
  RgbaBitmap small = test::code_picture("https://example.com/small", 120);
  RgbaBitmap faint = test::flat_picture(300, 300, Rgb{200, 30, 90}, 128);
};

// Gives 24 sheets: 6 layouts, 2 papers, 2 variants. A sheet's place is layout * 4 + paper * 2 +
// variant, counting Letter as 0 and A4 as 1, so layout 3 on A4 in variant 1 is number 15. The
// stored fingerprints rely on this order and on every text and colour set here.
std::vector<Sheet> sheets(const Pictures& pictures) {
  std::vector<Sheet> out;
  for (int layout = 0; layout <= 5; ++layout) {
    for (Paper paper : {Paper::Letter, Paper::A4}) {
      for (int variant = 0; variant < 2; ++variant) {
        Sheet sheet;
        sheet.options.layout = static_cast<PrintTemplate>(layout);
        sheet.options.paper = paper;
        sheet.options.guides = variant == 0;
        sheet.options.headline = "Scan to see today's menu";
        sheet.options.details = {"Free Wi-Fi inside", "Open every day"};
        sheet.options.footer = "Thank you for visiting";
        if (variant == 1) {
          sheet.options.accent = Rgb{20, 120, 200};
          sheet.options.details.assign(9, "A detail line long enough to wrap across the cell");
          sheet.options.footer = "A footer that is far too long to fit on a single line here";
        }
        const std::size_t cells = cells_per_page(sheet.options.layout);
        // Variant 0 fills the page. Variant 1 leaves the last cell without an item, so 4 cells get
        // 3 items, but a page with a single cell still gets one.
        const std::size_t count = variant == 0 ? cells : std::max<std::size_t>(1, cells - 1);
        for (std::size_t i = 0; i < count; ++i) {
          PrintItem item;
          const RgbaBitmap* code[] = {&pictures.code, &pictures.small, &pictures.faint};
          // The three pictures take turns, so cells 0, 1 and 2 get the large, the small and the
          // half-clear code, and cell 3 the large one again.
          item.code = code[i % 3];
          if (i % 2 == 1) item.headline = "Table " + std::to_string(i + 1);
          // A headline of one space, for cells 2, 6, 10 and so on, covers text that is present but
          // shows nothing. These cells are even, so it never replaces a "Table" headline from the
          // line above.
          if (variant == 1 && i % 4 == 2) item.headline = std::string(" ");
          // Cells 3, 8, 13 and so on are given an empty list of details, which is not the same as
          // leaving the field untouched as the other items do.
          if (i % 5 == 3) item.details = std::vector<std::string>{};
          sheet.items.push_back(item);
          // Marks the second cell as missing in variant 1. It takes a layout of at least three
          // cells, since with two cells only one item is made.
          sheet.present.push_back(!(variant == 1 && i == 1 && cells > 1));
        }
        out.push_back(std::move(sheet));
      }
    }
  }
  return out;
}

// The result points into `sheet.items`, so the sheet must stay alive and unchanged while it is
// used. A missing item becomes a null entry, which keeps the later items in their own cells.
std::vector<const PrintItem*> pointers(const Sheet& sheet) {
  std::vector<const PrintItem*> out;
  for (std::size_t i = 0; i < sheet.items.size(); ++i) {
    out.push_back(sheet.present[i] ? &sheet.items[i] : nullptr);
  }
  return out;
}

// Fingerprints of the pages as they were drawn whole, before pages could be drawn in bands.
TEST(PrintBands, WholePagesKeepTheirPixels) {
  const Pictures pictures;
  const std::vector<Sheet> all = sheets(pictures);
  const std::vector<std::uint64_t> expected = {
      17261345372244830973ull, 9251131077690181918ull,  14497866306012904980ull,
      4459627669929069472ull,  17359249288963865293ull, 10377202418511089767ull,
      15487937983167196537ull, 182695484426681149ull,   9327519554803403960ull,
      16941433285219769544ull, 16235549580510198188ull, 16843411397915137512ull,
      15760256118595119621ull, 6623731021887002744ull,  5920086732569293944ull,
      9894575346087759231ull,  10526229052574556273ull, 7460246780536613547ull,
      1510906408146365645ull,  13092446386259222822ull, 15333494568302918100ull,
      3571963365045805068ull,  10387484260209278361ull, 12455743374689751984ull,
  };
  std::string actual;
  for (std::size_t k = 0; k < all.size(); ++k) {
    const std::vector<const PrintItem*> items = pointers(all[k]);
    const std::uint64_t hash = fingerprint(render_page(all[k].options, items, items.size()));
    actual += std::to_string(hash) + "ull, ";
    // Guards the lookup when there are more sheets than fingerprints; the size check after the
    // loop then fails and prints all the current values, ready to paste into the list.
    if (k < expected.size()) {
      EXPECT_EQ(hash, expected[k]) << "sheet " << k;
    }
  }
  EXPECT_EQ(expected.size(), all.size()) << actual;
}

// Hands out the items' own codes and records what was asked for and given back.
class ItemCodes : public CodeSource {
 public:
  explicit ItemCodes(std::span<const PrintItem* const> items) : items_(items) {}
  // The cell must hold an item, because a null entry is dereferenced here. The bitmap returned
  // belongs to `Pictures`, so releasing a cell frees nothing and only updates the records.
  const RgbaBitmap* code(std::size_t cell) override {
    ++asked[cell];
    alive.insert(cell);
    // Taken right after the insert, so it holds the largest number of codes that were out at the
    // same time.
    most_alive = std::max(most_alive, alive.size());
    return items_[cell]->code;
  }
  void release(std::size_t cell) override {
    ++released[cell];
    alive.erase(cell);
  }
  std::map<std::size_t, int> asked, released;
  std::set<std::size_t> alive;
  std::size_t most_alive = 0;

 private:
  std::span<const PrintItem* const> items_;
};

// The last band is cut off at the page's end: with 3300 rows and bands of 97, 34 full bands reach
// 3298 and the last is {3298, 3300}. `rows` must be above zero, or the loop would not advance.
std::vector<Band> even_bands(std::int32_t height, std::int32_t rows) {
  std::vector<Band> out;
  for (std::int32_t top = 0; top < height; top += rows) {
    out.push_back({top, std::min(height, top + rows)});
  }
  return out;
}

// However a page is cut into bands, the bands put together are the page drawn whole, and each
// code is asked for once and given back once.
TEST(PrintBands, BandsPutTogetherAreTheWholePage) {
  const Pictures pictures;
  for (const Sheet& sheet : sheets(pictures)) {
    const std::vector<const PrintItem*> items = pointers(sheet);
    const RgbBitmap whole = render_page(sheet.options, items, items.size());
    const auto height = static_cast<std::int32_t>(whole.height);
    // The page's own cut has to stay first, because the limit on codes held at once is checked for
    // index 0 only. The second cut ignores the cells' edges, and the third has bands of a single
    // row at the top and bottom: for 3300 rows it splits at 1, 1651 and 3299.
    const std::vector<std::vector<Band>> cuts = {
        bands(sheet.options.layout, sheet.options.paper),
        even_bands(height, 97),
        {{0, 1}, {1, height / 2 + 1}, {height / 2 + 1, height - 1}, {height - 1, height}},
    };
    for (std::size_t c = 0; c < cuts.size(); ++c) {
      const std::string where = "layout " + std::to_string(int(sheet.options.layout)) + ", paper " +
                                std::to_string(int(sheet.options.paper)) + ", guides " +
                                std::to_string(sheet.options.guides) + ", cut " + std::to_string(c);
      ItemCodes codes(items);
      std::vector<std::uint8_t> joined;
      draw_page_bands(sheet.options, items, items.size(), cuts[c], codes,
                      [&](const RgbBitmap& rows) {
                        EXPECT_EQ(rows.width, whole.width) << where;
                        // Appending works only if the bands arrive from top to bottom with rows of
                        // the same width as the whole page.
                        joined.insert(joined.end(), rows.pixels.begin(), rows.pixels.end());
                      });
      EXPECT_TRUE(joined == whole.pixels) << where;
      EXPECT_TRUE(codes.alive.empty()) << where;
      for (const auto& [cell, times] : codes.asked) {
        EXPECT_EQ(times, 1) << where << ", cell " << cell;
        // Looking up a cell that was never released creates a count of 0, so a forgotten release
        // fails here too.
        EXPECT_EQ(codes.released[cell], 1) << where << ", cell " << cell;
        EXPECT_NE(items[cell], nullptr) << where << ", cell " << cell;
      }
      if (c == 0) {
        // Cut at the cells' edges, a band needs the codes of at most one row of cells.
        EXPECT_LE(codes.most_alive, 4u) << where;
      }
    }
  }
}

TEST(PrintBands, BandsFollowTheRowsOfCells) {
  // A page of 3300 rows in six equal parts of 550. The stickers below are cut differently: a top
  // strip of 337 rows, five bands of 525 and a bottom strip of 338.
  const std::vector<Band> sixths = {{0, 550},     {550, 1100},  {1100, 1650},
                                    {1650, 2200}, {2200, 2750}, {2750, 3300}};
  struct Case {
    PrintTemplate layout;
    Paper paper;
    std::vector<Band> expected;
  };
  const Case cases[] = {
      {PrintTemplate::Sign, Paper::Letter, sixths},
      {PrintTemplate::Flyer, Paper::Letter, sixths},
      {PrintTemplate::TableTent, Paper::A4, {{0, 3508}}},
      {PrintTemplate::Stickers,
       Paper::Letter,
       {{0, 337}, {337, 862}, {862, 1387}, {1387, 1912}, {1912, 2437}, {2437, 2962}, {2962, 3300}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bands(c.layout, c.paper), c.expected) << int(c.layout);
  }
  // Every layout: the bands cover the page, no band is taller than the limit but the tent's,
  // and every cell starts and ends on a band's edge.
  for (int layout = 0; layout <= 5; ++layout) {
    for (Paper paper : {Paper::Letter, Paper::A4}) {
      const auto which = static_cast<PrintTemplate>(layout);
      const std::vector<Band> cut = bands(which, paper);
      // Starts with the page's top edge; after that only the bottoms are added, since each band
      // must begin where the one before it ended.
      std::set<std::int32_t> edges{0};
      std::int32_t covered = 0;
      for (const Band& band : cut) {
        // Comparing the top with the rows covered so far rules out both gaps and overlaps, and the
        // next check rules out empty bands.
        EXPECT_EQ(band.top, covered) << layout;
        EXPECT_GT(band.bottom, band.top) << layout;
        if (which != PrintTemplate::TableTent) {
          EXPECT_LE(band.bottom - band.top, MAX_BAND_ROWS) << layout;
        }
        covered = band.bottom;
        edges.insert(band.bottom);
      }
      EXPECT_EQ(covered, page_size(paper).height) << layout;
      // The tent is drawn as one band over the whole page, so its cells need not start or end on a
      // band's edge.
      if (which == PrintTemplate::TableTent) continue;
      for (const Rect& cell : cells(which, paper)) {
        EXPECT_TRUE(edges.contains(cell.y)) << layout << " " << cell.y;
        EXPECT_TRUE(edges.contains(cell.y + cell.height)) << layout << " " << cell.y;
      }
    }
  }
}

TEST(PrintBands, CutsThatLeaveRowsOutAreRefused) {
  const PrintOptions options;  // a Letter sign
  const std::vector<const PrintItem*> none;
  // In order: no bands at all, an end 300 rows short, a gap from 100 to 200, an empty first band,
  // and an end 100 rows past the page.
  const std::vector<std::vector<Band>> cuts = {
      {}, {{0, 3000}}, {{0, 100}, {200, 3300}}, {{0, 0}, {0, 3300}}, {{0, 3400}}};
  for (const std::vector<Band>& cut : cuts) {
    ItemCodes codes(none);
    bool taken = false;
    EXPECT_THROW(
        draw_page_bands(options, none, 0, cut, codes, [&](const RgbBitmap&) { taken = true; }),
        Fault);
    // No band may be handed out before the fault. In the cut with the gap the first band is valid
    // by itself, so the whole list has to be checked before drawing starts.
    EXPECT_FALSE(taken);
  }
}

}  // namespace
}  // namespace quillfen::print
