// The six sheet layouts: where each cell sits and how one cell is drawn.
#include <algorithm>

#include "fault.hpp"
#include "print.hpp"
#include "print/cells.hpp"

namespace quillfen::print {

namespace {

std::vector<Rect> grid(std::span<const std::int32_t> columns, std::span<const std::int32_t> rows,
                       std::int32_t width, std::int32_t height) {
  std::vector<Rect> out;
  for (std::int32_t y : rows) {
    for (std::int32_t x : columns) out.push_back({x, y, width, height});
  }
  return out;
}

void paste_content(Canvas page, const CellContent& content, std::int32_t x, std::int32_t y,
                   std::int32_t side) {
  if (content.sized_code != nullptr) {
    if (std::int64_t{content.sized_code->width} != std::max(side, 0)) {
      fault("code scaled for another side");
    }
    paste_sized(page, *content.sized_code, x, y);
  } else if (content.code != nullptr) {
    paste_code(page, *content.code, x, y, side);
  }
}

// Step 4 of a full cell: never less than the floor, else the smaller of the two limits.
std::int32_t full_cell_side(std::int32_t widest, std::int32_t room, std::int32_t floor) {
  return std::max(std::min(widest, room), floor);
}

// A full cell: a sign's at scale 1 and up, then a mini sign's small one; lengths in page pixels
// at scale 1. Columns: text size factor of the scale; reserve for the details in inches a scale
// unit, else a fixed reserve in pixels; widest code as a share of the width inside the margins;
// margin, headline drop below it, gap around the code, least code side, footer rise above the
// bottom margin; text sizes of the headline, detail lines and footer; lines of the headline and
// of each detail line; the reserve's share kept a detail line (of at most 3 lines) and in all;
// the least factor of the footer's size.
struct FullCellSizes {
  float text_factor, reserve_inches, fixed_reserve, widest_share;
  float margin, headline_drop, gap, least_side, footer_rise;
  float headline, detail, footer;
  std::uint32_t headline_lines, detail_lines;
  float kept_per_line, kept_base;
  std::uint32_t most_kept_lines;
  float least_footer_factor;
};
const FullCellSizes FULL_CELL_SIZES[] = {
    {1.0f, 0.0f, 1200.0f, 0.78f, 225, 120, 90, 300, 60, 170, 84, 44, 3, 2, 0.2f, 0.6f, 3, 0.7f},
    {1.45f, 2.2f, 0.0f, 0.86f, 225, 120, 90, 300, 60, 170, 84, 44, 3, 2, 0.2f, 0.6f, 3, 0.7f},
};

// A sticker, in its cell's width or page pixels: code top as a share of the width, code side as a
// share of the width with and without a caption, caption drop below the code, caption inset on
// each side, caption size.
struct StickerSizes {
  float top_share, captioned_share, plain_share;
  std::int32_t caption_drop, caption_inset;
  float caption;
};
const StickerSizes STICKER_SIZES{0.06f, 0.74f, 0.86f, 26, 15, 30};

// A table tent's lower half, in page pixels: margin (also the headline's top), gap above the
// code, gap below it, room kept per detail line and in all, least code side, footer rise above
// the half's bottom; text sizes of the headline, detail lines and footer; headline lines.
struct TableTentSizes {
  std::int32_t margin, gap_above, gap_below;
  float kept_per_line, kept_base, least_side;
  std::int32_t footer_rise;
  float headline, detail, footer;
  std::uint32_t headline_lines;
};
const TableTentSizes TABLE_TENT_SIZES{180, 60, 120, 135, 270, 450, 140, 124, 64, 38, 2};

}  // namespace

std::vector<Rect> cells(PrintTemplate layout, Paper paper) {
  const auto [w, h] = page_size(paper);
  const bool a4 = paper == Paper::A4;
  switch (layout) {
    case PrintTemplate::Sign:
      return {{0, 0, w, h}};
    case PrintTemplate::TableTent:
      return {{0, h / 2, w, h / 2}};
    case PrintTemplate::Flyer:
      return {{0, 0, w, h / 2}, {0, h / 2, w, h / 2}};
    case PrintTemplate::MiniSign:
      return {{0, 0, w / 2, h / 2},
              {w / 2, 0, w / 2, h / 2},
              {0, h / 2, w / 2, h / 2},
              {w / 2, h / 2, w / 2, h / 2}};
    case PrintTemplate::Cards: {
      static constexpr std::int32_t letter_columns[] = {225, 1275};
      static constexpr std::int32_t a4_columns[] = {190, 1240};
      static constexpr std::int32_t letter_rows[] = {150, 750, 1350, 1950, 2550};
      static constexpr std::int32_t a4_rows[] = {254, 854, 1454, 2054, 2654};
      return a4 ? grid(a4_columns, a4_rows, 1050, 600)
                : grid(letter_columns, letter_rows, 1050, 600);
    }
    case PrintTemplate::Stickers: {
      static constexpr std::int32_t letter_columns[] = {225, 750, 1275, 1800};
      static constexpr std::int32_t a4_columns[] = {190, 715, 1240, 1765};
      static constexpr std::int32_t letter_rows[] = {337, 862, 1387, 1912, 2437};
      static constexpr std::int32_t a4_rows[] = {441, 966, 1491, 2016, 2541};
      return a4 ? grid(a4_columns, a4_rows, 525, 525) : grid(letter_columns, letter_rows, 525, 525);
    }
  }
  return {};
}

CellPlacement draw_full_cell(Canvas page, const Fonts& fonts, Rect cell, float scale,
                             const CellContent& content, Rgb accent) {
  const auto [x, y, w, h] = cell;
  const bool small = scale < 1.0f;
  const FullCellSizes& sizes = FULL_CELL_SIZES[small ? 1 : 0];
  const float text_scale = sizes.text_factor * scale;
  const float reserve = small ? sizes.reserve_inches * scale * 300.0f : sizes.fixed_reserve;
  const std::int32_t margin = to_pixels(sizes.margin * scale);
  const std::int32_t text_width = w - 2 * margin;
  const std::int32_t centre = x + w / 2;

  CellPlacement placed;
  placed.text_left = x + margin;
  placed.text_width = text_width;
  placed.headline_top = y + margin + to_pixels(sizes.headline_drop * scale);
  const std::int32_t below_headline =
      text_centred(page, content.headline, fonts.bold, sizes.headline * text_scale, centre,
                   placed.headline_top, text_width, pack(accent), sizes.headline_lines);

  const std::int32_t widest = to_pixels(static_cast<float>(w - 2 * margin) * sizes.widest_share);
  const std::size_t lines = std::max<std::size_t>(content.details.size(), 1);
  const std::int32_t kept_below =
      to_pixels(reserve * (static_cast<float>(std::min<std::size_t>(lines, sizes.most_kept_lines)) *
                               sizes.kept_per_line +
                           sizes.kept_base));
  const std::int32_t side = full_cell_side(widest, (y + h) - (below_headline + kept_below),
                                           to_pixels(sizes.least_side * scale));
  const std::int32_t gap = to_pixels(sizes.gap * scale);
  placed.code = {x + (w - side) / 2, below_headline + gap, side, side};
  paste_content(page, content, placed.code.x, placed.code.y, side);

  std::int32_t cursor = below_headline + 2 * gap + side;
  for (const std::string& line : content.details) {
    cursor = text_centred(page, line, fonts.semibold, sizes.detail * text_scale, centre, cursor,
                          text_width, pack(SECONDARY_TEXT), sizes.detail_lines);
  }
  if (!content.footer.empty()) {
    placed.footer_top = std::max(cursor, (y + h) - margin - to_pixels(sizes.footer_rise * scale));
    text_centred(page, content.footer, fonts.semibold,
                 std::max(text_scale, sizes.least_footer_factor) * sizes.footer, centre,
                 *placed.footer_top, text_width, pack(SECONDARY_TEXT), 1);
  }
  return placed;
}

CellPlacement draw_side_cell(Canvas page, const Fonts& fonts, Rect cell, const SideCellSizes& sizes,
                             const CellContent& content, Rgb accent) {
  const auto [x, y, w, h] = cell;
  const std::int32_t margin = to_pixels(sizes.margin_factor * 300.0f);
  const std::int32_t side = std::min(h - 2 * margin, w / 2);
  CellPlacement placed;
  placed.code = {x + margin, y + (h - side) / 2, side, side};
  paste_content(page, content, placed.code.x, placed.code.y, side);

  placed.text_left = x + margin + side + margin / 2 + to_pixels(0.5f * static_cast<float>(margin));
  placed.text_width = x + w - margin - placed.text_left;
  placed.headline_top = y + margin + to_pixels(0.25f * sizes.headline);
  std::int32_t cursor =
      text_left(page, content.headline, fonts.bold, sizes.headline, placed.text_left,
                placed.headline_top, placed.text_width, pack(accent), sizes.headline_lines);
  for (const std::string& line : content.details) {
    cursor = text_left(page, line, fonts.semibold, sizes.detail, placed.text_left,
                       cursor + to_pixels(0.2f * sizes.detail), placed.text_width,
                       pack(SECONDARY_TEXT), 2);
  }
  if (!content.footer.empty()) {
    placed.footer_top = std::max(cursor, y + h - margin - to_pixels(1.3f * sizes.footer));
    text_left(page, content.footer, fonts.semibold, sizes.footer, placed.text_left,
              *placed.footer_top, placed.text_width, pack(SECONDARY_TEXT), 1);
  }
  return placed;
}

CellPlacement draw_sticker(Canvas page, const Fonts& fonts, Rect cell, const CellContent& content,
                           Rgb accent) {
  const StickerSizes& sizes = STICKER_SIZES;
  const auto [x, y, w, height] = cell;
  const std::int32_t top = y + to_pixels(sizes.top_share * static_cast<float>(w));
  const bool captioned = !is_blank(content.headline);
  const std::int32_t side =
      to_pixels((captioned ? sizes.captioned_share : sizes.plain_share) * static_cast<float>(w));
  CellPlacement placed;
  placed.code = {x + (w - side) / 2, top, side, side};
  paste_content(page, content, placed.code.x, top, side);
  if (captioned) {
    placed.headline_top = y + side + sizes.caption_drop;
    placed.text_left = x + sizes.caption_inset;
    placed.text_width = w - 2 * sizes.caption_inset;
    text_centred(page, content.headline, fonts.bold, sizes.caption, x + w / 2, placed.headline_top,
                 placed.text_width, pack(accent), 1);
  }
  return placed;
}

CellPlacement draw_table_tent(Canvas page, const Fonts& fonts, const CellContent& content,
                              Rgb accent, bool guides) {
  const auto w = static_cast<std::int32_t>(page.width());
  const auto half_height = static_cast<std::int32_t>(page.height() / 2);
  const std::int64_t lower_end = std::int64_t{half_height} * 2;
  // The lower half is drawn straight onto the page when the canvas holds all of it, clipped to
  // it as a picture of its own would be; a band that holds only part of it draws it apart.
  const bool in_place = page.top() <= half_height && page.bottom() >= lower_end;
  RgbBitmap apart;
  if (!in_place) {
    apart.width = static_cast<std::uint32_t>(w);
    apart.height = static_cast<std::uint32_t>(half_height);
    apart.pixels.assign(std::size_t{apart.width} * apart.height * 3, 255);
  }
  const Canvas half = in_place ? page.part(half_height, lower_end) : Canvas(apart);
  const std::size_t row_bytes = static_cast<std::size_t>(w) * 3;
  if (in_place) {
    for (std::int64_t row = 0; row < half_height; ++row)
      std::fill_n(half.at(0, row), row_bytes, 255);
  }

  const TableTentSizes& sizes = TABLE_TENT_SIZES;
  CellPlacement placed;
  placed.headline_top = sizes.margin;
  placed.text_left = sizes.margin;
  placed.text_width = w - 2 * sizes.margin;
  const std::int32_t below_headline =
      text_centred(half, content.headline, fonts.bold, sizes.headline, w / 2, placed.headline_top,
                   placed.text_width, pack(accent), sizes.headline_lines);
  const float room =
      static_cast<float>(half_height) - static_cast<float>(below_headline) -
      (static_cast<float>(content.details.size()) * sizes.kept_per_line + sizes.kept_base);
  const std::int32_t side = to_pixels(std::max(room, sizes.least_side));
  placed.code = {(w - side) / 2, below_headline + sizes.gap_above, side, side};
  paste_content(half, content, placed.code.x, placed.code.y, side);

  std::int32_t cursor = below_headline + side + sizes.gap_below;
  for (const std::string& line : content.details) {
    cursor = text_centred(half, line, fonts.semibold, sizes.detail, w / 2, cursor,
                          placed.text_width, pack(SECONDARY_TEXT), 1);
  }
  if (!content.footer.empty()) {
    placed.footer_top = half_height - sizes.footer_rise;
    text_centred(half, content.footer, fonts.semibold, sizes.footer, w / 2, *placed.footer_top,
                 placed.text_width, pack(SECONDARY_TEXT), 1);
  }

  // The upper half is the same picture turned 180 degrees, so both faces read upright once
  // the sheet is folded.
  for (std::int64_t y = std::max<std::int64_t>(page.top(), 0);
       y < std::min<std::int64_t>(page.bottom(), half_height); ++y) {
    const std::uint8_t* turned = half.at(0, half_height - 1 - y);
    std::uint8_t* pixel = page.at(0, y);
    for (std::int64_t x = w - 1; x >= 0; --x, pixel += 3) {
      std::copy_n(turned + static_cast<std::size_t>(x) * 3, 3, pixel);
    }
  }
  if (!in_place) {
    for (std::int64_t y = std::max<std::int64_t>(page.top(), half_height);
         y < std::min<std::int64_t>(page.bottom(), lower_end); ++y) {
      std::copy_n(half.at(0, y - half_height), row_bytes, page.at(0, y));
    }
  }
  if (guides) fold_line(page, half_height, w);
  return placed;
}

CellContent detail::content_of(const PrintOptions& options, const PrintItem& item,
                               const RgbaBitmap* code) {
  return CellContent{
      item.headline ? std::string_view(*item.headline) : std::string_view(options.headline),
      item.details ? std::span<const std::string>(*item.details)
                   : std::span<const std::string>(options.details),
      options.footer, code};
}

CellPlacement detail::draw_cell(Canvas page, const Fonts& fonts, const PrintOptions& options,
                                std::size_t index, Rect cell, const CellContent& content) {
  CellPlacement placed;
  switch (options.layout) {
    case PrintTemplate::Sign:
      placed = draw_full_cell(page, fonts, cell, 1.0f, content, options.accent);
      break;
    case PrintTemplate::MiniSign:
      placed = draw_full_cell(page, fonts, cell, 0.5f, content, options.accent);
      if (options.guides) cut_guide(page, cell);
      break;
    case PrintTemplate::Flyer:
      placed = draw_side_cell(page, fonts, cell, FLYER_SIZES, content, options.accent);
      if (options.guides && index == 0) {
        fold_line(page, cell.y + cell.height, static_cast<std::int32_t>(page.width()));
      }
      break;
    case PrintTemplate::Cards:
      placed = draw_side_cell(page, fonts, cell, CARD_SIZES, content, options.accent);
      if (options.guides) cut_guide(page, cell);
      break;
    case PrintTemplate::Stickers:
      placed = draw_sticker(page, fonts, cell, content, options.accent);
      if (options.guides) cut_guide(page, cell);
      break;
    case PrintTemplate::TableTent:
      placed = draw_table_tent(page, fonts, content, options.accent, options.guides);
      break;
  }
  return placed;
}

RgbBitmap render_page(const PrintOptions& options, std::span<const PrintItem* const> items,
                      std::size_t count) {
  RgbBitmap page = blank_page(options.paper);
  const std::vector<Rect> layout_cells = cells(options.layout, options.paper);
  const Fonts fonts = load_fonts(options.fallback_fonts);
  const std::size_t drawn = std::min({layout_cells.size(), count, items.size()});
  for (std::size_t index = 0; index < drawn; ++index) {
    if (items[index] == nullptr) continue;  // no item: the cell stays white
    const PrintItem& item = *items[index];
    detail::draw_cell(page, fonts, options, index, layout_cells[index],
                      detail::content_of(options, item, item.code));
  }
  return page;
}

std::vector<RgbBitmap> paginate(const PrintOptions& options, std::span<const PrintItem> items) {
  const std::size_t per_page = cells_per_page(options.layout);
  std::vector<RgbBitmap> pages;
  std::vector<const PrintItem*> run;
  for (std::size_t start = 0; start < items.size(); start += per_page) {
    run.clear();
    for (std::size_t i = start; i < std::min(items.size(), start + per_page); ++i) {
      run.push_back(&items[i]);
    }
    pages.push_back(render_page(options, run, run.size()));
  }
  return pages;
}

std::vector<RgbBitmap> preview_page(const PrintOptions& options, const RgbaBitmap& code) {
  const PrintItem item{std::nullopt, std::nullopt, &code};
  const std::vector<const PrintItem*> every_cell(cells_per_page(options.layout), &item);
  std::vector<RgbBitmap> pages;
  pages.push_back(render_page(options, every_cell, every_cell.size()));
  return pages;
}

}  // namespace quillfen::print
