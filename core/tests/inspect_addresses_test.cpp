// E-mail addresses read back from mailto: texts keep their '+' (common in addresses, and written
// unencoded by the encoder), while '+' in the subject and body still reads as a blank.
#include <gtest/gtest.h>

#include "inspect.hpp"

namespace quillfen {
namespace {

TEST(InspectAddresses, PlusStaysInTheAddressAndIsABlankInTheQuery) {
  struct Case {
    const char* text;
    Payload::Email read;
  };
  const Case cases[] = {
      {"mailto:ann+shop@example.org", {"ann+shop@example.org", "", ""}},
      {"mailto:ann+shop@example.org?subject=Hi+there&body=a+b",
       {"ann+shop@example.org", "Hi there", "a b"}},
      {"mailto:ann%2Bshop%40example.org", {"ann+shop@example.org", "", ""}},
      {"MAILTO:a+b+c@example.org?BODY=x%2By", {"a+b+c@example.org", "", "x+y"}},
  };
  for (const Case& c : cases) {
    const std::optional<Payload> read = inspect::parse(c.text);
    ASSERT_TRUE(read.has_value()) << c.text;
    EXPECT_EQ(*read, Payload(c.read)) << c.text;
  }
}

TEST(InspectAddresses, AnAddressWithPlusSurvivesEncodingAndScanning) {
  const Payload made = Payload::Email{"ann+news@example.org", "Sign me up", "Thanks + bye"};
  const auto text = payload::encode(made);
  ASSERT_TRUE(text.has_value());
  const std::optional<Payload> read = inspect::parse(*text);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, made) << *text;
  EXPECT_EQ(payload::encode(*read), text);
}

}  // namespace
}  // namespace quillfen
