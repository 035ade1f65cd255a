#pragma once
// A UI text in a language, as a string the tests can compare and join.
#include <string>

#include "i18n.hpp"

namespace quillfen::testing {

inline std::string text(Lang lang, TextKey key) {
  return std::string(i18n::text(lang, key));
}

// The English text.
inline std::string text(TextKey key) {
  return text(Lang::En, key);
}

}  // namespace quillfen::testing
