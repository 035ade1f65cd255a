// The Linux layer on a real display: the clipboard as other programs see it, the warning box
// and the theme.
// The GTK main loop must run while another program reads our clipboard.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "oracles.hpp"
#include "pictures.hpp"
#include "platform/platform.hpp"
#include "xvfb_support.hpp"

namespace quillfen {
namespace {

using namespace std::chrono_literals;

// Runs the tool on another thread while this one serves GTK's event queue.
testing::ToolResult run_while_pumping(Platform& platform, const std::vector<std::string>& argv) {
  std::atomic<bool> done = false;
  testing::ToolResult result;
  std::thread tool([&] {
    result = testing::run_tool(argv);
    done = true;
  });
  const auto end = std::chrono::steady_clock::now() + 20s;
  while (!done && std::chrono::steady_clock::now() < end) {
    platform.pump_events();
    std::this_thread::sleep_for(5ms);
  }
  tool.join();
  return result;
}

RgbaBitmap two_by_two() {
  return RgbaBitmap{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255}};
}

// GTK opens its display once per process, so one X server serves every test and lives until
// the process ends.
const testing::Xvfb& shared_xvfb() {
  static const testing::Xvfb xvfb;
  return xvfb;
}

class PlatformDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xclip", "xdotool"}) {
      if (!testing::require_tool(tool)) GTEST_SKIP();
    }
    ASSERT_FALSE(shared_xvfb().display().empty());
    setenv("DISPLAY", shared_xvfb().display().c_str(), 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    platform_ = make_system_platform();
  }
  testing::TempDir folder_;
  std::unique_ptr<Platform> platform_;
};

TEST_F(PlatformDisplay, PicturesGoToAndComeFromTheClipboard) {
  ASSERT_TRUE(platform_->set_clipboard_image(two_by_two()));
  const auto out = folder_ / "out.png";
  const testing::ToolResult read = run_while_pumping(
      *platform_,
      {"sh", "-c", "xclip -selection clipboard -t image/png -o > '" + out.string() + "'"});
  ASSERT_EQ(read.exit_code, 0) << read.err;
  const auto pasted = core::decode_image(testing::read_bytes(out));
  ASSERT_TRUE(pasted.has_value());
  EXPECT_EQ(*pasted, two_by_two());

  // Another program's picture comes back as RGBA rows.
  RgbaBitmap picture{3, 1, {1, 2, 3, 255, 200, 100, 50, 128, 0, 0, 0, 0}};
  const auto in = folder_ / "in.png";
  testing::write_bytes(in, core::encode_png(picture));
  // xclip stays behind to serve the selection: its output must not hold our pipes open.
  const testing::ToolResult offer = testing::run_tool(
      {"sh", "-c",
       "xclip -selection clipboard -t image/png -i '" + in.string() + "' >/dev/null 2>&1"});
  ASSERT_EQ(offer.exit_code, 0) << offer.err;
  // Our own earlier picture may still be served until the X server's ownership change reaches
  // us, which takes a moment on a loaded machine.
  std::optional<RgbaBitmap> copied;
  for (int attempt = 0; attempt < 50; ++attempt) {
    platform_->pump_events();
    copied = platform_->clipboard_image();
    if (copied && copied->width == 3u) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(copied.has_value());
  EXPECT_EQ(copied->width, 3u);
  EXPECT_EQ(copied->height, 1u);
  EXPECT_EQ(std::vector<std::uint8_t>(copied->pixels.begin(), copied->pixels.begin() + 4),
            (std::vector<std::uint8_t>{1, 2, 3, 255}));

  ASSERT_TRUE(platform_->set_clipboard_text("https://example.com/é"));
  const testing::ToolResult text =
      run_while_pumping(*platform_, {"xclip", "-selection", "clipboard", "-o"});
  EXPECT_EQ(text.out, "https://example.com/é");
}

// Focuses the box and presses Return through XTEST (GTK ignores synthetic key events), again
// until `closed` is set. A box that never closes ends the test program rather than hang it.
std::thread close_box_when_shown(std::atomic<bool>& closed) {
  return std::thread([&closed] {
    const auto give_up = std::chrono::steady_clock::now() + 25s;
    while (!closed) {
      if (std::chrono::steady_clock::now() > give_up) {
        std::fprintf(stderr, "the warning box never closed\n");
        std::_Exit(1);
      }
      const auto found = testing::run_tool(
          {"timeout", "5", "xdotool", "search", "--sync", "--name", "^Quillfen$"});
      std::this_thread::sleep_for(300ms);
      std::istringstream ids(found.out);
      for (std::string id; std::getline(ids, id);) {
        if (testing::run_tool({"xdotool", "getwindowname", id}).out != "Quillfen\n") continue;
        testing::run_tool({"timeout", "5", "xdotool", "windowfocus", "--sync", id});
        testing::run_tool({"timeout", "5", "xdotool", "key", "Return"});
      }
    }
  });
}

TEST_F(PlatformDisplay, TheWarningBoxWaitsUntilItIsClosed) {
  std::atomic<bool> closed = false;
  std::thread closer = close_box_when_shown(closed);
  const auto start = std::chrono::steady_clock::now();
  platform_->message_box("Quillfen", "Quillfen hit a problem");
  closed = true;
  closer.join();
  EXPECT_GT(std::chrono::steady_clock::now() - start, 200ms);
}

TEST_F(PlatformDisplay, ABoxAskedForOnAnotherThreadIsShownByTheUiThread) {
  std::atomic<bool> closed = false;
  std::thread closer = close_box_when_shown(closed);
  std::atomic<bool> returned = false;
  std::thread worker([&] {
    platform_->message_box("Quillfen", "panic at worker.cpp:1: ");
    returned = true;
  });
  // The UI thread's frames pump GTK; the box opens inside one of them.
  while (!returned) {
    platform_->pump_events();
    std::this_thread::sleep_for(10ms);
  }
  closed = true;
  worker.join();
  closer.join();
}

TEST_F(PlatformDisplay, TheStockGtkThemeIsLight) {
  EXPECT_EQ(platform_->system_dark(), false);
}

}  // namespace
}  // namespace quillfen
