#include <algorithm>
#include <array>
#include <optional>

#include <gtest/gtest.h>

#include <qrcodegen/qrcodegen.hpp>

#include "text.hpp"
#include "verify.hpp"

namespace quillfen {
namespace {

using qrcodegen::QrCode;
using qrcodegen::QrSegment;

RgbaBitmap filled(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 4> rgba) {
  RgbaBitmap picture{width, height, {}};
  picture.pixels.reserve(std::size_t{width} * height * 4);
  for (std::size_t i = 0; i < std::size_t{width} * height; ++i)
    picture.pixels.insert(picture.pixels.end(), rgba.begin(), rgba.end());
  return picture;
}

// Paints the symbol with square modules of `module` px, its top-left module at (x, y).
void paint(RgbaBitmap& picture, const QrCode& code, std::uint32_t x, std::uint32_t y,
           std::uint32_t module) {
  for (int row = 0; row < code.getSize(); ++row)
    for (int column = 0; column < code.getSize(); ++column) {
      std::uint8_t value = code.getModule(column, row) ? 0 : 255;
      for (std::uint32_t dy = 0; dy < module; ++dy)
        for (std::uint32_t dx = 0; dx < module; ++dx) {
          std::size_t px =
              (std::size_t{y} + row * module + dy) * picture.width + x + column * module + dx;
          std::uint8_t* pixel = &picture.pixels[px * 4];
          pixel[0] = pixel[1] = pixel[2] = value;
          pixel[3] = 255;
        }
    }
}

QrCode code_of(const std::string& text) {
  return QrCode::encodeText(text.c_str(), QrCode::Ecc::MEDIUM);
}

// A code alone on white with a four-module margin.
RgbaBitmap picture_of(const QrCode& code, std::uint32_t module = 8) {
  std::uint32_t side = (static_cast<std::uint32_t>(code.getSize()) + 8) * module;
  auto picture = filled(side, side, {255, 255, 255, 255});
  paint(picture, code, 4 * module, 4 * module, module);
  return picture;
}

TEST(VerifyGrey, CompositesOverWhiteAndWeighsChannels) {
  struct Case {
    std::array<std::uint8_t, 4> rgba;
    std::uint8_t grey;
  };
  const Case cases[] = {
      {{0, 0, 0, 255}, 0},     {{255, 255, 255, 255}, 255}, {{0, 0, 0, 0}, 255},
      {{12, 200, 40, 0}, 255}, {{0, 0, 0, 128}, 126},       {{255, 0, 0, 255}, 76},
      {{0, 255, 0, 255}, 149}, {{0, 0, 255, 255}, 29},
  };
  for (const auto& c : cases) {
    auto grey = verify::to_grey(filled(1, 1, c.rgba));
    ASSERT_EQ(grey.size(), 1u);
    EXPECT_EQ(grey[0], c.grey) << int(c.rgba[0]) << "," << int(c.rgba[1]) << "," << int(c.rgba[2])
                               << "," << int(c.rgba[3]);
  }
  // Side by side, repeated and alternating, each pixel keeps its own value.
  RgbaBitmap row{static_cast<std::uint32_t>(std::size(cases)) * 3, 1, {}};
  std::vector<std::uint8_t> expected;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    for (const Case* c : {&cases[i], &cases[i], &cases[(i + 1) % std::size(cases)]}) {
      row.pixels.insert(row.pixels.end(), c->rgba.begin(), c->rgba.end());
      expected.push_back(c->grey);
    }
  }
  EXPECT_EQ(verify::to_grey(row), expected);
}

// Runs of every length, odd and even, from any start, end where the colour changes.
TEST(VerifyGrey, RunsOfAnyLengthKeepEachPixelsValue) {
  const std::array<std::uint8_t, 4> colours[] = {
      {30, 20, 90, 255}, {255, 250, 240, 255}, {0, 0, 0, 128}, {30, 20, 90, 254}};
  RgbaBitmap row{0, 1, {}};
  std::vector<std::uint8_t> expected;
  for (std::uint32_t length = 1; length <= 9; ++length) {
    for (const auto& colour : colours) {
      const std::uint8_t grey = verify::to_grey(filled(1, 1, colour))[0];
      for (std::uint32_t k = 0; k < length; ++k) {
        row.pixels.insert(row.pixels.end(), colour.begin(), colour.end());
        expected.push_back(grey);
      }
      row.width += length;
    }
  }
  EXPECT_EQ(verify::to_grey(row), expected);
  // Ending inside a run, at an odd and at an even distance from its start.
  for (std::uint32_t keep : {row.width - 1, row.width - 2, row.width - 3}) {
    RgbaBitmap cut{keep, 1, {row.pixels.begin(), row.pixels.begin() + keep * 4}};
    EXPECT_EQ(verify::to_grey(cut),
              std::vector<std::uint8_t>(expected.begin(), expected.begin() + keep));
  }
}

// Noise, as in a photo, has no runs and goes several pixels at a time: every pixel still gets
// the single-precision value of the grey rule, for every alpha and any picture length.
TEST(VerifyGrey, NoiseOfEveryAlphaKeepsTheRulesValue) {
  auto rule = [](const std::uint8_t* p) {
    const float alpha = static_cast<float>(p[3]) / 255.0f;
    const float white = (1.0f - alpha) * 255.0f;
    const float r = static_cast<float>(p[0]) * alpha + white;
    const float g = static_cast<float>(p[1]) * alpha + white;
    const float b = static_cast<float>(p[2]) * alpha + white;
    return static_cast<std::uint8_t>(
        std::clamp(0.299f * r + 0.587f * g + 0.114f * b, 0.0f, 255.0f));
  };
  std::uint32_t seed = 99;
  for (std::uint32_t width : {1u, 3u, 4u, 5u, 7u, 64u, 1021u}) {
    RgbaBitmap noise{width, 97, std::vector<std::uint8_t>(std::size_t{width} * 97 * 4)};
    for (std::size_t i = 0; i < noise.pixels.size(); ++i) {
      seed = seed * 1103515245u + 12345u;
      noise.pixels[i] =
          static_cast<std::uint8_t>(i % 4 == 3 && i % 7 == 0 ? (i / 4) % 256 : seed >> 16);
    }
    std::vector<std::uint8_t> expected;
    for (std::size_t i = 0; i < noise.pixels.size(); i += 4)
      expected.push_back(rule(&noise.pixels[i]));
    EXPECT_EQ(verify::to_grey(noise), expected) << width;
  }
}

TEST(VerifyRetry, SidesAreFlooredAndRaisedTo64) {
  struct Case {
    std::uint32_t width, height;
    float scale;
    verify::Size size;
  };
  const Case cases[] = {
      {100, 100, 0.5f, {64, 64}},
      {100, 100, 0.35f, {64, 64}},
      // 0.5 * 150 = 75 is above the floor and stays; 0.35 * 150 = 52 is raised.
      {1000, 150, 0.5f, {500, 75}},
      {1000, 150, 0.35f, {350, 64}},
      {640, 640, 0.5f, {320, 320}},
      {640, 640, 0.35f, {224, 224}},
      {129, 185, 0.5f, {64, 92}},
      {0, 0, 0.5f, {64, 64}},
      {1200, 1200, 0.35f, {420, 420}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(verify::retry_size(c.width, c.height, c.scale), c.size)
        << c.width << "x" << c.height << " at " << c.scale;
}

TEST(VerifyUtf8, AcceptsWellFormedOnly) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"https://example.com", true},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true},
      {"\xFF\xFE", false},
      {"\xC3", false},              // cut short
      {"\xC0\xAF", false},          // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"a\x80"
       "b",
       false},  // stray continuation byte
  };
  for (const auto& c : cases) EXPECT_EQ(text::is_valid_utf8(c.bytes), c.valid) << c.bytes;
}

TEST(VerifyDecodeAll, BothReadersListACleanCode) {
  const std::string text = "https://tallowmer.example/quillfen?x=1";
  auto texts = verify::decode_all(picture_of(code_of(text)));
  EXPECT_EQ(texts, (std::vector<std::string>{text, text}));
}

TEST(VerifyDecodeAll, ReadsUtf8BehindAnEciHeader) {
  const std::string text =
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE2\x98\x95 caf\xC3\xA9";
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  auto code = QrCode::encodeSegments({QrSegment::makeEci(26), QrSegment::makeBytes(bytes)},
                                     QrCode::Ecc::MEDIUM);
  auto texts = verify::decode_all(picture_of(code));
  EXPECT_EQ(texts, (std::vector<std::string>{text, text}));
}

// The symbol's bytes in the encodings ZBar converts from (through iconv, which on Windows is the
// program's own over the system's code pages): both readers give the same UTF-8 text.
TEST(VerifyDecodeAll, ReadsTheEncodingsZBarConverts) {
  struct Case {
    std::optional<int> eci;
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {std::nullopt, "caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},  // UTF-8, no header
      {3, "caf\xE9 na\xEFve", "caf\xC3\xA9 na\xC3\xAFve"},                     // ISO 8859-1
      {20, "\x93\xFA\x96\x7B", "\xE6\x97\xA5\xE6\x9C\xAC"},                    // Shift JIS
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<QrSegment> segments;
    if (c.eci) segments.push_back(QrSegment::makeEci(*c.eci));
    segments.push_back(
        QrSegment::makeBytes(std::vector<std::uint8_t>(c.bytes.begin(), c.bytes.end())));
    auto texts =
        verify::decode_all(picture_of(QrCode::encodeSegments(segments, QrCode::Ecc::MEDIUM)));
    EXPECT_EQ(texts, (std::vector<std::string>{c.text, c.text}));
  }
}

TEST(VerifyDecodeAll, SkipsGridsWhoseBytesAreNotUtf8) {
  std::vector<std::uint8_t> bytes = {0xFF, 0xFE, 0x80, 0x41, 0xC0, 0xAF};
  auto code = QrCode::encodeSegments({QrSegment::makeBytes(bytes)}, QrCode::Ecc::MEDIUM);
  auto texts = verify::decode_all(picture_of(code));
  // Only the single-symbol reader may contribute (it converts to text itself).
  EXPECT_LE(texts.size(), 1u);
  for (const auto& text : texts) EXPECT_TRUE(text::is_valid_utf8(text));
}

TEST(VerifyCheck, Verdicts) {
  const std::string expected = "WIFI:T:WPA;S:Home;P:secret123;;";
  const std::string other = "https://other.example/";
  auto matching = picture_of(code_of(expected));
  EXPECT_TRUE(verify::check(matching, expected).matched());

  auto wrong = verify::check(picture_of(code_of(other)), expected);
  ASSERT_NE(wrong.mismatch(), nullptr);
  EXPECT_EQ(wrong.mismatch()->text, other);

  // Exact comparison: no trimming or case folding.
  auto upper = verify::check(picture_of(code_of("HELLO")), "hello");
  ASSERT_NE(upper.mismatch(), nullptr);
  EXPECT_EQ(upper.mismatch()->text, "HELLO");

  EXPECT_TRUE(verify::check(filled(640, 640, {255, 255, 255, 255}), expected).not_found());
  EXPECT_TRUE(verify::check(filled(640, 640, {0, 0, 0, 0}), expected).not_found());
  EXPECT_TRUE(verify::check(filled(1, 1, {0, 0, 0, 255}), expected).not_found());
  EXPECT_TRUE(verify::check(RgbaBitmap{}, expected).not_found());
}

TEST(VerifyCheck, ASecondDifferentCodeIsAMismatchEvenWhenTheExpectedOneReads) {
  const std::string expected = "https://first.example/a";
  const std::string other = "https://second.example/b";
  auto first = code_of(expected);
  auto second = code_of(other);
  const std::uint32_t module = 6;
  std::uint32_t side = static_cast<std::uint32_t>(first.getSize() + 8) * module;
  auto picture = filled(side * 2, side, {255, 255, 255, 255});
  paint(picture, first, 4 * module, 4 * module, module);
  paint(picture, second, side + 4 * module, 4 * module, module);

  auto texts = verify::decode_all(picture);
  EXPECT_NE(std::ranges::find(texts, other), texts.end());
  auto verdict = verify::check(picture, expected);
  ASSERT_NE(verdict.mismatch(), nullptr);
  EXPECT_EQ(verdict.mismatch()->text, other);
}

// Light modules are a one-pixel checkerboard: unreadable at full size, a flat grey once the
// triangle filter of a retry averages it.
RgbaBitmap dithered(const RgbaBitmap& picture) {
  RgbaBitmap out = picture;
  for (std::uint32_t y = 0; y < out.height; ++y)
    for (std::uint32_t x = 0; x < out.width; ++x) {
      std::uint8_t* pixel = &out.pixels[(std::size_t{y} * out.width + x) * 4];
      if (pixel[0] == 255 && (x + y) % 2 == 0) pixel[0] = pixel[1] = pixel[2] = 0;
    }
  return out;
}

TEST(VerifyCheck, ARetryCopyCanMatchWhenTheFullSizeReadsNothing) {
  const std::string expected = "https://retry.example/";
  auto picture = dithered(picture_of(code_of(expected), 12));
  EXPECT_TRUE(verify::decode_all(picture).empty());
  EXPECT_TRUE(verify::check(picture, expected).matched());

  // Another text read at full size still decides the verdict after a matching retry.
  const std::string other = "OTHER";
  auto beside = filled(picture.width * 2, picture.height, {255, 255, 255, 255});
  for (std::uint32_t y = 0; y < picture.height; ++y)
    std::copy_n(&picture.pixels[std::size_t{y} * picture.width * 4], picture.width * 4,
                &beside.pixels[std::size_t{y} * beside.width * 4]);
  paint(beside, code_of(other), picture.width + 48, 48, 12);
  EXPECT_EQ(verify::decode_all(beside), (std::vector<std::string>{other, other}));
  auto verdict = verify::check(beside, expected);
  ASSERT_NE(verdict.mismatch(), nullptr);
  EXPECT_EQ(verdict.mismatch()->text, other);
}

TEST(VerifyCheck, ACodeTooFineToReadFullSizeStillReadsNothingElse) {
  // Modules of 1 px on a large transparent field: whatever the readers make of it, a verdict
  // never names a text that is not in the picture.
  const std::string expected = "TEXT 12345";
  auto picture = filled(400, 400, {0, 0, 0, 0});
  paint(picture, code_of(expected), 100, 100, 3);
  auto verdict = verify::check(picture, expected);
  EXPECT_TRUE(verdict.matched() || verdict.not_found());
}

}  // namespace
}  // namespace quillfen
