/*
 * Checks the choice of segment modes and the finished QR matrix against evidence worked out here.
 * Segment lists from optimal_segments are priced in bits and set against an exhaustive search on
 * short texts and against single-mode encodings on longer ones. Matrices from qr_matrix are read
 * back module by module: the format bits give the level and the mask, and undoing the mask gives
 * the first data bits. The random texts come from fixed seeds, so a failing case comes back on the
 * next run.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "render.hpp"
#include "render/segmenter.hpp"

namespace quillfen::render {
namespace {

using qrcodegen::QrSegment;

// getTotalBits gives -1 when a segment has too many characters for its count field at this
// version, so callers must rule that out before they compare sizes.
int bits(const std::vector<QrSegment>& segments, int version) {
  return QrSegment::getTotalBits(segments, version);
}

bool all_of_class(const std::string& s, const char* set) {
  return s.find_first_not_of(set) == std::string::npos;
}
constexpr const char* digits = "0123456789";
constexpr const char* alphanumerics = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

// Every way of cutting the text into runs and giving each run a mode that can hold it.
int brute_force_bits(const std::string& text, int version) {
  // The text must hold at least one character: text[0] is read below, and n - 1 would wrap at
  // zero. The cost grows fast: 8 characters give 128 ways to cut and up to 3^8 = 6561 mode choices
  // for one of them.
  const std::size_t n = text.size();
  // Byte mode can hold any text, so the search starts from a valid size.
  int best = bits({QrSegment::makeBytes({text.begin(), text.end()})}, version);
  for (unsigned cuts = 0; cuts < (1u << (n - 1)); ++cuts) {
    std::vector<std::string> runs{std::string(1, text[0])};
    for (std::size_t i = 1; i < n; ++i) {
      // Bit i - 1 of cuts starts a new run before character i. For "A12", cuts = 1 gives the runs
      // "A" and "12".
      if (cuts & (1u << (i - 1))) runs.emplace_back();
      runs.back() += text[i];
    }
    std::size_t combos = 1;
    for (std::size_t k = 0; k < runs.size(); ++k) combos *= 3;
    // combo is read as a base-3 number whose lowest digit belongs to the first run. With two runs,
    // combo 5 = 2 + 1 * 3 makes the first numeric and the second alphanumeric.
    for (std::size_t combo = 0; combo < combos; ++combo) {
      std::vector<QrSegment> segments;
      std::size_t c = combo;
      bool valid = true;
      for (const auto& run : runs) {
        const int mode = int(c % 3);
        c /= 3;
        if (mode == 0) {
          segments.push_back(QrSegment::makeBytes({run.begin(), run.end()}));
        } else if (mode == 1 && all_of_class(run, alphanumerics)) {
          segments.push_back(QrSegment::makeAlphanumeric(run.c_str()));
        } else if (mode == 2 && all_of_class(run, digits)) {
          segments.push_back(QrSegment::makeNumeric(run.c_str()));
        } else {
          // One run that its mode can't hold rules out the whole combination, since leaving the
          // run out would make the size look too small.
          valid = false;
          break;
        }
      }
      if (valid) best = std::min(best, bits(segments, version));
    }
  }
  return best;
}

std::string random_text(std::mt19937& gen, std::size_t length) {
  // Weighted towards digits and capitals so that mode switches are worth considering.
  static const std::string pool = "0123456789012345678901234ABCDEFXYZ:/. $abcxyz@?";
  std::string s;
  for (std::size_t i = 0; i < length; ++i) s += pool[gen() % pool.size()];
  return s;
}

TEST(Segmenter, MatchesBruteForceOnShortTexts) {
  std::mt19937 gen(42);
  for (int round = 0; round < 300; ++round) {
    const std::string text = random_text(gen, 1 + gen() % 8);
    // Count fields change width at versions 10 and 27, so these three versions cover the three
    // sets of widths.
    for (int version : {1, 10, 27}) {
      SCOPED_TRACE(text + " at version " + std::to_string(version));
      EXPECT_EQ(bits(optimal_segments(text, version), version), brute_force_bits(text, version));
    }
  }
}

TEST(Segmenter, NeverWorseThanOneMode) {
  std::mt19937 gen(7);
  std::vector<std::string> texts = {"https://EXAMPLE.COM/0123456789012345",
                                    "WIFI:S:home;T:WPA;P:12345678901234;;",
                                    "tel:+15551234567",
                                    "0123456789",
                                    "HELLO WORLD",
                                    "hello world",
                                    "A1B2C3D4E5",
                                    std::string(500, '7') + "abc" + std::string(300, 'Q')};
  for (int i = 0; i < 100; ++i) texts.push_back(random_text(gen, 10 + gen() % 200));
  for (const auto& text : texts) {
    for (int version : {1, 10, 27}) {
      // The byte count field has 8 bits up to version 9. A longer text would price the byte
      // encoding below at -1, which no real size could stay under.
      if (version < 10 && text.size() > 255) continue;  // no version 1-9 holds it
      SCOPED_TRACE(text.substr(0, 40) + " at version " + std::to_string(version));
      const int mixed = bits(optimal_segments(text, version), version);
      // A failed size of -1 would pass the upper bounds below, so it has to be ruled out first.
      ASSERT_GT(mixed, 0);
      EXPECT_LE(mixed, bits({QrSegment::makeBytes({text.begin(), text.end()})}, version));
      if (all_of_class(text, alphanumerics)) {
        EXPECT_LE(mixed, bits({QrSegment::makeAlphanumeric(text.c_str())}, version));
      }
      if (all_of_class(text, digits)) {
        EXPECT_LE(mixed, bits({QrSegment::makeNumeric(text.c_str())}, version));
      }
    }
  }
}

TEST(Segmenter, KeepsTheTextAndItsOrder) {
  const std::string text = "ABC123456789xyz000000000000";
  const auto segments = optimal_segments(text, 1);
  int characters = 0;
  for (const auto& s : segments) characters += s.getNumChars();
  EXPECT_EQ(characters, int(text.size()));
  // Splitting pays off even for the first digits: at version 1, ABC costs 30 bits and the nine
  // digits 44, together 74, against 79 for all twelve characters in one alphanumeric segment.
  EXPECT_EQ(segments.size(), 4u);  // ABC, digits, xyz, digits
  EXPECT_TRUE(optimal_segments("", 1).empty());
}

// The level and mask stored in the symbol's format information (ISO 18004 section 7.9).
int format_level(const QrMatrix& m) {
  int bits = 0;
  for (int i = 0; i <= 5; ++i) bits |= int(m.dark(8, i)) << i;
  // Row 6 is skipped because the timing pattern runs through it, so bit 6 sits in row 7.
  bits |= int(m.dark(8, 7)) << 6;
  bits |= int(m.dark(8, 8)) << 7;
  bits |= int(m.dark(7, 8)) << 8;
  for (int i = 9; i < 15; ++i) bits |= int(m.dark(14 - i, 8)) << i;
  // The XOR undoes the fixed pattern laid over the format bits, and the shift drops the ten check
  // bits. Of the five bits left, the upper two are the level indicator and the lower three the
  // mask.
  const int data = (bits ^ 0x5412) >> 10;
  static const int level_of_indicator[4] = {1, 0, 3, 2};  // M, L, H, Q
  return level_of_indicator[data >> 3];
}

// The first data bits of a version-1 symbol, unmasked: they start in the bottom-right corner
// and run upwards through the two rightmost columns.
std::string first_data_bits(const QrMatrix& m, int count) {
  int format = 0;
  for (int i = 0; i <= 5; ++i) format |= int(m.dark(8, i)) << i;
  format |= int(m.dark(8, 7)) << 6 | int(m.dark(8, 8)) << 7 | int(m.dark(7, 8)) << 8;
  for (int i = 9; i < 15; ++i) format |= int(m.dark(14 - i, 8)) << i;
  const int mask = ((format ^ 0x5412) >> 10) & 7;
  // True where the mask flipped a module. The divisions in case 4 must stay integer divisions.
  const auto inverted = [mask](int x, int y) {
    switch (mask) {
      case 0:
        return (x + y) % 2 == 0;
      case 1:
        return y % 2 == 0;
      case 2:
        return x % 3 == 0;
      case 3:
        return (x + y) % 3 == 0;
      case 4:
        return (x / 3 + y / 2) % 2 == 0;
      case 5:
        return x * y % 2 + x * y % 3 == 0;
      case 6:
        return (x * y % 2 + x * y % 3) % 2 == 0;
      default:
        return ((x + y) % 2 + x * y % 3) % 2 == 0;
    }
  };
  std::string bits;
  for (int i = 0; i < count; ++i) {
    // Steps left, then up a row: (20, 20), (19, 20), (20, 19). This holds for at most 24 bits,
    // because above row 9 the two columns reach format and finder modules.
    const int x = 20 - i % 2, y = 20 - i / 2;
    bits += (m.dark(x, y) != inverted(x, y)) ? '1' : '0';
  }
  return bits;
}

TEST(QrMatrix, NonAsciiTextStartsWithUtf8Eci) {
  const auto m = qr_matrix("\xc3\xa9", false);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->width, 21u);
  // ECI mode 0111 with designator 26, then byte mode 0100 with a count of 2.
  EXPECT_EQ(first_data_bits(*m, 24),
            "011100011010"
            "010000000010");
  const auto ascii = qr_matrix("A", false);
  ASSERT_TRUE(ascii);
  EXPECT_EQ(first_data_bits(*ascii, 4), "0010");  // no ECI: straight to alphanumeric mode
}

TEST(QrMatrix, LevelSizeAndFit) {
  struct Case {
    const char* name;
    std::string text;
    bool logo;
    bool fits;
    std::uint32_t width;  // exact when at least 21, else a lower bound
    std::uint32_t at_least = 0;
  };
  const std::string ascii_1200(1200, 'a');
  std::string mixed_1300 = std::string(1298, 'a') + "\xc3\xa9";
  // Version 40 holds 5596 digits or 2331 bytes at level M, and 1273 bytes at level H. That is why
  // 1300 bytes fail at H and 3000 at M, while the digits just fit.
  const Case cases[] = {
      {"empty text", "", false, true, 21},
      {"one non-ascii character", "\xc3\xa9", false, true, 21},
      {"short link", "https://example.com", false, true, 25},
      {"1200 bytes at M", ascii_1200, false, true, 0, 121},
      {"1200 bytes at H", ascii_1200, true, true, 0, 169},
      {"1200 non-ascii bytes at H", std::string(1198, 'b') + "\xc3\xa9", true, true, 0, 169},
      {"1300 non-ascii bytes at H", mixed_1300, true, false, 0},
      {"3000 bytes at M", std::string(3000, 'a'), false, false, 0},
      {"digits at version 40", std::string(5596, '1'), false, true, 177},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto m = qr_matrix(c.text, c.logo);
    ASSERT_EQ(m.has_value(), c.fits);
    if (!m) continue;
    EXPECT_EQ(m->ec_level, c.logo ? 3 : 1);
    // Reads the level from the drawn modules, so a correct ec_level field can't hide a symbol made
    // at another level.
    EXPECT_EQ(format_level(*m), c.logo ? 3 : 1);
    EXPECT_EQ(m->modules.size(), std::size_t(m->width) * m->width);
    // A symbol of version v is 17 + 4v modules wide.
    EXPECT_EQ((m->width - 17) % 4, 0u);
    if (c.width) {
      EXPECT_EQ(m->width, c.width);
    } else {
      EXPECT_GE(m->width, c.at_least);
    }
  }
}

TEST(QrMatrix, MixedModesGiveSmallerSymbols) {
  // 40 digits and 3 letters: byte mode alone needs version 3, mixed segments fit version 2.
  const auto m = qr_matrix("abc" + std::string(40, '9'), false);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->width, 25u);
}

TEST(QrMatrix, SameTextSameMatrix) {
  // The second literal is split because a hex escape takes in as many hex digits as follow, and
  // the final "e" would become part of \x9f.
  for (const char* text : {"https://example.com/a?b=1",
                           "Gr\xc3\xbc\xc3\x9f"
                           "e",
                           "12345"}) {
    EXPECT_EQ(qr_matrix(text, false), qr_matrix(text, false));
    EXPECT_EQ(qr_matrix(text, true), qr_matrix(text, true));
  }
}

}  // namespace
}  // namespace quillfen::render
