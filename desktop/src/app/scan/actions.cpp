// What the Scan tab does: opening and pasting pictures, showing what a picture holds, and the
// two actions of a result card.
#include <imgui.h>

#include <fstream>
#include <limits>
#include <system_error>

#include "app.hpp"
#include "app/files.hpp"
#include "app/scan/scan_tab.hpp"
#include "app/widgets/fallback_fonts.hpp"
#include "log.hpp"
#include "resample.hpp"

namespace quillfen {

void App::open_picture(double now) {
  const std::vector<FileFilter> filters = {{"Image", {"png", "jpg", "jpeg", "gif", "bmp", "webp"}}};
  const std::optional<std::filesystem::path> path = open_dialog("", {}, filters);
  if (!path) return;
  const std::string not_opened(i18n::text(ui_lang, TextKey::PictureNotOpened));
  const FileBytes bytes = platform.read_file(*path, app::MAX_PICTURE_BYTES);
  if (!bytes) {
    set_toast(not_opened, false, now);
    return;
  }
  // A large photo is decoded straight at about the size it is read at.
  std::expected<core::ReducedPicture, RenderError> picture =
      core::decode_image_reduced(*bytes, app::scan::MAX_READ_SIDE);
  if (!picture) {
    set_toast(not_opened, false, now);
    return;
  }
  show_scan_results(std::move(*picture), now);
}

void App::paste_picture(double now) {
  const std::string nothing(i18n::text(ui_lang, TextKey::NoCodeFound));
  std::optional<RgbaBitmap> picture = platform.clipboard_image();
  // A picture without pixels counts as no picture.
  if (!picture || picture->width == 0 || picture->height == 0) {
    set_toast(nothing, false, now);
    return;
  }
  const std::size_t width = picture->width, height = picture->height;
  constexpr std::size_t MAX = std::numeric_limits<std::size_t>::max();
  if (width > MAX / 4 / height || width * 4 * height > picture->pixels.size()) {
    set_toast(nothing, false, now);
    return;
  }
  picture->pixels.resize(width * 4 * height);
  show_scan_results(std::move(*picture), now);
}

void App::show_scan_results(RgbaBitmap picture, double now) {
  const std::uint32_t width = picture.width, height = picture.height;
  show_scan_results(core::ReducedPicture{std::move(picture), width, height}, now);
}

void App::show_scan_results(core::ReducedPicture picture, double now) {
  app::scan::Scanned scanned = app::scan::scan_picture(std::move(picture));
  present_scan_results(std::move(scanned.texts), scanned.thumbnail, now);
}

void App::show_scan_results(core::ReducedPicture picture, std::vector<std::string> texts,
                            double now) {
  present_scan_results(std::move(texts), app::scan::thumbnail_of(std::move(picture)), now);
}

void App::present_scan_results(std::vector<std::string> texts, const RgbaBitmap& small,
                               double /*now*/) {
  log::info("scan: " + std::to_string(texts.size()) + " code(s) found");
  if (fallback_fonts) {
    for (const std::string& text : texts) fallback_fonts->note(text);
  }

  scan.scan_picture.reset();  // the old texture goes before the new one is made
  Texture texture(textures, "scanpic", small);
  if (texture) scan.scan_picture = std::move(texture);

  scan.scan_found_nothing = texts.empty();
  scan.scan_results.clear();
  // Event times written in UTC are shown, and copied, in the computer's local time.
  const inspect::LocalOffset local_offset = [this](std::int64_t at) {
    return platform.utc_offset_minutes(at);
  };
  for (const std::string& text : texts)
    scan.scan_results.push_back(inspect::inspect(text, local_offset));
  tab = Tab::Scan;
}

void App::copy_scan_text(std::size_t index, double now) {
  if (index >= scan.scan_results.size()) return;
  ImGui::SetClipboardText(scan.scan_results[index].text.c_str());
  set_toast(std::string(i18n::text(ui_lang, TextKey::CopiedPasteAnywhere)), true, now);
}

void App::make_copy_of_scan(std::size_t index) {
  if (index >= scan.scan_results.size() || !scan.scan_results[index].payload) return;
  make.design.payload = *scan.scan_results[index].payload;
  make.design.name.clear();
  make.editing_index.reset();  // a later "Save to My codes" adds a new code
  print.print_texts_edited = false;
  tab = Tab::Make;
}

}  // namespace quillfen
