#pragma once
// The frame around the tabs: header bar, footer bar, the start-up splash and the toast.
#include <cstdint>

#include "i18n.hpp"

namespace quillfen {
class App;
namespace app {

// Heights of the header and footer bars in points, margins included.
inline constexpr float HEADER_HEIGHT = 68;
inline constexpr float FOOTER_HEIGHT = 34;
// Padding of the header bar, in points.
inline constexpr float HEADER_PADDING_X = 18, HEADER_PADDING_Y = 10;

// Whether, in a window this wide, the tab buttons do not fit beside the name and the Settings
// button and get a row of their own. Measured once a frame, before the header is placed.
bool tabs_on_own_row(const App& app, float window_width);
// The header's height in pixels: HEADER_HEIGHT, and a further row when the tabs have their own.
float header_height(bool own_row);

// Each draws inside the current ImGui window, which App::ui has placed.
void header_bar(App& app, bool own_row, double now);
void footer_bar(App& app);
void splash_panel(App& app, double now);
// The "Delete" and "Cancel" buttons of a confirmation window, known to the probe as "confirm
// Delete" and "confirm Cancel".
enum class Confirmation : std::uint8_t { Waiting, Delete, Cancel };
Confirmation delete_or_cancel(const App& app);
// The darkened window with "Drop it here" while files are dragged over it.
void drop_overlay(Lang lang);
// Drops an expired toast, else draws it; asks for the repaint that ends a timed toast.
void toast_bar(App& app, double now);

}  // namespace app
}  // namespace quillfen
