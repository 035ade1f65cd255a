/*
 * Checks the text rules for payload fields with tables of inputs and expected results: trimming,
 * link and phone cleaning, the email check, escaping, percent encoding and base64 decoding. Each
 * table is walked by a loop that compares the returned value and prints the input on failure.
 * Where a function returns std::expected, the comparison covers the error too, so a refused input
 * must give the exact PayloadError named in its row. The tests share no state, so a row can be
 * added or moved freely.
 */
#include <gtest/gtest.h>

#include "payload.hpp"

namespace quillfen {
namespace {

using payload::clean_phone;
using payload::normalize_link;

TEST(PayloadTrim, RemovesExactlyTheWhiteSpaceSet) {
  const char32_t white[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,  0x1680,
                            0x2000, 0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  // The cast prints the code point as a number, because C++20 deletes the output of char32_t to a
  // narrow stream.
  for (const char32_t c : white) EXPECT_TRUE(is_white_space(c)) << static_cast<std::uint32_t>(c);
  // Near misses: zero-width space, BOM, the mongolian vowel separator, NUL, "x".
  const char32_t not_white[] = {0x200B, 0xFEFF, 0x180E, 0x00, 0x78, 0x08, 0x0E, 0x1F, 0x200C};
  for (const char32_t c : not_white)
    EXPECT_FALSE(is_white_space(c)) << static_cast<std::uint32_t>(c);

  // Trimming touches the two ends and leaves inner spaces alone. The row with U+00A0, U+3000 and
  // U+2028 needs the text read as UTF-8, since those characters take two or three bytes.
  const struct {
    std::string_view in, out;
  } cases[] = {
      {"", ""},
      {" \t\r\n", ""},
      {"  a b  ", "a b"},
      {"\u00A0\u3000x\u2028", "x"},
      {"\u200Bx\u200B", "\u200Bx\u200B"},
      {"\xC3\xA9 ", "\xC3\xA9"},
      {"\xFF a \xFF", "\xFF a \xFF"},  // malformed bytes are characters, not white space
  };
  for (const auto& c : cases) EXPECT_EQ(trim(c.in), c.out) << c.in;
}

TEST(PayloadNormalizeLink, AcceptsAndRefuses) {
  const struct {
    std::string_view in;
    std::expected<std::string, PayloadError> out;
  } cases[] = {
      {"example.com/menu", "https://example.com/menu"},
      {"  https://example.com  ", "https://example.com"},
      {"HTTP://Example.ORG/Path", "HTTP://Example.ORG/Path"},
      {"http://a.b", "http://a.b"},
      {"hTtPs://x.y?q=a/b", "hTtPs://x.y?q=a/b"},
      {"https://user@example.com/", "https://user@example.com/"},
      {"https://evil@local/", std::unexpected(PayloadError::BadUrl)},
      {"https://a.b@localhost", std::unexpected(PayloadError::BadUrl)},
      {"https://example.com:8080/x", "https://example.com:8080/x"},
      {"https://localhost:8.80", std::unexpected(PayloadError::BadUrl)},
      {"https://example.com?x=1", "https://example.com?x=1"},
      {"", std::unexpected(PayloadError::Empty)},
      {" \u00A0 ", std::unexpected(PayloadError::Empty)},
      {"example .com", std::unexpected(PayloadError::BadUrl)},
      {"example.com/a\u2003b", std::unexpected(PayloadError::BadUrl)},
      {"ftp://example.com", std::unexpected(PayloadError::BadUrl)},
      {"example.com/?next=ftp://x", std::unexpected(PayloadError::BadUrl)},
      {"JavaScript:alert(1).x", std::unexpected(PayloadError::BadUrl)},
      {"data:text/html,a.b", std::unexpected(PayloadError::BadUrl)},
      {"mailto:someone", std::unexpected(PayloadError::BadUrl)},
      // A mail link is no web address, though "mailto" would pass as user information.
      {"mailto:ann@example.com", std::unexpected(PayloadError::BadUrl)},
      {" MailTo:ann@example.com", std::unexpected(PayloadError::BadUrl)},
      {"mailto.example.com/ann", "https://mailto.example.com/ann"},
      {"localhost", std::unexpected(PayloadError::BadUrl)},
      {"https://", std::unexpected(PayloadError::BadUrl)},
      {".example.com", std::unexpected(PayloadError::BadUrl)},
      {"example.com./x", std::unexpected(PayloadError::BadUrl)},
      {"https://:80/", std::unexpected(PayloadError::BadUrl)},
  };
  for (const auto& c : cases) EXPECT_EQ(normalize_link(c.in), c.out) << c.in;
}

TEST(PayloadCleanPhone, KeepsDigitsAndALeadingPlus) {
  // Spaces, hyphens, dots and parentheses are dropped, and a plus may stand only in front. At
  // least three digits must remain and the plus does not count, so "+12" fails and "+123" passes.
  // Blank input gives BadPhone here, where normalize_link gives Empty.
  const struct {
    std::string_view in;
    std::expected<std::string, PayloadError> out;
  } cases[] = {
      {"+1 (234) 567", "+1234567"},
      {" 555-12.34 ", "5551234"},
      {"123", "123"},
      {"12", std::unexpected(PayloadError::BadPhone)},
      {"+12", std::unexpected(PayloadError::BadPhone)},
      {"+123", "+123"},
      {"  ", std::unexpected(PayloadError::BadPhone)},
      {"", std::unexpected(PayloadError::BadPhone)},
      {"12+34", std::unexpected(PayloadError::BadPhone)},
      {"++123", std::unexpected(PayloadError::BadPhone)},
      {"555 CALL", std::unexpected(PayloadError::BadPhone)},
      {"555/123", std::unexpected(PayloadError::BadPhone)},
      {"555,123", std::unexpected(PayloadError::BadPhone)},
      {"555\t123", std::unexpected(PayloadError::BadPhone)},
      {"\xD9\xA1\xD9\xA2\xD9\xA3", std::unexpected(PayloadError::BadPhone)},  // Arabic digits
  };
  for (const auto& c : cases) EXPECT_EQ(clean_phone(c.in), c.out) << c.in;
}

TEST(PayloadIsEmail, Rules) {
  const struct {
    std::string_view in;
    bool ok;
  } cases[] = {
      {"a@b.c", true},    {"  someone@example.com ", true},
      {"a@b@c.d", true},  {"a@b.c.", false},
      {"@b.c", false},    {"ab.c", false},
      {"a@bc", false},    {"a@.b.c", false},
      {"a b@c.d", false}, {"a@c.d\u00A0e", false},
      {"", false},        {"a@", false},
  };
  for (const auto& c : cases) EXPECT_EQ(payload::is_email(c.in), c.ok) << c.in;
}

TEST(PayloadEscapes, WifiVcardAndPercent) {
  // The outer spaces survive, since this function escapes without trimming.
  EXPECT_EQ(payload::escape_wifi(R"( a\b;c,d:e"f )"), R"( a\\b\;c\,d\:e\"f )");
  EXPECT_EQ(payload::escape_wifi("plain\xC3\xA9"), "plain\xC3\xA9");

  // CR LF and a lone LF both become a backslash and an "n", while a lone CR stays. In "\r\r\n" the
  // first CR is therefore kept and the remaining pair is replaced.
  const struct {
    std::string_view in, out;
  } vcard[] = {
      {"a\\b;c,d", "a\\\\b\\;c\\,d"},
      {"one\r\ntwo\nthree\rfour", "one\\ntwo\\nthree\rfour"},
      {"\r\r\n", "\r\\n"},
      {"colon: stays", "colon: stays"},
  };
  for (const auto& c : vcard) EXPECT_EQ(payload::escape_vcard(c.in), c.out) << c.in;
  // Trimming has to come before escaping: the final line break would otherwise already be a
  // visible backslash and "n", which trimming cannot remove.
  EXPECT_EQ(payload::escape_vcard_trimmed("  a;b\n "), "a\\;b");

  // Encoding goes byte by byte, so one accented letter gives two escapes, and a space becomes %20
  // rather than a plus.
  const struct {
    std::string_view in, out;
  } percent[] = {
      {"", ""},
      {"Hi there", "Hi%20there"},
      {"a,b", "a%2Cb"},
      {"\xC3\xA9", "%C3%A9"},
      {"AZaz09-._~", "AZaz09-._~"},
      {"&=?/+%\n", "%26%3D%3F%2F%2B%25%0A"},
  };
  for (const auto& c : percent) EXPECT_EQ(payload::percent_encode(c.in), c.out) << c.in;
}

TEST(PayloadBase64Decode, PaddingLineBreaksAndBadCharacters) {
  using Bytes = std::vector<std::uint8_t>;
  // An empty vector is a success and nullopt a refusal. "QUI=" holds the values 16, 20 and 8, or
  // 18 bits: two whole bytes, 0x41 and 0x42, with two bits dropped. A single "Q" has six bits and
  // so yields no byte. Reading stops at the first "=", which is why the garbage after it does no
  // harm.
  const struct {
    std::string_view in;
    std::optional<Bytes> out;
  } cases[] = {
      {"", Bytes{}},
      {"QQ==", Bytes{0x41}},
      {"QQ", Bytes{0x41}},
      {"QUI=", Bytes{0x41, 0x42}},
      {"QUJD", Bytes{0x41, 0x42, 0x43}},
      {"QU\r\nJD\n", Bytes{0x41, 0x42, 0x43}},
      {"QQ==garbage!*", Bytes{0x41}},
      {"+/+/", Bytes{0xFB, 0xFF, 0xBF}},
      {"Q", Bytes{}},
      {"QQ =", std::nullopt},
      {"QQ-_", std::nullopt},
      {"Q\tQ", std::nullopt},
      {"\xC3\xA9", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(payload::base64_decode(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace quillfen
