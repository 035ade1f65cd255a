#pragma once
// A private X server for tests that need a real display, the built program's window on it, and
// small process helpers.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "oracles.hpp"

extern char** environ;

namespace quillfen::testing {

using namespace std::chrono_literals;

inline pid_t spawn(const std::vector<std::string>& argv,
                   const std::vector<std::string>& environment) {
  std::vector<char*> args, env;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  for (const std::string& entry : environment) env.push_back(const_cast<char*>(entry.c_str()));
  env.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), env.data()) != 0) return -1;
  return pid;
}

// The exit status, or none when the process did not end in time.
inline std::optional<int> wait_for(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(50ms);
  }
  return std::nullopt;
}

// Xvfb on a free display number, which it reports through a pipe.
class Xvfb {
 public:
  Xvfb() {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
    pid_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1400x900x24",
                  "-nolisten", "tcp"},
                 environment);
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      wait_for(pid_, 5s);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The built program's environment: its own display, home and data folder, and the tools' PATH.
inline std::vector<std::string> program_environment(const Xvfb& xvfb,
                                                    const std::filesystem::path& home,
                                                    const std::filesystem::path& data) {
  std::vector<std::string> environment = {
      "DISPLAY=" + xvfb.display(), "HOME=" + home.string(), "XDG_DATA_HOME=" + data.string(),
      "GSETTINGS_BACKEND=memory",  "NO_AT_BRIDGE=1",        "LANG=en_US.UTF-8"};
  if (const char* path = std::getenv("PATH")) environment.push_back(std::string("PATH=") + path);
  return environment;
}

// The built Linux program.
inline std::string program_path() {
  return std::string(QUILLFEN_BINARY_DIR) + "/quillfen";
}

// Ends a process when it goes out of scope: SIGTERM, then SIGKILL when it has not ended after
// 10 s. A pid of 0 or less is left alone (kill(-1) would reach every process of the user).
class StopOnExit {
 public:
  explicit StopOnExit(pid_t pid) : pid_(pid) {}
  StopOnExit(const StopOnExit&) = delete;
  StopOnExit& operator=(const StopOnExit&) = delete;
  ~StopOnExit() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (!wait_for(pid_, 10s)) kill(pid_, SIGKILL), waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_;
};

// The built Linux program on `xvfb`, with `folder`/home and `folder`/data (made here) as its
// home and data folder; -1 when it could not be started.
inline pid_t start_program(const Xvfb& xvfb, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder / "home");
  std::filesystem::create_directories(folder / "data");
  return spawn({program_path()}, program_environment(xvfb, folder / "home", folder / "data"));
}

// The program's window as the search for it ended: its id, 0 when none appeared, and what
// xdotool printed, for a failure message.
struct ProgramWindow {
  unsigned long id = 0;
  std::string out;
  std::string err;
};

// The program's window on the display, waited for up to `seconds`. xdotool matches names without
// regard to case, and GTK's hidden leader window is called "quillfen": the window kept is the one
// whose title is exactly "Quillfen".
inline ProgramWindow find_program_window(const std::string& display, int seconds = 20) {
  const std::string variable = "DISPLAY=" + display;
  const ToolResult search = run_tool({"env", variable, "timeout", std::to_string(seconds),
                                      "xdotool", "search", "--sync", "--name", "^Quillfen$"});
  ProgramWindow window{0, search.out, search.err};
  std::istringstream found(search.out);
  for (std::string id; std::getline(found, id);) {
    if (run_tool({"env", variable, "xdotool", "getwindowname", id}).out == "Quillfen\n") {
      window.id = std::stoul(id);
      break;
    }
  }
  return window;
}

// Another window titled exactly "Quillfen" than `except` (a second copy's message box), waited
// for up to `seconds`; 0 when none appeared.
inline unsigned long find_other_program_window(const std::string& display, unsigned long except,
                                               int seconds) {
  const std::string variable = "DISPLAY=" + display;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    std::istringstream found(
        run_tool({"env", variable, "xdotool", "search", "--name", "^Quillfen$"}).out);
    for (std::string id; std::getline(found, id);) {
      if (id.empty() || std::stoul(id) == except) continue;
      if (run_tool({"env", variable, "xdotool", "getwindowname", id}).out == "Quillfen\n")
        return std::stoul(id);
    }
    std::this_thread::sleep_for(200ms);
  }
  return 0;
}

// Every file below a folder with its bytes, by relative path: what a process that must touch no
// file is checked against.
inline std::map<std::string, std::string> folder_contents(const std::filesystem::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = std::filesystem::relative(entry.path(), folder).generic_string();
    contents[name] = entry.is_regular_file() ? read_text(entry.path()) : "(folder)";
  }
  return contents;
}

// A window's place on the screen, in pixels.
struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool contains(int px, int py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
};

// Where the window is, as xdotool reports it; none when it cannot tell.
inline std::optional<WindowGeometry> window_geometry(const std::string& display,
                                                     const std::string& window) {
  const ToolResult shell =
      run_tool({"env", "DISPLAY=" + display, "xdotool", "getwindowgeometry", "--shell", window});
  if (shell.exit_code != 0) return std::nullopt;
  WindowGeometry geometry;
  std::istringstream lines(shell.out);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = line.substr(0, equals);
    const int value = std::atoi(line.c_str() + equals + 1);
    if (name == "X") geometry.x = value;
    if (name == "Y") geometry.y = value;
    if (name == "WIDTH") geometry.width = value;
    if (name == "HEIGHT") geometry.height = value;
  }
  return geometry;
}

// The colours of an RGBA picture (a screenshot), as 0xRRGGBB, with how many pixels have each.
class ScreenColours {
 public:
  template <class Picture>
  explicit ScreenColours(const Picture& picture) {
    for (std::size_t i = 0; i + 3 < picture.pixels.size(); i += 4) {
      const std::uint8_t* p = &picture.pixels[i];
      ++counts_[std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2]];
    }
  }
  // How many different colours there are.
  std::size_t size() const { return counts_.size(); }
  // How many pixels have this colour.
  std::size_t pixels(std::uint32_t rgb) const {
    const auto found = counts_.find(rgb);
    return found != counts_.end() ? found->second : 0;
  }

 private:
  std::unordered_map<std::uint32_t, std::size_t> counts_;
};

}  // namespace quillfen::testing
