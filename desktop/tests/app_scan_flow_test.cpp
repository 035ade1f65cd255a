// The scanner flow with the fake platform: opening, pasting and dropping pictures, what a scan
// shows, and the two actions of a result card.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/scan/scan_tab.hpp"
#include "app_harness.hpp"
#include "log.hpp"
#include "pipeline.hpp"
#include "recording_log.hpp"
#include "ui_text.hpp"

namespace quillfen {
namespace {

using testing::AppHarness;
using testing::text;

// Builds a test picture by running the app's own generator on a link. If generation fails, the
// EXPECT records it without ending the test, and the caller gets a default bitmap, so a later
// check on the scan will usually fail too.
RgbaBitmap code_picture(const std::string& url, std::uint32_t px = 400) {
  Design design;
  design.payload = Payload::Link{url};
  auto generated = core::generate(design, px);
  EXPECT_TRUE(generated.has_value());
  return generated ? generated->image : RgbaBitmap{};
}

// White and fully opaque, because every byte is 255, alpha included. Widening the width first
// makes the whole product std::size_t, so a large picture is not sized by 32-bit arithmetic.
RgbaBitmap blank(std::uint32_t width, std::uint32_t height) {
  return RgbaBitmap{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4, 255)};
}

std::filesystem::path write_picture(AppHarness& h, const std::string& name,
                                    const RgbaBitmap& picture) {
  const std::filesystem::path path = h.scratch(name);
  testing::write_bytes(path, core::encode_png(picture));
  return path;
}

// The fake records the uploads of every texture, so tests pick out the ones they mean by name. The
// copies keep the upload order, which makes back() the newest.
std::vector<FakeTextures::Upload> uploads_named(const FakeTextures& textures,
                                                const std::string& name) {
  std::vector<FakeTextures::Upload> found;
  for (const auto& upload : textures.uploads)
    if (upload.name == name) found.push_back(upload);
  return found;
}

// A failed ASSERT leaves only this helper, not the test that called it. It stands first because
// the next line dereferences the optional. The text is looked up in the app's current language.
void expect_toast(App& app, TextKey key, bool ok) {
  ASSERT_TRUE(app.toast_text.has_value());
  EXPECT_EQ(*app.toast_text, text(app.ui_lang, key));
  EXPECT_EQ(app.toast_ok, ok);
}

TEST(ScanFlow, UtcEventTimesAreShownAndCopiedInTheComputersLocalTime) {
  AppHarness h;
  h.skip_splash();
  // The offset is in minutes: -300 is five hours behind UTC. The start at 02:34 on 4 May therefore
  // becomes 21:34 on 3 May, and the end at 04:00 becomes 23:00, so the date has to move along with
  // the time.
  h.platform.utc_offset = -300;
  Design design;
  design.payload = Payload::Text{
      "BEGIN:VEVENT\r\nSUMMARY:Call\r\nDTSTART:20080504T023456Z\r\nDTEND:20080504T0400Z\r\nEND:"
      "VEVENT"};
  const auto generated = core::generate(design, 400);
  ASSERT_TRUE(generated.has_value());
  // The queued path is what the fake open dialog hands back, so it has to be in place before
  // open_picture runs.
  h.platform.open_answers.push_back(write_picture(h, "event.png", generated->image));
  h.app().open_picture(h.now());

  ASSERT_EQ(h.app().scan.scan_results.size(), 1u);
  // The event holds hours and minutes only, so the 56 seconds of the scanned start are dropped
  // here. The end was written without seconds and is read all the same.
  const Payload local{Payload::Event{"Call", "", "2008-05-03", "21:34", "2008-05-03", "23:00", ""}};
  EXPECT_EQ(h.app().scan.scan_results[0].payload, local);
  h.app().make_copy_of_scan(0);
  EXPECT_EQ(h.app().make.design.payload, local);
  const auto copy = payload::encode(h.app().make.design.payload);
  ASSERT_TRUE(copy.has_value());
  // The copy is written as local time, without the Z that marks UTC, and its seconds are 00
  // because the payload no longer has any.
  EXPECT_NE(copy->find("DTSTART:20080503T213400\r\nDTEND:20080503T230000\r\n"), std::string::npos)
      << *copy;
}

// A phone's contact export and a calendar program's event, scanned from pictures: every field
// reaches the card and the copy, and nothing comes from the time zone or the alarm.
TEST(ScanFlow, ExportedCardsAndCalendarsKeepTheirFields) {
  AppHarness h;
  h.skip_splash();
  struct Case {
    const char* text;
    Payload read;
  };
  // The contact's fields carry item1. to item4. prefixes, and the empty parts of its address are
  // left out when the rest is joined with commas. In the calendar, the zone's DTSTART of 1970
  // comes before the event's own, and the quoted TZID contains a colon, so neither the first
  // DTSTART nor the first colon is the right one. The time stays at 10:00 as written, and the
  // alarm's DESCRIPTION must not become the event's.
  const Case cases[] = {
      {"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jane Doe\r\nitem1.EMAIL;type=INTERNET:jane@example.com\r\n"
       "item2.TEL;type=CELL:+1 555 0100\r\nitem3.ADR;type=HOME:;;1 Main St;Springfield;;12345;\r\n"
       "item4.URL:https://jane.example/\r\nEND:VCARD",
       Payload::Contact{"Jane Doe", "", "", "+1 555 0100", "jane@example.com",
                        "https://jane.example/", "1 Main St, Springfield, 12345", ""}},
      {"BEGIN:VCALENDAR\r\nBEGIN:VTIMEZONE\r\nTZID:(UTC-03:00) Brasilia\r\nBEGIN:STANDARD\r\n"
       "DTSTART:19700101T000000\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\nBEGIN:VEVENT\r\n"
       "DTSTART;TZID=\"(UTC-03:00) Brasilia\":20170511T100000\r\nSUMMARY:Review\r\n"
       "BEGIN:VALARM\r\nDESCRIPTION:This is an event reminder\r\nEND:VALARM\r\nEND:VEVENT\r\n"
       "END:VCALENDAR",
       Payload::Event{"Review", "", "2017-05-11", "10:00", "", "", ""}},
  };
  for (const Case& c : cases) {
    Design design;
    design.payload = Payload::Text{c.text};
    const auto generated = core::generate(design, 600);
    ASSERT_TRUE(generated.has_value());
    h.platform.open_answers.push_back(write_picture(h, "export.png", generated->image));
    h.app().open_picture(h.now());
    // Both cases run in one harness, so a size of 1 in the second round also shows that a scan
    // replaces the earlier result and does not add to it.
    ASSERT_EQ(h.app().scan.scan_results.size(), 1u) << c.text;
    EXPECT_EQ(h.app().scan.scan_results[0].payload, c.read) << c.text;
    h.app().make_copy_of_scan(0);
    EXPECT_EQ(h.app().make.design.payload, c.read) << c.text;
  }
}

TEST(ScanFlow, OpenPictureAsksForOneImageAndShowsItsCode) {
  AppHarness h;
  h.skip_splash();
  // A folder that differs from the scratch folder, so that the check further down would notice if
  // opening a picture changed the remembered folder or started the dialog there.
  h.app().library.last_dir = "/somewhere/else";
  const auto path = write_picture(h, "menu.png", code_picture("https://example.com/menu"));
  h.platform.open_answers.push_back(path);
  h.app().open_picture(h.now());

  ASSERT_EQ(h.platform.dialogs.size(), 1u);
  const FakePlatform::DialogCall& dialog = h.platform.dialogs[0];
  EXPECT_FALSE(dialog.save);
  EXPECT_EQ(dialog.title, "");
  EXPECT_EQ(dialog.start_folder, std::filesystem::path());
  ASSERT_EQ(dialog.filters.size(), 1u);
  EXPECT_EQ(dialog.filters[0].name, "Image");
  EXPECT_EQ(dialog.filters[0].extensions,
            (std::vector<std::string>{"png", "jpg", "jpeg", "gif", "bmp", "webp"}));
  EXPECT_EQ(h.app().library.last_dir, "/somewhere/else");

  EXPECT_EQ(h.app().tab, Tab::Scan);
  EXPECT_FALSE(h.app().scan.scan_found_nothing);
  ASSERT_EQ(h.app().scan.scan_results.size(), 1u);
  // The card must equal what inspecting the bare text gives, so the way through the picture
  // neither adds nor loses anything.
  EXPECT_EQ(h.app().scan.scan_results[0], inspect::inspect("https://example.com/menu"));
  ASSERT_TRUE(h.app().scan.scan_picture.has_value());
  EXPECT_EQ(h.app().scan.scan_picture->name(), "scanpic");
  EXPECT_FALSE(h.app().toast_text.has_value());
  h.frame();  // the results panel draws the card
  EXPECT_EQ(h.app().tab, Tab::Scan);
}

TEST(ScanFlow, CtrlOInTheScanTabOpensAPicture) {
  AppHarness h;
  h.skip_splash();
  // Num1 + 3 is the key for 4, and Ctrl+4 selects the Scan tab. The assertion after it makes sure
  // that Ctrl+O is pressed in the right tab.
  h.press_ctrl(app::key::Num1 + 3);
  ASSERT_EQ(h.app().tab, Tab::Scan);
  h.platform.open_answers.push_back(
      write_picture(h, "a.png", code_picture("https://example.com/o")));
  h.press_ctrl(app::key::O);
  ASSERT_EQ(h.platform.dialogs.size(), 1u);
  EXPECT_EQ(h.platform.dialogs[0].filters.at(0).name, "Image");
  ASSERT_EQ(h.app().scan.scan_results.size(), 1u);
  EXPECT_EQ(h.app().scan.scan_results[0].text, "https://example.com/o");
}

// Each case first makes a good scan, then an attempt that fails, and checks that the results, the
// tab and the uploaded textures are as they were before the attempt.
TEST(ScanFlow, FailedOpensAndPastesLeaveTheLastScanAlone) {
  struct Case {
    const char* name;
    std::function<void(AppHarness&)> act;
    std::optional<TextKey> toast;  // none: no toast at all
  };
  // The good scan has already used up the one queued answer, so the cancelled dialog finds none. A
  // cancel is the user's own choice and shows no toast, while each of the other cases does.
  const Case cases[] = {
      {"cancelled dialog", [](AppHarness& h) { h.app().open_picture(h.now()); }, std::nullopt},
      {"missing file",
       [](AppHarness& h) {
         // The path is queued but the file is never written. The next case does write one, whose
         // name ends in .png but whose content is no image; both end in the same toast.
         h.platform.open_answers.push_back(h.scratch("gone.png"));
         h.app().open_picture(h.now());
       },
       TextKey::PictureNotOpened},
      {"not a picture",
       [](AppHarness& h) {
         const auto path = h.scratch("notes.png");
         testing::write_text(path, "just some words");
         h.platform.open_answers.push_back(path);
         h.app().open_picture(h.now());
       },
       TextKey::PictureNotOpened},
      {"empty clipboard", [](AppHarness& h) { h.app().paste_picture(h.now()); },
       TextKey::NoCodeFound},
      {"clipboard picture one byte short",
       [](AppHarness& h) {
         RgbaBitmap picture = code_picture("https://example.com/short", 100);
         // Leaves one byte fewer than width * height * 4, so reading the last pixel in full would
         // run past the end of the buffer.
         picture.pixels.pop_back();
         h.platform.clipboard = picture;
         h.app().paste_picture(h.now());
       },
       TextKey::NoCodeFound},
      {"clipboard picture whose size overflows",
       [](AppHarness& h) {
         // In 32-bit arithmetic, width * height * 4 wraps round to 4 here, and the 64 bytes
         // supplied would pass for enough. The true size is far larger, so the picture must be
         // refused.
         h.platform.clipboard = RgbaBitmap{0xFFFFFFFFu, 0xFFFFFFFFu, std::vector<std::uint8_t>(64)};
         h.app().paste_picture(h.now());
       },
       TextKey::NoCodeFound},
      {"clipboard picture without pixels",
       [](AppHarness& h) {
         h.platform.clipboard = RgbaBitmap{};
         h.app().paste_picture(h.now());
       },
       TextKey::NoCodeFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppHarness h;
    h.skip_splash();
    h.platform.open_answers.push_back(
        write_picture(h, "first.png", code_picture("https://example.com/1")));
    h.app().open_picture(h.now());
    ASSERT_EQ(h.app().scan.scan_results.size(), 1u);
    // The good scan ended in the Scan tab. Moving to another tab makes it visible if a failed
    // attempt switches back.
    h.app().tab = Tab::Batch;
    // Counted after the good scan, whose thumbnail is already uploaded, so that any further upload
    // comes from the failed attempt.
    const std::size_t uploads = h.textures.uploads.size();

    c.act(h);
    if (c.toast) {
      expect_toast(h.app(), *c.toast, false);
      // An error stays for 6 seconds, longer than the 2.5 seconds of the toast for copied text.
      EXPECT_NEAR(h.app().toast_until - h.now(), 6.0, 1e-6);
    } else {
      EXPECT_FALSE(h.app().toast_text.has_value());
    }
    EXPECT_EQ(h.app().tab, Tab::Batch);
    ASSERT_EQ(h.app().scan.scan_results.size(), 1u);
    EXPECT_EQ(h.app().scan.scan_results[0].text, "https://example.com/1");
    EXPECT_FALSE(h.app().scan.scan_found_nothing);
    EXPECT_EQ(h.textures.uploads.size(), uploads);
  }
}

TEST(ScanFlow, APastedPictureIsScannedAndExtraBytesAreIgnored) {
  AppHarness h;
  h.skip_splash();
  RgbaBitmap picture = code_picture("https://example.com/pasted", 300);
  // Adds 37 bytes after the last row. A buffer longer than its width and height call for is
  // accepted, whereas one that is a single byte short is refused.
  picture.pixels.resize(picture.pixels.size() + 37, 0);
  h.platform.clipboard = picture;
  h.app().paste_picture(h.now());
  ASSERT_EQ(h.app().scan.scan_results.size(), 1u);
  EXPECT_EQ(h.app().scan.scan_results[0].text, "https://example.com/pasted");
  EXPECT_EQ(h.app().tab, Tab::Scan);
  EXPECT_FALSE(h.app().toast_text.has_value());
  const auto thumbs = uploads_named(h.textures, "scanpic");
  ASSERT_EQ(thumbs.size(), 1u);
  // A side of 300 is within the thumbnail's limit of 480, so the picture keeps its size, and the
  // surplus bytes do not count towards it.
  EXPECT_EQ(thumbs[0].width, 300u);
}

TEST(ScanFlow, APictureWithoutCodesShowsNothingFoundAndLogsTheCount) {
  // Declared before the harness, so it is already recording when the app starts and is destroyed
  // after it.
  testing::RecordingLog log;
  AppHarness h;
  h.skip_splash();
  // Hands the pixels straight to the step that scans and shows them, without dialog or clipboard.
  // The picture keeps its thumbnail even though nothing was read from it.
  h.app().show_scan_results(blank(300, 200), h.now());
  EXPECT_TRUE(h.app().scan.scan_found_nothing);
  EXPECT_TRUE(h.app().scan.scan_results.empty());
  EXPECT_TRUE(h.app().scan.scan_picture.has_value());
  EXPECT_EQ(h.app().tab, Tab::Scan);
  EXPECT_THAT(log.at(log::Level::Info), ::testing::Contains("scan: 0 code(s) found"));
  h.frame();

  // The next scan replaces all three fields together.
  h.app().show_scan_results(code_picture("https://example.com/2"), h.now());
  EXPECT_FALSE(h.app().scan.scan_found_nothing);
  EXPECT_EQ(h.app().scan.scan_results.size(), 1u);
  EXPECT_THAT(log.at(log::Level::Info), ::testing::Contains("scan: 1 code(s) found"));
  h.frame();
}

TEST(ScanFlow, TheThumbnailFits480PixelsAndReplacesTheLastOne) {
  struct Case {
    std::uint32_t width, height, thumb_width, thumb_height;
  };
  // The longer side is brought down to 480 and the other follows: 4000 x 3000 is scaled by 0.12 to
  // 480 x 360. Smaller pictures are not enlarged. For 1 x 5000 the width would come to about 0.1
  // pixel, so it is held at 1.
  const Case cases[] = {
      {4000, 3000, 480, 360}, {2000, 1000, 480, 240}, {300, 200, 300, 200}, {1, 5000, 1, 480}};
  AppHarness h;
  h.skip_splash();
  std::size_t scans = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // Taken before the scan, since the scan replaces the texture. It is null in the first round,
    // when there is no earlier thumbnail to release.
    const TextureId before = h.app().scan.scan_picture ? h.app().scan.scan_picture->id() : nullptr;
    h.app().show_scan_results(blank(c.width, c.height), h.now());
    ++scans;
    const auto thumbs = uploads_named(h.textures, "scanpic");
    // One upload for each scan so far, which also shows that the frames drawn in between do not
    // upload the thumbnail again.
    ASSERT_EQ(thumbs.size(), scans);
    EXPECT_EQ(thumbs.back().width, c.thumb_width);
    EXPECT_EQ(thumbs.back().height, c.thumb_height);
    if (before != nullptr) {
      EXPECT_EQ(h.textures.released.back(), before);
    }
    h.frame();
  }
  EXPECT_EQ(h.textures.live(), 2u);  // the header icon and the last thumbnail
}

TEST(ScanFlow, DroppedPicturesInTheScanTab) {
  AppHarness h;
  h.skip_splash();
  h.app().tab = Tab::Scan;
  h.drop({write_picture(h, "two.png", [] {
    // Two codes of 400 pixels side by side on white: the first covers columns 20 to 419, the
    // second 470 to 869, and both cover rows 25 to 424. That leaves 50 white pixels between them.
    RgbaBitmap both = blank(900, 450);
    for (const auto& [url, left] :
         {std::pair{"https://example.com/a", 20u}, {"https://example.org/b", 470u}}) {
      const RgbaBitmap one = code_picture(url, 400);
      // Copied row by row because the two pictures differ in width: a row is 400 pixels long in
      // the source but 900 in the target, so each start is worked out from its own width.
      for (std::uint32_t y = 0; y < one.height; ++y)
        std::copy_n(&one.pixels[std::size_t{y} * one.width * 4], std::size_t{one.width} * 4,
                    &both.pixels[(std::size_t{y + 25} * both.width + left) * 4]);
    }
    return both;
  }())});
  ASSERT_EQ(h.app().scan.scan_results.size(), 2u);
  EXPECT_EQ(h.app().tab, Tab::Scan);
  EXPECT_FALSE(h.app().make.design.logo_png.has_value());

  // A picture that cannot be decoded is refused and the last scan stays.
  const auto broken = h.scratch("broken.png");
  testing::write_text(broken, "not a png");
  h.drop({broken});
  expect_toast(h.app(), TextKey::CantUseFile, false);
  EXPECT_EQ(h.app().scan.scan_results.size(), 2u);

  // A picture without a code dropped in the Scan tab is scanned, not made the logo.
  h.drop({write_picture(h, "plain.png", blank(64, 64))});
  EXPECT_TRUE(h.app().scan.scan_found_nothing);
  EXPECT_FALSE(h.app().make.design.logo_png.has_value());
  EXPECT_EQ(h.app().tab, Tab::Scan);
}

TEST(ScanFlow, CopyTextPutsTheTextOnTheClipboard) {
  AppHarness h;
  h.skip_splash();
  h.app().show_scan_results(code_picture("https://example.com/copy"), h.now());
  h.app().copy_scan_text(0, h.now());
  EXPECT_STREQ(ImGui::GetClipboardText(), "https://example.com/copy");
  expect_toast(h.app(), TextKey::CopiedPasteAnywhere, true);
  EXPECT_NEAR(h.app().toast_until - h.now(), 2.5, 1e-6);
  // Cleared so that a toast found after the next call could only come from that call. Index 1 is
  // just past the single result and must be ignored.
  h.app().toast_text.reset();
  h.app().copy_scan_text(1, h.now());  // no such result
  EXPECT_FALSE(h.app().toast_text.has_value());
}

TEST(ScanFlow, MakeACopyLeavesTheOpenSavedCodeUntouched) {
  AppHarness h;
  h.skip_splash();
  Design saved;
  saved.name = "Shop door";
  saved.payload = Payload::Link{"https://example.com/saved"};
  h.app().library.codes.push_back(saved);
  h.app().make.design = saved;
  // From here on the open design differs from the saved one, in its colour and then its logo. This
  // lets the checks below tell whether the copy keeps the style of the open design or falls back
  // to the stored one.
  h.app().make.design.style.fg = Rgb{10, 20, 30};
  h.app().make.design.logo_png = std::vector<std::uint8_t>{1, 2, 3};
  h.app().make.editing_index = 0;
  h.app().print.print_texts_edited = true;

  h.app().show_scan_results(code_picture("http://bit.ly/abc"), h.now());
  ASSERT_EQ(h.app().scan.scan_results.size(), 1u);
  ASSERT_TRUE(app::scan::offers_copy(h.app().scan.scan_results[0]));
  // A copy and not a reference, so that it can show afterwards that making a copy left the results
  // as they were.
  const std::vector<Inspection> results = h.app().scan.scan_results;
  h.app().make_copy_of_scan(0);

  EXPECT_EQ(h.app().make.design.payload, Payload(Payload::Link{"http://bit.ly/abc"}));
  EXPECT_EQ(h.app().make.design.name, "");
  EXPECT_EQ(h.app().make.design.style.fg, (Rgb{10, 20, 30}));
  EXPECT_EQ(h.app().make.design.logo_png, (std::vector<std::uint8_t>{1, 2, 3}));
  // With the index cleared and the name empty, the design no longer refers to entry 0 of the
  // library, which must still equal the saved code, old link included.
  EXPECT_FALSE(h.app().make.editing_index.has_value());
  EXPECT_FALSE(h.app().print.print_texts_edited);
  EXPECT_EQ(h.app().tab, Tab::Make);
  ASSERT_EQ(h.app().library.codes.size(), 1u);
  EXPECT_EQ(h.app().library.codes[0], saved);
  EXPECT_EQ(h.app().scan.scan_results, results);
  EXPECT_FALSE(h.app().toast_text.has_value());

  // The next frame renders the new content.
  h.frame();
  ASSERT_TRUE(h.app().make.preview.has_value());
  // The preview's key contains the content it was drawn from, so finding the link there shows that
  // the preview belongs to the new payload and is not left over from the saved one.
  EXPECT_NE(h.app().make.preview->key.find("bit.ly/abc"), std::string::npos);
}

TEST(ScanFlow, MakeACopyOfATextWithoutPayloadDoesNothing) {
  AppHarness h;
  h.skip_splash();
  h.app().scan.scan_results = {inspect::inspect("")};
  ASSERT_FALSE(h.app().scan.scan_results[0].payload.has_value());
  h.app().tab = Tab::Scan;
  const Design before = h.app().make.design;
  // The two calls stop for different reasons: result 0 exists but has no payload, and index 5 is
  // beyond the only result. Neither may change the design or leave the Scan tab.
  h.app().make_copy_of_scan(0);
  h.app().make_copy_of_scan(5);
  EXPECT_EQ(h.app().make.design, before);
  EXPECT_EQ(h.app().tab, Tab::Scan);
}

}  // namespace
}  // namespace quillfen
