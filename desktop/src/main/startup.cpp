#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <expected>
#include <memory>
#include <string>
#include <system_error>
#include <variant>

#include <GLFW/glfw3.h>

#include "app/files.hpp"
#include "assets.hpp"
#include "fault.hpp"
#include "i18n.hpp"
#include "log.hpp"
#include "main/file_logger.hpp"
#include "main/main.hpp"
#include "pictures.hpp"
#include "quillfen_version.hpp"
#include "storage.hpp"

namespace quillfen::main {
namespace {

Platform* fatal_platform = nullptr;
// The log file in use when it is not the one in the data folder; set once before any thread.
std::filesystem::path log_elsewhere;

// Opens the log in the data folder, or, when that folder cannot hold it, the fallback one (on
// Linux the standard error as the last resort). `trouble` gets the reason for the log.
std::FILE* open_some_log(const std::filesystem::path& log_path, std::string& trouble) {
  std::error_code error;
  std::filesystem::create_directories(log_path.parent_path(), error);
  rotate_log(log_path);
  errno = 0;
  std::FILE* file = open_log(log_path);
  if (file != nullptr) return file;
  const int open_error = errno;
  trouble = "log " + app::path_text(log_path) + ": " +
            (error ? error.message() : std::generic_category().message(open_error));
  if (const std::optional<std::filesystem::path> fallback = storage::fallback_log_path()) {
    rotate_log(*fallback);
    file = open_log(*fallback);
    if (file != nullptr) {
      log_elsewhere = *fallback;
      trouble += "; logging to " + app::path_text(*fallback);
      return file;
    }
  }
#ifndef _WIN32
  // Never closed: the logger is never destroyed.
  return stderr;
#else
  return nullptr;
#endif
}

// Shortest decimal form of a float; whole numbers have no fraction ("600", "1066.6666").
std::string plain_number(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof(text), value);
  return std::string(text, result.ptr);
}

[[noreturn]] void on_terminate() {
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const Fault& fault) {
      panic_hook(fault.file, fault.line, fault.message);
    } catch (const std::exception& error) {
      panic_hook("unknown", 0, error.what());
    } catch (...) {
      panic_hook("unknown", 0, "");
    }
  } else {
    panic_hook("unknown", 0, "terminate called");
  }
  std::abort();
}

// The user's own language for a message shown before the App exists: the saved one when the
// library names it, else the system's.
Lang language_for(const std::filesystem::path& data_dir, Platform& platform) {
  const storage::ReadResult saved = storage::read_library(storage::library_path(data_dir));
  if (const Library* library = std::get_if<Library>(&saved); library && library->lang)
    return *library->lang;
  return i18n::detect_lang(platform);
}

// A second copy of the program on the same data folder says so and ends, writing no file (not
// even the log, which belongs to the copy that runs).
int tell_already_open(const std::filesystem::path& data_dir) {
  const bool glfw_ready = glfwInit() == GLFW_TRUE;
  std::unique_ptr<Platform> platform = make_system_platform();
  const std::string text(i18n::text(language_for(data_dir, *platform), TextKey::AlreadyOpen));
  std::fprintf(stderr, "%s\n", text.c_str());
  platform->message_box("Quillfen", text);
  platform.reset();
  if (glfw_ready) glfwTerminate();
  return 0;
}

}  // namespace

std::optional<std::string> fit_to_work_area(WindowOptions& options, std::optional<WorkArea> area,
                                            std::optional<float> dpi) {
  if (!area || area->width == 0 || area->height == 0) return std::nullopt;
  const float scale = ui_scale_of_dpi(dpi);
  const float w = static_cast<float>(area->width) / scale;
  const float h = static_cast<float>(area->height) / scale;
  if (w >= 1220 && h >= 840) return std::nullopt;
  options.width = std::max(w - 16, 640.0f);
  options.height = std::max(h - 48, 480.0f);
  options.min_width = std::min(options.width, 720.0f);
  options.min_height = std::min(options.height, 520.0f);
  options.x = static_cast<float>(area->x) / scale + 8;
  options.y = static_cast<float>(area->y) / scale + 8;
  options.maximized = true;
  std::string line =
      "small work area " + plain_number(w) + "x" + plain_number(h) + ": opening maximized";
  log::info(line);
  return line;
}

void set_fatal_platform(Platform* platform) {
  fatal_platform = platform;
}

void show_fatal_error(const std::string& message) {
  log::error(message);
  log::flush();
  if (fatal_platform == nullptr) return;
  const Lang lang = i18n::detect_lang(*fatal_platform);
  const std::string text =
      std::string(i18n::text(lang, TextKey::HitAProblem)) + "\n\n" +
      app::path_text(log_elsewhere.empty() ? storage::log_path() : log_elsewhere);
  fatal_platform->message_box("Quillfen", text);
}

void panic_hook(std::string_view file, unsigned line, std::string_view message) {
  show_fatal_error("panic at " + std::string(file) + ":" + std::to_string(line) + ": " +
                   std::string(message));
}

void install_panic_hook() {
  log::set_panic_handler(panic_hook);
  std::set_terminate(on_terminate);
}

int main() {
  const std::filesystem::path data_dir = storage::data_dir();
  // Taken before anything is written, and held until the process ends.
  std::expected<storage::FolderLock, storage::LockFailure> lock =
      storage::lock_data_folder(data_dir);
  if (!lock && lock.error().held_elsewhere) return tell_already_open(data_dir);

  std::string log_trouble;
  // Never destroyed: a detached batch worker may still log while the process exits, and the
  // file is unbuffered, so nothing waits to be written.
  static FileLogger* const logger =
      new FileLogger(open_some_log(storage::log_path(data_dir), log_trouble));
  log::set_sink(logger);
  log::info(std::string(NAME_AND_VERSION) + " starting");
  if (!log_trouble.empty()) log::warn(log_trouble);
  if (lock) {
    storage::remove_leftovers(data_dir);
  } else {
    // Without the lock nothing guards the library against a second copy; the program still
    // runs (a folder that cannot hold the lock cannot take a save either, and says so then).
    log::warn("data folder not locked: " + lock.error().text);
  }
  install_panic_hook();

  WindowOptions options;
  if (auto icon = core::decode_image(assets::window_icon_png())) options.icon = std::move(*icon);

  // GTK starts after GLFW; the platform then answers for the work area too.
  const bool glfw_ready = glfwInit() == GLFW_TRUE;
  std::unique_ptr<Platform> platform = make_system_platform();
  set_fatal_platform(platform.get());

  std::optional<std::string> failure;
  if (!glfw_ready) {
    const char* description = nullptr;
    glfwGetError(&description);
    failure = std::string("GLFW could not start: ") +
              (description != nullptr ? description : "no reason given");
  } else {
    fit_to_work_area(options, platform->work_area(), platform->system_dpi());
    try {
      failure = run_window(*platform, options);
    } catch (const Fault& fault) {
      // A fault on the UI thread ends the program after the hook, without the closing lines.
      panic_hook(fault.file, fault.line, fault.message);
      set_fatal_platform(nullptr);
      return 101;
    }
  }
  if (failure) show_fatal_error("window system error: " + *failure);
  set_fatal_platform(nullptr);
  platform.reset();
  if (glfw_ready) glfwTerminate();
  log::info("Quillfen closed");
  log::flush();
  return 0;
}

}  // namespace quillfen::main
