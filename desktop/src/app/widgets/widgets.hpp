#pragma once
// The themed widgets every tab uses, and the program's fonts. Colours are read from the theme's
// dark flag at draw time, so they follow a change of look at once.
#include <cstdint>
#include <string>

#include "render.hpp"

struct ImFont;

namespace quillfen::app {

class FallbackFonts;

// Adds Fredoka SemiBold to the current ImGui context's font atlas at the program's text sizes
// (12.5, 15, 16, 19, 22, 26, 40 points), rasterised at `scale` pixels per point; the first one
// added, 15, is the default font. The atlas borrows the embedded font bytes. Call before the
// atlas is built. The scale becomes the one scaled() uses. With fallbacks, their faces are
// merged behind every font for the characters they were found for, and the atlas is built.
void load_fonts(float scale = 1.0f, const FallbackFonts* fallbacks = nullptr);
// Builds the atlas afresh with the fallbacks' faces as they are now. Only between frames; the
// renderer's font texture must be made again afterwards.
void reload_fonts(const FallbackFonts& fallbacks);
// Pixels per point of the whole UI (1 at 96 DPI): sizes in this program's code are in points,
// ImGui's are in pixels.
float ui_scale();
inline float scaled(float points) {
  return points * ui_scale();
}
// The loaded font nearest to a size; ImGui's own font when none was loaded (tests without
// load_fonts).
ImFont* font(float size);
// The "brand" family: Fredoka, with the default font behind it for missing glyphs.
ImFont* brand_font(float size);
// A monospace font (ImGui's own, added by load_fonts) for pasted tables.
ImFont* monospace_font();
// Text in a font of the given size and a 0xRRGGBB colour.
void sized_text(const std::string& text, float size, std::uint32_t rgb, bool brand = false);

// The same, wrapped at the right edge of the window's content.
void wrapped_text(const std::string& text, float size, std::uint32_t rgb);
// The width of one line of text in the font of that size.
float text_width(const std::string& text, float size, bool brand = false);
// Moves the cursor so that an item of this width is centred in the available width.
void centre_next(float width);
// A label in the text colour above a full-width single-line box (hint shown while empty).
// Returns true in the frame the text changed.
bool text_field(const char* label, std::string& text, const char* hint = "");
// The same with a multi-line box.
bool text_area(const char* label, std::string& text);
// An opaque sRGB colour button that opens the picker; true in the frame the colour was edited.
bool colour_button(const char* id, Rgb& colour);
// A button with a white label on the accent colour; true when clicked.
bool accent_button(const char* label);
// A turning arc in the accent colour, `diameter` pixels wide; centred in the available width
// if asked.
void spinner(float diameter, double now, bool centred = false);
// A 20-point circle in the colour with a white tick, then the text at size 16 in the colour.
void tick_badge(std::uint32_t rgb, const std::string& text);
// The same circle with a tick, or an exclamation mark for a warning.
void status_badge(std::uint32_t rgb, const std::string& text, bool warning);

// A card: fill raised surface, 1-point border, corner radius 16, inner margin 16. id must be
// unique in the window. begin_card gives what end_card needs to close the card: where it
// began and the window's widths it narrowed for its margin.
struct OpenCard {
  float start_x = 0, start_y = 0;
  float saved_work_max = 0, saved_content_max = 0;
};
[[nodiscard]] OpenCard begin_card(const char* id);
void end_card(const OpenCard& card);

}  // namespace quillfen::app
