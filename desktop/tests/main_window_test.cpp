// The built program in a real window on its own Xvfb: it opens, draws, closes on the window
// manager's request, and frames its run in the log.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "oracles.hpp"
#include "pictures.hpp"
#include "records.hpp"
#include "xvfb_support.hpp"

// Last: it brings Xlib's macros.
#include "close_request.hpp"

extern char** environ;

namespace quillfen {
namespace {

using namespace std::chrono_literals;
using testing::find_program_window;
using testing::program_environment;
using testing::spawn;
using testing::wait_for;
using testing::Xvfb;

using testing::request_close;

TEST(MainWindow, TheProgramOpensDrawsItsHeaderAndClosesCleanly) {
  for (const char* tool : {"Xvfb", "xdotool", "import"}) {
    if (!testing::require_tool(tool)) return;
  }
  Xvfb xvfb;
  ASSERT_FALSE(xvfb.display().empty()) << "Xvfb did not start";
  testing::TempDir folder;
  const auto home = folder / "home";
  const auto data = folder / "data";
  std::filesystem::create_directories(home);
  std::filesystem::create_directories(data);

  const std::vector<std::string> environment = program_environment(xvfb, home, data);
  const pid_t program = spawn({std::string(QUILLFEN_BINARY_DIR) + "/quillfen"}, environment);
  ASSERT_GT(program, 0);

  setenv("DISPLAY", xvfb.display().c_str(), 1);
  const unsigned long window = find_program_window(xvfb.display()).id;
  ASSERT_NE(window, 0u);
  // The application id is the window's class.
  const testing::ToolResult by_class =
      testing::run_tool({"xdotool", "search", "--classname", "^Tallowmer\\.Quillfen$"});
  EXPECT_NE(by_class.out.find(std::to_string(window)), std::string::npos) << by_class.out;

  // Past the splash, then a picture of the whole screen.
  std::this_thread::sleep_for(2s);
  const auto shot = folder / "shot.png";
  const testing::ToolResult import =
      testing::run_tool({"import", "-window", "root", shot.string()});
  ASSERT_EQ(import.exit_code, 0) << import.err;
  const auto picture = core::decode_image(testing::read_bytes(shot));
  ASSERT_TRUE(picture.has_value());
  const testing::ScreenColours colours(*picture);
  const std::size_t accent_pixels = colours.pixels(0xD9821A);
  const std::size_t cream_pixels = colours.pixels(0xFFFAF0);
  EXPECT_GT(colours.size(), 50u) << "the screen looks blank";
  EXPECT_GT(accent_pixels, 500u) << "no open-tab button or product name in the accent colour";
  EXPECT_GT(cream_pixels, 100'000u) << "no panel in the window background colour";

  ASSERT_TRUE(request_close(xvfb.display(), window));
  const std::optional<int> status = wait_for(program, 20s);
  if (!status) kill(program, SIGKILL), waitpid(program, nullptr, 0);
  ASSERT_TRUE(status.has_value()) << "the program did not close";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;

  const std::string log =
      testing::read_text(data / "Tallowmer" / "Quillfen" / "logs" / "quillfen.log");
  const std::size_t started = log.find("INFO  Quillfen 0.2.0 starting\n");
  const std::size_t closed = log.find("INFO  Quillfen closed\n");
  ASSERT_NE(started, std::string::npos) << log;
  ASSERT_NE(closed, std::string::npos) << log;
  EXPECT_LT(started, closed);
}

std::size_t line_count(const std::filesystem::path& path) {
  const std::string text = std::filesystem::exists(path) ? testing::read_text(path) : "";
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(MainWindow, AnIdleWindowDrawsNoFramesUntilInputComes) {
  for (const char* tool : {"Xvfb", "xdotool"}) {
    if (!testing::require_tool(tool)) return;
  }
  Xvfb xvfb;
  ASSERT_FALSE(xvfb.display().empty()) << "Xvfb did not start";
  testing::TempDir folder;
  const auto home = folder / "home";
  const auto data = folder / "data";
  const auto frames = folder / "frames.txt";
  std::filesystem::create_directories(home);
  std::filesystem::create_directories(data);
  std::vector<std::string> environment = program_environment(xvfb, home, data);
  environment.push_back("QUILLFEN_FRAME_LOG=" + frames.string());
  const pid_t program = spawn({std::string(QUILLFEN_BINARY_DIR) + "/quillfen"}, environment);
  ASSERT_GT(program, 0);
  setenv("DISPLAY", xvfb.display().c_str(), 1);
  const unsigned long window = find_program_window(xvfb.display()).id;
  ASSERT_NE(window, 0u);

  // Past the splash and the first sheet: nothing is pending any more.
  std::this_thread::sleep_for(3s);
  const std::size_t settled = line_count(frames);
  EXPECT_GT(settled, 10u) << "the splash draws frame after frame";
  std::this_thread::sleep_for(3s);
  EXPECT_EQ(line_count(frames), settled) << "frames drawn with nothing pending";
  // Input draws at once.
  testing::run_tool({"xdotool", "mousemove", "--window", std::to_string(window), "40", "40"});
  std::this_thread::sleep_for(1s);
  EXPECT_GT(line_count(frames), settled) << "no frame after input";

  ASSERT_TRUE(request_close(xvfb.display(), window));
  const std::optional<int> status = wait_for(program, 20s);
  if (!status) kill(program, SIGKILL), waitpid(program, nullptr, 0);
  ASSERT_TRUE(status.has_value()) << "the program did not close";
}

// A damaged codes.json with a good backup: the start-up message (a failure toast, sticky) is on
// the screen after the splash without any input, and stays there.
TEST(MainWindow, TheStartUpMessageIsDrawnWithoutWaitingForInput) {
  for (const char* tool : {"Xvfb", "xdotool", "import"}) {
    if (!testing::require_tool(tool)) return;
  }
  Xvfb xvfb;
  ASSERT_FALSE(xvfb.display().empty()) << "Xvfb did not start";
  testing::TempDir folder;
  const auto home = folder / "home";
  const auto data = folder / "data";
  const auto library = data / "Tallowmer" / "Quillfen";
  std::filesystem::create_directories(home);
  std::filesystem::create_directories(library);
  testing::write_text(library / "codes.json", "{ damaged");
  testing::write_text(library / "codes.json.bak", Library{}.to_json_pretty().value());
  const pid_t program = spawn({std::string(QUILLFEN_BINARY_DIR) + "/quillfen"},
                              program_environment(xvfb, home, data));
  ASSERT_GT(program, 0);
  setenv("DISPLAY", xvfb.display().c_str(), 1);
  const unsigned long window = find_program_window(xvfb.display()).id;
  if (window == 0) kill(program, SIGKILL), waitpid(program, nullptr, 0);
  ASSERT_NE(window, 0u);

  // The failure toast's fill (light look) over the footer, with nothing typed or moved.
  for (const auto wait : {2s, 3s}) {
    std::this_thread::sleep_for(wait);
    const auto shot = folder / "shot.png";
    ASSERT_EQ(testing::run_tool({"import", "-window", "root", shot.string()}).exit_code, 0);
    const auto picture = core::decode_image(testing::read_bytes(shot));
    ASSERT_TRUE(picture.has_value());
    EXPECT_GT(testing::ScreenColours(*picture).pixels(0xB45309), 2000u)
        << "no start-up message on the screen";
  }

  ASSERT_TRUE(request_close(xvfb.display(), window));
  const std::optional<int> status = wait_for(program, 20s);
  if (!status) kill(program, SIGKILL), waitpid(program, nullptr, 0);
  ASSERT_TRUE(status.has_value()) << "the program did not close";
}

TEST(MainWindow, WithoutADisplayTheWindowSystemErrorIsLoggedAndTheProgramEndsNormally) {
  testing::TempDir folder;
  const auto data = folder / "data";
  std::vector<std::string> environment = {"HOME=" + (folder / "home").string(),
                                          "XDG_DATA_HOME=" + data.string(),
                                          "GSETTINGS_BACKEND=memory", "NO_AT_BRIDGE=1"};
  if (const char* path = std::getenv("PATH")) environment.push_back(std::string("PATH=") + path);
  const pid_t program = spawn({std::string(QUILLFEN_BINARY_DIR) + "/quillfen"}, environment);
  ASSERT_GT(program, 0);
  const std::optional<int> status = wait_for(program, 20s);
  if (!status) kill(program, SIGKILL), waitpid(program, nullptr, 0);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  const std::string log =
      testing::read_text(data / "Tallowmer" / "Quillfen" / "logs" / "quillfen.log");
  const std::size_t started = log.find("INFO  Quillfen 0.2.0 starting\n");
  const std::size_t failed = log.find("ERROR window system error: ");
  const std::size_t closed = log.find("INFO  Quillfen closed\n");
  ASSERT_NE(failed, std::string::npos) << log;
  EXPECT_LT(started, failed);
  EXPECT_LT(failed, closed);
  EXPECT_NE(closed, std::string::npos) << log;
}

}  // namespace
}  // namespace quillfen
