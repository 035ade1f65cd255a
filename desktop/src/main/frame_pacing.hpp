#pragma once
// When the run loop draws: at once after input (and a few frames more so that ImGui settles), when
// a repaint the App asked for falls due, and never while nothing is pending. Between frames the
// loop still wakes often enough to pump the GTK queue.
#include <optional>

namespace quillfen::main {

class FramePacing {
 public:
  // Longest wait for input; the GTK queue is pumped at least this often, drawn or not.
  static constexpr double IDLE_WAIT_SECONDS = 0.25;
  // Frames drawn after input, so that ImGui settles (hover, focus, layout of the next frame).
  static constexpr int FRAMES_AFTER_INPUT = 3;

  // A frame that took longer than this held a modal dialog (or long work): what came of it is
  // drawn at once.
  static constexpr double LONG_FRAME_SECONDS = 0.25;
  // While a text field has the keyboard, the caret blinks (ImGui shows it 0.8 s of every 1.2 s).
  static constexpr double CARET_BLINK_SECONDS = 0.4;
  // At most this many frames in a row are drawn for measuring alone (a guard against a window
  // that never settles).
  static constexpr int MAX_MEASURING_FRAMES = 8;

  // Input, a drop, a focus or size change, or a changed system look: draw at once.
  void input() { input_ = true; }
  // The frame just drawn left a window unshown while ImGui measured it (a toast, a popup or a
  // window in its first frame): draw the next one at once, so that it shows without input.
  void measuring() {
    if (measuring_frames_ < MAX_MEASURING_FRAMES) measure_next_ = true;
  }
  // A frame was begun at `started` and drawn by `now`; `repaint_after` is what the App asked
  // for during it, `typing` whether a text field has the keyboard.
  void drawn(double started, double now, std::optional<double> repaint_after, bool typing);
  bool frame_due(double now) const;
  // Seconds to wait for events before asking again: 0 when a frame is due.
  double wait(double now) const;

 private:
  bool input_ = true;  // the first frame
  int settle_frames_ = 0;
  bool measure_next_ = false;
  int measuring_frames_ = 0;
  std::optional<double> repaint_at_;
};

}  // namespace quillfen::main
