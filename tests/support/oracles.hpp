#pragma once
// Shared test helpers: temporary folders, files, and the outside tools used as oracles
// (zbarimg, qpdf, unzip, rsvg-convert, gs, pdftoppm). A missing tool fails the test clearly.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillfen::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path);
std::string read_text(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
void write_text(const std::filesystem::path& path, std::string_view text);

struct ToolResult {
  int exit_code = -1;  // -1 when the tool could not be started
  std::string out;
  std::string err;
};

// Runs a program directly (no shell) and waits for it.
ToolResult run_tool(const std::vector<std::string>& argv, const std::string& input = "");
// True when the program is on PATH; otherwise records a failure naming the package to install.
bool require_tool(const std::string& program);

// The text of the first QR symbol zbarimg reads from a picture file; none when it reads none.
std::optional<std::string> zbarimg_text(const std::filesystem::path& picture);

// Sets or removes a variable of this process's environment; false when that failed.
bool set_environment(const std::string& name, const std::string& value);
bool unset_environment(const std::string& name);
// The path that a variable of this process's environment holds as UTF-8 text (as utf8_text
// gives it, to set_environment or a ChildTest); none when the variable is not set.
std::optional<std::filesystem::path> path_from_environment(const std::string& name);

// This test program started once more to run one test of its own (a DISABLED_ one is fine), with
// the given variables added to its environment: the stand-in for fork() where there is none.
class ChildTest {
 public:
  ChildTest(const std::string& test_name,
            const std::vector<std::pair<std::string, std::string>>& environment);
  ~ChildTest();  // kills it if it still runs
  ChildTest(const ChildTest&) = delete;
  ChildTest& operator=(const ChildTest&) = delete;
  bool started() const { return handle_ != nullptr; }
  void kill();
  // Its exit code; none when it did not end in time.
  std::optional<int> wait(int milliseconds);

 private:
  void* handle_ = nullptr;
};

// A file name that is not valid text: on Linux `before`, the byte and `after`; on Windows, whose
// names are UTF-16, the byte becomes a lone surrogate.
std::filesystem::path name_not_text(const std::string& before, unsigned char byte,
                                    const std::string& after = "");
// The path as UTF-8 text, the same on both systems.
std::string utf8_text(const std::filesystem::path& path);

// tests/data/<name>
std::filesystem::path data_file(const std::string& name);

}  // namespace quillfen::testing
