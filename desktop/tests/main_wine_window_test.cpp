// The Windows program (build-windows/quillfen.exe, made by scripts/build-windows.sh) in a real
// window under Wine on its own Xvfb: it opens, draws, closes on the window manager's request and
// frames its run in the log under the APPDATA it is given, also when that folder's name is not
// ASCII (the user folder of a Windows account named in Cyrillic or Chinese letters).
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "oracles.hpp"
#include "pictures.hpp"
#include "quillfen_version.hpp"
#include "xvfb_support.hpp"

// Last: it brings Xlib's macros.
#include "close_request.hpp"

namespace quillfen {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string SOURCE_DIR = QUILLFEN_SOURCE_DIR;
const fs::path PROGRAM = SOURCE_DIR + "/build-windows/quillfen.exe";
const std::string WINE_RUN = SOURCE_DIR + "/scripts/windows/wine-run.sh";

using testing::request_close;

// Z:\ is the Linux file system under Wine.
std::string windows_path(const fs::path& path) {
  std::string text = "Z:" + path.string();
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
}

// Wine's environment: its own display and home, the Linux side's text read in UTF-8 (Wine reads
// it in LC_ALL's locale), the user's language, and the tools' PATH.
std::vector<std::string> wine_environment(const testing::Xvfb& xvfb, const fs::path& home,
                                          const std::string& lang) {
  std::vector<std::string> environment = {"DISPLAY=" + xvfb.display(), "HOME=" + home.string(),
                                          "LANG=" + lang, "LC_ALL=C.UTF-8"};
  if (const char* path = std::getenv("PATH")) environment.push_back(std::string("PATH=") + path);
  return environment;
}

// quillfen.exe under Wine with `appdata` as its APPDATA. Wine sets APPDATA from its own user
// profile over the Linux environment; a Windows shell hands the program the folder as a user's
// session would. `more` holds further "set NAME=VALUE&& " steps.
pid_t start_under_wine(const fs::path& appdata, const std::vector<std::string>& environment,
                       const std::string& more = "") {
  return testing::spawn(
      {WINE_RUN, "cmd", "/c",
       "set APPDATA=" + windows_path(appdata) + "&& " + more + windows_path(PROGRAM)},
      environment);
}

class WineWindow : public ::testing::TestWithParam<const char*> {};

TEST_P(WineWindow, TheProgramOpensDrawsAndClosesCleanlyWithItsLogInAppData) {
  if (!fs::exists(PROGRAM)) {
    GTEST_SKIP() << PROGRAM << " is not built: run scripts/build-windows.sh";
  }
  for (const char* tool : {"Xvfb", "xdotool", "import", "wine"}) {
    if (!testing::require_tool(tool)) return;
  }
  const testing::ToolResult prefix =
      testing::run_tool({SOURCE_DIR + "/scripts/windows/wine-prefix.sh"});
  ASSERT_EQ(prefix.exit_code, 0) << prefix.err;
  testing::Xvfb xvfb;
  ASSERT_FALSE(xvfb.display().empty()) << "Xvfb did not start";
  testing::TempDir folder;
  const fs::path appdata = folder / GetParam() / "AppData" / "Roaming";
  fs::create_directories(appdata);

  const pid_t program =
      start_under_wine(appdata, wine_environment(xvfb, folder.path(), "en_US.UTF-8"));
  ASSERT_GT(program, 0);

  const std::string display = "DISPLAY=" + xvfb.display();
  const testing::ProgramWindow search = testing::find_program_window(xvfb.display(), 90);
  const unsigned long window = search.id;
  if (window == 0) kill(program, SIGKILL), waitpid(program, nullptr, 0);
  ASSERT_NE(window, 0u) << search.out << search.err;

  // Past the splash, then a picture of the whole screen.
  std::this_thread::sleep_for(4s);
  const fs::path shot = folder / "shot.png";
  const testing::ToolResult import =
      testing::run_tool({"env", display, "import", "-window", "root", shot.string()});
  ASSERT_EQ(import.exit_code, 0) << import.err;
  const auto picture = core::decode_image(testing::read_bytes(shot));
  ASSERT_TRUE(picture.has_value());
  const testing::ScreenColours colours(*picture);
  EXPECT_GT(colours.size(), 50u) << "the screen looks blank";

  ASSERT_TRUE(request_close(xvfb.display(), window));
  const std::optional<int> status = testing::wait_for(program, 60s);
  if (!status) kill(program, SIGKILL), waitpid(program, nullptr, 0);
  ASSERT_TRUE(status.has_value()) << "the program did not close";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;

  const std::string log =
      testing::read_text(appdata / "Tallowmer" / "Quillfen" / "logs" / "quillfen.log");
  const std::size_t started = log.find("INFO  " + std::string(NAME_AND_VERSION) + " starting\n");
  const std::size_t closed = log.find("INFO  Quillfen closed\n");
  ASSERT_NE(started, std::string::npos) << log;
  ASSERT_NE(closed, std::string::npos) << log;
  EXPECT_LT(started, closed);
}

// A second quillfen.exe on the same APPDATA shows its "already open" box in the user's language
// and ends without touching any file, while the first one goes on.
TEST(WineSecondCopy, SaysTheProgramIsOpenAndEndsWithoutTouchingAFile) {
  if (!fs::exists(PROGRAM)) {
    GTEST_SKIP() << PROGRAM << " is not built: run scripts/build-windows.sh";
  }
  for (const char* tool : {"Xvfb", "xdotool", "import", "wine"}) {
    if (!testing::require_tool(tool)) return;
  }
  const testing::ToolResult prefix =
      testing::run_tool({SOURCE_DIR + "/scripts/windows/wine-prefix.sh"});
  ASSERT_EQ(prefix.exit_code, 0) << prefix.err;
  testing::Xvfb xvfb;
  ASSERT_FALSE(xvfb.display().empty()) << "Xvfb did not start";
  testing::TempDir folder;
  const fs::path appdata = folder / "AppData" / "Roaming";
  fs::create_directories(appdata);
  const std::vector<std::string> environment = wine_environment(xvfb, folder.path(), "de_DE.UTF-8");
  auto start_copy = [&] { return start_under_wine(appdata, environment); };
  const pid_t first = start_copy();
  ASSERT_GT(first, 0);
  const testing::ProgramWindow search = testing::find_program_window(xvfb.display(), 90);
  const unsigned long window = search.id;
  if (window == 0) kill(first, SIGKILL), waitpid(first, nullptr, 0);
  ASSERT_NE(window, 0u) << search.out << search.err;
  std::this_thread::sleep_for(3s);
  // What a save of the first copy could be writing: the second one must not remove it.
  testing::write_text(appdata / "Tallowmer" / "Quillfen" / "codes.json.tmp", "being written");
  const auto before = testing::folder_contents(appdata);
  ASSERT_TRUE(before.contains("Tallowmer/Quillfen/logs/quillfen.log"));

  const pid_t second = start_copy();
  ASSERT_GT(second, 0);
  const unsigned long box = testing::find_other_program_window(xvfb.display(), window, 90);
  if (box == 0) kill(second, SIGKILL), waitpid(second, nullptr, 0);
  ASSERT_NE(box, 0u) << "no message box from the second copy";
  std::this_thread::sleep_for(2s);
  const fs::path shot = folder / "second-copy.png";
  testing::run_tool(
      {"env", "DISPLAY=" + xvfb.display(), "import", "-window", "root", shot.string()});
  if (const char* keep = std::getenv("QUILLFEN_KEEP_SHOTS")) {
    fs::copy_file(shot, fs::path(keep) / "wine-second-copy.png",
                  fs::copy_options::overwrite_existing);
  }
  EXPECT_FALSE(testing::wait_for(second, 0ms).has_value())
      << "the copy ended before the box was closed";
  ASSERT_TRUE(request_close(xvfb.display(), box));
  std::optional<int> status = testing::wait_for(second, 60s);
  if (!status) kill(second, SIGKILL), waitpid(second, nullptr, 0);
  ASSERT_TRUE(status.has_value()) << "the second copy did not end";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_EQ(testing::folder_contents(appdata), before) << "the second copy touched a file";

  ASSERT_TRUE(request_close(xvfb.display(), window));
  status = testing::wait_for(first, 60s);
  if (!status) kill(first, SIGKILL), waitpid(first, nullptr, 0);
  ASSERT_TRUE(status.has_value()) << "the first copy did not close";
  const std::string log =
      testing::read_text(appdata / "Tallowmer" / "Quillfen" / "logs" / "quillfen.log");
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
}

// A plain file where the data folder should be: the log goes to the user's temporary folder and
// says why, instead of nowhere.
TEST(WineLogElsewhere, ADataFolderThatCannotHoldTheLogIsLoggedInTheTemporaryFolder) {
  if (!fs::exists(PROGRAM)) {
    GTEST_SKIP() << PROGRAM << " is not built: run scripts/build-windows.sh";
  }
  for (const char* tool : {"Xvfb", "xdotool", "wine"}) {
    if (!testing::require_tool(tool)) return;
  }
  const testing::ToolResult prefix =
      testing::run_tool({SOURCE_DIR + "/scripts/windows/wine-prefix.sh"});
  ASSERT_EQ(prefix.exit_code, 0) << prefix.err;
  testing::Xvfb xvfb;
  ASSERT_FALSE(xvfb.display().empty()) << "Xvfb did not start";
  testing::TempDir folder;
  const fs::path appdata = folder / "AppData" / "Roaming";
  const fs::path temporary = folder / "Temp";
  fs::create_directories(appdata / "Tallowmer");
  fs::create_directories(temporary);
  testing::write_text(appdata / "Tallowmer" / "Quillfen", "not a folder");
  const pid_t program = start_under_wine(
      appdata, wine_environment(xvfb, folder.path(), "en_US.UTF-8"),
      "set TEMP=" + windows_path(temporary) + "&& set TMP=" + windows_path(temporary) + "&& ");
  ASSERT_GT(program, 0);
  const testing::ProgramWindow search = testing::find_program_window(xvfb.display(), 90);
  if (search.id == 0) kill(program, SIGKILL), waitpid(program, nullptr, 0);
  ASSERT_NE(search.id, 0u) << search.out << search.err;
  ASSERT_TRUE(request_close(xvfb.display(), search.id));
  const std::optional<int> status = testing::wait_for(program, 60s);
  if (!status) kill(program, SIGKILL), waitpid(program, nullptr, 0);
  ASSERT_TRUE(status.has_value()) << "the program did not close";

  const std::string log = testing::read_text(temporary / "quillfen.log");
  EXPECT_NE(log.find("INFO  " + std::string(NAME_AND_VERSION) + " starting\n"), std::string::npos)
      << log;
  EXPECT_NE(
      log.find("WARN  log " +
               windows_path(appdata / "Tallowmer" / "Quillfen" / "logs" / "quillfen.log") + ": "),
      std::string::npos)
      << log;
  EXPECT_NE(log.find("WARN  data folder not locked: "), std::string::npos) << log;
  EXPECT_NE(log.find("INFO  Quillfen closed\n"), std::string::npos) << log;
}

// Ctrl+S while the Web address box has the keyboard opens the save dialog inside a frame; the
// dialog takes the focus, which releases the held keys in the middle of that frame. The
// program goes on: Escape closes the dialog, typing continues in the box, and the window closes
// cleanly afterwards.
TEST(WineWindowKeys, CtrlSInAFocusedTextBoxOpensTheSaveDialogAndTheProgramGoesOn) {
  if (!fs::exists(PROGRAM)) {
    GTEST_SKIP() << PROGRAM << " is not built: run scripts/build-windows.sh";
  }
  for (const char* tool : {"Xvfb", "xdotool", "import", "wine", "zbarimg"}) {
    if (!testing::require_tool(tool)) return;
  }
  const testing::ToolResult prefix =
      testing::run_tool({SOURCE_DIR + "/scripts/windows/wine-prefix.sh"});
  ASSERT_EQ(prefix.exit_code, 0) << prefix.err;
  testing::Xvfb xvfb;
  ASSERT_FALSE(xvfb.display().empty()) << "Xvfb did not start";
  testing::TempDir folder;
  const fs::path appdata = folder / "AppData";
  fs::create_directories(appdata);
  const pid_t program =
      start_under_wine(appdata, wine_environment(xvfb, folder.path(), "en_US.UTF-8"));
  ASSERT_GT(program, 0);
  const std::string display = "DISPLAY=" + xvfb.display();
  auto xdotool = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"env", display, "xdotool"});
    return testing::run_tool(arguments);
  };
  const testing::ProgramWindow search = testing::find_program_window(xvfb.display(), 90);
  if (search.id == 0) kill(program, SIGKILL), waitpid(program, nullptr, 0);
  ASSERT_NE(search.id, 0u) << search.out << search.err;
  const std::string window = std::to_string(search.id);
  std::this_thread::sleep_for(4s);  // past the splash

  // The "Web address" box of the fresh Make tab, in window coordinates.
  ASSERT_EQ(xdotool({"mousemove", "--window", window, "196", "281", "click", "1"}).exit_code, 0);
  std::this_thread::sleep_for(500ms);
  ASSERT_EQ(xdotool({"type", "--delay", "30", "https://shop.example"}).exit_code, 0);
  std::this_thread::sleep_for(1s);
  // Held as a person holds them, and long enough for a frame of a loaded machine: ImGui must see
  // both keys down in one frame (the shortcut does not repeat).
  ASSERT_EQ(xdotool({"keydown", "ctrl", "sleep", "0.1", "keydown", "s", "sleep", "1", "keyup", "s",
                     "sleep", "0.05", "keyup", "ctrl"})
                .exit_code,
            0);
  // Wine's own title for the dialog ("Save", or "Save As" in other versions).
  const testing::ToolResult dialog =
      testing::run_tool({"env", display, "timeout", "30", "xdotool", "search", "--sync",
                         "--onlyvisible", "--name", "^Save( As)?$"});
  ASSERT_EQ(dialog.exit_code, 0) << "no save dialog appeared " << dialog.err;
  const std::string dialog_window = dialog.out.substr(0, dialog.out.find('\n'));
  std::this_thread::sleep_for(1s);
  // Owned by the main window, it opens over it (Windows centres it there, Wine puts it at the
  // owner's corner), not at the corner of the screen.
  const auto main_place = testing::window_geometry(xvfb.display(), window);
  const auto dialog_place = testing::window_geometry(xvfb.display(), dialog_window);
  ASSERT_TRUE(main_place && dialog_place);
  EXPECT_TRUE(main_place->contains(dialog_place->x, dialog_place->y))
      << "dialog at " << dialog_place->x << "," << dialog_place->y;
  // Escape on the dialog, again while it is still there: a loaded machine (or the other Wine
  // programs of a parallel test run) may keep the first one from reaching it.
  bool dialog_closed = false;
  for (int attempt = 0; attempt < 10 && !dialog_closed; ++attempt) {
    xdotool({"windowfocus", "--sync", dialog_window});
    xdotool({"key", "Escape"});
    std::this_thread::sleep_for(1500ms);
    dialog_closed = xdotool({"search", "--onlyvisible", "--name", "^Save( As)?$"}).exit_code != 0;
  }
  ASSERT_TRUE(dialog_closed) << "Escape did not close the save dialog";

  ASSERT_EQ(xdotool({"mousemove", "--window", window, "196", "281", "click", "1"}).exit_code, 0);
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(xdotool({"key", "End"}).exit_code, 0);
  ASSERT_EQ(xdotool({"type", "--delay", "30", "/menu"}).exit_code, 0);
  // The code is drawn on a worker: on a loaded machine it may take a few seconds to show.
  const fs::path shot = folder / "after.png";
  std::string shown;
  for (int look = 0; look < 10 && shown != "https://shop.example/menu"; ++look) {
    std::this_thread::sleep_for(2s);
    ASSERT_EQ(
        testing::run_tool({"env", display, "import", "-window", "root", shot.string()}).exit_code,
        0);
    shown = testing::zbarimg_text(shot).value_or("");
  }
  EXPECT_EQ(shown, "https://shop.example/menu");
  // A failed assertion would show the runtime's box instead.
  EXPECT_NE(xdotool({"search", "--onlyvisible", "--name", "Runtime Library"}).exit_code, 0);

  ASSERT_TRUE(request_close(xvfb.display(), search.id));
  const std::optional<int> status = testing::wait_for(program, 60s);
  if (!status) kill(program, SIGKILL), waitpid(program, nullptr, 0);
  ASSERT_TRUE(status.has_value()) << "the program did not close";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

INSTANTIATE_TEST_SUITE_P(
    UserFolders, WineWindow,
    ::testing::Values("Jos\xC3\xA9", "\xD0\x94\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9",
                      "\xE5\xBC\xA0\xE4\xBC\x9F"),
    [](const auto& folder) { return std::to_string(folder.index); });

}  // namespace
}  // namespace quillfen
