/*
 * Tests the bitmap renderer from its sampling step up to pictures that another program reads.
 * add_coverage is tried alone on small buffers, then render_image runs on uniform grids, whose
 * expected pixels can be worked out by hand from the module pitch. The scan tests go further:
 * qr_matrix builds a real symbol, write_png_on_white saves the picture and zbarimg must return the
 * text. A table of hashes pins the exact pixels of 48 pictures. The tests share constants and
 * helpers but no changing state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fingerprint.hpp"
#include "oracles.hpp"
#include "render.hpp"
#include "render/coverage.hpp"
#include "render_support.hpp"

namespace quillfen::render {
namespace {

using namespace quillfen::render::test;

// Pixels are stored row by row, four bytes each. Nothing checks the range, so x and y must lie
// inside the picture. Widening y first keeps the product from wrapping at 32 bits.
std::array<std::uint8_t, 4> pixel(const RgbaBitmap& b, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = &b.pixels[(std::size_t(y) * b.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}
using Px = std::array<std::uint8_t, 4>;

const Style transparent{Rgb{20, 40, 160}, std::nullopt, Dots::Square, false, 4};

TEST(AddCoverage, SamplesFourByFour) {
  struct Case {
    const char* name;
    float x, y, size, radius_factor;
    std::uint32_t column, row;
    float expected;
  };
  // With sample points at 1/8, 3/8, 5/8 and 7/8 of a pixel, a left edge at 0.8 takes in just the
  // last column: 4 of 16, or 0.25. A radius factor of 0.5 turns the square into a circle; six
  // samples of its corner pixel lie within 2 of the centre (2, 2).
  const Case cases[] = {
      {"inside", 0.0f, 0.0f, 4.0f, 0.0f, 1, 1, 1.0f},
      {"half a pixel across", 0.5f, 0.0f, 4.0f, 0.0f, 0, 1, 0.5f},
      {"a quarter down and across", 0.5f, 0.5f, 4.0f, 0.0f, 0, 0, 0.25f},
      {"one sample column", 0.8f, 0.0f, 4.0f, 0.0f, 0, 1, 0.25f},
      {"circle leaves the corner", 0.0f, 0.0f, 4.0f, 0.5f, 0, 0, 6.0f / 16.0f},
      {"circle fills its middle", 0.0f, 0.0f, 4.0f, 0.5f, 1, 1, 1.0f},
      {"far side of the square", 0.0f, 0.0f, 3.5f, 0.0f, 3, 3, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> buffer(8 * 8, 0.0f);
    add_coverage(buffer, 8, c.x, c.y, c.size, c.radius_factor);
    EXPECT_FLOAT_EQ(buffer[c.row * 8 + c.column], c.expected);
  }
}

TEST(AddCoverage, AddsUpToOneAndStaysInsideTheBuffer) {
  std::vector<float> buffer(6 * 6 + 1, 0.0f);
  buffer.back() = -7.0f;  // a guard just past the picture
  // Each of the two calls covers half of pixel 0, and 0.5 + 0.5 gives 1. Pixel 1 is fully covered
  // twice and must stop at 1 instead of reaching 2.
  add_coverage(std::span(buffer).first(36), 6, 0.5f, 0.0f, 4.0f, 0.0f);
  add_coverage(std::span(buffer).first(36), 6, 0.5f, 0.0f, 4.0f, 0.0f);
  EXPECT_FLOAT_EQ(buffer[0], 1.0f);
  EXPECT_FLOAT_EQ(buffer[1], 1.0f);
  // This square spans x from -3 to 7 and y from 4 to 14. Without clipping it would also cover row
  // 6, column 0, which is index 36, the guard.
  add_coverage(std::span(buffer).first(36), 6, -3.0f, 4.0f, 10.0f, 0.0f);
  add_coverage(std::span(buffer).first(36), 6, -100.0f, -100.0f, 1.0f, 0.0f);
  EXPECT_FLOAT_EQ(buffer[5 * 6 + 5], 1.0f);
  EXPECT_EQ(buffer.back(), -7.0f);
}

TEST(RenderImage, TransparentBackgroundAndEdges) {
  // The grid is all light, yet the finder pattern is still drawn, so it does not depend on the
  // module values.
  const auto matrix = uniform_matrix(21, false);
  // px 105: the left edge of the top-left finder lies at x = 14.48, half way through pixel 14.
  const auto image = render_image(matrix, transparent, 105, nullptr);
  ASSERT_EQ(image.width, 105u);
  ASSERT_EQ(image.pixels.size(), 105u * 105u * 4u);
  EXPECT_EQ(pixel(image, 2, 2), (Px{0, 0, 0, 0}));          // quiet zone
  EXPECT_EQ(pixel(image, 60, 60), (Px{0, 0, 0, 0}));        // light module
  EXPECT_EQ(pixel(image, 16, 27), (Px{20, 40, 160, 255}));  // finder ring, fully covered
  // Without a background the colour stays whole and coverage goes into alpha: 0.5 x 255 rounds to
  // 128.
  EXPECT_EQ(pixel(image, 14, 27), (Px{20, 40, 160, 128}));  // half-covered ring edge
  EXPECT_EQ(pixel(image, 13, 27), (Px{0, 0, 0, 0}));
}

TEST(RenderImage, EdgeOverAnOpaqueBackgroundBlends) {
  Style style = transparent;
  style.bg = Rgb{255, 255, 255};
  const auto image = render_image(uniform_matrix(21, false), style, 105, nullptr);
  EXPECT_EQ(pixel(image, 2, 2), (Px{255, 255, 255, 255}));
  // Each colour channel is the mean rounded up: (20 + 255) / 2 = 137.5 gives 138.
  EXPECT_EQ(pixel(image, 14, 27), (Px{138, 148, 208, 255}));  // half way between the colours
}

TEST(RenderImage, QuietZoneZeroReachesTheEdges) {
  Style style = transparent;
  style.quiet_zone = 0;
  for (std::uint32_t px : {21u, 64u, 333u}) {
    const auto image = render_image(uniform_matrix(21, true), style, px, nullptr);
    EXPECT_EQ(pixel(image, 0, 0)[3], 255);
    EXPECT_EQ(pixel(image, px - 1, px - 1)[3], 255);
    EXPECT_EQ(pixel(image, px - 1, 0)[3], 255);
  }
  // Modules smaller than a pixel still draw.
  EXPECT_EQ(render_image(uniform_matrix(21, true), style, 5, nullptr).pixels.size(), 100u);
  EXPECT_TRUE(render_image(uniform_matrix(21, true), style, 0, nullptr).pixels.empty());
}

TEST(RenderImage, SquaresLeaveNoSeamAndCirclesNeverTouch) {
  const std::uint32_t px = 1000;  // pitch 34.48 px: module edges fall inside pixels
  Style style = transparent;
  // Neighbouring squares share the pixels on their common edge. At 12 x 34.48 = 413.79 one covers
  // three sample columns and the next the fourth, and 0.75 + 0.25 is full. Blending them one after
  // the other would give 1 - 0.25 x 0.75 = 0.81, a visible seam.
  const auto squares = render_image(uniform_matrix(21, true), style, px, nullptr);
  const float p = 1000.0f / 29.0f;
  // Modules 7-20 down and across hold no finder pattern.
  for (std::uint32_t y = std::uint32_t(std::ceil(11 * p)); y < std::uint32_t(25 * p); ++y)
    for (std::uint32_t x = std::uint32_t(std::ceil(11 * p)); x < std::uint32_t(25 * p); ++x)
      ASSERT_EQ(pixel(squares, x, y)[3], 255) << x << "," << y;

  style.dots = Dots::Circle;
  const auto circles = render_image(uniform_matrix(21, true), style, px, nullptr);
  // Between any two neighbouring dots, along the line through their centres, some pixel stays
  // empty, both across and down.
  for (std::uint32_t a = 8; a + 1 < 13; ++a) {
    // The 4 is the quiet zone of the style and 0.5 the middle of the module: module 10 gives 14.5
    // x 34.48 = 500.
    const auto centre = [&](std::uint32_t m) { return std::uint32_t((m + 4 + 0.5f) * p); };
    bool gap_across = false, gap_down = false;
    for (std::uint32_t x = centre(a); x < centre(a + 1); ++x)
      gap_across |= pixel(circles, x, centre(10))[3] == 0;
    for (std::uint32_t y = centre(a); y < centre(a + 1); ++y)
      gap_down |= pixel(circles, centre(10), y)[3] == 0;
    EXPECT_TRUE(gap_across && gap_down) << "modules " << a << " and " << a + 1;
  }
}

TEST(RenderImage, RoundedEyesCutTheFinderCorners) {
  Style style = transparent;
  const auto square = render_image(uniform_matrix(21, false), style, 1000, nullptr);
  style.round_corners = true;
  const auto round = render_image(uniform_matrix(21, false), style, 1000, nullptr);
  // Outer corner at (137.9, 137.9); the rounded ring has corners of radius 36 px.
  EXPECT_EQ(pixel(square, 138, 138)[3], 255);
  // The arc centre is 36 px in from both edges, at 173.9. Pixel 138 is about 35 px away on each
  // axis, some 50 px in all, so it falls outside the arc.
  EXPECT_EQ(pixel(round, 138, 138)[3], 0);
  EXPECT_EQ(pixel(round, 138, 240)[3], 255);  // straight part of the ring
  // Corner of the 3x3 centre, at 206.9.
  EXPECT_EQ(pixel(square, 207, 207)[3], 255);
  EXPECT_EQ(pixel(round, 207, 207)[3], 0);
}

TEST(RenderImage, LogoPlateSizeAndPlace) {
  // Centring rounds down: (1000 - 153) / 2 = 423.5 puts the plate at 423 and leaves the odd pixel
  // on the right and at the bottom.
  struct Case {
    std::uint32_t quiet_zone;
    std::uint32_t plate_left, plate_side;
  };
  // q = 4: box 185, plate 214 at 393; q >= 10: box 132, plate 153 at 423.
  for (const Case c : {Case{4, 393, 214}, Case{10, 423, 153}, Case{14, 423, 153}}) {
    SCOPED_TRACE(c.quiet_zone);
    Style style = transparent;
    style.quiet_zone = c.quiet_zone;
    // A fully clear logo leaves the bare plate to measure. It is white even though the style has
    // no background.
    const auto clear = flat_logo(1, 1, Rgb{}, 0);
    const auto image = render_image(uniform_matrix(21, false), style, 1000, &clear);
    const Px white{255, 255, 255, 255}, none{0, 0, 0, 0};
    EXPECT_EQ(pixel(image, c.plate_left, 500), white);
    EXPECT_EQ(pixel(image, c.plate_left + c.plate_side - 1, 500), white);
    EXPECT_EQ(pixel(image, c.plate_left - 1, 500), none);
    EXPECT_EQ(pixel(image, c.plate_left + c.plate_side, 500), none);
    EXPECT_EQ(pixel(image, 500, c.plate_left), white);
    EXPECT_EQ(pixel(image, 500, c.plate_left + c.plate_side), none);
    // At 14 the picture is 49 modules wide and the finder spans modules 14 to 20, up to 21 x 20.41
    // = 428.6, so pixel 423 is dark there.
    if (c.quiet_zone < 14) {  // with a wider margin the top-left finder reaches this corner
      EXPECT_EQ(pixel(image, c.plate_left, c.plate_left), none);  // rounded corner
    }
  }
}

TEST(RenderImage, WideLogoKeepsItsProportionsAndIsCentred) {
  Style style = transparent;
  style.bg = Rgb{250, 250, 200};
  const auto logo = flat_logo(200, 100, Rgb{200, 0, 0});
  const auto image = render_image(uniform_matrix(21, false), style, 1000, &logo);
  // Box 185: the logo becomes 185 x 93 at (407, 453) on a plate of the background colour.
  const Px red{200, 0, 0, 255}, plate{250, 250, 200, 255};
  // The first and last columns are 407 and 407 + 185 - 1 = 591, the first and last rows 453 and
  // 453 + 93 - 1 = 545. One pixel further must show the plate, so a shift or a wrong size by one
  // fails.
  EXPECT_EQ(pixel(image, 407, 499), red);
  EXPECT_EQ(pixel(image, 591, 499), red);
  EXPECT_EQ(pixel(image, 406, 499), plate);
  EXPECT_EQ(pixel(image, 592, 499), plate);
  EXPECT_EQ(pixel(image, 500, 453), red);
  EXPECT_EQ(pixel(image, 500, 545), red);
  EXPECT_EQ(pixel(image, 500, 452), plate);
  EXPECT_EQ(pixel(image, 500, 546), plate);
}

TEST(RenderImage, ZeroSidedLogoDrawsOnlyThePlate) {
  const RgbaBitmap empty{0, 5, {}};
  const auto image = render_image(uniform_matrix(21, false), transparent, 1000, &empty);
  EXPECT_EQ(pixel(image, 500, 500), (Px{255, 255, 255, 255}));
}

TEST(RenderImage, EveryStyleScans) {
  testing::TempDir dir;
  const auto plain = qr_matrix(scan_text, false);
  const auto with_logo = qr_matrix(scan_text, true);
  ASSERT_TRUE(plain && with_logo);
  const auto logo = badge_logo(64);
  for (Dots dots : {Dots::Square, Dots::Rounded, Dots::Circle}) {
    for (bool round : {false, true}) {
      for (int variant = 0; variant < 3; ++variant) {  // white, transparent, logo
        Style style{Rgb{30, 20, 90}, Rgb{255, 250, 240}, dots, round, 4};
        if (variant == 1) style.bg.reset();
        const bool has_logo = variant == 2;
        const auto image =
            render_image(has_logo ? *with_logo : *plain, style, 640, has_logo ? &logo : nullptr);
        const auto file = dir / "code.png";
        ASSERT_TRUE(write_png_on_white(file, image));
        EXPECT_EQ(testing::zbarimg_text(file), scan_text)
            << "dots " << int(dots) << " round " << round << " variant " << variant;
      }
    }
  }
}

TEST(RenderImage, PicturesStayByteForByte) {
  const auto plain = qr_matrix(scan_text, false);
  const auto with_logo = qr_matrix(scan_text, true);
  ASSERT_TRUE(plain && with_logo);
  const auto logo = badge_logo(64);
  // The order is that of the loops below: dots, round, variant, px, with px changing fastest.
  // Rounded dots with round eyes, the logo variant and 640 px is entry 16 + 8 + 4 + 1 = 29,
  // counted from 0.
  const std::uint64_t expected[] = {
      646466287479474076ull,   18155188859121457493ull, 5427394146602913861ull,
      1129341511289349400ull,  18240122921878589134ull, 596403077305135942ull,
      3499499932198798872ull,  14909114067109334747ull, 7400819852263811264ull,
      2876526978000030793ull,  14279175372833806736ull, 6779895615715951045ull,
      6954313273859101927ull,  632911861727850393ull,   14671824874509809499ull,
      3943520099544646821ull,  13777301965195634781ull, 17661098598615209113ull,
      9479607734709964589ull,  549549525388513725ull,   15025244505546802764ull,
      916010097191423923ull,   1856596593416440705ull,  17811750145143259102ull,
      1452197448130233745ull,  3254097324853927105ull,  17183752516196749928ull,
      2502653351033760320ull,  1562924843122435485ull,  7417732163867104816ull,
      1592527598131064822ull,  13395473498086405420ull, 12447908224721044433ull,
      1840304219973751831ull,  16202470365945254608ull, 8401778680689029776ull,
      1795563369529352099ull,  3666224505672089862ull,  11419934114800021920ull,
      14145610628376049245ull, 16547349329948675613ull, 4766504460210090783ull,
      7400157101409837933ull,  17329304152917629413ull, 16146200899444150398ull,
      25350353161623745ull,    11864678638182107715ull, 10081924031783585747ull,
  };
  std::size_t k = 0;
  std::string actual;
  for (Dots dots : {Dots::Square, Dots::Rounded, Dots::Circle}) {
    for (bool round : {false, true}) {
      for (int variant = 0; variant < 4; ++variant) {  // cream, transparent, logo, faint
        Style style{Rgb{30, 20, 90}, Rgb{255, 250, 240}, dots, round, 4};
        if (variant == 1) style.bg.reset();
        if (variant == 3) style = Style{Rgb{250, 250, 250}, Rgb{255, 255, 255}, dots, round, 1};
        const bool has_logo = variant == 2;
        for (std::uint32_t px : {333u, 640u}) {
          const auto image =
              render_image(has_logo ? *with_logo : *plain, style, px, has_logo ? &logo : nullptr);
          const std::uint64_t hash = testing::fingerprint(image);
          actual += std::to_string(hash) + "ull, ";
          // Pictures beyond the table are still hashed, so that after adding a style the failing
          // count check below prints the full list, ready to paste.
          if (k < std::size(expected)) {
            EXPECT_EQ(hash, expected[k]) << "dots " << int(dots) << " round " << round
                                         << " variant " << variant << " px " << px;
          }
          ++k;
        }
      }
    }
  }
  EXPECT_EQ(k, std::size(expected)) << actual;
}

TEST(RenderImage, NonAsciiTextScans) {
  testing::TempDir dir;
  const std::string text = "Caf\xc3\xa9 \xe2\x98\x95 M\xc3\xbcnchen";
  const auto m = qr_matrix(text, false);
  ASSERT_TRUE(m);
  ASSERT_TRUE(write_png_on_white(dir / "utf8.png", render_image(*m, Style{}, 400, nullptr)));
  EXPECT_EQ(testing::zbarimg_text(dir / "utf8.png"), text);
  // Two bytes still fit the smallest QR symbol, 21 modules wide.
  const auto one = qr_matrix("\xc3\xa9", false);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->width, 21u);
  ASSERT_TRUE(write_png_on_white(dir / "one.png", render_image(*one, Style{}, 300, nullptr)));
  EXPECT_EQ(testing::zbarimg_text(dir / "one.png"), "\xc3\xa9");
}

}  // namespace
}  // namespace quillfen::render
