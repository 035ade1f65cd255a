/*
 * Follows a payload and a style through to a picture of a code and back to text, and pins the
 * errors and warnings met on the way. `core::generate` is at the centre: the tests look at its
 * text, image, matrix, warnings and own read-back check, and the sweep over the kinds also has
 * zbarimg read the saved PNG. `sample` supplies one payload per kind and `logo_png` one shared
 * logo; both build their data on first use and hand out const references to it. The last three
 * tests draw nothing and compare error codes, style warnings and contrast with fixed values.
 */
#include <cmath>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "oracles.hpp"
#include "pipeline.hpp"

namespace quillfen {
namespace {

struct Sample {
  // Used in failure messages and as the suffix of the test's name, so it must be unique and hold
  // only letters, digits or underscores, as GoogleTest requires.
  const char* name;
  Payload payload;
};

const Sample& sample(std::size_t kind) {
  // The row number is the kind that `sample` is asked for, so new rows must follow the order of
  // the payload kinds. The text sample is split after \x9F because the next letter, e, is a hex
  // digit and would be taken into the escape.
  static const Sample samples[] = {
      {"link", Payload::Link{"https://tallowmer.example/menu?table=4"}},
      {"review", Payload::Review{"https://g.page/r/quillfen-cafe/review"}},
      {"wifi", Payload::Wifi{"Cafe Guest", "coffee&cake;2026", WifiSecurity::Wpa, false}},
      {"contact", Payload::Contact{"Ada Lovelace", "Engines, Ltd", "Countess", "+44 20 1234 5678",
                                   "ada@example.org", "https://ada.example", "12 St James's Sq",
                                   "Caf\xC3\xA9 note"}},
      {"email", Payload::Email{"hello@example.org", "Order", "Two coffees, please"}},
      {"phone", Payload::Phone{"+1 555 123 4567"}},
      {"sms", Payload::Sms{"+1 555 123 4567", "Meet at 10:30?"}},
      {"text", Payload::Text{"Gr\xC3\xBC\xC3\x9F"
                             "e aus K\xC3\xB6ln \xE2\x98\x95"}},
      {"event", Payload::Event{"Open day", "Hall B", "2026-12-20", "19:30", "2026-12-20", "21:00",
                               "Bring friends"}},
      {"location", Payload::Location{"", "48.8584", "2.2945"}},
      {"payment", Payload::Payment{PaymentApp::Venmo, "Jo-Ann", "12.50"}},
  };
  // Stops the build when a kind is added without a sample. The index below is not checked, so
  // callers must stay under PAYLOAD_KIND_COUNT.
  static_assert(std::size(samples) == PAYLOAD_KIND_COUNT);
  return samples[kind];
}

const std::vector<std::uint8_t>& logo_png() {
  // The lambda runs once, on the first call, and C++ makes other threads wait for it. Later calls
  // return the same bytes, already through `normalize_logo`.
  static const auto logo = [] {
    RgbaBitmap picture{64, 48, {}};
    for (std::uint32_t y = 0; y < 48; ++y)
      for (std::uint32_t x = 0; x < 64; ++x) {
        // Gives squares of 8 by 8 pixels in two colours: x = 8, y = 0 adds up to 1 and is blue
        // (20, 90, 200), while x = 8, y = 8 adds up to 2 and is orange (230, 90, 40). Pixels are
        // appended row by row, so y has to be the outer loop.
        bool ring = (x / 8 + y / 8) % 2 == 0;
        picture.pixels.insert(picture.pixels.end(), {std::uint8_t(ring ? 230 : 20), 90,
                                                     std::uint8_t(ring ? 40 : 200), 255});
      }
    return *core::normalize_logo(core::encode_png(picture));
  }();
  return logo;
}

class PipelineKinds : public ::testing::TestWithParam<std::size_t> {};

// Every style on every kind scans back to its own text, with our readers and with zbarimg.
TEST_P(PipelineKinds, EveryStyleScansWithOurAndAnIndependentReader) {
  const Sample& s = sample(GetParam());
  testing::TempDir dir;
  // Three dot shapes, two corner styles, and a logo or none make 12 designs for each kind. The
  // design is built anew each time, so no logo is left over from the round before.
  for (Dots dots : {Dots::Square, Dots::Rounded, Dots::Circle})
    for (bool round_corners : {false, true})
      for (bool with_logo : {false, true}) {
        Design design;
        design.payload = s.payload;
        design.style.dots = dots;
        design.style.round_corners = round_corners;
        design.style.fg = Rgb{0x2B, 0x21, 0x60};
        if (with_logo) design.logo_png = logo_png();
        std::string where = std::string(s.name) + " dots " + std::to_string(int(dots)) +
                            (round_corners ? " round eyes" : "") + (with_logo ? " logo" : "");

        auto generated = core::generate(design, 640);
        // The streamed message is evaluated only when the assertion fails, which is the only time
        // there is an error to read. ASSERT also leaves the test there, so the lines below can
        // dereference the result.
        ASSERT_TRUE(generated.has_value()) << where << ": " << generated.error().debug_text();
        EXPECT_EQ(generated->text, *payload::encode(s.payload)) << where;
        EXPECT_EQ(generated->image.width, 640u) << where;
        EXPECT_EQ(generated->image.height, 640u) << where;
        // A logo covers part of the code, so the matrix must then carry the stronger error
        // correction, level 3 in place of 1.
        EXPECT_EQ(generated->matrix.ec_level, with_logo ? 3 : 1) << where;
        EXPECT_TRUE(generated->check.matched()) << where;
        EXPECT_TRUE(generated->warnings.empty()) << where;

        // The same name is written again for each design, so the scan must come right after the
        // write and before the next round.
        auto file = dir / "code.png";
        testing::write_bytes(file, core::encode_png(generated->image));
        EXPECT_EQ(testing::zbarimg_text(file), generated->text) << where;
      }
}

// `Range` leaves out its end, so the parameters run from 0 to PAYLOAD_KIND_COUNT - 1, which are
// the valid rows of `sample`.
INSTANTIATE_TEST_SUITE_P(Core, PipelineKinds, ::testing::Range<std::size_t>(0, PAYLOAD_KIND_COUNT),
                         [](const auto& kind) { return std::string(sample(kind.param).name); });

TEST(CorePipeline, TransparentBackgroundAndLargeSideStillScan) {
  Design design;
  design.payload = Payload::Link{"https://tallowmer.example/"};
  // No background colour at all, which differs from a white one: the read-back has to cope with
  // transparent pixels around the dark dots.
  design.style.bg = std::nullopt;
  design.logo_png = logo_png();
  auto generated = core::generate(design, 1200);
  ASSERT_TRUE(generated.has_value());
  EXPECT_EQ(generated->image.width, 1200u);
  EXPECT_TRUE(generated->check.matched());
}

TEST(CorePipeline, FailuresComeInStepOrder) {
  std::vector<std::uint8_t> garbage = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
  // Both the link and the logo are broken here. Only the payload error may come back, which shows
  // that the payload is judged before the logo is decoded.
  Design bad_payload;
  bad_payload.payload = Payload::Link{"not a link"};
  bad_payload.logo_png = garbage;
  auto rejected = core::generate(bad_payload, 640);
  ASSERT_FALSE(rejected.has_value());
  EXPECT_EQ(rejected.error().kind, RenderError::Kind::Payload);
  EXPECT_EQ(rejected.error().debug_text(),
            "Payload(" + std::string(debug_name(rejected.error().payload)) + ")");

  Design empty;
  empty.payload = Payload::Text{""};
  auto nothing = core::generate(empty, 640);
  ASSERT_FALSE(nothing.has_value());
  EXPECT_EQ(nothing.error(), RenderError::from(PayloadError::Empty));

  Design too_long;
  // One character over the limit: 1200 is accepted in `LongestTextFitsWithAndWithoutLogo`. The
  // error must be the payload's own TooLong, not the separate `RenderError::too_long()`.
  too_long.payload = Payload::Text{std::string(1201, 'x')};
  auto over = core::generate(too_long, 640);
  ASSERT_FALSE(over.has_value());
  EXPECT_EQ(over.error().debug_text(), "Payload(TooLong)");

  Design bad_logo;
  bad_logo.payload = Payload::Text{"hello"};
  bad_logo.logo_png = garbage;
  auto logo = core::generate(bad_logo, 640);
  ASSERT_FALSE(logo.has_value());
  EXPECT_EQ(logo.error(), RenderError::bad_logo());
}

TEST(CorePipeline, LongestTextFitsWithAndWithoutLogo) {
  Design design;
  design.payload = Payload::Text{std::string(1200, 'q')};
  // The design is shared by both rounds and a logo is never taken off again, so the round without
  // one has to come first.
  for (bool with_logo : {false, true}) {
    if (with_logo) design.logo_png = logo_png();
    auto generated = core::generate(design, 1200);
    ASSERT_TRUE(generated.has_value()) << with_logo;
    EXPECT_TRUE(generated->check.matched()) << with_logo;
  }
}

// The batch worker and the preview generate at the same time; the readers share no state.
TEST(CorePipeline, GeneratesOnSeveralThreadsAtOnce) {
  Design design;
  design.payload = sample(2).payload;
  design.logo_png = logo_png();
  // Made before any thread starts, as the reference picture. Each thread's pictures must equal it,
  // so drawing has to give the same result on every run.
  auto serial = core::generate(design, 640);
  ASSERT_TRUE(serial.has_value());
  // One slot per thread, written only by that thread, so no lock is needed. The elements are int
  // because a vector of bool packs its bits together, and neighbouring slots would then race.
  std::vector<int> matched(4, 0);
  std::vector<int> same(4, 0);
  // What each round that went wrong gave, so that a rare failure says which step it was.
  std::vector<std::string> wrong(4);
  {
    // The jthreads join when this block ends. The counts are read only after that, and the vectors
    // captured by reference are declared outside the block, so they outlive the threads.
    std::vector<std::jthread> threads;
    for (std::size_t t = 0; t < matched.size(); ++t)
      threads.emplace_back([&, t] {
        for (int round = 0; round < 3; ++round) {
          auto generated = core::generate(design, 640);
          // Adds 1 for a good round and 0 otherwise, so three good rounds give the 3 expected
          // below. The left operand is tested first, so a failed result is not dereferenced.
          matched[t] += generated && generated->check.matched();
          same[t] += generated && generated->image == serial->image;
          if (!generated) {
            wrong[t] += " error " + generated.error().debug_text();
          } else {
            if (!(generated->image == serial->image)) wrong[t] += " another picture";
            if (!generated->check.matched()) wrong[t] += " not read back";
          }
        }
      });
  }
  EXPECT_EQ(matched, std::vector<int>(4, 3)) << ::testing::PrintToString(wrong);
  EXPECT_EQ(same, std::vector<int>(4, 3)) << ::testing::PrintToString(wrong);
}

TEST(CorePipeline, RenderErrorCodesAndDebugTexts) {
  struct Case {
    RenderError error;
    int code;
    const char* text;
  };
  // Payload errors keep their own numbers, with 12 the highest here, and the two render errors
  // follow at 13 and 14. TooLong therefore occurs twice, as 6 from the payload and as 13 from
  // rendering, and only the text's prefix tells them apart.
  const Case cases[] = {
      {RenderError::from(PayloadError::Empty), 0, "Payload(Empty)"},
      {RenderError::from(PayloadError::BadUrl), 1, "Payload(BadUrl)"},
      {RenderError::from(PayloadError::TooLong), 6, "Payload(TooLong)"},
      {RenderError::from(PayloadError::BadAmount), 12, "Payload(BadAmount)"},
      {RenderError::too_long(), 13, "TooLong"},
      {RenderError::bad_logo(), 14, "BadLogo"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.code(), c.code) << c.text;
    EXPECT_EQ(c.error.debug_text(), c.text);
  }
}

TEST(CorePipeline, StyleWarnings) {
  using W = StyleWarning;
  struct Case {
    const char* name;
    Style style;
    std::vector<StyleWarning> warnings;
  };
  // The fields are foreground, background, dots, round corners and margin. Warnings are compared
  // as a list, so their order counts: light on dark, low contrast, small margin. Equal colours
  // have a ratio of 1 and warn of low contrast but not of light on dark. A margin of 1 warns and 2
  // does not.
  const Case cases[] = {
      {"black on white", {{0, 0, 0}, Rgb{255, 255, 255}, Dots::Square, false, 4}, {}},
      {"white on black", {{255, 255, 255}, Rgb{0, 0, 0}, Dots::Square, false, 4}, {W::LightOnDark}},
      {"grey on none, thin margin",
       {{128, 128, 128}, std::nullopt, Dots::Circle, true, 1},
       {W::LowContrast, W::SmallMargin}},
      {"equal colours",
       {{90, 10, 200}, Rgb{90, 10, 200}, Dots::Square, false, 2},
       {W::LowContrast}},
      {"light on dark, low contrast",
       {{160, 160, 160}, Rgb{110, 110, 110}, Dots::Square, false, 0},
       {W::LightOnDark, W::LowContrast, W::SmallMargin}},
      {"margin of two is enough", {{0, 0, 0}, std::nullopt, Dots::Square, false, 2}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(core::style_warnings(c.style), c.warnings) << c.name;
}

TEST(CorePipeline, ContrastRatio) {
  // The ratio is (lighter + 0.05) / (darker + 0.05) in luminance, so white and black give 1.05 /
  // 0.05 = 21. Swapping the colours must not change it, as the next line checks.
  EXPECT_DOUBLE_EQ(render::contrast_ratio({0, 0, 0}, {255, 255, 255}), 21.0);
  EXPECT_DOUBLE_EQ(render::contrast_ratio({255, 255, 255}, {0, 0, 0}), 21.0);
  EXPECT_DOUBLE_EQ(render::contrast_ratio({12, 34, 56}, {12, 34, 56}), 1.0);
  // Grey 128 has a luminance of about 0.216, so against white the ratio is 1.05 / 0.266, about
  // 3.95.
  EXPECT_NEAR(render::contrast_ratio({128, 128, 128}, {255, 255, 255}), 3.95, 0.01);
  EXPECT_LT(render::contrast_ratio({128, 128, 128}, {255, 255, 255}), 4.0);
  // The linear part of the curve ends at 0.03928 (10/255 is on it, 11/255 past it).
  EXPECT_NEAR(render::relative_luminance({10, 10, 10}), 10.0 / 255 / 12.92, 1e-12);
  // In a grey all three channels are equal and their weights add up to 1, so the luminance is the
  // curve's value for a single channel.
  EXPECT_NEAR(render::relative_luminance({11, 11, 11}), std::pow((11.0 / 255 + 0.055) / 1.055, 2.4),
              1e-12);
}

}  // namespace
}  // namespace quillfen
