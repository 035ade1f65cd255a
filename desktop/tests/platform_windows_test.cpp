// The Windows platform's system fonts, under Wine in the tests (its prefix holds Wine's Tahoma
// where Windows keeps it). Empty on Linux.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/platform.hpp"

namespace quillfen {
namespace {

#ifdef _WIN32
TEST(WindowsPlatform, SystemFontsAreThoseOfTheFontsFolderThatArePresent) {
  std::unique_ptr<Platform> platform = make_system_platform();
  const std::vector<SystemFont> fonts = platform->fonts_for_character(U'\u0430');
  bool tahoma = false;
  for (const SystemFont& font : fonts) {
    EXPECT_TRUE(std::filesystem::is_regular_file(font.path)) << font.path;
    EXPECT_EQ(font.index, 0u);
    if (font.path.filename() == L"tahoma.ttf") tahoma = true;
  }
  const std::filesystem::path folder = fonts.empty() ? std::filesystem::path() : fonts[0].path;
  if (std::filesystem::exists(folder.parent_path() / L"tahoma.ttf")) {
    EXPECT_TRUE(tahoma);
  }
  // Under Wine the test prefix holds Tahoma: the list is not empty.
  EXPECT_FALSE(fonts.empty());
  // Asked again, the same list.
  EXPECT_EQ(platform->fonts_for_character(U'\u4E8C'), fonts);
}
#endif

}  // namespace
}  // namespace quillfen
