/*
 * Pins down how the text functions treat UTF-8 and UTF-16 input, above all malformed input:
 * validation, decoding, conversion, repair and trimming. Decoding gives one U+FFFD for each
 * malformed byte, while repair offers a second rule that merges a lead byte with its
 * continuations.
 */
#include <gtest/gtest.h>

#include "text.hpp"

namespace quillfen {
namespace {

TEST(TextUtf8, WellFormedSequencesOnly) {
  struct Case {
    std::string_view bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain", true},
      {"\xC3\xA9", true},           // é
      {"\xE2\x82\xAC", true},       // €
      {"\xF0\x9F\x98\x80", true},   // an emoji
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
      {"\xC0\xAF", false},          // overlong /
      {"\xE0\x80\xAF", false},      // overlong /
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\x80", false},      // a stray continuation
      {"\xE2\x82", false},  // cut short
      {"a\xFF", false},
  };
  for (const auto& c : cases) EXPECT_EQ(text::is_valid_utf8(c.bytes), c.valid) << c.bytes;
  // The trailing z is not counted. A result of 0 stands for both a cut-short sequence and empty
  // input, so a caller stepping by this length must handle 0 or it would never advance.
  EXPECT_EQ(text::sequence_length("\xF0\x9F\x98\x80z"), 4u);
  EXPECT_EQ(text::sequence_length("\xE2\x82"), 0u);
  EXPECT_EQ(text::sequence_length(""), 0u);
}

TEST(TextUtf8, MalformedBytesReadAsOneReplacementEach) {
  const std::string_view bytes =
      "a\xE2\x82"
      "\xC3\xA9\xFF";
  EXPECT_EQ(text::decode_utf8(bytes), (std::u32string{U'a', 0xFFFD, 0xFFFD, U'é', 0xFFFD}));
  EXPECT_EQ(text::count_scalars(bytes), 5u);
  // Malformed bytes count as one scalar each but are returned as they were, not replaced: a, E2,
  // 82 and é make four scalars in five bytes.
  EXPECT_EQ(text::first_scalars(bytes, 4),
            "a\xE2\x82"
            "\xC3\xA9");
  std::string written;
  // The text holds one character each of one, two, three and four bytes, so every encoded length
  // makes the round trip.
  for (char32_t c : text::decode_utf8("x\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"))
    text::append_utf8(written, c);
  EXPECT_EQ(written, "x\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(TextUtf8, Utf16PairsJoinAndLoneSurrogatesAreReplaced) {
  EXPECT_EQ(text::utf16_to_utf8(u"a\u00E9\U0001F600"), "a\xC3\xA9\xF0\x9F\x98\x80");
  // A high surrogate before a plain letter, a low one with nothing before it to join, and a high
  // one at the end: each becomes its own U+FFFD and the x survives. The array has no terminator,
  // so the length is passed with it.
  const char16_t lone[] = {0xD83D, u'x', 0xDE00, 0xD83D};
  EXPECT_EQ(text::utf16_to_utf8({lone, 4}),
            "\xEF\xBF\xBD"
            "x\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(TextUtf8, RepairRules) {
  struct Case {
    std::string_view bytes;
    std::string_view each_byte;
    // A lead byte and the continuations it can claim give one U+FFFD. For F0 and four 80 bytes, F0
    // takes three and the last stands alone: two replacements, against five under each_byte.
    std::string_view each_lead_and_tail;
  };
  const Case cases[] = {
      {"ok \xC3\xA9", "ok \xC3\xA9", "ok \xC3\xA9"},
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      // A real U+FFFD stays one.
      {"\xEF\xBF\xBD", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
      // A lead byte whose sequence is cut short takes its continuations along.
      {"\xE2\x82"
       "c",
       "\xEF\xBF\xBD\xEF\xBF\xBD"
       "c",
       "\xEF\xBF\xBD"
       "c"},
      {"\xF0\x80\x80\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
       "\xEF\xBF\xBD\xEF\xBF\xBD"},
      // Below 0xC2 a byte never leads, so each one is replaced.
      {"\xC0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::lossy_utf8(c.bytes, text::Repair::EachByte), c.each_byte) << c.bytes;
    EXPECT_EQ(text::lossy_utf8(c.bytes, text::Repair::EachLeadAndTail), c.each_lead_and_tail)
        << c.bytes;
  }
}

TEST(TextWhiteSpace, TrimRemovesUnicodeWhiteSpaceOnly) {
  EXPECT_EQ(text::trim(" \t\xC2\xA0"
                       "a b\xE3\x80\x80\n"),
            "a b");
  EXPECT_EQ(text::trim("\xE2\x80\x8B"
                       "a"),
            "\xE2\x80\x8B"
            "a");  // zero-width space is not white space
  // The space cannot continue the C2 lead, so it is still trimmed, and the malformed byte stays
  // because it is not white space.
  EXPECT_EQ(text::trim("\xC2 "), "\xC2");
  const std::string_view blank = " \xE2\x80\x80 ";
  EXPECT_TRUE(text::trim(blank).empty());
  // An all-blank input gives an empty view that still points at the start of the input.
  EXPECT_EQ(text::trim(blank).data(), blank.data());
  EXPECT_TRUE(
      text::has_white_space("a\xE2\x80\xA8"
                            "b"));
  EXPECT_FALSE(
      text::has_white_space("a\xE2\x80\x8B"
                            "b"));
  EXPECT_TRUE(text::starts_with_ignoring_case("WiFi:S:x", "wifi:"));
  // The text matches as far as it goes but is shorter than the prefix, so the answer is false.
  EXPECT_FALSE(text::starts_with_ignoring_case("WiF", "wifi:"));
}

}  // namespace
}  // namespace quillfen
