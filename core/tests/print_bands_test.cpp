#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print.hpp"
#include "print_support.hpp"

namespace quillfen::print {
namespace {

std::uint64_t fingerprint(const RgbBitmap& page) {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::uint8_t byte : page.pixels) hash = (hash ^ byte) * 1099511628211ull;
  return hash;
}

// Sheets that draw every kind of mark: codes shrunk and enlarged, half-clear codes, texts cut
// short and texts that run past their cell, guides on and off, a missing item, a part page.
struct Sheet {
  PrintOptions options;
  std::vector<PrintItem> items;
  std::vector<bool> present;  // false: the cell's item is missing
};

struct Pictures {
  RgbaBitmap code = test::code_picture("https://example.com/sheet", 450);
  RgbaBitmap small = test::code_picture("https://example.com/small", 120);
  RgbaBitmap faint = test::flat_picture(300, 300, Rgb{200, 30, 90}, 128);
};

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
        const std::size_t count = variant == 0 ? cells : std::max<std::size_t>(1, cells - 1);
        for (std::size_t i = 0; i < count; ++i) {
          PrintItem item;
          const RgbaBitmap* code[] = {&pictures.code, &pictures.small, &pictures.faint};
          item.code = code[i % 3];
          if (i % 2 == 1) item.headline = "Table " + std::to_string(i + 1);
          if (variant == 1 && i % 4 == 2) item.headline = std::string(" ");
          if (i % 5 == 3) item.details = std::vector<std::string>{};
          sheet.items.push_back(item);
          sheet.present.push_back(!(variant == 1 && i == 1 && cells > 1));
        }
        out.push_back(std::move(sheet));
      }
    }
  }
  return out;
}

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
      17261345372244830973ull, 9251131077690181918ull, 14497866306012904980ull,
      4459627669929069472ull, 17359249288963865293ull, 10377202418511089767ull,
      15487937983167196537ull, 182695484426681149ull, 9327519554803403960ull,
      16941433285219769544ull, 16235549580510198188ull, 16843411397915137512ull,
      15760256118595119621ull, 6623731021887002744ull, 5920086732569293944ull,
      9894575346087759231ull, 10526229052574556273ull, 7460246780536613547ull,
      1510906408146365645ull, 13092446386259222822ull, 15333494568302918100ull,
      3571963365045805068ull, 10387484260209278361ull, 12455743374689751984ull,
  };
  std::string actual;
  for (std::size_t k = 0; k < all.size(); ++k) {
    const std::vector<const PrintItem*> items = pointers(all[k]);
    const std::uint64_t hash = fingerprint(render_page(all[k].options, items, items.size()));
    actual += std::to_string(hash) + "ull, ";
    if (k < expected.size()) {
      EXPECT_EQ(hash, expected[k]) << "sheet " << k;
    }
  }
  EXPECT_EQ(expected.size(), all.size()) << actual;
}

}  // namespace
}  // namespace quillfen::print
