// The Settings menu's entries and the information windows, driven through App and its frames
// with the fake platform.
#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <string>

#include "app/chrome.hpp"
#include "app/settings.hpp"
#include "app_harness.hpp"
#include "quillfen_version.hpp"
#include "storage.hpp"
#include "theme.hpp"
#include "ui_text.hpp"

namespace quillfen {
namespace {

using testing::AppHarness;

// The tests that must hold in every language loop over this list, so a language added to the app
// is covered by them only once it is added here.
constexpr Lang LANGUAGES[] = {Lang::En, Lang::Es, Lang::Fr, Lang::Pt, Lang::De};

using testing::text;

// Reads the file back from disk, so a match proves that the choice was written and not just held
// in memory.
std::string saved_codes_json(const AppHarness& h) {
  return testing::read_text(h.data_dir() / "codes.json");
}

TEST(SettingsFeedback, TheSameEnglishLinkReachesThePlatformInEveryLanguage) {
  AppHarness h;
  for (Lang lang : LANGUAGES) {
    // Set directly and not through choose_language, as only the language of the interface matters
    // here. The subject must stay English in each round.
    h.app().ui_lang = lang;
    // Emptied in each round so that the two links of this language are at positions 0 and 1.
    h.platform.opened_links.clear();
    app::send_feedback(h.app(), true);
    app::send_feedback(h.app(), false);
    ASSERT_EQ(h.platform.opened_links.size(), 2u);
    EXPECT_EQ(h.platform.opened_links[0], "mailto:feedback@quillfen.app?subject=Quillfen%20" +
                                              std::string(VERSION) +
                                              "%20feedback%3A%20I%20like%20it");
    EXPECT_EQ(h.platform.opened_links[1], "mailto:feedback@quillfen.app?subject=Quillfen%20" +
                                              std::string(VERSION) +
                                              "%20feedback%3A%20Something%27s%20wrong");
  }
}

TEST(SettingsFeedback, AHandlerThatFailsIsSilent) {
  AppHarness h;
  h.skip_splash();
  h.platform.open_link_fails = true;
  app::send_feedback(h.app(), true);
  app::open_source_code(h.app());
  h.frame();
  EXPECT_FALSE(h.app().toast_text.has_value());
}

TEST(SettingsAbout, TheSourceLinkOpensWithItsScheme) {
  AppHarness h;
  app::open_source_code(h.app());
  ASSERT_EQ(h.platform.opened_links.size(), 1u);
  EXPECT_EQ(h.platform.opened_links[0], "https://quillfen.app/source");
}

TEST(SettingsLanguage, RefillsUneditedPrintTextsMarksTheSheetAndSaves) {
  AppHarness h;
  h.skip_splash();
  App& app = h.app();
  app.fill_print_texts();
  ASSERT_EQ(app.print.print_options.headline, text(Lang::En, TextKey::ScanMe));
  // Filling in the texts may have set the time already. Clearing it makes sure that the value
  // checked below was set by the change of language.
  app.print.sheet_changed_at.reset();

  app::choose_language(app, Lang::De, h.now());
  EXPECT_EQ(app.ui_lang, Lang::De);
  EXPECT_EQ(app.print.print_options.headline, text(Lang::De, TextKey::ScanMe));
  ASSERT_TRUE(app.print.sheet_changed_at.has_value());
  EXPECT_DOUBLE_EQ(*app.print.sheet_changed_at, h.now());
  // The library's language is the one that gets saved, so it has to change together with ui_lang.
  EXPECT_EQ(app.library.lang, Lang::De);
  EXPECT_NE(saved_codes_json(h).find("\"De\""), std::string::npos) << saved_codes_json(h);
}

TEST(SettingsLanguage, KeepsEditedPrintTextsAndStillSaves) {
  AppHarness h;
  h.skip_splash();
  App& app = h.app();
  // This flag is what protects the user's own words: with it set, a new language leaves the
  // headline and details alone. As the sheet then stays the same, it is not marked as changed
  // either.
  app.print.print_texts_edited = true;
  app.print.print_options.headline = "Our own headline";
  app.print.print_options.details = {"line one"};
  app.print.details_text = "line one";
  app.print.sheet_changed_at.reset();

  app::choose_language(app, Lang::Fr, h.now());
  EXPECT_EQ(app.ui_lang, Lang::Fr);
  EXPECT_EQ(app.print.print_options.headline, "Our own headline");
  EXPECT_EQ(app.print.print_options.details, std::vector<std::string>{"line one"});
  EXPECT_FALSE(app.print.sheet_changed_at.has_value());
  EXPECT_NE(saved_codes_json(h).find("\"Fr\""), std::string::npos);
}

TEST(SettingsLanguage, ChoosingTheCurrentLanguageStillSaves) {
  AppHarness h;
  h.skip_splash();
  // With the file gone, its return proves a new write. A shortcut that skipped saving when the
  // language is unchanged would leave it missing.
  std::filesystem::remove(h.data_dir() / "codes.json");
  app::choose_language(h.app(), h.app().ui_lang, h.now());
  EXPECT_TRUE(std::filesystem::exists(h.data_dir() / "codes.json"));
}

TEST(SettingsLook, EachChoiceIsSavedAndAppliedInTheNextFrame) {
  AppHarness h;
  h.skip_splash();
  App& app = h.app();
  ASSERT_EQ(app.applied_dark, false);

  app::choose_look(app, ThemeChoice::Dark);
  EXPECT_EQ(app.library.theme, ThemeChoice::Dark);
  // choose_look only empties applied_dark, and the next frame sees that and applies the colours.
  // Until then the old look is still in force.
  EXPECT_FALSE(app.applied_dark.has_value());
  EXPECT_NE(saved_codes_json(h).find("\"Dark\""), std::string::npos);
  h.frame();
  EXPECT_EQ(app.applied_dark, true);
  EXPECT_TRUE(theme::dark());

  // "Same as Windows" follows the system; without a report it is light.
  app::choose_look(app, ThemeChoice::System);
  h.frame();
  EXPECT_EQ(app.applied_dark, false);
  h.platform.dark = true;
  // Chosen again after the system's report has changed, so that the next frame has a reason to
  // work out the look anew.
  app::choose_look(app, ThemeChoice::System);
  h.frame();
  EXPECT_EQ(app.applied_dark, true);

  app::choose_look(app, ThemeChoice::Light);
  EXPECT_NE(saved_codes_json(h).find("\"Light\""), std::string::npos);
  h.frame();
  EXPECT_EQ(app.applied_dark, false);
}

// The open Settings popup of the last frame, or none.
ImGuiWindow* open_menu() {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  if (g.OpenPopupStack.Size == 0) return nullptr;
  ImGuiWindow* window = g.OpenPopupStack.back().Window;
  return window != nullptr && window->Active ? window : nullptr;
}

// The centre of the menu's n-th row of text (0: the "Language" label), for menus whose rows
// are all one line high.
ImVec2 menu_row(ImGuiWindow* menu, int row) {
  const ImGuiStyle& style = ImGui::GetStyle();
  const float line = ImGui::GetFontSize() + style.ItemSpacing.y;
  return ImVec2(menu->Pos.x + menu->Size.x / 2, menu->Pos.y + style.WindowPadding.y +
                                                    line * static_cast<float>(row) +
                                                    ImGui::GetFontSize() / 2);
}

TEST(SettingsMenu, OpensFromTheHeaderAndAPressOnALanguageChoosesIt) {
  AppHarness h;
  h.skip_splash();
  const ImRect header = h.window_rect("##header");
  // The Settings button ends at the header's right inner margin.
  h.click(ImVec2(header.Max.x - 18 - 12, header.GetCenter().y));
  h.frame();  // a popup takes its size and place in the frame after it opens
  ImGuiWindow* menu = open_menu();
  ASSERT_NE(menu, nullptr) << "the Settings menu did not open";

  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = menu_row(menu, 5);  // Language, English, Español, Français, Português, Deutsch
  // The move gets a frame of its own, so that the entry is already under the mouse when the button
  // goes down.
  h.frame();
  io.MouseDown[0] = true;
  h.frame();
  // Chosen on the press already.
  EXPECT_EQ(h.app().ui_lang, Lang::De);
  io.MouseDown[0] = false;
  h.frame();
  EXPECT_EQ(h.app().library.lang, Lang::De);
  EXPECT_NE(saved_codes_json(h).find("\"De\""), std::string::npos);
}

TEST(SettingsAbout, ClickingTheSourceLinkOpensItOnce) {
  AppHarness h;
  h.skip_splash();
  h.app().show_about = true;
  // The click below relies on where the last frame placed the link. The second frame lets the
  // window settle in size and position first.
  h.frame();
  h.frame();
  // ImGui forms the window's identity from ### onwards, so this finds it whatever title the
  // current language puts in front.
  ImGuiWindow* about = ImGui::FindWindowByName("###about");
  ASSERT_NE(about, nullptr);
  // The link is the window's last line.
  const ImVec2 link(about->DC.CursorStartPos.x + 4,
                    about->DC.CursorPosPrevLine.y + about->DC.PrevLineSize.y / 2);
  h.click(link);
  // Exactly one link: the press and the release of a click must not each open it.
  ASSERT_EQ(h.platform.opened_links.size(), 1u);
  EXPECT_EQ(h.platform.opened_links[0], "https://quillfen.app/source");
  EXPECT_TRUE(h.app().show_about);
}

TEST(SettingsWindows, DrawInEveryLanguageAndLookWithAndWithoutTheIcon) {
  AppHarness h;
  h.skip_splash();
  App& app = h.app();
  app.show_about = app.show_shortcuts = app.show_licenses = true;
  for (ThemeChoice look : {ThemeChoice::Light, ThemeChoice::Dark}) {
    app::choose_look(app, look);
    for (Lang lang : LANGUAGES) {
      // Assigned directly, so the ten rounds of two looks and five languages change the drawn
      // texts without saving the language each time.
      app.ui_lang = lang;
      h.frame();
      EXPECT_TRUE(h.drawn("###about"));
      EXPECT_TRUE(h.drawn("###shortcuts"));
      EXPECT_TRUE(h.drawn("###licenses"));
    }
  }
  // The windows must also draw without the icon's texture. The last check shows that drawing
  // alone, without a click, never opened a link.
  app.icon.reset();
  h.frame();
  EXPECT_TRUE(app.show_about && app.show_shortcuts && app.show_licenses);
  EXPECT_TRUE(h.platform.opened_links.empty());
}

}  // namespace
}  // namespace quillfen
