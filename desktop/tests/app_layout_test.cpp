// Every tab in every language at the smallest and the default window size: nothing drawn past
// the edge of its panel, where the user could neither see nor reach it.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "app/widgets/widgets.hpp"
#include "app_harness.hpp"
#include "pictures.hpp"

namespace quillfen {
namespace {

using testing::AppHarness;

constexpr Lang LANGS[] = {Lang::En, Lang::De, Lang::Fr, Lang::Es, Lang::Pt};
constexpr Tab TABS[] = {Tab::Make, Tab::Print, Tab::Batch, Tab::Scan, Tab::MyCodes};

// Each tab with what it shows when in use: a code with a logo, batch rows, a scan result and a
// saved code.
void fill(AppHarness& h) {
  App& app = h.app();
  app.make.design.payload = Payload::Link{"https://shop.example/menu"};
  RgbaBitmap square{40, 40, std::vector<std::uint8_t>(40 * 40 * 4, 255)};
  app.make.design.logo_png = core::encode_png(square);
  app.library.kits.push_back(BrandKit{"Café Lumière", app.make.design.style, std::nullopt});
  app.batch.batch_text = "name,url\nTable 1,https://example.com/t/1\nBad,mailto:\n";
  app.scan.scan_results = {inspect::inspect("http://bit.ly/abc"), inspect::inspect("hello there")};
  app.library.codes.push_back(app.make.design.clone());
  app.library.codes.back().name = "Menu of the Café";
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

TEST(Layout, NothingIsClippedInAnyLanguageAtTheSmallestAndTheDefaultSize) {
  for (const bool filled : {false, true})
    for (const ImVec2 size : {ImVec2(720, 520), ImVec2(1180, 780)}) {
      AppHarness h({}, size);
      if (filled) fill(h);
      h.skip_splash();
      for (const Lang lang : LANGS) {
        h.app().ui_lang = lang;
        h.app().print.print_texts_edited = false;
        for (const Tab tab : TABS) {
          h.app().tab = tab;
          h.run_for(0.3);  // the sheet preview waits a quarter second
          h.frame();
          EXPECT_EQ(joined(h.clipped()), "")
              << i18n::text(lang, TextKey::Make) << " tab " << static_cast<int>(tab) << " at "
              << size.x << "x" << size.y << (filled ? " in use" : " empty");
        }
      }
    }
}

// At 144 DPI the window is 1.5 times as large in pixels, and the UI is drawn at that scale:
// fonts rasterised at 1.5 times their size, widgets and spacing 1.5 times as large, and still
// nothing clipped at the smallest window.
TEST(Layout, At144DpiTheFrameIsLaidOutAtOneAndAHalfTimesTheSize) {
  struct Measured {
    float font = 0, button = 0, header = 0;
  };
  const auto measure = [](float dpi, ImVec2 size) {
    AppHarness h(
        [dpi](const std::filesystem::path&, FakePlatform& platform) { platform.dpi = dpi; }, size);
    h.app().ui_lang = Lang::En;
    h.skip_splash();
    Measured m;
    m.font = ImGui::GetIO().Fonts->Fonts[0]->FontSize;
    m.button = ImGui::GetFrameHeight();
    m.header = h.window_rect("##header").GetHeight();
    return m;
  };
  const Measured normal = measure(96, ImVec2(1180, 780));
  const Measured large = measure(144, ImVec2(1180 * 1.5f, 780 * 1.5f));
  EXPECT_FLOAT_EQ(normal.font, 15);
  EXPECT_FLOAT_EQ(large.font, normal.font * 1.5f);
  // ImGui rounds scaled paddings down to whole pixels.
  EXPECT_NEAR(large.button, normal.button * 1.5f, 1.0f);
  EXPECT_FLOAT_EQ(large.header, normal.header * 1.5f);

  AppHarness h([](const std::filesystem::path&, FakePlatform& platform) { platform.dpi = 144; },
               ImVec2(720 * 1.5f, 520 * 1.5f));
  fill(h);
  h.skip_splash();
  ASSERT_FLOAT_EQ(app::ui_scale(), 1.5f);
  for (const Lang lang : LANGS) {
    h.app().ui_lang = lang;
    for (const Tab tab : TABS) {
      h.app().tab = tab;
      h.run_for(0.3);
      h.frame();
      EXPECT_EQ(joined(h.clipped()), "")
          << i18n::text(lang, TextKey::Make) << " tab " << static_cast<int>(tab);
    }
  }
}

// The About, Keyboard shortcuts and Open-source licenses windows grow with the rest of the UI:
// their texts too, not only the room between them.
TEST(Layout, At144DpiTheInfoWindowsAreOneAndAHalfTimesTheSize) {
  struct Window {
    const char* name;
    bool App::*shown;
    bool widths = true;
  };
  // The licences scroll in a child window of their own; their widest line is monospace, whose
  // advances snap to whole pixels, so only their height is compared.
  const Window windows[] = {{"###about", &App::show_about},
                            {"###shortcuts", &App::show_shortcuts},
                            {"##licenses-scroll", &App::show_licenses, false}};
  for (const Window& window : windows) {
    const auto content = [&](float dpi) {
      AppHarness h(
          [dpi](const std::filesystem::path&, FakePlatform& platform) { platform.dpi = dpi; },
          ImVec2(1180 * dpi / 96, 780 * dpi / 96));
      h.app().ui_lang = Lang::En;
      h.skip_splash();
      h.app().*window.shown = true;
      h.run_for(0.2);
      for (ImGuiWindow* drawn : ImGui::GetCurrentContext()->Windows) {
        if (drawn->Active &&
            std::string_view(drawn->Name).find(window.name) != std::string_view::npos) {
          return drawn->ContentSize;
        }
      }
      return ImVec2();
    };
    const ImVec2 normal = content(96);
    const ImVec2 large = content(144);
    ASSERT_GT(normal.y, 0) << window.name;
    // Within a few per cent: ImGui rounds scaled spacing to whole pixels.
    EXPECT_NEAR(large.y / normal.y, 1.5f, 0.05f) << window.name;
    if (window.widths) {
      EXPECT_NEAR(large.x / normal.x, 1.5f, 0.05f) << window.name;
    }
  }
}

// What the user must see without hunting for it, at the smallest window and the default one:
// a panel that scrolls shows its scrollbar, the Make tab's last button sits above the footer
// before any scrolling, the dot shapes stay in the control column of the style grid (long
// Spanish and Portuguese names wrap there, not under the captions), and the information
// windows fit inside the main window.
TEST(Layout, WhatNeedsSeeingIsInSightAtTheSmallestAndTheDefaultSize) {
  for (const ImVec2 size : {ImVec2(720, 520), ImVec2(1180, 780)}) {
    AppHarness h({}, size);
    fill(h);
    h.skip_splash();
    for (const Lang lang : LANGS) {
      const std::string where = std::string(i18n::text(lang, TextKey::Make)) + " at " +
                                std::to_string(static_cast<int>(size.x)) + "x" +
                                std::to_string(static_cast<int>(size.y));
      h.app().ui_lang = lang;
      for (const Tab tab : TABS) {
        h.app().tab = tab;
        h.run_for(0.3);
        h.frame();
        for (ImGuiWindow* window : GImGui->Windows) {
          if (!window->WasActive || window->Hidden) continue;
          const std::string root = window->RootWindow->Name;
          if (root != "##side" && root != "##central") continue;
          // A multi-line text box (the one child window that cannot be moved) scrolls alone.
          constexpr ImGuiWindowFlags TEXT_BOX =
              ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_NoMove;
          if ((window->Flags & TEXT_BOX) == TEXT_BOX) continue;
          EXPECT_TRUE(window->ScrollMax.y <= 0.5f || window->ScrollbarY)
              << window->Name << " scrolls without a scrollbar, tab " << static_cast<int>(tab)
              << ", " << where;
        }
      }

      h.app().tab = Tab::Make;
      h.frame();
      h.frame();
      const std::string print_it = i18n::text_string(lang, TextKey::PrintIt);
      const std::optional<app::ItemRect> button = h.item_rect(print_it);
      ASSERT_TRUE(button.has_value()) << where;
      const std::optional<app::ItemRect> square = h.item_rect("preview square");
      ASSERT_TRUE(square.has_value()) << where;
      // Only where the square is already at its least side (180 points and its 14-point
      // margins) may the row run on below, with the panel's scrollbar showing.
      if (square->max_x - square->min_x > 208.5f) {
        EXPECT_LE(button->max_y, h.window_rect("##footer").Min.y) << print_it << ", " << where;
      } else if (button->max_y > h.window_rect("##footer").Min.y) {
        const ImGuiWindow* central = ImGui::FindWindowByName("##central");
        EXPECT_TRUE(central != nullptr && central->ScrollbarY) << print_it << ", " << where;
      }

      const std::optional<app::ItemRect> first =
          h.item_rect(i18n::text_string(lang, TextKey::Square));
      ASSERT_TRUE(first.has_value()) << where;
      for (const TextKey shape : {TextKey::Rounded, TextKey::Circles}) {
        const std::string label = i18n::text_string(lang, shape);
        const std::optional<app::ItemRect> item = h.item_rect(label);
        ASSERT_TRUE(item.has_value()) << label;
        EXPECT_GE(item->min_x, first->min_x - 0.5f) << label << ", " << where;
      }

      for (bool App::*shown : {&App::show_about, &App::show_shortcuts, &App::show_licenses}) {
        h.app().*shown = true;
        h.frame();
        h.frame();
        for (ImGuiWindow* window : GImGui->Windows) {
          if (!window->WasActive || window->Hidden ||
              (window->Flags & ImGuiWindowFlags_ChildWindow))
            continue;
          const std::string name = window->Name;
          if (name.find("###about") == std::string::npos &&
              name.find("###shortcuts") == std::string::npos &&
              name.find("###licenses") == std::string::npos)
            continue;
          const ImRect rect = window->Rect();
          EXPECT_TRUE(rect.Min.x >= 0 && rect.Min.y >= 0 && rect.Max.x <= size.x &&
                      rect.Max.y <= size.y)
              << name << " reaches out of the main window, " << where;
        }
        h.app().*shown = false;
        h.frame();
      }
    }
  }
}

}  // namespace
}  // namespace quillfen
