#pragma once
// The text table, one file per language. Each entry names its key so that the compiler, not a
// reviewer, checks that a language lists every key once and in order.
#include <array>
#include <span>
#include <string_view>

#include "i18n.hpp"

namespace quillfen::i18n {

struct TextEntry {
  TextKey key;
  std::string_view text;
};

using LanguageTable = std::array<TextEntry, TEXT_KEY_COUNT>;

consteval bool lists_every_key_in_order(const LanguageTable& table) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (static_cast<std::size_t>(table[i].key) != i || table[i].text.empty()) return false;
  }
  return true;
}

const LanguageTable& english_texts();
const LanguageTable& spanish_texts();
const LanguageTable& french_texts();
const LanguageTable& portuguese_texts();
const LanguageTable& german_texts();

}  // namespace quillfen::i18n
