/*
 * Gives tests temporary folders, byte-exact file access, child processes and environment changes,
 * with a Windows and a POSIX body behind the same functions. The checks with outside tools rest on
 * run_tool: require_tool asks a shell through it, and zbarimg_text calls require_tool before it
 * runs the reader. On Windows run_tool exchanges data through files in a TempDir, on POSIX through
 * pipes. ChildTest starts the running test binary again and keeps the process in one opaque
 * pointer, a process handle on Windows and the pid itself on POSIX.
 */
#include "oracles.hpp"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

namespace quillfen::testing {

// After 100 failed tries path_ stays empty, which the destructor and the Windows run_tool check
// for.
TempDir::TempDir() {
  std::random_device seed;
  auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("quillfen-test-" + std::to_string(seed()));
    std::error_code error;
    // True only when this call made the folder, so a name already taken leads to another random
    // one and two test processes never share a folder.
    if (std::filesystem::create_directory(candidate, error)) {
      path_ = candidate;
      return;
    }
  }
  ADD_FAILURE() << "could not create a temporary folder";
}

// The error_code overload keeps a file that cannot be removed from throwing out of the destructor.
TempDir::~TempDir() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

// Binary mode stops Windows from changing line ends. A file that cannot be opened gives an empty
// result, just as an empty one does.
std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

void write_bytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void write_text(const std::filesystem::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

#ifdef _WIN32
// The Windows test programs run under Wine, and the oracle tools are the Linux ones. Wine does
// not wait for a Unix program that a Windows one starts, so /bin/sh runs the tool with files for
// its input and outputs and then leaves a file with the exit status, which this side waits for.
namespace {

// Z:\a\b (the whole Linux file system under Wine) as /a/b, also after an option's "=" as in
// -sOutputFile=Z:\a; other text as it is.
std::string unix_text(const std::string& text) {
  const std::size_t equals = text.find('=');
  // Index where a path could begin: 0, or just after the "=" of an option. For -sOutputFile=Z:\a
  // the "=" is at 12, so at is 13 and the result is -sOutputFile=/a.
  const std::size_t at = text.starts_with("-") && equals != std::string::npos ? equals + 1 : 0;
  // The length test comes first because it keeps the reads up to at + 2 in range.
  if (text.size() < at + 3 || (text[at] != 'Z' && text[at] != 'z') || text[at + 1] != ':' ||
      (text[at + 2] != '\\' && text[at + 2] != '/')) {
    return text;
  }
  std::string converted = text.substr(0, at) + text.substr(at + 2);
  for (std::size_t i = at; i < converted.size(); ++i) {
    if (converted[i] == '\\') converted[i] = '/';
  }
  return converted;
}

std::string unix_path(const std::filesystem::path& path) {
  return unix_text(utf8_text(path));
}

// Inside single quotes sh takes every character literally except the quote itself, which is
// written by closing, escaping and reopening: it's becomes 'it'\''s'. An empty text becomes '' and
// so still counts as an argument.
std::string shell_quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

}  // namespace

// Every early return, the time limit included, leaves exit_code at -1 and both outputs empty.
ToolResult run_tool(const std::vector<std::string>& argv, const std::string& input) {
  ToolResult result;
  TempDir work;
  if (work.path().empty()) return result;
  write_text(work / "in", input);
  std::string script = "PATH=/usr/local/bin:/usr/bin:/bin; export PATH\n";
  for (const std::string& arg : argv) script += shell_quoted(unix_text(arg)) + " ";
  // The echo must directly follow the tool, or $? would be another command's status. The
  // redirection creates status.part before the number is in it, so the file gets its final name
  // only when complete; otherwise the waiting loop could read an empty status.
  script += "<" + shell_quoted(unix_path(work / "in")) + " >" +
            shell_quoted(unix_path(work / "out")) + " 2>" + shell_quoted(unix_path(work / "err")) +
            "\necho $? >" + shell_quoted(unix_path(work / "status.part")) + " && mv " +
            shell_quoted(unix_path(work / "status.part")) + " " +
            shell_quoted(unix_path(work / "status")) + "\n";
  write_text(work / "run.sh", script);
  // A named, writable string, because CreateProcessW may change the command line buffer it is
  // given.
  std::wstring command = L"/bin/sh " + std::filesystem::path(unix_path(work / "run.sh")).wstring();
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(L"Z:\\bin\\sh", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return result;
  }
  // Both handles can go at once: the status file, not the process, tells when the tool has ended.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  std::error_code error;
  while (!std::filesystem::exists(work / "status", error)) {
    if (std::chrono::steady_clock::now() > give_up) return result;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  result.out = read_text(work / "out");
  result.err = read_text(work / "err");
  result.exit_code = std::atoi(read_text(work / "status").c_str());
  return result;
}
#else
// Runs everything on one thread: spawn with three pipes, poll until both outputs end and the input
// is sent, then reap the child. argv must hold the program name first, since args[0] is what gets
// looked up on PATH.
ToolResult run_tool(const std::vector<std::string>& argv, const std::string& input) {
  ToolResult result;
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  // The actions run in the order added, so the copies onto 0, 1 and 2 exist before the originals
  // close. A child that kept in_pipe[1] would hold its own input open and never see its end.
  for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
    posix_spawn_file_actions_addclose(&actions, fd);
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop the child's ends: with out_pipe[1] or err_pipe[1] still open here, read
  // would never report the end and the loop would not finish.
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (spawned != 0) {
    close(in_pipe[1]);
    close(out_pipe[0]);
    close(err_pipe[0]);
    return result;
  }
  // Feed the input and drain both outputs together so that no pipe fills up and blocks.
  std::size_t written = 0;
  // Closing at once lets a tool that reads its input see the end immediately.
  if (input.empty()) {
    close(in_pipe[1]);
    in_pipe[1] = -1;
  } else {
    // A ready pipe may have room for only part of the input. A blocking write would then stall
    // here while the tool waits for its output to be drained.
    fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);
  }
  bool out_open = true, err_open = true;
  char buffer[65536];
  while (out_open || err_open || in_pipe[1] >= 0) {
    // poll skips negative descriptors and sets their revents to 0, so finished streams can keep
    // their fixed places.
    pollfd fds[3] = {{out_open ? out_pipe[0] : -1, POLLIN, 0},
                     {err_open ? err_pipe[0] : -1, POLLIN, 0},
                     {in_pipe[1], POLLOUT, 0}};
    if (poll(fds, 3, -1) < 0) break;
    // Tests for any event, not just POLLIN, because a closed pipe can report only a hang-up; the
    // read then returns 0 and ends this stream.
    if (fds[0].revents) {
      ssize_t n = read(out_pipe[0], buffer, sizeof buffer);
      if (n > 0)
        result.out.append(buffer, static_cast<std::size_t>(n));
      else
        out_open = false;
    }
    if (fds[1].revents) {
      ssize_t n = read(err_pipe[0], buffer, sizeof buffer);
      if (n > 0)
        result.err.append(buffer, static_cast<std::size_t>(n));
      else
        err_open = false;
    }
    if (in_pipe[1] >= 0 && fds[2].revents) {
      ssize_t n = write(in_pipe[1], input.data() + written, input.size() - written);
      // Writes may be partial: if 65536 of 100000 bytes are taken, the next round sends the
      // remaining 34464.
      if (n > 0) written += static_cast<std::size_t>(n);
      if (n < 0 || written == input.size()) {
        close(in_pipe[1]);
        in_pipe[1] = -1;
      }
    }
  }
  close(out_pipe[0]);
  close(err_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // Death by a signal is reported as a shell does it: SIGKILL, number 9, gives 137.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}
#endif

bool require_tool(const std::string& program) {
  // The argument after the script becomes $0, so the program name is passed as data and never
  // parsed as shell code.
  auto found = run_tool({"sh", "-c", "command -v \"$0\"", program});
  if (found.exit_code == 0) return true;
  ADD_FAILURE() << "the test tool '" << program
                << "' is missing: run scripts/install-deps.sh --with-tests";
  return false;
}

std::optional<std::string> zbarimg_text(const std::filesystem::path& picture) {
  // The -S options apply in order: all symbol types are turned off first, then QR alone is turned
  // on again.
  if (!require_tool("zbarimg")) return std::nullopt;
  // -Sbinary keeps the symbol's bytes as they are; -1 stops after the first symbol.
  auto result = run_tool({"zbarimg", "--raw", "-q", "-1", "-Sdisable", "-Sqrcode.enable",
                          "-Sbinary", picture.string()});
  if (result.exit_code != 0) return std::nullopt;
  std::string text = result.out;
  // Drops one line feed at most, so an output of "a\n\n" gives "a\n".
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

#ifdef _WIN32
// Wide, so that names and values keep any letters; the narrow copy follows.
bool set_environment(const std::string& name, const std::string& value) {
  // Going through a u8string makes the path class decode the text as UTF-8 instead of the system's
  // narrow code page.
  const auto wide = [](const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end())).wstring();
  };
  // An empty value is refused here because _wputenv_s would remove the variable; the POSIX version
  // stores it as empty.
  return !value.empty() && _wputenv_s(wide(name).c_str(), wide(value).c_str()) == 0;
}
bool unset_environment(const std::string& name) {
  const std::wstring wide =
      std::filesystem::path(std::u8string(name.begin(), name.end())).wstring();
  return _wputenv_s(wide.c_str(), L"") == 0;  // an empty value removes the variable
}
#else
bool set_environment(const std::string& name, const std::string& value) {
  return setenv(name.c_str(), value.c_str(), 1) == 0;
}
bool unset_environment(const std::string& name) {
  return unsetenv(name.c_str()) == 0;
}
#endif

std::optional<std::filesystem::path> path_from_environment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  const std::string text = value;
  // The u8string has the bytes decoded as UTF-8 on Windows too. A variable set to nothing gives an
  // empty path, not none.
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

#ifdef _WIN32
ChildTest::ChildTest(const std::string& test_name,
                     const std::vector<std::pair<std::string, std::string>>& environment) {
  wchar_t program[32768];
  const DWORD length = GetModuleFileNameW(nullptr, program, 32768);
  // A path too long for the buffer is cut and its length returned as the buffer size, so that case
  // counts as not started.
  if (length == 0 || length >= 32768) return;
  // The child inherits this process's environment, so the variables are set here before the start
  // and removed after it, even when the start failed.
  for (const auto& [name, value] : environment) set_environment(name, value);
  const std::wstring filter(test_name.begin(), test_name.end());
  std::wstring command = L"\"" + std::wstring(program, length) + L"\" --gtest_filter=" + filter +
                         L" --gtest_also_run_disabled_tests";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                     &startup, &process)) {
    CloseHandle(process.hThread);
    handle_ = process.hProcess;
  }
  for (const auto& entry : environment) unset_environment(entry.first);
}

// The handle stays open after kill and wait, so the exit code can be asked for repeatedly until
// this point.
ChildTest::~ChildTest() {
  if (handle_ == nullptr) return;
  if (WaitForSingleObject(handle_, 0) != WAIT_OBJECT_0) kill();
  CloseHandle(handle_);
}

void ChildTest::kill() {
  if (handle_ == nullptr) return;
  TerminateProcess(handle_, 137);
  // TerminateProcess returns before the process is gone; waiting ensures that it has ended when
  // kill returns.
  WaitForSingleObject(handle_, INFINITE);
}

std::optional<int> ChildTest::wait(int milliseconds) {
  if (handle_ == nullptr ||
      WaitForSingleObject(handle_, static_cast<DWORD>(milliseconds)) != WAIT_OBJECT_0) {
    return std::nullopt;
  }
  DWORD code = 0;
  GetExitCodeProcess(handle_, &code);
  return static_cast<int>(code);
}
#else
ChildTest::ChildTest(const std::string& test_name,
                     const std::vector<std::pair<std::string, std::string>>& environment) {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) variables.emplace_back(*entry);
  for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
  // Pointers are taken only once variables is complete, since growing it could move the strings
  // and leave them dangling.
  std::vector<char*> env;
  for (std::string& variable : variables) env.push_back(variable.data());
  env.push_back(nullptr);
  std::string program = "/proc/self/exe", filter = "--gtest_filter=" + test_name,
              disabled = "--gtest_also_run_disabled_tests";
  char* args[] = {program.data(), filter.data(), disabled.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args, env.data()) == 0) {
    // The pid is stored as the pointer's value, not as an address to follow. A child's pid is
    // never 0, so null still means no process.
    handle_ = reinterpret_cast<void*>(static_cast<std::intptr_t>(pid));
  }
}

ChildTest::~ChildTest() {
  if (handle_ != nullptr) kill();
}

// Also reaps a child that ended by itself but was not waited for. Clearing handle_ matters because
// the system may give a reaped pid to another process, which a second kill would hit.
void ChildTest::kill() {
  if (handle_ == nullptr) return;
  const pid_t pid = static_cast<pid_t>(reinterpret_cast<std::intptr_t>(handle_));
  ::kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  handle_ = nullptr;
}

// Hands out the exit code once: reaping clears handle_, so later calls return none and started()
// turns false.
std::optional<int> ChildTest::wait(int milliseconds) {
  if (handle_ == nullptr) return std::nullopt;
  const pid_t pid = static_cast<pid_t>(reinterpret_cast<std::intptr_t>(handle_));
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      handle_ = nullptr;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Checked after waitpid, so even a wait of 0 milliseconds looks at the child once.
    if (std::chrono::steady_clock::now() > give_up) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}
#endif

std::filesystem::path name_not_text(const std::string& before, unsigned char byte,
                                    const std::string& after) {
#ifdef _WIN32
  std::wstring name(before.begin(), before.end());
  // Any byte lands in 0xD800 to 0xD8FF, all high surrogates, which are invalid without a low one
  // after them: 0xFF gives 0xD8FF.
  name.push_back(static_cast<wchar_t>(0xD800 + byte));
  name.append(after.begin(), after.end());
  return name;
#else
  // The byte goes in as it is, so the caller must pick one that breaks UTF-8, such as 0xFF; 0x41
  // would just add an "A".
  return before + static_cast<char>(byte) + after;
#endif
}

// u8string gives UTF-8 on both systems, whereas string() on Windows uses the narrow code page.
std::string utf8_text(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

std::filesystem::path data_file(const std::string& name) {
  return std::filesystem::path(QUILLFEN_TEST_DATA_DIR) / name;
}

}  // namespace quillfen::testing
