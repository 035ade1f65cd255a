/*
 * Checks inspect::parse from two sides: texts produced by payload::encode must read back as a
 * Payload, and literal texts in the forms of other generators must give the expected reading. The
 * first side runs a table of pairs through encode and then parse, so a change to either function
 * can fail it. The second side runs two tables through one shared parameterised test that involves
 * no encoder. A last test passes parse a function that supplies the offset from UTC for a given
 * moment, and checks that inspect::inspect reports the same payload as parse. The cases share no
 * mutable state and can run in any order.
 */
#include <gtest/gtest.h>

#include "inspect.hpp"

namespace quillfen {
namespace {

// One row of the round trip. The two payloads are kept apart because encoding may trim, complete
// or drop fields, and may even change the kind: a Review comes back as a Link, since the encoded
// text is just the address. Rows are brace-initialised by position, so the order of the fields
// here matters.
struct RoundTrip {
  const char* what;
  Payload made;
  Payload read;  // what encoding normalises shows here
};

class ParseRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// The value goes through encode and then parse, and the result is held against the read field
// instead of the made one. Both intermediate results are checked with ASSERT_TRUE because they are
// dereferenced right afterwards; an EXPECT_TRUE would carry on and dereference an empty result.
// The encoded text is part of the last failure message, which helps to tell a wrong encoding from
// a wrong reading.
TEST_P(ParseRoundTrip, ReadsBackWhatTheEncoderWrote) {
  const RoundTrip& c = GetParam();
  const auto text = payload::encode(c.made);
  ASSERT_TRUE(text.has_value()) << c.what;
  const std::optional<Payload> read = inspect::parse(*text);
  ASSERT_TRUE(read.has_value()) << c.what;
  EXPECT_EQ(*read, c.read) << c.what << ": " << *text;
}

// Where the two payloads of a row differ, the second shows the normal form. In "timed event" the
// date 2026/12/20 becomes 2026-12-20, "7:30 pm" becomes 19:30, and the blank end is filled in as
// one hour later, 20:30 on the same day. In "one-day event" the blank end date comes back as the
// start date. The amount 12.5 returns as 12.50, while Venmo loses its amount, because its link
// carries none. Wi-Fi names keep their outer spaces, as in " Cafe;1", but a contact's name is
// trimmed. A location returns as a Link to the map search.
const RoundTrip round_trips[] = {
    {"link", Payload::Link{"https://Example.org/Menu?a=1"},
     Payload::Link{"https://Example.org/Menu?a=1"}},
    {"link gets a scheme", Payload::Link{" example.org/menu "},
     Payload::Link{"https://example.org/menu"}},
    {"review reads as link", Payload::Review{"https://g.page/r/abc/review"},
     Payload::Link{"https://g.page/r/abc/review"}},
    {"wifi with escapes", Payload::Wifi{" Cafe;1", "p\\ss:w,\"rd", WifiSecurity::Wpa, true},
     Payload::Wifi{" Cafe;1", "p\\ss:w,\"rd", WifiSecurity::Wpa, true}},
    {"wep", Payload::Wifi{"Home", "abcde", WifiSecurity::Wep, false},
     Payload::Wifi{"Home", "abcde", WifiSecurity::Wep, false}},
    {"open drops password", Payload::Wifi{"Lobby", "ignored", WifiSecurity::Open, false},
     Payload::Wifi{"Lobby", "", WifiSecurity::Open, false}},
    {"contact",
     Payload::Contact{" Ada King Lovelace ", "Engines, Ltd", "Countess", "+44 20 1234",
                      "ada@example.org", "example.org", "12 Main St, London",
                      "First line\nsecond; line"},
     Payload::Contact{"Ada King Lovelace", "Engines, Ltd", "Countess", "+44 20 1234",
                      "ada@example.org", "https://example.org", "12 Main St, London",
                      "First line\nsecond; line"}},
    {"backslashes before letters stay",
     Payload::Contact{"Ann", "", "", "", "", "", "", "C:\\new\\Notes; a\\,b \\N"},
     Payload::Contact{"Ann", "", "", "", "", "", "", "C:\\new\\Notes; a\\,b \\N"}},
    {"contact with only email", Payload::Contact{"", "", "", "", "a@b.co", "", "", ""},
     Payload::Contact{"", "", "", "", "a@b.co", "", "", ""}},
    {"semicolons in organisation and address",
     Payload::Contact{"Ann", "Acme; Sons", "", "", "", "", "Unit 3; 12 High St", ""},
     Payload::Contact{"Ann", "Acme; Sons", "", "", "", "", "Unit 3; 12 High St", ""}},
    {"escapes beside semicolons",
     Payload::Contact{"A;n\\", "x\\;y,z", "", "", "", "", "\\;;\\", ""},
     Payload::Contact{"A;n\\", "x\\;y,z", "", "", "", "", "\\;;\\", ""}},
    {"organisation only", Payload::Contact{"", " Bakery ", "", "", "", "", "", ""},
     Payload::Contact{"", "Bakery", "", "", "", "", "", ""}},
    {"phone written like a link", Payload::Contact{"Ann", "", "", "tel:+1555", "", "", "", ""},
     Payload::Contact{"Ann", "", "", "tel:+1555", "", "", "", ""}},
    {"email", Payload::Email{" ann@example.org ", "Hi & bye", "Line 1\nÉté 100%"},
     Payload::Email{"ann@example.org", "Hi & bye", "Line 1\nÉté 100%"}},
    {"email without parts", Payload::Email{"ann@example.org", "", ""},
     Payload::Email{"ann@example.org", "", ""}},
    {"phone is cleaned", Payload::Phone{"+1 (234) 567-8901"}, Payload::Phone{"+12345678901"}},
    {"sms keeps colons", Payload::Sms{"555 1234", "Meet at 10:30: ok?"},
     Payload::Sms{"5551234", "Meet at 10:30: ok?"}},
    {"sms without message", Payload::Sms{"5551234", ""}, Payload::Sms{"5551234", ""}},
    {"text", Payload::Text{"  just words  "}, Payload::Text{"just words"}},
    {"timed event",
     Payload::Event{"Open day", "Hall; B", "2026/12/20", "7:30 pm", "", "", "Bring, friends"},
     Payload::Event{"Open day", "Hall; B", "2026-12-20", "19:30", "2026-12-20", "20:30",
                    "Bring, friends"}},
    {"all-day event", Payload::Event{"Fair", "", "2026-12-30", "", "2026-12-31", "", ""},
     Payload::Event{"Fair", "", "2026-12-30", "", "2026-12-31", "", ""}},
    {"one-day event", Payload::Event{"Fair", "", "2028-02-29", "", "", "", ""},
     Payload::Event{"Fair", "", "2028-02-29", "", "2028-02-29", "", ""}},
    {"location is a map link", Payload::Location{"", "48.85", "2.35"},
     Payload::Link{"https://www.google.com/maps/search/?api=1&query=48.85%2C2.35"}},
    {"paypal with amount", Payload::Payment{PaymentApp::PayPal, "@shop_1", "12.5"},
     Payload::Payment{PaymentApp::PayPal, "shop_1", "12.50"}},
    {"venmo", Payload::Payment{PaymentApp::Venmo, "Jo-Ann", "abc"},
     Payload::Payment{PaymentApp::Venmo, "Jo-Ann", ""}},
    {"cash app", Payload::Payment{PaymentApp::CashApp, "$Shop", ""},
     Payload::Payment{PaymentApp::CashApp, "Shop", ""}},
    {"cash app with amount", Payload::Payment{PaymentApp::CashApp, "Shop", "$5"},
     Payload::Payment{PaymentApp::CashApp, "Shop", "5.00"}},
};
// ValuesIn turns each row into a test of its own, named by its index in the table. Inserting a row
// therefore renumbers those after it, which matters to anyone who filters by test name; the label
// in the failure message stays with its row.
INSTANTIATE_TEST_SUITE_P(EveryKind, ParseRoundTrip, ::testing::ValuesIn(round_trips));

// One row for the reading side: a literal text and what parse must return for it. An expected
// nullopt means that there is nothing to read, as with a text of white space only. Text in no
// known form is still a result, namely Payload::Text, and so is a link with the ftp scheme.
struct Foreign {
  const char* text;
  std::optional<Payload> read;
};

class ParseForeign : public ::testing::TestWithParam<Foreign> {};

TEST_P(ParseForeign, ReadsTextsOtherGeneratorsWrite) {
  const Foreign& c = GetParam();
  // Both sides are optionals, so this one comparison covers the nullopt rows as well, and nothing
  // is dereferenced. The call passes no offset, which means that a UTC time in these tables would
  // keep its UTC clock.
  EXPECT_EQ(inspect::parse(c.text), c.read) << c.text;
}

// Which duplicate wins depends on the form: the first S field of a WIFI text counts, but the last
// body of a mailto link does ("one", then "two%21" gives "two!"). In a mailto subject a plus sign
// reads as a space, a broken escape such as %zz stays as written, and a byte that is not valid
// UTF-8 becomes U+FFFD. Blank parts of a vCard address are dropped and the rest joined with
// commas, while ORG parts are joined with spaces. The prefix "tel:" is removed from a TEL value
// only when the property declares VALUE=uri.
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
    {"wifi:t:wpa2;s:Home;p:back\\\\slash;h:TRUE;;",
     Payload::Wifi{"Home", "back\\slash", WifiSecurity::Wpa, true}},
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
     Payload::Contact{"Ada Lovelace", "Engines Research", "", "+44 1", "x@y.z", "",
                      "1 Road, Town, AB1, UK", ""}},
    {"BEGIN:VCARD\nN:Lovelace;Ada;;;\nEND:VCARD",
     Payload::Contact{"Ada Lovelace", "", "", "", "", "", "", ""}},
    {"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nSUMMARY:Party\\, big\r\n"
     "DTSTART;TZID=Europe/Paris:20261231T220000Z\r\nDTEND;VALUE=DATE-TIME:20270101T0130\r\n"
     "DESCRIPTION:a\\nb\\\\c\r\nEND:VEVENT\r\nEND:VCALENDAR",
     Payload::Event{"Party, big", "", "2026-12-31", "22:00", "2027-01-01", "01:30", "a\nb\\c"}},
    {"BEGIN:VEVENT\nSUMMARY:Day\nDTSTART;VALUE=DATE:20261231\nDTEND;VALUE=DATE:20270101\nEND:"
     "VEVENT",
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
    // Other generators' forms that need more than the first reading.
    {"geo:0,0?q=1600+Amphitheatre+Parkway%2C+Mountain+View%2C+CA",
     Payload::Location{"1600 Amphitheatre Parkway, Mountain View, CA", "", ""}},
    {"GEO:0.0,-0.0;u=35?z=10&Q=Main%20St", Payload::Location{"Main St", "", ""}},
    {"geo:37.42,-122.08?q=Somewhere", Payload::Location{"", "37.42", "-122.08"}},
    {"geo:0,0?q=", Payload::Location{"", "0", "0"}},
    {"geo:0,0", Payload::Location{"", "0", "0"}},
    {"sms:+15551212?body=See you at 10:30", Payload::Sms{"+15551212", "See you at 10:30"}},
    {"SMS:+15551212?body=10:30%3F&x=y:z", Payload::Sms{"+15551212", "10:30?"}},
    {"sms:+15551212:Are you there? ok", Payload::Sms{"+15551212", "Are you there? ok"}},
    {"SMSTO:+15551212:See you at 10:30?", Payload::Sms{"+15551212", "See you at 10:30?"}},
    {"BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:Ann\r\nORG:Acme\\; Sons;Sales\r\n"
     "ADR:;;Unit 3\\; 12 High St;;;;\r\nEND:VCARD",
     Payload::Contact{"Ann", "Acme; Sons Sales", "", "", "", "", "Unit 3; 12 High St", ""}},
    {"BEGIN:VCARD\nN:O\\;Brien;Pat\\, Jr;;;\nEND:VCARD",
     Payload::Contact{"Pat, Jr O;Brien", "", "", "", "", "", "", ""}},
    {"BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ann\r\nTEL;VALUE=uri:tel:+1-555-555-1212\r\nEND:VCARD",
     Payload::Contact{"Ann", "", "", "+1-555-555-1212", "", "", "", ""}},
    {"BEGIN:VCARD\nFN:Ann\nTEL;TYPE=\"voice,cell\";value=URI:TEL:+1-555\nEND:VCARD",
     Payload::Contact{"Ann", "", "", "+1-555", "", "", "", ""}},
    {"BEGIN:VCARD\nFN:Ann\nTEL:tel:+1-555\nEND:VCARD",
     Payload::Contact{"Ann", "", "", "tel:+1-555", "", "", "", ""}},
    {"BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3="
     "BCrgen;;;\r\n"
     "TEL;CELL:+49 30 1234\r\nADR;HOME;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;;Hauptstra=C3=9Fe "
     "1;=\r\n"
     "M=C3=BCnchen;;80331;\r\nEND:VCARD",
     Payload::Contact{"J\u00FCrgen M\u00FCller", "", "", "+49 30 1234", "", "",
                      "Hauptstra\u00DFe 1, M\u00FCnchen, 80331", ""}},
    {"BEGIN:VCARD\nVERSION:2.1\nFN;QUOTED-PRINTABLE:Ren=C3=A9e\nNOTE;ENCODING=QUOTED-PRINTABLE;"
     "CHARSET=ISO-8859-1:Gr=FC=DFe =80=\n 5=3D=\nx\n"
     "ORG;CHARSET=windows-1252;QUOTED-PRINTABLE:=93Caf=E9=94;=8A\nEND:VCARD",
     Payload::Contact{"Ren\u00E9e", "\u201CCaf\u00E9\u201D \u0160", "", "", "", "", "",
                      "Gr\u00FC\u00DFe \u20AC 5=x"}},
    {"BEGIN:VCARD\nFN;CHARSET=SHIFT_JIS;ENCODING=QUOTED-PRINTABLE:=41=FF\nEND:VCARD",
     Payload::Contact{"A\uFFFD", "", "", "", "", "", "", ""}},
    {"BEGIN:VCARD\nFN:a=\nNOTE:b\nEND:VCARD", Payload::Contact{"a=", "", "", "", "", "", "", "b"}},
    {"BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:Bakery\r\nORG:Bakery\r\nEND:VCARD",
     Payload::Contact{"", "Bakery", "", "", "", "", "", ""}},
    {"BEGIN:VCARD\r\nFN:Bakery\r\nORG:Bakery\r\nEND:VCARD",
     Payload::Contact{"", "Bakery", "", "", "", "", "", ""}},
    {"BEGIN:VCARD\r\nN:Baker;Bo;;;\r\nFN:Bakery\r\nORG:Bakery\r\nEND:VCARD",
     Payload::Contact{"Bakery", "Bakery", "", "", "", "", "", ""}},
    {"BEGIN:VEVENT\nSUMMARY:Talk\nDTSTART:20260301T100000\nDURATION:PT2H\nEND:VEVENT",
     Payload::Event{"Talk", "", "2026-03-01", "10:00", "2026-03-01", "12:00", ""}},
    {"BEGIN:VEVENT\nDTSTART:20261231T2330\nDURATION:PT1H15M\nEND:VEVENT",
     Payload::Event{"", "", "2026-12-31", "23:30", "2027-01-01", "00:45", ""}},
    {"BEGIN:VEVENT\nDTSTART:20260301T100000\nDURATION:P1W\nEND:VEVENT",
     Payload::Event{"", "", "2026-03-01", "10:00", "2026-03-08", "10:00", ""}},
    {"BEGIN:VEVENT\nDTSTART:20260301T100000\nDURATION:+P1DT2H30M45S\nEND:VEVENT",
     Payload::Event{"", "", "2026-03-01", "10:00", "2026-03-02", "12:30", ""}},
    {"BEGIN:VEVENT\nDTSTART:20260301T100000\nDURATION:PT5400S\nEND:VEVENT",
     Payload::Event{"", "", "2026-03-01", "10:00", "2026-03-01", "11:30", ""}},
    {"BEGIN:VEVENT\nDTSTART;VALUE=DATE:20261231\nDURATION:P1D\nEND:VEVENT",
     Payload::Event{"", "", "2026-12-31", "", "2026-12-31", "", ""}},
    {"BEGIN:VEVENT\nDTSTART;VALUE=DATE:20280228\nDURATION:P2D\nEND:VEVENT",
     Payload::Event{"", "", "2028-02-28", "", "2028-02-29", "", ""}},
    {"BEGIN:VEVENT\nDTSTART:20260301T100000\nDTEND:20260301T110000\nDURATION:PT5H\nEND:VEVENT",
     Payload::Event{"", "", "2026-03-01", "10:00", "2026-03-01", "11:00", ""}},
    {"BEGIN:VEVENT\nDTSTART:20260301T100000\nDURATION:-PT1H\nEND:VEVENT",
     Payload::Event{"", "", "2026-03-01", "10:00", "", "", ""}},
    {"BEGIN:VEVENT\nDTSTART:20260301T100000\nDURATION:P1H\nEND:VEVENT",
     Payload::Event{"", "", "2026-03-01", "10:00", "", "", ""}},
    {"BEGIN:VEVENT\nDTSTART:20260301T100000\nDURATION:P1DT\nEND:VEVENT",
     Payload::Event{"", "", "2026-03-01", "10:00", "", "", ""}},
    {"BEGIN:VEVENT\nDTSTART:2026-03-01\nDURATION:P1D\nEND:VEVENT",
     Payload::Event{"", "", "2026-03-01", "", "", "", ""}},
};
// Several late rows fix how an event's end is found. DTEND beats DURATION: with an end at 11:00
// and PT5H from 10:00, the end stays 11:00. PT5400S is 90 minutes, so 10:00 gives 11:30, and
// leftover seconds are dropped. For all-day events the written end is the day after the last one,
// so 20261231 plus P1D reaches 1 January and reads as 2026-12-31. A negative or malformed
// duration, such as P1H without its T, leaves the end blank and keeps the start.
INSTANTIATE_TEST_SUITE_P(Texts, ParseForeign, ::testing::ValuesIn(foreign_texts));

// Cards, calendars and links as phones and calendar programs export them (RFC 6350, RFC 5545,
// RFC 6068, RFC 5724), and neighbours that must read as before.
const Foreign exported_texts[] = {
    // Grouped properties: a phone's contact export.
    {"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jane Doe\r\nitem1.EMAIL;type=INTERNET:jane@example.com\r\n"
     "item1.X-ABLabel:_$!<Other>!$_\r\nitem2.TEL:+1 555 0100\r\n"
     "item3.ADR;type=HOME:;;1 Main St;Springfield;;12345;USA\r\nitem4.URL:https://jane.example/\r\n"
     "END:VCARD",
     Payload::Contact{"Jane Doe", "", "", "+1 555 0100", "jane@example.com",
                      "https://jane.example/", "1 Main St, Springfield, 12345, USA", ""}},
    {"BEGIN:VCARD\nFN:Ann\nA-1.TEL;VALUE=uri:tel:+1-555\nEND:VCARD",
     Payload::Contact{"Ann", "", "", "+1-555", "", "", "", ""}},
    // A '.' that follows no group name stays part of the name.
    {"BEGIN:VCARD\nFN:Ann\n.EMAIL:a@example.org\nx_y.EMAIL:b@example.org\nEND:VCARD",
     Payload::Contact{"Ann", "", "", "", "", "", "", ""}},
    // Quoted parameter values hold ':' and ';'; they lose their quotes.
    {"BEGIN:VCARD\nFN:Ann\nADR;LABEL=\"Suite 2: 1 Main St; Town\":;;1 Main St;Town;;;\nEND:VCARD",
     Payload::Contact{"Ann", "", "", "", "", "", "1 Main St, Town", ""}},
    {"BEGIN:VCARD\nFN:Ann\nTEL;TYPE=\"cell\";VALUE=\"uri\":tel:+1-555\nEND:VCARD",
     Payload::Contact{"Ann", "", "", "+1-555", "", "", "", ""}},
    {"BEGIN:VCARD\nVERSION:2.1\nFN;CHARSET=\"UTF-8\";ENCODING=\"QUOTED-PRINTABLE\":J=C3=BCrgen\n"
     "END:VCARD",
     Payload::Contact{"J\u00FCrgen", "", "", "", "", "", "", ""}},
    {"BEGIN:VCARD\nFN:Ann\nNOTE:say \"a:b\" twice\nEND:VCARD",
     Payload::Contact{"Ann", "", "", "", "", "", "", "say \"a:b\" twice"}},
    // A calendar program's export: a time zone with its own 1970 start, an alarm with its own
    // text, and a TZID in quotes. Times with a TZID stay as written.
    {"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTIMEZONE\r\nTZID:(UTC-03:00) Brasilia\r\n"
     "BEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:-0300\r\nTZOFFSETTO:-0300\r\n"
     "END:STANDARD\r\nEND:VTIMEZONE\r\nBEGIN:VEVENT\r\n"
     "DTSTART;TZID=\"(UTC-03:00) Brasilia\":20170511T100000\r\n"
     "DTEND;TZID=\"(UTC-03:00) Brasilia\":20170511T113000\r\nSUMMARY:Reuni\u00E3o\r\n"
     "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:This is an event reminder\r\n"
     "TRIGGER:-P0DT0H15M0S\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR",
     Payload::Event{"Reuni\u00E3o", "", "2017-05-11", "10:00", "2017-05-11", "11:30", ""}},
    {"BEGIN:VEVENT\nSUMMARY:Tea\nBEGIN:VALARM\nDESCRIPTION:Reminder\nEND:VALARM\n"
     "DESCRIPTION:Bring cake\nEND:VEVENT",
     Payload::Event{"Tea", "", "", "", "", "", "Bring cake"}},
    {"BEGIN:VEVENT\nBEGIN:X-PLACE\nLOCATION:Inner\nEND:X-PLACE\nLOCATION:Hall\nEND:VEVENT",
     Payload::Event{"", "Hall", "", "", "", "", ""}},
    // An alarm left open ends with its event; a stray END is passed over.
    {"BEGIN:VEVENT\nSUMMARY:Tea\nBEGIN:VALARM\nDESCRIPTION:Reminder\nEND:VEVENT\n"
     "DESCRIPTION:After\n",
     Payload::Event{"Tea", "", "", "", "", "", ""}},
    {"BEGIN:VEVENT\nEND:VALARM\nSUMMARY:Tea\nEND:VEVENT",
     Payload::Event{"Tea", "", "", "", "", "", ""}},
    // Several events: the first occurrence of each property still wins.
    {"BEGIN:VEVENT\nSUMMARY:One\nEND:VEVENT\nBEGIN:VEVENT\nSUMMARY:Two\nLOCATION:There\n"
     "END:VEVENT",
     Payload::Event{"One", "There", "", "", "", "", ""}},
    // A quote left open: the value starts at the first ':' after the name.
    {"BEGIN:VEVENT\nDTSTART;TZID=\"Brasilia:20170511T100000\nEND:VEVENT",
     Payload::Event{"", "", "2017-05-11", "10:00", "", "", ""}},
    // "begin:vevent" inside a line opens nothing: the whole text is read as before.
    {"SUMMARY:Notes on BEGIN:VEVENT",
     Payload::Event{"Notes on BEGIN:VEVENT", "", "", "", "", "", ""}},
    // Addresses in the query of a mailto: link.
    {"mailto:?to=a@example.com", Payload::Email{"a@example.com", "", ""}},
    {"MAILTO:?subject=Hi&TO=ann%40example.org&to=bob@example.org",
     Payload::Email{"ann@example.org", "Hi", ""}},
    {"mailto:ann+shop@example.org?to=bob@example.org",
     Payload::Email{"ann+shop@example.org", "", ""}},
    {"mailto:?to=ann+shop@example.org", Payload::Email{"ann+shop@example.org", "", ""}},
    {"mailto:?subject=Hi", Payload::Email{"", "Hi", ""}},
    // Parameters after the number of an sms: link.
    {"sms:+15551212;via=999333", Payload::Sms{"+15551212", ""}},
    {"sms:+15551212;via=999333?body=Hi%21", Payload::Sms{"+15551212", "Hi!"}},
    {"sms:+15551212:Call me; thanks", Payload::Sms{"+15551212", "Call me; thanks"}},
    {"SMSTO:+15551212:a;b", Payload::Sms{"+15551212", "a;b"}},
};
// This reuses the ParseForeign test, so the prefix must differ from the one used for the first
// table. Two rules are easy to break here. Properties inside a nested component such as VALARM
// must not fill the event's fields, even when the alarm's DESCRIPTION comes before the event's
// own. And a plus sign in a mail address is literal, both before the question mark and in a "to"
// parameter, although in a subject it stands for a space. An address before the question mark wins
// over "to", and of two "to" parameters the first counts.
INSTANTIATE_TEST_SUITE_P(Exports, ParseForeign, ::testing::ValuesIn(exported_texts));

// Offsets as the desktop asks the system for them: per moment, so daylight saving time is the
// caller's.
inspect::LocalOffset fixed(std::int32_t minutes) {
  // The number is captured by value, so the returned function stays valid after this call has
  // ended. The moment it is given is ignored, which makes the offset constant. Positive minutes
  // lie ahead of UTC: 120 turns 12:34 into 14:34, and -300 turns it into 07:34.
  return [minutes](std::int64_t) { return minutes; };
}

// Only times that end in Z are moved by the offset. A floating time, a bare date and a time with a
// TZID must come out as written even though an offset is supplied. The conversion acts on date and
// clock together, so an event may change day or year: 02:00 UTC on 1 January 2008 at -300 minutes
// is 21:00 on 31 December 2007.
TEST(ParseEvent, UtcTimesBecomeLocalTimesWithTheCallersOffset) {
  const std::string meeting =
      "BEGIN:VEVENT\r\nSUMMARY:Meeting\r\nDTSTART:20080504T123456Z\r\nDTEND:"
      "20080504T234500Z\r\nEND:VEVENT";
  // Summer time from 2008-03-30 01:00 UTC on: one hour more.
  const inspect::LocalOffset central_europe = [](std::int64_t at) {
    // The moment arrives in seconds since 1970 in UTC, and the result is in minutes. In the row
    // that uses this function, 00:30 UTC lies before the change and reads as 01:30, while 01:30
    // UTC lies after it and reads as 03:30. One offset applied to both ends would get one of them
    // wrong.
    return at >= 1'206'838'800 ? 120 : 60;
  };
  struct Case {
    const char* what;
    std::string text;
    // An empty function is a valid value here and means that no conversion takes place; the row
    // that passes {} expects the UTC clock unchanged.
    inspect::LocalOffset offset;
    Payload::Event read;
  };
  // The seconds of a start take no part in the result: 12:34:56 UTC at +120 reads as 14:34. In the
  // duration row the start 22:34:56 UTC moves to 00:34 on the next day, and PT2H then gives 02:34
  // on that same new day. In the last row "T12Z" has no minutes, so only the date survives: the
  // time stays blank and no offset is applied to the date.
  const Case cases[] = {
      {"two hours ahead, past midnight",
       meeting,
       fixed(120),
       {"Meeting", "", "2008-05-04", "14:34", "2008-05-05", "01:45", ""}},
      {"five hours behind",
       meeting,
       fixed(-300),
       {"Meeting", "", "2008-05-04", "07:34", "2008-05-04", "18:45", ""}},
      {"half an hour",
       meeting,
       fixed(330),
       {"Meeting", "", "2008-05-04", "18:04", "2008-05-05", "05:15", ""}},
      {"without an offset the UTC clock stays",
       meeting,
       {},
       {"Meeting", "", "2008-05-04", "12:34", "2008-05-04", "23:45", ""}},
      {"back over a new year",
       "BEGIN:VEVENT\nDTSTART:20080101T020000Z\nDTEND:20080101T0300Z\nEND:VEVENT",
       fixed(-300),
       {"", "", "2007-12-31", "21:00", "2007-12-31", "22:00", ""}},
      {"each moment with its own offset",
       "BEGIN:VEVENT\nDTSTART:20080330T003000Z\nDTEND:20080330T013000Z\nEND:VEVENT",
       central_europe,
       {"", "", "2008-03-30", "01:30", "2008-03-30", "03:30", ""}},
      {"floating times stay",
       "BEGIN:VEVENT\nDTSTART:20080504T123456\nDTEND;VALUE=DATE:20080505\nEND:VEVENT",
       fixed(120),
       {"", "", "2008-05-04", "12:34", "2008-05-05", "", ""}},
      {"a duration from a UTC start",
       "BEGIN:VEVENT\nDTSTART:20080504T223456Z\nDURATION:PT2H\nEND:VEVENT",
       fixed(120),
       {"", "", "2008-05-05", "00:34", "2008-05-05", "02:34", ""}},
      {"a time with a TZID stays as written",
       "BEGIN:VEVENT\nDTSTART;TZID=\"(UTC-03:00) Brasilia\":20170511T100000\nEND:VEVENT",
       fixed(120),
       {"", "", "2017-05-11", "10:00", "", "", ""}},
      {"not a time in the basic form",
       "BEGIN:VEVENT\nDTSTART:20080504T12Z\nEND:VEVENT",
       fixed(120),
       {"", "", "2008-05-04", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    // The Event is wrapped in a Payload because parse returns an optional Payload. The next line
    // asks the same of inspect::inspect, so that its payload cannot drift from what parse gives
    // for the same text and offset.
    EXPECT_EQ(inspect::parse(c.text, c.offset), Payload{c.read}) << c.what;
    EXPECT_EQ(inspect::inspect(c.text, c.offset).payload, Payload{c.read}) << c.what;
  }
  // A copy names the same moment as the scanned code.
  const auto copy = payload::encode(*inspect::parse(meeting, fixed(120)));
  ASSERT_TRUE(copy.has_value());
  // Encoding the converted event writes the local clock without a Z, so the copy is a floating
  // time in the caller's zone. The start 12:34:56 UTC becomes 143400, with zero seconds because
  // the event holds hours and minutes only, and 23:45 UTC becomes 014500 on the following day.
  EXPECT_NE(copy->find("DTSTART:20080504T143400\r\nDTEND:20080505T014500\r\n"), std::string::npos)
      << *copy;
}

}  // namespace
}  // namespace quillfen
