// What a saved sheet is: the side its code is rendered at, its file-name word and its bytes.
#include <limits>

#include "pictures.hpp"
#include "print.hpp"

namespace quillfen::print {

namespace {

// One row a layout, in PrintTemplate order: the word in a saved sheet's file name, then the side
// the code is rendered at as a share of the page width, or a fixed side where the share is 0.
struct SheetLayout {
  std::string_view slug;
  float page_width_share;
  std::uint32_t fixed_side;
};
const SheetLayout SHEET_LAYOUTS[] = {
    {"sign", 0.70f, 0},       {"table-tent", 0.45f, 0}, {"flyers", 0.0f, 1470},
    {"mini-signs", 0.36f, 0}, {"cards", 0.0f, 510},     {"stickers", 0.0f, 450},
};

// A single-precision product truncated toward zero into 0 .. UINT32_MAX.
std::uint32_t truncated_side(float value) {
  if (!(value > 0)) return 0;
  if (value >= 4294967296.0f) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(value);
}

}  // namespace

std::uint32_t sheet_code_side(PrintTemplate layout, Paper paper) {
  const auto index = static_cast<std::size_t>(layout);
  const SheetLayout& row = SHEET_LAYOUTS[index < std::size(SHEET_LAYOUTS) ? index : 5];
  if (row.fixed_side != 0) return row.fixed_side;
  return truncated_side(static_cast<float>(page_size(paper).width) * row.page_width_share);
}

std::string_view layout_slug(PrintTemplate layout) {
  const auto index = static_cast<std::size_t>(layout);
  return SHEET_LAYOUTS[index < std::size(SHEET_LAYOUTS) ? index : 0].slug;
}

std::vector<std::uint8_t> sheet_file_bytes(std::span<const RgbBitmap> pages, Paper paper,
                                           std::string_view title, bool pdf) {
  if (pages.empty()) return {};
  if (!pdf) return core::encode_png(to_rgba(pages.front()), PAGE_PIXELS_PER_METRE);
  std::vector<PdfPage> compressed;
  for (const RgbBitmap& page : pages) add_pdf_page(compressed, page);
  return write_pdf(compressed, paper, title);
}

}  // namespace quillfen::print
