// The My codes tab driven through frames: cards and their thumbnails, renaming, opening, the
// delete confirmation and what it does to editing_index.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/make/make_tab.hpp"
#include "app_harness.hpp"
#include "storage.hpp"

namespace quillfen {
namespace {

using testing::AppHarness;

// Drives the app through frames in a test harness and checks the saved-code grid from three sides:
// the library in memory, the library file on disk, and the uploads and releases recorded by the
// fake textures. Several tests start from three_codes_shown, then act through click or by setting
// app state directly. Item rectangles come from drawn frames, so a frame has to run between a
// state change and a look at, or click on, what it draws. The thumbnails form a vector parallel to
// the library's codes, and a filled entry keeps the JSON of the code it was drawn from as its key.
Design link_design(const std::string& url, const std::string& name = "") {
  Design design;
  design.name = name;
  design.payload = Payload{Payload::Link{url}};
  return design;
}

// The design's own name stays empty. The tests later find the saved code under the network's name,
// "first", so it is the save that fills in a missing name from the payload.
Design wifi_design(const std::string& network) {
  Design design;
  design.payload = Payload{Payload::Wifi{.ssid = network, .password = "correct horse"}};
  return design;
}

// Saves each design as a new code, the way the Make tab does after a kind change; the last one
// ends up first.
void save_new(AppHarness& h, const std::vector<Design>& designs) {
  for (const Design& design : designs) {
    h.app().make.design = design;
    // A save leaves editing_index on the code it wrote, and a save with an index set replaces that
    // code. Without this reset the second design would overwrite the first instead of being added.
    h.app().make.editing_index.reset();
    h.app().save_to_my_codes(h.now());
  }
}

// Three saved codes, shown in the My codes tab: card 0 "third", card 1 "second", card 2 the
// Wi-Fi network "first".
void three_codes_shown(AppHarness& h) {
  h.skip_splash();
  save_new(h, {wifi_design("first"), link_design("https://second.example", "second"),
               link_design("https://third.example", "third")});
  h.app().tab = Tab::MyCodes;
  h.frame();
  h.frame();
}

// Clicks the middle of an item that was drawn, then runs one more frame so that what the click
// changed is on screen for the next lookup. A failed ASSERT returns from this helper only; the
// calling test carries on.
void click(AppHarness& h, const std::string& label) {
  const std::optional<app::ItemRect> rect = h.item_rect(label);
  ASSERT_TRUE(rect.has_value()) << "not drawn: " << label;
  h.click(ImVec2(rect->centre_x(), rect->centre_y()));
  h.frame();
}

// Counts uploads since the harness was made, including textures released since, so a redraw shows
// as one more. The default "thumb" matches by prefix and counts all cards, while a full name such
// as "thumb1" must match exactly, or it would also count "thumb10".
std::size_t thumbnail_uploads(const AppHarness& h, const std::string& name = "thumb") {
  return static_cast<std::size_t>(std::count_if(
      h.textures.uploads.begin(), h.textures.uploads.end(),
      [&](const FakeTextures::Upload& upload) {
        return name == "thumb" ? upload.name.starts_with("thumb") : upload.name == name;
      }));
}

// Reads the file rather than the app's memory, so a match proves that a save reached the disk. If
// the file does not parse, the test is marked failed and an empty library is returned, which lets
// the caller's comparison run on.
Library library_on_disk(const AppHarness& h) {
  std::expected<Library, std::string> library =
      Library::from_json(testing::read_text(storage::library_path(h.data_dir())));
  // The streamed error() is evaluated only when the check fails, which matters because an expected
  // that holds a value has no error to read.
  EXPECT_TRUE(library.has_value()) << library.error();
  return library.value_or(Library{});
}

std::vector<std::string> names(const std::vector<Design>& codes) {
  std::vector<std::string> out;
  for (const Design& code : codes) out.push_back(code.name);
  return out;
}

// ImGui keeps a window in its list after it stops being drawn, so finding the name is not enough;
// Active tells whether it was begun in the latest frame. The name is searched for rather than
// compared, because ImGui puts the parent's name in front of a child window's.
bool codes_window_drawn() {
  for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
    if (std::string_view(window->Name).find("##my-codes") != std::string_view::npos &&
        window->Active) {
      return true;
    }
  }
  return false;
}

TEST(MyCodesFrame, AnEmptyLibraryShowsOnlyTheMessage) {
  AppHarness h;
  h.skip_splash();
  h.app().tab = Tab::MyCodes;
  h.frame();
  h.frame();
  EXPECT_FALSE(codes_window_drawn());
  EXPECT_EQ(thumbnail_uploads(h), 0u);
  EXPECT_TRUE(h.app().my_codes.thumbnails.empty());
}

TEST(MyCodesFrame, EachCardGetsOneThumbnailAndKeepsIt) {
  AppHarness h;
  three_codes_shown(h);
  EXPECT_TRUE(codes_window_drawn());
  ASSERT_EQ(h.app().my_codes.thumbnails.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(h.app().my_codes.thumbnails[i].has_value()) << i;
    // The key is the code's whole JSON, name included, so a rename makes a picture out of date
    // just as a new colour does.
    EXPECT_EQ(h.app().my_codes.thumbnails[i]->key, h.app().library.codes[i].to_json());
    // Uploads are named after the card's index, which lets other tests count the redraws of one
    // card.
    EXPECT_EQ(h.app().my_codes.thumbnails[i]->texture.name(), "thumb" + std::to_string(i));
    EXPECT_EQ(thumbnail_uploads(h, "thumb" + std::to_string(i)), 1u);
  }
  for (const FakeTextures::Upload& upload : h.textures.uploads) {
    if (upload.name.starts_with("thumb")) {
      EXPECT_EQ(upload.width, 180u);
      EXPECT_EQ(upload.height, 180u);
    }
  }
  h.run_for(1.0);
  EXPECT_EQ(thumbnail_uploads(h), 3u) << "thumbnails must not be made again every frame";
}

// Saving over the open code changes its key, so only that card's picture is made again, once.
TEST(MyCodesFrame, SavingOverAnOpenCodeRedrawsOnlyItsPicture) {
  AppHarness h;
  three_codes_shown(h);
  h.app().make.editing_index = 1;
  h.app().make.design = h.app().library.codes[1].clone();
  h.app().make.design.style.fg = Rgb{0x0B, 0x4F, 0x3A};
  h.app().save_to_my_codes(h.now());
  // With editing_index set, the save replaced code 1 in place; a fourth code here would mean it
  // had been added instead.
  ASSERT_EQ(h.app().library.codes.size(), 3u);
  h.run_for(0.5);
  EXPECT_EQ(thumbnail_uploads(h, "thumb0"), 1u);
  EXPECT_EQ(thumbnail_uploads(h, "thumb1"), 2u);
  EXPECT_EQ(thumbnail_uploads(h, "thumb2"), 1u);
  EXPECT_EQ(h.textures.live(), h.textures.uploads.size() - h.textures.released.size());
}

TEST(MyCodesFrame, CardsWrapOntoTheNextLineWhenTheWindowIsNarrow) {
  struct Case {
    float width;
    bool third_on_second_line;
  };
  // At 1180 the three cards share one line. At 620 two fit and the third wraps, so the first two
  // stand side by side in both cases.
  for (const Case& c : {Case{1180, false}, Case{620, true}}) {
    AppHarness h({}, ImVec2(c.width, 780));
    three_codes_shown(h);
    const auto first = h.item_rect("card 0 Open");
    const auto second = h.item_rect("card 1 Open");
    const auto third = h.item_rect("card 2 Open");
    ASSERT_TRUE(first && second && third);
    EXPECT_FLOAT_EQ(second->min_y, first->min_y) << c.width;
    EXPECT_GT(second->min_x, first->max_x) << c.width;
    EXPECT_EQ(third->min_y > first->max_y, c.third_on_second_line) << c.width;
  }
}

// A card without a picture is shorter; the next line still starts below the tallest card.
TEST(MyCodesFrame, ALineStartsBelowTheTallestCardOfTheLineBefore) {
  AppHarness h({}, ImVec2(620, 780));
  h.skip_splash();
  // The codes are put in directly, without a save. The empty link in the middle cannot be
  // generated, so card 1 has no picture, and at this width card 2 is the first of the second line.
  h.app().library.codes = {link_design("https://one.example"), link_design(""),
                           link_design("https://three.example")};
  h.app().tab = Tab::MyCodes;
  h.frame();
  h.frame();
  const auto tall = h.item_rect("card 0 card");
  const auto short_card = h.item_rect("card 1 card");
  const auto wrapped = h.item_rect("card 2 card");
  ASSERT_TRUE(tall && short_card && wrapped);
  EXPECT_LT(short_card->max_y, tall->max_y);
  // Card 1 is the last card before the wrap and the shorter one. A line placed from its bottom
  // edge would start card 2 over the lower part of card 0.
  EXPECT_GT(wrapped->min_y, tall->max_y);
  EXPECT_FLOAT_EQ(wrapped->min_x, tall->min_x);
}

TEST(MyCodesFrame, RenamingACardSavesTheLibraryAndRedrawsItsPicture) {
  AppHarness h;
  three_codes_shown(h);
  click(h, "card 1 name");
  // The typed character lands behind the existing text, so "second" becomes "second!".
  h.type("!");
  EXPECT_EQ(h.app().library.codes[1].name, "second!");
  // The test makes no save call of its own: typing in the name box is what writes the file.
  EXPECT_EQ(names(library_on_disk(h).codes),
            (std::vector<std::string>{"third", "second!", "first"}));
  h.run_for(0.5);
  EXPECT_EQ(thumbnail_uploads(h, "thumb1"), 2u);
  // Three first pictures and one redraw of card 1 make four, so the other two cards were left
  // alone.
  EXPECT_EQ(thumbnail_uploads(h), 4u);
  EXPECT_EQ(h.app().my_codes.thumbnails[1]->key, h.app().library.codes[1].to_json());
}

TEST(MyCodesFrame, OpenPutsTheCodeInTheMakeTabAndPrintTextsFollowItAgain) {
  AppHarness h;
  three_codes_shown(h);
  h.app().print.print_options.headline = "My own headline";
  // Texts marked as edited are kept when the design changes. Opening a saved code has to clear the
  // mark, or the old headline would stay on the sheet of another code.
  h.app().print.print_texts_edited = true;
  click(h, "card 2 Open");
  EXPECT_EQ(h.app().tab, Tab::Make);
  ASSERT_TRUE(h.app().make.editing_index.has_value());
  EXPECT_EQ(*h.app().make.editing_index, 2u);
  EXPECT_EQ(h.app().make.design, h.app().library.codes[2]);
  EXPECT_FALSE(h.app().print.print_texts_edited);
  h.frame();
  const std::string headline = h.app().print.print_options.headline;
  EXPECT_NE(headline, "My own headline");
  // Filling the default texts by hand changes nothing, which shows that the frame before had
  // already put them in.
  h.app().fill_print_texts();
  EXPECT_EQ(h.app().print.print_options.headline, headline)
      << "the default texts of the Wi-Fi code";

  // The open design is a copy: editing it leaves the saved code alone until it is saved.
  h.app().make.design.name = "changed";
  EXPECT_EQ(h.app().library.codes[2].name, "first");
  // editing_index is still 2 from the opening, so this save replaces the code where it stands and
  // the count stays at three.
  h.app().save_to_my_codes(h.now());
  EXPECT_EQ(h.app().library.codes.size(), 3u);
  EXPECT_EQ(h.app().library.codes[2].name, "changed");
}

TEST(MyCodesFrame, DeletingACardKeepsEditingOnTheSameCode) {
  AppHarness h;
  three_codes_shown(h);
  h.app().make.editing_index = 2;
  // Card 1 moves to index 0 when card 0 goes. Its key is noted now to show later that the picture
  // moved along with the code.
  const std::string kept_key = h.app().my_codes.thumbnails[1]->key;
  click(h, "card 0 Delete");
  ASSERT_EQ(h.app().my_codes.confirm_delete_code, std::optional<std::size_t>(0));
  EXPECT_EQ(h.app().library.codes.size(), 3u) << "nothing is removed before the confirmation";
  h.frame();
  // Taken once the confirmation is on screen, so the difference after the next click comes from
  // the deletion alone.
  const std::size_t released = h.textures.released.size();
  click(h, "confirm Delete");
  EXPECT_FALSE(h.app().my_codes.confirm_delete_code.has_value());
  EXPECT_EQ(names(h.app().library.codes), (std::vector<std::string>{"second", "first"}));
  // The removed index 0 lies before the edited one, so 2 becomes 1 and still names "first".
  EXPECT_EQ(h.app().make.editing_index, std::optional<std::size_t>(1));
  EXPECT_EQ(names(library_on_disk(h).codes), names(h.app().library.codes));
  EXPECT_EQ(h.textures.released.size(), released + 1) << "the deleted card's picture is released";
  ASSERT_EQ(h.app().my_codes.thumbnails.size(), 2u);
  ASSERT_TRUE(h.app().my_codes.thumbnails[0].has_value());
  EXPECT_EQ(h.app().my_codes.thumbnails[0]->key, kept_key) << "each picture stays with its code";
  h.run_for(0.3);
  // The count never goes down, so three means that neither remaining card was drawn again under
  // its new index.
  EXPECT_EQ(thumbnail_uploads(h), 3u) << "the moved cards keep their pictures";
}

TEST(MyCodesFrame, DeletingTheEditedCardMakesTheNextSaveAddACard) {
  AppHarness h;
  three_codes_shown(h);
  click(h, "card 2 Open");
  h.app().tab = Tab::MyCodes;
  h.frame();
  click(h, "card 2 Delete");
  h.frame();
  click(h, "confirm Delete");
  EXPECT_FALSE(h.app().make.editing_index.has_value());
  EXPECT_EQ(h.app().library.codes.size(), 2u);
  // The Make tab still holds the deleted code's design, but no index ties it to the library any
  // more. The save therefore adds it at the front and sets editing_index to 0, rather than writing
  // over one of the two codes left.
  h.app().save_to_my_codes(h.now());
  EXPECT_EQ(h.app().library.codes.size(), 3u);
  EXPECT_EQ(h.app().library.codes[0].name, "first");
  EXPECT_EQ(h.app().make.editing_index, std::optional<std::size_t>(0));
  h.frame();
  h.frame();
  ASSERT_EQ(h.app().my_codes.thumbnails.size(), 3u);
  EXPECT_EQ(h.app().my_codes.thumbnails[0]->key, h.app().library.codes[0].to_json());
}

TEST(MyCodesFrame, CancelRemovesNothingButStillSaves) {
  AppHarness h;
  three_codes_shown(h);
  h.app().make.editing_index = 1;
  click(h, "card 1 Delete");
  h.frame();
  // With the file gone, only a write made by Cancel can bring it back, so reading it below proves
  // the save.
  std::filesystem::remove(storage::library_path(h.data_dir()));
  click(h, "confirm Cancel");
  EXPECT_FALSE(h.app().my_codes.confirm_delete_code.has_value());
  EXPECT_EQ(h.app().library.codes.size(), 3u);
  EXPECT_EQ(h.app().make.editing_index, std::optional<std::size_t>(1));
  EXPECT_EQ(library_on_disk(h).codes, h.app().library.codes);
}

// A held index that no longer names a code: Delete does nothing and the window stays.
TEST(MyCodesFrame, DeleteWithAnIndexPastTheEndLeavesTheWindowOpen) {
  AppHarness h;
  three_codes_shown(h);
  // Set by hand, since a click on one of three cards can only give an index from 0 to 2. The
  // confirmation is shown for as long as this index is set.
  h.app().my_codes.confirm_delete_code = 7;
  h.frame();
  h.frame();
  click(h, "confirm Delete");
  // A deletion that removes nothing keeps the held index, and with it the window; Cancel below
  // clears the index whatever its value.
  EXPECT_EQ(h.app().my_codes.confirm_delete_code, std::optional<std::size_t>(7));
  EXPECT_EQ(h.app().library.codes.size(), 3u);
  click(h, "confirm Cancel");
  EXPECT_FALSE(h.app().my_codes.confirm_delete_code.has_value());
}

TEST(MyCodesFrame, ACodeWithoutAPictureKeepsItsCardAndIsTriedAgain) {
  AppHarness h;
  h.skip_splash();
  Design broken = link_design("", "empty link");  // an empty link cannot be generated
  h.app().library.codes = {broken, link_design("https://fine.example", "fine")};
  h.app().tab = Tab::MyCodes;
  h.run_for(0.2);
  ASSERT_EQ(h.app().my_codes.thumbnails.size(), 2u);
  // The vector still has one entry for each code. A code that cannot be drawn has an empty entry,
  // so the indices of the cards after it do not shift.
  EXPECT_FALSE(h.app().my_codes.thumbnails[0].has_value());
  EXPECT_TRUE(h.app().my_codes.thumbnails[1].has_value());
  EXPECT_TRUE(h.item_rect("card 0 Open").has_value());
  // Fixed in the library, it gets its picture on the next frame.
  h.app().library.codes[0].payload = Payload{Payload::Link{"https://fixed.example"}};
  h.frame();
  EXPECT_TRUE(h.app().my_codes.thumbnails[0].has_value());
}

// With many codes only the rows in view are drawn, and pictures are kept only near them: the
// grid costs the same with 300 codes as with 30, at the top and after scrolling to the end.
TEST(MyCodesFrame, OnlyRowsNearTheViewAreDrawnAndKeepPictures) {
  AppHarness h;
  h.skip_splash();
  const std::size_t count = 300;
  for (std::size_t i = 0; i < count; ++i)
    h.app().library.codes.push_back(link_design("https://shop.example/" + std::to_string(i)));
  h.app().tab = Tab::MyCodes;
  h.frame();
  h.frame();
  auto pictures = [&] {
    return static_cast<std::size_t>(
        std::count_if(h.app().my_codes.thumbnails.begin(), h.app().my_codes.thumbnails.end(),
                      [](const std::optional<CachedTexture>& entry) { return entry.has_value(); }));
  };
  const ImRect view = h.window_rect("##central");
  EXPECT_TRUE(h.has_item("card 0 Open"));
  EXPECT_FALSE(h.has_item("card 100 Open"));
  EXPECT_FALSE(h.has_item("card 299 Open"));
  const std::size_t near_top = pictures();
  // The limits are loose because the number of rows near the view depends on the layout. What
  // counts is that the upper one stays far below 300, so the pictures kept do not grow with the
  // library.
  EXPECT_GE(near_top, 10u);
  EXPECT_LE(near_top, 60u);
  EXPECT_TRUE(h.app().my_codes.thumbnails[0].has_value());
  EXPECT_FALSE(h.app().my_codes.thumbnails[count - 1].has_value());

  // To the end with the mouse wheel.
  ImGui::GetIO().MousePos = ImVec2(view.GetCenter().x, view.GetCenter().y);
  // ImGui sends the wheel to the window under the mouse and clears the value at the end of each
  // frame, so it is set again for every step. The steps add up to more than the grid's height, and
  // ImGui stops the scroll at the end.
  for (int i = 0; i < 40; ++i) {
    ImGui::GetIO().MouseWheel = -40;
    h.frame();
  }
  ImGui::GetIO().MouseWheel = 0;
  h.frame();
  h.frame();
  const std::optional<app::ItemRect> last = h.item_rect("card 299 card");
  ASSERT_TRUE(last.has_value());
  EXPECT_LE(last->max_y, view.Max.y);
  EXPECT_GE(last->min_y, view.Min.y);
  EXPECT_TRUE(h.app().my_codes.thumbnails[count - 1].has_value());
  EXPECT_FALSE(h.app().my_codes.thumbnails[0].has_value())
      << "pictures far from the view are released";
  EXPECT_LE(pictures(), 60u);
  // The header icon and the preview texture besides the pictures kept.
  EXPECT_EQ(h.textures.live(), pictures() + 1);
  // Releasing a picture empties its entry but does not remove it, so index i of the thumbnails
  // still belongs to code i.
  ASSERT_EQ(h.app().my_codes.thumbnails.size(), count);
}

// The index rules of a deletion, without the window.
TEST(MyCodesFrame, DeletionMovesEditingIndexWithItsCode) {
  struct Case {
    std::optional<std::size_t> editing;
    std::size_t removed;
    bool removes;
    std::optional<std::size_t> editing_after;
  };
  // With code 1 removed, an edited index below it stays at 0, the same index is cleared, and 2
  // above it drops to 1. Index 3 is one past the last code, so nothing is removed and the edited
  // index keeps its value.
  const std::vector<Case> cases = {
      {std::nullopt, 1, true, std::nullopt},
      {0, 1, true, 0},
      {1, 1, true, std::nullopt},
      {2, 1, true, 1},
      {2, 3, false, 2},
      {std::nullopt, 3, false, std::nullopt},
  };
  for (const Case& c : cases) {
    AppHarness h;
    h.app().library.codes = {link_design("https://a.example"), link_design("https://b.example"),
                             link_design("https://c.example")};
    h.app().my_codes.thumbnails.resize(
        2);  // shorter than the codes: the tab was not shown since a save
    h.app().make.editing_index = c.editing;
    EXPECT_EQ(h.app().delete_saved_code(c.removed), c.removes);
    EXPECT_EQ(h.app().library.codes.size(), c.removes ? 2u : 3u);
    // An entry is taken out only if the shorter vector reaches that far: removing code 1 leaves
    // one entry of two, while the refused index 3 leaves both.
    EXPECT_EQ(h.app().my_codes.thumbnails.size(), c.removes && c.removed < 2 ? 1u : 2u);
    EXPECT_EQ(h.app().make.editing_index, c.editing_after);
  }
}

}  // namespace
}  // namespace quillfen
