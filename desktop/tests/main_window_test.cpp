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
#include "quillfen_version.hpp"
#include "records.hpp"
#include "xvfb_support.hpp"

// Last: it brings Xlib's macros.
#include "close_request.hpp"

// Runs the built program as a child process and judges it from outside, by its windows, screen
// pixels, exit status, files and log. Each test gives it a temporary data folder, and those that
// need a window start their own Xvfb first. The usual path is spawn, find the window, act on it,
// ask it to close and wait for the process. A program that does not end in time is killed and
// collected before the test fails. The program's log is read after it has ended, when its closing
// line can be there.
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
    // A missing tool ends the test here, before any process is started.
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
  const pid_t program = spawn({testing::program_path()}, environment);
  // The pid goes to kill() further down, where 0 or -1 would hit the test's own process group or
  // every process it may signal.
  ASSERT_GT(program, 0);

  // Set in the test process itself, because the xdotool and import calls below name no display and
  // take it from here.
  setenv("DISPLAY", xvfb.display().c_str(), 1);
  const unsigned long window = find_program_window(xvfb.display()).id;
  // An id of 0 means that no window was found in time.
  ASSERT_NE(window, 0u);
  // The application id is the window's class.
  const testing::ToolResult by_class =
      testing::run_tool({"xdotool", "search", "--classname", "^Tallowmer\\.Quillfen$"});
  // The search may print several ids, so the window's own is looked for anywhere in the output.
  EXPECT_NE(by_class.out.find(std::to_string(window)), std::string::npos) << by_class.out;

  // Past the splash, then a picture of the whole screen.
  std::this_thread::sleep_for(2s);
  const auto shot = folder / "shot.png";
  const testing::ToolResult import =
      testing::run_tool({"import", "-window", "root", shot.string()});
  // Checked before the picture is read: without a shot, the decoding below would fail for a reason
  // that hides this one.
  ASSERT_EQ(import.exit_code, 0) << import.err;
  const auto picture = core::decode_image(testing::read_bytes(shot));
  ASSERT_TRUE(picture.has_value());
  const testing::ScreenColours colours(*picture);
  // The two colours show that the program's own content is there. A window with only a frame, or
  // one in the toolkit's default look, could still have many colours.
  const std::size_t accent_pixels = colours.pixels(0xD9821A);
  const std::size_t cream_pixels = colours.pixels(0xFFFAF0);
  EXPECT_GT(colours.size(), 50u) << "the screen looks blank";
  EXPECT_GT(accent_pixels, 500u) << "no open-tab button or product name in the accent colour";
  EXPECT_GT(cream_pixels, 100'000u) << "no panel in the window background colour";

  ASSERT_TRUE(request_close(xvfb.display(), window));
  const std::optional<int> status = wait_for(program, 20s);
  // The comma makes both calls part of the if. SIGKILL cannot be caught, so the waitpid after it
  // returns and leaves no zombie. This stands before the ASSERT because a failed ASSERT leaves the
  // test at once.
  if (!status) kill(program, SIGKILL), waitpid(program, nullptr, 0);
  ASSERT_TRUE(status.has_value()) << "the program did not close";
  // A crash ends the process by a signal, so WIFEXITED has to hold before the exit code means
  // anything.
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;

  const std::string log =
      testing::read_text(data / "Tallowmer" / "Quillfen" / "logs" / "quillfen.log");
  const std::size_t started = log.find("INFO  " + std::string(NAME_AND_VERSION) + " starting\n");
  const std::size_t closed = log.find("INFO  Quillfen closed\n");
  // Both must be found before they are compared: npos is the largest value, so a missing closing
  // line would pass as coming after the start.
  ASSERT_NE(started, std::string::npos) << log;
  ASSERT_NE(closed, std::string::npos) << log;
  EXPECT_LT(started, closed);
}

// A file that does not exist yet counts as 0 lines, so this can be called before the first frame.
// Only finished lines count, as it is the line ends that are added up.
std::size_t line_count(const std::filesystem::path& path) {
  const std::string text = std::filesystem::exists(path) ? testing::read_text(path) : "";
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Each line in the frame log stands for one drawn frame, so a count that stands still means that
// nothing is drawn.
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
  // Outside the data folder, and read while the program is still running.
  environment.push_back("QUILLFEN_FRAME_LOG=" + frames.string());
  const pid_t program = spawn({testing::program_path()}, environment);
  ASSERT_GT(program, 0);
  setenv("DISPLAY", xvfb.display().c_str(), 1);
  const unsigned long window = find_program_window(xvfb.display()).id;
  ASSERT_NE(window, 0u);

  // Past the splash and the first preview and sheet: nothing is pending any more. On a loaded
  // machine the first pictures take longer, so wait until a second passes without a frame.
  std::this_thread::sleep_for(3s);
  std::size_t settled = line_count(frames);
  // Counts of 40, 55, 55 end the loop at the second 55, with settled at 55. It gives up after 20
  // rounds, and a program that never rests is then caught by the comparison below.
  for (int wait = 0; wait < 20; ++wait) {
    std::this_thread::sleep_for(1s);
    const std::size_t now = line_count(frames);
    if (now == settled) break;
    settled = now;
  }
  // Shows that the frame log is really written. With an empty or missing file, the check for
  // idleness would compare 0 with 0 and pass.
  EXPECT_GT(settled, 10u) << "the splash draws frame after frame";
  std::this_thread::sleep_for(3s);
  EXPECT_EQ(line_count(frames), settled) << "frames drawn with nothing pending";
  // Input draws at once.
  testing::run_tool({"xdotool", "mousemove", "--window", std::to_string(window), "40", "40"});
  std::this_thread::sleep_for(1s);
  // The pointer move is the only input so far, so new lines here come from it.
  EXPECT_GT(line_count(frames), settled) << "no frame after input";

  ASSERT_TRUE(request_close(xvfb.display(), window));
  const std::optional<int> status = wait_for(program, 20s);
  if (!status) kill(program, SIGKILL), waitpid(program, nullptr, 0);
  ASSERT_TRUE(status.has_value()) << "the program did not close";
}

// A second copy on the same data folder (a double double-click) says in the user's language that
// the program is already open, and ends without touching any file; the first one goes on.
TEST(MainWindow, ASecondCopySaysTheProgramIsOpenAndEndsWithoutTouchingAFile) {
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
  std::vector<std::string> environment = program_environment(xvfb, home, data);
  environment.push_back("LANGUAGE=de");
  // Replaces the entry only where the whole string matches. The language has to be set before
  // either copy starts, since both get this same environment.
  std::replace(environment.begin(), environment.end(), std::string("LANG=en_US.UTF-8"),
               std::string("LANG=de_DE.UTF-8"));
  const std::string program_path = testing::program_path();
  const pid_t first = spawn({program_path}, environment);
  ASSERT_GT(first, 0);
  const unsigned long window = find_program_window(xvfb.display()).id;
  ASSERT_NE(window, 0u);
  std::this_thread::sleep_for(2s);
  // What a save of the first copy could be writing: the second one must not remove it.
  testing::write_text(data / "Tallowmer" / "Quillfen" / "codes.json.tmp", "being written");
  // Taken after the first copy has had two seconds to finish its start-up, so that its own writes
  // do not look like the second one's.
  const auto before = testing::folder_contents(data);
  // The log has to be in the snapshot. Otherwise a line added to it by the second copy would not
  // be noticed.
  ASSERT_TRUE(before.contains("Tallowmer/Quillfen/logs/quillfen.log"));

  // Kept outside the data folder, whose contents are compared later.
  const auto said = folder / "second-copy-stderr.txt";
  // exec replaces the shell with the program, so this pid is the program's own and can be waited
  // for and killed. The two paths are passed as $0 and $1 instead of being pasted into the
  // command, so spaces in them do no harm.
  const pid_t second =
      spawn({"sh", "-c", "exec \"$0\" 2>\"$1\"", program_path, said.string()}, environment);
  ASSERT_GT(second, 0);
  // The first copy's window is passed along to be left out, since both copies belong to the same
  // program.
  const unsigned long box = testing::find_other_program_window(xvfb.display(), window, 30);
  if (box == 0) kill(second, SIGKILL), waitpid(second, nullptr, 0);
  ASSERT_NE(box, 0u) << "no message box from the second copy";
  std::this_thread::sleep_for(1s);
  const auto shot = folder / "second-copy.png";
  testing::run_tool(
      {"env", "DISPLAY=" + xvfb.display(), "import", "-window", "root", shot.string()});
  // With this variable set, the picture is kept for a person to look at. It has to name an
  // existing folder, or the copy throws.
  if (const char* keep = std::getenv("QUILLFEN_KEEP_SHOTS")) {
    std::filesystem::copy_file(shot, std::filesystem::path(keep) / "linux-second-copy.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
  // A wait of 0 ms only asks whether the process has ended. It must still be running, because the
  // box is open.
  EXPECT_FALSE(wait_for(second, 0ms).has_value()) << "the copy ended before the box was closed";
  ASSERT_TRUE(request_close(xvfb.display(), box));
  std::optional<int> status = wait_for(second, 20s);
  if (!status) kill(second, SIGKILL), waitpid(second, nullptr, 0);
  ASSERT_TRUE(status.has_value()) << "the second copy did not end";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  // GTK may add its own warnings (a locale the machine lacks) around the message.
  EXPECT_NE(
      testing::read_text(said).find(
          "Quillfen ist bereits in einem anderen Fenster ge\xC3\xB6\x66\x66net. Verwenden Sie "
          "dieses Fenster oder schlie\xC3\x9F\x65n Sie es, bevor Sie Quillfen erneut "
          "starten.\n"),
      std::string::npos)
      << testing::read_text(said);
  // Compared before the first copy is closed, because closing adds a line to the log.
  EXPECT_EQ(testing::folder_contents(data), before) << "the second copy touched a file";

  // The first copy is still there and closes as usual.
  ASSERT_TRUE(request_close(xvfb.display(), window));
  status = wait_for(first, 20s);
  if (!status) kill(first, SIGKILL), waitpid(first, nullptr, 0);
  ASSERT_TRUE(status.has_value()) << "the first copy did not close";
  const std::string log =
      testing::read_text(data / "Tallowmer" / "Quillfen" / "logs" / "quillfen.log");
  // One line for the start and one for the end, both from the first copy. A line from the second
  // would make it three.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
}

// What a kill during a save or an export left in the data folder goes at the next start; files
// of other names stay. (The start-up gets that far without a display.)
TEST(MainWindow, TheStartRemovesTheProgramsLeftoverTemporaryFiles) {
  testing::TempDir folder;
  const auto data = folder / "data";
  const auto own = data / "Tallowmer" / "Quillfen";
  std::filesystem::create_directories(own);
  // The first two names are those of an unfinished save and an unfinished export. The third also
  // ends in .tmp but is not the program's, so removing every .tmp file would fail the test.
  for (const char* name : {"codes.json.tmp", "flyer.png.quillfen-part", "notes.tmp"})
    testing::write_text(own / name, name);
  std::vector<std::string> environment = {"HOME=" + (folder / "home").string(),
                                          "XDG_DATA_HOME=" + data.string(),
                                          "GSETTINGS_BACKEND=memory", "NO_AT_BRIDGE=1"};
  const pid_t program = spawn({testing::program_path()}, environment);
  ASSERT_GT(program, 0);
  // The program ends by itself here, as the environment names no display. The files are looked at
  // only after that.
  const std::optional<int> status = wait_for(program, 20s);
  if (!status) kill(program, SIGKILL), waitpid(program, nullptr, 0);
  ASSERT_TRUE(status.has_value());
  EXPECT_FALSE(std::filesystem::exists(own / "codes.json.tmp"));
  EXPECT_FALSE(std::filesystem::exists(own / "flyer.png.quillfen-part"));
  EXPECT_TRUE(std::filesystem::exists(own / "notes.tmp"));
  const std::string log = testing::read_text(own / "logs" / "quillfen.log");
  // Only the start of the line is left open, since its time stamp changes from run to run.
  EXPECT_NE(log.find("INFO  removed leftover " + (own / "codes.json.tmp").string() + "\n"),
            std::string::npos)
      << log;
}

// A plain file where the data folder should be: the log cannot be there, so it goes to the
// user's runtime folder, or to the standard error without one, and says why (without a display
// the start-up gets as far as the window).
TEST(MainWindow, ADataFolderThatCannotHoldTheLogIsLoggedElsewhere) {
  for (const bool runtime_folder : {true, false}) {
    // Adds the value of runtime_folder to each failure, which tells the two rounds apart.
    SCOPED_TRACE(runtime_folder);
    testing::TempDir folder;
    const auto data = folder / "data";
    std::filesystem::create_directories(data / "Tallowmer");
    // A file with the folder's name makes it impossible to create logs/quillfen.log below it.
    testing::write_text(data / "Tallowmer" / "Quillfen", "not a folder");
    std::vector<std::string> environment = {"HOME=" + (folder / "home").string(),
                                            "XDG_DATA_HOME=" + data.string(),
                                            "GSETTINGS_BACKEND=memory", "NO_AT_BRIDGE=1"};
    const auto runtime = folder / "run";
    std::filesystem::create_directories(runtime);
    // The folder exists in both rounds, but only the first one tells the program about it. The
    // second has to fall back to the standard error.
    if (runtime_folder) environment.push_back("XDG_RUNTIME_DIR=" + runtime.string());
    const auto errors = folder / "stderr.txt";
    const pid_t program =
        spawn({"sh", "-c", "exec \"$0\" 2>\"$1\"", testing::program_path(), errors.string()},
              environment);
    ASSERT_GT(program, 0);
    const std::optional<int> status = wait_for(program, 20s);
    if (!status) kill(program, SIGKILL), waitpid(program, nullptr, 0);
    ASSERT_TRUE(status.has_value());
    const std::string log =
        runtime_folder ? testing::read_text(runtime / "quillfen.log") : testing::read_text(errors);
    const std::string own_log =
        (data / "Tallowmer" / "Quillfen" / "logs" / "quillfen.log").string();
    EXPECT_NE(log.find("INFO  " + std::string(NAME_AND_VERSION) + " starting\n"), std::string::npos)
        << log;
    // The search stops at the colon because the reason after it comes from the system and may
    // differ.
    EXPECT_NE(log.find("WARN  log " + own_log + ": "), std::string::npos) << log;
    if (runtime_folder) {
      EXPECT_NE(log.find("; logging to " + (runtime / "quillfen.log").string() + "\n"),
                std::string::npos)
          << log;
    }
    // The lock cannot be made there either. The program warns and goes on instead of taking this
    // for a second copy.
    EXPECT_NE(log.find("WARN  data folder not locked: "), std::string::npos) << log;
    EXPECT_NE(log.find("INFO  Quillfen closed\n"), std::string::npos) << log;
  }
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
  // The backup is an empty library written by the program's own code, so it is readable and the
  // start-up can recover from it.
  testing::write_text(library / "codes.json.bak", Library{}.to_json_pretty().value());
  const pid_t program = spawn({testing::program_path()}, program_environment(xvfb, home, data));
  ASSERT_GT(program, 0);
  setenv("DISPLAY", xvfb.display().c_str(), 1);
  const unsigned long window = find_program_window(xvfb.display()).id;
  // Killed before the ASSERT, which would otherwise leave the program running after the test.
  if (window == 0) kill(program, SIGKILL), waitpid(program, nullptr, 0);
  ASSERT_NE(window, 0u);

  // The failure toast's fill (light look) over the footer, with nothing typed or moved.
  for (const auto wait : {2s, 3s}) {
    std::this_thread::sleep_for(wait);
    const auto shot = folder / "shot.png";
    ASSERT_EQ(testing::run_tool({"import", "-window", "root", shot.string()}).exit_code, 0);
    const auto picture = core::decode_image(testing::read_bytes(shot));
    ASSERT_TRUE(picture.has_value());
    // Counts pixels of the fill, so no text has to be read from the picture.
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
  // Passed on only if it is set, because building a string from a null pointer is undefined.
  if (const char* path = std::getenv("PATH")) environment.push_back(std::string("PATH=") + path);
  const pid_t program = spawn({testing::program_path()}, environment);
  ASSERT_GT(program, 0);
  const std::optional<int> status = wait_for(program, 20s);
  if (!status) kill(program, SIGKILL), waitpid(program, nullptr, 0);
  ASSERT_TRUE(status.has_value());
  // A missing display is an expected failure: it is reported in the log, not through the exit
  // code.
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  const std::string log =
      testing::read_text(data / "Tallowmer" / "Quillfen" / "logs" / "quillfen.log");
  const std::size_t started = log.find("INFO  " + std::string(NAME_AND_VERSION) + " starting\n");
  const std::size_t failed = log.find("ERROR window system error: ");
  const std::size_t closed = log.find("INFO  Quillfen closed\n");
  // Checked first, so that the two comparisons below have a real position to work with.
  ASSERT_NE(failed, std::string::npos) << log;
  // A missing starting line fails here too, since npos is larger than any position.
  EXPECT_LT(started, failed);
  EXPECT_LT(failed, closed);
  // Needed besides the comparison above, which a missing closing line would pass because npos is
  // the largest value.
  EXPECT_NE(closed, std::string::npos) << log;
}

}  // namespace
}  // namespace quillfen
