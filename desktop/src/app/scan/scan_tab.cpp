// Stub: will hold the Scan tab: opening and pasting pictures, the scanner flow with its
// retries, the result cards with link warnings and "Make a never-expiring copy".
#include "app/scan/scan_tab.hpp"

#include "app.hpp"

namespace quillfen {

void App::open_picture(double /*now*/) {}
void App::paste_picture(double /*now*/) {}

void App::show_scan_results(RgbaBitmap /*picture*/, double /*now*/) { tab = Tab::Scan; }

namespace app::scan {

std::vector<std::string> decode_picture(const RgbaBitmap& /*picture*/) { return {}; }
void scan_tab_input(App& /*app*/) {}
void scan_tab_results(App& /*app*/, double /*now*/) {}

}  // namespace app::scan
}  // namespace quillfen
