// The GLFW window with Dear ImGui on OpenGL 3, and the frame loop around App::ui.
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "app.hpp"
#include "app/test_probe.hpp"
#include "main/frame_pacing.hpp"
#include "main/main.hpp"
#include "storage.hpp"
#include "theme.hpp"

namespace quillfen::main {
namespace {

struct WindowState {
  std::vector<std::filesystem::path> dropped;
  bool input = false;
};

WindowState& state_of(GLFWwindow* window) {
  return *static_cast<WindowState*>(glfwGetWindowUserPointer(window));
}

std::string glfw_error_text() {
  const char* description = nullptr;
  const int code = glfwGetError(&description);
  if (code == GLFW_NO_ERROR) return "unknown error";
  return description != nullptr ? description : "GLFW error " + std::to_string(code);
}

// Installed before ImGui's backend, which chains to them.
void install_input_callbacks(GLFWwindow* window) {
  glfwSetDropCallback(window, [](GLFWwindow* w, int count, const char** paths) {
    WindowState& state = state_of(w);
    // GLFW hands over UTF-8; a path built from a plain string would go through the ANSI code
    // page on Windows.
    for (int i = 0; i < count; ++i)
      state.dropped.emplace_back(std::u8string(reinterpret_cast<const char8_t*>(paths[i])));
    state.input = true;
  });
  glfwSetCursorPosCallback(window, [](GLFWwindow* w, double, double) { state_of(w).input = true; });
  glfwSetMouseButtonCallback(window,
                             [](GLFWwindow* w, int, int, int) { state_of(w).input = true; });
  glfwSetScrollCallback(window, [](GLFWwindow* w, double, double) { state_of(w).input = true; });
  glfwSetKeyCallback(window, [](GLFWwindow* w, int, int, int, int) { state_of(w).input = true; });
  glfwSetCharCallback(window, [](GLFWwindow* w, unsigned int) { state_of(w).input = true; });
  glfwSetWindowSizeCallback(window, [](GLFWwindow* w, int, int) { state_of(w).input = true; });
  glfwSetWindowFocusCallback(window, [](GLFWwindow* w, int) { state_of(w).input = true; });
  // Uncovered or restored: the window's contents must be drawn again.
  glfwSetWindowRefreshCallback(window, [](GLFWwindow* w) { state_of(w).input = true; });
}

// ImGui does not show a window in the first frame it is drawn (a toast, a popup, an auto-sized
// window): it measures it there and shows it in the next one.
bool window_still_measuring() {
  for (const ImGuiWindow* window : GImGui->Windows) {
    if (window->Active &&
        (window->HiddenFramesCannotSkipItems > 0 || window->HiddenFramesCanSkipItems > 0)) {
      return true;
    }
  }
  return false;
}

// For tests that count the program's frames: with QUILLFEN_FRAME_LOG naming a file, the App's
// test probe appends the time of every frame shown to it.
class FrameLog : public app::TestProbe {
 public:
  // The log, or none (no probe) when the variable names no file.
  static std::unique_ptr<FrameLog> from_environment() {
    const char* path = std::getenv("QUILLFEN_FRAME_LOG");
    if (path == nullptr || *path == 0) return nullptr;
    auto log = std::make_unique<FrameLog>();
    log->out_.open(path, std::ios::app);
    return log;
  }
  void frame_shown(double seconds) override {
    if (out_.is_open()) out_ << seconds << '\n' << std::flush;
  }

 private:
  std::ofstream out_;
};

}  // namespace

std::optional<std::string> run_window(Platform& platform, const WindowOptions& options) {
  const float scale = ui_scale_of_dpi(platform.system_dpi());
  auto pixels = [scale](float points) { return static_cast<int>(std::lround(points * scale)); };

  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_MAXIMIZED, options.maximized ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  glfwWindowHintString(GLFW_X11_CLASS_NAME, options.app_id.c_str());
  glfwWindowHintString(GLFW_X11_INSTANCE_NAME, options.app_id.c_str());
  GLFWwindow* window = glfwCreateWindow(pixels(options.width), pixels(options.height),
                                        options.title.c_str(), nullptr, nullptr);
  if (window == nullptr) return glfw_error_text();

  WindowState state;
  glfwSetWindowUserPointer(window, &state);
  glfwSetWindowSizeLimits(window, pixels(options.min_width), pixels(options.min_height),
                          GLFW_DONT_CARE, GLFW_DONT_CARE);
  if (options.icon) {
    GLFWimage image{static_cast<int>(options.icon->width), static_cast<int>(options.icon->height),
                    const_cast<unsigned char*>(options.icon->pixels.data())};
    glfwSetWindowIcon(window, 1, &image);
  }
  if (options.x && options.y) {
    glfwSetWindowPos(window, pixels(*options.x), pixels(*options.y));
  } else if (std::optional<WorkArea> area = platform.work_area()) {
    const int width = pixels(options.width), height = pixels(options.height);
    glfwSetWindowPos(window, area->x + std::max(0, static_cast<int>(area->width) - width) / 2,
                     area->y + std::max(0, static_cast<int>(area->height) - height) / 2);
  }
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);
  install_input_callbacks(window);
  platform.attach_window(window);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the program keeps its own settings
  io.LogFilename = nullptr;
  ImGui_ImplGlfw_InitForOpenGL(window, true);
  ImGui_ImplOpenGL3_Init("#version 130");

  {
    std::unique_ptr<Textures> textures = make_gl_textures();
    std::unique_ptr<App> app = App::create(platform, *textures, storage::data_dir());
    glfwShowWindow(window);
    FramePacing pacing;
    const std::unique_ptr<FrameLog> frame_log = FrameLog::from_environment();
    app->probe = frame_log.get();
    std::optional<bool> system_dark = platform.system_dark();
    while (!glfwWindowShouldClose(window)) {
      platform.pump_events();
      const double wait = pacing.wait(glfwGetTime());
      if (wait <= 0)
        glfwPollEvents();
      else
        glfwWaitEventsTimeout(wait);
      if (state.input) {
        pacing.input();
        state.input = false;
      }
      // The theme may follow the system's, which can change without any input.
      if (const std::optional<bool> dark = platform.system_dark(); dark != system_dark) {
        system_dark = dark;
        pacing.input();
      }
      if (!pacing.frame_due(glfwGetTime())) continue;
      const double frame_started = glfwGetTime();

      refresh_font_atlas(*app);
      ImGui_ImplOpenGL3_NewFrame();
      ImGui_ImplGlfw_NewFrame();
      ImGui::NewFrame();
      app->files_hovered = false;  // GLFW 3.3 reports no drag-over
      app->dropped_files.insert(app->dropped_files.end(), state.dropped.begin(),
                                state.dropped.end());
      state.dropped.clear();
      app->ui();
      ImGui::Render();

      int width = 0, height = 0;
      glfwGetFramebufferSize(window, &width, &height);
      glViewport(0, 0, width, height);
      const ImVec4 clear = theme::vec(theme::palette().window_background);
      glClearColor(clear.x, clear.y, clear.z, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
      glfwSwapBuffers(window);
      pacing.drawn(frame_started, glfwGetTime(), app->repaint_after, io.WantTextInput);
      if (window_still_measuring()) pacing.measuring();
      if (app->probe != nullptr) app->probe->frame_shown(glfwGetTime());
    }
    // The App's textures go while the GL context still exists.
    app.reset();
    textures.reset();
  }

  platform.attach_window(nullptr);
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplGlfw_Shutdown();
  ImGui::DestroyContext();
  glfwDestroyWindow(window);
  return std::nullopt;
}

}  // namespace quillfen::main
