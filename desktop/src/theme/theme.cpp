/*
 * Turns the two colour tables into an ImGui style. apply() records the dark flag, builds a stock
 * style, lets style() lay the program's sizes and colours over it, scales the result and installs
 * it. style() finds its palette through that same flag, so calling it alone uses the flag of the
 * last apply().
 */
#include "theme.hpp"

#include <imgui.h>

namespace quillfen::theme {
namespace {
bool dark_flag = false;
}

bool dark() {
  return dark_flag;
}
const Palette& palette(bool dark) {
  return dark ? DARK : LIGHT;
}
const Palette& palette() {
  return palette(dark_flag);
}

std::uint32_t packed(std::uint32_t rgb, std::uint8_t alpha) {
  // With full alpha 0xD9821A becomes 0xFF1A82D9: red moves to the lowest byte and alpha takes the
  // highest.
  return IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, alpha);
}

ImVec4 vec(std::uint32_t rgb, float alpha) {
  // 0xD9821A gives about 0.851, 0.510 and 0.102, which are 217, 130 and 26 over 255.
  return ImVec4(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                static_cast<float>(rgb & 0xFF) / 255.0f, alpha);
}

void apply(bool dark, float scale) {
  // Set before style() runs, which picks its palette by this flag.
  dark_flag = dark;
  // A fresh stock style each time, so that what style() leaves alone returns to stock.
  ImGuiStyle fresh;
  if (dark)
    ImGui::StyleColorsDark(&fresh);
  else
    ImGui::StyleColorsLight(&fresh);
  style(fresh);
  // Scaling comes after style() so that its fixed sizes grow too: at a scale of 2 the frame
  // padding of 14 x 7 becomes 28 x 14. As the style is fresh, repeated calls do not multiply each
  // other.
  if (scale != 1.0f) fresh.ScaleAllSizes(scale);
  // Needs a current ImGui context, whose whole style is replaced in one assignment.
  ImGui::GetStyle() = fresh;
}

void style(ImGuiStyle& style) {
  const Palette& colours = palette();
  style.ItemSpacing = ImVec2(10, 8);
  style.FramePadding = ImVec2(14, 7);
  // ImGui sizes widgets from the font and the padding: 15-point text plus 2 x 7 padding gives
  // the 30-point interactive height; there is no separate height setting.
  style.WindowPadding = ImVec2(14, 14);
  style.FrameRounding = 10;
  style.GrabRounding = 10;
  style.ChildRounding = 10;
  style.PopupRounding = 10;
  style.WindowRounding = 10;
  style.ScrollbarRounding = 10;
  style.TabRounding = 10;
  style.FrameBorderSize = 1.0f;
  style.WindowBorderSize = 1.0f;
  style.PopupBorderSize = 1.0f;

  ImVec4* c = style.Colors;
  c[ImGuiCol_Text] = vec(colours.text);
  c[ImGuiCol_TextDisabled] = vec(colours.text, 0.5f);
  c[ImGuiCol_WindowBg] = vec(colours.window_background);
  // Fully transparent, so that a child region shows the window behind it.
  c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_PopupBg] = vec(colours.raised_surface);
  c[ImGuiCol_MenuBarBg] = vec(colours.raised_surface);
  c[ImGuiCol_Border] = vec(colours.widget_border);
  c[ImGuiCol_FrameBg] = vec(colours.deep_background);
  // The same as the resting colour, so text boxes do not light up under the mouse.
  c[ImGuiCol_FrameBgHovered] = vec(colours.deep_background);
  c[ImGuiCol_FrameBgActive] = vec(colours.deep_background);
  c[ImGuiCol_Button] = vec(colours.widget_fill);
  c[ImGuiCol_ButtonHovered] = vec(colours.selection_fill);
  c[ImGuiCol_ButtonActive] = vec(colours.accent, 0.8f);
  c[ImGuiCol_Header] = vec(colours.selection_fill);
  c[ImGuiCol_HeaderHovered] = vec(colours.selection_fill, 0.8f);
  c[ImGuiCol_HeaderActive] = vec(colours.accent, 0.8f);
  c[ImGuiCol_TextSelectedBg] = vec(colours.selection_fill);
  c[ImGuiCol_CheckMark] = vec(colours.accent);
  c[ImGuiCol_SliderGrab] = vec(colours.accent);
  c[ImGuiCol_SliderGrabActive] = vec(colours.accent);
  c[ImGuiCol_TitleBg] = vec(colours.raised_surface);
  c[ImGuiCol_TitleBgActive] = vec(colours.raised_surface);
  c[ImGuiCol_TitleBgCollapsed] = vec(colours.raised_surface);
  c[ImGuiCol_Separator] = vec(colours.widget_border);
  c[ImGuiCol_NavHighlight] = vec(colours.accent);
  c[ImGuiCol_ResizeGrip] = vec(colours.widget_border);
  c[ImGuiCol_ResizeGripHovered] = vec(colours.accent);
  c[ImGuiCol_ResizeGripActive] = vec(colours.accent);
  c[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0);
}

}  // namespace quillfen::theme
