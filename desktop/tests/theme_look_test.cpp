// The two looks on ImGui's style: palette colours, spacing, and a clean switch back.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstring>

#include "theme.hpp"

namespace quillfen {
namespace {

// Checks theme::apply against the live ImGui style: the colours and spacing of each look, the
// result of switching looks back and forth, and the packing of colours. GoogleTest builds a new
// fixture object for each test, so each one starts from a fresh context with stock style values
// and cannot see changes made by another. ImGui::GetStyle() needs that context to exist before a
// look is applied.
class ImGuiContextFixture : public ::testing::Test {
 protected:
  ImGuiContextFixture() { context_ = ImGui::CreateContext(); }
  ~ImGuiContextFixture() override { ImGui::DestroyContext(context_); }
  ImGuiContext* context_;
};

// Alpha is dropped. Adding 0.5 before the cast rounds to the nearest byte: 0x2B is stored as about
// 0.16863, and if the product comes out as 42.9999, plain truncation would give 42 instead of 43.
std::uint32_t rgb_of(const ImVec4& colour) {
  auto channel = [](float value) { return static_cast<std::uint32_t>(value * 255.0f + 0.5f); };
  return channel(colour.x) << 16 | channel(colour.y) << 8 | channel(colour.z);
}

using ThemeLook = ImGuiContextFixture;

TEST_F(ThemeLook, EachLookInstallsItsPalette) {
  struct Case {
    bool dark;
    std::uint32_t text, panel, popup, box, button, selection;
  };
  for (const Case& c : {Case{false, 0x2B2160, 0xFFFAF0, 0xFFFFFF, 0xFDF8EE, 0xF5EFE3, 0xFDE0B0},
                        Case{true, 0xECE8FF, 0x1C192A, 0x272338, 0x1F1C2E, 0x342F48, 0x6B4712}}) {
    theme::apply(c.dark);
    EXPECT_EQ(theme::dark(), c.dark);
    EXPECT_EQ(&theme::palette(), c.dark ? &theme::DARK : &theme::LIGHT);
    const ImGuiStyle& style = ImGui::GetStyle();
    EXPECT_EQ(rgb_of(style.Colors[ImGuiCol_Text]), c.text);
    EXPECT_EQ(rgb_of(style.Colors[ImGuiCol_WindowBg]), c.panel);
    EXPECT_EQ(rgb_of(style.Colors[ImGuiCol_PopupBg]), c.popup);
    EXPECT_EQ(rgb_of(style.Colors[ImGuiCol_FrameBg]), c.box);
    EXPECT_EQ(rgb_of(style.Colors[ImGuiCol_Button]), c.button);
    EXPECT_EQ(rgb_of(style.Colors[ImGuiCol_TextSelectedBg]), c.selection);
    // The spacing values are literals rather than fields of Case, so both looks must share them
    // and a switch never moves the layout.
    EXPECT_EQ(style.ItemSpacing.x, 10);
    EXPECT_EQ(style.ItemSpacing.y, 8);
    EXPECT_EQ(style.FramePadding.x, 14);
    EXPECT_EQ(style.FramePadding.y, 7);
    EXPECT_EQ(style.FrameRounding, 10);
  }
}

TEST_F(ThemeLook, LightDarkLightGivesTheStartingStyleAgain) {
  theme::apply(false);
  // This must be a copy: GetStyle() returns a reference to the live style, which the calls below
  // change.
  const ImGuiStyle first = ImGui::GetStyle();
  // Something the look does not set must return to its stock value as well.
  ImGui::GetStyle().Colors[ImGuiCol_PlotLines] = ImVec4(1, 0, 1, 1);
  theme::apply(true);
  theme::apply(false);
  EXPECT_EQ(std::memcmp(&first, &ImGui::GetStyle(), sizeof(ImGuiStyle)), 0);
}

TEST_F(ThemeLook, PackedColoursAreImGuiAbgr) {
  EXPECT_EQ(theme::packed(0xD9821A), IM_COL32(0xD9, 0x82, 0x1A, 0xFF));
  // ImGui's default layout keeps red in the lowest byte and alpha in the highest, so black at
  // alpha 140 (0x8C) is 0x8C000000. The call above passes no alpha and expects 0xFF.
  EXPECT_EQ(theme::packed(0x000000, 140), IM_COL32(0, 0, 0, 140));
}

}  // namespace
}  // namespace quillfen
