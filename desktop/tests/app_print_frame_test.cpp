// The Print tab driven through frames: which edits keep the default texts, and when the sheet
// preview is redrawn.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/print_tab.hpp"
#include "app_harness.hpp"

namespace quillfen {
namespace {

using testing::AppHarness;

constexpr int TAB_KEY = 258;

std::size_t sheet_uploads(const AppHarness& h) {
  return static_cast<std::size_t>(
      std::count_if(h.textures.uploads.begin(), h.textures.uploads.end(),
                    [](const FakeTextures::Upload& upload) { return upload.name == "sheet"; }));
}

// The Print tab open on a design that renders, with the first sheet already drawn.
void open_print_tab(AppHarness& h) {
  h.app().design.payload = Payload::Link{"https://example.com/menu"};
  h.skip_splash();
  h.press_ctrl(app::key::Num1 + 1);
  ASSERT_EQ(h.app().tab, Tab::Print);
  h.app().sheet_changed_at = h.now();
  h.run_for(0.5);
  ASSERT_TRUE(h.app().sheet.has_value());
}

// The ImGui id of a text box of the form: the shell's text_field and text_area put their box
// "##field" or "##area" under the label, inside the form's card.
ImGuiID text_box_id(const std::string& label, const char* box) {
  ImGuiWindow* form = nullptr;
  for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
    const std::string_view name = window->Name;
    // The form itself, not the child window of its details box.
    if (name.starts_with("##side/##print_form") && name.rfind('/') == 6) form = window;
  }
  if (form == nullptr) return 0;
  const ImGuiID card = ImHashStr("print_card", 0, form->ID);
  return ImHashStr(box, 0, ImHashStr(label.c_str(), 0, card));
}

enum class Box { Headline, Details, Footer };

// A click on the form's empty bottom gives it the keyboard, then Tab moves the focus until the
// box is being edited.
void focus(AppHarness& h, Box box) {
  const ImRect side = h.window_rect("##side");
  h.click(ImVec2(side.Min.x + 200, side.Max.y - 20));
  const Lang lang = h.app().ui_lang;
  const ImGuiID id =
      box == Box::Headline ? text_box_id(std::string(i18n::text(lang, TextKey::Headline)), "##field")
      : box == Box::Details ? text_box_id(std::string(i18n::text(lang, TextKey::Details)), "##area")
                            : text_box_id(std::string(i18n::text(lang, TextKey::Footer)), "##field");
  ASSERT_NE(id, 0u);
  for (int i = 0; i < 8 && ImGui::GetCurrentContext()->ActiveId != id; ++i) h.press(TAB_KEY);
  ASSERT_EQ(ImGui::GetCurrentContext()->ActiveId, id);
}

TEST(AppPrintFrame, TypingInHeadlineOrDetailsMarksTheTextsEditedButTheFooterDoesNot) {
  struct Case {
    Box box;
    bool edited;
  };
  for (const Case& c : {Case{Box::Headline, true}, Case{Box::Details, true},
                        Case{Box::Footer, false}}) {
    SCOPED_TRACE(static_cast<int>(c.box));
    AppHarness h;
    open_print_tab(h);
    focus(h, c.box);
    h.type("Hi");
    EXPECT_EQ(h.app().print_texts_edited, c.edited);
    const PrintOptions& after = h.app().print_options;
    const std::string& typed_into = c.box == Box::Headline  ? after.headline
                                    : c.box == Box::Details ? h.app().details_text
                                                            : after.footer;
    EXPECT_NE(typed_into.find("Hi"), std::string::npos) << typed_into;
    EXPECT_EQ(after.details, app::detail_lines(h.app().details_text));
    EXPECT_TRUE(h.app().sheet_changed_at.has_value());
  }
}

TEST(AppPrintFrame, TwoEditsATenthApartRenderTheSheetOnceAfterTheSecond) {
  AppHarness h;
  open_print_tab(h);
  const std::size_t before = sheet_uploads(h);
  focus(h, Box::Footer);
  h.type("a");
  h.run_for(0.1);
  h.type("b");
  const double second = h.now();
  h.run_for(0.2);
  EXPECT_EQ(sheet_uploads(h), before);
  ASSERT_TRUE(h.app().repaint_after.has_value());
  EXPECT_LE(*h.app().repaint_after, 0.26);
  h.run_for(0.1);
  EXPECT_EQ(sheet_uploads(h), before + 1);
  EXPECT_GE(h.now() - second, 0.25);
  EXPECT_FALSE(h.app().sheet_changed_at.has_value());
  ASSERT_TRUE(h.app().sheet.has_value());
  EXPECT_EQ(h.app().sheet->texture.width(), 2550u / 3);
  EXPECT_EQ(h.app().sheet->texture.height(), 3300u / 3);
  h.run_for(1.0);
  EXPECT_EQ(sheet_uploads(h), before + 1);
}

TEST(AppPrintFrame, AnEditUndoneBeforeTheSheetIsRedrawnRendersNothing) {
  AppHarness h;
  open_print_tab(h);
  const std::size_t before = sheet_uploads(h);
  focus(h, Box::Footer);
  h.type("x");
  h.press(259);  // Backspace
  EXPECT_TRUE(h.app().sheet_changed_at.has_value());
  h.run_for(0.5);
  EXPECT_FALSE(h.app().sheet_changed_at.has_value());
  EXPECT_EQ(sheet_uploads(h), before);
}

TEST(AppPrintFrame, ADesignThatDoesNotRenderLeavesNoSheet) {
  AppHarness h;
  open_print_tab(h);
  h.app().design.payload = Payload::Link{""};
  h.app().sheet_changed_at = h.now();
  h.app().print_options.footer = "changed";  // a new key, so the sheet is tried again
  h.run_for(0.5);
  EXPECT_FALSE(h.app().sheet.has_value());
}

}  // namespace
}  // namespace quillfen
