/*
 * Pins which interface language is chosen from LANG, LC_ALL and the system's language tag.
 * Table-driven cases hand i18n::detect_lang a lookup over an in-memory map and a LanguagePlatform
 * with a fixed tag, so they do not depend on the machine's own settings. The platform counts how
 * often it is asked, which lets one test show that a deciding variable keeps the system out of it.
 * The last test sets and clears the real process variables to reach the overload that takes no
 * lookup.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "i18n.hpp"
#include "oracles.hpp"

namespace quillfen {
namespace {

// A platform that answers only the UI-language question.
class LanguagePlatform : public Platform {
 public:
  explicit LanguagePlatform(std::optional<std::string> tag) : tag_(std::move(tag)) {}

  // Counts the call before answering, so a test can tell "not asked" from "asked and ignored". The
  // tag is copied out, not moved, so one platform can be asked repeatedly.
  std::optional<std::string> ui_language() override {
    ++language_asked;
    return tag_;
  }

  std::optional<WorkArea> work_area() override { return std::nullopt; }
  std::optional<float> system_dpi() override { return std::nullopt; }
  std::optional<std::filesystem::path> save_dialog(const std::string&, const std::filesystem::path&,
                                                   const std::string&,
                                                   const std::vector<FileFilter>&) override {
    return std::nullopt;
  }
  std::optional<std::filesystem::path> open_dialog(const std::string&, const std::filesystem::path&,
                                                   const std::vector<FileFilter>&) override {
    return std::nullopt;
  }
  void message_box(const std::string&, const std::string&) override {}
  FileBytes read_file(const std::filesystem::path&, std::uintmax_t) override {
    return std::unexpected(ReadError{});
  }
  bool set_clipboard_text(const std::string&) override { return false; }
  bool set_clipboard_image(const RgbaBitmap&) override { return false; }
  std::optional<RgbaBitmap> clipboard_image() override { return std::nullopt; }
  bool open_link(const std::string&) override { return false; }
  std::optional<bool> system_dark() override { return std::nullopt; }
  std::int32_t utc_offset_minutes(std::int64_t) override { return 0; }

  int language_asked = 0;

 private:
  std::optional<std::string> tag_;
};

using Variables = std::map<std::string, std::string, std::less<>>;

// The returned function holds a reference to `variables`, so the map must outlive it: pass a named
// map, not a temporary. A variable set to "" comes back as an empty string and a missing one as
// nullopt; the cases with an empty LANG rest on that difference.
i18n::EnvironmentLookup lookup_in(const Variables& variables) {
  return [&variables](std::string_view name) -> std::optional<std::string> {
    // The transparent std::less<> in Variables lets find take the string_view without building a
    // std::string.
    const auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

struct DetectCase {
  const char* what;
  Variables environment;
  // nullopt stands for a platform that cannot name its language; such cases end in English unless
  // a variable decides.
  std::optional<std::string> system_tag;
  Lang expected;
};

TEST(I18nDetect, EnvironmentFirstThenSystemLanguage) {
  // Set but empty differs from missing: LANG="" with LC_ALL="de" still goes to the system tag,
  // while a LANG that is not valid UTF-8 is passed over and LC_ALL=de gives German. Matching looks
  // at bytes: "fré" begins with the letters f and r, so it is French, but "éss" begins with the
  // two bytes of é, so the system tag decides.
  const std::vector<DetectCase> cases = {
      {"LANG wins over the system", {{"LANG", "fr_FR.UTF-8"}}, "de-DE", Lang::Fr},
      {"LANG wins over LC_ALL", {{"LANG", "pt_BR.UTF-8"}, {"LC_ALL", "de_DE"}}, "en-US", Lang::Pt},
      {"empty LANG hides LC_ALL", {{"LANG", ""}, {"LC_ALL", "de"}}, "es-ES", Lang::Es},
      {"empty LANG, no system language", {{"LANG", ""}, {"LC_ALL", "de"}}, std::nullopt, Lang::En},
      {"LC_ALL when LANG is missing", {{"LC_ALL", "ES"}}, "de-DE", Lang::Es},
      {"upper-case locale", {{"LANG", "PT-br"}}, std::nullopt, Lang::Pt},
      {"German locale", {{"LANG", "de_DE.UTF-8"}}, "fr-FR", Lang::De},
      {"English locale", {{"LANG", "en_GB.UTF-8"}}, "de-DE", Lang::En},
      {"two letters exactly", {{"LANG", "es"}}, std::nullopt, Lang::Es},
      {"C.UTF-8 asks the system", {{"LANG", "C.UTF-8"}}, "fr-FR", Lang::Fr},
      {"C.UTF-8 on Linux", {{"LANG", "C.UTF-8"}}, std::nullopt, Lang::En},
      {"POSIX asks the system", {{"LANG", "POSIX"}}, "de-AT", Lang::De},
      {"other language asks the system", {{"LANG", "it_IT.UTF-8"}}, "pt-PT", Lang::Pt},
      {"one letter asks the system", {{"LANG", "d"}}, "es-MX", Lang::Es},
      {"non-letter third byte still matches", {{"LANG", "fré"}}, std::nullopt, Lang::Fr},
      {"letters split by a character", {{"LANG", "éss"}}, "de-DE", Lang::De},
      {"nothing set", {}, "pt-BR", Lang::Pt},
      {"nothing set, Portugal", {}, "pt-PT", Lang::Pt},
      {"nothing set, Italian system", {}, "it-IT", Lang::En},
      {"nothing set, no system language", {}, std::nullopt, Lang::En},
      {"invalid LANG counts as missing",
       {{"LANG", "\xff\xfe"}, {"LC_ALL", "de"}},
       "fr-FR",
       Lang::De},
      {"invalid LANG and LC_ALL", {{"LANG", "de\xc3"}, {"LC_ALL", "fr\x80"}}, "es-ES", Lang::Es},
      {"surrogate in LANG is invalid",
       {{"LANG", "\xed\xa0\x80"}, {"LC_ALL", "fr"}},
       std::nullopt,
       Lang::Fr},
  };
  for (const auto& c : cases) {
    LanguagePlatform platform(c.system_tag);
    EXPECT_EQ(i18n::detect_lang(lookup_in(c.environment), platform), c.expected) << c.what;
  }
}

// Both halves share one platform, so the counter must stay at 0 after the German locale and reach
// exactly 1 after "C".
TEST(I18nDetect, SystemAskedOnlyWhenTheEnvironmentNamesNoLanguage) {
  const Variables german{{"LANG", "de_DE.UTF-8"}};
  LanguagePlatform platform("fr-FR");
  EXPECT_EQ(i18n::detect_lang(lookup_in(german), platform), Lang::De);
  EXPECT_EQ(platform.language_asked, 0);

  const Variables neutral{{"LANG", "C"}};
  EXPECT_EQ(i18n::detect_lang(lookup_in(neutral), platform), Lang::Fr);
  EXPECT_EQ(platform.language_asked, 1);
}

TEST(I18nDetect, SystemTags) {
  // A tag's language part must be exactly two letters: "deu-DE" gives English although it starts
  // with "de". Case is ignored and an underscore separates as well as a hyphen.
  const std::vector<std::pair<std::string, Lang>> cases = {
      {"de-DE", Lang::De},  {"de", Lang::De},         {"DE-ch", Lang::De}, {"en-US", Lang::En},
      {"es-419", Lang::Es}, {"fr-CA", Lang::Fr},      {"pt-BR", Lang::Pt}, {"pt_PT", Lang::Pt},
      {"it-IT", Lang::En},  {"zh-Hans-CN", Lang::En}, {"", Lang::En},      {"deu-DE", Lang::En},
  };
  for (const auto& [tag, expected] : cases) {
    EXPECT_EQ(i18n::lang_from_system_tag(tag), expected) << tag;
  }
}

// The order of steps matters: each one removes the variable that decided the step before, so the
// answer moves from LANG (Portuguese) to LC_ALL (German) to the system tag (French).
TEST(I18nDetect, ReadsTheProcessEnvironment) {
  ASSERT_TRUE(testing::set_environment("LANG", "pt_BR.UTF-8"));
  ASSERT_TRUE(testing::set_environment("LC_ALL", "de_DE.UTF-8"));
  LanguagePlatform platform(std::nullopt);
  EXPECT_EQ(i18n::detect_lang(platform), Lang::Pt);

  ASSERT_TRUE(testing::unset_environment("LANG"));
  EXPECT_EQ(i18n::detect_lang(platform), Lang::De);

  ASSERT_TRUE(testing::unset_environment("LC_ALL"));
  LanguagePlatform french_system("fr-FR");
  EXPECT_EQ(i18n::detect_lang(french_system), Lang::Fr);
}

}  // namespace
}  // namespace quillfen
