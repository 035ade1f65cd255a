#pragma once
// Everything the program asks of the operating system. Nothing outside platform/ includes an
// operating-system or GTK header: the Linux and Windows implementations and the test fake
// stand behind this one interface.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "types.hpp"

namespace quillfen {

// A rectangle of the desktop in physical pixels.
struct WorkArea {
  std::int32_t x = 0, y = 0;
  std::uint32_t width = 0, height = 0;
};

// One entry of a file dialog's filter: a name and extensions without dots ("png").
struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

// Why a file could not be read whole.
enum class ReadFailure : std::uint8_t {
  InUse,       // another program holds it open without sharing (Windows: sharing violation)
  TooLarge,    // larger than the limit the caller gave
  Unreadable,  // missing, not allowed, a folder, an I/O error...
};
struct ReadError {
  ReadFailure failure = ReadFailure::Unreadable;
  std::string reason;  // the system's own words, for the log
};
using FileBytes = std::expected<std::vector<std::uint8_t>, ReadError>;

// One face of a font file of the system (a collection holds several, numbered from 0).
struct SystemFont {
  std::filesystem::path path;
  std::uint32_t index = 0;
  bool operator==(const SystemFont&) const = default;
};

// The UI scale for a system DPI: in proportion above 96 DPI, 1 at 96 and below or when unknown.
inline float ui_scale_of_dpi(std::optional<float> dpi) {
  return dpi && *dpi >= 96.0f ? *dpi / 96.0f : 1.0f;
}

class Platform {
 public:
  virtual ~Platform() = default;

  // The desktop work area (without task bars) and the system DPI; none when unknown.
  virtual std::optional<WorkArea> work_area() = 0;
  virtual std::optional<float> system_dpi() = 0;

  // Native dialogs; none when the user cancels.
  virtual std::optional<std::filesystem::path> save_dialog(
      const std::string& title, const std::filesystem::path& start_folder,
      const std::string& default_name, const std::vector<FileFilter>& filters) = 0;
  virtual std::optional<std::filesystem::path> open_dialog(
      const std::string& title, const std::filesystem::path& start_folder,
      const std::vector<FileFilter>& filters) = 0;
  // A modal warning box with one OK button.
  virtual void message_box(const std::string& title, const std::string& text) = 0;

  // A whole file the user chose or dropped, read while other programs may have it open; a file
  // of more than max_bytes (also one that grows past it while being read) is TooLarge.
  virtual FileBytes read_file(const std::filesystem::path& path, std::uintmax_t max_bytes) = 0;

  // Clipboard; false when the operation failed.
  virtual bool set_clipboard_text(const std::string& text) = 0;
  virtual bool set_clipboard_image(const RgbaBitmap& image) = 0;
  virtual std::optional<RgbaBitmap> clipboard_image() = 0;

  // Hands the link, as one argument, to the system's handler; does not wait, uses no shell.
  virtual bool open_link(const std::string& link) = 0;

  // The operating system's UI language tag ("de-DE"); none where there is no such setting.
  virtual std::optional<std::string> ui_language() = 0;
  // Whether the system theme is dark; none when it cannot tell.
  virtual std::optional<bool> system_dark() = 0;
  // How many minutes the computer's local time is ahead of UTC at a moment given in seconds
  // since 1970-01-01 UTC, daylight saving time included as the system's zone has it then; 0
  // when it cannot tell.
  virtual std::int32_t utc_offset_minutes(std::int64_t unix_seconds) = 0;

  // The program's main window (a GLFWwindow*), so that dialogs can be its children; nullptr
  // before the window exists or after it closed.
  virtual void attach_window(void* /*glfw_window*/) {}
  // Runs the native toolkit's pending work (GTK's event queue); called once per frame.
  virtual void pump_events() {}

  // System fonts that may draw a character, best first: on Linux fontconfig's fonts that hold
  // it, on Windows the fonts every Windows has that are present, whether or not they hold it
  // (the caller looks). Empty when the system offers none.
  virtual std::vector<SystemFont> fonts_for_character(char32_t /*character*/) { return {}; }
};

// The implementation for the system the program was built for (Linux or Windows). On Linux,
// call it after glfwInit: it initialises GTK next to GLFW.
std::unique_ptr<Platform> make_system_platform();

}  // namespace quillfen
