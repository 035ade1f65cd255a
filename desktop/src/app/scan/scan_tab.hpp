#pragma once
// The Scan tab: picture input (side panel) and the inspected results (central panel).
#include <string>
#include <string_view>
#include <vector>

#include "i18n.hpp"
#include "inspect.hpp"
#include "render.hpp"

namespace quillfen {
class App;
namespace app::scan {

// Every distinct text read from the picture, in reading order; never fails.
std::vector<std::string> decode_picture(const RgbaBitmap& picture);
std::string warning_text(Lang lang, const LinkWarning& warning);
void scan_tab_input(App& app);
void scan_tab_results(App& app, double now);

}  // namespace app::scan
}  // namespace quillfen
