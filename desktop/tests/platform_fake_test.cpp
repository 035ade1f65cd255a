// The scriptable fake: queued dialog answers and recorded calls.
#include <gtest/gtest.h>

#include "platform/fake/fake_platform.hpp"

namespace quillfen {
namespace {

TEST(PlatformFake, DialogsAnswerInOrderThenCancel) {
  FakePlatform fake;
  // The queued nullopt is a cancelled dialog: the second call takes it, while the third finds the
  // queue used up and gets the same result.
  fake.save_answers = {std::filesystem::path("/tmp/a.png"), std::nullopt};
  const std::vector<FileFilter> png{{"PNG", {"png"}}};
  EXPECT_EQ(fake.save_dialog("Save", "/home", "qr-x.png", png),
            std::filesystem::path("/tmp/a.png"));
  EXPECT_EQ(fake.save_dialog("Save", "/home", "qr-y.png", png), std::nullopt);
  EXPECT_EQ(fake.save_dialog("Save", "/home", "qr-z.png", png), std::nullopt);
  EXPECT_EQ(fake.open_dialog("Open", "", png), std::nullopt);
  // Save and open calls share one list in call order, so index 3 is the open dialog; the assertion
  // stops the test before a short list is indexed.
  ASSERT_EQ(fake.dialogs.size(), 4u);
  EXPECT_TRUE(fake.dialogs[1].save);
  EXPECT_EQ(fake.dialogs[1].default_name, "qr-y.png");
  EXPECT_FALSE(fake.dialogs[3].save);
}

TEST(PlatformFake, ClipboardLinksAndMessagesAreRecorded) {
  FakePlatform fake;
  const RgbaBitmap picture{1, 1, {1, 2, 3, 4}};
  EXPECT_TRUE(fake.set_clipboard_image(picture));
  EXPECT_EQ(fake.clipboard_image(), picture);
  // Set only after the picture's round trip, which needs a working clipboard; links still open
  // while it is on.
  fake.clipboard_fails = true;
  EXPECT_FALSE(fake.set_clipboard_text("x"));
  EXPECT_TRUE(fake.open_link("mailto:a@b"));
  EXPECT_EQ(fake.opened_links, std::vector<std::string>{"mailto:a@b"});
  fake.message_box("Quillfen", "text");
  ASSERT_EQ(fake.message_boxes.size(), 1u);
  EXPECT_EQ(fake.message_boxes[0].text, "text");
}

}  // namespace
}  // namespace quillfen
