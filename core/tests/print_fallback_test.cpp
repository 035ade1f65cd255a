// Print text with system faces behind the embedded ones: letters Fredoka lacks are drawn from
// the first fallback that has them, at Fredoka's em size; what no face has is drawn as the
// replacement character; invisible format characters take no room.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "fonts.hpp"
#include "print.hpp"
#include "print/canvas.hpp"
#include "print/faces.hpp"
#include "print_support.hpp"
#include "text.hpp"

namespace quillfen::print {
namespace {

using test::ink_in;

// Debian's fonts-dejavu-core and fonts-droid-fallback (scripts/install-deps.sh --with-tests).
const char* const DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const DROID = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

std::shared_ptr<const std::vector<unsigned char>> file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::make_shared<const std::vector<unsigned char>>(std::istreambuf_iterator<char>(in),
                                                            std::istreambuf_iterator<char>());
}

// A TrueType collection of the fonts, in order: each font's table offsets moved by where it
// now starts.
std::shared_ptr<const std::vector<unsigned char>> collection(
    const std::vector<std::shared_ptr<const std::vector<unsigned char>>>& fonts) {
  const auto put32 = [](std::vector<unsigned char>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<unsigned char>(value >> (24 - 8 * i));
  };
  const auto get32 = [](const std::vector<unsigned char>& in, std::size_t at) {
    return std::uint32_t{in[at]} << 24 | std::uint32_t{in[at + 1]} << 16 |
           std::uint32_t{in[at + 2]} << 8 | in[at + 3];
  };
  std::vector<unsigned char> out(12 + 4 * fonts.size());
  std::memcpy(out.data(), "ttcf", 4);
  put32(out, 4, 0x00010000);
  put32(out, 8, static_cast<std::uint32_t>(fonts.size()));
  for (std::size_t f = 0; f < fonts.size(); ++f) {
    while (out.size() % 4 != 0) out.push_back(0);
    const auto start = static_cast<std::uint32_t>(out.size());
    put32(out, 12 + 4 * f, start);
    out.insert(out.end(), fonts[f]->begin(), fonts[f]->end());
    const std::size_t tables = std::size_t{out[start + 4]} << 8 | out[start + 5];
    for (std::size_t t = 0; t < tables; ++t) {
      const std::size_t record = start + 12 + 16 * t + 8;
      put32(out, record, get32(out, record) + start);
    }
  }
  return std::make_shared<const std::vector<unsigned char>>(std::move(out));
}

RgbBitmap drawn(const std::string& text, std::span<const FontFile> fallbacks,
                std::uint32_t width = 1400) {
  const Fonts fonts = load_fonts(fallbacks);
  RgbBitmap page{width, 260, std::vector<std::uint8_t>(std::size_t{width} * 260 * 3, 255)};
  text_left(page, text, fonts.semibold, 160, 20, 20, static_cast<std::int32_t>(width) - 40,
            0x000000, 1);
  return page;
}

class PrintFallback : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(DEJAVU) || !std::filesystem::exists(DROID)) {
      GTEST_SKIP() << "test fonts missing: scripts/install-deps.sh --with-tests";
    }
    dejavu = file_bytes(DEJAVU);
    droid = file_bytes(DROID);
    system = {FontFile{dejavu, 0}, FontFile{droid, 0}};
  }
  std::shared_ptr<const std::vector<unsigned char>> dejavu, droid;
  std::vector<FontFile> system;
};

// Each letter Fredoka lacks is drawn as the glyph of the first face that has it, scaled so
// that its em is Fredoka's: the same pixels as drawing that glyph by hand.
TEST_F(PrintFallback, LettersFredokaLacksComeFromTheFirstFaceThatHasThem) {
  const Face embedded(fonts::semibold_font());
  const Face dejavu_face(*dejavu);
  const Face droid_face(*droid);
  const struct {
    const char* text;
    char32_t missing;
    const Face* from;
  } cases[] = {
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       U'\u017A', &dejavu_face},                                         // Łódź
      {"Dvo\xC5\x99\xC3\xA1k", U'\u0159', &dejavu_face},                 // Dvořák
      {"\xE4\xBA\x8C\xE7\xBB\xB4\xE7\xA0\x81", U'\u4E8C', &droid_face},  // 二维码
      {"https://\xD0\xB0pple.com", U'\u0430', &dejavu_face},             // Cyrillic а
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(embedded.glyph(c.missing), 0u) << "Fredoka has this letter now";
    std::string alone;
    text::append_utf8(alone, c.missing);
    const RgbBitmap with = drawn(alone, system);
    const RgbBitmap without = drawn(alone, {});

    const float scale = 160.0f / 1210.0f * 1000.0f / static_cast<float>(c.from->units_per_em());
    RgbBitmap by_hand{1400, 260, std::vector<std::uint8_t>(1400 * 260 * 3, 255)};
    c.from->draw_glyph(by_hand, c.from->glyph(c.missing), scale, 20,
                       20 + 974.0f * (160.0f / 1210.0f), 0x000000);
    EXPECT_TRUE(with == by_hand);
    EXPECT_FALSE(with == without);
    // The whole word is drawn, and is as wide as its measured width.
    const Fonts fonts = load_fonts(system);
    const std::int32_t width = to_pixels(measure(fonts.semibold, c.text, 160));
    EXPECT_GT(width, 0);
    const RgbBitmap word = drawn(c.text, system);
    EXPECT_GT(ink_in(word, {20 + width * 3 / 4, 0, width / 4 + 10, 260}), 0u);
    EXPECT_EQ(ink_in(word, {20 + width + 40, 0, 1400 - 60 - width, 260}), 0u);
  }
}

// Fredoka stays first: text it can draw comes out exactly as without fallbacks.
TEST_F(PrintFallback, TextTheEmbeddedFaceHasIsUnchanged) {
  std::string latin1;
  for (char32_t c = 0x21; c <= 0xFF; ++c) {
    if (c >= 0x7F && c < 0xA1) continue;
    if (c == 0xAD) continue;  // the soft hyphen, which Fredoka lacks, is invisible
    text::append_utf8(latin1, c);
    if (c % 24 == 0) latin1 += '\n';
  }
  const Fonts fonts = load_fonts();
  for (const std::string& line : wrap(fonts.semibold, latin1, 40, 2000)) {
    EXPECT_TRUE(drawn(line, system, 2400) == drawn(line, {}, 2400)) << line;
  }
}

TEST_F(PrintFallback, InvisibleFormatCharactersTakeNoRoom) {
  for (const std::span<const FontFile> fallbacks :
       {std::span<const FontFile>(system), std::span<const FontFile>()}) {
    // Byte-order mark, zero-width space, soft hyphen, left-to-right mark, word joiner.
    EXPECT_TRUE(drawn("\xEF\xBB\xBF"
                      "Ab\xE2\x80\x8B"
                      "c\xC2\xAD\xE2\x80\x8E\xE2\x81\xA0",
                      fallbacks) == drawn("Abc", fallbacks));
    const Fonts fonts = load_fonts(fallbacks);
    EXPECT_EQ(measure(fonts.semibold, "\xE2\x80\x8B", 100), 0.0f);
  }
}

// U+10FFFD is in no face: it is drawn as the replacement character of the first face that has
// one, and as Fredoka's glyph 0 when none does.
TEST_F(PrintFallback, CharactersNoFaceHasAreDrawnAsTheReplacement) {
  const Face embedded(fonts::semibold_font());
  ASSERT_EQ(embedded.glyph(U'\U0010FFFD'), 0u);
  const RgbBitmap replaced = drawn(
      "a\xF4\x8F\xBF\xBD"
      "b",
      system);
  EXPECT_TRUE(replaced == drawn("a\xEF\xBF\xBD"
                                "b",
                                system));
  EXPECT_FALSE(replaced == drawn("ab", system));
  const Fonts fonts = load_fonts(system);
  EXPECT_GT(measure(fonts.semibold, "\xF4\x8F\xBF\xBD", 100), 0.0f);
}

TEST_F(PrintFallback, FacesOfACollectionAreChosenByIndex) {
  const auto both = collection({std::make_shared<const std::vector<unsigned char>>(
                                    fonts::bold_font().begin(), fonts::bold_font().end()),
                                dejavu});
  const std::string lodz =
      "\xC5\x81\xC3\xB3"
      "d\xC5\xBA";
  const std::vector<FontFile> second{FontFile{both, 1}};
  const std::vector<FontFile> first{FontFile{both, 0}};
  const std::vector<FontFile> plain{FontFile{dejavu, 0}};
  EXPECT_TRUE(drawn(lodz, second) == drawn(lodz, plain));
  EXPECT_TRUE(drawn(lodz, first) == drawn(lodz, {}));  // Fredoka Bold lacks Ł as well
}

TEST_F(PrintFallback, BytesThatAreNoFontArePassedOver) {
  const auto junk = std::make_shared<const std::vector<unsigned char>>(4096, 0x41);
  const auto short_file = std::make_shared<const std::vector<unsigned char>>(5, 0);
  const std::vector<FontFile> files{FontFile{junk, 0}, FontFile{short_file, 0},
                                    FontFile{nullptr, 0}, FontFile{dejavu, 7}, system[0]};
  const std::string lodz =
      "\xC5\x81\xC3\xB3"
      "d\xC5\xBA";
  EXPECT_TRUE(drawn(lodz, files) == drawn(lodz, system));
}

}  // namespace
}  // namespace quillfen::print
