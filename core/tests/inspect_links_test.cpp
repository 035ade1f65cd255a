#include <gtest/gtest.h>

#include "inspect.hpp"
#include "inspect/hosts.hpp"

namespace quillfen {
namespace {

using Kind = LinkWarning::Kind;

struct LinkCase {
  const char* link;
  std::vector<Kind> kinds;
  const char* brand = "";
};

std::vector<Kind> kinds_of(const std::vector<LinkWarning>& warnings) {
  std::vector<Kind> kinds;
  for (const LinkWarning& warning : warnings) kinds.push_back(warning.kind);
  return kinds;
}

class CheckLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(CheckLink, ReportsTheWarningSigns) {
  const LinkCase& c = GetParam();
  const std::vector<LinkWarning> warnings = inspect::check_link(c.link);
  EXPECT_EQ(kinds_of(warnings), c.kinds) << c.link;
  for (const LinkWarning& warning : warnings) {
    EXPECT_EQ(warning.brand, warning.kind == Kind::BrandLookAlike ? c.brand : "") << c.link;
  }
}

const LinkCase link_cases[] = {
    {"", {}},
    {"https://example.org/menu", {}},
    {"http://example.org/", {Kind::NotHttps}},
    {"HTTP://Example.org", {Kind::NotHttps}},
    {"https://user:pw@evil.example@example.org/", {Kind::AtTrick}},
    {"https://paypal.com@evil.example/", {Kind::AtTrick}},
    {"https://192.168.0.1/login", {Kind::IpAddress}},
    {"https://010.001.002.003/", {Kind::IpAddress}},
    {"https://+1.2.3.4/", {Kind::IpAddress}},
    {"https://1.2.3.256/", {}},
    {"https://1.2..4/", {}},
    {"https://[2001:db8::1]:8443/x", {Kind::IpAddress}},
    {"https://[::ffff:10.0.0.1]/", {Kind::IpAddress}},
    {"https://1.2.3.4.example/", {}},
    {"https://paypal.192.168.0.1.example/", {Kind::BrandLookAlike}, "paypal"},
    {"https://xn--pypal-4ve.com/", {Kind::LookAlikeLetters}},
    {"https://shop.xn--80ak6aa92e.com/", {Kind::LookAlikeLetters}},
    {"https://exämple.org/", {Kind::LookAlikeLetters}},
    {"https://bit.ly/abc", {Kind::ShortLink}},
    {"https://go.bit.ly/abc", {Kind::ShortLink}},
    {"https://rabbit.ly/abc", {}},
    {"https://BIT.LY./abc", {Kind::ShortLink}},
    {"https://qrco.de/bcXyz", {Kind::DynamicService}},
    {"http://l.ead.me/abc", {Kind::NotHttps, Kind::DynamicService}},
    {"https://pay-pal-login.example/", {Kind::BrandLookAlike}, "paypal"},
    {"https://secure.paypal.com.evil.example/", {Kind::BrandLookAlike}, "paypal"},
    {"https://www.paypal.com/signin", {}},
    {"https://paypal.me/shop", {}},
    {"https://mypaypal.com/", {Kind::BrandLookAlike}, "paypal"},
    {"https://first-aid.example/", {}},
    {"https://irs.example/", {Kind::BrandLookAlike}, "irs"},
    {"https://refund-irs.gov.example/", {Kind::BrandLookAlike}, "irs"},
    {"https://www.irs.gov/refunds", {}},
    {"https://pineapple.example/", {}},
    {"https://apple-id.example/", {Kind::BrandLookAlike}, "apple"},
    {"https://appleid.example/", {}},
    {"https://googleamazon.example/", {Kind::BrandLookAlike}, "google"},
    {"https://amazon.co.uk/gp", {}},
    {"https://example.org/setup.exe", {Kind::Download}},
    {"https://example.org/Archive.ZIP?x=1#y", {Kind::Download}},
    {"https://example.org/app.apk#section", {Kind::Download}},
    {"https://example.org/?file=setup.exe", {}},
    {"https://example.org/exe", {}},
    {"http://user@1.2.3.4/a.zip", {Kind::NotHttps, Kind::AtTrick, Kind::IpAddress, Kind::Download}},
    {"http://paypal-secure.bit.ly/setup.msi",
     {Kind::NotHttps, Kind::ShortLink, Kind::BrandLookAlike, Kind::Download},
     "paypal"},
    {"javascript:alert(1)", {Kind::NotWebLink}},
    {"  JavaScript:alert(1)  ", {Kind::NotWebLink}},
    {"file:///C:/x", {Kind::NotWebLink}},
    {"mailto:ann@example.org", {Kind::NotWebLink}},
    {"ftp://example.org/setup.exe", {}},
    {"no colon here", {}},
};
INSTANTIATE_TEST_SUITE_P(Links, CheckLink, ::testing::ValuesIn(link_cases));

TEST(SplitUrl, TakesTheHostAfterTheLastAt) {
  const std::string link = "HTTPS://u@v@Sub.EXAMPLE.org.:8080/Path?q#f";
  const auto parts = inspect::split_url(link);
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->scheme, "https");
  EXPECT_EQ(parts->host, "sub.example.org");
  EXPECT_EQ(parts->path, "/Path?q#f");
  EXPECT_TRUE(parts->has_user_info);

  const auto bracketed = inspect::split_url("https://[FE80::1]:443?x");
  ASSERT_TRUE(bracketed);
  EXPECT_EQ(bracketed->host, "fe80::1");
  EXPECT_EQ(bracketed->path, "?x");
  EXPECT_FALSE(bracketed->has_user_info);

  const auto unicode_host = inspect::split_url("https://ÉCOLE.Example/");
  ASSERT_TRUE(unicode_host);
  EXPECT_EQ(unicode_host->host, "école.example");

  EXPECT_FALSE(inspect::split_url("example.org/path"));
}

TEST(Inspect, TestsOnlyTheLinksAPayloadCarries) {
  struct Case {
    const char* text;
    std::vector<Kind> kinds;
  };
  const Case cases[] = {
      {"http://example.org", {Kind::NotHttps}},
      {"BEGIN:VCARD\nFN:Ann\nURL:http://bit.ly/x\nEND:VCARD", {Kind::NotHttps, Kind::ShortLink}},
      {"BEGIN:VCARD\nFN:Ann\nEND:VCARD", {}},
      {"javascript:alert(1)", {Kind::NotWebLink}},
      {"see ftp://example.org", {}},
      {"visit bit.ly/x", {}},
      {"WIFI:T:WPA;S:http://bit.ly;P:12345678;;", {}},
      {"mailto:x@bit.ly", {}},
      {"tel:+15551234", {}},
      {"SMSTO:+1555:http://bit.ly/x", {}},
      {"BEGIN:VEVENT\nSUMMARY:http://bit.ly/x\nEND:VEVENT", {}},
      {"geo:1,2", {}},
      {"https://paypal.me/shop", {}},
      {"   ", {}},
  };
  for (const Case& c : cases) {
    const Inspection inspection = inspect::inspect(c.text);
    EXPECT_EQ(inspection.text, c.text);
    EXPECT_EQ(kinds_of(inspection.warnings), c.kinds) << c.text;
  }
  EXPECT_FALSE(inspect::inspect("   ").payload);
}

TEST(Inspect, InvisibleCharactersDoNotHideALink) {
  // As a screen shows them, these are harmless links; the bidi override (U+202E), zero-width
  // space (U+200B), word joiner (U+2060), isolate (U+2066) and byte-order mark (U+FEFF) are not
  // shown.
  struct Case {
    const char* what;
    std::string text;
    std::vector<Kind> kinds;
  };
  const Case cases[] = {
      {"override before", "\u202Ehttps://example.org/menu", {Kind::LookAlikeLetters}},
      {"zero-width space before", "\u200Bhttps://example.org/menu", {Kind::LookAlikeLetters}},
      {"before, then a blank", "\uFEFF https://example.org/", {Kind::LookAlikeLetters}},
      {"several before",
       "\u2066\u200D\u2060HTTP://bit.ly/x",
       {Kind::NotHttps, Kind::LookAlikeLetters, Kind::ShortLink}},
      {"inside the path", "https://example.org/\u202Eexe.txt", {Kind::LookAlikeLetters}},
      {"inside the host",
       "https://pay\u200Bpal.com/",
       {Kind::LookAlikeLetters, Kind::BrandLookAlike}},
      {"a payment page is read as a link",
       "https://cash.app/$shop\u200B",
       {Kind::LookAlikeLetters}},
      {"before a script", "\u200Bjavascript:alert(1)", {Kind::NotWebLink}},
      {"in plain words", "\u200Bhello", {}},
  };
  for (const Case& c : cases) {
    const Inspection inspection = inspect::inspect(c.text);
    EXPECT_EQ(inspection.text, c.text) << c.what;
    EXPECT_EQ(kinds_of(inspection.warnings), c.kinds) << c.what;
    EXPECT_EQ(kinds_of(inspect::check_link(c.text)), c.kinds) << c.what;
  }
  EXPECT_EQ(inspect::parse("\u202Ehttps://example.org/menu"),
            Payload{Payload::Link{"\u202Ehttps://example.org/menu"}});
  EXPECT_EQ(inspect::parse("https://cash.app/$shop\u200B"),
            Payload{Payload::Link{"https://cash.app/$shop\u200B"}});
  EXPECT_EQ(inspect::parse("\u200Bhello"), Payload{Payload::Text{"\u200Bhello"}});
}

TEST(HostTables, HoldLowerCaseHostsAndThirtyOfficialOnes) {
  const auto lower_case = [](std::string_view host) {
    return !host.empty() &&
           host.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ/:") == std::string_view::npos;
  };
  for (std::string_view host : inspect::hosts::link_shorteners)
    EXPECT_TRUE(lower_case(host)) << host;
  for (std::string_view host : inspect::hosts::dynamic_qr_services)
    EXPECT_TRUE(lower_case(host)) << host;
  std::size_t official = 0;
  for (const auto& brand : inspect::hosts::brands) {
    for (std::string_view host : brand.official) {
      if (host.empty()) continue;
      ++official;
      EXPECT_TRUE(lower_case(host)) << host;
      EXPECT_TRUE(inspect::check_link("https://" + std::string(host) + "/").empty()) << host;
    }
  }
  EXPECT_EQ(official, 30u);
}

}  // namespace
}  // namespace quillfen
