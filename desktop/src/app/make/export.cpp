// Taking the finished code out of the Make tab: the export row and its actions, the shared
// save dialog and file write, the file-name stem, the logo import, and saving to My codes.
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <system_error>

#include "app.hpp"
#include "app/files.hpp"
#include "app/make/make_tab.hpp"
#include "app/widgets/layout.hpp"
#include "app/widgets/widgets.hpp"
#include "log.hpp"
#include "storage/durable_file.hpp"
#include "text.hpp"

namespace quillfen {
namespace {

constexpr std::uint32_t PNG_PX = 1200;
constexpr std::uint32_t CLIPBOARD_PX = 800;
constexpr std::uint32_t PREVIEW_PX = 640;  // the size the preview draws at
constexpr std::size_t SLUG_WORDS = 5;

// The path as UTF-8 text; none when it is not valid text (a Linux name may hold any bytes).
std::optional<std::string> exact_text(const std::filesystem::path& path) {
#ifdef _WIN32
  try {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
  } catch (const std::exception&) {
    return std::nullopt;
  }
#else
  if (!text::is_valid_utf8(path.native())) return std::nullopt;
  return path.native();
#endif
}

std::filesystem::path path_of_text(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::span<const std::uint8_t> as_bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

namespace app {

std::filesystem::path with_default_extension(const std::filesystem::path& path,
                                             const std::string& extension) {
  const std::string name = app::path_text(path.filename());
  // A leading dot starts a hidden name, not an extension; ".." has none either.
  const bool has_extension = name != ".." && name.find('.', 1) != std::string::npos;
  if (has_extension || name.empty()) return path;
  std::filesystem::path out = path;
  out += "." + extension;
  return out;
}

std::string slug_of(const Payload& payload) {
  const std::string label = payload::label(payload);
  std::vector<std::string> words(1);
  for (std::size_t position = 0; position < label.size();) {
    const std::size_t start = position;
    const char32_t character = text::next_scalar(label, position);
    // Malformed bytes read as U+FFFD, which is no letter: they break words like punctuation.
    if (!text::is_alphanumeric(character)) {
      if (!words.back().empty()) words.emplace_back();
      continue;
    }
    if (character < 0x80)
      words.back().push_back(text::ascii_lower(static_cast<char>(character)));
    else
      words.back().append(label, start, position - start);
  }
  std::string stem;
  std::size_t kept = 0;
  for (const std::string& word : words) {
    if (word.empty() || kept == SLUG_WORDS) continue;
    if (kept++ > 0) stem += '-';
    stem += word;
  }
  return stem.empty() ? "qr-code" : "qr-" + stem;
}

float export_row_height(Lang lang, float width) {
  const ImGuiStyle& style = ImGui::GetStyle();
  float line = button_width(i18n::text_string(lang, TextKey::SavePng));
  int lines = 1;
  for (TextKey key : {TextKey::SaveSvg, TextKey::SaveEps, TextKey::CopyImage,
                      TextKey::SaveToMyCodes, TextKey::PrintIt}) {
    const float button = button_width(i18n::text_string(lang, key));
    // As flow_item places them.
    if (line + style.ItemSpacing.x + button <= width + 0.5f) {
      line += style.ItemSpacing.x + button;
    } else {
      ++lines;
      line = button;
    }
  }
  return static_cast<float>(lines) * ImGui::GetFrameHeight() +
         static_cast<float>(lines - 1) * style.ItemSpacing.y;
}

void export_row(App& app, bool enabled) {
  const Lang lang = app.ui_lang;
  const std::string save_png = i18n::text_string(lang, TextKey::SavePng);
  const std::pair<TextKey, void (*)(App&, double)> BUTTONS[] = {
      {TextKey::SaveSvg, [](App& a, double t) { a.save_svg(t); }},
      {TextKey::SaveEps, [](App& a, double t) { a.save_eps(t); }},
      {TextKey::CopyImage, [](App& a, double t) { a.copy_image(t); }},
      {TextKey::SaveToMyCodes, [](App& a, double t) { a.save_to_my_codes(t); }},
      {TextKey::PrintIt, [](App& a, double) { a.tab = Tab::Print; }},
  };
  std::array<std::string, std::size(BUTTONS)> labels;
  for (std::size_t i = 0; i < labels.size(); ++i)
    labels[i] = i18n::text_string(lang, BUTTONS[i].first);
  // Centred when the row fits on one line; otherwise it wraps onto further lines.
  float row_width = button_width(save_png);
  for (const std::string& label : labels)
    row_width += ImGui::GetStyle().ItemSpacing.x + button_width(label);
  const float lead = std::max((ImGui::GetContentRegionAvail().x - row_width) / 2, 0.0f);
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::round(lead * 32) / 32);
  ImGui::BeginDisabled(!enabled);
  const double now = app.now();
  if (flow_button(save_png, true, true)) app.save_png(now);
  remember_item(app.probe, save_png);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (flow_button(labels[i], false)) BUTTONS[i].second(app, now);
    remember_item(app.probe, labels[i]);
  }
  ImGui::EndDisabled();
}

}  // namespace app

std::expected<RgbaBitmap, RenderError> App::render_image(std::uint32_t px) const {
  std::expected<Generated, RenderError> generated = core::generate(make.design, px);
  if (!generated) return std::unexpected(generated.error());
  return std::move(generated->image);
}

void App::save_png(double now) {
  std::expected<RgbaBitmap, RenderError> picture = render_image(PNG_PX);
  if (!picture) return;
  const std::optional<std::filesystem::path> path = ask_save_path(slug() + ".png", "png");
  if (!path) return;
  write_file(*path, core::encode_png(*picture), now);
}

// The symbol of the design as it is now: the preview's, unless the design has changed since
// its picture was drawn (the next one is still on its way), and then drawn afresh.
std::optional<QrMatrix> App::export_matrix() {
  const Preview::Rendered* rendered = make.preview ? make.preview->rendered() : nullptr;
  if (rendered == nullptr) return std::nullopt;
  if (make.preview->key == make.design.to_json(make.preview_logo_text))
    return rendered->generated.matrix;
  std::expected<Generated, RenderError> generated = core::generate(make.design, PREVIEW_PX);
  if (!generated) return std::nullopt;
  return std::move(generated->matrix);
}

void App::save_svg(double now) {
  const std::optional<QrMatrix> matrix = export_matrix();
  if (!matrix) return;
  std::optional<std::span<const std::uint8_t>> logo;
  if (make.design.logo_png) logo = std::span<const std::uint8_t>(*make.design.logo_png);
  const std::string svg = render::write_svg(*matrix, make.design.style, logo);
  const std::optional<std::filesystem::path> path = ask_save_path(slug() + ".svg", "svg");
  if (!path) return;
  write_file(*path, as_bytes(svg), now);
}

void App::save_eps(double now) {
  const std::optional<QrMatrix> matrix = export_matrix();
  if (!matrix) return;
  // A stored logo that no longer decodes is left out of the EPS without a message.
  std::optional<RgbaBitmap> logo;
  if (make.design.logo_png) {
    if (auto decoded = core::decode_image(*make.design.logo_png)) logo = std::move(*decoded);
  }
  const std::string eps = render::write_eps(*matrix, make.design.style, logo ? &*logo : nullptr);
  const std::optional<std::filesystem::path> path = ask_save_path(slug() + ".eps", "eps");
  if (!path) return;
  write_file(*path, as_bytes(eps), now);
}

void App::copy_image(double now) {
  std::expected<RgbaBitmap, RenderError> picture = render_image(CLIPBOARD_PX);
  if (!picture) return;
  if (!platform.set_clipboard_image(*picture)) {
    log::warn("clipboard: the picture could not be placed on the clipboard");
    set_toast(i18n::text_string(ui_lang, TextKey::CouldNotSave), false, now);
    return;
  }
  set_toast(i18n::text_string(ui_lang, TextKey::CopiedPasteAnywhere), true, now);
}

std::optional<std::filesystem::path> App::ask_save_path(const std::string& default_name,
                                                        const std::string& extension) {
  std::filesystem::path start;
  if (library.last_dir && text::is_valid_utf8(*library.last_dir))
    start = path_of_text(*library.last_dir);
  const std::vector<FileFilter> filters{{text::ascii_upper(extension), {extension}}};
  const std::optional<std::filesystem::path> chosen = save_dialog("", start, default_name, filters);
  if (!chosen) return std::nullopt;
  std::filesystem::path path = app::with_default_extension(*chosen, extension);
  const std::filesystem::path parent = path.parent_path();
  if (parent.empty()) {
    library.last_dir.reset();
  } else if (std::optional<std::string> folder = exact_text(parent)) {
    library.last_dir = std::move(*folder);
  }
  // A folder whose name is not valid text is not remembered: codes.json holds text only, and
  // storing it would make every later library save fail.
  return path;
}

void App::write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                     double now) {
  // Replaced whole, so a failed or interrupted write never leaves a truncated file where the
  // older one was.
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (std::expected<void, std::string> written = storage::replace_whole(path, text); !written) {
    log::error("write " + app::path_text(path) + ": " + written.error());
    set_toast(i18n::text_string(ui_lang, TextKey::CouldNotSave), false, now);
    return;
  }
  log::info("saved " + app::path_text(path));
  set_toast(
      i18n::text_string(ui_lang, TextKey::Saved) + " \xC2\xB7 " + app::path_text(path.filename()),
      true, now);
  save_library_remembering_folder();
}

std::string App::slug() const {
  return app::slug_of(make.design.payload);
}

void App::import_logo(double now) {
  const std::vector<FileFilter> filters{{"Image", {"png", "jpg", "jpeg"}}};
  const std::optional<std::filesystem::path> path = open_dialog("", {}, filters);
  if (!path) return;
  const FileBytes bytes = platform.read_file(*path, app::MAX_PICTURE_BYTES);
  std::expected<std::vector<std::uint8_t>, RenderError> logo =
      bytes ? core::normalize_logo(*bytes) : std::unexpected(RenderError::bad_logo());
  if (!logo) {
    set_toast(i18n::text_string(ui_lang, TextKey::PictureNotOpened), false, now);
    return;
  }
  make.design.logo_png = std::move(*logo);
}

void App::save_to_my_codes(double now) {
  if (trim(make.design.name).empty()) make.design.name = payload::label(make.design.payload);
  if (make.editing_index && *make.editing_index < library.codes.size()) {
    library.codes[*make.editing_index] = make.design.clone();
  } else {
    library.codes.insert(library.codes.begin(), make.design.clone());
    my_codes.thumbnails.insert(my_codes.thumbnails.begin(), std::nullopt);
    my_codes.thumbnail_logo_texts.emplace(my_codes.thumbnail_logo_texts.begin());
    make.editing_index = 0;
  }
  if (save_library()) set_toast(i18n::text_string(ui_lang, TextKey::Saved), true, now);
}

}  // namespace quillfen
