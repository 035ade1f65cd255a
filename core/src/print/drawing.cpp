// Page pictures and the marks drawn on them: pasted codes, cut guides, fold lines.
#include <algorithm>
#include <cmath>
#include <limits>

#include "fault.hpp"
#include "print.hpp"
#include "print/canvas.hpp"
#include "resample.hpp"

namespace quillfen::print {

namespace {

// Drops the write when the canvas does not hold the position, so cut_guide and fold_line may run
// past a page edge or outside a band without clipping for themselves.
void set_pixel(Canvas& page, std::int64_t x, std::int64_t y, Rgb colour) {
  if (!page.holds(x, y)) return;
  std::uint8_t* pixel = page.at(x, y);
  pixel[0] = colour.r;
  pixel[1] = colour.g;
  pixel[2] = colour.b;
}

}  // namespace

// A whole picture is a band that starts at row 0. The height is unsigned and is capped before the
// cast, so it cannot turn negative.
Canvas::Canvas(RgbBitmap& page)
    : Canvas(page, 0,
             static_cast<std::int32_t>(
                 std::min<std::uint32_t>(page.height, std::numeric_limits<std::int32_t>::max()))) {}

// Treats the rows as a slice of a taller page whose first row is page row top; bottom_ is one past
// the last row, so top 3000 with 508 rows gives 3508. The canvas keeps a pointer into the bitmap's
// pixels, so the bitmap must outlive it and must not be resized meanwhile.
Canvas::Canvas(RgbBitmap& rows, std::int32_t top, std::int32_t page_height)
    : pixels_(rows.pixels.data()),
      width_(rows.width),
      page_height_(page_height),
      top_(top),
      bottom_(std::int64_t{top} + rows.height) {}

// Takes page rows from first up to, but not including, end, and shares the pixels instead of
// copying them. The part counts its rows from 0: on Letter, draw_table_tent asks for 1650 to 3300,
// and row 0 of the result is page row 1650.
Canvas Canvas::part(std::int64_t first, std::int64_t end) const {
  if (first < top_ || end > bottom_ || end < first) fault("canvas part outside the rows held");
  return Canvas(at(0, first), width_, end - first);
}

// Cuts the fraction off towards zero, so 2.9 gives 2 and -2.9 gives -2. NaN and values out of
// range are dealt with first because casting them to an integer is undefined.
std::int32_t to_pixels(float value) {
  if (std::isnan(value)) return 0;
  constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
  constexpr auto highest = std::numeric_limits<std::int32_t>::max();
  if (value <= static_cast<float>(lowest)) return lowest;
  // As a float the highest value rounds up to 2147483648, which no longer fits, so the test must
  // include equality.
  if (value >= static_cast<float>(highest)) return highest;
  return static_cast<std::int32_t>(value);
}

// Both sizes are at 300 pixels an inch: Letter's 8.5 by 11 inches become 2550 by 3300. A value
// other than A4 gets the Letter size.
PageSize page_size(Paper paper) {
  return paper == Paper::A4 ? PageSize{2480, 3508} : PageSize{2550, 3300};
}

// The counts must follow the order of the enum and agree with the number of rectangles cells()
// returns. paginate steps by this number, so the answer for an unknown layout is 1 and not 0,
// which would keep its loop from advancing.
std::size_t cells_per_page(PrintTemplate layout) {
  // Sign, TableTent, Flyer, MiniSign, Cards, Stickers.
  static constexpr std::size_t counts[] = {1, 1, 2, 4, 10, 20};
  const auto index = static_cast<std::size_t>(layout);
  return index < std::size(counts) ? counts[index] : 1;
}

RgbBitmap blank_page(Paper paper) {
  const PageSize size = page_size(paper);
  RgbBitmap page;
  page.width = static_cast<std::uint32_t>(size.width);
  page.height = static_cast<std::uint32_t>(size.height);
  page.pixels.assign(std::size_t{page.width} * page.height * 3, 255);
  return page;
}

// Whatever the shape of the code, the result is a square of the given side, as paste_sized
// requires. A code already at the target size takes the Lanczos3 branch.
RgbaBitmap sized_code(const RgbaBitmap& code, std::int32_t side) {
  if (side <= 0 || code.width == 0 || code.height == 0) return {};
  const auto target = static_cast<std::uint32_t>(side);
  // Enlarging keeps hard module edges; shrinking needs a real low-pass filter.
  const auto filter = code.width >= target ? resample::Filter::Lanczos3 : resample::Filter::Nearest;
  return resample::resize(code, target, target, filter);
}

void paste_code(Canvas page, const RgbaBitmap& code, std::int32_t x, std::int32_t y,
                std::int32_t side) {
  // A band that shows none of the code skips the costly resize.
  if (side <= 0 || !page.holds_rows(y, std::int64_t{y} + side)) return;
  paste_sized(page, sized_code(code, side), x, y);
}

// Draws a code that is already scaled; a picture that is empty or not square is skipped without an
// error.
void paste_sized(Canvas page, const RgbaBitmap& sized, std::int32_t x, std::int32_t y) {
  const std::int64_t side = sized.width;
  if (side == 0 || sized.height != sized.width) return;
  // Clips the rows before the loop. A code of side 600 at y 100 on a band holding rows 400 to 799
  // draws its rows 300 to 599; without any overlap the loop does not run.
  const std::int64_t first_row = std::max<std::int64_t>(0, page.top() - y);
  const std::int64_t end_row = std::min<std::int64_t>(side, page.bottom() - y);
  for (std::int64_t row = first_row; row < end_row; ++row) {
    const std::int64_t page_y = y + row;
    for (std::int64_t column = 0; column < side; ++column) {
      const std::int64_t page_x = x + column;
      if (page_x < 0 || page_x >= page.width()) continue;
      const std::uint8_t* source =
          &sized.pixels[static_cast<std::size_t>((row * side + column) * 4)];
      std::uint8_t* pixel = page.at(page_x, page_y);
      const unsigned alpha = source[3];
      // The blend of an opaque or a clear pixel, without the divisions: (s * 255) / 255 is s,
      // and (p * 255) / 255 is p.
      if (alpha == 255) {
        std::copy_n(source, 3, pixel);
        continue;
      }
      if (alpha == 0) continue;
      for (std::size_t channel = 0; channel < 3; ++channel) {
        // The colours are not premultiplied by alpha. Source 200 over page 255 at alpha 128 gives
        // (25600 + 32385) / 255, cut to 227. The sum is at most 255 * 255, so the result fits a
        // byte.
        pixel[channel] = static_cast<std::uint8_t>(
            (source[channel] * alpha + pixel[channel] * (255 - alpha)) / 255);
      }
    }
  }
}

// The outline is one pixel thick and lies inside the rectangle. Letter cards at x 225 and 1275,
// each 1050 wide, therefore put their touching edges on columns 1274 and 1275.
void cut_guide(Canvas page, Rect rectangle) {
  // Widened to 64 bits so that adding a width or height to a position cannot overflow.
  const std::int64_t x = rectangle.x, y = rectangle.y;
  const std::int64_t w = rectangle.width, h = rectangle.height;
  if (w > 0) {
    for (std::int64_t column = x; column < x + w; ++column) {
      set_pixel(page, column, y, CUT_GUIDE_COLOUR);
      set_pixel(page, column, y + h - 1, CUT_GUIDE_COLOUR);
    }
  }
  if (h > 0) {
    for (std::int64_t row = y; row < y + h; ++row) {
      set_pixel(page, x, row, CUT_GUIDE_COLOUR);
      set_pixel(page, x + w - 1, row, CUT_GUIDE_COLOUR);
    }
  }
}

// Three rows thick, centred on the given row. The dashes count from page column 0: columns 0 to 23
// are painted, 24 to 47 left bare, and so on.
void fold_line(Canvas page, std::int32_t row, std::int32_t width) {
  for (std::int64_t y = std::int64_t{row} - 1; y <= std::int64_t{row} + 1; ++y) {
    for (std::int64_t x = 0; x < width; ++x) {
      if ((x / 24) % 2 == 0) set_pixel(page, x, y, FOLD_LINE_COLOUR);
    }
  }
}

RgbaBitmap to_rgba(const RgbBitmap& page) {
  RgbaBitmap out;
  out.width = page.width;
  out.height = page.height;
  const std::size_t count = std::size_t{page.width} * page.height;
  out.pixels.resize(count * 4);
  for (std::size_t i = 0; i < count; ++i) {
    out.pixels[i * 4] = page.pixels[i * 3];
    out.pixels[i * 4 + 1] = page.pixels[i * 3 + 1];
    out.pixels[i * 4 + 2] = page.pixels[i * 3 + 2];
    out.pixels[i * 4 + 3] = 255;
  }
  return out;
}

}  // namespace quillfen::print
