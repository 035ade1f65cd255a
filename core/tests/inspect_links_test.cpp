/*
 * Checks the warnings given for a link, the parts a link is split into and the payload read from a
 * text, against tables of inputs and expected results. Two parameterized suites pass single links
 * to check_link, the second with spellings a browser reads differently from their plain text. The
 * split_url tests look at scheme, host and path, and the inspect tests pass whole texts, where the
 * payload decides which link, if any, is tested. Warnings are compared as ordered lists, so their
 * order is part of what is fixed here. The last test runs the built-in host tables through
 * check_link.
 */
#include <gtest/gtest.h>

#include "inspect.hpp"
#include "inspect/hosts.hpp"

namespace quillfen {
namespace {

using Kind = LinkWarning::Kind;

struct LinkCase {
  const char* link;
  std::vector<Kind> kinds;
  // Compared on look-alike warnings alone; the default lets the other rows leave it out.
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
// Makes one test per row, so a new row needs no other change. Tests are named by row index, so a
// row put in the middle shifts the names of those after it.
INSTANTIATE_TEST_SUITE_P(Links, CheckLink, ::testing::ValuesIn(link_cases));

// The user info here is u@v, since the last '@' before the path ends it. Scheme and host come back
// in lower case, and the host loses its final dot and the port; the path keeps its case and runs
// on through query and fragment.
TEST(SplitUrl, TakesTheHostAfterTheLastAt) {
  const std::string link = "HTTPS://u@v@Sub.EXAMPLE.org.:8080/Path?q#f";
  const auto parts = inspect::split_url(link);
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->scheme, "https");
  EXPECT_EQ(parts->host, "sub.example.org");
  EXPECT_EQ(parts->path, "/Path?q#f");
  EXPECT_TRUE(parts->has_user_info);

  // Colons inside the brackets belong to the address, so only the one after ']' starts a port, and
  // the brackets are left out of the host. With no '/' after the port, the path starts at the '?'.
  const auto bracketed = inspect::split_url("https://[FE80::1]:443?x");
  ASSERT_TRUE(bracketed);
  EXPECT_EQ(bracketed->host, "fe80::1");
  EXPECT_EQ(bracketed->path, "?x");
  EXPECT_FALSE(bracketed->has_user_info);

  // Lower case covers letters outside ASCII too, so the capital É must change with the rest.
  const auto unicode_host = inspect::split_url("https://ÉCOLE.Example/");
  ASSERT_TRUE(unicode_host);
  EXPECT_EQ(unicode_host->host, "école.example");

  // Without a scheme there is no result at all, rather than parts with an empty scheme.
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
  // Blanks alone give no payload, so callers must test it before use; the text still comes back
  // unchanged, as the loop has checked.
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
  // An invisible character adds LookAlikeLetters to a web link, and the other checks still see
  // through it: the short link behind three such characters is found. A script keeps its single
  // NotWebLink, and plain words give nothing, so the character alone is no reason to warn.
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
    // Each text is a single link or plain words, so check_link on the whole text must agree with
    // inspect.
    EXPECT_EQ(kinds_of(inspect::check_link(c.text)), c.kinds) << c.what;
  }
  // The payload keeps the invisible characters; they are skipped for recognizing the link, not
  // removed from what is stored.
  EXPECT_EQ(inspect::parse("\u202Ehttps://example.org/menu"),
            Payload{Payload::Link{"\u202Ehttps://example.org/menu"}});
  // The trailing invisible character makes this a plain link, where the same address without it is
  // read as a payment.
  EXPECT_EQ(inspect::parse("https://cash.app/$shop\u200B"),
            Payload{Payload::Link{"https://cash.app/$shop\u200B"}});
  EXPECT_EQ(inspect::parse("\u200Bhello"), Payload{Payload::Text{"\u200Bhello"}});
}

// Links whose host a browser reads differently from their plain text: the warnings follow the
// host the browser opens. Each case gives the browser's reading in a word.
struct BrowserCase {
  // A std::string with a given length, because the first row starts with a zero byte: that byte
  // and the 16 characters after it make 17. A const char* would end before the link.
  std::string link;
  std::vector<Kind> kinds;
  const char* brand = "";
};

// A fixture of its own, since a TEST_P suite has one parameter type and this one differs from
// CheckLink's.
class BrowserHost : public ::testing::TestWithParam<BrowserCase> {};

TEST_P(BrowserHost, WarnsAboutTheHostABrowserOpens) {
  const BrowserCase& c = GetParam();
  const std::vector<LinkWarning> warnings = inspect::check_link(c.link);
  EXPECT_EQ(kinds_of(warnings), c.kinds) << c.link;
  for (const LinkWarning& warning : warnings) {
    EXPECT_EQ(warning.brand, warning.kind == Kind::BrandLookAlike ? c.brand : "") << c.link;
  }
}

const BrowserCase browser_cases[] = {
    // C0 controls and blanks around a link are dropped, tabs and line breaks anywhere.
    {std::string("\0https://bit.ly/x", 17), {Kind::ShortLink}},
    {"\x01\x1f https://bit.ly/x \x02", {Kind::ShortLink}},
    {"https://bit\n.ly/x", {Kind::ShortLink}},
    {"ht\ttps://b\r\nit.ly/x", {Kind::ShortLink}},
    {"https://example.org/setup.e\txe", {Kind::Download}},
    // Any run of '/' and '\' after the scheme; '\' ends the authority like '/'.
    {"http:bit.ly/x", {Kind::NotHttps, Kind::ShortLink}},
    {"http:/bit.ly/x", {Kind::NotHttps, Kind::ShortLink}},
    {"https:///bit.ly/x", {Kind::ShortLink}},
    {"http:\\\\bit.ly\\x", {Kind::NotHttps, Kind::ShortLink}},
    {"HTTPS:/\\/bit.ly", {Kind::ShortLink}},
    {"https://paypal-secure.example\\.paypal.com/", {Kind::BrandLookAlike}, "paypal"},
    {"https://bit.ly\\@example.org/", {Kind::ShortLink}},
    {"https://example.org\\@bit.ly/", {}},
    {"https://example.org\\setup.exe", {Kind::Download}},
    // The host percent-decoded and mapped by UTS #46.
    {"https://%D0%B0pple.com/", {Kind::LookAlikeLetters}},
    {"https://%e2%98%83", {Kind::LookAlikeLetters}},
    {"https://bit%2Ely/x", {Kind::ShortLink}},
    {"https://%62%49%54.ly/x", {Kind::ShortLink}},
    {"https://www.paypal.com%2Eevil.example/", {Kind::BrandLookAlike}, "paypal"},
    {"https://\xEF\xBD\x82\xEF\xBD\x89\xEF\xBD\x94\xEF\xBC\x8E\xEF\xBD\x8C\xEF\xBD\x99/x",
     {Kind::LookAlikeLetters, Kind::ShortLink}},
    {"https://%EF%BD%82it.ly/", {Kind::LookAlikeLetters, Kind::ShortLink}},
    {"https://bi\xC2\xADt.ly/", {Kind::LookAlikeLetters, Kind::ShortLink}},
    {"https://qrco\xE3\x80\x82"
     "de/x",
     {Kind::LookAlikeLetters, Kind::DynamicService}},
    {"https://-\xC3\xA9-.bit.ly/", {Kind::LookAlikeLetters, Kind::ShortLink}},
    // IPv4 in every form a browser reads.
    {"http://2130706433/", {Kind::NotHttps, Kind::IpAddress}},
    {"https://0x7f.1/", {Kind::IpAddress}},
    {"https://127.1/", {Kind::IpAddress}},
    {"https://0300.0250.0.1/", {Kind::IpAddress}},
    {"https://192.168.257/", {Kind::IpAddress}},
    {"https://0x.0x.0/", {Kind::IpAddress}},
    {"https://127.0.0.1./", {Kind::IpAddress}},
    {"https://0XC0A80001:8443/", {Kind::IpAddress}},
    {"https://%31%32%37.1/", {Kind::IpAddress}},
    {"https://\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x97.1/", {Kind::IpAddress, Kind::LookAlikeLetters}},
    {"https://user@0x7f.1/paypal", {Kind::AtTrick, Kind::IpAddress}},
    {"https://127.0.1.0x100/", {}},
    {"https://4294967296/", {}},
    {"https://1.2.3.4.5/", {}},
    {"https://paypal.0x7f.1/", {Kind::BrandLookAlike}, "paypal"},
    {"https://09.1.2.3/", {Kind::IpAddress}},
    {"https://+1.2.3.4/", {Kind::IpAddress}},
    // Scripts in any spelling.
    {"javascript://%0Aalert(1)", {Kind::NotWebLink}},
    {"JaVaScRiPt:alert(1)", {Kind::NotWebLink}},
    {"\x01java\tscript:alert(1)", {Kind::NotWebLink}},
    {"vbscript:msgbox(1)", {Kind::NotWebLink}},
    {"VBScript://x", {Kind::NotWebLink}},
    {"data:text/html,<script>alert(1)</script>", {Kind::NotWebLink}},
    {"DATA://text/html,x", {Kind::NotWebLink}},
    // What a browser refuses keeps the reading of the text as written.
    {"https://bit.ly%zz/", {}},
    {"https://bit.ly:99999/", {Kind::ShortLink}},
    {"https://bit.ly:443/", {Kind::ShortLink}},
    {"https://%80bit.ly/", {}},
    {"https://bit.ly%00\xC3\xA9/", {Kind::LookAlikeLetters}},
    {"https://user@/x", {Kind::AtTrick}},
    {"http:", {Kind::NotWebLink}},
    {"https://[::1/", {Kind::IpAddress}},
    {"https://[fe80::1]:8080/", {Kind::IpAddress}},
};
INSTANTIATE_TEST_SUITE_P(Links, BrowserHost, ::testing::ValuesIn(browser_cases));

TEST(SplitUrl, ReadsTheHostAsABrowserDoes) {
  struct Case {
    std::string link;
    const char* scheme;
    const char* host;
    const char* path;
    bool user_info;
  };
  // The host is normalized but the path is raw: the line break inside the host is dropped, while
  // the tab in /p\tq stays. A backslash that ends the host becomes the first character of the
  // path, so in a\@b the host is a and the '@' marks no user info. An address comes back in dotted
  // form, 0x7f.1 as 127.0.0.1.
  const Case cases[] = {
      {"http:\\\\Bit.LY\\x?y", "http", "bit.ly", "\\x?y", false},
      {" https://a\\@b/", "https", "a", "\\@b/", false},
      {"https://u@%D0%B0pple.COM./p\tq", "https", "\xD0\xB0pple.com", "/p\tq", true},
      {"https://0x7f.1", "https", "127.0.0.1", "", false},
      {"https:b\nit.ly?q", "https", "bit.ly", "?q", false},
      // Refused by a browser (a bad port): the text as written.
      {"https://bit.ly:x/", "https", "bit.ly", "/", false},
  };
  for (const Case& c : cases) {
    const auto parts = inspect::split_url(c.link);
    ASSERT_TRUE(parts) << c.link;
    EXPECT_EQ(parts->scheme, c.scheme) << c.link;
    EXPECT_EQ(parts->host, c.host) << c.link;
    EXPECT_EQ(parts->path, c.path) << c.link;
    EXPECT_EQ(parts->has_user_info, c.user_info) << c.link;
    // The path views into the link.
    if (!parts->path.empty()) {
      // Equal text alone would also pass for a copy. The address range ties the view to the link's
      // own bytes, so a caller must keep the link alive while it uses the path. An empty path is
      // left out, as it need not point there.
      EXPECT_GE(parts->path.data(), c.link.data());
      EXPECT_LE(parts->path.data() + parts->path.size(), c.link.data() + c.link.size());
    }
  }
  // The missing slashes are accepted after http: and https:, but not after ftp:.
  EXPECT_FALSE(inspect::split_url("ftp:example.org"));
}

TEST(Inspect, TestsLinksWrittenInsideOtherTexts) {
  struct Case {
    std::string text;
    // Checked apart from the warnings, since a text can hold a tested link without being a link: a
    // MECARD stays Text although its URL field is tested.
    PayloadKind kind;
    std::vector<Kind> kinds;
  };
  const Case cases[] = {
      {"BEGIN:VCARD\nFN:Ann\nURL;TYPE=WORK:http\\://192.168.4.20/login\nEND:VCARD",
       PayloadKind::Contact,
       {Kind::NotHttps, Kind::IpAddress}},
      {"MECARD:N:Doe,Ann;URL:https://bit.ly/abc;;", PayloadKind::Text, {Kind::ShortLink}},
      {"MECARD:N:Doe,Ann;URL:http\\://bit.ly;;",
       PayloadKind::Text,
       {Kind::NotHttps, Kind::ShortLink}},
      {"Menu: https://bit.ly/abc", PayloadKind::Text, {Kind::ShortLink}},
      {"Our menu (https://bit.ly/abc).", PayloadKind::Text, {Kind::ShortLink}},
      {"Go to \"HTTP://192.168.0.1\" now", PayloadKind::Text, {Kind::NotHttps, Kind::IpAddress}},
      {"First https://example.org/ then https://bit.ly/x", PayloadKind::Text, {}},
      {"file:///C:/x and https://bit.ly/x", PayloadKind::Text, {Kind::NotWebLink}},
      {"abchttps://bit.ly/x", PayloadKind::Text, {}},
      {std::string("\0https://bit.ly/x", 17), PayloadKind::Text, {Kind::ShortLink}},
      {"http:bit.ly/x", PayloadKind::Text, {Kind::NotHttps, Kind::ShortLink}},
      {"https://bit\n.ly/x", PayloadKind::Link, {Kind::ShortLink}},
      {"https://example.org\\@cash.app/$shop", PayloadKind::Link, {}},
      {"https://cash.app/$shop", PayloadKind::Payment, {}},
      {"HTTPS://Cash.App./$shop", PayloadKind::Payment, {}},
      {"https://%63ash.app/$shop", PayloadKind::Payment, {}},
      {"https://\xEF\xBD\x83"
       "ash.app/$shop",
       PayloadKind::Payment,
       {Kind::LookAlikeLetters}},
      {"vbscript:msgbox(1)", PayloadKind::Text, {Kind::NotWebLink}},
      {"data:text/html,<b>x</b>", PayloadKind::Text, {Kind::NotWebLink}},
      // Words, not links.
      {"Data: 5 GB left, 2 days", PayloadKind::Text, {}},
      {"Plain http: is old", PayloadKind::Text, {}},
      {"Type http:/ and the rest", PayloadKind::Text, {}},
      {"See https://bit.ly%zz/x", PayloadKind::Text, {}},
      {"Type http:/ or https://bit.ly/x", PayloadKind::Text, {Kind::ShortLink}},
  };
  for (const Case& c : cases) {
    const Inspection inspection = inspect::inspect(c.text);
    EXPECT_EQ(inspection.text, c.text);
    // Stops the test at the first text without a payload, because the next line reads through it;
    // the EXPECT lines let the other rows run on.
    ASSERT_TRUE(inspection.payload) << c.text;
    EXPECT_EQ(inspection.payload->kind(), c.kind) << c.text;
    EXPECT_EQ(kinds_of(inspection.warnings), c.kinds) << c.text;
  }
  // The card still holds the website as the card wrote it.
  const auto card = inspect::parse("BEGIN:VCARD\nURL:http\\://192.168.4.20/\nEND:VCARD");
  ASSERT_TRUE(card);
  // The warnings read the escaped colon as a plain one, so the unescaping must not reach the
  // stored field. The card has no FN line and must still be read as a contact, or get_if would
  // have nothing to point to.
  EXPECT_EQ(card->get_if<Payload::Contact>()->website, "http\\://192.168.4.20/");
}

// Hosts are compared in lower case, so a table entry with a capital would not match, nor would one
// that includes a scheme, port or path; the search for '/' and ':' catches those. The capitals
// looked for are the ASCII ones.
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
      // A brand may have empty slots among its official hosts; they are neither checked nor
      // counted.
      if (host.empty()) continue;
      ++official;
      EXPECT_TRUE(lower_case(host)) << host;
      // An official host must give no warning of any kind, so this also fails if it is listed as a
      // shortener or QR service, or if it holds another brand's name that is then reported.
      EXPECT_TRUE(inspect::check_link("https://" + std::string(host) + "/").empty()) << host;
    }
  }
  // Adding or removing an official host means changing this number and the test's name with it.
  EXPECT_EQ(official, 30u);
}

}  // namespace
}  // namespace quillfen
