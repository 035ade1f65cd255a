// The Make tab's exports: files read back by real tools, the save dialog's rules, failed and
// interrupted writes, the clipboard, the logo import and saving to My codes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "app/make/make_tab.hpp"
#include "app_harness.hpp"
#include "log.hpp"
#include "recording_log.hpp"
#include "storage.hpp"
#include "storage/durable_file.hpp"
#include "ui_text.hpp"

namespace quillfen {
namespace {

using testing::AppHarness;
namespace fs = std::filesystem;

using testing::text;

const std::string LINK = "https://shop.example/menu";

// A harness past the splash whose design is a link that renders and scans.
void make_link(AppHarness& h, const std::string& url = LINK) {
  h.skip_splash();
  h.app().make.design.payload = Payload::Link{url};
  h.frame();
  ASSERT_TRUE(h.app().make.preview && h.app().make.preview->rendered());
  ASSERT_TRUE(h.app().make.preview->rendered()->generated.check.matched());
}

TEST(MakeExport, PngSvgAndEpsReadBackToTheSymbolText) {
  if (!testing::require_tool("zbarimg") || !testing::require_tool("rsvg-convert") ||
      !testing::require_tool("gs")) {
    return;
  }
  AppHarness h;
  make_link(h);
  const std::string symbol = h.app().make.preview->rendered()->generated.text;
  const fs::path folder = h.scratch("out");
  fs::create_directories(folder);

  h.platform.save_answers.push_back(folder / "code");
  h.app().save_png(h.now());
  const fs::path png = folder / "code.png";
  ASSERT_TRUE(fs::exists(png));
  EXPECT_EQ(testing::zbarimg_text(png), symbol);
  const auto picture = core::decode_image(testing::read_bytes(png));
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->width, 1200u);
  EXPECT_EQ(picture->height, 1200u);

  h.platform.save_answers.push_back(folder / "code.svg");
  h.app().save_svg(h.now());
  const fs::path svg_png = folder / "svg.png";
  ASSERT_EQ(testing::run_tool({"rsvg-convert", "-w", "600", "-h", "600", "-o", svg_png.string(),
                               (folder / "code.svg").string()})
                .exit_code,
            0);
  EXPECT_EQ(testing::zbarimg_text(svg_png), symbol);

  h.platform.save_answers.push_back(folder / "code.eps");
  h.app().save_eps(h.now());
  const fs::path eps_png = folder / "eps.png";
  ASSERT_EQ(testing::run_tool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop",
                               "-sDEVICE=pnggray", "-r300", "-sOutputFile=" + eps_png.string(),
                               (folder / "code.eps").string()})
                .exit_code,
            0);
  EXPECT_EQ(testing::zbarimg_text(eps_png), symbol);

  // Every write is renamed into place; nothing is left beside the files.
  for (const auto& entry : fs::directory_iterator(folder)) {
    EXPECT_EQ(entry.path().string().find(".quillfen-part"), std::string::npos) << entry.path();
  }
}

TEST(MakeExport, SaveDialogNamesFiltersAndRemembersTheFolder) {
  AppHarness h;
  make_link(h);
  const fs::path folder = h.scratch("dialog");
  fs::create_directories(folder);
  h.app().library.last_dir = folder.string();

  struct Case {
    std::string typed;
    std::string written;
  };
  for (const Case& c : {Case{"flyer", "flyer.png"}, Case{"flyer.jpg", "flyer.jpg"},
                        Case{".hidden", ".hidden.png"}}) {
    SCOPED_TRACE(c.typed);
    h.platform.dialogs.clear();
    h.platform.save_answers.push_back(folder / c.typed);
    h.app().save_png(h.now());
    ASSERT_EQ(h.platform.dialogs.size(), 1u);
    const FakePlatform::DialogCall& dialog = h.platform.dialogs.front();
    EXPECT_TRUE(dialog.save);
    EXPECT_EQ(dialog.default_name, "qr-shop-example-menu.png");
    EXPECT_EQ(dialog.start_folder, folder);
    ASSERT_EQ(dialog.filters.size(), 1u);
    EXPECT_EQ(dialog.filters[0].name, "PNG");
    EXPECT_EQ(dialog.filters[0].extensions, std::vector<std::string>{"png"});
    ASSERT_TRUE(fs::exists(folder / c.written));
    // A PNG whatever the typed extension says.
    EXPECT_TRUE(core::decode_image(testing::read_bytes(folder / c.written)).has_value());
  }
  EXPECT_EQ(*h.app().toast_text, text(TextKey::Saved) + " \xC2\xB7 .hidden.png");
  EXPECT_TRUE(h.app().toast_ok);
  EXPECT_DOUBLE_EQ(h.app().toast_until, h.now() + 2.5);

  // The chosen folder becomes the start folder and is saved with the library.
  const fs::path other = h.scratch("other");
  fs::create_directories(other);
  h.platform.save_answers.push_back(other / "x.svg");
  h.app().save_svg(h.now());
  EXPECT_EQ(h.app().library.last_dir, other.string());
  const auto stored = storage::read_library(storage::library_path(h.data_dir()));
  ASSERT_TRUE(std::holds_alternative<Library>(stored));
  EXPECT_EQ(std::get<Library>(stored).last_dir, other.string());

  // Cancelling writes nothing and changes nothing.
  h.platform.dialogs.clear();
  h.app().save_eps(h.now());
  EXPECT_EQ(h.platform.dialogs.size(), 1u);
  EXPECT_EQ(h.platform.dialogs[0].default_name, "qr-shop-example-menu.eps");
  EXPECT_EQ(h.platform.dialogs[0].filters[0].name, "EPS");
  EXPECT_EQ(h.app().library.last_dir, other.string());
}

// A file name need not be text (any bytes on Linux, lone surrogates on Windows): it is shown
// with U+FFFD, and a folder that is not valid text is not remembered, so the library can still
// be saved.
TEST(MakeExport, NamesThatAreNotTextAreShownLossilyAndNotRemembered) {
  AppHarness h;
  make_link(h);
  const fs::path folder = h.scratch("out");
  fs::create_directories(folder);
  {
    // Wine keeps Windows names as UTF-8 on Linux, where a lone surrogate cannot be written.
    std::error_code refused;
    fs::create_directory(folder / testing::name_not_text("probe", 0xFF), refused);
    if (refused) GTEST_SKIP() << "this file system takes only names that are text";
  }
  h.platform.save_answers.push_back(folder / testing::name_not_text("menu", 0xFF));
  h.app().save_png(h.now());
  EXPECT_EQ(h.app().toast_text, text(TextKey::Saved) + " \xC2\xB7 menu\xEF\xBF\xBD.png");
  EXPECT_EQ(h.app().library.last_dir, folder.string());

  const fs::path odd = folder.parent_path() / testing::name_not_text("odd", 0xFE);
  fs::create_directories(odd);
  h.platform.save_answers.push_back(odd / "menu.png");
  h.app().save_png(h.now());
  EXPECT_TRUE(fs::exists(odd / "menu.png"));
  EXPECT_TRUE(h.app().toast_ok) << *h.app().toast_text;
  EXPECT_EQ(h.app().library.last_dir, folder.string());
  const auto stored = storage::read_library(storage::library_path(h.data_dir()));
  ASSERT_TRUE(std::holds_alternative<Library>(stored));
  EXPECT_EQ(std::get<Library>(stored).last_dir, folder.string());
}

TEST(MakeExport, DefaultExtensionRule) {
  EXPECT_EQ(app::with_default_extension("/a/flyer", "png"), fs::path("/a/flyer.png"));
  EXPECT_EQ(app::with_default_extension("/a/flyer.jpg", "png"), fs::path("/a/flyer.jpg"));
  EXPECT_EQ(app::with_default_extension("/a.b/flyer", "svg"), fs::path("/a.b/flyer.svg"));
  EXPECT_EQ(app::with_default_extension("/a/.profile", "eps"), fs::path("/a/.profile.eps"));
  EXPECT_EQ(app::with_default_extension("/a/..", "pdf"), fs::path("/a/...pdf"));
  EXPECT_EQ(app::with_default_extension("flyer.", "png"), fs::path("flyer."));
}

TEST(MakeExport, SlugOfTheLabel) {
  struct Case {
    Payload payload;
    std::string slug;
  };
  const std::vector<Case> cases = {
      {Payload::Text{"Hello, World! \xC3\x87"
                     "a va?"},
       "qr-hello-world-\xC3\x87"
       "a-va"},
      {Payload::Text{"?!... --- ///"}, "qr-code"},
      {Payload::Text{"one two three four five six seven"}, "qr-one-two-three-four-five"},
      {Payload::Link{"https://Shop.example/menu/today"}, "qr-shop-example-menu-today"},
      {Payload::Text{""}, "qr-code"},
      {Payload::Text{"caf\xC3\xA9 \xFF bar"}, "qr-caf\xC3\xA9-bar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(payload::label(c.payload));
    EXPECT_EQ(app::slug_of(c.payload), c.slug);
  }
}

TEST(MakeExport, FailedWriteShowsTheToastLogsAndSavesNothing) {
  AppHarness h;
  make_link(h);
  testing::RecordingLog log;
  const fs::path folder_target = h.scratch("a-folder.png");
  fs::create_directories(folder_target);
  for (const fs::path& target : {h.scratch("missing") / "code.png", folder_target}) {
    SCOPED_TRACE(target.string());
    h.platform.save_answers.push_back(target);
    h.app().save_png(h.now());
    EXPECT_EQ(h.app().toast_text, text(TextKey::CouldNotSave));
    EXPECT_FALSE(h.app().toast_ok);
    EXPECT_DOUBLE_EQ(h.app().toast_until, h.now() + 6);
    EXPECT_TRUE(log.has(log::Level::Error, "write " + target.string() + ": "));
    EXPECT_FALSE(fs::exists(storage::library_path(h.data_dir())));
    EXPECT_FALSE(fs::exists(storage::temporary_path_for(target)));
  }
  EXPECT_TRUE(fs::is_directory(folder_target));
  // The folder of the failed dialog is kept in memory and reaches the file with the next save.
  EXPECT_EQ(h.app().library.last_dir, folder_target.parent_path().string());
}

TEST(MakeExport, InterruptedWriteLeavesTheOlderFile) {
  AppHarness h;
  make_link(h);
  const fs::path target = h.scratch("menu.png");
  const std::string older = "the older file";
  testing::write_text(target, older);
  // The new bytes cannot be finished beside the target: the write stops before the rename.
  fs::create_directories(storage::temporary_path_for(target) / "in-the-way");
  h.platform.save_answers.push_back(target);
  h.app().save_png(h.now());
  EXPECT_EQ(h.app().toast_text, text(TextKey::CouldNotSave));
  EXPECT_EQ(testing::read_text(target), older);

  // Once the way is clear the file is replaced whole.
  fs::remove_all(storage::temporary_path_for(target));
  h.platform.save_answers.push_back(target);
  h.app().save_png(h.now());
  EXPECT_TRUE(h.app().toast_ok);
  EXPECT_TRUE(core::decode_image(testing::read_bytes(target)).has_value());
  EXPECT_FALSE(fs::exists(storage::temporary_path_for(target)));
}

std::vector<std::uint8_t> killed_write_bytes() {
  std::vector<std::uint8_t> newer(24 << 20);
  for (std::size_t i = 0; i < newer.size(); ++i) newer[i] = static_cast<std::uint8_t>(i * 31 + 7);
  return newer;
}

// The writer that the test below kills: run only as its child.
TEST(MakeExport, DISABLED_WriterForTheKillTest) {
  AppHarness h;
  make_link(h);
  const std::vector<std::uint8_t> newer = killed_write_bytes();
  testing::write_text(testing::path_from_environment("QUILLFEN_TEST_READY").value_or(fs::path()),
                      "writing");
  h.app().write_file(testing::path_from_environment("QUILLFEN_TEST_TARGET").value_or(fs::path()),
                     newer, 0);
}

// A write killed at any moment leaves either the older file or the whole new one.
TEST(MakeExport, KilledWriteNeverLeavesAPartFile) {
  AppHarness h;
  const fs::path target = h.scratch("big.png");
  const fs::path ready = h.scratch("ready");
  const std::string older = "the older file";
  const std::vector<std::uint8_t> newer = killed_write_bytes();
  for (const int delay_ms : {0, 2, 5, 10, 20, 40}) {
    SCOPED_TRACE(delay_ms);
    testing::write_text(target, older);
    fs::remove(ready);
    testing::ChildTest child("MakeExport.DISABLED_WriterForTheKillTest",
                             {{"QUILLFEN_TEST_TARGET", testing::utf8_text(target)},
                              {"QUILLFEN_TEST_READY", testing::utf8_text(ready)}});
    ASSERT_TRUE(child.started());
    // The moment counts from the start of the write, not of the process.
    while (!fs::exists(ready) && !child.wait(1).has_value()) {
    }
    ASSERT_TRUE(fs::exists(ready)) << "the writer did not start";
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    child.kill();
    const std::vector<std::uint8_t> found = testing::read_bytes(target);
    const bool is_older = std::string(found.begin(), found.end()) == older;
    EXPECT_TRUE(is_older || found == newer) << found.size() << " bytes";
    std::error_code ignored;
    fs::remove(storage::temporary_path_for(target), ignored);
  }
}

TEST(MakeExport, CopyImagePutsAn800PixelCodeOnTheClipboard) {
  AppHarness h;
  make_link(h);
  testing::RecordingLog log;
  h.app().copy_image(h.now());
  ASSERT_TRUE(h.platform.clipboard.has_value());
  EXPECT_EQ(h.platform.clipboard->width, 800u);
  EXPECT_EQ(h.platform.clipboard->height, 800u);
  EXPECT_EQ(h.platform.clipboard->pixels.size(), 800u * 800u * 4u);
  const std::vector<std::string> read = verify::decode_all(*h.platform.clipboard);
  ASSERT_FALSE(read.empty());
  EXPECT_EQ(read.front(), h.app().make.preview->rendered()->generated.text);
  EXPECT_EQ(h.app().toast_text, text(TextKey::CopiedPasteAnywhere));
  EXPECT_TRUE(h.app().toast_ok);

  h.platform.clipboard_fails = true;
  h.app().copy_image(h.now());
  EXPECT_EQ(h.app().toast_text, text(TextKey::CouldNotSave));
  EXPECT_FALSE(h.app().toast_ok);
  EXPECT_TRUE(log.has(log::Level::Warn, "clipboard: "));

  // Ctrl+Shift+C does the same from the keyboard.
  h.platform.clipboard_fails = false;
  h.platform.clipboard.reset();
  h.press_ctrl(app::key::C, true);
  EXPECT_TRUE(h.platform.clipboard.has_value());
}

TEST(MakeExport, ExportRowIsDisabledWithoutAReadableCode) {
  AppHarness h;
  h.skip_splash();
  // Empty link: the row is drawn but its buttons do nothing.
  h.click(ImVec2(h.item_rect("Save PNG")->centre_x(), h.item_rect("Save PNG")->centre_y()));
  EXPECT_TRUE(h.platform.dialogs.empty());
  make_link(h);
  h.platform.save_answers.push_back(std::nullopt);
  const app::ItemRect save = *h.item_rect("Save PNG");
  h.click(ImVec2(save.centre_x(), save.centre_y()));
  EXPECT_EQ(h.platform.dialogs.size(), 1u);
  const app::ItemRect print = *h.item_rect("Print it\xE2\x80\xA6");
  h.click(ImVec2(print.centre_x(), print.centre_y()));
  EXPECT_EQ(h.app().tab, Tab::Print);
}

TEST(MakeExport, ImportLogoTakesAPictureOrSaysItCannot) {
  AppHarness h;
  make_link(h);
  RgbaBitmap square{40, 40, std::vector<std::uint8_t>(40 * 40 * 4, 255)};
  const fs::path good = h.scratch("logo.png");
  testing::write_bytes(good, core::encode_png(square));
  const fs::path bad = h.scratch("logo.jpg");
  testing::write_text(bad, "not a picture");

  h.platform.open_answers.push_back(good);
  h.app().import_logo(h.now());
  ASSERT_EQ(h.platform.dialogs.size(), 1u);
  EXPECT_FALSE(h.platform.dialogs[0].save);
  EXPECT_TRUE(h.platform.dialogs[0].start_folder.empty());
  EXPECT_EQ(h.platform.dialogs[0].filters[0].name, "Image");
  EXPECT_EQ(h.platform.dialogs[0].filters[0].extensions,
            (std::vector<std::string>{"png", "jpg", "jpeg"}));
  ASSERT_TRUE(h.app().make.design.logo_png.has_value());
  const std::vector<std::uint8_t> logo = *h.app().make.design.logo_png;
  EXPECT_FALSE(h.app().toast_text.has_value());

  for (const std::optional<fs::path>& answer :
       {std::optional<fs::path>(bad), std::optional<fs::path>(h.scratch("gone.png"))}) {
    h.platform.open_answers.push_back(answer);
    h.app().import_logo(h.now());
    EXPECT_EQ(h.app().toast_text, text(TextKey::PictureNotOpened));
    EXPECT_EQ(h.app().make.design.logo_png, logo);
  }
  // With a logo the code is made at level H, and still reads.
  h.frame();
  EXPECT_EQ(h.app().make.preview->rendered()->generated.matrix.ec_level, 3);
}

TEST(MakeExport, SaveToMyCodesInsertsThenReplaces) {
  AppHarness h;
  make_link(h);
  h.app().library.codes.push_back(Design{});
  h.app().make.design.name = "  ";
  h.app().save_to_my_codes(h.now());
  ASSERT_EQ(h.app().library.codes.size(), 2u);
  EXPECT_EQ(h.app().make.design.name, payload::label(h.app().make.design.payload));
  EXPECT_EQ(h.app().library.codes[0], h.app().make.design);
  EXPECT_EQ(h.app().make.editing_index, std::optional<std::size_t>(0));
  EXPECT_EQ(h.app().toast_text, text(TextKey::Saved));
  EXPECT_TRUE(h.app().toast_ok);

  h.app().make.design.name = "Menu";
  h.app().save_to_my_codes(h.now());
  ASSERT_EQ(h.app().library.codes.size(), 2u);
  EXPECT_EQ(h.app().library.codes[0].name, "Menu");

  h.app().make.editing_index = 7;
  h.app().save_to_my_codes(h.now());
  EXPECT_EQ(h.app().library.codes.size(), 3u);
  EXPECT_EQ(h.app().make.editing_index, std::optional<std::size_t>(0));
  const auto stored = storage::read_library(storage::library_path(h.data_dir()));
  ASSERT_TRUE(std::holds_alternative<Library>(stored));
  EXPECT_EQ(std::get<Library>(stored).codes.size(), 3u);

  // Ctrl+D with a readable code stores it too; with an empty link it does nothing.
  h.app().make.editing_index.reset();
  h.press_ctrl(app::key::D);
  EXPECT_EQ(h.app().library.codes.size(), 4u);
  h.app().make.design.payload = Payload::Link{};
  h.app().make.editing_index.reset();
  h.frame();
  h.press_ctrl(app::key::D);
  EXPECT_EQ(h.app().library.codes.size(), 4u);
}

// Ways a library save fails: the data folder is a plain file, it lies below one, or (Linux) the
// disk is full.
std::vector<std::pair<const char*, std::function<fs::path(const fs::path& scratch)>>>
broken_data_folders() {
  return {
      {"a plain file",
       [](const fs::path& scratch) {
         fs::create_directories(scratch);
         testing::write_text(scratch / "data", "not a folder");
         return scratch / "data";
       }},
      {"below a plain file",
       [](const fs::path& scratch) {
         fs::create_directories(scratch);
         testing::write_text(scratch / "file", "not a folder");
         return scratch / "file" / "data";
       }},
#ifndef _WIN32
      {"a full disk",
       [](const fs::path& scratch) {
         fs::create_directories(scratch / "data");
         fs::create_symlink("/dev/full", storage::temporary_path(scratch / "data"));
         return scratch / "data";
       }},
#endif
  };
}

// When the library cannot be saved, "Saved" never covers the failure: the code or kit would be
// lost at exit without a word.
TEST(MakeExport, AFailedLibrarySaveIsNeverReportedAsSaved) {
  const std::vector<std::pair<const char*, std::function<void(App&)>>> actions = {
      {"save to My codes", [](App& app) { app.save_to_my_codes(app.now()); }},
      {"save as kit", [](App& app) { app.save_as_kit(app.now()); }},
  };
  for (const auto& [folder_name, break_folder] : broken_data_folders()) {
    for (const auto& [action_name, act] : actions) {
      SCOPED_TRACE(std::string(folder_name) + ", " + action_name);
      AppHarness h;
      make_link(h);
      h.app().data_dir = break_folder(h.scratch(action_name));
      testing::RecordingLog log;
      act(h.app());
      EXPECT_EQ(h.app().toast_text, text(TextKey::CouldNotSave));
      EXPECT_FALSE(h.app().toast_ok);
      EXPECT_DOUBLE_EQ(h.app().toast_until, h.now() + 6);
      EXPECT_TRUE(log.has(log::Level::Error, "saving library: "))
          << ::testing::PrintToString(log.lines());
    }
  }
}

// The reverse: an export that was written says so, even when the library save that follows it
// (to remember the folder) fails; the log says why the folder was not remembered.
TEST(MakeExport, AWrittenExportSaysSavedWhenOnlyTheFolderIsNotRemembered) {
  for (const auto& [folder_name, break_folder] : broken_data_folders()) {
    SCOPED_TRACE(folder_name);
    AppHarness h;
    make_link(h);
    h.app().data_dir = break_folder(h.scratch("broken"));
    const fs::path target = h.scratch("flyer.png");
    h.platform.save_answers.push_back(target);
    testing::RecordingLog log;
    h.app().save_png(h.now());
    EXPECT_EQ(h.app().toast_text, text(TextKey::Saved) + " \xC2\xB7 flyer.png");
    EXPECT_TRUE(h.app().toast_ok);
    EXPECT_TRUE(core::decode_image(testing::read_bytes(target)).has_value());
    EXPECT_TRUE(log.has(log::Level::Error, "saving library: "));
    EXPECT_TRUE(log.has(log::Level::Warn, "the last folder used is not remembered"))
        << ::testing::PrintToString(log.lines());
  }
}

TEST(MakeExport, CloneCopiesEveryField) {
  Design design;
  design.name = "Door";
  design.payload = Payload::Wifi{.ssid = "Cafe", .password = "12345678", .hidden = true};
  design.style.dots = Dots::Circle;
  design.logo_png = std::vector<std::uint8_t>{1, 2, 3};
  Design copy = design.clone();
  EXPECT_EQ(copy, design);
  copy.logo_png->push_back(4);
  copy.payload.get_if<Payload::Wifi>()->ssid = "Other";
  EXPECT_EQ(design.logo_png->size(), 3u);
  EXPECT_EQ(design.payload.get_if<Payload::Wifi>()->ssid, "Cafe");
  EXPECT_FALSE(Design{}.clone().logo_png.has_value());
}

}  // namespace
}  // namespace quillfen
