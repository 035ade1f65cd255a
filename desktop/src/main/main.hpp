#pragma once
// Start-up and shutdown: the log, the fatal-error path, the window options and the run loop.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.hpp"
#include "render.hpp"

namespace quillfen {
class App;
}

namespace quillfen::main {

// The window the run loop opens; sizes and positions in points.
struct WindowOptions {
  std::string title = "Quillfen";
  std::string app_id = "Tallowmer.Quillfen";
  float width = 1180, height = 780;
  float min_width = 720, min_height = 520;
  std::optional<float> x, y;  // absent: centred
  bool maximized = false;
  std::optional<RgbaBitmap> icon;
};

// Fits the options to the work area (pixels) at the DPI; returns the log line it wrote, if
// any. Without a usable work area the defaults stay.
std::optional<std::string> fit_to_work_area(WindowOptions& options, std::optional<WorkArea> area,
                                            std::optional<float> dpi);

// Logs the message at Error, flushes, and shows the fatal-error box (language detected afresh,
// with the log's path). Uses the platform set by set_fatal_platform; logs only without one.
void show_fatal_error(const std::string& message);
// "panic at {file}:{line}: {message}" through show_fatal_error.
void panic_hook(std::string_view file, unsigned line, std::string_view message);
// The platform that shows the fatal-error box; nullptr removes it.
void set_fatal_platform(Platform* platform);
// Makes panic_hook the process panic hook (log::panic) and routes exceptions that escape any
// thread to it (std::set_terminate).
void install_panic_hook();

// Runs the GLFW window with the App until it closes; an error text when the window system
// failed. Exceptions from the App propagate.
std::optional<std::string> run_window(Platform& platform, const WindowOptions& options);

// Between frames, with the window's GL context current: builds the font atlas and its texture
// again when the App met characters the atlas lacks.
void refresh_font_atlas(App& app);

// The program: returns the process exit code.
int main();

}  // namespace quillfen::main
