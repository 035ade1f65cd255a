#pragma once
// The Print tab: sheet settings (side panel) and the sheet preview with its exports, and the
// detail lines of its details box. The sheet's code side, file-name word and file bytes are
// print's.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cached_texture.hpp"
#include "i18n.hpp"
#include "print.hpp"

namespace quillfen {
class App;
struct Preview;
// The Print tab's state: the sheet settings and the sheet preview.
struct PrintState {
  PrintOptions print_options;
  std::string details_text;
  bool print_texts_edited = false;
  std::optional<double> sheet_changed_at;
  std::optional<CachedTexture> sheet;  // "sheet", a third of the page
};

namespace app {

// The name of a layout on its radio button ("Sign", "Table tent", ...), in both tabs that offer it.
TextKey layout_name_key(PrintTemplate layout);
// Sets changed when any setting was edited in this frame.
void print_tab_form(App& app, bool& changed);
void print_tab_preview(App& app, bool exportable, double now);

// The key a sheet is drawn for: the print settings and the preview's key (app/frame.cpp).
std::string sheet_key(const PrintOptions& options, const std::optional<Preview>& preview);
// Whether key is the one sheet_key gives, compared in its two parts: the checks every frame need
// not copy the preview's key, which holds the whole logo text.
bool is_sheet_key(std::string_view key, const PrintOptions& options,
                  const std::optional<Preview>& preview);

// How long after a change the sheet is looked at again (just past its debounce).
inline constexpr double SHEET_REPAINT_SECONDS = 0.26;

// The settings changed at `now`: the sheet preview is drawn again once they rest.
void mark_sheet_changed(PrintState& print, double now);
// The paper, which the Batch tab shares: a change marks the sheet for redrawing, so that the
// Print tab never shows the old paper.
void set_sheet_paper(PrintState& print, Paper paper, double now);
// The detail lines of the details box: lines split at LF (a CR before the LF dropped), blank
// ones left out, the others kept exactly as typed.
std::vector<std::string> detail_lines(std::string_view text);

}  // namespace app
}  // namespace quillfen
