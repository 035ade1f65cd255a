/*
 * Draws the window's frame and its messages: header, footer, splash, toast, confirmation buttons
 * and the veil shown while files are dragged. App::ui first asks tabs_on_own_row whether the tabs
 * fit, sizes the header panel with header_height, and passes the same answer to header_bar, so the
 * three must agree on the layout. The width helpers repeat header_bar's fonts, paddings and gaps,
 * and a change to one side needs the same change in the other. State is kept in App: a click on a
 * tab writes app.tab, and set_toast fills the fields that toast_bar draws and clears in later
 * frames.
 */
#include "app/chrome.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app.hpp"
#include "app/settings.hpp"
#include "app/widgets/widgets.hpp"
#include "theme.hpp"

namespace quillfen {
namespace {

constexpr std::uint32_t WHITE = 0xFFFFFF;
// The same grey in the light and the dark theme, unlike the palette colours.
constexpr std::uint32_t MAKER_GREY = 0xA0A0A0;

struct TabButton {
  Tab tab;
  TextKey label;
};
// In display order, left to right. tabs_width measures this table and header_bar draws it, so a
// new tab is counted in both; the number shortcuts in App::handle_shortcuts keep a list of their
// own in the same order.
constexpr TabButton TAB_BUTTONS[] = {
    {Tab::Make, TextKey::Make}, {Tab::Print, TextKey::Print},     {Tab::Batch, TextKey::Batch},
    {Tab::Scan, TextKey::Scan}, {Tab::MyCodes, TextKey::MyCodes},
};

// The picture scaled to fit a box, keeping its proportions.
void fitted_image(const Texture& texture, float box) {
  const float width = static_cast<float>(texture.width());
  const float height = static_cast<float>(texture.height());
  // The smaller ratio wins: a 200 x 100 picture in a box of 38 gets 0.19 and is drawn 38 x 19. A
  // picture smaller than the box is enlarged.
  const float scale = std::min(box / width, box / height);
  ImGui::Image(texture.id(), ImVec2(width * scale, height * scale));
}

// The width is measured with the size and font the text is then drawn in, else it would sit off
// centre.
void centred_text(const std::string& text, float size, std::uint32_t rgb, bool brand) {
  app::centre_next(app::text_width(text, size, brand));
  app::sized_text(text, size, rgb, brand);
}

// The room taken by the icon, the wider of the two text lines and the 24-point gap that header_bar
// leaves before the tabs. Without an icon its spacing goes too.
float brand_width(const App& app) {
  const float name = app::text_width("Quillfen", 26, /*brand=*/true);
  const float tagline =
      app::text_width(std::string(i18n::text(app.ui_lang, TextKey::FreeQrCodesNeverExpire)), 12.5f);
  const float icon = app.icon ? app::scaled(38) + ImGui::GetStyle().ItemSpacing.x : 0;
  return icon + std::max(name, tagline) + app::scaled(24);
}

// The tab buttons side by side, at the header's 16-point font.
float tabs_width(const App& app) {
  ImGui::PushFont(app::font(16));
  float width = 0;
  // Each button counts one item spacing, the last one included, because header_bar calls SameLine
  // after every tab and Settings follows at that distance.
  for (const TabButton& button : TAB_BUTTONS) {
    const std::string label(i18n::text(app.ui_lang, button.label));
    width += ImGui::CalcTextSize(label.c_str()).x + ImGui::GetStyle().FramePadding.x * 2 +
             ImGui::GetStyle().ItemSpacing.x;
  }
  ImGui::PopFont();
  return width;
}

// Measured in the current font, so it must be called outside the 16-point font that the tabs push.
float settings_width(const App& app) {
  const std::string settings(i18n::text(app.ui_lang, TextKey::Settings));
  return ImGui::CalcTextSize(settings.c_str()).x + ImGui::GetStyle().FramePadding.x * 2;
}

float tab_row_height() {
  ImGui::PushFont(app::font(16));
  const float height = ImGui::GetFrameHeight() + ImGui::GetStyle().ItemSpacing.y;
  ImGui::PopFont();
  return height;
}

}  // namespace

// Replaces a toast still on show. A failure stays longer than a success: with dialog_seconds at 0,
// one set at second 10 lasts until 16 instead of 12.5. App::ui sets dialog_seconds back to 0 at
// the start of each frame, so only the current frame's value extends the time.
void App::set_toast(std::string text, bool ok, double now) {
  toast_text = std::move(text);
  toast_ok = ok;
  toast_until = now + dialog_seconds + (ok ? 2.5 : 6.0);
}

namespace app {

// With a scale of 1, a window 900 wide leaves 864 between the paddings; parts that add up to
// exactly 864 still share one row.
bool tabs_on_own_row(const App& app, float window_width) {
  const float room = window_width - scaled(HEADER_PADDING_X) * 2;
  return brand_width(app) + tabs_width(app) + settings_width(app) > room;
}

float header_height(bool own_row) {
  const float height = scaled(HEADER_HEIGHT);
  return own_row ? height + tab_row_height() : height;
}

void header_bar(App& app, bool own_row, double now) {
  const theme::Palette& colours = theme::palette();
  const float top = ImGui::GetCursorPosY();
  // 68 less 10 above and below leaves 48 points, in which the 38-point icon starts 5 points down.
  const float inner_height = scaled(HEADER_HEIGHT - 2 * HEADER_PADDING_Y);
  if (app.icon) {
    ImGui::SetCursorPosY(top + (inner_height - scaled(38)) / 2);
    fitted_image(*app.icon, scaled(38));
    ImGui::SameLine();
  }
  ImGui::SetCursorPosY(top + scaled(2));
  // The group makes name and tagline one item, so the SameLine after it continues beside both
  // lines and not just beside the tagline.
  ImGui::BeginGroup();
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
  sized_text("Quillfen", 26, colours.accent, true);
  sized_text(std::string(i18n::text(app.ui_lang, TextKey::FreeQrCodesNeverExpire)), 12.5f,
             colours.text);
  ImGui::PopStyleVar();
  ImGui::EndGroup();
  // Taken before the tabs' larger font is pushed, since GetFrameHeight depends on the current
  // font.
  const float settings_y = top + (inner_height - ImGui::GetFrameHeight()) / 2;
  const auto settings_button = [&] {
    // The Settings menu button sits at the right end.
    const float right = ImGui::GetWindowContentRegionMax().x;
    // Right-aligned, but never moved left of the cursor, so in a tight row it does not cover what
    // was drawn before it.
    ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), right - settings_width(app)));
    ImGui::SetCursorPosY(settings_y);
    settings_menu(app, now);
  };
  // In a narrow window the tabs get a row of their own under the name.
  float tabs_top = top;
  // Settings is drawn here, beside the name, when the tabs move down; otherwise it comes after
  // them at the end. Either way it is drawn once and in the header's base font.
  if (own_row) {
    ImGui::SameLine();
    settings_button();
    tabs_top = top + inner_height;
    ImGui::SetCursorPosY(tabs_top);
  } else {
    ImGui::SameLine(0, scaled(24));
  }

  ImGui::PushFont(font(16));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, scaled(18));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0);
  const float button_height = ImGui::GetFrameHeight();
  const float button_y = own_row ? tabs_top : top + (inner_height - button_height) / 2;
  for (const TabButton& button : TAB_BUTTONS) {
    // Read before the button, so a click cannot change the colours halfway. Four colours are
    // pushed whether the tab is open or not, to match the PopStyleColor(4) below.
    const bool open = app.tab == button.tab;
    ImGui::PushStyleColor(ImGuiCol_Button, open ? theme::vec(colours.accent) : ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered,
                          open ? theme::vec(colours.accent) : theme::vec(colours.selection_fill));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, theme::vec(colours.accent, 0.85f));
    ImGui::PushStyleColor(ImGuiCol_Text, theme::vec(open ? WHITE : colours.text));
    ImGui::SetCursorPosY(button_y);
    const std::string label(i18n::text(app.ui_lang, button.label));
    // The tab changes already when the pointer button goes down on it.
    if (ImGui::ButtonEx(label.c_str(), ImVec2(0, 0), ImGuiButtonFlags_PressedOnClick)) {
      // App::ui picks the body panels after the header, so the new tab's content shows in this
      // same frame.
      app.tab = button.tab;
    }
    ImGui::PopStyleColor(4);
    ImGui::SameLine();
  }
  ImGui::PopStyleVar(2);
  ImGui::PopFont();
  if (!own_row) settings_button();
}

void footer_bar(App& app) {
  const theme::Palette& colours = theme::palette();
  const std::string motto(i18n::text(app.ui_lang, TextKey::StaticCodesNeverExpire));
  const std::string maker = "Quillfen by Tallowmer";
  ImGui::PushFont(font(15));
  // Measured with the 15-point font pushed, as CalcTextSize uses the current font and the text is
  // drawn at 15.
  const float maker_width = ImGui::CalcTextSize(maker.c_str()).x;
  const float line = ImGui::GetTextLineHeight();
  ImGui::PopFont();
  // The line sits in the middle of the bar, inside it.
  const float top = ImGui::GetCursorPosY();
  ImGui::SetCursorPosY(top + std::max(0.0f, (ImGui::GetContentRegionAvail().y - line) / 2));
  sized_text(motto, 15, colours.text);
  const float right = ImGui::GetWindowContentRegionMax().x;
  ImGui::SameLine();
  // In a narrow window the maker's text follows the motto instead of being drawn over it.
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), right - maker_width));
  sized_text(maker, 15, MAKER_GREY);
}

void splash_panel(App& app, double now) {
  const theme::Palette& colours = theme::palette();
  // 28% of the free height, rounded to 1/32 pixel: a height of 701 gives 196.28, which becomes
  // 196.28125.
  const float space = std::round(ImGui::GetContentRegionAvail().y * 0.28f * 32) / 32;
  ImGui::Dummy(ImVec2(0, space));
  if (app.icon) {
    centre_next(scaled(128));
    fitted_image(*app.icon, scaled(128));
  }
  ImGui::Dummy(ImVec2(0, scaled(12)));
  centred_text("Quillfen", 40, colours.accent, true);
  centred_text(std::string(i18n::text(app.ui_lang, TextKey::GettingReady)), 16, colours.text,
               false);
  ImGui::Dummy(ImVec2(0, scaled(8)));
  centre_next(scaled(22));
  spinner(scaled(22), now);
}

void toast_bar(App& app, double now) {
  if (!app.toast_text) return;
  if (now > app.toast_until) {
    app.toast_text.reset();
    return;
  }
  const bool dark = theme::dark();
  const std::uint32_t fill =
      app.toast_ok ? (dark ? 0xECE8FF : 0x2B2160) : (dark ? 0xF5A65B : 0xB45309);
  // A sticky toast gets a close button and asks for no repaint; a timed one has no button and ends
  // by itself.
  const bool sticky = app.toast_until == TOAST_STICKY;
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  // The pivot (0.5, 1) puts the toast's bottom centre at this point, 48 points above the window's
  // lower edge and so 14 above the 34-point footer.
  ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + viewport->Size.x / 2,
                                 viewport->Pos.y + viewport->Size.y - scaled(48)),
                          ImGuiCond_Always, ImVec2(0.5f, 1.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(scaled(18), scaled(10)));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, scaled(14));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, theme::vec(fill));
  constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                     ImGuiWindowFlags_NoSavedSettings |
                                     ImGuiWindowFlags_AlwaysAutoResize |
                                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
  if (ImGui::Begin("##toast", nullptr, flags)) {
    ImGui::AlignTextToFramePadding();
    sized_text(*app.toast_text, 15, WHITE);
    if (sticky) {
      ImGui::SameLine();
      ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 1, 1, 1));
      ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(1, 1, 1, 0.15f));
      // ImGui's small button: no vertical padding, aligned to the text's baseline.
      ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, 0));
      // Closes already when the pointer button goes down on it.
      const bool closed =
          ImGui::ButtonEx("\xC3\x97", ImVec2(0, 0),
                          ImGuiButtonFlags_PressedOnClick | ImGuiButtonFlags_AlignTextBaseLine);
      ImGui::PopStyleVar();
      ImGui::PopStyleColor(2);
      if (closed) app.toast_text.reset();
    }
  }
  // ImGui needs End after every Begin, even one that returned false, so it stands outside the if.
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
  // Without input no other frame may come, so the toast asks to be looked at again every quarter
  // second until it has expired.
  if (!sticky) app.request_repaint(0.25);
}

// Both buttons are drawn before an answer is returned, so Cancel does not vanish in the frame in
// which Delete is clicked.
Confirmation delete_or_cancel(const App& app) {
  const std::string remove = i18n::text_string(app.ui_lang, TextKey::Delete);
  const std::string cancel = i18n::text_string(app.ui_lang, TextKey::Cancel);
  const bool delete_clicked = accent_button(remove.c_str());
  remember_item(app.probe, "confirm ", remove);
  ImGui::SameLine();
  const bool cancel_clicked = ImGui::Button(cancel.c_str());
  remember_item(app.probe, "confirm ", cancel);
  if (delete_clicked) return Confirmation::Delete;
  return cancel_clicked ? Confirmation::Cancel : Confirmation::Waiting;
}

void drop_overlay(Lang lang) {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const ImVec2 window = viewport->Size;
  // The foreground list is drawn over all ImGui windows and takes screen coordinates, hence the
  // viewport's origin in each position.
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  const ImVec2 origin = viewport->Pos;
  const ImVec2 end(origin.x + window.x, origin.y + window.y);
  draw->AddRectFilled(origin, end, IM_COL32(0, 0, 0, 140));
  const float inset = scaled(16);
  draw->AddRect(ImVec2(origin.x + inset, origin.y + inset), ImVec2(end.x - inset, end.y - inset),
                theme::packed(theme::palette().accent), scaled(24), 0, scaled(3));
  const std::string hint = i18n::text_string(lang, TextKey::DropItHere);
  ImFont* font = brand_font(22);
  // The hint wraps 48 points short of either side, but not below 100 points. The measuring and the
  // drawing must use the same wrap width, or the text would be off centre.
  const float wrap = std::max(scaled(100), window.x - scaled(96));
  const ImVec2 size =
      font->CalcTextSizeA(font->FontSize, 1e9f, wrap, hint.c_str(), hint.c_str() + hint.size());
  draw->AddText(font, font->FontSize,
                ImVec2(origin.x + (window.x - size.x) / 2, origin.y + (window.y - size.y) / 2),
                IM_COL32(255, 255, 255, 255), hint.c_str(), hint.c_str() + hint.size(), wrap);
}

}  // namespace app
}  // namespace quillfen
