#include "app.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>

#include "app/widgets/fallback_fonts.hpp"
#include "app/widgets/widgets.hpp"
#include "assets.hpp"
#include "log.hpp"
#include "storage.hpp"
#include "theme.hpp"

// Text boxes must keep characters beyond U+FFFF: the library has to be built with 32-bit
// characters, and so must everything that includes its headers.
static_assert(sizeof(ImWchar) == 4, "Dear ImGui must be built with IMGUI_USE_WCHAR32");

namespace quillfen {
namespace {

Design start_design() {
  Design design;
  design.payload = Payload{Payload::Link{}};
  design.style.fg = Rgb{0x1B, 0x16, 0x3A};
  design.style.bg = Rgb{0xFF, 0xFF, 0xFF};
  design.style.dots = Dots::Square;
  design.style.round_corners = false;
  design.style.quiet_zone = 4;
  return design;
}

PrintOptions start_print_options(Lang lang) {
  PrintOptions options;
  options.layout = PrintTemplate::Sign;
  options.paper = lang == Lang::En ? Paper::Letter : Paper::A4;
  options.guides = true;
  options.accent = Rgb{0xD9, 0x82, 0x1A};
  return options;
}

}  // namespace

std::unique_ptr<App> App::create(Platform& platform, Textures& textures,
                                 std::filesystem::path data_dir) {
  storage::Loaded loaded = storage::load_library(data_dir);
  const Lang lang = loaded.library.lang ? *loaded.library.lang : i18n::detect_lang(platform);

  // The window's size follows the same rule, so the UI fills it as it would at 96 DPI.
  const float scale = ui_scale_of_dpi(platform.system_dpi());
  auto app = std::make_unique<App>(platform, textures);
  app->fallback_fonts = std::make_shared<app::FallbackFonts>(platform, IM_UNICODE_CODEPOINT_MAX);
  app->library = std::move(loaded.library);
  app->note_library_texts();
  if (!loaded.message.empty()) app->fallback_fonts->note(loaded.message);
  app::load_fonts(scale, app->fallback_fonts.get());
  app->fallback_fonts->atlas_rebuilt();
  theme::apply(false, scale);

  // Every control can be reached with the arrow keys (and text boxes with Tab) and used with
  // Space or Enter; Escape closes popups.
  ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  if (auto picture = core::decode_image(assets::header_icon_png())) {
    Texture icon(textures, "icon", *picture);
    if (icon) app->icon = std::move(icon);
  }

  app->make.design = start_design();
  app->print.print_options = start_print_options(lang);
  app->data_dir = std::move(data_dir);
  app->ui_lang = lang;
  app->tab = Tab::Make;
  if (!loaded.message.empty()) app->toast_text = std::move(loaded.message);
  app->toast_until = TOAST_STICKY;
  app->toast_ok = false;
  app->batch.batch_print_names = true;
  app->batch.batch_template = PrintTemplate::Stickers;
  app->started_at = -1.0;
  app->applied_dark.reset();
  return app;
}

double App::now() const {
  return ImGui::GetCurrentContext() != nullptr ? ImGui::GetTime() : 0.0;
}

namespace {

// A native dialog runs inside the frame that asked for it. While it has the focus, the window
// system takes back the keys that were held (GLFW releases them when its window loses the
// focus), so ImGui's key state changes under the frame; a text box drawn after the dialog in
// the same frame would then find the modifier keys and their merged flags disagreeing. The
// rest of the frame sees the keys as they are now, with flags that agree.
void settle_keys_after_dialog() {
  if (ImGui::GetCurrentContext() == nullptr) return;
  ImGui::GetIO().KeyMods = ImGui::GetMergedKeyModFlags();
}

}  // namespace

double App::steady_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::optional<std::filesystem::path> App::save_dialog(const std::string& title,
                                                      const std::filesystem::path& start_folder,
                                                      const std::string& default_name,
                                                      const std::vector<FileFilter>& filters) {
  const double opened = clock();
  std::optional<std::filesystem::path> chosen =
      platform.save_dialog(title, start_folder, default_name, filters);
  settle_keys_after_dialog();
  dialog_seconds += std::max(0.0, clock() - opened);
  return chosen;
}

std::optional<std::filesystem::path> App::open_dialog(const std::string& title,
                                                      const std::filesystem::path& start_folder,
                                                      const std::vector<FileFilter>& filters) {
  const double opened = clock();
  std::optional<std::filesystem::path> chosen = platform.open_dialog(title, start_folder, filters);
  settle_keys_after_dialog();
  dialog_seconds += std::max(0.0, clock() - opened);
  return chosen;
}

bool App::save_library() {
  library.lang = ui_lang;
  note_library_texts();
  if (!storage::save_library(data_dir, library)) {
    // storage has logged "saving library: {}".
    set_toast(std::string(i18n::text(ui_lang, TextKey::CouldNotSave)), false, now());
    return false;
  }
  return true;
}

bool App::save_library_remembering_folder() {
  library.lang = ui_lang;
  if (!storage::save_library(data_dir, library)) {
    // After "saving library: {}" from storage, which gives the reason.
    log::warn("the last folder used is not remembered: the library could not be saved");
    return false;
  }
  return true;
}

}  // namespace quillfen
