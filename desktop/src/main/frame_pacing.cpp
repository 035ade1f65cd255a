/*
 * Keeps four reasons to draw (input, a measuring request, settle frames and a repaint time) that
 * frame_due and wait only read; drawn uses them up, so it runs once after each frame.
 */
#include "main/frame_pacing.hpp"

#include <algorithm>

namespace quillfen::main {

void FramePacing::drawn(double started, double now, std::optional<double> repaint_after,
                        bool typing) {
  measuring_frames_ = measure_next_ ? measuring_frames_ + 1 : 0;
  measure_next_ = false;
  if (input_) {
    settle_frames_ = FRAMES_AFTER_INPUT;
    input_ = false;
  } else if (settle_frames_ > 0) {
    --settle_frames_;
  }
  if (typing) {
    repaint_after = std::min(repaint_after.value_or(CARET_BLINK_SECONDS), CARET_BLINK_SECONDS);
  }
  repaint_at_.reset();
  if (repaint_after) repaint_at_ = now + std::max(0.0, *repaint_after);
  // Comes after input_ was cleared above, so the next frame is due and refills settle_frames_.
  if (now - started > LONG_FRAME_SECONDS) input_ = true;
}

bool FramePacing::frame_due(double now) const {
  return input_ || measure_next_ || settle_frames_ > 0 || (repaint_at_ && now >= *repaint_at_);
}

double FramePacing::wait(double now) const {
  if (frame_due(now)) return 0;
  if (!repaint_at_) return IDLE_WAIT_SECONDS;
  return std::clamp(*repaint_at_ - now, 0.0, IDLE_WAIT_SECONDS);
}

}  // namespace quillfen::main
