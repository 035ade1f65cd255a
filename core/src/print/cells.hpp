#pragma once
// One cell of a page as render_page draws it, shared by pages drawn whole and in bands.
#include <cstddef>

#include "print.hpp"

namespace quillfen::print::detail {

// The cell's texts: the item's own, else the sheet's; the footer is always the sheet's.
CellContent content_of(const PrintOptions& options, const PrintItem& item, const RgbaBitmap* code);

// Everything drawn for one cell: its texts and code, then its guide or fold line.
CellPlacement draw_cell(Canvas page, const Fonts& fonts, const PrintOptions& options,
                        std::size_t index, Rect cell, const CellContent& content);

}  // namespace quillfen::print::detail
