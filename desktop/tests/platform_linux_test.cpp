// The Linux layer's link hand-over: one argument, no shell, no waiting, no zombie left.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "oracles.hpp"
#include "platform/platform.hpp"
#include "quillfen_version.hpp"

namespace quillfen {
namespace {

using namespace std::chrono_literals;

// An xdg-open stand-in first on PATH that records its arguments, one per line.
class FakeOpener {
 public:
  FakeOpener() {
    const auto script = folder_ / "xdg-open";
    testing::write_text(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"" +
                                    (folder_ / "calls").string() + "\"\nprintf -- '--\\n' >> \"" +
                                    (folder_ / "calls").string() + "\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    saved_path_ = path != nullptr ? path : "";
    setenv("PATH", (folder_.path().string() + ":" + saved_path_).c_str(), 1);
  }
  ~FakeOpener() { setenv("PATH", saved_path_.c_str(), 1); }

  // The recorded calls once `count` have finished (each ends with a "--" line).
  std::string calls(int count) const {
    for (int i = 0; i < 100; ++i) {
      std::error_code error;
      if (std::filesystem::exists(folder_ / "calls", error)) {
        const std::string text = testing::read_text(folder_ / "calls");
        int ends = 0;
        for (std::size_t at = text.find("--\n"); at != std::string::npos;
             at = text.find("--\n", at + 3)) {
          ++ends;
        }
        if (ends >= count) return text;
      }
      std::this_thread::sleep_for(50ms);
    }
    return {};
  }

 private:
  testing::TempDir folder_;
  std::string saved_path_;
};

TEST(PlatformLinux, LinksReachTheHandlerAsOneUnchangedArgument) {
  FakeOpener opener;
  std::unique_ptr<Platform> platform = make_system_platform();
  const std::string mail = "mailto:hello@tallowmer.example?subject=Quillfen%20" +
                           std::string(VERSION) + "%20feedback%3A%20I%20like%20it";
  const std::string odd = "https://example.com/a b;$(touch /tmp/quillfen-pwned)'\"";
  EXPECT_TRUE(platform->open_link(mail));
  opener.calls(1);
  EXPECT_TRUE(platform->open_link(odd));
  EXPECT_EQ(opener.calls(2), mail + "\n--\n" + odd + "\n--\n");
  EXPECT_FALSE(std::filesystem::exists("/tmp/quillfen-pwned"));

  // Both children were reaped by the platform layer: none is left for us to wait for.
  std::this_thread::sleep_for(200ms);
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(PlatformLinux, TheLocalOffsetFollowsTheZoneAtEachMoment) {
  const char* saved = std::getenv("TZ");
  const std::string saved_zone = saved != nullptr ? saved : "";
  std::unique_ptr<Platform> platform = make_system_platform();
  struct Case {
    const char* zone;
    std::int64_t at;
    std::int32_t minutes;
  };
  // Zones in POSIX form, so that no zone database is needed.
  const Case cases[] = {
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1'199'145'600, 60},   // 2008-01-01 00:00 UTC
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1'209'904'496, 120},  // 2008-05-04 12:34:56 UTC
      {"EST5EDT,M3.2.0,M11.1.0", 1'199'145'600, -300},
      {"EST5EDT,M3.2.0,M11.1.0", 1'209'904'496, -240},
      {"IST-5:30", 1'209'904'496, 330},
      {"UTC0", 1'209'904'496, 0},
  };
  for (const Case& c : cases) {
    setenv("TZ", c.zone, 1);
    EXPECT_EQ(platform->utc_offset_minutes(c.at), c.minutes) << c.zone << " at " << c.at;
  }
  if (saved != nullptr)
    setenv("TZ", saved_zone.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST(PlatformLinux, TheSystemHasNoUiLanguage) {
  std::unique_ptr<Platform> platform = make_system_platform();
  EXPECT_FALSE(platform->ui_language().has_value());
}

// Fontconfig's fonts for a letter all hold it; Debian's test fonts (install-deps.sh
// --with-tests) give DejaVu for Cyrillic and Droid Sans Fallback for Chinese.
TEST(LinuxPlatform, SystemFontsForALetterHoldIt) {
  std::unique_ptr<Platform> platform = make_system_platform();
  const auto first_file = [&](char32_t letter) {
    const std::vector<SystemFont> fonts = platform->fonts_for_character(letter);
    return fonts.empty() ? std::string() : fonts.front().path.filename().string();
  };
  if (!std::filesystem::exists("/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf")) {
    GTEST_SKIP() << "test fonts missing";
  }
  EXPECT_EQ(first_file(U'\u0430'), "DejaVuSans.ttf");
  EXPECT_EQ(first_file(U'\u4E8C'), "DroidSansFallbackFull.ttf");
  for (const SystemFont& font : platform->fonts_for_character(U'\u0159')) {
    EXPECT_TRUE(std::filesystem::is_regular_file(font.path)) << font.path;
  }
  // A private-use letter of the last plane: no font holds it.
  EXPECT_TRUE(platform->fonts_for_character(U'\U0010FFFD').empty());
}

}  // namespace
}  // namespace quillfen
