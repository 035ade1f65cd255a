#pragma once
// Print sheets: six layouts drawn as 300-dpi RGB page pictures on Letter or A4, the wrapped
// text in the embedded Fredoka faces, and the PDF document that carries the pages. How a page
// is drawn (its canvas, the embedded faces and text blocks, each layout's cell) is inside.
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

// Where page drawing lands (print/canvas.hpp).
class Canvas;

struct Rect {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

struct PageSize {
  std::int32_t width = 0, height = 0;
};
PageSize page_size(Paper paper);
std::size_t cells_per_page(PrintTemplate layout);

// A parsed TrueType face with its pair kerning (the program asks it which characters a system
// font holds). The bytes must outlive the face. Faces are cheap to make and are not shared
// between threads; draw each page with its own.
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

// Where each cell of a layout sits on the page, in page pixels.
std::vector<Rect> cells(PrintTemplate layout, Paper paper);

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

// Draws the page of the first count items (the one paginate gives for them) a band at a time
// and hands each band, as rows.height rows of the page's width, to take before drawing the next;
// the bands must cover the page top to bottom. Codes come from codes; the items' own code pointers
// are not read.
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

// Side in pixels of the code rendered for a sheet of that layout and paper.
std::uint32_t sheet_code_side(PrintTemplate layout, Paper paper);
// The layout's word in a saved sheet's file name: "sign", "table-tent", "flyers", "mini-signs",
// "cards", "stickers".
std::string_view layout_slug(PrintTemplate layout);
// The bytes of a saved sheet: a PDF of every page titled `title`, or the first page as PNG.
std::vector<std::uint8_t> sheet_file_bytes(std::span<const RgbBitmap> pages, Paper paper,
                                           std::string_view title, bool pdf);

}  // namespace print
}  // namespace quillfen
