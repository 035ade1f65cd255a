// Stub: will hold the Print tab: layout, paper, wording chips, texts and accent, the sheet
// render for the preview, and the PDF and PNG exports of the sheet.
#include "app/print_tab.hpp"

#include "app.hpp"

namespace quillfen {

void App::fill_print_texts() {}

std::optional<std::vector<RgbBitmap>> App::render_sheet() { return std::nullopt; }

void App::export_sheet(bool /*pdf*/, double /*now*/) {}

namespace app {

void print_tab_form(App& /*app*/, bool& /*changed*/) {}
void print_tab_preview(App& /*app*/, bool /*exportable*/, double /*now*/) {}

}  // namespace app
}  // namespace quillfen
