// Frame-time probes of the window: the whole App::ui of one frame on the UI thread, with the
// fake platform and textures that only count what is uploaded. My codes with thousands of saved
// codes (the frame that opens the tab, a frame while scrolling, the memory the tab holds) and
// typing in a long plain text (the frame of a keystroke, and one with no change).
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "app.hpp"
#include "app/test_probe.hpp"
#include "platform/fake/fake_platform.hpp"
#include "textures.hpp"
// The same probes build against a program that draws everything on the UI thread, so figures
// before and after a change come from one benchmark.
#if __has_include("app/workers.hpp")
#include "app/workers.hpp"
#define QUILLFEN_BENCH_HAS_WORKERS 1
#endif

namespace quillfen {
namespace {

// Texture ids that remember how many bytes each upload would hold on the GPU (with software GL
// they are the program's own memory).
class CountingTextures final : public Textures {
 public:
  TextureId upload(const std::string& /*name*/, const RgbaBitmap& image) override {
    const auto id = reinterpret_cast<TextureId>(next_++);
    const std::size_t bytes = image.pixels.size();
    sizes_[id] = bytes;
    live_bytes += bytes;
    ++uploads;
    return id;
  }
  void release(TextureId id) override {
    const auto found = sizes_.find(id);
    if (found == sizes_.end()) return;
    live_bytes -= found->second;
    sizes_.erase(found);
  }
  std::size_t live_bytes = 0;
  std::size_t uploads = 0;

 private:
  std::uintptr_t next_ = 1;
  std::unordered_map<TextureId, std::size_t> sizes_;
};

class Items final : public app::TestProbe {
 public:
  void item_drawn(std::string_view label, const app::ItemRect& rect) override {
    items.insert_or_assign(std::string(label), rect);
  }
  std::map<std::string, app::ItemRect, std::less<>> items;
};

double resident_mb() {
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// One window of 1180 x 780 points driven frame by frame, as the run loop drives it.
class Window {
 public:
  Window() {
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(1180, 780);
    io.DeltaTime = 1.0f / 60.0f;
    // As the OpenGL backend reports it: a window's draw list may pass 65,536 vertices.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    io.KeyMap[ImGuiKey_End] = 269;
    io.KeyMap[ImGuiKey_Backspace] = 259;
    // Keyboard navigation, which the program turns on, needs its "activate" key mapped.
    io.KeyMap[ImGuiKey_Space] = 32;
    folder_ = std::filesystem::temp_directory_path() /
              ("quillfen-frames-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    app_ = App::create(platform_, textures, folder_);
    app_->probe = &items_;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    // Past the splash, with the first preview shown.
    for (int i = 0; i < 50; ++i) frame(1.0 / 60);
    settle();
  }
  ~Window() {
    app_.reset();
    ImGui::DestroyContext(context_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  App& app() { return *app_; }

  // One frame; its UI-thread time in seconds.
  double frame(double dt = 1.0 / 60) {
    ImGui::GetIO().DeltaTime = static_cast<float>(dt);
    const auto start = std::chrono::steady_clock::now();
    ImGui::NewFrame();
    app_->ui();
    ImGui::Render();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  // Waits until the background pictures are done, and shows them.
  void settle() {
#ifdef QUILLFEN_BENCH_HAS_WORKERS
    for (int i = 0; i < 4; ++i) {
      app::background(*app_).wait_idle();
      frame();
    }
#endif
    frame();
  }

  std::optional<app::ItemRect> item(std::string_view label) const {
    const auto found = items_.items.find(label);
    if (found == items_.items.end()) return std::nullopt;
    return found->second;
  }

  void click(const app::ItemRect& rect) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(rect.centre_x(), rect.centre_y());
    frame();
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    frame();
  }

  void press(int key) {
    ImGuiIO& io = ImGui::GetIO();
    io.KeysDown[key] = true;
    frame();
    io.KeysDown[key] = false;
    frame();
  }

  CountingTextures textures;

 private:
  FakePlatform platform_;
  Items items_;
  std::filesystem::path folder_;
  ImGuiContext* context_ = nullptr;
  std::unique_ptr<App> app_;
};

// Saved codes as a user collects them: links and plain texts with names.
void fill_library(App& app, std::size_t codes) {
  app.library.codes.clear();
  for (std::size_t i = 0; i < codes; ++i) {
    Design design;
    design.name = "Code " + std::to_string(i);
    if (i % 3 == 2)
      design.payload = Payload{Payload::Text{"Table " + std::to_string(i) + " of the shop"}};
    else
      design.payload = Payload{Payload::Link{"https://example.com/c/" + std::to_string(i)}};
    app.library.codes.push_back(std::move(design));
  }
}

// The frame that opens the My codes tab.
void BM_MyCodesFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<Window>();
    fill_library(window->app(), static_cast<std::size_t>(state.range(0)));
    window->app().tab = Tab::MyCodes;
    state.ResumeTiming();
    window->frame();
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MyCodesFirstFrame)
    ->Arg(30)
    ->Arg(5000)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

// Frames while the grid scrolls with the mouse wheel, down and back up, with its pictures
// being made meanwhile.
void BM_MyCodesScrollFrame(benchmark::State& state) {
  Window window;
  fill_library(window.app(), static_cast<std::size_t>(state.range(0)));
  window.app().tab = Tab::MyCodes;
  window.frame();
  window.settle();
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = ImVec2(590, 400);
  int frames = 0;
  const std::size_t uploads = window.textures.uploads;
  for (auto _ : state) {
    // 150 frames down, 150 up, at 60 frames a second as on a screen, so that the workers
    // make pictures meanwhile as they would.
    io.MouseWheel = (frames++ / 150) % 2 == 0 ? -1.0f : 1.0f;
    const double seconds = window.frame();
    state.SetIterationTime(seconds);
    std::this_thread::sleep_for(std::chrono::duration<double>(std::max(0.0, 1.0 / 60 - seconds)));
  }
  io.MouseWheel = 0;
  // Pictures made on the way, so a grid that did not scroll shows.
  state.counters["pictures"] = static_cast<double>(window.textures.uploads - uploads);
}
BENCHMARK(BM_MyCodesScrollFrame)
    ->Arg(30)
    ->Arg(5000)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

// What the process holds with the tab open and its pictures made: resident memory plus the
// textures (which software GL keeps in the process too). Run alone, once with no codes.
void BM_MyCodesMemory(benchmark::State& state) {
  for (auto _ : state) {
    Window window;
    fill_library(window.app(), static_cast<std::size_t>(state.range(0)));
    window.app().tab = Tab::MyCodes;
    window.frame();
    window.settle();
    for (int i = 0; i < 30; ++i) window.frame();
    window.settle();
    state.counters["rss_mb"] = resident_mb();
    state.counters["texture_mb"] = static_cast<double>(window.textures.live_bytes) / 1048576.0;
    state.counters["memory_mb"] =
        resident_mb() + static_cast<double>(window.textures.live_bytes) / 1048576.0;
  }
}
BENCHMARK(BM_MyCodesMemory)->Arg(0)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A window in the Make tab with a plain text of `length` characters less one (1,200 is the
// most a code takes), its box focused and the cursor at the end.
std::unique_ptr<Window> typing_window(std::size_t length) {
  auto window = std::make_unique<Window>();
  std::string text;
  while (text.size() < length) text += "Lorem ipsum dolor sit amet, consectetur adipiscing. ";
  text.resize(length - 1);
  window->app().make.design.payload = Payload{Payload::Text{text}};
  window->frame();
  window->settle();
  if (std::optional<app::ItemRect> box = window->item("Text")) window->click(*box);
  window->press(269);  // End
  window->settle();
  // Past the print sheet's redraw, which follows a quarter second after the last change.
  for (int i = 0; i < 30; ++i) window->frame();
  return window;
}

// A character typed (alternately a letter, reaching the full length, and a backspace), and
// the frames until the picture of the new text is shown: the longest of them is the time the
// window stood still for the keystroke.
void BM_TypingKeystrokeFrame(benchmark::State& state) {
  std::unique_ptr<Window> window = typing_window(static_cast<std::size_t>(state.range(0)));
  ImGuiIO& io = ImGui::GetIO();
  bool letter = true;
  double key_frames = 0, picture_frames = 0;
  for (auto _ : state) {
    if (letter)
      io.AddInputCharacter('x');
    else
      io.KeysDown[259] = true;
    const double key = window->frame();
    io.KeysDown[259] = false;
    letter = !letter;
    double longest = key;
    // Shown once the preview belongs to the text in the box.
    for (int i = 0; i < 8; ++i) {
      const App& app = window->app();
      if (app.make.preview && app.make.preview->key == app.make.design.to_json()) break;
#ifdef QUILLFEN_BENCH_HAS_WORKERS
      app::background(window->app()).wait_idle();
#endif
      const double next = window->frame();
      picture_frames += next;
      longest = std::max(longest, next);
    }
    key_frames += key;
    state.SetIterationTime(longest);
  }
  state.counters["key_frame_ms"] =
      benchmark::Counter(key_frames * 1000, benchmark::Counter::kAvgIterations);
  state.counters["later_frames_ms"] =
      benchmark::Counter(picture_frames * 1000, benchmark::Counter::kAvgIterations);
  const std::optional<Preview>& preview = window->app().make.preview;
  if (!preview || preview->rendered() == nullptr) {
    state.SkipWithError(("the long text was not drawn: error " +
                         std::to_string(preview ? preview->error().value_or(255) : 254))
                            .c_str());
  }
}
BENCHMARK(BM_TypingKeystrokeFrame)
    ->Arg(20)
    ->Arg(1200)
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

// A frame with nothing typed, the box still focused.
void BM_TypingIdleFrame(benchmark::State& state) {
  std::unique_ptr<Window> window = typing_window(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) state.SetIterationTime(window->frame());
}
BENCHMARK(BM_TypingIdleFrame)
    ->Arg(1200)
    ->UseManualTime()
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);

// The longest frame in the half second after a keystroke, once its picture is shown: the print
// sheet is redrawn on the UI thread a quarter second after the last change.
void BM_TypingPauseFrame(benchmark::State& state) {
  std::unique_ptr<Window> window = typing_window(static_cast<std::size_t>(state.range(0)));
  ImGuiIO& io = ImGui::GetIO();
  bool letter = true;
  for (auto _ : state) {
    if (letter)
      io.AddInputCharacter('x');
    else
      io.KeysDown[259] = true;
    window->frame();
    io.KeysDown[259] = false;
    letter = !letter;
    double longest = 0;
    for (int i = 0; i < 30; ++i) {
#ifdef QUILLFEN_BENCH_HAS_WORKERS
      app::background(window->app()).wait_idle();
#endif
      longest = std::max(longest, window->frame());
    }
    state.SetIterationTime(longest);
  }
}
BENCHMARK(BM_TypingPauseFrame)
    ->Arg(1200)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillfen
