// The one rule for a path shown as text: the drop, save and open messages and the log all show
// a file name the same way, whatever bytes (or UTF-16 units) it holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/files.hpp"
#include "oracles.hpp"

namespace quillfen::app {
namespace {

const std::string REPLACEMENT = "\xEF\xBF\xBD";

TEST(PathText, ShowsEachUnitThatIsNotTextAsOneReplacementCharacter) {
  struct Case {
    std::filesystem::path path;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {std::filesystem::path(u8"caf\u00E9 men\u00FC.png"), "caf\xC3\xA9 men\xC3\xBC.png"},
      {testing::name_not_text("menu", 0xFF, ".png"), "menu" + REPLACEMENT + ".png"},
      {testing::name_not_text("", 0x80), REPLACEMENT},
#ifndef _WIN32
      // A sequence cut short is one replacement character a byte, as anywhere else a name shows.
      {std::filesystem::path("a\xE2\x82.csv"), "a" + REPLACEMENT + REPLACEMENT + ".csv"},
      {std::filesystem::path("\xC3\x28"), REPLACEMENT + "("},
#endif
  };
  for (const Case& c : cases) {
    EXPECT_EQ(path_text(c.path), c.shown) << testing::utf8_text(c.path.filename());
    EXPECT_EQ(file_name_text(std::filesystem::path("folder") / c.path), c.shown);
  }
}

TEST(PathText, KeepsTheFoldersOfAWholePath) {
  const std::filesystem::path path = std::filesystem::path("codes") / u8"d\u00E9j\u00E0.zip";
  EXPECT_EQ(path_text(path), testing::utf8_text(path));
  EXPECT_EQ(file_name_text(path), "d\xC3\xA9j\xC3\xA0.zip");
}

}  // namespace
}  // namespace quillfen::app
