#pragma once
// The Print tab: sheet settings (side panel) and the sheet preview with its exports, and the
// detail lines of its details box. The sheet's code side, file-name word and file bytes are
// print's.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print.hpp"

namespace quillfen {
class App;
struct Preview;
namespace app {

// Sets changed when any setting was edited in this frame.
void print_tab_form(App& app, bool& changed);
void print_tab_preview(App& app, bool exportable, double now);

// The key a sheet is drawn for: the print settings and the preview's key (app/frame.cpp).
std::string sheet_key(const PrintOptions& options, const std::optional<Preview>& preview);
// Whether key is the one sheet_key gives, compared in its two parts: the checks every frame need
// not copy the preview's key, which holds the whole logo text.
bool is_sheet_key(std::string_view key, const PrintOptions& options,
                  const std::optional<Preview>& preview);

// The detail lines of the details box: lines split at LF (a CR before the LF dropped), blank
// ones left out, the others kept exactly as typed.
std::vector<std::string> detail_lines(std::string_view text);

}  // namespace app
}  // namespace quillfen
