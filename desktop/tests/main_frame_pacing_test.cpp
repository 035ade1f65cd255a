// When the run loop draws a frame and how long it waits, without a window.
#include <gtest/gtest.h>

#include <optional>

#include "main/frame_pacing.hpp"

namespace quillfen::main {
namespace {

constexpr double IDLE = FramePacing::IDLE_WAIT_SECONDS;

// Draws every frame that falls due from `now` on, asking for `repaint_after` each time, until
// none is due; gives the number drawn.
int draw_while_due(FramePacing& pacing, double now, std::optional<double> repaint_after) {
  int frames = 0;
  while (pacing.frame_due(now) && frames < 100) {
    pacing.drawn(now, now, repaint_after, false);
    ++frames;
  }
  return frames;
}

TEST(FramePacing, TheFirstFrameAndInputDrawAtOnceAndSettleForAFewFrames) {
  FramePacing pacing;
  EXPECT_TRUE(pacing.frame_due(0));
  EXPECT_EQ(pacing.wait(0), 0);
  EXPECT_EQ(draw_while_due(pacing, 0, std::nullopt), 1 + FramePacing::FRAMES_AFTER_INPUT);
  pacing.input();
  EXPECT_TRUE(pacing.frame_due(5));
  EXPECT_EQ(pacing.wait(5), 0);
  EXPECT_EQ(draw_while_due(pacing, 5, std::nullopt), 1 + FramePacing::FRAMES_AFTER_INPUT);
}

TEST(FramePacing, NothingPendingDrawsNoFrameButStillWakesToPumpEvents) {
  FramePacing pacing;
  draw_while_due(pacing, 0, std::nullopt);
  for (double now = 0; now < 10; now += IDLE) {
    EXPECT_FALSE(pacing.frame_due(now)) << now;
    EXPECT_EQ(pacing.wait(now), IDLE) << now;
  }
}

TEST(FramePacing, ARequestedRepaintIsDrawnWhenItFallsDueAndNotBefore) {
  struct Case {
    const char* what;
    double after;  // asked for during the frame drawn at 1.0
    double wait;   // the wait right after that frame
  };
  const Case cases[] = {
      {"at once (splash)", 0.0, 0.0}, {"batch progress", 0.1, 0.1}, {"timed toast", 0.25, 0.25},
      {"sheet debounce", 0.26, IDLE}, {"far off", 5.0, IDLE},
  };
  for (const Case& c : cases) {
    FramePacing pacing;
    draw_while_due(pacing, 0, std::nullopt);
    pacing.drawn(0.99, 1.0, c.after, false);
    EXPECT_NEAR(pacing.wait(1.0), c.wait, 1e-9) << c.what;
    if (c.after > 0) {
      EXPECT_FALSE(pacing.frame_due(1.0 + c.after * 0.9)) << c.what;
    }
    EXPECT_TRUE(pacing.frame_due(1.0 + c.after)) << c.what;
    // Drawn once it is due; a frame that asks for nothing more ends the repaints.
    pacing.drawn(1.0 + c.after, 1.0 + c.after, std::nullopt, false);
    EXPECT_FALSE(pacing.frame_due(100)) << c.what;
  }
}

TEST(FramePacing, ADialogHeldFrameAndAnActiveTextFieldDrawAgain) {
  FramePacing pacing;
  draw_while_due(pacing, 0, std::nullopt);
  // A frame that held a modal dialog for two seconds: its outcome is drawn at once.
  pacing.drawn(1.0, 3.0, std::nullopt, false);
  EXPECT_TRUE(pacing.frame_due(3.0));
  draw_while_due(pacing, 3.0, std::nullopt);
  EXPECT_FALSE(pacing.frame_due(50));
  // A focused text field keeps its caret blinking, and the App's sooner requests still win.
  pacing.drawn(60.0, 60.0, std::nullopt, true);
  EXPECT_FALSE(pacing.frame_due(60.0 + FramePacing::CARET_BLINK_SECONDS * 0.9));
  EXPECT_TRUE(pacing.frame_due(60.0 + FramePacing::CARET_BLINK_SECONDS));
  pacing.drawn(61.0, 61.0, 0.1, true);
  EXPECT_NEAR(pacing.wait(61.0), 0.1, 1e-9);
  pacing.drawn(62.0, 62.0, std::nullopt, false);
  EXPECT_FALSE(pacing.frame_due(100));
}

// A window that ImGui only measured in the frame just drawn (a message appearing with nothing
// else pending, as at start-up) gets its next frame at once, and then the loop rests again; a
// window that never settled does not keep the loop busy.
TEST(FramePacing, AWindowMeasuredInTheLastFrameIsShownInTheNextWithoutInput) {
  FramePacing pacing;
  draw_while_due(pacing, 0, std::nullopt);
  ASSERT_FALSE(pacing.frame_due(30));
  pacing.drawn(30, 30, std::nullopt, false);  // the message appeared here
  pacing.measuring();
  EXPECT_TRUE(pacing.frame_due(30));
  EXPECT_EQ(pacing.wait(30), 0);
  pacing.drawn(30, 30, std::nullopt, false);  // shown
  EXPECT_FALSE(pacing.frame_due(31));

  FramePacing restless;
  draw_while_due(restless, 0, std::nullopt);
  restless.measuring();
  int frames = 0;
  for (; frames < 100 && restless.frame_due(40 + frames); ++frames) {
    restless.drawn(40 + frames, 40 + frames, std::nullopt, false);
    restless.measuring();
  }
  EXPECT_EQ(frames, FramePacing::MAX_MEASURING_FRAMES);
}

}  // namespace
}  // namespace quillfen::main
