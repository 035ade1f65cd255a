#pragma once
// Drives App::ui through frames without a window: an ImGui context with no renderer, the fake
// platform, fake textures and a temporary data folder. Time advances only when a test says so
// (ImGui::GetTime() is the sum of the frames' DeltaTime). Every test frame is made here, and
// the App's test probe records where items were drawn, so that a test can click them.
//
//   AppHarness h;            // App::create on an empty data folder
//   h.skip_splash();         // frames until the splash (0.7 s) is over
//   h.press_ctrl(app::key::Num2);
//   EXPECT_EQ(h.app().tab, Tab::Print);
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app.hpp"
#include "app/test_probe.hpp"
#include "app/workers.hpp"
#include "oracles.hpp"
#include "platform/fake/fake_platform.hpp"
#include "textures.hpp"

namespace quillfen::testing {

// Where the frames drew each chip, box and button, by label, as the App's test probe reports it.
class ItemRecorder : public app::TestProbe {
 public:
  void forget_items() override { items_.clear(); }
  void item_drawn(std::string_view label, const app::ItemRect& rect) override {
    items_.insert_or_assign(std::string(label), rect);
  }
  std::optional<app::ItemRect> find(std::string_view label) const {
    const auto found = items_.find(label);
    if (found == items_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::map<std::string, app::ItemRect, std::less<>> items_;
};

class AppHarness {
 public:
  // prepare runs before App::create, on the empty data folder and the fake platform (write a
  // codes.json, set the system language).
  using Prepare = std::function<void(const std::filesystem::path& data_dir, FakePlatform&)>;
  explicit AppHarness(const Prepare& prepare = {}, ImVec2 display = ImVec2(1180, 780)) {
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = display;
    io.DeltaTime = 1.0f / 60.0f;
    // As ImGui's GLFW backend reports it; panels can then be resized from their edges.
    io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors;
    // The same key indices as ImGui's GLFW backend, so text boxes see Tab, arrows and Ctrl+A.
    io.KeyMap[ImGuiKey_Tab] = 258;
    io.KeyMap[ImGuiKey_LeftArrow] = 263;
    io.KeyMap[ImGuiKey_RightArrow] = 262;
    io.KeyMap[ImGuiKey_UpArrow] = 265;
    io.KeyMap[ImGuiKey_DownArrow] = 264;
    io.KeyMap[ImGuiKey_Backspace] = 259;
    io.KeyMap[ImGuiKey_Delete] = 261;
    io.KeyMap[ImGuiKey_Enter] = 257;
    io.KeyMap[ImGuiKey_Escape] = 256;
    io.KeyMap[ImGuiKey_Space] = 32;  // keyboard navigation's "activate"
    io.KeyMap[ImGuiKey_KeyPadEnter] = 335;
    io.KeyMap[ImGuiKey_Home] = 268;
    io.KeyMap[ImGuiKey_End] = 269;
    io.KeyMap[ImGuiKey_A] = 'A';
    io.KeyMap[ImGuiKey_C] = 'C';
    io.KeyMap[ImGuiKey_V] = 'V';
    io.KeyMap[ImGuiKey_X] = 'X';
    io.KeyMap[ImGuiKey_Y] = 'Y';
    io.KeyMap[ImGuiKey_Z] = 'Z';
    // Text boxes cut, copy and paste through the fake platform's clipboard text, as they go
    // through the system clipboard in the program.
    io.ClipboardUserData = &platform;
    io.GetClipboardTextFn = [](void* user) -> const char* {
      const auto* fake = static_cast<FakePlatform*>(user);
      return fake->clipboard_text ? fake->clipboard_text->c_str() : nullptr;
    };
    io.SetClipboardTextFn = [](void* user, const char* text) {
      static_cast<FakePlatform*>(user)->set_clipboard_text(text);
    };
    data_dir_ = folder_.path() / "data";
    std::filesystem::create_directories(data_dir_);
    if (prepare) prepare(data_dir_, platform);
    app_ = App::create(platform, textures, data_dir_);
    app_->clock = [this] { return platform.clock; };
    app_->probe = &items_;
    // Pictures are drawn as they are asked for, so a frame's preview and thumbnails are ready
    // in the frame that asked; use_worker_threads() gives the program's threads instead.
    app::background(*app_).set_inline(true);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  }

  ~AppHarness() {
    app_.reset();
    ImGui::DestroyContext(context_);
  }
  AppHarness(const AppHarness&) = delete;
  AppHarness& operator=(const AppHarness&) = delete;

  App& app() { return *app_; }
  const std::filesystem::path& data_dir() const { return data_dir_; }
  // A scratch folder beside the data folder, for files a test drops or saves.
  std::filesystem::path scratch(const std::string& name) const { return folder_.path() / name; }
  double now() const { return ImGui::GetCurrentContext()->Time; }
  // The screen rectangle of the item drawn under this label (English in tests): in the Make
  // tab's side panel, as drawn in the last frame; elsewhere as last drawn.
  std::optional<app::ItemRect> item_rect(std::string_view label) const {
    return items_.find(label);
  }
  // Whether an item was drawn under this label (as item_rect finds it).
  bool has_item(std::string_view label) const { return item_rect(label).has_value(); }
  // The centre of the item drawn under this label; a failure, and a point off the screen, when
  // none was.
  ImVec2 centre_of(std::string_view label) const {
    const std::optional<app::ItemRect> rect = item_rect(label);
    EXPECT_TRUE(rect.has_value()) << "not drawn: " << label;
    if (!rect) return ImVec2(-100, -100);
    return ImVec2(rect->centre_x(), rect->centre_y());
  }

  // One frame that advances the clock by dt seconds first.
  void frame(double dt = 1.0 / 60.0) {
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = static_cast<float>(dt > 0 ? dt : 1e-6);
    bare_frame([this] { app_->ui(); });
  }
  // Frames of dt each until the clock has moved by `seconds`.
  void run_for(double seconds, double dt = 1.0 / 30.0) {
    const double end = now() + seconds;
    while (now() + 1e-9 < end) frame(std::min(dt, end - now()));
  }
  // The preview and thumbnails are drawn on their threads, as in the program; frames then see
  // a finished picture only after wait_for_workers().
  void use_worker_threads() { app::background(*app_).set_inline(false); }
  // Blocks until the worker threads have nothing left to draw (never while they are held).
  void wait_for_workers() { app::background(*app_).wait_idle(); }
  // Held worker threads start nothing new: what is asked for meanwhile stays on its way.
  void hold_workers(bool held) { app::background(*app_).hold(held); }

  void skip_splash() {
    frame();
    run_for(0.75);
  }
  // One frame that runs only `body` (a panel, a step of the frame) instead of App::ui.
  void bare_frame(const std::function<void()>& body) {
    ImGui::NewFrame();
    body();
    ImGui::Render();
  }
  // One frame of 1/60 s that draws only `body` in a window of its own; with `logged`, gives
  // every text drawn there as ImGui's text log writes it (one line per row of items).
  std::string panel_frame(const char* window_name, ImVec2 position, ImVec2 size,
                          ImGuiWindowFlags flags, bool logged, const std::function<void()>& body) {
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    std::string text;
    bare_frame([&] {
      ImGui::SetNextWindowPos(position);
      ImGui::SetNextWindowSize(size);
      ImGui::Begin(window_name, nullptr, flags);
      if (logged) ImGui::LogToBuffer();
      body();
      if (logged) {
        text = GImGui->LogBuffer.c_str();
        ImGui::LogFinish();
      }
      ImGui::End();
    });
    return text;
  }

  // A key held with its modifiers for one frame, then released in the next.
  void press(int key, bool ctrl = false, bool shift = false, bool alt = false) {
    ImGuiIO& io = ImGui::GetIO();
    io.KeysDown[key] = true;
    io.KeyCtrl = ctrl;
    io.KeyShift = shift;
    io.KeyAlt = alt;
    frame();
    io.KeysDown[key] = false;
    io.KeyCtrl = io.KeyShift = io.KeyAlt = false;
    frame();
  }
  void press_ctrl(int key, bool shift = false) { press(key, true, shift); }

  // A primary-button click at a point: down in one frame, up in the next.
  void click(ImVec2 point) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = point;
    frame();
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    frame();
  }

  // A click on the item drawn under this label, and one more frame so that what it changed is
  // drawn.
  void click(std::string_view label) {
    click(centre_of(label));
    frame();
  }

  // A primary-button drag from one point to another over a few frames.
  void drag(ImVec2 from, ImVec2 to) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = from;
    frame();
    io.MouseDown[0] = true;
    frame();
    for (int step = 1; step <= 4; ++step) {
      io.MousePos =
          ImVec2(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4);
      frame();
    }
    io.MouseDown[0] = false;
    frame();
  }

  void type(const std::string& text) {
    ImGui::GetIO().AddInputCharactersUTF8(text.c_str());
    frame();
  }

  // Files dropped on the window, handled in the next frame.
  void drop(const std::vector<std::filesystem::path>& paths) {
    app_->dropped_files.insert(app_->dropped_files.end(), paths.begin(), paths.end());
    frame();
  }

  // Whether a window of that name (e.g. "##header", "##splash", "##toast") was drawn in the
  // last frame.
  bool drawn(const char* window_name) const {
    ImGuiWindow* window = ImGui::FindWindowByName(window_name);
    return window != nullptr && window->Active;
  }
  ImRect window_rect(const char* window_name) const {
    ImGuiWindow* window = ImGui::FindWindowByName(window_name);
    return window != nullptr ? window->Rect() : ImRect();
  }

  // What the last frame drew past the edge of the panel holding it, where nothing can scroll
  // to it: items of a tab panel (or of a window inside one) reaching past its right edge, and
  // items of the fixed header and footer reaching past their bottom. Each entry names the
  // window and the overshoot in points; empty when everything lies inside.
  std::vector<std::string> clipped() const {
    static const char* const PANELS[] = {"##side", "##central", "##header", "##footer"};
    std::vector<std::string> found;
    for (ImGuiWindow* window : GImGui->Windows) {
      if (!window->WasActive || window->Hidden || window->LastFrameActive != GImGui->FrameCount)
        continue;
      const std::string root = window->RootWindow->Name;
      if (std::find(std::begin(PANELS), std::end(PANELS), root) == std::end(PANELS)) continue;
      // A box of text scrolls or moves with its cursor: what it holds is reachable.
      if (window->Flags & ImGuiWindowFlags_HorizontalScrollbar) continue;
      // (a multi-line box is the one child window that cannot be moved)
      constexpr ImGuiWindowFlags TEXT_BOX = ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_NoMove;
      if ((window->Flags & TEXT_BOX) == TEXT_BOX) continue;
      const float right = window->DC.CursorMaxPos.x - window->WorkRect.Max.x;
      if (right > 0.5f)
        found.push_back(std::string(window->Name) + " +" + std::to_string(right) + " right");
      if (window == window->RootWindow && (root == "##header" || root == "##footer")) {
        const float below = window->DC.CursorMaxPos.y - window->Rect().Max.y;
        if (below > 0.5f) found.push_back(root + " +" + std::to_string(below) + " below");
      }
    }
    return found;
  }

  // A point over the n-th text box (0 = the topmost) of a window, found by moving the pointer
  // down a column at `x` points from the window's left edge until ImGui shows the text cursor.
  std::optional<ImVec2> find_text_box(const char* window_name, int n = 0, float x = 40) {
    const ImRect rect = window_rect(window_name);
    bool inside = false;
    for (float y = rect.Min.y + 2; y < rect.Max.y; y += 4) {
      ImGui::GetIO().MousePos = ImVec2(rect.Min.x + x, y);
      frame();
      const bool over = ImGui::GetMouseCursor() == ImGuiMouseCursor_TextInput;
      if (over && !inside && n-- == 0) return ImVec2(rect.Min.x + x, y + 4);
      inside = over;
    }
    return std::nullopt;
  }

  FakePlatform platform;
  FakeTextures textures;

 private:
  TempDir folder_;
  std::filesystem::path data_dir_;
  ItemRecorder items_;
  ImGuiContext* context_ = nullptr;
  std::unique_ptr<App> app_;
};

}  // namespace quillfen::testing
