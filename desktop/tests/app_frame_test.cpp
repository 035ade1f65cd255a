// App::ui without a window: splash, toasts, shortcuts, dropped files, batch polling, theme.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "app_harness.hpp"
#include "locale.hpp"
#include "pipeline.hpp"
#include "storage.hpp"
#include "theme.hpp"
#include "ui_text.hpp"

namespace quillfen {
namespace {

using testing::AppHarness;
using testing::text;

// Writes the filler in pieces of 64 KiB, so a file of many megabytes never needs a buffer of its
// own size. The last piece is the remainder: 5,242,881 bytes are 80 full pieces and then 1 byte. A
// size of 0 skips the loop and leaves an empty file.
void write_file_of_size(const std::filesystem::path& path, std::size_t size, char fill = 'a') {
  std::ofstream out(path, std::ios::binary);
  const std::string chunk(65536, fill);
  while (size > 0) {
    const std::size_t part = std::min(size, chunk.size());
    out.write(chunk.data(), static_cast<std::streamsize>(part));
    size -= part;
  }
}

// A small real PNG: a white square with a dark block, which normalize_logo accepts.
std::filesystem::path write_png(AppHarness& h, const std::string& name) {
  // Four bytes a pixel, all 255: opaque white.
  RgbaBitmap picture{40, 40, std::vector<std::uint8_t>(40 * 40 * 4, 255)};
  for (std::uint32_t y = 10; y < 30; ++y) {
    for (std::uint32_t x = 10; x < 30; ++x) {
      // Rows follow one another without padding, so pixel (10, 10) starts at byte (10 * 40 + 10) *
      // 4 = 1640.
      std::uint8_t* pixel = &picture.pixels[(y * 40 + x) * 4];
      // Only red, green and blue are written; the alpha byte keeps its 255, so the block is as
      // opaque as the white around it.
      pixel[0] = pixel[1] = 20;
      pixel[2] = 90;
    }
  }
  const std::filesystem::path path = h.scratch(name);
  const std::vector<std::uint8_t> bytes = core::encode_png(picture);
  testing::write_bytes(path, bytes);
  return path;
}

// The splash is timed from the first frame, not from the construction of the app: started_at is -1
// until then, and the half second before that frame does not count.
TEST(AppFrame, SplashAloneDuringTheFirstSevenTenthsOfASecond) {
  AppHarness h;
  h.frame(0.5);
  EXPECT_DOUBLE_EQ(h.app().started_at, h.now());
  const double start = h.app().started_at;
  // Looks at frames 0.05 s apart up to about 0.6 s, all inside the splash; the run after the loop
  // carries the clock over the 0.7 s mark.
  while (h.now() - start < 0.6) {
    h.frame(0.05);
    EXPECT_TRUE(h.drawn("##splash"));
    EXPECT_TRUE(h.app().make.preview.has_value());  // ready when the splash ends
    EXPECT_FALSE(h.drawn("##header"));
    EXPECT_FALSE(h.drawn("##footer"));
    ASSERT_TRUE(h.app().repaint_after.has_value());
    // A wait of 0 asks for the next frame at once, so the splash keeps moving and ends on time
    // without any input.
    EXPECT_EQ(*h.app().repaint_after, 0.0);
  }
  h.run_for(0.1);
  EXPECT_FALSE(h.drawn("##splash"));
  EXPECT_TRUE(h.drawn("##header"));
  EXPECT_TRUE(h.drawn("##footer"));
  EXPECT_TRUE(h.drawn("##side"));
  EXPECT_TRUE(h.drawn("##central"));
}

TEST(AppFrame, HeaderIconIsUploadedAtStart) {
  AppHarness h;
  ASSERT_TRUE(h.app().icon.has_value());
  EXPECT_EQ(h.app().icon->name(), "icon");
  ASSERT_FALSE(h.textures.uploads.empty());
  EXPECT_EQ(h.textures.uploads.front().name, "icon");
}

// The icon is optional. It is taken away before the first frame, so both the splash and the header
// are drawn without it.
TEST(AppFrame, WithoutAnIconTheSplashAndHeaderLeaveThePictureOut) {
  AppHarness h;
  h.app().icon.reset();
  h.skip_splash();
  h.run_for(0.5);
  EXPECT_TRUE(h.drawn("##header"));
}

// A success toast lasts 2.5 s and a failure toast 6 s. Each is looked at 0.1 s before its end and
// again 0.1 s after it, which holds the duration from both sides.
TEST(AppFrame, ToastsLastTheirTimeAndStickyOnesWaitForTheCloseButton) {
  struct Case {
    bool ok;
    double lasts;
  };
  for (const Case& c : {Case{true, 2.5}, Case{false, 6.0}}) {
    AppHarness h;
    h.skip_splash();
    const double set_at = h.now();
    h.app().set_toast("hello", c.ok, set_at);
    EXPECT_EQ(h.app().toast_until, set_at + c.lasts);
    h.run_for(c.lasts - 0.1);
    EXPECT_TRUE(h.app().toast_text.has_value()) << c.lasts;
    EXPECT_TRUE(h.drawn("##toast"));
    ASSERT_TRUE(h.app().repaint_after.has_value());
    // While a timed toast shows, the app asks to be drawn again within a quarter second. Without
    // that, an idle window would keep the toast on screen until the next input.
    EXPECT_LE(*h.app().repaint_after, 0.25);
    h.run_for(0.2);
    EXPECT_FALSE(h.app().toast_text.has_value()) << c.lasts;
    h.frame();
    EXPECT_FALSE(h.drawn("##toast"));
  }

  AppHarness h;
  h.skip_splash();
  // Text and end time are set directly, because set_toast gives its toasts a timed end.
  h.app().toast_text = "set aside";
  h.app().toast_until = TOAST_STICKY;
  // A hundred seconds in steps of 5 s, far beyond either duration.
  h.run_for(100, 5);
  EXPECT_TRUE(h.app().toast_text.has_value());
  // A sticky toast has no end to wait for, so it asks for no repaint and the window can rest.
  EXPECT_FALSE(h.app().repaint_after.has_value());
  // The "x" is the last item of the toast's row, at its right end.
  const ImRect toast = h.window_rect("##toast");
  ASSERT_GT(toast.GetWidth(), 0);
  h.click(ImVec2(toast.Max.x - 18 - 6, toast.GetCenter().y));
  EXPECT_FALSE(h.app().toast_text.has_value());
}

// A user who takes 3 s in a file dialog still sees the toast that follows it for its full time:
// the frame after the dialog comes 3 s later, and the toast lasts from there.
TEST(AppFrame, AToastAfterADialogLastsItsFullTimeFromWhenTheDialogReturned) {
  struct Case {
    const char* name;
    bool save;  // a save dialog, else an open dialog
    std::function<void(AppHarness&)> act;
    bool ok;
  };
  // The path is never created, so each open action gets an answer from its dialog and then fails
  // to read it. That gives the failure toast of 6 s.
  const auto missing = [](AppHarness& h) { return h.scratch("gone.png"); };
  const Case cases[] = {
      {"save png (Ctrl+S)", true, [](AppHarness& h) { h.press_ctrl(app::key::S); }, true},
      {"save svg", true, [](AppHarness& h) { h.app().save_svg(h.now()); }, true},
      {"save eps", true, [](AppHarness& h) { h.app().save_eps(h.now()); }, true},
      {"print pdf", true, [](AppHarness& h) { h.app().export_sheet(true, h.now()); }, true},
      {"print png", true, [](AppHarness& h) { h.app().export_sheet(false, h.now()); }, true},
      {"logo import", false, [](AppHarness& h) { h.app().import_logo(h.now()); }, false},
      {"open picture", false, [](AppHarness& h) { h.app().open_picture(h.now()); }, false},
      {"open csv", false, [](AppHarness& h) { h.app().open_csv(h.now()); }, false},
  };
  for (const Case& c : cases) {
    AppHarness h;
    h.skip_splash();
    h.app().make.design.payload = Payload::Link{"https://shop.example/menu"};
    h.frame();
    // Checked before acting: the save actions need a rendered preview, which the frame above has
    // made from the address.
    ASSERT_TRUE(h.app().exportable()) << c.name;
    if (c.save)
      h.platform.save_answers.push_back(h.scratch("out.file"));
    else
      h.platform.open_answers.push_back(missing(h));
    // The act below receives the time from before the dialog. A toast of 2.5 s counted from that
    // time would already be over when the next frame comes 3 s later.
    h.platform.dialog_seconds = 3;
    c.act(h);
    ASSERT_EQ(h.platform.dialogs.size(), 1u) << c.name;
    h.frame(3.0);
    ASSERT_TRUE(h.app().toast_text.has_value()) << c.name;
    EXPECT_EQ(h.app().toast_ok, c.ok) << c.name;
    EXPECT_TRUE(h.drawn("##toast")) << c.name;
    const double lasts = c.ok ? 2.5 : 6.0;
    // Counted from the frame after the dialog: a success toast is still there at 2.3 s and gone at
    // 2.6 s, a failure toast at 5.8 s and 6.1 s.
    h.run_for(lasts - 0.2);
    EXPECT_TRUE(h.drawn("##toast")) << c.name;
    h.run_for(0.3);
    EXPECT_FALSE(h.app().toast_text.has_value()) << c.name;
  }
}

// The failure toast would have lasted until 6 s. The success toast set at 1 s ends by its own
// time, at 3.5 s, so nothing is left at 3.6 s.
TEST(AppFrame, ANewToastReplacesTheOldOneWithItsOwnDuration) {
  AppHarness h;
  h.skip_splash();
  h.app().set_toast("failed", false, h.now());
  h.run_for(1);
  h.app().set_toast("saved", true, h.now());
  EXPECT_EQ(*h.app().toast_text, "saved");
  EXPECT_TRUE(h.app().toast_ok);
  h.run_for(2.6);
  EXPECT_FALSE(h.app().toast_text.has_value());
}

TEST(AppFrame, CtrlNumbersAndCtrlPSwitchTabsAndF1TogglesTheShortcutList) {
  AppHarness h;
  h.skip_splash();
  const Tab tabs[] = {Tab::Make, Tab::Print, Tab::Batch, Tab::Scan, Tab::MyCodes};
  // Counts down because the app starts on Make: going up, the first press would choose the tab
  // already open and prove nothing. In this order each press has to change the tab.
  for (int i = 4; i >= 0; --i) {
    h.press_ctrl(app::key::Num1 + i);
    EXPECT_EQ(h.app().tab, tabs[i]);
  }
  h.press_ctrl(app::key::Num1 + 2, /*shift=*/true);  // extra Shift still matches
  EXPECT_EQ(h.app().tab, Tab::Batch);
  h.press(app::key::Num1 + 3);  // without Ctrl nothing happens
  EXPECT_EQ(h.app().tab, Tab::Batch);
  h.press_ctrl(app::key::P);
  EXPECT_EQ(h.app().tab, Tab::Print);

  h.press(app::key::F1);
  EXPECT_TRUE(h.app().show_shortcuts);
  // With Ctrl held the list stays open; had the press counted, it would have closed it.
  h.press(app::key::F1, /*ctrl=*/true);  // F1 takes no modifier
  EXPECT_TRUE(h.app().show_shortcuts);
  h.press(app::key::F1);
  EXPECT_FALSE(h.app().show_shortcuts);
}

// A shortcut that opens a dialog while a text box has the keyboard. While the dialog has the
// focus, the window system releases the held keys (GLFW does on focus loss), inside the frame
// that opened it; the rest of that frame draws the text box, which goes on as before: nothing
// typed is lost and typing continues.
TEST(AppFrame, ADialogOpenedFromATextBoxSurvivesTheKeysReleasedWhileItIsOpen) {
  struct Case {
    const char* name;
    int key;
    bool save;
  };
  for (const Case c : {Case{"Ctrl+S", app::key::S, true}, Case{"Ctrl+O", app::key::O, false}}) {
    SCOPED_TRACE(c.name);
    AppHarness h;
    h.skip_splash();
    // The click puts the keyboard into the box, so the shortcut below arrives while the text is
    // being edited.
    h.click(h.centre_of("Web address"));
    h.type("shop.example");
    h.frame();
    ASSERT_TRUE(h.app().exportable());
    const std::filesystem::path saved = h.scratch("code.png");
    if (c.save) h.platform.save_answers.push_back(saved);
    ImGuiIO& io = ImGui::GetIO();
    // Runs while the dialog is open, in the middle of the app's frame, and clears the key states
    // there. The key is captured by value and the ImGui state by reference, so the change reaches
    // the frame that is still being drawn.
    h.platform.during_dialog = [&io, key = c.key] {
      io.KeysDown[key] = false;
      io.KeyCtrl = false;
    };
    // The keys are held down by hand, so that the hook above, and not the harness, releases them.
    io.KeysDown[c.key] = true;
    io.KeyCtrl = true;
    h.frame();
    h.platform.during_dialog = nullptr;
    ASSERT_EQ(h.platform.dialogs.size(), 1u);
    EXPECT_EQ(h.platform.dialogs[0].save, c.save);
    // Holds for both cases: Ctrl+S must have written the file, and after Ctrl+O nothing may exist
    // under that name.
    EXPECT_EQ(std::filesystem::exists(saved), c.save);
    h.frame();
    // Typed without another click. The address becomes "shop.example/menu" only if the box is
    // still being edited, with its earlier text intact and the caret at the end.
    h.type("/menu");
    EXPECT_EQ(std::get<Payload::Link>(h.app().make.design.payload.value).url, "shop.example/menu");
  }
}

// Escape closes what is in front: an open popup (the colour picker) before any window, a text
// box's editing before any window, and otherwise the front-most of the frame's windows.
TEST(AppFrame, EscapeClosesThePopupOrTheWindowInFront) {
  AppHarness h;
  h.skip_splash();
  h.press(app::key::F1);
  ASSERT_TRUE(h.app().show_shortcuts);
  h.press(app::key::Escape);
  EXPECT_FALSE(h.app().show_shortcuts);

  h.app().show_about = true;
  // About has to be drawn once before the shortcuts window opens, so that the order of the two
  // windows is settled.
  h.frame();
  h.press(app::key::F1);  // the shortcuts window opens in front of About
  h.frame();
  h.press(app::key::Escape);
  EXPECT_FALSE(h.app().show_shortcuts);
  EXPECT_TRUE(h.app().show_about);
  h.press(app::key::Escape);
  EXPECT_FALSE(h.app().show_about);

  h.press(app::key::F1);
  h.click("code colour");
  // With this flag ImGui ignores the name given and reports whether any popup is open at all, so
  // the test does not depend on the picker's id.
  ASSERT_TRUE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) << "no colour picker";
  h.press(app::key::Escape);
  EXPECT_FALSE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId));
  EXPECT_TRUE(h.app().show_shortcuts);

  h.click(h.centre_of("Web address"));
  ASSERT_NE(ImGui::GetActiveID(), 0u);
  h.press(app::key::Escape);
  // An active id of 0 means that no widget is being edited. The first Escape ends only the
  // editing; the second one reaches the window.
  EXPECT_EQ(ImGui::GetActiveID(), 0u);
  EXPECT_TRUE(h.app().show_shortcuts);
  h.press(app::key::Escape);
  EXPECT_FALSE(h.app().show_shortcuts);
}

// With keyboard navigation, a control that is not a text box is reached with the arrow keys and
// used with Space: from the Web address box up to the kind chips, and one of them chosen.
TEST(AppFrame, ArrowKeysReachAChipAndSpaceChoosesIt) {
  // Key codes as GLFW numbers them.
  constexpr int UP = 265, SPACE = 32;
  AppHarness h;
  h.skip_splash();
  h.click(h.centre_of("Web address"));
  h.press(app::key::Escape);  // leaves the box, which keeps the keyboard focus
  h.press(UP);
  h.press(SPACE);
  h.frame();
  // Which chip lies above the box depends on the layout, so the test asks only that the kind is no
  // longer the one the app starts with.
  EXPECT_NE(h.app().make.design.payload.kind(), PayloadKind::Link);
}

// Tab goes on from a text box to the next control, which need not be a text box (the code
// colour button after the Web address), Space uses it, and Shift+Tab comes back into the box.
TEST(AppFrame, TabReachesTheNextControlAndSpaceUsesIt) {
  constexpr int TAB = 258, SPACE = 32;
  AppHarness h;
  h.skip_splash();
  h.click(h.centre_of("Web address"));
  ASSERT_NE(ImGui::GetActiveID(), 0u);
  h.press(TAB);
  // The box was active before Tab and no text box is now, so the focus has moved to a control of
  // another kind.
  EXPECT_EQ(ImGui::GetActiveID(), 0u) << "Tab stayed in a text box";
  h.press(SPACE);
  EXPECT_TRUE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) << "no colour picker";
  // The picker has to be closed first; otherwise Shift+Tab would move the focus inside the popup
  // instead of back to the box.
  h.press(app::key::Escape);
  ASSERT_FALSE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId));
  h.press(TAB, false, /*shift=*/true);
  // No click comes before the typing, so the text arrives only if Shift+Tab has made the box ready
  // for editing.
  h.type("shop.example");
  EXPECT_EQ(std::get<Payload::Link>(h.app().make.design.payload.value).url, "shop.example");
}

// A preview's outcome is either an error code or a rendered picture, and only the picture allows
// an export. The previews are put in by hand with no frame between, since a frame could replace
// them with the design's own.
TEST(AppFrame, ExportShortcutsNeedAPreviewWithoutRenderError) {
  AppHarness h;
  h.skip_splash();
  EXPECT_FALSE(h.app().exportable());
  h.app().make.preview = Preview{"key", std::uint8_t{1}};
  EXPECT_FALSE(h.app().exportable());
  h.app().make.preview->outcome = Preview::Rendered{};
  EXPECT_TRUE(h.app().exportable());
}

struct DropCase {
  const char* name;
  std::size_t size;  // bytes of filler text; ignored for pictures
  Tab tab;
  TextKey toast;  // the failure toast expected
};

// The sizes lie one byte past the limits: 5 MiB is 5,242,880 bytes and 20 MiB is 20,971,520. The
// same kind of broken picture gives a different message on the Scan tab than on Make or Print, so
// the open tab is part of each case.
TEST(AppFrame, DroppedFilesThatCannotBeUsedGiveAFailureToast) {
  const DropCase cases[] = {
      {"notes.doc", 10, Tab::Make, TextKey::CantUseFile},
      {"big.csv", 5'242'881, Tab::Make, TextKey::TableTooLarge},
      {"huge.png", 20'971'521, Tab::Make, TextKey::CantUseFile},
      // Recognised as pictures (upper case, or the whole name), but not decodable.
      {"broken.PNG", 10, Tab::Make, TextKey::PictureNotOpened},
      {"png", 10, Tab::Make, TextKey::PictureNotOpened},
      {"broken.jpg", 10, Tab::Scan, TextKey::CantUseFile},
      {"broken.webp", 10, Tab::Print, TextKey::PictureNotOpened},
  };
  for (const DropCase& c : cases) {
    AppHarness h;
    h.skip_splash();
    h.app().tab = c.tab;
    const auto path = h.scratch(c.name);
    write_file_of_size(path, c.size);
    h.drop({path});
    ASSERT_TRUE(h.app().toast_text.has_value()) << c.name;
    EXPECT_EQ(*h.app().toast_text, text(h.app().ui_lang, c.toast)) << c.name;
    EXPECT_FALSE(h.app().toast_ok) << c.name;
    EXPECT_DOUBLE_EQ(h.app().toast_until, h.now() + 6.0) << c.name;
    // A drop that fails changes nothing but the toast: the tab stays, and no logo is set.
    EXPECT_EQ(h.app().tab, c.tab) << c.name;
    EXPECT_FALSE(h.app().make.design.logo_png.has_value()) << c.name;
  }
}

TEST(AppFrame, AMissingDroppedFileCannotBeUsedAndTheNextFileIsStillHandled) {
  AppHarness h;
  h.skip_splash();
  const auto table = h.scratch("codes.tsv");
  testing::write_text(table, "url\nhttps://example.com\n");
  // The missing file comes first, so handling that stopped at the first failure would leave the
  // table unread.
  h.drop({h.scratch("gone.png"), table});
  EXPECT_EQ(h.app().batch.batch_text, "url\nhttps://example.com\n");
  EXPECT_EQ(h.app().tab, Tab::Batch);
}

TEST(AppFrame, AFileNameThatIsNotUtf8IsLoggedAndShownWithReplacementCharacters) {
  AppHarness h;
  h.skip_splash();
  // A job made by hand: no export runs, and the test itself sends the message that a finished one
  // would send.
  h.app().batch.batch_job = BatchJob{};
  h.app().batch.batch_job->channel->send(std::filesystem::path("/tmp") /
                                         testing::name_not_text("caf", 0xE9, ".zip"));
  h.frame();
  ASSERT_TRUE(h.app().toast_text.has_value());
  // The folder is left out and the single byte 0xE9 becomes U+FFFD, so the toast ends in "caf",
  // the replacement character and ".zip", after a middle dot.
  EXPECT_EQ(*h.app().toast_text,
            text(h.app().ui_lang, TextKey::Saved) + " \xC2\xB7 caf\xEF\xBF\xBD.zip");
}

// The limit itself is still allowed; one byte more is refused in the failure cases above. The
// extension in capitals must be recognised too.
TEST(AppFrame, ATableOfExactlyFiveMebibytesBecomesTheBatchText) {
  AppHarness h;
  h.skip_splash();
  const auto path = h.scratch("rows.CSV");
  write_file_of_size(path, 5'242'880, 'x');
  h.drop({path});
  EXPECT_EQ(h.app().batch.batch_text.size(), 5'242'880u);
  EXPECT_EQ(h.app().tab, Tab::Batch);
  // A table that loads gives no toast: the switch to the Batch tab is the only sign.
  EXPECT_FALSE(h.app().toast_text.has_value());
}

TEST(AppFrame, ADroppedPictureBecomesTheLogoAndOpensTheMakeTab) {
  // Scan is not in the list because a picture dropped there is handled differently, as the
  // broken.jpg case above shows.
  for (Tab tab : {Tab::Make, Tab::Print, Tab::MyCodes}) {
    AppHarness h;
    h.skip_splash();
    h.app().tab = tab;
    h.drop({write_png(h, "logo.png")});
    EXPECT_TRUE(h.app().make.design.logo_png.has_value());
    EXPECT_EQ(h.app().tab, Tab::Make);
    ASSERT_TRUE(h.app().toast_text.has_value());
    EXPECT_EQ(*h.app().toast_text, text(h.app().ui_lang, TextKey::LogoAdded));
    EXPECT_TRUE(h.app().toast_ok);
  }
}

// Under a Turkish system language the locale's tolower leaves "I" as it is, which made
// "LOGO.GIF" an unknown kind of file.
TEST(AppFrame, UpperCaseExtensionsAreKnownUnderEverySystemLanguage) {
  testing::ScopedLocale turkish("tr_TR.UTF-8");
  // Stops here if the locale could not be set: under another one the test would pass without
  // trying the Turkish rule for "I".
  ASSERT_TRUE(turkish.active());
  AppHarness h;
  h.skip_splash();
  const auto path = h.scratch("LOGO.GIF");
  std::filesystem::copy_file(testing::data_file("gradient-40x30.gif"), path);
  h.drop({path});
  EXPECT_TRUE(h.app().make.design.logo_png.has_value());
  ASSERT_TRUE(h.app().toast_text.has_value());
  EXPECT_EQ(*h.app().toast_text, text(h.app().ui_lang, TextKey::LogoAdded));
}

// Outside Make, a picture is first searched for a code. The plain picture dropped on Print in the
// test above holds none and becomes the logo; this one goes to Scan and leaves the design alone.
TEST(AppFrame, ADroppedPictureWithACodeOutsideMakeOpensTheScanTab) {
  AppHarness h;
  h.skip_splash();
  Design design;
  design.payload = Payload{Payload::Link{"https://example.com/menu"}};
  // A code made by the app's own generator, so the text read back must equal the address put in.
  const auto generated = core::generate(design, 400);
  ASSERT_TRUE(generated.has_value());
  const auto path = h.scratch("menu-code.png");
  testing::write_bytes(path, core::encode_png(generated->image));
  h.app().tab = Tab::Print;
  h.drop({path});
  EXPECT_EQ(h.app().tab, Tab::Scan);
  EXPECT_FALSE(h.app().make.design.logo_png.has_value());
  ASSERT_FALSE(h.app().scan.scan_results.empty());
  EXPECT_EQ(h.app().scan.scan_results.front().text, "https://example.com/menu");
}

TEST(AppFrame, CtrlSSavesTheSheetInPrintAndThePictureElsewhereButOnlyWhenExportable) {
  struct Case {
    const char* url;
    Tab tab;
    const char* extension;  // of the dialog's default name; empty: no dialog
  };
  const Case cases[] = {
      {"https://example.com", Tab::Make, ".png"},
      {"https://example.com", Tab::Scan, ".png"},
      {"https://example.com", Tab::Print, ".pdf"},
      {"", Tab::Make, ""},
      {"", Tab::Print, ""},
  };
  for (const Case& c : cases) {
    AppHarness h;
    // Set before the splash frames, so the preview is ready when the key is pressed. With an empty
    // address nothing can be exported, and Ctrl+S must not even open the dialog.
    h.app().make.design.payload = Payload{Payload::Link{c.url}};
    h.skip_splash();
    h.app().tab = c.tab;
    h.press_ctrl(app::key::S);
    if (*c.extension == 0) {
      EXPECT_TRUE(h.platform.dialogs.empty()) << c.url;
      continue;
    }
    ASSERT_EQ(h.platform.dialogs.size(), 1u) << c.extension;
    EXPECT_TRUE(h.platform.dialogs[0].save);
    // The default name shows which export was chosen: .pdf for the sheet on Print, .png for the
    // picture on the other tabs.
    const std::string& name = h.platform.dialogs[0].default_name;
    EXPECT_TRUE(name.ends_with(c.extension)) << name;
  }
}

TEST(AppFrame, CtrlNumberSwitchesTheTabWhileTypingInATextBox) {
  AppHarness h;
  h.skip_splash();
  // The first text box of the Make tab is the link's web address.
  const std::optional<ImVec2> box = h.find_text_box("##side");
  ASSERT_TRUE(box.has_value());
  h.click(*box);
  h.type("https://ex");
  ASSERT_EQ(h.app().make.design.payload, Payload{Payload::Link{"https://ex"}});
  // Makes sure the box is still being edited, or the shortcut below would be tried in the easy
  // case only.
  ASSERT_NE(ImGui::GetActiveID(), 0u);
  h.press_ctrl(app::key::Num1 + 1);
  EXPECT_EQ(h.app().tab, Tab::Print);
}

TEST(AppFrame, SidePanelsStartAtTheirTabsWidthAndFollowADraggedEdge) {
  AppHarness h;
  h.skip_splash();
  EXPECT_FLOAT_EQ(h.window_rect("##side").GetWidth(), 400);
  h.app().tab = Tab::Batch;
  h.frame();
  h.frame();
  EXPECT_FLOAT_EQ(h.window_rect("##side").GetWidth(), 430);
  const ImRect side = h.window_rect("##side");
  // Takes hold one pixel inside the right edge and moves 100 pixels to the right, so the 430 wide
  // panel becomes about 530. The checks allow 2 pixels either way.
  h.drag(ImVec2(side.Max.x - 1, side.GetCenter().y), ImVec2(side.Max.x + 99, side.GetCenter().y));
  h.frame();
  EXPECT_NEAR(h.window_rect("##side").GetWidth(), 530, 2);
  // The central area begins where the side panel ends, so it has to give up the same width.
  EXPECT_NEAR(h.window_rect("##central").Min.x, 530, 2);
  EXPECT_FLOAT_EQ(h.window_rect("##side").GetHeight(), side.GetHeight());
  // Each tab keeps its own width.
  h.app().tab = Tab::Make;
  h.frame();
  h.frame();
  EXPECT_FLOAT_EQ(h.window_rect("##side").GetWidth(), 400);
}

TEST(AppFrame, ShortcutsAreTakenFromTheFrameSoNoWidgetSeesThem) {
  AppHarness h;
  h.skip_splash();
  ImGuiIO& io = ImGui::GetIO();
  io.KeysDown[app::key::Num1 + 3] = true;
  // Both keys are held with Ctrl in the same frame, so taking one shortcut must not leave the
  // other behind.
  io.KeysDown[app::key::S] = true;
  io.KeyCtrl = true;
  // Calls the shortcut handling directly inside an ImGui frame, so the key state can be looked at
  // right after it, as a widget drawn later would see it.
  h.bare_frame([&] {
    h.app().handle_shortcuts(h.now());
    EXPECT_EQ(h.app().tab, Tab::Scan);
    EXPECT_FALSE(ImGui::IsKeyPressed(app::key::Num1 + 3, false));
    // The press is taken even though the fresh app has an empty address and so nothing to save.
    EXPECT_FALSE(ImGui::IsKeyPressed(app::key::S, false));
  });
  // Released by hand, followed by a frame in which ImGui sees the release.
  io.KeysDown[app::key::Num1 + 3] = io.KeysDown[app::key::S] = false;
  io.KeyCtrl = false;
  h.frame();
}

// The worker's channel has three endings: a path means success, a string means failure, and
// closing without a message ends the job silently. While none has come, the job stays and the next
// look is asked for in 0.1 s.
TEST(AppFrame, BatchMessagesEndTheJobWithTheirToast) {
  AppHarness h;
  h.skip_splash();
  h.app().batch.batch_job = BatchJob{};
  h.frame();
  EXPECT_TRUE(h.app().batch.batch_job.has_value());  // nothing yet: polled again soon
  EXPECT_EQ(h.app().repaint_after, 0.1);

  h.app().tab = Tab::Scan;  // the toast comes whatever tab is open
  h.app().batch.batch_job->channel->send(std::filesystem::path("/tmp/out/codes.zip"));
  h.frame();
  EXPECT_FALSE(h.app().batch.batch_job.has_value());
  ASSERT_TRUE(h.app().toast_text.has_value());
  EXPECT_EQ(*h.app().toast_text, text(h.app().ui_lang, TextKey::Saved) + " \xC2\xB7 codes.zip");
  EXPECT_TRUE(h.app().toast_ok);

  h.app().batch.batch_job = BatchJob{};
  h.app().batch.batch_job->channel->send(std::string("row 3: TooLong"));
  h.frame();
  EXPECT_FALSE(h.app().batch.batch_job.has_value());
  // The worker's own text, "row 3: TooLong", does not reach the toast; the user sees the general
  // message.
  EXPECT_EQ(*h.app().toast_text, text(h.app().ui_lang, TextKey::CouldNotSave));
  EXPECT_FALSE(h.app().toast_ok);

  // Clears the failure toast of the step before, so the last check can tell that the closed
  // channel added none.
  h.app().toast_text.reset();
  h.app().batch.batch_job = BatchJob{};
  h.app().batch.batch_job->channel->close();
  h.frame();
  EXPECT_FALSE(h.app().batch.batch_job.has_value());
  EXPECT_FALSE(h.app().toast_text.has_value());
}

TEST(AppFrame, SheetWaitsForAQuarterSecondWithoutChanges) {
  AppHarness h;
  h.skip_splash();
  // Marks a change by hand. It is still waiting after 0.2 s and is dealt with by 0.3 s, on either
  // side of the quarter second.
  h.app().print.sheet_changed_at = h.now();
  h.run_for(0.2, 0.05);
  EXPECT_TRUE(h.app().print.sheet_changed_at.has_value());
  ASSERT_TRUE(h.app().repaint_after.has_value());
  // The app wakes itself when the wait is over, so the sheet is brought up to date without further
  // input.
  EXPECT_LE(*h.app().repaint_after, 0.26);
  h.run_for(0.1, 0.05);
  EXPECT_FALSE(h.app().print.sheet_changed_at.has_value());
}

// The system's look counts only when the choice is System, and a system that reports none gives
// the light look. The theme is shared state that outlives each harness, so the expected looks
// alternate: one left over from the case before would fail.
TEST(AppFrame, TheLookFollowsTheChoiceAndTheSystem) {
  struct Case {
    ThemeChoice choice;
    std::optional<bool> system_dark;
    bool dark;
  };
  const Case cases[] = {
      {ThemeChoice::System, std::nullopt, false}, {ThemeChoice::System, true, true},
      {ThemeChoice::System, false, false},        {ThemeChoice::Dark, false, true},
      {ThemeChoice::Light, true, false},
  };
  for (const Case& c : cases) {
    AppHarness h;
    h.platform.dark = c.system_dark;
    h.app().library.theme = c.choice;
    h.skip_splash();
    EXPECT_EQ(theme::dark(), c.dark);
    EXPECT_EQ(h.app().applied_dark, c.dark);
  }
}

// No frame is run, so these are the values from construction. A started_at of -1 and an empty
// applied_dark mean that the first frame has still to set them.
TEST(AppFrame, StartValues) {
  AppHarness h;
  const App& app = h.app();
  EXPECT_EQ(app.tab, Tab::Make);
  EXPECT_EQ(app.make.design.payload, Payload{Payload::Link{}});
  EXPECT_EQ(app.make.design.style.fg, (Rgb{0x1B, 0x16, 0x3A}));
  EXPECT_EQ(app.make.design.style.bg, (Rgb{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(app.make.design.style.quiet_zone, 4u);
  EXPECT_EQ(app.print.print_options.layout, PrintTemplate::Sign);
  EXPECT_TRUE(app.print.print_options.guides);
  EXPECT_EQ(app.print.print_options.accent, (Rgb{0xD9, 0x82, 0x1A}));
  EXPECT_EQ(app.batch.batch_template, PrintTemplate::Stickers);
  EXPECT_TRUE(app.batch.batch_print_names);
  EXPECT_EQ(app.started_at, -1.0);
  EXPECT_FALSE(app.applied_dark.has_value());
  EXPECT_FALSE(app.toast_text.has_value());
  // The end time starts as sticky, but without a text there is no toast.
  EXPECT_EQ(app.toast_until, TOAST_STICKY);
  EXPECT_EQ(app.data_dir, h.data_dir());
}

// Runs with LANG and LC_ALL removed, restoring them after.
class WithoutLocale {
 public:
  WithoutLocale() {
    for (const char* name : {"LANG", "LC_ALL"}) {
      // The value is copied into a string before the variable is removed, because the pointer from
      // getenv may not outlive that. A variable that was not set is not stored, and so stays unset
      // afterwards.
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
      testing::unset_environment(name);
    }
  }
  ~WithoutLocale() {
    for (const auto& [name, value] : saved_) testing::set_environment(name, value);
  }

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
};

// The paper follows the language finally chosen, not the system's: a saved "En" on a German system
// gives Letter, and a saved "Fr" on an American one gives A4.
TEST(AppFrame, LanguageAndPaperComeFromTheLibraryElseTheSystem) {
  // Has to come before the apps are made, so that the environment of the machine running the test
  // cannot decide the language.
  WithoutLocale locale;
  struct Case {
    const char* saved;  // "" for no saved language
    std::optional<std::string> system;
    Lang lang;
    Paper paper;
  };
  const Case cases[] = {
      {"", std::nullopt, Lang::En, Paper::Letter},
      {"", "de-DE", Lang::De, Paper::A4},
      {"\"En\"", "de-DE", Lang::En, Paper::Letter},
      {"\"Fr\"", "en-US", Lang::Fr, Paper::A4},
  };
  for (const Case& c : cases) {
    AppHarness h([&](const std::filesystem::path& dir, FakePlatform& platform) {
      platform.language = c.system;
      // The saved values carry their own JSON quotes, so "Fr" goes into the file as it stands. In
      // the cases without one no file is written, and the app starts without a library.
      if (*c.saved) {
        testing::write_text(dir / "codes.json",
                            std::string("{\"schema\":1,\"lang\":") + c.saved + ",\"codes\":[]}");
      }
    });
    EXPECT_EQ(h.app().ui_lang, c.lang) << c.saved;
    EXPECT_EQ(h.app().print.print_options.paper, c.paper) << c.saved;
    // The saved language stays empty until the next save writes it.
    EXPECT_EQ(h.app().library.lang.has_value(), *c.saved != 0) << c.saved;
  }
}

// The file cannot be parsed and there is no backup, so the app starts with no codes. The message
// is sticky because the user must not miss it.
TEST(AppFrame, ADamagedLibraryStartsWithAStickyMessage) {
  AppHarness h([](const std::filesystem::path& dir, FakePlatform&) {
    testing::write_text(dir / "codes.json", "{not json");
  });
  ASSERT_TRUE(h.app().toast_text.has_value());
  EXPECT_NE(h.app().toast_text->find("set aside"), std::string::npos);
  EXPECT_EQ(h.app().toast_until, TOAST_STICKY);
  EXPECT_FALSE(h.app().toast_ok);
  EXPECT_TRUE(h.app().library.codes.empty());
}

// Restored from the backup: the user sees which file holds the damaged library, and saving a
// code afterwards neither replaces that file nor copies it over the good backup.
TEST(AppFrame, ARestoredBackupNamesTheSetAsideFileAndKeepsItThroughTheNextSave) {
  Library backup;
  backup.schema = 1;
  Design saved;
  saved.name = "Menu";
  saved.payload = Payload::Link{"https://shop.example/menu"};
  backup.codes = {saved};
  // Kept as text, so that the backup can be compared byte for byte after the save.
  const std::string backup_text = backup.to_json_pretty().value();
  AppHarness h([&](const std::filesystem::path& dir, FakePlatform&) {
    testing::write_text(dir / "codes.json", "{\"codes\": [ cut off");
    testing::write_text(dir / "codes.json.bak", backup_text);
  });
  ASSERT_TRUE(h.app().toast_text.has_value());
  const std::string prefix =
      "Restored your codes from the backup copy. The damaged file was set aside as ";
  ASSERT_TRUE(h.app().toast_text->starts_with(prefix)) << *h.app().toast_text;
  // The path is what stands between the prefix and the full stop at the end:
  // "/data/codes.damaged-1." after the prefix gives "/data/codes.damaged-1".
  const std::filesystem::path set_aside =
      h.app().toast_text->substr(prefix.size(), h.app().toast_text->size() - prefix.size() - 1);
  EXPECT_EQ(set_aside.parent_path(), h.data_dir());
  EXPECT_TRUE(set_aside.filename().string().starts_with("codes.damaged-"));
  EXPECT_EQ(testing::read_text(set_aside), "{\"codes\": [ cut off");
  EXPECT_EQ(h.app().toast_until, TOAST_STICKY);
  ASSERT_EQ(h.app().library.codes.size(), 1u);

  h.skip_splash();
  h.app().make.design.payload = Payload::Text{"new code"};
  h.app().save_to_my_codes(h.now());
  EXPECT_TRUE(h.app().toast_ok);
  // Read back from the disk, not from the app's memory: the restored code and the new one make
  // two.
  const auto stored = storage::read_library(storage::library_path(h.data_dir()));
  ASSERT_TRUE(std::holds_alternative<Library>(stored));
  EXPECT_EQ(std::get<Library>(stored).codes.size(), 2u);
  EXPECT_EQ(testing::read_text(h.data_dir() / "codes.json.bak"), backup_text);
  EXPECT_EQ(testing::read_text(set_aside), "{\"codes\": [ cut off");
}

}  // namespace
}  // namespace quillfen
