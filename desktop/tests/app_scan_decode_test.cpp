// The scanner flow's reading of pictures: the 2000-px cap, the retries on smaller and inverted
// copies, and what real pictures give.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/scan/scan_tab.hpp"
#include "link_code.hpp"
#include "pipeline.hpp"
#include "verify.hpp"

namespace quillfen {
namespace {

using testing::link_code;

using app::scan::decode_picture;
using app::scan::decode_picture_with;

// An opaque picture of one grey. Casting the width first makes the byte count a size_t product,
// which a 32-bit one could overflow for large pictures.
RgbaBitmap filled(std::uint32_t width, std::uint32_t height, std::uint8_t grey) {
  RgbaBitmap picture{width, height, {}};
  picture.pixels.assign(static_cast<std::size_t>(width) * height * 4, grey);
  // The fill above also wrote the grey into alpha, the fourth byte of each pixel; this makes it
  // opaque again.
  for (std::size_t i = 3; i < picture.pixels.size(); i += 4) picture.pixels[i] = 255;
  return picture;
}

// A photo-like background: a soft diagonal gradient with a little pixel noise.
RgbaBitmap photo(std::uint32_t width, std::uint32_t height) {
  RgbaBitmap picture = filled(width, height, 0);
  std::uint32_t noise = 12345;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      // The seed is fixed and unsigned overflow wraps, so every run gets the same picture. The
      // noise is taken from the upper bits, as the low bits of such a generator repeat after short
      // periods.
      noise = noise * 1103515245u + 12345u;
      const auto base = static_cast<int>(120 + 60 * (x + y) / (width + height));
      // The base runs from 120 to 179 and the noise from -8 to 8, so the value stays within 112 to
      // 187. With the +10 and -20 below, the channels span 92 to 197 and no cast wraps.
      const int value = base + static_cast<int>((noise >> 16) % 17) - 8;
      std::uint8_t* p = &picture.pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      p[0] = static_cast<std::uint8_t>(value);
      p[1] = static_cast<std::uint8_t>(value + 10);
      p[2] = static_cast<std::uint8_t>(value - 20);
    }
  }
  return picture;
}

// Copies row by row without clipping: the picture must fit on the canvas at that place, or the
// writes run past a row or the buffer.
void paste(RgbaBitmap& canvas, const RgbaBitmap& picture, std::uint32_t left, std::uint32_t top) {
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    std::copy_n(&picture.pixels[static_cast<std::size_t>(y) * picture.width * 4],
                static_cast<std::size_t>(picture.width) * 4,
                &canvas.pixels[(static_cast<std::size_t>(top + y) * canvas.width + left) * 4]);
  }
}

// Every reading the flow makes: its size and whether its top-left pixel was inverted.
struct Reading {
  std::uint32_t width, height;
  std::uint8_t first_red;
  bool operator==(const Reading&) const = default;
};

// Stands in for the real readers and notes each picture it is handed, so a test can compare the
// whole sequence of attempts.
struct RecordingReader {
  std::vector<Reading> readings;
  // The reading (0-based) at which the reader "finds" something, if any.
  std::optional<std::size_t> finds_at;
  std::vector<std::string> texts = {"found"};

  // The returned function holds a pointer to this recorder, which must therefore outlive it.
  app::scan::Reader reader() {
    return [this](const RgbaBitmap& picture) {
      readings.push_back({picture.width, picture.height, picture.pixels.at(0)});
      // The reading was just added, so size() - 1 is its index. An empty finds_at equals no index,
      // and the reader then never finds anything.
      return finds_at == readings.size() - 1 ? texts : std::vector<std::string>{};
    };
  }
};

TEST(ScanDecode, SizesOfTheWorkingCopyRetriesAndThumbnail) {
  struct Case {
    std::uint32_t width, height;
    verify::Size working, half, third, thumbnail;
  };
  // The longer side is capped at 2000 and smaller pictures are not enlarged. A retry side never
  // goes below 32: half of 40 would be 20 and becomes 32. For 8192x1 the working height stays at 1
  // instead of rounding to 0, while its retries are raised to 32.
  const Case cases[] = {
      {4000, 3000, {2000, 1500}, {1000, 750}, {660, 495}, {480, 360}},
      {2000, 1000, {2000, 1000}, {1000, 500}, {660, 330}, {480, 240}},
      {1000, 4000, {500, 2000}, {250, 1000}, {165, 660}, {120, 480}},
      {300, 200, {300, 200}, {150, 100}, {99, 66}, {300, 200}},
      {40, 40, {40, 40}, {32, 32}, {32, 32}, {40, 40}},
      {8192, 1, {2000, 1}, {1000, 32}, {660, 32}, {480, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const verify::Size working = app::scan::working_size(c.width, c.height);
    EXPECT_EQ(working, c.working);
    // The retries are measured from the working copy and not from the original: 4000 wide gives
    // 1000 here, not 2000.
    EXPECT_EQ(verify::retry_size(working.width, working.height, 0.5f, verify::Retries::Scan),
              c.half);
    EXPECT_EQ(verify::retry_size(working.width, working.height, 0.33f, verify::Retries::Scan),
              c.third);
    EXPECT_EQ(app::scan::thumbnail_size(c.width, c.height), c.thumbnail);
  }
}

// The order is full size, half, a third, then inverted at full size again. Inverting turns 60 into
// 255 - 60 = 195, which is how the first pixel tells the last reading apart.
TEST(ScanDecode, RetryPlanStopsAtTheFirstReadingThatFinds) {
  struct Case {
    const char* name;
    std::uint32_t width, height;
    std::optional<std::size_t> finds_at;
    std::vector<Reading> readings;
  };
  // The picture is dark grey (60), so an inverted reading starts with 195.
  const Case cases[] = {
      {"nothing anywhere: full, 32 px twice, inverted",
       40,
       40,
       std::nullopt,
       {{40, 40, 60}, {32, 32, 60}, {32, 32, 60}, {40, 40, 195}}},
      {"found at once", 40, 40, 0, {{40, 40, 60}}},
      {"found at half size", 200, 100, 1, {{200, 100, 60}, {100, 50, 60}}},
      {"found at a third", 300, 300, 2, {{300, 300, 60}, {150, 150, 60}, {99, 99, 60}}},
      {"found inverted", 40, 40, 3, {{40, 40, 60}, {32, 32, 60}, {32, 32, 60}, {40, 40, 195}}},
      {"photo read at 2000 px",
       4000,
       3000,
       std::nullopt,
       {{2000, 1500, 60}, {1000, 750, 60}, {660, 495, 60}, {2000, 1500, 195}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingReader recorder;
    recorder.finds_at = c.finds_at;
    const std::vector<std::string> texts =
        decode_picture_with(filled(c.width, c.height, 60), recorder.reader());
    EXPECT_EQ(recorder.readings, c.readings);
    EXPECT_EQ(texts.size(), c.finds_at ? 1u : 0u);
  }
}

TEST(ScanDecode, EqualTextsAreKeptOnceInReadingOrder) {
  RecordingReader recorder;
  recorder.finds_at = 0;
  // Texts are compared exactly, so "B" and "a " are not repeats of "b" and "a". The first of equal
  // texts keeps its place.
  recorder.texts = {"b", "a", "b", "B", "a ", "a"};
  EXPECT_EQ(decode_picture_with(filled(10, 10, 0), recorder.reader()),
            (std::vector<std::string>{"b", "a", "B", "a "}));
}

TEST(ScanDecode, PicturesWithoutPixelsHoldNoCode) {
  RecordingReader recorder;
  EXPECT_TRUE(decode_picture_with(RgbaBitmap{}, recorder.reader()).empty());
  RgbaBitmap short_of_bytes = filled(10, 10, 0);
  // A 10x10 picture needs 400 bytes, so this one is a single byte short.
  short_of_bytes.pixels.resize(399);
  EXPECT_TRUE(decode_picture_with(short_of_bytes, recorder.reader()).empty());
  // The reader must not even be called: on the empty picture its access to the first pixel would
  // throw.
  EXPECT_TRUE(recorder.readings.empty());
}

// The cap halves the picture before the first reading, so the code has to be read at half its
// pasted size and against the noise.
TEST(ScanDecode, ASmallCodeInAPhotoSizedPictureIsFound) {
  RgbaBitmap picture = photo(4000, 3000);
  paste(picture, link_code("https://example.com/menu", 480), 2900, 1700);
  EXPECT_EQ(decode_picture(picture), (std::vector<std::string>{"https://example.com/menu"}));
}

TEST(ScanDecode, TwoDifferentCodesGiveTwoTextsOnce) {
  RgbaBitmap picture = filled(1200, 600, 255);
  paste(picture, link_code("https://example.com/left", 400), 60, 100);
  paste(picture, link_code("https://example.org/right", 400), 700, 100);
  const std::vector<std::string> texts = decode_picture(picture);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "https://example.com/left"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "https://example.org/right"), texts.end());
  // The order is the readers' own: the first text each of them reports, without repeats.
  std::vector<std::string> reading_order;
  // The picture is below the cap, so the flow's first reading sees the same pixels as this direct
  // call and the two orders can be compared.
  for (std::string& text : verify::decode_all(picture)) {
    if (std::find(reading_order.begin(), reading_order.end(), text) == reading_order.end())
      reading_order.push_back(std::move(text));
  }
  EXPECT_EQ(texts, reading_order);
}

TEST(ScanDecode, ALightOnDarkCodeReadsOnlyInverted) {
  Style style;
  style.fg = Rgb{255, 255, 255};
  style.bg = Rgb{0, 0, 0};
  const RgbaBitmap picture = link_code("https://example.com/inverted", 400, style);
  // Guards the premise: if the readers could manage this code by themselves, the result below
  // would say nothing about the inverted retry.
  ASSERT_TRUE(verify::decode_all(picture).empty()) << "the readers read it without inverting";
  EXPECT_EQ(decode_picture(picture), (std::vector<std::string>{"https://example.com/inverted"}));
}

// Dark modules drawn as a one-pixel checkerboard: the readers see only noise at full size,
// while a copy at half size averages it into solid grey modules.
RgbaBitmap dithered_code(const std::string& url) {
  RgbaBitmap picture = link_code(url, 600);
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    for (std::uint32_t x = 0; x < picture.width; ++x) {
      std::uint8_t* p = &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 4];
      // Of every 2x2 block inside a dark module two pixels turn white, so the average is a mid
      // grey, still darker than the white around it.
      if (p[0] < 128 && (x + y) % 2 == 1) p[0] = p[1] = p[2] = 255;
    }
  }
  return picture;
}

TEST(ScanDecode, ACodeThatReadsOnlyAtHalfSizeIsReadWithoutInverting) {
  const RgbaBitmap picture = dithered_code("https://example.com/half");
  ASSERT_TRUE(verify::decode_all(picture).empty()) << "the readers read it at full size";
  RecordingReader recorder;
  // The recorder only notes the size here, and its own answer is dropped; the real readers decide.
  const std::vector<std::string> texts = decode_picture_with(picture, [&](const RgbaBitmap& copy) {
    recorder.reader()(copy);
    return verify::decode_all(copy);
  });
  EXPECT_EQ(texts, (std::vector<std::string>{"https://example.com/half"}));
  // Exactly two readings, full and half size, show that the flow stopped before the inverted copy.
  ASSERT_EQ(recorder.readings.size(), 2u);
  EXPECT_EQ(recorder.readings[1].width, picture.width / 2);
}

// The smaller picture also sends the noise through retries at the 32-px minimum, where a false
// find must not appear either.
TEST(ScanDecode, APictureWithoutACodeGivesNothing) {
  EXPECT_TRUE(decode_picture(photo(40, 40)).empty());
  EXPECT_TRUE(decode_picture(photo(640, 480)).empty());
}

}  // namespace
}  // namespace quillfen
