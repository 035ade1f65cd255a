#include "app/chrome.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app.hpp"
#include "app/settings.hpp"
#include "app/widgets.hpp"
#include "theme.hpp"

namespace quillfen {
namespace {

constexpr std::uint32_t WHITE = 0xFFFFFF;
constexpr std::uint32_t MAKER_GREY = 0xA0A0A0;

struct TabButton {
  Tab tab;
  TextKey label;
};
constexpr TabButton TAB_BUTTONS[] = {
    {Tab::Make, TextKey::Make},     {Tab::Print, TextKey::Print},
    {Tab::Batch, TextKey::Batch},   {Tab::Scan, TextKey::Scan},
    {Tab::MyCodes, TextKey::MyCodes},
};

// The picture scaled to fit a box, keeping its proportions.
void fitted_image(const Texture& texture, float box) {
  const float width = static_cast<float>(texture.width());
  const float height = static_cast<float>(texture.height());
  const float scale = std::min(box / width, box / height);
  ImGui::Image(texture.id(), ImVec2(width * scale, height * scale));
}

// Places the next item of the given width centred in the window's content width.
void centre_next(float width) {
  const float available = ImGui::GetContentRegionAvail().x;
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (available - width) / 2));
}

float text_width(const std::string& text, ImFont* font) {
  return font->CalcTextSizeA(font->FontSize, 1e9f, 0, text.c_str(), text.c_str() + text.size()).x;
}

void centred_text(const std::string& text, float size, std::uint32_t rgb, bool brand) {
  centre_next(text_width(text, brand ? app::brand_font(size) : app::font(size)));
  app::sized_text(text, size, rgb, brand);
}

void spinner(float size, std::uint32_t rgb, double now) {
  const ImVec2 corner = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(size, size));
  const float radius = size / 2 - 2;
  const ImVec2 centre(corner.x + size / 2, corner.y + size / 2);
  const float start = static_cast<float>(std::fmod(now * 4.0, 2 * IM_PI));
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->PathArcTo(centre, radius, start, start + IM_PI * 1.5f, 24);
  draw->PathStroke(theme::packed(rgb), 0, 3.0f);
}

}  // namespace

void App::set_toast(std::string text, bool ok, double now) {
  toast_text = std::move(text);
  toast_ok = ok;
  toast_until = now + (ok ? 2.5 : 6.0);
}

namespace app {

void header_bar(App& app, double now) {
  const theme::Palette& colours = theme::palette();
  const float top = ImGui::GetCursorPosY();
  const float inner_height = HEADER_HEIGHT - 20;
  if (app.icon) {
    ImGui::SetCursorPosY(top + (inner_height - 38) / 2);
    fitted_image(*app.icon, 38);
    ImGui::SameLine();
  }
  ImGui::SetCursorPosY(top + 2);
  ImGui::BeginGroup();
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
  sized_text("Quillfen", 26, colours.accent, true);
  sized_text(std::string(i18n::text(app.ui_lang, TextKey::FreeQrCodesNeverExpire)), 12.5f,
             colours.text);
  ImGui::PopStyleVar();
  ImGui::EndGroup();
  ImGui::SameLine(0, 24);

  ImGui::PushFont(font(16));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 18);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0);
  const float button_height = ImGui::GetFrameHeight();
  for (const TabButton& button : TAB_BUTTONS) {
    const bool open = app.tab == button.tab;
    ImGui::PushStyleColor(ImGuiCol_Button, open ? theme::vec(colours.accent) : ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, open ? theme::vec(colours.accent)
                                                       : theme::vec(colours.selection_fill));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, theme::vec(colours.accent, 0.85f));
    ImGui::PushStyleColor(ImGuiCol_Text, theme::vec(open ? WHITE : colours.text));
    ImGui::SetCursorPosY(top + (inner_height - button_height) / 2);
    const std::string label(i18n::text(app.ui_lang, button.label));
    // The tab changes already when the pointer button goes down on it.
    if (ImGui::ButtonEx(label.c_str(), ImVec2(0, 0), ImGuiButtonFlags_PressedOnClick)) {
      app.tab = button.tab;
    }
    ImGui::PopStyleColor(4);
    ImGui::SameLine();
  }
  ImGui::PopStyleVar(2);
  ImGui::PopFont();

  // The Settings menu button sits at the right end.
  const std::string settings(i18n::text(app.ui_lang, TextKey::Settings));
  const float settings_width =
      ImGui::CalcTextSize(settings.c_str()).x + ImGui::GetStyle().FramePadding.x * 2;
  const float right = ImGui::GetWindowContentRegionMax().x;
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), right - settings_width));
  ImGui::SetCursorPosY(top + (inner_height - ImGui::GetFrameHeight()) / 2);
  settings_menu(app, now);
}

void footer_bar(App& app) {
  const theme::Palette& colours = theme::palette();
  ImGui::AlignTextToFramePadding();
  sized_text(std::string(i18n::text(app.ui_lang, TextKey::StaticCodesNeverExpire)), 15,
             colours.text);
  const std::string maker = "Quillfen by Tallowmer";
  ImGui::SameLine();
  const float right = ImGui::GetWindowContentRegionMax().x;
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), right - text_width(maker, font(15))));
  sized_text(maker, 15, MAKER_GREY);
}

void splash_panel(App& app, double now) {
  const theme::Palette& colours = theme::palette();
  const float space = std::round(ImGui::GetContentRegionAvail().y * 0.28f * 32) / 32;
  ImGui::Dummy(ImVec2(0, space));
  if (app.icon) {
    centre_next(128);
    fitted_image(*app.icon, 128);
  }
  ImGui::Dummy(ImVec2(0, 12));
  centred_text("Quillfen", 40, colours.accent, true);
  centred_text(std::string(i18n::text(app.ui_lang, TextKey::GettingReady)), 16, colours.text,
               false);
  ImGui::Dummy(ImVec2(0, 8));
  centre_next(22);
  spinner(22, colours.accent, now);
}

void toast_bar(App& app, double now) {
  if (!app.toast_text) return;
  if (now > app.toast_until) {
    app.toast_text.reset();
    return;
  }
  const bool dark = theme::dark();
  const std::uint32_t fill = app.toast_ok ? (dark ? 0xECE8FF : 0x2B2160)
                                          : (dark ? 0xF5A65B : 0xB45309);
  const bool sticky = app.toast_until == TOAST_STICKY;
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(
      ImVec2(viewport->Pos.x + viewport->Size.x / 2, viewport->Pos.y + viewport->Size.y - 48),
      ImGuiCond_Always, ImVec2(0.5f, 1.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(18, 10));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 14);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, theme::vec(fill));
  constexpr ImGuiWindowFlags flags =
      ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
      ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoFocusOnAppearing |
      ImGuiWindowFlags_NoNav;
  if (ImGui::Begin("##toast", nullptr, flags)) {
    ImGui::AlignTextToFramePadding();
    sized_text(*app.toast_text, 15, WHITE);
    if (sticky) {
      ImGui::SameLine();
      ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 1, 1, 1));
      ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(1, 1, 1, 0.15f));
      // ImGui's small button: no vertical padding, aligned to the text's baseline.
      ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                          ImVec2(ImGui::GetStyle().FramePadding.x, 0));
      // Closes already when the pointer button goes down on it.
      const bool closed = ImGui::ButtonEx("\xC3\x97", ImVec2(0, 0),
                                          ImGuiButtonFlags_PressedOnClick |
                                              ImGuiButtonFlags_AlignTextBaseLine);
      ImGui::PopStyleVar();
      ImGui::PopStyleColor(2);
      if (closed) app.toast_text.reset();
    }
  }
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
  if (!sticky) app.request_repaint(0.25);
}

}  // namespace app
}  // namespace quillfen
