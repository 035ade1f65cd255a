// Letters the embedded face lacks in the built program's real window on its own Xvfb: a web
// address with a Cyrillic "а" pasted into the box shows that letter, neither as "?" nor left
// out.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "oracles.hpp"
#include "pictures.hpp"
#include "xvfb_support.hpp"

namespace quillfen {
namespace {

using namespace std::chrono_literals;

TEST(FontsWindow, APastedCyrillicLetterIsDrawnInTheBox) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "xclip", "zbarimg"}) {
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
  ASSERT_NE(found, 0u);
  const std::string window = std::to_string(found);
  std::this_thread::sleep_for(2s);  // past the splash

  // The "Web address" box of the fresh Make tab, in window coordinates.
  const auto box = [&](const std::string& name) {
    const auto shot = folder / (name + ".png");
    EXPECT_EQ(testing::run_tool(
                  {"import", "-window", window, "-crop", "320x28+30+268", "+repage", shot.string()})
                  .exit_code,
              0);
    auto picture = core::decode_image(testing::read_bytes(shot));
    return picture ? std::optional<RgbaBitmap>(std::move(*picture)) : std::nullopt;
  };
  // The box as it shows a text pasted into it; on a busy machine the first clicks may come
  // before the window takes them, so the paste is tried again until the code shows the text.
  const auto box_showing = [&](const std::string& text, const std::string& name) {
    // xclip stays behind to serve the clipboard: its output must not hold the pipe open.
    EXPECT_EQ(testing::run_tool({"sh", "-c", "xclip -selection clipboard >/dev/null 2>&1"}, text)
                  .exit_code,
              0);
    // Read back, which also waits until xclip owns the clipboard.
    EXPECT_EQ(testing::run_tool({"xclip", "-selection", "clipboard", "-o"}).out, text);
    std::optional<RgbaBitmap> shown;
    for (int attempt = 0; attempt < 10; ++attempt) {
      testing::run_tool({"xdotool", "windowfocus", "--sync", window});
      testing::run_tool({"xdotool", "mousemove", "--window", window, "196", "281", "click", "1"});
      std::this_thread::sleep_for(300ms);
      testing::run_tool({"xdotool", "key", "ctrl+a", "ctrl+v"});
      std::this_thread::sleep_for(500ms);
      // A click on the caption above ends the editing, so no blinking caret is in the picture.
      testing::run_tool({"xdotool", "mousemove", "--window", window, "160", "252", "click", "1"});
      // The code beside the box holds what the box holds; on a loaded machine its picture may
      // take a few seconds to be drawn.
      const auto whole = folder / (name + "-window.png");
      bool arrived = false;
      for (int look = 0; look < 8 && !arrived; ++look) {
        std::this_thread::sleep_for(1000ms);
        testing::run_tool({"import", "-window", window, whole.string()});
        arrived = testing::zbarimg_text(whole) == text;
      }
      if (!arrived) continue;
      shown = box(name);
      break;
    }
    return shown;
  };
  const auto cyrillic = box_showing("https://\xD0\xB0pple.com", "cyrillic");
  const auto question = box_showing("https://?pple.com", "question");
  const auto dropped = box_showing("https://pple.com", "dropped");
  const auto latin = box_showing("https://apple.com", "latin");
  ASSERT_TRUE(cyrillic && question && dropped && latin) << "the pasted texts did not arrive";
  EXPECT_FALSE(cyrillic->pixels == question->pixels) << "the letter is drawn as ?";
  EXPECT_FALSE(cyrillic->pixels == dropped->pixels) << "the letter is left out";
  // Drawn from a system face, it looks unlike Fredoka's Latin "a": the user can tell them apart.
  EXPECT_FALSE(cyrillic->pixels == latin->pixels);
}

}  // namespace
}  // namespace quillfen
