#pragma once
// A scriptable stand-in for the operating system, for tests: dialogs answer from queues, and
// message boxes, clipboard writes and opened links are recorded.
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace quillfen {

class FakePlatform final : public Platform {
 public:
  struct DialogCall {
    bool save = false;
    std::string title;
    std::filesystem::path start_folder;
    std::string default_name;
    std::vector<FileFilter> filters;
  };
  struct MessageBoxCall {
    std::string title;
    std::string text;
  };

  // Answers for the next dialogs, in order; an empty queue (or a none entry) means "cancelled".
  std::deque<std::optional<std::filesystem::path>> save_answers;
  std::deque<std::optional<std::filesystem::path>> open_answers;
  std::vector<DialogCall> dialogs;
  // A clock in seconds that each dialog moves on by dialog_seconds, as a user taking that long
  // to choose would.
  double clock = 0;
  double dialog_seconds = 0;
  // Runs while any dialog or message box is open, as the window system's own work there would
  // (on losing the focus, GLFW releases the keys that were held).
  std::function<void()> during_dialog;

  std::vector<MessageBoxCall> message_boxes;

  // Files read through read_file; a path listed in read_failures fails with that error (as a
  // file held open by another program does), any other is read from the disk.
  std::map<std::filesystem::path, ReadError> read_failures;
  std::vector<std::filesystem::path> files_read;

  std::optional<std::string> clipboard_text;
  std::optional<RgbaBitmap> clipboard;  // the clipboard's picture, both ways
  bool clipboard_fails = false;

  std::vector<std::string> opened_links;
  bool open_link_fails = false;

  std::optional<WorkArea> area = WorkArea{0, 0, 1920, 1040};
  std::optional<float> dpi = 96.0f;
  std::optional<std::string> language;
  std::optional<bool> dark;
  std::int32_t utc_offset = 0;

  int pumps = 0;
  void* window = nullptr;

  // The fonts offered for every character, and the characters asked about.
  std::vector<SystemFont> system_fonts;
  std::vector<char32_t> font_queries;

  std::optional<WorkArea> work_area() override { return area; }
  std::optional<float> system_dpi() override { return dpi; }

  std::optional<std::filesystem::path> save_dialog(
      const std::string& title, const std::filesystem::path& start_folder,
      const std::string& default_name, const std::vector<FileFilter>& filters) override {
    dialogs.push_back({true, title, start_folder, default_name, filters});
    clock += dialog_seconds;
    if (during_dialog) during_dialog();
    return next(save_answers);
  }
  std::optional<std::filesystem::path> open_dialog(
      const std::string& title, const std::filesystem::path& start_folder,
      const std::vector<FileFilter>& filters) override {
    dialogs.push_back({false, title, start_folder, "", filters});
    clock += dialog_seconds;
    if (during_dialog) during_dialog();
    return next(open_answers);
  }
  void message_box(const std::string& title, const std::string& text) override {
    message_boxes.push_back({title, text});
    if (during_dialog) during_dialog();
  }

  FileBytes read_file(const std::filesystem::path& path, std::uintmax_t max_bytes) override {
    files_read.push_back(path);
    if (const auto failure = read_failures.find(path); failure != read_failures.end())
      return std::unexpected(failure->second);
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::unexpected(ReadError{ReadFailure::Unreadable, "cannot open"});
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (bytes.size() > max_bytes) return std::unexpected(ReadError{ReadFailure::TooLarge, "large"});
    return bytes;
  }

  bool set_clipboard_text(const std::string& text) override {
    if (clipboard_fails) return false;
    clipboard_text = text;
    return true;
  }
  bool set_clipboard_image(const RgbaBitmap& image) override {
    if (clipboard_fails) return false;
    clipboard = image;
    return true;
  }
  std::optional<RgbaBitmap> clipboard_image() override { return clipboard; }

  bool open_link(const std::string& link) override {
    if (open_link_fails) return false;
    opened_links.push_back(link);
    return true;
  }

  std::optional<std::string> ui_language() override { return language; }
  std::optional<bool> system_dark() override { return dark; }
  std::int32_t utc_offset_minutes(std::int64_t /*unix_seconds*/) override { return utc_offset; }

  void attach_window(void* glfw_window) override { window = glfw_window; }
  void pump_events() override { ++pumps; }

  std::vector<SystemFont> fonts_for_character(char32_t character) override {
    font_queries.push_back(character);
    return system_fonts;
  }

 private:
  static std::optional<std::filesystem::path> next(
      std::deque<std::optional<std::filesystem::path>>& answers) {
    if (answers.empty()) return std::nullopt;
    std::optional<std::filesystem::path> answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace quillfen
