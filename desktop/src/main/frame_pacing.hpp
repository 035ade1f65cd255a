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

  // Input, a drop, a focus or size change, or a changed system look: draw at once.
  void input() { input_ = true; }
  // A frame was drawn at `now`; `repaint_after` is what the App asked for during it.
  void drawn(double now, std::optional<double> repaint_after);
  bool frame_due(double now) const;
  // Seconds to wait for events before asking again: 0 when a frame is due.
  double wait(double now) const;

 private:
  bool input_ = true;  // the first frame
  int settle_frames_ = 0;
  std::optional<double> repaint_at_;
};

}  // namespace quillfen::main
