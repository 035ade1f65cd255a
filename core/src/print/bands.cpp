// Pages drawn a band of rows at a time: the same pixels as render_page, with only one band of
// the picture and the codes that band shows alive.
#include <algorithm>
#include <optional>
#include <vector>

#include "fault.hpp"
#include "print.hpp"
#include "print/cells.hpp"

namespace quillfen::print {

namespace {

void check_cover(std::span<const Band> page_bands, std::int32_t height) {
  std::int32_t covered = 0;
  for (const Band& band : page_bands) {
    if (band.top != covered || band.bottom <= band.top) fault("bands do not cover the page");
    covered = band.bottom;
  }
  if (covered != height) fault("bands do not cover the page");
}

// Which bands show each cell's code, and the side it is pasted at. The places are learnt by
// drawing the cells on a canvas that holds no rows. A page in one band, or a table tent (its
// lower half is drawn whole for every band), needs every code throughout; the side is then not
// known and each band scales the code itself.
class CodePlaces {
 public:
  CodePlaces(const PrintOptions& options, const Fonts& fonts, std::span<const Rect> layout_cells,
             std::span<const PrintItem* const> items, std::span<const Band> page_bands)
      : rows_(items.size(), Band{0, page_size(options.paper).height}),
        sides_(items.size(), 0),
        last_band_(items.size(), page_bands.size()) {
    const std::int32_t height = page_size(options.paper).height;
    known_ = page_bands.size() > 1 && options.layout != PrintTemplate::TableTent;
    if (known_) {
      RgbBitmap none{static_cast<std::uint32_t>(page_size(options.paper).width), 0, {}};
      const Canvas nowhere(none, 0, height);
      for (std::size_t index = 0; index < items.size(); ++index) {
        if (items[index] == nullptr) continue;
        const Rect code = detail::draw_cell(nowhere, fonts, options, index, layout_cells[index],
                                            detail::content_of(options, *items[index], nullptr))
                              .code;
        rows_[index] = {code.y, code.width > 0 ? code.y + code.height : code.y};
        sides_[index] = code.width;
      }
    }
    for (std::size_t index = 0; index < items.size(); ++index) {
      for (std::size_t b = 0; b < page_bands.size(); ++b) {
        if (shows(index, page_bands[b])) last_band_[index] = b;
      }
    }
  }

  bool shows(std::size_t index, const Band& band) const {
    const Band& rows = rows_[index];
    return rows.top < rows.bottom && rows.top < band.bottom && rows.bottom > band.top;
  }
  bool last_shown_in(std::size_t index, std::size_t band) const {
    return last_band_[index] == band;
  }
  // The side the code is pasted at, when known.
  std::optional<std::int32_t> side(std::size_t index) const {
    if (!known_) return std::nullopt;
    return sides_[index];
  }

 private:
  std::vector<Band> rows_;
  std::vector<std::int32_t> sides_;
  std::vector<std::size_t> last_band_;
  bool known_ = false;
};

// A cell's code from its first band to its last: the source's picture, or, when its side is
// known, a copy scaled once to that side, and the source's picture given back at once.
class HeldCode {
 public:
  void take(CodeSource& codes, std::size_t index, std::optional<std::int32_t> side) {
    asked_ = true;
    code_ = codes.code(index);
    if (side && code_ != nullptr && code_->width > 0 && code_->height > 0) {
      sized_ = sized_code(*code_, *side);
      is_sized_ = true;
      code_ = nullptr;
      codes.release(index);
      given_back_ = true;
    }
  }
  void give_back(CodeSource& codes, std::size_t index) {
    if (!given_back_) codes.release(index);
    given_back_ = true;
    code_ = nullptr;
    sized_ = RgbaBitmap{};
    is_sized_ = false;
  }
  bool asked() const { return asked_; }
  void show_in(CellContent& content) const {
    content.code = code_;
    if (is_sized_) content.sized_code = &sized_;
  }

 private:
  bool asked_ = false, given_back_ = false, is_sized_ = false;
  const RgbaBitmap* code_ = nullptr;
  RgbaBitmap sized_;
};

}  // namespace

std::vector<Band> bands(PrintTemplate layout, Paper paper) {
  const PageSize size = page_size(paper);
  if (layout == PrintTemplate::TableTent) return {{0, size.height}};
  std::vector<std::int32_t> edges{0, size.height};
  for (const Rect& cell : cells(layout, paper)) {
    edges.push_back(std::clamp(cell.y, 0, size.height));
    edges.push_back(std::clamp(cell.y + cell.height, 0, size.height));
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<Band> out;
  for (std::size_t i = 1; i < edges.size(); ++i) {
    // Taller stretches in even parts.
    const std::int32_t rows = edges[i] - edges[i - 1];
    const std::int32_t parts = (rows + MAX_BAND_ROWS - 1) / MAX_BAND_ROWS;
    for (std::int32_t part = 0; part < parts; ++part) {
      out.push_back({edges[i - 1] + rows * part / parts, edges[i - 1] + rows * (part + 1) / parts});
    }
  }
  return out;
}

void draw_page_bands(const PrintOptions& options, std::span<const PrintItem* const> items,
                     std::size_t count, std::span<const Band> page_bands, CodeSource& codes,
                     const std::function<void(const RgbBitmap& rows)>& take) {
  const PageSize size = page_size(options.paper);
  check_cover(page_bands, size.height);
  const std::vector<Rect> layout_cells = cells(options.layout, options.paper);
  const Fonts fonts = load_fonts(options.fallback_fonts);
  const std::span<const PrintItem* const> drawn =
      items.first(std::min({layout_cells.size(), count, items.size()}));
  const CodePlaces places(options, fonts, layout_cells, drawn, page_bands);

  std::vector<HeldCode> held(drawn.size());
  RgbBitmap rows;
  rows.width = static_cast<std::uint32_t>(size.width);
  for (std::size_t b = 0; b < page_bands.size(); ++b) {
    const Band& band = page_bands[b];
    rows.height = static_cast<std::uint32_t>(band.bottom - band.top);
    rows.pixels.assign(std::size_t{rows.width} * rows.height * 3, 255);
    const Canvas canvas(rows, band.top, size.height);
    for (std::size_t index = 0; index < drawn.size(); ++index) {
      if (drawn[index] == nullptr) continue;  // no item: the cell stays white
      CellContent content = detail::content_of(options, *drawn[index], nullptr);
      if (places.shows(index, band)) {
        if (!held[index].asked()) held[index].take(codes, index, places.side(index));
        held[index].show_in(content);
      }
      detail::draw_cell(canvas, fonts, options, index, layout_cells[index], content);
      if (held[index].asked() && places.last_shown_in(index, b)) {
        held[index].give_back(codes, index);
      }
    }
    take(rows);
  }
}

}  // namespace quillfen::print
