#pragma once
// Print sheets: six layouts drawn as 300-dpi RGB page pictures on Letter or A4, the wrapped
// text in the embedded Fredoka faces, and the PDF document that carries the pages.
#include <cstddef>
#include <cstdint>
#include <functional>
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

// A font of the system for the characters the embedded faces lack: the file's bytes and the
// number of the face in it (a collection holds several). Print never reads files: the program
// finds these and hands them over.
struct FontFile {
  std::shared_ptr<const std::vector<unsigned char>> bytes;
  std::uint32_t index = 0;
  bool operator==(const FontFile&) const = default;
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
  // Tried in order for a character the embedded face lacks.
  std::vector<FontFile> fallback_fonts;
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

// Pages are drawn at 300 dots per inch: 11,811 pixels a metre, as a PNG's pHYs chunk says it.
inline constexpr std::uint32_t PAGE_PIXELS_PER_METRE = 11'811;

// Where page drawing lands: a whole page picture, or a band of its rows when a page is drawn a
// band at a time. Coordinates are always the page's, and whatever falls outside the rows held
// is left out, so a band gets exactly those rows of the whole page.
class Canvas {
 public:
  // The whole page. Not explicit: every drawing call takes a page picture as its canvas.
  Canvas(RgbBitmap& page);  // NOLINT(google-explicit-constructor)
  // Rows [top, top + rows.height) of a page page_height rows high, held in rows.
  Canvas(RgbBitmap& rows, std::int32_t top, std::int32_t page_height);

  std::int64_t width() const { return width_; }
  std::int64_t height() const { return page_height_; }  // the whole page's
  std::int64_t top() const { return top_; }
  std::int64_t bottom() const { return bottom_; }
  // True when any of the rows [first, end) is held.
  bool holds_rows(std::int64_t first, std::int64_t end) const {
    return first < end && first < bottom_ && end > top_;
  }
  bool holds(std::int64_t x, std::int64_t y) const {
    return x >= 0 && x < width_ && y >= top_ && y < bottom_;
  }
  // The pixel at a page position that holds() accepts.
  std::uint8_t* at(std::int64_t x, std::int64_t y) const {
    return pixels_ + static_cast<std::size_t>(((y - top_) * width_ + x) * 3);
  }
  // Rows [first, end), all held, as a page of their own whose row 0 is first.
  Canvas part(std::int64_t first, std::int64_t end) const;

 private:
  Canvas(std::uint8_t* pixels, std::int64_t width, std::int64_t rows)
      : pixels_(pixels), width_(width), page_height_(rows), top_(0), bottom_(rows) {}

  std::uint8_t* pixels_;
  std::int64_t width_, page_height_, top_, bottom_;
};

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
  // Face `index` of a font file or collection; none when the bytes hold no such face.
  static std::optional<Face> parse(std::span<const unsigned char> font_bytes, std::uint32_t index);
  ~Face();
  Face(Face&&) noexcept;
  Face& operator=(Face&&) noexcept;

  std::int32_t ascender() const;
  std::int32_t descender() const;  // negative
  std::int32_t line_gap() const;
  std::int32_t units_per_em() const;
  std::uint32_t glyph(char32_t character) const;    // 0 when the font lacks it
  std::int32_t advance(std::uint32_t glyph) const;  // font units
  // Pair kerning in font units from the font's positioning data, as HarfBuzz applies it with
  // only the kern feature on.
  std::int32_t kerning(char32_t left, char32_t right) const;
  // Coverage-blends one glyph onto the page with its origin at (pen_x, baseline).
  void draw_glyph(Canvas page, std::uint32_t glyph, float scale, float pen_x, float baseline,
                  std::uint32_t colour) const;

  // Faces asked, in order, for the characters this one lacks. Their em is drawn as large as
  // this face's.
  void add_fallback(Face fallback);
  // Where a character's glyph comes from: this face when it has one; nothing for an invisible
  // format character (zero width spaces, joiners, bidi marks, byte-order mark, soft hyphen); else
  // the first fallback that has it; else the replacement character U+FFFD looked up the same way,
  // and this face's glyph 0 when no face has that either. `scale` multiplies this face's scale.
  struct Source {
    const Face* face = nullptr;
    std::uint32_t glyph = 0;
    float scale = 1.0f;
  };
  std::optional<Source> source(char32_t character) const;

 private:
  Face() = default;
  bool open(std::span<const unsigned char> font_bytes, std::uint32_t index);
  struct Parsed;
  std::unique_ptr<Parsed> parsed_;
};

// The two embedded faces: bold for headlines and captions, semibold for the rest.
struct Fonts {
  Face bold;
  Face semibold;
};
// With the fallbacks behind each embedded face; fallback bytes that are no font are passed over.
Fonts load_fonts(std::span<const FontFile> fallbacks = {});

// True when the text is empty or only white space.
bool is_blank(std::string_view text);
// Width of one line at a size, without kerning.
float measure(const Face& face, std::string_view line, float size);
// Word-wraps at blanks; line feeds end paragraphs; a word wider than the width keeps a line.
std::vector<std::string> wrap(const Face& face, std::string_view text, float size,
                              std::int32_t width);

// Draw a text block, shrinking it until it fits max_lines (down to about 0.43 of the size),
// else cutting it with an ellipsis. Return the y below the block, or top for blank text.
std::int32_t text_centred(Canvas page, std::string_view text, const Face& face, float size,
                          std::int32_t centre_x, std::int32_t top, std::int32_t width,
                          std::uint32_t colour, std::uint32_t max_lines);
std::int32_t text_left(Canvas page, std::string_view text, const Face& face, float size,
                       std::int32_t left, std::int32_t top, std::int32_t width,
                       std::uint32_t colour, std::uint32_t max_lines);

// The texts and code of one cell.
struct CellContent {
  std::string_view headline;
  std::span<const std::string> details;
  std::string_view footer;
  const RgbaBitmap* code = nullptr;
  // When set, the code already scaled to the side it is pasted at, pasted instead of code.
  const RgbaBitmap* sized_code = nullptr;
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

CellPlacement draw_full_cell(Canvas page, const Fonts& fonts, Rect cell, float scale,
                             const CellContent& content, Rgb accent);
CellPlacement draw_side_cell(Canvas page, const Fonts& fonts, Rect cell, const SideCellSizes& sizes,
                             const CellContent& content, Rgb accent);
CellPlacement draw_sticker(Canvas page, const Fonts& fonts, Rect cell, const CellContent& content,
                           Rgb accent);
// Draws the upright lower half and its 180-degree copy above it; placements are in the lower
// half as drawn.
CellPlacement draw_table_tent(Canvas page, const Fonts& fonts, const CellContent& content,
                              Rgb accent, bool guides);

// Scales the code to side x side (Lanczos3 when shrinking, Nearest when enlarging) and
// alpha-blends it onto the page, clipped: paste_sized of sized_code.
void paste_code(Canvas page, const RgbaBitmap& code, std::int32_t x, std::int32_t y,
                std::int32_t side);
RgbaBitmap sized_code(const RgbaBitmap& code, std::int32_t side);
void paste_sized(Canvas page, const RgbaBitmap& sized, std::int32_t x, std::int32_t y);
void cut_guide(Canvas page, Rect rectangle);
// Three rows of 24-pixel dashes centred on row.
void fold_line(Canvas page, std::int32_t row, std::int32_t width);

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

// Rows [top, bottom) of a page.
struct Band {
  std::int32_t top = 0, bottom = 0;
  bool operator==(const Band&) const = default;
};
// The bands a page of the layout is best drawn in, top to bottom: split at every cell's top and
// bottom, so that a band needs the codes of one row of cells at most, and into bands of at most
// MAX_BAND_ROWS rows. A table tent is one band, as its upper half is the turned lower one.
inline constexpr std::int32_t MAX_BAND_ROWS = 600;
std::vector<Band> bands(PrintTemplate layout, Paper paper);

// Where a page drawn in bands gets its codes: each cell's is asked for once, just before the
// first band that shows any of it, and given back as soon as the page is done with it (when
// the page is in several bands, once it is scaled to its place), so that a batch need not keep
// a page's codes alive at once. Null leaves the code's place white.
class CodeSource {
 public:
  virtual ~CodeSource() = default;
  virtual const RgbaBitmap* code(std::size_t cell) = 0;
  virtual void release(std::size_t cell) = 0;
};

// Draws render_page's page a band at a time and hands each band, as rows.height rows of the
// page's width, to take before drawing the next; the bands must cover the page top to bottom.
// Codes come from codes; the items' own code pointers are not read.
void draw_page_bands(const PrintOptions& options, std::span<const PrintItem* const> items,
                     std::size_t count, std::span<const Band> bands, CodeSource& codes,
                     const std::function<void(const RgbBitmap& rows)>& take);

// Compresses a page picture handed over a band of rows at a time, top to bottom. The stream is
// the same as that of the whole picture compressed at once.
class PageCompressor {
 public:
  PageCompressor(std::uint32_t width, std::uint32_t height);
  ~PageCompressor();
  PageCompressor(const PageCompressor&) = delete;
  PageCompressor& operator=(const PageCompressor&) = delete;

  void add(std::span<const std::uint8_t> rows);
  // Faults unless every row of the page was added.
  PdfPage finish();

 private:
  struct Stream;
  std::unique_ptr<Stream> stream_;
};

// Compresses the page and appends it.
void add_pdf_page(std::vector<PdfPage>& pages, const RgbBitmap& page);
// A PDF 1.4 document with one full-page image per page.
std::vector<std::uint8_t> write_pdf(std::span<const PdfPage> pages, Paper paper,
                                    std::string_view title);

// The document of write_pdf, byte for byte, made a page at a time: the page count is fixed first
// (the page tree at the start names every page), each page's objects go to the sink as it is
// added, and only the objects' offsets are kept until finish writes the cross-reference table.
class PdfWriter {
 public:
  PdfWriter(std::size_t page_count, Paper paper, std::string_view title, ByteSink sink);
  void add(const PdfPage& page);
  // The cross-reference table and trailer; faults unless every page was added.
  void finish();

 private:
  void text(std::string_view part);
  void raw(std::span<const std::uint8_t> part);
  void begin_object();
  void end_object();
  void object(std::string_view body);

  ByteSink sink_;
  std::size_t page_count_;
  std::size_t pages_added_ = 0;
  std::string box_width_, box_height_, content_;
  std::uint64_t written_ = 0;
  std::vector<std::uint64_t> offsets_;
  bool finished_ = false;
};

}  // namespace print
}  // namespace quillfen
