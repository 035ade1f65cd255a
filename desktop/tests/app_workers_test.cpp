// The preview and the My codes thumbnails drawn on their worker threads, as in the program: the
// window keeps a picture together with its own check until the newest design's pair is ready,
// and each thumbnail reaches its own card. Runs under ThreadSanitizer.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/print/print_tab.hpp"
#include "app/workers.hpp"
#include "app_harness.hpp"

namespace quillfen {
namespace {

using testing::AppHarness;

std::size_t uploads_named(const FakeTextures& textures, std::string_view prefix) {
  return static_cast<std::size_t>(std::count_if(
      textures.uploads.begin(), textures.uploads.end(),
      [&](const FakeTextures::Upload& upload) { return upload.name.starts_with(prefix); }));
}

void settle(AppHarness& h) {
  h.wait_for_workers();
  h.frame();
  h.frame();
}

Design link(const std::string& url, const std::string& name = "") {
  Design design;
  design.name = name;
  design.payload = Payload{Payload::Link{url}};
  return design;
}

TEST(PreviewWorker, ThePictureKeepsItsCheckUntilTheNewestDesignIsReady) {
  AppHarness h;
  h.use_worker_threads();
  h.skip_splash();
  h.app().make.design.payload = Payload::Link{"shop.example"};
  h.frame();
  settle(h);
  ASSERT_NE(h.app().make.preview->rendered(), nullptr);
  const std::string shown = h.app().make.preview->key;
  EXPECT_EQ(shown, h.app().make.design.to_json());

  // An emptied link would disable the export row, but its picture is not ready yet: the old
  // picture stays with its own check, and the row still follows that pair.
  h.hold_workers(true);
  h.app().make.design.payload = Payload::Link{};
  h.frame();
  h.frame();
  ASSERT_NE(h.app().make.preview->rendered(), nullptr);
  EXPECT_EQ(h.app().make.preview->key, shown);
  EXPECT_TRUE(h.app().make.preview->rendered()->generated.check.matched());
  EXPECT_TRUE(h.has_item("check matched"));
  ASSERT_TRUE(h.app().repaint_after.has_value()) << "a frame must follow to show the picture";
  EXPECT_LE(*h.app().repaint_after, 0.02);
  h.click("Print it\xE2\x80\xA6");
  EXPECT_EQ(h.app().tab, Tab::Print);
  h.app().tab = Tab::Make;

  // Several changes while one picture is on its way: only the newest is drawn and shown.
  const std::size_t before = uploads_named(h.textures, "qr");
  for (const char* url : {"a.example", "b.example", "c.example"}) {
    h.app().make.design.payload = Payload::Link{url};
    h.frame();
  }
  h.hold_workers(false);
  settle(h);
  EXPECT_EQ(uploads_named(h.textures, "qr"), before + 1);
  const Preview::Rendered* rendered = h.app().make.preview->rendered();
  ASSERT_NE(rendered, nullptr);
  EXPECT_EQ(h.app().make.preview->key, h.app().make.design.to_json());
  // The same picture and verdict as drawing it on the spot.
  const std::expected<Generated, RenderError> direct = core::generate(h.app().make.design, 640);
  ASSERT_TRUE(direct.has_value());
  EXPECT_EQ(rendered->generated.text, direct->text);
  EXPECT_EQ(rendered->generated.image.pixels, direct->image.pixels);
  EXPECT_TRUE(rendered->generated.check.matched());

  // The emptied link, once drawn, disables the row.
  h.app().make.design.payload = Payload::Link{};
  h.frame();
  settle(h);
  EXPECT_EQ(h.app().make.preview->error(), std::optional<std::uint8_t>(0));
  h.click("Print it\xE2\x80\xA6");
  EXPECT_EQ(h.app().tab, Tab::Make);
}

// A design changed back to the one shown while its successor waits: nothing more is drawn.
TEST(PreviewWorker, AChangeUndoneBeforeItsPictureIsReadyDrawsNothing) {
  AppHarness h;
  h.use_worker_threads();
  h.skip_splash();
  h.app().make.design.payload = Payload::Link{"shop.example"};
  h.frame();
  settle(h);
  const std::size_t before = uploads_named(h.textures, "qr");
  h.hold_workers(true);
  h.app().make.design.payload = Payload::Link{"other.example"};
  h.frame();
  h.app().make.design.payload = Payload::Link{"shop.example"};
  h.frame();
  h.hold_workers(false);
  settle(h);
  EXPECT_EQ(uploads_named(h.textures, "qr"), before);
  EXPECT_EQ(h.app().make.preview->key, h.app().make.design.to_json());
  EXPECT_FALSE(app::background(h.app()).busy());
}

// "Save SVG" pressed while the picture of the newest change is on its way writes that change.
TEST(PreviewWorker, SvgOfADesignAheadOfItsPictureIsOfTheDesign) {
  if (!testing::require_tool("zbarimg") || !testing::require_tool("rsvg-convert")) return;
  AppHarness h;
  h.use_worker_threads();
  h.skip_splash();
  h.app().make.design.payload = Payload::Link{"shop.example"};
  h.frame();
  settle(h);
  h.hold_workers(true);
  h.app().make.design.payload = Payload::Link{"https://newer.example/menu"};
  h.frame();
  ASSERT_NE(h.app().make.preview->key, h.app().make.design.to_json());
  const std::filesystem::path svg = h.scratch("ahead.svg");
  const std::filesystem::path png = h.scratch("ahead.png");
  h.platform.save_answers.push_back(svg);
  h.app().save_svg(h.now());
  h.hold_workers(false);
  ASSERT_EQ(testing::run_tool(
                {"rsvg-convert", "-w", "600", "-h", "600", "-o", png.string(), svg.string()})
                .exit_code,
            0);
  EXPECT_EQ(testing::zbarimg_text(png), std::optional<std::string>("https://newer.example/menu"));
}

// The print sheet is drawn on its own thread a quarter second after the last change; the older
// sheet stays until the new one is ready.
TEST(SheetWorker, TheOlderSheetStaysUntilTheNewOneIsReady) {
  AppHarness h;
  h.use_worker_threads();
  h.skip_splash();
  h.app().make.design.payload = Payload::Link{"shop.example"};
  h.frame();
  settle(h);
  h.run_for(0.4);
  settle(h);
  ASSERT_TRUE(h.app().print.sheet.has_value());
  const std::string shown = h.app().print.sheet->key;
  EXPECT_EQ(shown, app::sheet_key(h.app().print.print_options, h.app().make.preview));
  const std::size_t before = uploads_named(h.textures, "sheet");

  h.hold_workers(true);
  h.app().print.print_options.headline = "Sale today";
  h.app().print.sheet_changed_at = h.now();
  h.run_for(0.4);
  ASSERT_TRUE(h.app().print.sheet.has_value());
  EXPECT_EQ(h.app().print.sheet->key, shown);
  ASSERT_TRUE(h.app().repaint_after.has_value()) << "a frame must follow to show the sheet";
  EXPECT_LE(*h.app().repaint_after, 0.02);
  h.hold_workers(false);
  settle(h);
  ASSERT_TRUE(h.app().print.sheet.has_value());
  EXPECT_EQ(h.app().print.sheet->key,
            app::sheet_key(h.app().print.print_options, h.app().make.preview));
  EXPECT_EQ(uploads_named(h.textures, "sheet"), before + 1);
  EXPECT_FALSE(app::background(h.app()).busy());
}

TEST(ThumbnailWorker, EachPictureReachesItsOwnCard) {
  AppHarness h;
  h.use_worker_threads();
  h.skip_splash();
  h.app().library.codes = {link("https://one.example", "one"), link("", "cannot be drawn"),
                           link("https://three.example", "three"), link("https://four.example")};
  h.app().tab = Tab::MyCodes;
  h.frame();
  settle(h);
  std::vector<std::optional<CachedTexture>>& thumbnails = h.app().my_codes.thumbnails;
  ASSERT_EQ(thumbnails.size(), 4u);
  for (std::size_t i : {0u, 2u, 3u}) {
    ASSERT_TRUE(thumbnails[i].has_value()) << i;
    EXPECT_EQ(thumbnails[i]->key, h.app().library.codes[i].to_json()) << i;
  }
  EXPECT_FALSE(thumbnails[1].has_value()) << "no picture yet means no entry";
  // The code that cannot be drawn is not tried again and again, which would keep the window
  // drawing frames for nothing.
  EXPECT_FALSE(app::background(h.app()).busy());
  h.frame();
  EXPECT_FALSE(app::background(h.app()).busy());

  // A rename asks for a new picture; the card before it is deleted while it is drawn.
  h.hold_workers(true);
  h.app().library.codes[2].name = "three renamed";
  h.frame();
  ASSERT_TRUE(h.app().repaint_after.has_value());
  EXPECT_LE(*h.app().repaint_after, 0.02);
  ASSERT_TRUE(h.app().delete_saved_code(0));
  h.hold_workers(false);
  h.frame();
  settle(h);
  ASSERT_EQ(thumbnails.size(), 3u);
  for (std::size_t i : {1u, 2u}) {
    ASSERT_TRUE(thumbnails[i].has_value()) << i;
    EXPECT_EQ(thumbnails[i]->key, h.app().library.codes[i].to_json()) << i;
  }
  EXPECT_EQ(h.app().library.codes[1].name, "three renamed");
}

}  // namespace
}  // namespace quillfen
