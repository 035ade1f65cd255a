/*
 * Compares unicode::trim with quillfen::trim on random strings built from white space, letters and
 * broken UTF-8, then checks character classes, lower-casing and the repair of invalid bytes. The
 * fixed seed lets a failing round be repeated.
 */
#include <gtest/gtest.h>

#include <random>

#include "inspect/unicode.hpp"
#include "payload.hpp"

namespace quillfen {
namespace {

TEST(UnicodeTrim, AgreesWithTheForwardTrim) {
  // Pieces that mix white space forms, malformed bytes and lead bytes that lack continuations.
  const std::string_view pieces[] = {" ", "\t", "\r", "\n", "\xC2\xA0", "\xC2\x85", "\xE3\x80\x80",
                                     "\xE2\x80\x8A", "\xE2\x80\x8B", "\xE2\x81\x9F", "a", "é", "\xE2",
                                     "\xF0", "\x80", "\xC2", "\xE1\x9A", "\x80\x80", "\xEF\xBB\xBF"};
  std::mt19937 random(12345);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1), length(0, 7);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (std::size_t i = length(random); i > 0; --i) text += pieces[pick(random)];
    const std::string_view quick = unicode::trim(text);
    const std::string_view forward = quillfen::trim(text);
    ASSERT_EQ(quick.size(), forward.size()) << text;
    if (!forward.empty()) {
      // Comparing pointers proves that both views start at the same place in the text, which equal
      // sizes alone would not. Empty results are exempt, so their position is left open.
      ASSERT_EQ(quick.data(), forward.data()) << text;
    }
  }
}

TEST(UnicodeCharacters, LettersDigitsAndLowerCase) {
  for (char32_t c : {U'a', U'Z', U'7', U'é', U'Ж', U'東', U'٣', U'½', U'ǅ'}) {
    EXPECT_TRUE(unicode::is_alphanumeric(c)) << static_cast<unsigned>(c);
  }
  for (char32_t c : {U'-', U' ', U'!', U'№', U'\u0301', U'\u00A0', U'€'}) {
    EXPECT_FALSE(unicode::is_alphanumeric(c)) << static_cast<unsigned>(c);
  }
  EXPECT_EQ(unicode::to_lower("ÉTIQUETTE Ǆ ΣΑΣ ДОМ İ"), "étiquette ǆ σασ дом i\xCC\x87");
  // An invalid byte passes through to_lower unchanged, whereas lossy_utf8 replaces it with U+FFFD.
  EXPECT_EQ(unicode::to_lower("ab\xFF" "C"), "ab\xFF" "c");
  EXPECT_EQ(unicode::lossy_utf8("a\xFF" "b\xE2\x82" "c\xEF\xBF\xBD"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD");
}

}  // namespace
}  // namespace quillfen
