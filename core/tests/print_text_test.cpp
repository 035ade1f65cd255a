/*
 * Measures, wraps and draws text with the real bold and semibold faces, then checks the numbers
 * and pixels that result. Drawing tests start from a white page, so non-white pixels show where
 * ink landed. The drawing calls take a top edge and return the bottom of the block, gap included,
 * so expected bottoms are worked out from line height and text size. Measuring leaves kerning out
 * while drawing applies it, and the kerning values are compared with what HarfBuzz reports for the
 * same font bytes.
 */
#include <gtest/gtest.h>
#include <hb.h>

#include <cmath>

#include "fonts.hpp"
#include "print.hpp"
#include "print/canvas.hpp"
#include "print/faces.hpp"
#include "print_support.hpp"

namespace quillfen::print {
namespace {

using test::ink_in;

RgbBitmap white_page(std::uint32_t width, std::uint32_t height) {
  return RgbBitmap{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 3, 255)};
}

constexpr std::uint32_t INK = 0x000000;

TEST(PrintText, FontMetrics) {
  const Fonts fonts = load_fonts();
  for (const Face* face : {&fonts.bold, &fonts.semibold}) {
    // 974 + 236 + 0 = 1210 units from the top to the bottom of a line; the tests below divide by
    // that number to turn font units into pixels.
    EXPECT_EQ(face->ascender(), 974);
    EXPECT_EQ(face->descender(), -236);
    EXPECT_EQ(face->line_gap(), 0);
    EXPECT_NE(face->glyph(U'A'), 0u);
    EXPECT_EQ(face->glyph(U'\U0001F600'), 0u);  // no emoji in Fredoka
  }
}

TEST(PrintText, MeasureSumsAdvancesWithoutKerning) {
  const Fonts fonts = load_fonts();
  const Face& face = fonts.bold;
  // A text size is the height of those 1210 units, so at 121 pixels one unit is 0.1 pixel. Kerning
  // AV by -150 units would make the result 15 pixels narrower than the sum expected here.
  const float scale = 121.0f / 1210.0f;
  const float expected = static_cast<float>(face.advance(face.glyph(U'A'))) * scale +
                         static_cast<float>(face.advance(face.glyph(U'V'))) * scale;
  EXPECT_FLOAT_EQ(measure(face, "AV", 121.0f), expected);
  EXPECT_EQ(measure(face, "", 121.0f), 0.0f);
  // U+00E9 is one character, not two.
  EXPECT_FLOAT_EQ(measure(face, "\xC3\xA9", 121.0f),
                  static_cast<float>(face.advance(face.glyph(U'\u00E9'))) * scale);
}

TEST(PrintText, WrapCases) {
  const Fonts fonts = load_fonts();
  const Face& face = fonts.semibold;
  const float size = 60.0f;
  // The limit is inclusive: a text must still fit a line exactly as wide as its own measured width
  // in whole pixels.
  const auto holds = [&](const char* text) { return to_pixels(measure(face, text, size)); };
  const struct {
    const char* name;
    const char* text;
    std::int32_t width;
    std::vector<std::string> lines;
  } cases[] = {
      {"breaks before the word that overflows",
       "One two three",
       holds("One two"),
       {"One two", "three"}},
      {"line feeds end paragraphs", "One\n\ntwo", 2000, {"One", "", "two"}},
      {"trailing line feed gives an empty paragraph", "One\n", 2000, {"One", ""}},
      {"a long word overflows on a line of its own",
       "a Supercalifragilistic b",
       holds("a"),
       {"a", "Supercalifragilistic", "b"}},
      {"runs of blanks are kept inside a line", "a  b", 2000, {"a  b"}},
      {"empty text is one empty line", "", 2000, {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(wrap(face, c.text, size, c.width), c.lines);
  }
}

// wrap gives one empty line even for empty text, yet a blank block takes neither line height nor
// gap, so the top of 37 comes back unchanged. The last sample is a no-break space, which counts as
// blank too.
TEST(PrintText, BlankTextDrawsNothingAndReturnsTheTop) {
  const Fonts fonts = load_fonts();
  for (const char* blank : {"", "   ", " \n\t ", "\xC2\xA0"}) {
    RgbBitmap page = white_page(400, 400);
    EXPECT_EQ(text_centred(page, blank, fonts.bold, 170, 200, 37, 300, INK, 3), 37);
    EXPECT_EQ(text_left(page, blank, fonts.bold, 170, 0, 37, 300, INK, 3), 37);
    EXPECT_EQ(ink_in(page, {0, 0, 400, 400}), 0u);
  }
}

TEST(PrintText, ReturnedBottomFollowsLineHeight) {
  const Fonts fonts = load_fonts();
  RgbBitmap page = white_page(2550, 1200);
  // 170 * 1.05 = 178.5 per line, then a gap of trunc(0.15 * 170) = 25.
  EXPECT_EQ(text_centred(page, "Fresh bread", fonts.bold, 170, 1275, 345, 2100, INK, 3),
            345 + 178 + 25);
  // An empty middle line still takes its height.
  EXPECT_EQ(text_left(page, "One\n\nTwo", fonts.bold, 100, 10, 0, 2000, INK, 3),
            to_pixels(3 * 105.0f) + 15);
  EXPECT_GT(ink_in(page, {0, 345, 2550, 178}), 0u);
}

TEST(PrintText, ShrinksUntilTheLinesFit) {
  const Fonts fonts = load_fonts();
  const Face& face = fonts.bold;
  const std::string text = "Fresh bread baked every morning in our oven";
  const std::int32_t width = to_pixels(measure(face, "Fresh bread", 100.0f)) + 1;
  ASSERT_EQ(wrap(face, text, 100.0f, width).size(), 5u)
      << ::testing::PrintToString(wrap(face, text, 100.0f, width));
  // The block stops at the first 0.9 step whose wrap fits three lines.
  float size = 100.0f;
  while (wrap(face, text, size, width).size() > 3) size *= 0.9f;
  ASSERT_GT(size, 0.45f * 100.0f);
  RgbBitmap page = white_page(1200, 600);
  const std::size_t lines = wrap(face, text, size, width).size();
  const float line_height = 1210.0f * (size / 1210.0f) * 1.05f;
  const std::int32_t bottom = text_left(page, text, face, 100.0f, 0, 0, width, INK, 3);
  EXPECT_NEAR(bottom, static_cast<float>(lines) * line_height + std::trunc(0.15f * size), 1.0f);
  // Three lines at the full size of 100 would end at 3 * 105 + 15 = 330, so a smaller bottom shows
  // that the text did shrink.
  EXPECT_LT(bottom, 3 * 105 + 15);
}

TEST(PrintText, CutsWithAnEllipsisWhenShrinkingIsNotEnough) {
  const Fonts fonts = load_fonts();
  const Face& face = fonts.bold;
  // Ten paragraphs can never fit three lines.
  const std::string text = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10";
  // Seven steps leave about 47.8, still above 0.45 of the start; the eighth goes below it to about
  // 43.05, the size the cut text is drawn at. A line is then about 45.2 pixels high.
  float smallest = 100.0f;
  for (int step = 0; step < 8; ++step) smallest *= 0.9f;
  RgbBitmap page = white_page(600, 600);
  const std::int32_t bottom = text_left(page, text, face, 100.0f, 0, 0, 500, INK, 3);
  const float line_height = 1210.0f * (smallest / 1210.0f) * 1.05f;
  // Block and gap go to whole pixels separately; adding 135.6 and 6.46 first could give a bottom
  // one pixel off.
  EXPECT_EQ(bottom, to_pixels(3 * line_height) + to_pixels(0.15f * smallest));
  // The third line is "3" followed by the ellipsis.
  const std::int32_t third_top = to_pixels(2 * line_height);
  const std::int32_t three_width = to_pixels(measure(face, "3", smallest));
  const std::int32_t ellipsis_width = to_pixels(measure(face, "3\u2026", smallest));
  ASSERT_GT(ellipsis_width, three_width + 10);
  // The strip begins two pixels right of the plain "3", past its soft edge, so ink in it comes
  // from the ellipsis.
  EXPECT_GT(ink_in(page, {three_width + 2, third_top, ellipsis_width - three_width - 2,
                          to_pixels(line_height)}),
            0u);
  // A fourth line would run on to about 181 pixels and leave ink below the returned bottom.
  EXPECT_EQ(ink_in(page, {0, bottom + 5, 600, 600 - bottom - 5}), 0u);
}

// Kerning as HarfBuzz itself reports it: the advance with kern on minus the advance with it off.
std::int32_t harfbuzz_kerning(std::span<const unsigned char> font_bytes, const char* pair) {
  // The blob refers to the caller's bytes without copying them, so they have to outlive it. No
  // scale is set on the font, which leaves the advances in font units, as Face::kerning gives
  // them.
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(font_bytes.data()),
                                   static_cast<unsigned>(font_bytes.size()),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* font = hb_font_create(face);
  std::int32_t widths[2] = {0, 0};
  for (int kern = 0; kern < 2; ++kern) {
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, pair, -1, 0, -1);
    hb_buffer_guess_segment_properties(buffer);
    // Both features span the whole buffer. Ligatures stay off in both passes, so a joined glyph
    // cannot pass for kerning in the difference.
    const hb_feature_t features[] = {
        {HB_TAG('k', 'e', 'r', 'n'), static_cast<std::uint32_t>(kern), 0, ~0u},
        {HB_TAG('l', 'i', 'g', 'a'), 0, 0, ~0u}};
    hb_shape(font, buffer, features, 2);
    unsigned count = 0;
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    for (unsigned i = 0; i < count; ++i) widths[kern] += positions[i].x_advance;
    hb_buffer_destroy(buffer);
  }
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return widths[1] - widths[0];
}

TEST(PrintText, KerningComesFromTheFontsPositioningData) {
  const Fonts fonts = load_fonts();
  const struct {
    const char* name;
    const Face& face;
    std::span<const unsigned char> bytes;
  } faces[] = {{"bold", fonts.bold, fonts::bold_font()},
               {"semibold", fonts.semibold, fonts::semibold_font()}};
  for (const auto& f : faces) {
    for (const char* pair : {"AV", "Wa", "To", "VA", "ab"}) {
      SCOPED_TRACE(::testing::Message() << f.name << " " << pair);
      const std::int32_t expected = harfbuzz_kerning(f.bytes, pair);
      EXPECT_EQ(f.face.kerning(static_cast<char32_t>(pair[0]), static_cast<char32_t>(pair[1])),
                expected);
      // Comparing as string_view compares the characters, not the pointers. Requiring a negative
      // value rules out a mere match of two zeros.
      if (pair == std::string_view("AV") || pair == std::string_view("Wa")) {
        EXPECT_LT(expected, 0);
      }
    }
  }
  EXPECT_EQ(fonts.bold.kerning(U'A', U'V'), -150);
}

// A kerned pair draws narrower than the same glyphs set apart by their advances.
TEST(PrintText, DrawnPairsAreKerned) {
  const Fonts fonts = load_fonts();
  const auto rightmost_ink = [](const RgbBitmap& page) {
    std::int32_t right = -1;
    for (std::uint32_t y = 0; y < page.height; ++y) {
      for (std::uint32_t x = 0; x < page.width; ++x) {
        if (!test::is_colour(page, x, y, Rgb{255, 255, 255}))
          right = std::max<std::int32_t>(right, x);
      }
    }
    return right;
  };
  RgbBitmap kerned = white_page(900, 500);
  text_left(kerned, "AV", fonts.bold, 400, 0, 0, 900, INK, 1);
  // measure leaves kerning out, so the lone V below starts where it would stand after an unkerned
  // A.
  const auto advance_a = measure(fonts.bold, "A", 400);
  RgbBitmap v_alone = white_page(900, 500);
  text_left(v_alone, "V", fonts.bold, 400, to_pixels(advance_a), 0, 900, INK, 1);
  const float kern_pixels = 150.0f * 400.0f / 1210.0f;  // AV is kerned by -150 units
  // 150 units at size 400 come to about 49.6 pixels; the tolerance takes up the whole-pixel start
  // of the V and the soft edges.
  EXPECT_NEAR(rightmost_ink(kerned), rightmost_ink(v_alone) - kern_pixels, 2.0f);
}

TEST(PrintText, GlyphsClipAtThePageEdges) {
  const Fonts fonts = load_fonts();
  // Negative starts and text far larger than the page make glyphs cross its edges; unclipped pixel
  // offsets would leave the buffer or land in a neighbouring row.
  RgbBitmap page = white_page(50, 50);
  text_left(page, "Wide text", fonts.bold, 200, -80, -60, 400, INK, 1);
  text_centred(page, "Wide text", fonts.bold, 200, 40, 30, 400, INK, 1);
  EXPECT_GT(ink_in(page, {0, 0, 50, 50}), 0u);
}

TEST(PrintText, CoverageBlendsTowardTheColour) {
  const Fonts fonts = load_fonts();
  RgbBitmap page = white_page(300, 300);
  // Each channel moves from 255 toward the ink by coverage: at half coverage green, 0x82 or 130,
  // stands near 192, and such an in-between value marks a pixel as partial.
  text_left(page, "O", fonts.bold, 250, 10, 10, 300, pack(Rgb{0xD9, 0x82, 0x1A}), 1);
  bool solid = false, partial = false;
  for (std::size_t i = 0; i < page.pixels.size(); i += 3) {
    const std::uint8_t* p = &page.pixels[i];
    if (p[0] == 0xD9 && p[1] == 0x82 && p[2] == 0x1A) solid = true;
    if (p[1] < 255 && p[1] > 0x82) partial = true;
    EXPECT_GE(p[0], 0xD9);  // never past the ink, never darker than it
  }
  EXPECT_TRUE(solid);
  EXPECT_TRUE(partial);
}

}  // namespace
}  // namespace quillfen::print
