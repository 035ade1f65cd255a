// The test probe is the one way tests watch the frames from inside: it belongs to one App, and
// an App without one records nothing.
#include <gtest/gtest.h>

#include "app_harness.hpp"

namespace quillfen {
namespace {

using testing::AppHarness;
using testing::ItemRecorder;

TEST(AppProbe, EachAppReportsItsItemsToItsOwnProbeAndNoneWithout) {
  AppHarness first;
  first.skip_splash();
  ASSERT_TRUE(first.item_rect("chip Link").has_value());

  // Another App's frames are not this one's.
  AppHarness second;
  EXPECT_FALSE(second.item_rect("chip Link").has_value());

  // Items drawn while no probe listens reach nobody; a probe attached later hears the next frame.
  second.app().probe = nullptr;
  second.skip_splash();
  EXPECT_FALSE(second.item_rect("chip Link").has_value());
  ItemRecorder recorder;
  second.app().probe = &recorder;
  second.frame();
  EXPECT_TRUE(recorder.find("chip Link").has_value());
  EXPECT_FALSE(second.item_rect("chip Link").has_value());
  second.app().probe = nullptr;
}

}  // namespace
}  // namespace quillfen
