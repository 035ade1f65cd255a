#include "main/frame_pacing.hpp"

#include <algorithm>

namespace quillfen::main {

void FramePacing::drawn(double now, std::optional<double> repaint_after) {
  if (input_) {
    settle_frames_ = FRAMES_AFTER_INPUT;
    input_ = false;
  } else if (settle_frames_ > 0) {
    --settle_frames_;
  }
  repaint_at_.reset();
  if (repaint_after) repaint_at_ = now + std::max(0.0, *repaint_after);
}

bool FramePacing::frame_due(double now) const {
  return input_ || settle_frames_ > 0 || (repaint_at_ && now >= *repaint_at_);
}

double FramePacing::wait(double now) const {
  if (frame_due(now)) return 0;
  if (!repaint_at_) return IDLE_WAIT_SECONDS;
  return std::clamp(*repaint_at_ - now, 0.0, IDLE_WAIT_SECONDS);
}

}  // namespace quillfen::main
