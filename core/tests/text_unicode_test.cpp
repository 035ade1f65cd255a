/*
 * Checks text::trim against a slow forward scan on random strings, and checks character classes,
 * lower-casing and repair on fixed examples. The scan classifies through text::next_scalar and
 * text::is_white_space, so the random test shows that trim agrees with those two.
 */
#include <gtest/gtest.h>

#include <random>

#include "text.hpp"

namespace quillfen {
namespace {

// Trim by its definition: from the first to the last scalar value that is not white space.
std::string_view forward_trim(std::string_view input) {
  std::size_t position = 0;
  // No scalar can start at input.size(), so this value means that none has been kept yet.
  std::size_t begin = input.size();
  std::size_t end = 0;
  while (position < input.size()) {
    const std::size_t start = position;
    // next_scalar moves position past what it read, so start is saved before the call and end is
    // taken after it: " a " gives begin 1 and end 2.
    if (!text::is_white_space(text::next_scalar(input, position))) {
      if (begin == input.size()) begin = start;
      end = position;
    }
  }
  if (begin == input.size()) return input.substr(0, 0);
  return input.substr(begin, end - begin);
}

TEST(UnicodeTrim, AgreesWithTheForwardTrim) {
  // Pieces that mix white space forms, malformed bytes and lead bytes that lack continuations.
  const std::string_view pieces[] = {" ",
                                     "\t",
                                     "\r",
                                     "\n",
                                     "\xC2\xA0",
                                     "\xC2\x85",
                                     "\xE3\x80\x80",
                                     "\xE2\x80\x8A",
                                     "\xE2\x80\x8B",
                                     "\xE2\x81\x9F",
                                     "a",
                                     "é",
                                     "\xE2",
                                     "\xF0",
                                     "\x80",
                                     "\xC2",
                                     "\xE1\x9A",
                                     "\x80\x80",
                                     "\xEF\xBB\xBF"};
  // The fixed seed makes a failing round repeatable with the same standard library.
  std::mt19937 random(12345);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1), length(0, 7);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    // Pieces can join into new characters: "\xE2" then "\x80\x80" spells U+2000, a white space
    // that no single piece holds.
    for (std::size_t i = length(random); i > 0; --i) text += pieces[pick(random)];
    const std::string_view quick = quillfen::text::trim(text);
    const std::string_view forward = forward_trim(text);
    ASSERT_EQ(quick.size(), forward.size()) << text;
    // Equal size and start mean the same slice. Where an empty result points is not compared here.
    if (!forward.empty()) {
      ASSERT_EQ(quick.data(), forward.data()) << text;
    }
  }
}

TEST(UnicodeCharacters, LettersDigitsAndLowerCase) {
  for (char32_t c : {U'a', U'Z', U'7', U'é', U'Ж', U'東', U'٣', U'½', U'ǅ'}) {
    EXPECT_TRUE(text::is_alphanumeric(c)) << static_cast<unsigned>(c);
  }
  // U+0301 is a combining accent, so an é written as two scalars is only half alphanumeric.
  for (char32_t c : {U'-', U' ', U'!', U'№', U'\u0301', U'\u00A0', U'€'}) {
    EXPECT_FALSE(text::is_alphanumeric(c)) << static_cast<unsigned>(c);
  }
  // Σ at the end of a word becomes plain σ, and İ grows from two bytes to three.
  EXPECT_EQ(text::to_lower("ÉTIQUETTE Ǆ ΣΑΣ ДОМ İ"), "étiquette ǆ σασ дом i\xCC\x87");
  // A malformed byte passes through unchanged. The literal is split because C would otherwise be
  // read as part of the hex escape.
  EXPECT_EQ(text::to_lower("ab\xFF"
                           "C"),
            "ab\xFF"
            "c");
  EXPECT_EQ(text::lossy_utf8("a\xFF"
                             "b\xE2\x82"
                             "c\xEF\xBF\xBD",
                             text::Repair::EachLeadAndTail),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD"
            "c\xEF\xBF\xBD");
}

}  // namespace
}  // namespace quillfen
