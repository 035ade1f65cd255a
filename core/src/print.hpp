#pragma once
// Print sheets: six layouts drawn as 300-dpi RGB page pictures on Letter or A4, the wrapped
// text in the embedded Fredoka faces, and the PDF document that carries the pages.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "render.hpp"

namespace quillfen {

// Letter is 2550 x 3300 px, A4 2480 x 3508 px.
enum class Paper : std::uint8_t { Letter = 0, A4 = 1 };

// Cells per page: 1, 1, 2, 4, 10, 20.
enum class PrintTemplate : std::uint8_t {
  Sign = 0,
  TableTent = 1,
  Flyer = 2,
  MiniSign = 3,
  Cards = 4,
  Stickers = 5,
};

// The settings of one sheet.
struct PrintOptions {
  PrintTemplate layout = PrintTemplate::Sign;  // the sheet's template ("template" is reserved)
  Paper paper = Paper::Letter;
  std::string headline;
  std::vector<std::string> details;  // one entry per detail line
  std::string footer;
  Rgb accent{0xD9, 0x82, 0x1A};  // headlines and sticker captions
  bool guides = true;            // cut guides and fold lines
  bool operator==(const PrintOptions&) const = default;
};

// What one cell shows. Absent texts fall back to the sheet's; the footer is always the sheet's.
struct PrintItem {
  std::optional<std::string> headline;
  std::optional<std::vector<std::string>> details;
  const RgbaBitmap* code = nullptr;  // borrowed for the call; null leaves the code's place white
};

// 8-bit RGB, rows top to bottom, no padding.
struct RgbBitmap {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 3
  bool operator==(const RgbBitmap&) const = default;
};

// One page picture compressed for the PDF writer.
struct PdfPage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> data;  // zlib stream (level 6) of the RGB rows
};

namespace print {

inline constexpr Rgb SECONDARY_TEXT{43, 33, 96};
inline constexpr Rgb CUT_GUIDE_COLOUR{215, 215, 222};
inline constexpr Rgb FOLD_LINE_COLOUR{190, 190, 200};

struct Rect {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

struct PageSize {
  std::int32_t width = 0, height = 0;
};
PageSize page_size(Paper paper);
std::size_t cells_per_page(PrintTemplate layout);

// Float to pixel count: truncated toward zero, saturated, NaN gives 0.
std::int32_t to_pixels(float value);

// Red in bits 0-7, green 8-15, blue 16-23.
constexpr std::uint32_t pack(Rgb colour) {
  return colour.r | (std::uint32_t{colour.g} << 8) | (std::uint32_t{colour.b} << 16);
}

// A parsed TrueType face with its pair kerning. The bytes must outlive the face. Faces are
// cheap to make and are not shared between threads; draw each page with its own.
class Face {
 public:
  // Faults when the bytes are not a font (the embedded fonts always are).
  explicit Face(std::span<const unsigned char> font_bytes);
  ~Face();
  Face(Face&&) noexcept;
  Face& operator=(Face&&) noexcept;

  std::int32_t ascender() const;
  std::int32_t descender() const;  // negative
  std::int32_t line_gap() const;
  std::uint32_t glyph(char32_t character) const;    // 0 when the font lacks it
  std::int32_t advance(std::uint32_t glyph) const;  // font units
  // Pair kerning in font units from the font's positioning data, as HarfBuzz applies it with
  // only the kern feature on.
  std::int32_t kerning(char32_t left, char32_t right) const;
  // Coverage-blends one glyph onto the page with its origin at (pen_x, baseline).
  void draw_glyph(RgbBitmap& page, std::uint32_t glyph, float scale, float pen_x, float baseline,
                  std::uint32_t colour) const;

 private:
  struct Parsed;
  std::unique_ptr<Parsed> parsed_;
};

// The two embedded faces: bold for headlines and captions, semibold for the rest.
struct Fonts {
  Face bold;
  Face semibold;
};
Fonts load_fonts();

// True when the text is empty or only white space.
bool is_blank(std::string_view text);
// Width of one line at a size, without kerning.
float measure(const Face& face, std::string_view line, float size);
// Word-wraps at blanks; line feeds end paragraphs; a word wider than the width keeps a line.
std::vector<std::string> wrap(const Face& face, std::string_view text, float size,
                              std::int32_t width);

// Draw a text block, shrinking it until it fits max_lines (down to about 0.43 of the size),
// else cutting it with an ellipsis. Return the y below the block, or top for blank text.
std::int32_t text_centred(RgbBitmap& page, std::string_view text, const Face& face, float size,
                          std::int32_t centre_x, std::int32_t top, std::int32_t width,
                          std::uint32_t colour, std::uint32_t max_lines);
std::int32_t text_left(RgbBitmap& page, std::string_view text, const Face& face, float size,
                       std::int32_t left, std::int32_t top, std::int32_t width,
                       std::uint32_t colour, std::uint32_t max_lines);

// The texts and code of one cell.
struct CellContent {
  std::string_view headline;
  std::span<const std::string> details;
  std::string_view footer;
  const RgbaBitmap* code = nullptr;
};

// Where a cell drawing put its parts, in page pixels.
struct CellPlacement {
  std::int32_t headline_top = 0;
  Rect code;  // square: width == height == side
  std::int32_t text_left = 0, text_width = 0;
  std::optional<std::int32_t> footer_top;  // absent when no footer was drawn
};

// Sizes of a layout with the code on the left and a text column on the right.
struct SideCellSizes {
  float headline = 0, detail = 0, footer = 0;
  float margin_factor = 0;
  std::uint32_t headline_lines = 0;
};
inline constexpr SideCellSizes FLYER_SIZES{150, 84, 44, 0.3f, 4};
inline constexpr SideCellSizes CARD_SIZES{44, 30, 26, 0.16f, 3};

std::vector<Rect> cells(PrintTemplate layout, Paper paper);

CellPlacement draw_full_cell(RgbBitmap& page, const Fonts& fonts, Rect cell, float scale,
                             const CellContent& content, Rgb accent);
CellPlacement draw_side_cell(RgbBitmap& page, const Fonts& fonts, Rect cell,
                             const SideCellSizes& sizes, const CellContent& content, Rgb accent);
CellPlacement draw_sticker(RgbBitmap& page, const Fonts& fonts, Rect cell,
                           const CellContent& content, Rgb accent);
// Draws the upright lower half and its 180-degree copy above it; placements are in the lower
// half as drawn.
CellPlacement draw_table_tent(RgbBitmap& page, const Fonts& fonts, const CellContent& content,
                              Rgb accent, bool guides);

// Scales the code to side x side (Lanczos3 when shrinking, Nearest when enlarging) and
// alpha-blends it onto the page, clipped.
void paste_code(RgbBitmap& page, const RgbaBitmap& code, std::int32_t x, std::int32_t y,
                std::int32_t side);
void cut_guide(RgbBitmap& page, Rect rectangle);
// Three rows of 24-pixel dashes centred on row.
void fold_line(RgbBitmap& page, std::int32_t row, std::int32_t width);

// A white page of the paper's size.
RgbBitmap blank_page(Paper paper);
// Draws the first count items into the template's cells; cells without an item stay white.
RgbBitmap render_page(const PrintOptions& options, std::span<const PrintItem* const> items,
                      std::size_t count);
// One page per run of cells_per_page items, in order; no items give no page.
std::vector<RgbBitmap> paginate(const PrintOptions& options, std::span<const PrintItem> items);
// One page with the code in every cell.
std::vector<RgbBitmap> preview_page(const PrintOptions& options, const RgbaBitmap& code);
RgbaBitmap to_rgba(const RgbBitmap& page);

// Compresses the page and appends it.
void add_pdf_page(std::vector<PdfPage>& pages, const RgbBitmap& page);
// A PDF 1.4 document with one full-page image per page.
std::vector<std::uint8_t> write_pdf(std::span<const PdfPage> pages, Paper paper,
                                    std::string_view title);

}  // namespace print
}  // namespace quillfen
