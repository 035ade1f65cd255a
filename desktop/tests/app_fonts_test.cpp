// Letters the embedded face lacks: the system faces found for them, the window's font atlas
// built with them, and the faces handed to print.
#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <fstream>

#include "app/widgets/fallback_fonts.hpp"
#include "app_harness.hpp"

namespace quillfen {
namespace {

using testing::AppHarness;

// Debian's fonts-dejavu-core and fonts-droid-fallback (scripts/install-deps.sh --with-tests).
const std::filesystem::path DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::filesystem::path DROID = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

bool have_test_fonts() {
  return std::filesystem::exists(DEJAVU) && std::filesystem::exists(DROID);
}

TEST(Fonts, EachLetterGoesToTheFirstSystemFaceThatHoldsIt) {
  if (!have_test_fonts()) GTEST_SKIP() << "test fonts missing";
  FakePlatform platform;
  const std::filesystem::path junk =
      std::filesystem::temp_directory_path() / "quillfen-not-a-font.ttf";
  std::ofstream(junk) << "not a font at all, only some text";
  platform.system_fonts = {{"/no/such/font.ttf", 0}, {junk, 0}, {DEJAVU, 0}, {DROID, 0}};
  app::FallbackFonts fonts(platform, 0xFFFF);

  // Łódź Dvořák 二维码 https://аpple.com, a zero-width space and a byte-order mark.
  fonts.note(
      "\xC5\x81\xC3\xB3"
      "d\xC5\xBA Dvo\xC5\x99\xC3\xA1k");
  fonts.note(
      "\xE4\xBA\x8C\xE7\xBB\xB4\xE7\xA0\x81 https://\xD0\xB0pple.com\xE2\x80\x8B\xEF\xBB\xBF");
  EXPECT_TRUE(fonts.atlas_stale());
  ASSERT_EQ(fonts.faces().size(), 2u);
  EXPECT_EQ(fonts.faces()[0].characters, (std::vector<char32_t>{U'\u017A', U'\u0159', U'\u0430'}));
  EXPECT_EQ(fonts.faces()[1].characters, (std::vector<char32_t>{U'\u4E8C', U'\u7EF4', U'\u7801'}));
  EXPECT_EQ(fonts.invisible(), (std::vector<char32_t>{U'\u200B', U'\uFEFF'}));
  ASSERT_EQ(fonts.print_fonts().size(), 2u);
  EXPECT_EQ(fonts.print_fonts()[1].bytes, fonts.faces()[1].file.bytes);
  // Only letters Fredoka lacks were asked about, and only those the faces already loaded lack.
  EXPECT_EQ(platform.font_queries, (std::vector<char32_t>{U'\u017A', U'\u4E8C'}));

  // Once the atlas has them, letters met again change nothing.
  fonts.atlas_rebuilt();
  fonts.note("\xC5\xBA\xE4\xBA\x8C");
  EXPECT_FALSE(fonts.atlas_stale());

  // A letter past the window's 16-bit characters, and one no face has: the window shows the
  // replacement character, from the first face that has it.
  fonts.note("\xF0\x9F\x98\x80 \xEE\x80\x80");  // U+1F600, U+E000
  EXPECT_TRUE(fonts.atlas_stale());
  EXPECT_EQ(fonts.faces()[0].characters.back(), U'\uFFFD');
  std::filesystem::remove(junk);
}

TEST(Fonts, TheWindowDrawsShownLettersFromSystemFacesAfterTheAtlasIsRebuilt) {
  if (!have_test_fonts()) GTEST_SKIP() << "test fonts missing";
  AppHarness h([](const std::filesystem::path&, FakePlatform& platform) {
    platform.system_fonts = {{DEJAVU, 0}, {DROID, 0}};
  });
  h.skip_splash();
  ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
  ASSERT_EQ(font->FindGlyphNoFallback(0x0430), nullptr);
  EXPECT_TRUE(h.app().print.print_options.fallback_fonts.empty());

  h.app().make.design.payload = Payload::Link{"https://\xD0\xB0pple.com"};
  h.app().print.print_texts_edited = true;
  h.app().print.print_options.headline = "\xE4\xBA\x8C\xE7\xBB\xB4\xE7\xA0\x81";
  h.frame();
  // The frame that met them asks for the next one at once, which the run loop draws after
  // rebuilding the atlas.
  ASSERT_TRUE(h.app().font_atlas_stale());
  EXPECT_EQ(h.app().repaint_after, 0.0);
  h.app().rebuild_font_atlas();
  EXPECT_FALSE(h.app().font_atlas_stale());
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  h.frame();

  for (ImFont* each : ImGui::GetIO().Fonts->Fonts) {
    EXPECT_NE(each->FindGlyphNoFallback(0x0430), nullptr);
    EXPECT_NE(each->FindGlyphNoFallback(0x4E8C), nullptr);
  }
  EXPECT_EQ(h.app().print.print_options.fallback_fonts.size(), 2u);
  EXPECT_FALSE(h.app().font_atlas_stale());
}

// Fredoka stays first in the window: its glyphs measure the same with system faces merged.
TEST(Fonts, FredokaGlyphsAreUnchangedByMergedFaces) {
  if (!have_test_fonts()) GTEST_SKIP() << "test fonts missing";
  const std::string latin =
      "Quillfen makes static QR codes: caf\xC3\xA9, \xC5\x81"
      "a";
  const auto widths = [&](bool with_system) {
    AppHarness h([with_system](const std::filesystem::path&, FakePlatform& platform) {
      if (with_system) platform.system_fonts = {{DEJAVU, 0}};
    });
    h.skip_splash();
    h.app().make.design.name = "\xC5\xBA\xE2\x80\x8B";  // ź and a zero-width space
    h.frame();
    h.app().rebuild_font_atlas();
    std::vector<float> out;
    for (ImFont* each : ImGui::GetIO().Fonts->Fonts) {
      out.push_back(each->CalcTextSizeA(each->FontSize, 1e9f, 0, latin.c_str()).x);
      // The zero-width space takes no room and draws nothing, rather than a '?'.
      const ImFontGlyph* space = each->FindGlyphNoFallback(0x200B);
      if (with_system) {
        EXPECT_TRUE(space != nullptr && space->AdvanceX == 0 && !space->Visible);
      }
    }
    return out;
  };
  EXPECT_EQ(widths(true), widths(false));
}

}  // namespace
}  // namespace quillfen
