// The Print tab driven through frames: which edits keep the default texts, and when the sheet
// preview is redrawn.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/print/print_tab.hpp"
#include "app/settings.hpp"
#include "app_harness.hpp"
#include "ui_text.hpp"

namespace quillfen {
namespace {

using testing::AppHarness;

// Runs the print form with simulated time, clicks and keys, and judges redraws by counting the
// textures uploaded under the name "sheet". open_print_tab brings up a first sheet and focus gives
// the keyboard to one text box. Typing there sets sheet_changed_at, which starts a wait of a
// quarter of a second, and a further edit starts it again. When the wait ends the mark is cleared,
// and the sheet is drawn again only if its key has changed.
constexpr int TAB_KEY = 258;

using testing::text;

// The count runs from the start of the harness and already includes the sheet drawn by
// open_print_tab, so tests note it first and compare the difference.
std::size_t sheet_uploads(const AppHarness& h) {
  return static_cast<std::size_t>(
      std::count_if(h.textures.uploads.begin(), h.textures.uploads.end(),
                    [](const FakeTextures::Upload& upload) { return upload.name == "sheet"; }));
}

// The Print tab open on a design that renders, with the first sheet already drawn.
void open_print_tab(AppHarness& h) {
  h.app().make.design.payload = Payload::Link{"https://example.com/menu"};
  h.skip_splash();
  h.press_ctrl(app::key::Num1 + 1);
  ASSERT_EQ(h.app().tab, Tab::Print);
  // Marks the sheet as changed at this moment. The half second that follows is longer than the
  // wait, so the first sheet is drawn before a test begins to count.
  h.app().print.sheet_changed_at = h.now();
  h.run_for(0.5);
  ASSERT_TRUE(h.app().print.sheet.has_value());
}

// The ImGui id of a text box of the form: the shell's text_field and text_area put their box
// "##field" or "##area" under the label, inside the form's card.
ImGuiID text_box_id(const std::string& label, const char* box) {
  ImGuiWindow* form = nullptr;
  for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
    // ImGui names a child window after its parent, with a slash between. "##side" is six
    // characters long, so a last slash at index 6 means a direct child of the side panel; a window
    // nested deeper has a later slash.
    const std::string_view name = window->Name;
    // The form itself, not the child window of its details box.
    if (name.starts_with("##side/##print_form") && name.rfind('/') == 6) form = window;
  }
  // Zero is no valid ImGui id, and focus checks for it before it presses any key.
  if (form == nullptr) return 0;
  // Rebuilds the id the way ImGui does: each level's string is hashed with the id of the level
  // around it as the seed, from window to card to label to box. If the form nests its controls
  // differently, this has to change with it, or the id will never match the active one.
  const ImGuiID card = ImHashStr("print_card", 0, form->ID);
  return ImHashStr(box, 0, ImHashStr(label.c_str(), 0, card));
}

enum class Box { Headline, Details, Footer };

// A click on the form's empty bottom gives it the keyboard, then Tab moves the focus until the
// box is being edited.
void focus(AppHarness& h, Box box) {
  const ImRect side = h.window_rect("##side");
  h.click(ImVec2(side.Min.x + 200, side.Max.y - 20));
  // The label is part of the id and is translated, so the id has to be worked out for the language
  // shown at the moment.
  const Lang lang = h.app().ui_lang;
  const ImGuiID id = box == Box::Headline
                         ? text_box_id(std::string(i18n::text(lang, TextKey::Headline)), "##field")
                     : box == Box::Details
                         ? text_box_id(std::string(i18n::text(lang, TextKey::Details)), "##area")
                         : text_box_id(std::string(i18n::text(lang, TextKey::Footer)), "##field");
  ASSERT_NE(id, 0u);
  // Tab stops at every control on the way, not only at text boxes.
  for (int i = 0; i < 64 && ImGui::GetCurrentContext()->ActiveId != id; ++i) h.press(TAB_KEY);
  // The loop stops after 64 presses even if the box was not reached, so this check tells the two
  // endings apart. A failure here returns from focus only, not from the test.
  ASSERT_EQ(ImGui::GetCurrentContext()->ActiveId, id);
}

// The sheet key decides whether the sheet is drawn again, so its bytes must not drift: every
// escape JSON needs, other bytes (invalid UTF-8 too) kept as they are.
TEST(AppPrintFrame, TheSheetKeyIsTheCompactJsonOfThePrintSettings) {
  PrintOptions escaped;
  escaped.layout = PrintTemplate::Stickers;
  escaped.paper = Paper::A4;
  escaped.headline = "Say \"hi\"\\ now\n\t\r\b\f\x01\x1f\x7f";
  escaped.details = {"Caf\xC3\xA9", "", "bad \xFF\xC3 bytes"};
  escaped.footer = "\xE2\x80\xA6";
  escaped.accent = Rgb{0, 255, 7};
  escaped.guides = false;
  PrintOptions unknown_template;
  // The value 9 is written as "Stickers", just like a real choice of that template.
  unknown_template.layout = static_cast<PrintTemplate>(9);
  unknown_template.details = {"one"};
  // Raw and ordinary literals take turns because a raw literal leaves \x sequences as plain text;
  // the real bytes have to come from the ordinary ones.
  const std::pair<PrintOptions, std::string> cases[] = {
      {PrintOptions{},
       R"({"template":"Sign","paper":"Letter","headline":"","details":[],"footer":"",)"
       R"("accent":[217,130,26],"guides":true})"},
      {escaped,
       R"({"template":"Stickers","paper":"A4","headline":"Say \"hi\"\\ now\n\t\r\b\f\u0001\u001f)"
       "\x7f"
       R"(","details":["Caf)"
       "\xC3\xA9"
       R"(","","bad )"
       "\xFF\xC3"
       R"( bytes"],"footer":")"
       "\xE2\x80\xA6"
       R"(","accent":[0,255,7],"guides":false})"},
      {unknown_template,
       R"({"template":"Stickers","paper":"Letter","headline":"","details":["one"],"footer":"",)"
       R"("accent":[217,130,26],"guides":true})"},
  };
  for (const auto& [options, key] : cases) EXPECT_EQ(app::sheet_key(options, std::nullopt), key);
}

TEST(AppPrintFrame, TypingInHeadlineOrDetailsMarksTheTextsEditedButTheFooterDoesNot) {
  struct Case {
    Box box;
    bool edited;
  };
  for (const Case& c :
       {Case{Box::Headline, true}, Case{Box::Details, true}, Case{Box::Footer, false}}) {
    SCOPED_TRACE(static_cast<int>(c.box));
    AppHarness h;
    open_print_tab(h);
    focus(h, c.box);
    h.type("Hi");
    EXPECT_EQ(h.app().print.print_texts_edited, c.edited);
    const PrintOptions& after = h.app().print.print_options;
    // What is typed for the details goes into details_text, the box's own text. The list in the
    // print options is derived from it, one entry per line, and the check below keeps the two in
    // step.
    const std::string& typed_into = c.box == Box::Headline  ? after.headline
                                    : c.box == Box::Details ? h.app().print.details_text
                                                            : after.footer;
    EXPECT_NE(typed_into.find("Hi"), std::string::npos) << typed_into;
    EXPECT_EQ(after.details, app::detail_lines(h.app().print.details_text));
    // The footer does not count as an edited text, but it is printed, so it marks the sheet as
    // changed like the other two boxes.
    EXPECT_TRUE(h.app().print.sheet_changed_at.has_value());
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
  // This is 0.3 s after the first edit but only 0.2 s after the second. No new upload by now shows
  // that the second edit started the quarter second again.
  h.run_for(0.2);
  EXPECT_EQ(sheet_uploads(h), before);
  ASSERT_TRUE(h.app().repaint_after.has_value());
  // While the wait runs, the app asks for its next frame no later than the end of it, so the
  // redraw does not depend on further input.
  EXPECT_LE(*h.app().repaint_after, 0.26);
  h.run_for(0.1);
  EXPECT_EQ(sheet_uploads(h), before + 1);
  EXPECT_GE(h.now() - second, 0.25);
  EXPECT_FALSE(h.app().print.sheet_changed_at.has_value());
  ASSERT_TRUE(h.app().print.sheet.has_value());
  // The preview is a third of the page in each direction: 2550 / 3 is 850 and 3300 / 3 is 1100.
  EXPECT_EQ(h.app().print.sheet->texture.width(), 2550u / 3);
  EXPECT_EQ(h.app().print.sheet->texture.height(), 3300u / 3);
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
  // The mark is set by the edits themselves, although the footer is back to what it was. Only when
  // the wait ends is the key compared; it equals that of the sheet on show, so the mark is cleared
  // and nothing is drawn.
  EXPECT_TRUE(h.app().print.sheet_changed_at.has_value());
  h.run_for(0.5);
  EXPECT_FALSE(h.app().print.sheet_changed_at.has_value());
  EXPECT_EQ(sheet_uploads(h), before);
}

TEST(AppPrintFrame, ADesignThatDoesNotRenderLeavesNoSheet) {
  AppHarness h;
  open_print_tab(h);
  h.app().make.design.payload = Payload::Link{""};
  h.app().print.sheet_changed_at = h.now();
  h.app().print.print_options.footer = "changed";  // a new key, so the sheet is tried again
  h.run_for(0.5);
  // A failed render drops the earlier sheet too, so the preview does not go on showing a design
  // that is no longer there.
  EXPECT_FALSE(h.app().print.sheet.has_value());
}

TEST(AppPrintFrame, DefaultTextsFollowTheDesignAndLanguageUntilHeadlineOrDetailsAreTyped) {
  struct Case {
    Box box;
    bool follows;
  };
  for (const Case& c :
       {Case{Box::Headline, false}, Case{Box::Details, false}, Case{Box::Footer, true}}) {
    SCOPED_TRACE(static_cast<int>(c.box));
    AppHarness h;
    open_print_tab(h);
    App& app = h.app();
    EXPECT_EQ(app.print.print_options.headline, text(app.ui_lang, TextKey::ScanMe));
    app.make.design.payload = Payload::Wifi{"Cafe", "secret12", WifiSecurity::Wpa};
    h.frame();
    EXPECT_EQ(app.print.print_options.headline, text(app.ui_lang, TextKey::FreeWifiScanToJoin));
    EXPECT_EQ(app.print.print_options.details,
              (std::vector<std::string>{"Network: Cafe", "Password: secret12"}));

    app::choose_language(app, Lang::De, h.now());
    h.frame();
    EXPECT_EQ(app.print.print_options.headline, text(Lang::De, TextKey::FreeWifiScanToJoin));
    EXPECT_EQ(app.print.print_options.details.front(), text(Lang::De, TextKey::Network) + ": Cafe");

    focus(h, c.box);
    h.type("Hi");
    // A copy, not a reference: the frames below may rewrite the options, and the comparison needs
    // the texts as they were typed.
    const PrintOptions typed = app.print.print_options;
    app.make.design.payload = Payload::Phone{"+1 555 0100"};
    h.frame();
    app::choose_language(app, Lang::Fr, h.now());
    h.frame();
    // Typing in the footer leaves the default texts free to follow both changes. Typing in either
    // the headline or the details holds both of them, so each is compared even though only one was
    // typed into.
    if (c.follows) {
      EXPECT_EQ(app.print.print_options.headline, text(Lang::Fr, TextKey::CallUs));
      EXPECT_EQ(app.print.details_text, payload::label(app.make.design.payload));
    } else {
      EXPECT_EQ(app.print.print_options.headline, typed.headline);
      EXPECT_EQ(app.print.print_options.details, typed.details);
    }
  }
}

TEST(AppPrintFrame, CtrlSInThePrintTabSavesTheSheetAsPdf) {
  AppHarness h;
  open_print_tab(h);
  App& app = h.app();
  app.print.print_options.layout = PrintTemplate::Stickers;
  // The answer has no extension. The file is expected at "sheet.pdf" below, so the export adds it.
  const std::filesystem::path target = h.scratch("sheet");
  h.platform.save_answers.push_back(target);
  h.press_ctrl(app::key::S);
  ASSERT_EQ(h.platform.dialogs.size(), 1u);
  const FakePlatform::DialogCall& dialog = h.platform.dialogs.front();
  EXPECT_TRUE(dialog.save);
  EXPECT_EQ(dialog.default_name, app.slug() + "-stickers.pdf");
  ASSERT_EQ(dialog.filters.size(), 1u);
  const std::filesystem::path written = h.scratch("sheet.pdf");
  ASSERT_TRUE(std::filesystem::exists(written));
  const std::vector<std::uint8_t> bytes = testing::read_bytes(written);
  ASSERT_GE(bytes.size(), 5u);
  // A PDF file begins with these five bytes.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "%PDF-");
  ASSERT_TRUE(app.toast_text.has_value());
  EXPECT_TRUE(app.toast_ok);
  EXPECT_NE(app.toast_text->find("sheet.pdf"), std::string::npos);
}

TEST(AppPrintFrame, CtrlSDoesNothingWhileTheDesignDoesNotRender) {
  AppHarness h;
  open_print_tab(h);
  h.app().make.design.payload = Payload::Link{""};
  h.frame();
  // An answer is waiting, so a dialog opened by mistake would go on to write a file; the two
  // checks below would both catch it.
  h.platform.save_answers.push_back(h.scratch("never"));
  h.press_ctrl(app::key::S);
  EXPECT_TRUE(h.platform.dialogs.empty());
  EXPECT_FALSE(std::filesystem::exists(h.scratch("never.pdf")));
}

TEST(AppPrintFrame, SavePngWritesTheFullPageAndACancelledDialogWritesNothing) {
  struct Case {
    Paper paper;
    std::uint32_t width, height;
  };
  for (const Case& c : {Case{Paper::Letter, 2550, 3300}, Case{Paper::A4, 2480, 3508}}) {
    AppHarness h;
    open_print_tab(h);
    App& app = h.app();
    app.print.print_options.paper = c.paper;
    app.print.print_options.layout = PrintTemplate::TableTent;

    app.export_sheet(false, h.now());  // no answer queued: cancelled
    ASSERT_EQ(h.platform.dialogs.size(), 1u);
    EXPECT_EQ(h.platform.dialogs.back().default_name, app.slug() + "-table-tent.png");
    // Cancelling is not an error, so no message is shown.
    EXPECT_FALSE(app.toast_text.has_value());

    const std::filesystem::path target = h.scratch("tent.png");
    h.platform.save_answers.push_back(target);
    app.export_sheet(false, h.now());
    const std::expected<RgbaBitmap, RenderError> picture =
        core::decode_image(testing::read_bytes(target));
    ASSERT_TRUE(picture.has_value());
    // The saved picture has the full page size, not the third used for the preview.
    EXPECT_EQ(picture->width, c.width);
    EXPECT_EQ(picture->height, c.height);
    // The folder of a finished save is kept in the library as the last one used.
    EXPECT_EQ(app.library.last_dir, target.parent_path().string());
  }
}

TEST(AppPrintFrame, APaperChangedElsewhereRedrawsTheSheetWhenThePrintTabShows) {
  AppHarness h;
  open_print_tab(h);
  App& app = h.app();
  h.press_ctrl(app::key::Num1 + 2);  // Batch
  const std::size_t before = sheet_uploads(h);
  app.print.print_options.paper = Paper::A4;  // as the Batch tab's paper choice does, unmarked
  h.run_for(0.5);
  // The sheet is not drawn while another tab is shown, even though its settings no longer match
  // it.
  EXPECT_EQ(sheet_uploads(h), before);
  h.press_ctrl(app::key::Num1 + 1);
  h.run_for(0.5);
  // Nobody set sheet_changed_at for this change. The redraw comes from the key, which no longer
  // matches the sheet on show once the tab is back.
  EXPECT_EQ(sheet_uploads(h), before + 1);
  ASSERT_TRUE(app.print.sheet.has_value());
  // Whole-number division drops the rest: 2480 / 3 gives 826 and 3508 / 3 gives 1169.
  EXPECT_EQ(app.print.sheet->texture.width(), 2480u / 3);
  EXPECT_EQ(app.print.sheet->texture.height(), 3508u / 3);
  h.run_for(1.0);
  EXPECT_EQ(sheet_uploads(h), before + 1);
}

}  // namespace
}  // namespace quillfen
