// Large photos are decoded straight at about the size they are read at. Their pixels differ a
// little from those of the whole picture shrunk, so these photos, made here at phone size, are
// read both ways: the same texts at the same reading (full, 0.5, 0.33 or inverted).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scan/scan_tab.hpp"
#include "link_code.hpp"
#include "photo_jpeg.hpp"
#include "pictures.hpp"
#include "pipeline.hpp"
#include "verify.hpp"

namespace quillfen {
namespace {

using testing::link_code;

// Dark modules drawn as a checkerboard of 2 x 2 blocks, which at the working size of a
// 4000-px photo is the one-pixel pattern that only a smaller copy averages away.
RgbaBitmap checkered(RgbaBitmap picture) {
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    for (std::uint32_t x = 0; x < picture.width; ++x) {
      std::uint8_t* p = &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 4];
      if (p[0] < 128 && (x / 2 + y / 2) % 2 == 1) p[0] = p[1] = p[2] = 255;
    }
  }
  return picture;
}

struct Outcome {
  std::vector<std::string> texts;
  std::vector<verify::Size> readings;
};

template <typename Picture>
Outcome read_counting(const Picture& picture) {
  Outcome outcome;
  outcome.texts = app::scan::decode_picture_with(picture, [&](const RgbaBitmap& copy) {
    outcome.readings.push_back({copy.width, copy.height});
    return verify::decode_all(copy);
  });
  return outcome;
}

TEST(ScanPhoto, PhotosDecodedAtTheReadingSizeReadAsTheWholePictureShrunk) {
  const std::string url = "https://example.com/menu";
  const RgbaBitmap menu = link_code(url, 480);
  Style light_on_dark;
  light_on_dark.fg = Rgb{255, 255, 255};
  light_on_dark.bg = Rgb{0, 0, 0};
  const RgbaBitmap inverted = link_code(url, 480, light_on_dark);
  const RgbaBitmap small = link_code(url, 200);
  const RgbaBitmap tiny = link_code(url, 130);
  const RgbaBitmap dithered = checkered(link_code(url, 600));
  struct Case {
    const char* what;
    testing::PhotoSpec spec;
    std::size_t readings;
    bool found;
  };
  const Case cases[] = {
      {"a code, 4000 x 3000", {4000, 3000, &menu, 2900, 1700}, 1, true},
      {"a code, 4032 x 3024", {4032, 3024, &menu, 300, 200}, 1, true},
      {"a code, portrait 3024 x 4032", {3024, 4032, &menu, 1000, 3000}, 1, true},
      {"a code twice as large, quality 60", {4000, 3000, &menu, 1000, 800, 2, 60}, 1, true},
      {"a small code", {4000, 3000, &small, 1800, 1400}, 1, true},
      {"a tiny code", {4000, 3000, &tiny, 1800, 1400}, 1, true},
      {"no code", {4000, 3000}, 4, false},
      {"no code, 6000 x 4000", {6000, 4000}, 4, false},
      {"light on dark", {4000, 3000, &inverted, 2000, 1000}, 4, true},
      {"checkered modules", {4000, 3000, &dithered, 1500, 1000}, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::uint8_t> jpeg = testing::photo_jpeg(c.spec);
    const auto whole = core::decode_image(jpeg);
    const auto reduced = core::decode_image_reduced(jpeg, app::scan::MAX_READ_SIDE);
    ASSERT_TRUE(whole && reduced);
    EXPECT_EQ(reduced->width, c.spec.width);
    EXPECT_EQ(reduced->height, c.spec.height);
    EXPECT_LT(reduced->image.width, c.spec.width);
    const Outcome before = read_counting(*whole);
    const Outcome after = read_counting(*reduced);
    EXPECT_EQ(after.texts, before.texts);
    EXPECT_EQ(after.readings, before.readings);
    EXPECT_EQ(before.readings.size(), c.readings);
    EXPECT_EQ(before.texts, c.found ? std::vector<std::string>{url} : std::vector<std::string>{});
  }
}

// Opening a photo reads it and makes its thumbnail at the same time: the same texts and the same
// thumbnail as one after the other, sized by the whole photo.
TEST(ScanPhoto, ReadingAndTheThumbnailTogetherGiveWhatEachGivesAlone) {
  const std::string url = "https://example.com/menu";
  const RgbaBitmap menu = link_code(url, 480);
  for (const testing::PhotoSpec& spec :
       {testing::PhotoSpec{4032, 3024, &menu, 300, 200}, testing::PhotoSpec{4032, 3024}}) {
    const auto reduced = core::decode_image_reduced(testing::photo_jpeg(spec), 2000);
    ASSERT_TRUE(reduced);
    const app::scan::Scanned scanned = app::scan::scan_picture(*reduced);
    EXPECT_EQ(scanned.texts, app::scan::decode_picture(*reduced));
    EXPECT_EQ(scanned.thumbnail.width, 480u);
    EXPECT_EQ(scanned.thumbnail.height, 360u);
    EXPECT_TRUE(scanned.thumbnail.pixels == app::scan::thumbnail_of(*reduced).pixels);
  }
  // A small picture is its own thumbnail.
  const app::scan::Scanned small = app::scan::scan_picture({menu, menu.width, menu.height});
  EXPECT_EQ(small.texts, std::vector<std::string>{url});
  EXPECT_TRUE(small.thumbnail.pixels == menu.pixels);
}

}  // namespace
}  // namespace quillfen
