#pragma once
// The page drawing lands on, the drawing's colours and pixel rule, and the marks drawn on a
// page: pasted codes, cut guides, fold lines.
#include <cstddef>
#include <cstdint>

#include "print.hpp"

namespace quillfen::print {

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

// Float to pixel count: truncated toward zero, saturated, NaN gives 0.
std::int32_t to_pixels(float value);

// Red in bits 0-7, green 8-15, blue 16-23.
constexpr std::uint32_t pack(Rgb colour) {
  return colour.r | (std::uint32_t{colour.g} << 8) | (std::uint32_t{colour.b} << 16);
}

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

}  // namespace quillfen::print
