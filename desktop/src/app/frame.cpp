// App::ui: the steps of one frame in their fixed order, and the steps that need no panel of
// their own (sheet debounce, theme follow-up, dropped files, shortcuts, batch polling).
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <functional>

#include "app.hpp"
#include "app/batch/batch_tab.hpp"
#include "app/chrome.hpp"
#include "app/files.hpp"
#include "app/make/make_tab.hpp"
#include "app/my_codes/my_codes_tab.hpp"
#include "app/print/print_tab.hpp"
#include "app/scan/scan_tab.hpp"
#include "app/settings.hpp"
#include "app/widgets/fallback_fonts.hpp"
#include "app/widgets/widgets.hpp"
#include "app/workers.hpp"
#include "log.hpp"
#include "text.hpp"
#include "theme.hpp"
#include "verify.hpp"

namespace quillfen {
namespace {

constexpr double SPLASH_SECONDS = 0.7;

constexpr ImGuiWindowFlags PANEL_FLAGS =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNavFocus;
constexpr float MIN_SIDE_WIDTH = 240;

// One fixed panel of the window: a borderless ImGui window with a fill and inner margins (in
// points; position and size are in pixels).
void panel(const char* id, ImVec2 position, ImVec2 size, std::uint32_t fill, ImVec2 padding,
           const std::function<void()>& body, bool resizable = false, bool scrollable = false) {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + position.x, viewport->Pos.y + position.y));
  ImGui::SetNextWindowSize(ImVec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f)));
  // A resizable panel's size constraints (set by the caller) leave only its right edge free.
  ImGuiWindowFlags flags = resizable ? PANEL_FLAGS & ~ImGuiWindowFlags_NoResize : PANEL_FLAGS;
  // A tab's panel that holds more than it shows says so with its scrollbar.
  if (scrollable) flags &= ~ImGuiWindowFlags_NoScrollbar;
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding,
                      ImVec2(app::scaled(padding.x), app::scaled(padding.y)));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, theme::vec(fill));
  if (ImGui::Begin(id, nullptr, flags)) body();
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
}

// A floating window of the frame, titled in the UI language; the id stays the same when the
// language changes.
void info_window(const char* id, const std::string& title, ImVec2 default_size, bool& open,
                 const std::function<void()>& body) {
  // Inside the main window, however small it is: centred when it first opens, never larger.
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const float margin = app::scaled(8);
  const ImVec2 most(std::max(viewport->Size.x - 2 * margin, 1.0f),
                    std::max(viewport->Size.y - 2 * margin, 1.0f));
  ImGui::SetNextWindowSize(ImVec2(std::min(app::scaled(default_size.x), most.x),
                                  std::min(app::scaled(default_size.y), most.y)),
                           ImGuiCond_FirstUseEver);
  // (A window that fits its height to its content keeps ImGui's own sizing.)
  if (default_size.y > 0) ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), most);
  ImGui::SetNextWindowPos(
      ImVec2(viewport->Pos.x + viewport->Size.x / 2, viewport->Pos.y + viewport->Size.y / 2),
      ImGuiCond_FirstUseEver, ImVec2(0.5f, 0.5f));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, theme::vec(theme::palette().raised_surface));
  const std::string label = title + "###" + id;
  if (ImGui::Begin(label.c_str(), &open,
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse)) {
    body();
  }
  ImGui::End();
  ImGui::PopStyleColor();
}

// The "Delete" window for the item in `pending`, drawn by `body` (which sets done after Delete or
// Cancel); closing it forgets the item, and a deletion is saved.
void delete_confirmation(App& app, const char* id, std::optional<std::size_t>& pending,
                         void (*body)(App&, bool&)) {
  if (!pending) return;
  bool open = true, done = false;
  info_window(id, i18n::text_string(app.ui_lang, TextKey::Delete), ImVec2(360, 0), open,
              [&] { body(app, done); });
  if (done || !open) {
    pending.reset();
    if (done) app.save_library();
  }
}

enum class Held : std::uint8_t { Nothing, Command };

// True for a shortcut's key pressed in this frame with the modifiers it needs: none at all, or
// the command modifier (Ctrl; Cmd on macOS), beside which Shift or Alt may be held. A match is
// taken from the frame: the key then counts as held since an earlier frame, so no widget drawn
// later (a text box with the keyboard focus) sees the press too.
bool take_shortcut(int key, Held held) {
  ImGuiIO& io = ImGui::GetIO();
  const bool modifiers = held == Held::Command
                             ? (io.ConfigMacOSXBehaviors ? io.KeySuper : io.KeyCtrl)
                             : !io.KeyCtrl && !io.KeyShift && !io.KeyAlt && !io.KeySuper;
  if (!modifiers || !ImGui::IsKeyPressed(key, false)) return false;
  io.KeysDownDuration[key] = io.DeltaTime + 1e-4f;
  return true;
}

}  // namespace

void App::request_repaint(double seconds) {
  repaint_after = repaint_after ? std::min(*repaint_after, seconds) : seconds;
}

bool App::exportable() const {
  return make.preview && !make.preview->error();
}

void App::ui() {
  const double now = ImGui::GetTime();
  repaint_after.reset();
  dialog_seconds = 0;
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const ImVec2 window = viewport->Size;
  const theme::Palette& colours = theme::palette();

  if (started_at < 0) started_at = now;
  if (now - started_at < SPLASH_SECONDS) {
    panel("##splash", ImVec2(0, 0), window, colours.window_background, ImVec2(0, 0),
          [&] { app::splash_panel(*this, now); });
    refresh_preview(now);
    request_repaint(0);
    return;  // files dropped meanwhile wait for the first frame after the splash
  }

  refresh_preview(now);
  note_shown_texts();
  refresh_sheet(now);

  const ThemeChoice choice = library.theme;
  const bool dark = choice == ThemeChoice::Dark ||
                    (choice == ThemeChoice::System && platform.system_dark().value_or(false));
  if (applied_dark != dark) {
    theme::apply(dark, app::ui_scale());
    applied_dark = dark;
  }

  std::vector<std::filesystem::path> dropped;
  dropped.swap(dropped_files);
  for (const std::filesystem::path& path : dropped) handle_dropped_file(path, now);

  handle_shortcuts(now);
  close_window_on_escape();
  if (batch.batch_job) poll_batch(now);

  // Colours may have changed with the theme above.
  const theme::Palette& look = theme::palette();
  const bool tabs_own_row = app::tabs_on_own_row(*this, window.x);
  const float header = app::header_height(tabs_own_row);
  const float footer = app::scaled(app::FOOTER_HEIGHT);
  panel("##header", ImVec2(0, 0), ImVec2(window.x, header), look.raised_surface,
        ImVec2(app::HEADER_PADDING_X, app::HEADER_PADDING_Y),
        [&] { app::header_bar(*this, tabs_own_row, now); });
  panel("##footer", ImVec2(0, window.y - footer), ImVec2(window.x, footer), look.window_background,
        ImVec2(18, 6), [&] { app::footer_bar(*this); });

  const float body_top = header;
  const float body_height = std::max(1.0f, window.y - header - footer);
  // Side panels start at their tab's width; the user may drag their right edge.
  auto side_and_central = [&](float side_width, ImVec2 side_padding,
                              const std::function<void()>& side,
                              const std::function<void()>& central) {
    float& chosen = side_widths[static_cast<std::size_t>(tab)];
    if (chosen <= 0) chosen = app::scaled(side_width);
    const float least = app::scaled(MIN_SIDE_WIDTH);
    const float most = std::max(least, window.x - least);
    const float width = std::clamp(chosen, std::min(least, window.x), most);
    ImGui::SetNextWindowSizeConstraints(ImVec2(std::min(least, window.x), body_height),
                                        ImVec2(most, body_height));
    ImGui::PushStyleColor(ImGuiCol_ResizeGrip, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_ResizeGripHovered, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_ResizeGripActive, ImVec4(0, 0, 0, 0));
    panel("##side", ImVec2(0, body_top), ImVec2(width, body_height), look.window_background,
          side_padding, side, /*resizable=*/true, /*scrollable=*/true);
    ImGui::PopStyleColor(3);
    if (ImGuiWindow* drawn = ImGui::FindWindowByName("##side")) chosen = drawn->Size.x;
    chosen = std::clamp(chosen, std::min(least, window.x), most);
    const float used = chosen;
    panel("##central", ImVec2(used, body_top), ImVec2(window.x - used, body_height),
          look.window_background, ImVec2(14, 14), central, /*resizable=*/false,
          /*scrollable=*/true);
  };
  const ImVec2 default_padding(8, 8);
  switch (tab) {
    case Tab::Make:
      side_and_central(
          400, ImVec2(14, 14), [&] { app::make_tab_inputs(*this); },
          [&] { app::make_tab_preview(*this); });
      break;
    case Tab::Print: {
      bool changed = false;
      side_and_central(
          400, default_padding, [&] { app::print_tab_form(*this, changed); },
          [&] {
            if (changed) {
              app::mark_sheet_changed(print, now);
              request_repaint(app::SHEET_REPAINT_SECONDS);
            }
            app::print_tab_preview(*this, exportable(), now);
          });
      break;
    }
    case Tab::Batch: {
      app::reparse_batch_table(batch, fallback_fonts.get());
      const auto ready = static_cast<std::size_t>(
          std::count_if(batch.batch_rows.begin(), batch.batch_rows.end(),
                        [](const BatchRow& row) { return row.result.has_value(); }));
      side_and_central(
          430, default_padding, [&] { app::batch_tab_input(*this, now); },
          [&] { app::batch_tab_output(*this, ready, batch.batch_rows.size() - ready, now); });
      break;
    }
    case Tab::Scan:
      side_and_central(
          400, default_padding, [&] { app::scan::scan_tab_input(*this); },
          [&] { app::scan::scan_tab_results(*this, now); });
      break;
    case Tab::MyCodes:
      my_codes.thumbnails.resize(library.codes.size());
      my_codes.thumbnail_logo_texts.resize(library.codes.size());
      panel("##central", ImVec2(0, body_top), ImVec2(window.x, body_height), look.window_background,
            ImVec2(18, 18), [&] { app::my_codes_tab(*this, now); });
      break;
  }

  delete_confirmation(*this, "delete-code", my_codes.confirm_delete_code,
                      app::confirm_delete_code_window);
  delete_confirmation(*this, "delete-kit", make.confirm_delete_kit, app::confirm_delete_kit_window);
  if (show_about) {
    info_window("about", i18n::text_string(ui_lang, TextKey::About), ImVec2(460, 0), show_about,
                [&] { app::about_window(*this); });
  }
  if (show_shortcuts) {
    info_window("shortcuts", i18n::text_string(ui_lang, TextKey::KeyboardShortcuts), ImVec2(380, 0),
                show_shortcuts, [&] { app::shortcuts_window(*this); });
  }
  if (show_licenses) {
    info_window("licenses", i18n::text_string(ui_lang, TextKey::OpenSourceLicenses),
                ImVec2(600, 520), show_licenses, [&] { app::licenses_window(*this); });
  }

  // ImGui sets a panel's scrollbar from what the previous frame held: after a frame with
  // another tab, language or window size, one more is drawn without waiting for input.
  const Layout layout{tab, ui_lang, window.x, window.y};
  if (layout != laid_out) {
    laid_out = layout;
    request_repaint(0);
  }

  if (files_hovered) app::drop_overlay(ui_lang);

  app::toast_bar(*this, now);
  escape_for_imgui =
      ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId) || ImGui::GetActiveID() != 0;
}

void App::close_window_on_escape() {
  const bool held_for_imgui = escape_for_imgui;
  if (!ImGui::IsKeyPressed(app::key::Escape, false) || held_for_imgui) return;
  // The frame's windows by their ids (see info_window), each with what closes it.
  const std::pair<const char*, std::function<void()>> windows[] = {
      {"###delete-code", [this] { my_codes.confirm_delete_code.reset(); }},
      {"###delete-kit", [this] { make.confirm_delete_kit.reset(); }},
      {"###about", [this] { show_about = false; }},
      {"###shortcuts", [this] { show_shortcuts = false; }},
      {"###licenses", [this] { show_licenses = false; }},
  };
  // ImGui keeps its windows in display order, the front-most last.
  const ImVector<ImGuiWindow*>& shown = GImGui->Windows;
  for (int i = shown.Size - 1; i >= 0; --i) {
    if (!shown[i]->WasActive) continue;
    for (const auto& [id, close] : windows) {
      if (shown[i]->ID == ImHashStr(id)) {
        close();
        return;
      }
    }
  }
}

void App::handle_dropped_file(const std::filesystem::path& path, double now) {
  const std::string name = app::file_name_text(path);
  const app::DroppedKind kind = app::dropped_kind(name);
  log::info("dropped " + name);
  const std::string cant_use = i18n::text_string(ui_lang, TextKey::CantUseFile);
  if (kind == app::DroppedKind::Other) {
    set_toast(cant_use, false, now);
    return;
  }
  const bool table = kind == app::DroppedKind::Table;
  const FileBytes content =
      platform.read_file(path, table ? app::MAX_TABLE_BYTES : app::MAX_PICTURE_BYTES);
  if (!content) {
    refuse_file(path, content.error(), table, now);
    return;
  }
  if (table) {
    set_batch_text(*content);
    return;
  }
  // The scan reads a large photo decoded straight at about the size it is read at, as the Scan
  // tab's Open picture does; the logo always starts from the whole picture, decoded anew when
  // the scan's pixels are smaller.
  std::expected<core::ReducedPicture, RenderError> picture =
      tab == Tab::Make ? std::unexpected(RenderError::bad_logo())
                       : core::decode_image_reduced(*content, app::scan::MAX_READ_SIDE);
  auto make_logo = [&] {
    const bool whole = picture && picture->image.width == picture->width &&
                       picture->image.height == picture->height;
    std::expected<std::vector<std::uint8_t>, RenderError> logo =
        whole ? core::normalize_logo(std::move(picture->image)) : core::normalize_logo(*content);
    if (!logo) {
      set_toast(i18n::text_string(ui_lang, TextKey::PictureNotOpened), false, now);
      return;
    }
    make.design.logo_png = std::move(*logo);
    tab = Tab::Make;
    set_toast(i18n::text_string(ui_lang, TextKey::LogoAdded), true, now);
  };
  switch (tab) {
    case Tab::Make:
      make_logo();
      break;
    case Tab::Scan:
      if (picture)
        show_scan_results(std::move(*picture), now);
      else
        set_toast(cant_use, false, now);
      break;
    case Tab::Print:
    case Tab::Batch:
    case Tab::MyCodes: {
      // A picture with a code in it is scanned; any other becomes the logo.
      std::vector<std::string> texts;
      if (picture) texts = app::scan::decode_picture(*picture);
      if (texts.empty())
        make_logo();
      else
        show_scan_results(std::move(*picture), std::move(texts), now);
      break;
    }
  }
}

void App::handle_shortcuts(double now) {
  static constexpr Tab NUMBERED_TABS[] = {Tab::Make, Tab::Print, Tab::Batch, Tab::Scan,
                                          Tab::MyCodes};
  for (int i = 0; i < 5; ++i) {
    if (take_shortcut(app::key::Num1 + i, Held::Command)) tab = NUMBERED_TABS[i];
  }
  const ImGuiIO& io = ImGui::GetIO();
  if (take_shortcut(app::key::F1, Held::Nothing)) {
    show_shortcuts = !show_shortcuts;
  }
  const bool can_export = exportable();
  if (take_shortcut(app::key::S, Held::Command) && can_export) {
    if (tab == Tab::Print)
      export_sheet(true, now);
    else
      save_png(now);
  }
  if (io.KeyShift && take_shortcut(app::key::C, Held::Command) && can_export) copy_image(now);
  if (take_shortcut(app::key::D, Held::Command) && can_export) save_to_my_codes(now);
  if (take_shortcut(app::key::P, Held::Command)) tab = Tab::Print;
  if (take_shortcut(app::key::O, Held::Command)) {
    if (tab == Tab::Batch)
      open_csv(now);
    else if (tab == Tab::Scan)
      open_picture(now);
    else
      import_logo(now);
  }
}

void App::poll_batch(double now) {
  if (!batch.batch_job) return;
  BatchChannel::Received received = batch.batch_job->channel->try_receive();
  if (std::holds_alternative<BatchChannel::Empty>(received)) {
    request_repaint(0.1);
    return;
  }
  batch.batch_job.reset();
  auto* message = std::get_if<BatchMessage>(&received);
  if (message == nullptr) return;  // closed without a message
  if (const auto* error = std::get_if<std::string>(message)) {
    log::error("batch failed: " + log::mask_secrets(*error));
    set_toast(i18n::text_string(ui_lang, TextKey::CouldNotSave), false, now);
    return;
  }
  const auto& path = std::get<std::filesystem::path>(*message);
  log::info("batch saved " + app::path_text(path));
  set_toast(i18n::text_string(ui_lang, TextKey::Saved) + " \xC2\xB7 " + app::file_name_text(path),
            true, now);
}

}  // namespace quillfen
