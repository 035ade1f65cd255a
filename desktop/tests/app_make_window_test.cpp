// The Make tab in the built program's real window on its own Xvfb: a web address typed into
// the box becomes a code on the screen that a reader reads, with the green check line.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "oracles.hpp"
#include "pictures.hpp"
#include "xvfb_support.hpp"

namespace quillfen {
namespace {

using namespace std::chrono_literals;

TEST(MakeWindow, ATypedWebAddressShowsACodeThatScans) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "zbarimg"}) {
    if (!testing::require_tool(tool)) return;
  }
  testing::Xvfb xvfb;
  ASSERT_FALSE(xvfb.display().empty()) << "Xvfb did not start";
  testing::TempDir folder;
  const pid_t program = testing::start_program(xvfb, folder.path());
  ASSERT_GT(program, 0);
  const testing::StopOnExit stop(program);

  setenv("DISPLAY", xvfb.display().c_str(), 1);
  const unsigned long found = testing::find_program_window(xvfb.display()).id;
  const std::string window = found != 0 ? std::to_string(found) : std::string();
  ASSERT_FALSE(window.empty());
  std::this_thread::sleep_for(2s);  // past the splash

  // The "Web address" box of the fresh Make tab, in window coordinates.
  ASSERT_EQ(
      testing::run_tool({"xdotool", "mousemove", "--window", window, "196", "281", "click", "1"})
          .exit_code,
      0);
  std::this_thread::sleep_for(500ms);
  const std::string address = "https://shop.example/menu";
  ASSERT_EQ(testing::run_tool({"xdotool", "type", "--delay", "20", address}).exit_code, 0);
  std::this_thread::sleep_for(1500ms);

  const auto shot = folder / "make.png";
  ASSERT_EQ(testing::run_tool({"import", "-window", "root", shot.string()}).exit_code, 0);
  EXPECT_EQ(testing::zbarimg_text(shot), address);
  const auto picture = core::decode_image(testing::read_bytes(shot));
  ASSERT_TRUE(picture.has_value());
  const std::size_t green = testing::ScreenColours(*picture).pixels(0x1F8A4C);
  EXPECT_GT(green, 200u) << "no \"Scans perfectly\" line in its green";
}

// Ctrl+S while the text box has the keyboard: the save dialog opens over the window (a GTK
// window of the program's own), Escape cancels it, and the program goes on with what was typed.
TEST(MakeWindow, CtrlSInAFocusedTextBoxOpensTheSaveDialogAndTheProgramGoesOn) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "zbarimg"}) {
    if (!testing::require_tool(tool)) return;
  }
  testing::Xvfb xvfb;
  ASSERT_FALSE(xvfb.display().empty()) << "Xvfb did not start";
  testing::TempDir folder;
  const pid_t program = testing::start_program(xvfb, folder.path());
  ASSERT_GT(program, 0);
  const testing::StopOnExit stop(program);

  setenv("DISPLAY", xvfb.display().c_str(), 1);
  const unsigned long found = testing::find_program_window(xvfb.display()).id;
  const std::string window = found != 0 ? std::to_string(found) : std::string();
  ASSERT_FALSE(window.empty());
  std::this_thread::sleep_for(2s);  // past the splash

  ASSERT_EQ(
      testing::run_tool({"xdotool", "mousemove", "--window", window, "196", "281", "click", "1"})
          .exit_code,
      0);
  std::this_thread::sleep_for(500ms);
  ASSERT_EQ(
      testing::run_tool({"xdotool", "type", "--delay", "20", "https://shop.example"}).exit_code, 0);
  std::this_thread::sleep_for(1s);
  // Held as a person holds them, and long enough for a frame of a loaded machine: ImGui must see
  // both keys down in one frame (the shortcut does not repeat).
  ASSERT_EQ(testing::run_tool({"xdotool", "keydown", "ctrl", "sleep", "0.1", "keydown", "s",
                               "sleep", "1", "keyup", "s", "sleep", "0.05", "keyup", "ctrl"})
                .exit_code,
            0);

  // GTK's windows are of the class "quillfen"; the main window's is the program's identity.
  const testing::ToolResult dialog =
      testing::run_tool({"timeout", "10", "xdotool", "search", "--sync", "--onlyvisible",
                         "--classname", "^quillfen$"});
  ASSERT_EQ(dialog.exit_code, 0) << "no save dialog appeared " << dialog.err;
  const std::string dialog_window = dialog.out.substr(0, dialog.out.find('\n'));
  std::this_thread::sleep_for(1s);
  // Centred over the main window, also without a window manager to place it.
  const auto main_place = testing::window_geometry(xvfb.display(), window);
  const auto dialog_place = testing::window_geometry(xvfb.display(), dialog_window);
  ASSERT_TRUE(main_place && dialog_place);
  EXPECT_NEAR(dialog_place->x + dialog_place->width / 2, main_place->x + main_place->width / 2, 40);
  EXPECT_NEAR(dialog_place->y + dialog_place->height / 2, main_place->y + main_place->height / 2,
              40);
  const auto with_dialog = folder / "dialog.png";
  ASSERT_EQ(testing::run_tool({"import", "-window", "root", with_dialog.string()}).exit_code, 0);
  EXPECT_FALSE(testing::wait_for(program, 10ms).has_value()) << "the program ended";
  ASSERT_EQ(testing::run_tool({"xdotool", "windowfocus", "--sync", dialog_window}).exit_code, 0);
  ASSERT_EQ(testing::run_tool({"xdotool", "key", "Escape"}).exit_code, 0);
  std::this_thread::sleep_for(1s);

  // The box still has the keyboard and what was typed.
  ASSERT_EQ(
      testing::run_tool({"xdotool", "mousemove", "--window", window, "196", "281", "click", "1"})
          .exit_code,
      0);
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(testing::run_tool({"xdotool", "key", "End"}).exit_code, 0);
  ASSERT_EQ(testing::run_tool({"xdotool", "type", "--delay", "20", "/menu"}).exit_code, 0);
  std::this_thread::sleep_for(1500ms);
  const auto shot = folder / "after.png";
  ASSERT_EQ(testing::run_tool({"import", "-window", "root", shot.string()}).exit_code, 0);
  EXPECT_EQ(testing::zbarimg_text(shot), "https://shop.example/menu");
  EXPECT_FALSE(testing::wait_for(program, 10ms).has_value()) << "the program ended";
}

// An emoji pasted into the Plain text box reaches the saved code as its own four UTF-8 bytes
// (Dear ImGui with 32-bit characters), not as U+FFFD. (Typed ones are covered by the frame test:
// xdotool types a character missing from the keyboard map by remapping a key on the fly, and the
// program may read that key before the new map, so the typed emoji is not a steady oracle here.)
TEST(MakeWindow, APastedEmojiReachesTheSavedCodeByteForByte) {
  for (const char* tool : {"Xvfb", "xdotool", "xclip"}) {
    if (!testing::require_tool(tool)) return;
  }
  testing::Xvfb xvfb;
  ASSERT_FALSE(xvfb.display().empty()) << "Xvfb did not start";
  testing::TempDir folder;
  const pid_t program = testing::start_program(xvfb, folder.path());
  ASSERT_GT(program, 0);
  const testing::StopOnExit stop(program);
  setenv("DISPLAY", xvfb.display().c_str(), 1);
  const unsigned long found = testing::find_program_window(xvfb.display()).id;
  const std::string window = found != 0 ? std::to_string(found) : std::string();
  ASSERT_FALSE(window.empty());
  std::this_thread::sleep_for(2s);  // past the splash
  auto click = [&](const char* x, const char* y) {
    ASSERT_EQ(testing::run_tool({"xdotool", "mousemove", "--window", window, x, y, "click", "1"})
                  .exit_code,
              0);
    std::this_thread::sleep_for(700ms);
  };
  // Held long enough for a frame of a loaded machine to see it; ImGui may then repeat the key
  // (after 0.275 s), so the check below takes one pasted emoji or more.
  auto hold_ctrl = [](const char* key) {
    ASSERT_EQ(testing::run_tool({"xdotool", "keydown", "ctrl", "sleep", "0.1", "keydown", key,
                                 "sleep", "0.5", "keyup", key, "sleep", "0.05", "keyup", "ctrl"})
                  .exit_code,
              0);
    std::this_thread::sleep_for(1s);
  };
  const std::string grinning = "\xF0\x9F\x98\x80";  // U+1F600
  click("70", "182");                               // the "Plain text" chip
  click("192", "333");                              // its Text box
  ASSERT_EQ(testing::run_tool({"xdotool", "type", "--delay", "50", "hi "}).exit_code, 0);
  std::this_thread::sleep_for(500ms);
  // xclip stays behind to serve the clipboard (until the X server goes): started without pipes
  // that would wait for it.
  const pid_t clipboard =
      testing::spawn({"sh", "-c", "printf '" + grinning + "' | xclip -selection clipboard"},
                     testing::program_environment(xvfb, folder / "home", folder / "data"));
  ASSERT_GT(clipboard, 0);
  testing::wait_for(clipboard, 5s);
  hold_ctrl("v");
  hold_ctrl("d");  // Save to My codes

  const std::string saved =
      testing::read_text(folder / "data" / "Tallowmer" / "Quillfen" / "codes.json");
  EXPECT_NE(saved.find("\"text\": \"hi " + grinning), std::string::npos) << saved;
  EXPECT_EQ(saved.find("\xEF\xBF\xBD"), std::string::npos) << "U+FFFD in " << saved;
}

}  // namespace
}  // namespace quillfen
