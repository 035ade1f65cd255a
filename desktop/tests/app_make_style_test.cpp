// The Make tab's style card driven through frames: presets, transparency, dots, margin, kits.
#include <gtest/gtest.h>

#include "app/make/make_tab.hpp"
#include "app_harness.hpp"
#include "storage.hpp"
#include "ui_text.hpp"

namespace quillfen {
namespace {

// Tall enough that the whole side panel shows without scrolling.
struct AppHarness : testing::AppHarness {
  AppHarness() : testing::AppHarness({}, ImVec2(1180, 1500)) {}
};

using testing::text;

std::size_t stored_kits(AppHarness& h) {
  const auto stored = storage::read_library(storage::library_path(h.data_dir()));
  return std::holds_alternative<Library>(stored) ? std::get<Library>(stored).kits.size() : 0;
}

TEST(MakeStyle, PresetsTransparencyAndDots) {
  AppHarness h;
  h.skip_splash();
  Style& style = h.app().make.design.style;
  style.dots = Dots::Rounded;
  style.quiet_zone = 6;

  h.click(text(TextKey::Transparent));
  EXPECT_FALSE(style.bg.has_value());
  h.click("preset 3");
  EXPECT_EQ(style.fg, (Rgb{0x8A, 0x3C, 0x00}));
  EXPECT_EQ(style.bg, (Rgb{0xFF, 0xF6, 0xE3}));
  EXPECT_EQ(style.dots, Dots::Rounded);
  EXPECT_EQ(style.quiet_zone, 6u);

  // Ticking and unticking gives white, whatever colour was set before.
  h.click(text(TextKey::Transparent));
  h.click(text(TextKey::Transparent));
  EXPECT_EQ(style.bg, (Rgb{0xFF, 0xFF, 0xFF}));

  h.click(text(TextKey::Circles));
  EXPECT_EQ(style.dots, Dots::Circle);
  h.click(text(TextKey::RoundedCornerSquares));
  EXPECT_TRUE(style.round_corners);

  for (std::size_t i = 0; i < app::COLOUR_PRESETS.size(); ++i) {
    h.click("preset " + std::to_string(i + 1));
    EXPECT_EQ(style.fg, app::COLOUR_PRESETS[i].fg);
    EXPECT_EQ(style.bg, app::COLOUR_PRESETS[i].bg);
  }
}

TEST(MakeStyle, MarginStaysBetweenOneAndEight) {
  for (const auto& [typed, stored] : std::vector<std::pair<long long, std::uint32_t>>{
           {-5, 1}, {0, 1}, {1, 1}, {4, 4}, {8, 8}, {9, 8}, {1LL << 40, 8}}) {
    EXPECT_EQ(app::clamp_margin(typed), stored) << typed;
  }

  AppHarness h;
  h.skip_splash();
  h.app().make.design.payload = Payload::Link{"shop.example"};
  h.app().make.design.style.quiet_zone = 0;  // as a stored design may hold it
  h.frame();
  h.frame();
  EXPECT_EQ(h.app().make.design.style.quiet_zone, 0u);
  EXPECT_TRUE(h.item_rect("style warning 2").has_value());

  // Dragging far to the right and far to the left stops at 8 and at 1.
  ImGuiIO& io = ImGui::GetIO();
  const ImVec2 start = h.centre_of("margin");
  for (const float distance : {-2000.0f, 4000.0f}) {
    io.MousePos = start;
    h.frame();
    io.MouseDown[0] = true;
    h.frame();
    for (int step = 1; step <= 20; ++step) {
      io.MousePos = ImVec2(start.x + distance * step / 20, start.y);
      h.frame();
    }
    io.MouseDown[0] = false;
    h.frame();
    EXPECT_EQ(h.app().make.design.style.quiet_zone, distance > 0 ? 8u : 1u);
    h.frame();
    // Margins below 2 modules are warned about.
    EXPECT_EQ(h.item_rect("style warning 2").has_value(), distance < 0);
  }
}

TEST(MakeStyle, KitsAreSavedReplacedAndApplied) {
  AppHarness h;
  h.skip_splash();
  h.app().library.kits = {BrandKit{"Cafe", Style{}, std::nullopt},
                          BrandKit{"Shop", Style{}, std::nullopt}};
  h.frame();
  h.app().make.design.style.fg = Rgb{1, 2, 3};
  h.app().make.kit_name = "   ";
  h.click(text(TextKey::SaveAsKit));
  ASSERT_EQ(h.app().library.kits.size(), 3u);
  EXPECT_EQ(h.app().library.kits[2].name, "Brand kit 3");
  EXPECT_EQ(h.app().library.kits[2].style.fg, (Rgb{1, 2, 3}));
  EXPECT_EQ(h.app().toast_text, text(TextKey::Saved));
  EXPECT_EQ(stored_kits(h), 3u);

  // The same name replaces that kit in place; Enter in the box saves as the button does.
  h.app().make.design.logo_png = std::vector<std::uint8_t>{9};
  h.app().make.design.style.fg = Rgb{4, 5, 6};
  h.click(h.centre_of("kit name"));
  h.type("Shop");
  h.press(ImGui::GetIO().KeyMap[ImGuiKey_Enter]);
  ASSERT_EQ(h.app().library.kits.size(), 3u);
  EXPECT_EQ(h.app().library.kits[1].name, "Shop");
  EXPECT_EQ(h.app().library.kits[1].style.fg, (Rgb{4, 5, 6}));
  EXPECT_EQ(h.app().library.kits[1].logo_png, h.app().make.design.logo_png);
  EXPECT_TRUE(h.app().make.kit_name.empty());

  // A chip applies its kit's style and logo (none: the logo goes).
  h.frame();
  h.click("kit Cafe");
  EXPECT_EQ(h.app().make.design.style, Style{});
  EXPECT_FALSE(h.app().make.design.logo_png.has_value());
  h.click("kit Shop");
  EXPECT_EQ(h.app().make.design.style.fg, (Rgb{4, 5, 6}));
  EXPECT_TRUE(h.app().make.design.logo_png.has_value());
}

// Right-clicks a kit chip and picks Delete in its menu.
void ask_to_delete(AppHarness& h, const std::string& kit) {
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = h.centre_of("kit " + kit);
  h.frame();
  io.MouseDown[1] = true;
  h.frame();
  io.MouseDown[1] = false;
  h.frame();
  h.frame();
  h.click("kit menu delete");
}

TEST(MakeStyle, DeletingAKitAsksFirst) {
  AppHarness h;
  h.skip_splash();
  h.app().library.kits = {BrandKit{"Cafe", Style{}, std::nullopt},
                          BrandKit{"Shop", Style{}, std::nullopt}};
  h.frame();
  ask_to_delete(h, "Shop");
  EXPECT_EQ(h.app().make.confirm_delete_kit, std::optional<std::size_t>(1));
  EXPECT_EQ(h.app().library.kits.size(), 2u);

  h.click("confirm " + text(TextKey::Cancel));
  EXPECT_FALSE(h.app().make.confirm_delete_kit.has_value());
  EXPECT_EQ(h.app().library.kits.size(), 2u);
  EXPECT_EQ(stored_kits(h), 2u);  // Cancel saves the library too

  ask_to_delete(h, "Cafe");
  EXPECT_EQ(h.app().make.confirm_delete_kit, std::optional<std::size_t>(0));
  h.click("confirm " + text(TextKey::Delete));
  EXPECT_FALSE(h.app().make.confirm_delete_kit.has_value());
  ASSERT_EQ(h.app().library.kits.size(), 1u);
  EXPECT_EQ(h.app().library.kits[0].name, "Shop");
  EXPECT_EQ(stored_kits(h), 1u);

  // An index past the end removes nothing.
  h.app().make.confirm_delete_kit = 5;
  h.frame();
  h.click("confirm " + text(TextKey::Delete));
  EXPECT_EQ(h.app().library.kits.size(), 1u);
}

}  // namespace
}  // namespace quillfen
