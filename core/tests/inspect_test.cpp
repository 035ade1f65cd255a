#include <gtest/gtest.h>

#include "inspect.hpp"

namespace quillfen {
namespace {

struct RoundTrip {
  const char* what;
  Payload made;
  Payload read;  // what encoding normalises shows here
};

class ParseRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(ParseRoundTrip, ReadsBackWhatTheEncoderWrote) {
  const RoundTrip& c = GetParam();
  const auto text = payload::encode(c.made);
  ASSERT_TRUE(text.has_value()) << c.what;
  const std::optional<Payload> read = inspect::parse(*text);
  ASSERT_TRUE(read.has_value()) << c.what;
  EXPECT_EQ(*read, c.read) << c.what << ": " << *text;
}

const RoundTrip round_trips[] = {
    {"link", Payload::Link{"https://Example.org/Menu?a=1"}, Payload::Link{"https://Example.org/Menu?a=1"}},
    {"link gets a scheme", Payload::Link{" example.org/menu "}, Payload::Link{"https://example.org/menu"}},
    {"review reads as link", Payload::Review{"https://g.page/r/abc/review"},
     Payload::Link{"https://g.page/r/abc/review"}},
    {"wifi with escapes", Payload::Wifi{" Cafe;1", "p\\ss:w,\"rd", WifiSecurity::Wpa, true},
     Payload::Wifi{" Cafe;1", "p\\ss:w,\"rd", WifiSecurity::Wpa, true}},
    {"wep", Payload::Wifi{"Home", "abcde", WifiSecurity::Wep, false},
     Payload::Wifi{"Home", "abcde", WifiSecurity::Wep, false}},
    {"open drops password", Payload::Wifi{"Lobby", "ignored", WifiSecurity::Open, false},
     Payload::Wifi{"Lobby", "", WifiSecurity::Open, false}},
    {"contact", Payload::Contact{" Ada King Lovelace ", "Engines, Ltd", "Countess", "+44 20 1234",
                                 "ada@example.org", "example.org", "12 Main St, London",
                                 "First line\nsecond; line"},
     Payload::Contact{"Ada King Lovelace", "Engines, Ltd", "Countess", "+44 20 1234", "ada@example.org",
                      "https://example.org", "12 Main St, London", "First line\nsecond; line"}},
    {"backslashes before letters stay", Payload::Contact{"Ann", "", "", "", "", "", "", "C:\\new\\Notes; a\\,b \\N"},
     Payload::Contact{"Ann", "", "", "", "", "", "", "C:\\new\\Notes; a\\,b \\N"}},
    {"contact with only email", Payload::Contact{"", "", "", "", "a@b.co", "", "", ""},
     Payload::Contact{"", "", "", "", "a@b.co", "", "", ""}},
    {"email", Payload::Email{" ann@example.org ", "Hi & bye", "Line 1\nÉté 100%"},
     Payload::Email{"ann@example.org", "Hi & bye", "Line 1\nÉté 100%"}},
    {"email without parts", Payload::Email{"ann@example.org", "", ""}, Payload::Email{"ann@example.org", "", ""}},
    {"phone is cleaned", Payload::Phone{"+1 (234) 567-8901"}, Payload::Phone{"+12345678901"}},
    {"sms keeps colons", Payload::Sms{"555 1234", "Meet at 10:30: ok?"}, Payload::Sms{"5551234", "Meet at 10:30: ok?"}},
    {"sms without message", Payload::Sms{"5551234", ""}, Payload::Sms{"5551234", ""}},
    {"text", Payload::Text{"  just words  "}, Payload::Text{"just words"}},
    {"timed event", Payload::Event{"Open day", "Hall; B", "2026/12/20", "7:30 pm", "", "", "Bring, friends"},
     Payload::Event{"Open day", "Hall; B", "2026-12-20", "19:30", "2026-12-20", "20:30", "Bring, friends"}},
    {"all-day event", Payload::Event{"Fair", "", "2026-12-30", "", "2026-12-31", "", ""},
     Payload::Event{"Fair", "", "2026-12-30", "", "2026-12-31", "", ""}},
    {"one-day event", Payload::Event{"Fair", "", "2028-02-29", "", "", "", ""},
     Payload::Event{"Fair", "", "2028-02-29", "", "2028-02-29", "", ""}},
    {"location is a map link", Payload::Location{"", "48.85", "2.35"},
     Payload::Link{"https://www.google.com/maps/search/?api=1&query=48.85%2C2.35"}},
    {"paypal with amount", Payload::Payment{PaymentApp::PayPal, "@shop_1", "12.5"},
     Payload::Payment{PaymentApp::PayPal, "shop_1", "12.50"}},
    {"venmo", Payload::Payment{PaymentApp::Venmo, "Jo-Ann", "abc"}, Payload::Payment{PaymentApp::Venmo, "Jo-Ann", ""}},
    {"cash app", Payload::Payment{PaymentApp::CashApp, "$Shop", ""}, Payload::Payment{PaymentApp::CashApp, "Shop", ""}},
    {"cash app with amount", Payload::Payment{PaymentApp::CashApp, "Shop", "$5"},
     Payload::Payment{PaymentApp::CashApp, "Shop", "5.00"}},
};
INSTANTIATE_TEST_SUITE_P(EveryKind, ParseRoundTrip, ::testing::ValuesIn(round_trips));

struct Foreign {
  const char* text;
  std::optional<Payload> read;
};

class ParseForeign : public ::testing::TestWithParam<Foreign> {};

TEST_P(ParseForeign, ReadsTextsOtherGeneratorsWrite) {
  const Foreign& c = GetParam();
  EXPECT_EQ(inspect::parse(c.text), c.read) << c.text;
}

const Foreign foreign_texts[] = {
    {"", std::nullopt},
    {" \t\n ", std::nullopt},
    {"hello", Payload::Text{"hello"}},
    {"HTTPS://Example.org/Path", Payload::Link{"HTTPS://Example.org/Path"}},
    {"ftp://example.org/file", Payload::Text{"ftp://example.org/file"}},
    {"https://www.paypal.me/Shop/20", Payload::Payment{PaymentApp::PayPal, "Shop", "20"}},
    {"https://www.www.paypal.me/$Shop", Payload::Payment{PaymentApp::PayPal, "Shop", ""}},
    {"https://cash.app/Shop", Payload::Link{"https://cash.app/Shop"}},
    {"https://venmo.com/Shop", Payload::Link{"https://venmo.com/Shop"}},
    {"https://venmo.com/u/Shop?txn=pay", Payload::Payment{PaymentApp::Venmo, "Shop", ""}},
    {"WIFI:S:My\\;Net;T:nopass;P:;;", Payload::Wifi{"My;Net", "", WifiSecurity::Open, false}},
    {"wifi:t:wpa2;s:Home;p:back\\\\slash;h:TRUE;;", Payload::Wifi{"Home", "back\\slash", WifiSecurity::Wpa, true}},
    {"WIFI:T:NoPass;S:Guest;;", Payload::Wifi{"Guest", "", WifiSecurity::Open, false}},
    {"WIFI:S:NoType;P:secret12;;", Payload::Wifi{"NoType", "secret12", WifiSecurity::Open, false}},
    {"WIFI:S:first;S:second;T:WEP;;", Payload::Wifi{"first", "", WifiSecurity::Wep, false}},
    {"WIFI:", Payload::Wifi{"", "", WifiSecurity::Open, false}},
    {"MAILTO:ann%40example.org?Subject=Hello+there&body=one&body=two%21&cc=x",
     Payload::Email{"ann@example.org", "Hello there", "two!"}},
    {"mailto:a@b.co?subject=100%&body=%zz%4", Payload::Email{"a@b.co", "100%", "%zz%4"}},
    {"mailto:a@b.co?subject=%FF", Payload::Email{"a@b.co", "\xEF\xBF\xBD", ""}},
    {"tel:", Payload::Phone{""}},
    {"TEL:+1 555", Payload::Phone{"+1 555"}},
    {"SMSTO:+15551234:Hello: world", Payload::Sms{"+15551234", "Hello: world"}},
    {"sms:+15551234?body=See%20you+soon&x=1", Payload::Sms{"+15551234", "See you soon"}},
    {"sms:+15551234?subject=x", Payload::Sms{"+15551234", ""}},
    {"sms:5551234", Payload::Sms{"5551234", ""}},
    {"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ada\r\n  Lovelace\r\nTEL;TYPE=WORK,VOICE:+44 1\r\n"
     "item1.EMAIL;TYPE=INTERNET:x@y.z\r\nemail;type=HOME:ada@example.org\r\n"
     "ORG:Engines;Research\r\nADR;TYPE=HOME:;;1 Road;Town; ;AB1;UK\r\nEND:VCARD",
     Payload::Contact{"Ada Lovelace", "Engines Research", "", "+44 1", "ada@example.org", "", "1 Road, Town, AB1, UK", ""}},
    {"BEGIN:VCARD\nN:Lovelace;Ada;;;\nEND:VCARD", Payload::Contact{"Ada Lovelace", "", "", "", "", "", "", ""}},
    {"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nSUMMARY:Party\\, big\r\n"
     "DTSTART;TZID=Europe/Paris:20261231T220000Z\r\nDTEND;VALUE=DATE-TIME:20270101T0130\r\n"
     "DESCRIPTION:a\\nb\\\\c\r\nEND:VEVENT\r\nEND:VCALENDAR",
     Payload::Event{"Party, big", "", "2026-12-31", "22:00", "2027-01-01", "01:30", "a\nb\\c"}},
    {"BEGIN:VEVENT\nSUMMARY:Day\nDTSTART;VALUE=DATE:20261231\nDTEND;VALUE=DATE:20270101\nEND:VEVENT",
     Payload::Event{"Day", "", "2026-12-31", "", "2026-12-31", "", ""}},
    {"BEGIN:VEVENT\nDTSTART;VALUE=DATE:20260220\nDTEND;VALUE=DATE:20260301\nEND:VEVENT",
     Payload::Event{"", "", "2026-02-20", "", "2026-02-28", "", ""}},
    {"BEGIN:VEVENT\nDTSTART;VALUE=DATE:20280220\nDTEND;VALUE=DATE:20280301\nEND:VEVENT",
     Payload::Event{"", "", "2028-02-20", "", "2028-02-29", "", ""}},
    {"BEGIN:VEVENT\nDTSTART:2026-12-20\nDTEND:20261219\nEND:VEVENT",
     Payload::Event{"", "", "2026-12-20", "", "2026-12-19", "", ""}},
    {"geo:48.85,2.35;crs=wgs84;u=35", Payload::Location{"", "48.85", "2.35"}},
    {"GEO:-33.9,18.4?z=10", Payload::Location{"", "-33.9", "18.4"}},
    {"geo:12", Payload::Location{"", "12", ""}},
};
INSTANTIATE_TEST_SUITE_P(Texts, ParseForeign, ::testing::ValuesIn(foreign_texts));

}  // namespace
}  // namespace quillfen
