/*
 * Checks base64_encode against fixed texts, then feeds its output to base64_decode for longer
 * inputs.
 */
#include <gtest/gtest.h>

#include "payload.hpp"
#include "render.hpp"

namespace quillfen {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view text) {
  return {text.begin(), text.end()};
}

TEST(RenderBase64Encode, PaddingAndRoundTrip) {
  const struct {
    std::string_view in, out;
  } cases[] = {
      {"", ""},
      {"A", "QQ=="},
      {"AB", "QUI="},
      {"ABC", "QUJD"},
      {"ABCD", "QUJDRA=="},
      {"\xFB\xFF\xBF", "+/+/"},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& c : cases) EXPECT_EQ(render::base64_encode(bytes_of(c.in)), c.out) << c.in;

  // 769 bytes, less 0 to 7 from the end, cover every remainder by three and so all padding cases.
  // As 7 is odd, i * 7 cut to a byte runs through all 256 values.
  std::vector<std::uint8_t> all(256 * 3 + 1);
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint8_t>(i * 7);
  for (std::size_t length = 0; length < 8; ++length) {
    const std::vector<std::uint8_t> part(all.begin(), all.end() - static_cast<long>(length));
    const std::string text = render::base64_encode(part);
    EXPECT_EQ(text.size() % 4, 0u);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(payload::base64_decode(text), part) << length;
  }
}

}  // namespace
}  // namespace quillfen
