#include "i18n.hpp"

#include <array>
#include <cstdlib>

#include "fault.hpp"
#include "i18n/table.hpp"
#include "text.hpp"

namespace quillfen::i18n {
namespace {

// Two-letter language codes in the order of Lang.
constexpr std::array<std::string_view, LANG_COUNT> language_codes{"en", "es", "fr", "pt", "de"};

constexpr std::array<std::string_view, LANG_COUNT> language_names{"English", "Español", "Français",
                                                                  "Português (Brasil)", "Deutsch"};

const LanguageTable& table_of(Lang lang) {
  switch (lang) {
    case Lang::Es:
      return spanish_texts();
    case Lang::Fr:
      return french_texts();
    case Lang::Pt:
      return portuguese_texts();
    case Lang::De:
      return german_texts();
    case Lang::En:
      break;
  }
  return english_texts();
}

std::optional<Lang> lang_of_code(char first, char second) {
  for (std::size_t i = 0; i < language_codes.size(); ++i) {
    if (language_codes[i][0] == first && language_codes[i][1] == second) {
      return static_cast<Lang>(i);
    }
  }
  return std::nullopt;
}

// A variable that is set but not valid UTF-8 counts as missing.
std::optional<std::string> unicode_variable(const EnvironmentLookup& environment,
                                            std::string_view name) {
  auto value = environment(name);
  if (value && !text::is_valid_utf8(*value)) return std::nullopt;
  return value;
}

}  // namespace

std::string_view text(Lang lang, TextKey key) {
  const auto index = static_cast<std::size_t>(key);
  if (index >= TEXT_KEY_COUNT) fault("text key out of range");
  if (static_cast<std::size_t>(lang) >= LANG_COUNT) fault("language out of range");
  return table_of(lang)[index].text;
}

std::string_view language_name(Lang lang) {
  const auto index = static_cast<std::size_t>(lang);
  if (index >= LANG_COUNT) fault("language out of range");
  return language_names[index];
}

std::optional<Lang> lang_from_locale(std::string_view locale) {
  // Only the first two bytes decide, and the five codes are ASCII. Full Unicode lower-casing
  // maps no other character to one of their letters, so ASCII lower-casing gives the same
  // answer; a third byte that continues a character means the first two were not letters.
  if (locale.size() < 2) return std::nullopt;
  if (locale.size() > 2 && text::is_continuation_byte(locale[2])) {
    return std::nullopt;
  }
  return lang_of_code(text::ascii_lower(locale[0]), text::ascii_lower(locale[1]));
}

Lang lang_from_system_tag(std::string_view tag) {
  const auto primary = tag.substr(0, tag.find_first_of("-_"));
  if (primary.size() != 2) return Lang::En;
  return lang_of_code(text::ascii_lower(primary[0]), text::ascii_lower(primary[1]))
      .value_or(Lang::En);
}

Lang detect_lang(const EnvironmentLookup& environment, Platform& platform) {
  auto locale = unicode_variable(environment, "LANG");
  if (!locale) locale = unicode_variable(environment, "LC_ALL");
  if (auto lang = lang_from_locale(locale.value_or(""))) return *lang;
  const auto tag = platform.ui_language();
  return tag ? lang_from_system_tag(*tag) : Lang::En;
}

Lang detect_lang(Platform& platform) {
  const EnvironmentLookup process_environment = [](std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  return detect_lang(process_environment, platform);
}

}  // namespace quillfen::i18n
