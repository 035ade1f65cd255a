// Texts the window shows, handed to the fallback fonts so that their letters are drawn.
#include <imgui.h>

#include "app.hpp"
#include "app/widgets/fallback_fonts.hpp"
#include "app/widgets/widgets.hpp"

namespace quillfen {

void App::note_shown_texts() {
  if (!fallback_fonts) return;
  app::FallbackFonts& fonts = *fallback_fonts;
  // The design's texts reach the window's atlas through its fingerprint (refresh_preview);
  // these are the ones edited beside it.
  fonts.note(make.design.name);
  fonts.note(print.print_options.headline);
  for (const std::string& line : print.print_options.details) fonts.note(line);
  fonts.note(print.print_options.footer);
  fonts.note(print.details_text);
  fonts.note(make.kit_name);
  if (toast_text) fonts.note(*toast_text);
  if (print.print_options.fallback_fonts != fonts.print_fonts()) {
    print.print_options.fallback_fonts = fonts.print_fonts();
  }
  if (fonts.atlas_stale()) request_repaint(0);
}

void App::note_library_texts() {
  if (!fallback_fonts) return;
  for (const Design& code : library.codes) fallback_fonts->note(code.to_json());
  for (const BrandKit& kit : library.kits) fallback_fonts->note(kit.name);
  if (library.last_dir) fallback_fonts->note(*library.last_dir);
}

bool App::font_atlas_stale() const {
  return fallback_fonts && fallback_fonts->atlas_stale();
}

void App::rebuild_font_atlas() {
  if (!fallback_fonts) return;
  app::reload_fonts(*fallback_fonts);
  fallback_fonts->atlas_rebuilt();
}

}  // namespace quillfen
