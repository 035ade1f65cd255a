#pragma once
// How one cell of each layout is drawn, and one cell as render_page draws it, shared by pages
// drawn whole and in bands.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "print.hpp"
#include "print/canvas.hpp"
#include "print/faces.hpp"

namespace quillfen::print {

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

// Draws the first count items into the template's cells; cells without an item stay white.
RgbBitmap render_page(const PrintOptions& options, std::span<const PrintItem* const> items,
                      std::size_t count);

namespace detail {

// The cell's texts: the item's own, else the sheet's; the footer is always the sheet's.
CellContent content_of(const PrintOptions& options, const PrintItem& item, const RgbaBitmap* code);

// Everything drawn for one cell: its texts and code, then its guide or fold line.
CellPlacement draw_cell(Canvas page, const Fonts& fonts, const PrintOptions& options,
                        std::size_t index, Rect cell, const CellContent& content);

}  // namespace detail
}  // namespace quillfen::print
