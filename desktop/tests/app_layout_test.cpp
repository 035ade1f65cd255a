// Every tab in every language at the smallest and the default window size: nothing drawn past
// the edge of its panel, where the user could neither see nor reach it.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "app/widgets.hpp"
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
  app.design.payload = Payload::Link{"https://shop.example/menu"};
  RgbaBitmap square{40, 40, std::vector<std::uint8_t>(40 * 40 * 4, 255)};
  app.design.logo_png = core::encode_png(square);
  app.library.kits.push_back(BrandKit{"Café Lumière", app.design.style, std::nullopt});
  app.batch_text = "name,url\nTable 1,https://example.com/t/1\nBad,mailto:\n";
  app.scan_results = {inspect::inspect("http://bit.ly/abc"), inspect::inspect("hello there")};
  app.library.codes.push_back(app.design.clone());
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
        h.app().print_texts_edited = false;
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

}  // namespace
}  // namespace quillfen
