/*
 * Pins down the exact text that payload::encode writes for each kind of payload, or the error it
 * returns. Each test hands a table of named cases to one helper, which encodes every payload and
 * compares the outcome with the expected text or error. Besides the formats, the tables fix which
 * fields are trimmed, which are kept as typed, and which error is reported when several apply. The
 * expected strings are complete, including CRLF line ends, so the order of the written fields is
 * part of what is tested.
 */
#include <gtest/gtest.h>

#include "payload.hpp"
#include "payload/hosts.hpp"

namespace quillfen {
namespace {

using Result = std::expected<std::string, PayloadError>;
using payload::encode;

struct Case {
  std::string name;
  Payload payload;
  Result out;
};

Result error(PayloadError e) {
  return std::unexpected(e);
}

// Runs through the whole table with EXPECT checks, so one failing case does not hide the next.
// Errors are compared by their debug names, which keeps failure messages readable: a case that
// expected text shows the error name in angle brackets, and a case that expected an error shows
// "<text>" if encoding succeeded.
void check(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    const Result got = encode(c.payload);
    if (c.out) {
      EXPECT_EQ(got ? *got : "<" + std::string(debug_name(got.error())) + ">", *c.out) << c.name;
    } else {
      EXPECT_EQ(got.has_value() ? "<text>" : debug_name(got.error()), debug_name(c.out.error()))
          << c.name;
    }
  }
}

// Makes a std::string so that the host can be joined to a string literal with +, which a
// string_view does not offer.
std::string host(std::string_view h) {
  return std::string(h);
}

TEST(PayloadEncode, LinkAndReview) {
  check({
      {"bare host", Payload::Link{" example.com/menu "}, "https://example.com/menu"},
      {"review", Payload::Review{"https://example.com/r/1/review"},
       "https://example.com/r/1/review"},
      {"blank", Payload::Link{"  "}, error(PayloadError::Empty)},
      {"bad", Payload::Review{"javascript:alert(1)"}, error(PayloadError::BadUrl)},
      {"mail link", Payload::Link{"mailto:ann@example.com"}, error(PayloadError::BadUrl)},
  });
}

// The password is written only for secured networks, and H:true only for hidden ones. Backslash,
// semicolon, comma, colon and double quote each get a backslash in front. A network name keeps its
// outer spaces because they belong to it, yet a name of nothing but white space counts as empty.
TEST(PayloadEncode, Wifi) {
  using W = Payload::Wifi;
  // Eight characters of two bytes each, 16 bytes in all. The cases cut it with substr, which
  // counts bytes: substr(2) leaves 7 characters in 14 bytes, which must fail as a WPA password
  // although 14 is more than 8. Likewise substr(6) leaves 5 characters and substr(10) leaves 3. An
  // odd position would split a character.
  const std::string eight_umlauts =
      "\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC";
  check({
      {"wpa", W{"Home", "secret123", WifiSecurity::Wpa, false}, "WIFI:T:WPA;S:Home;P:secret123;;"},
      {"open hidden", W{"Cafe;1", "", WifiSecurity::Open, true},
       "WIFI:T:nopass;S:Cafe\\;1;H:true;;"},
      {"wpa hidden escaped", W{"a:b", "p\\w,\"d\";12", WifiSecurity::Wpa, true},
       "WIFI:T:WPA;S:a\\:b;P:p\\\\w\\,\\\"d\\\"\\;12;H:true;;"},
      {"open keeps no password", W{"Net", "stored-password", WifiSecurity::Open, false},
       "WIFI:T:nopass;S:Net;;"},
      {"ssid untrimmed", W{"  Lobby ", "", WifiSecurity::Open, false},
       "WIFI:T:nopass;S:  Lobby ;;"},
      {"blank ssid", W{" \t", "secret123", WifiSecurity::Wpa, false}, error(PayloadError::Empty)},
      {"wpa 8 characters of 2 bytes", W{"N", eight_umlauts, WifiSecurity::Wpa, false},
       "WIFI:T:WPA;S:N;P:" + eight_umlauts + ";;"},
      {"wpa 7 characters of 2 bytes (14 bytes)", W{"N", eight_umlauts.substr(2), WifiSecurity::Wpa},
       error(PayloadError::WifiPasswordTooShort)},
      {"wpa spaces count", W{"N", "    1234", WifiSecurity::Wpa}, "WIFI:T:WPA;S:N;P:    1234;;"},
      {"wpa 7", W{"N", "1234567", WifiSecurity::Wpa}, error(PayloadError::WifiPasswordTooShort)},
      {"wep 4", W{"N", "abcd", WifiSecurity::Wep}, error(PayloadError::WepKeyLength)},
      {"wep 5", W{"N", "abcde", WifiSecurity::Wep}, "WIFI:T:WEP;S:N;P:abcde;;"},
      {"wep 10", W{"N", "0123456789", WifiSecurity::Wep}, "WIFI:T:WEP;S:N;P:0123456789;;"},
      {"wep 13", W{"N", std::string(13, 'k'), WifiSecurity::Wep},
       "WIFI:T:WEP;S:N;P:" + std::string(13, 'k') + ";;"},
      {"wep 26", W{"N", std::string(26, 'f'), WifiSecurity::Wep},
       "WIFI:T:WEP;S:N;P:" + std::string(26, 'f') + ";;"},
      {"wep 5 characters but 10 bytes", W{"N", eight_umlauts.substr(6), WifiSecurity::Wep},
       "WIFI:T:WEP;S:N;P:" + eight_umlauts.substr(6) + ";;"},
      {"wep 3 characters of 2 bytes", W{"N", eight_umlauts.substr(10), WifiSecurity::Wep},
       error(PayloadError::WepKeyLength)},
      {"wep 6", W{"N", "abcdef", WifiSecurity::Wep}, error(PayloadError::WepKeyLength)},
  });
}

// The N line splits the trimmed name at its last space: "Given Middle Family" gives the family
// name "Family" and the given names "Given Middle", while a single word is a given name. Inner
// spaces are not collapsed, so "Ada  Lovelace" leaves "Ada " with one space. An organisation
// without a name also fills FN. A title and a note alone do not make a contact, and a bad email is
// reported before a bad website.
TEST(PayloadEncode, Contact) {
  using C = Payload::Contact;
  const std::string begin = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
  check({
      {"full",
       C{" Ada  Lovelace ", "Engines, Ltd", "Countess", "+1 555 0100", "ada@example.org",
         "example.org", "12 St; London", "line one\nline two"},
       begin + "N:Lovelace;Ada ;;;\r\nFN:Ada  Lovelace\r\nORG:Engines\\, Ltd\r\nTITLE:Countess\r\n"
               "TEL;TYPE=CELL:+1 555 0100\r\nEMAIL:ada@example.org\r\nURL:https://example.org\r\n"
               "ADR:;;12 St\\; London;;;;\r\nNOTE:line one\\nline two\r\nEND:VCARD"},
      {"three words", C{"Given Middle Family"},
       begin + "N:Family;Given Middle;;;\r\nFN:Given Middle Family\r\nEND:VCARD"},
      {"one word", C{"Cher"}, begin + "N:;Cher;;;\r\nFN:Cher\r\nEND:VCARD"},
      {"only email", C{.email = "a@b.co"}, begin + "N:;;;;\r\nFN:\r\nEMAIL:a@b.co\r\nEND:VCARD"},
      {"org as name", C{.org = " Bakery "},
       begin + "N:;;;;\r\nFN:Bakery\r\nORG:Bakery\r\nEND:VCARD"},
      {"phone only, not cleaned", C{.phone = "call me"},
       begin + "N:;;;;\r\nFN:\r\nTEL;TYPE=CELL:call me\r\nEND:VCARD"},
      {"title alone is not enough", C{.title = "Boss", .note = "x"}, error(PayloadError::Empty)},
      {"bad email", C{.name = "Ann", .email = "ann@"}, error(PayloadError::BadEmail)},
      {"bad website", C{.name = "Ann", .website = "not a link"}, error(PayloadError::BadUrl)},
      {"mail link as website", C{.name = "Ann", .website = "MAILTO:ann@example.com"},
       error(PayloadError::BadUrl)},
      {"bad email before bad website", C{.name = "Ann", .email = "x", .website = "x"},
       error(PayloadError::BadEmail)},
  });
}

// The subject and body are written whenever they are not empty, even if they are blank, so two
// spaces become %20%20. The first one present follows a question mark and the second an ampersand.
// A blank address gives BadEmail here, not Empty.
TEST(PayloadEncode, Email) {
  using E = Payload::Email;
  check({
      {"address only", E{" a@b.co "}, "mailto:a@b.co"},
      {"subject", E{"a@b.co", "Hi there"}, "mailto:a@b.co?subject=Hi%20there"},
      {"body only", E{"a@b.co", "", "Line 1\nA&B"}, "mailto:a@b.co?body=Line%201%0AA%26B"},
      {"both", E{"a@b.co", "S", "B"}, "mailto:a@b.co?subject=S&body=B"},
      {"blank subject is written", E{"a@b.co", "  "}, "mailto:a@b.co?subject=%20%20"},
      {"blank", E{"  "}, error(PayloadError::BadEmail)},
      {"bad", E{"someone"}, error(PayloadError::BadEmail)},
  });
}

// Numbers are reduced to digits and a leading plus, but the SMS message is kept exactly, outer
// spaces and colons included. An empty message also drops the colon after the number; a single
// space keeps it.
TEST(PayloadEncode, PhoneAndSms) {
  check({
      {"phone", Payload::Phone{"+1 (234) 567"}, "tel:+1234567"},
      {"phone blanks", Payload::Phone{"  "}, error(PayloadError::BadPhone)},
      {"phone letters", Payload::Phone{"1-800-FLOWERS"}, error(PayloadError::BadPhone)},
      {"sms", Payload::Sms{"555 1234", " See you: 7pm "}, "SMSTO:5551234: See you: 7pm "},
      {"sms no message", Payload::Sms{"555 1234", ""}, "SMSTO:5551234"},
      {"sms blank message kept", Payload::Sms{"555", " "}, "SMSTO:555: "},
      {"sms bad number", Payload::Sms{"12", "hi"}, error(PayloadError::BadPhone)},
  });
}

TEST(PayloadEncode, TextAndSizeCap) {
  const std::string max(1200, 'x');
  // 1198 letters plus one two-byte character make exactly 1200 bytes but only 1199 characters.
  // With one more letter there are 1200 characters in 1201 bytes, so a limit that counted
  // characters would wrongly accept it.
  const std::string two_byte_max = std::string(1198, 'x') + "\xC3\xA9";
  // The limit applies to the finished text. A subject of 1178 bytes behind a 22-byte prefix gives
  // 1200 and fits. A network name of 600 semicolons doubles to 1200 through escaping, and the WIFI
  // fields around it push it over. A field error is reported ahead of the length, as the contact
  // with a bad email and a 2000-byte note shows.
  check({
      {"as typed", Payload::Text{"  hello \n"}, "  hello \n"},
      {"blank", Payload::Text{" \n\t"}, error(PayloadError::Empty)},
      {"1200 bytes", Payload::Text{max}, max},
      {"1201 bytes", Payload::Text{max + "x"}, error(PayloadError::TooLong)},
      {"1200 bytes with a 2-byte character", Payload::Text{two_byte_max}, two_byte_max},
      {"1201 bytes with a 2-byte character", Payload::Text{two_byte_max + "x"},
       error(PayloadError::TooLong)},
      // "mailto:a@b.co?subject=" is 22 bytes: every prefix and escape counts.
      {"prefix fits", Payload::Email{"a@b.co", std::string(1178, 'x')},
       "mailto:a@b.co?subject=" + std::string(1178, 'x')},
      {"prefix counts", Payload::Email{"a@b.co", std::string(1179, 'x')},
       error(PayloadError::TooLong)},
      {"escapes count", Payload::Wifi{std::string(600, ';'), "", WifiSecurity::Open},
       error(PayloadError::TooLong)},
      {"field error wins",
       Payload::Contact{.name = "Ann", .email = "bad", .note = std::string(2000, 'n')},
       error(PayloadError::BadEmail)},
  });
  const std::string sms = "SMSTO:555:";
  // The prefix has 10 bytes, so 1190 message bytes reach the limit exactly, and the 1191 in the
  // next check exceed it by one.
  EXPECT_EQ(encode(Payload::Sms{"555", std::string(1200 - sms.size(), 'm')})->size(), 1200u);
  EXPECT_EQ(encode(Payload::Sms{"555", std::string(1201 - sms.size(), 'm')}),
            error(PayloadError::TooLong));
}

// A start without an end time lasts one hour, but the end is held at 23:59 instead of passing
// midnight: 22:15 gives 23:15, while 23:10 gives 23:59. All-day events write the day after the
// last one as DTEND, so 2028-02-29 becomes 20280301. An end equal to the start is accepted. Dates
// are checked before times, so a bad end date is reported even when the start time is bad too, and
// without a start time the end time is not looked at.
TEST(PayloadEncode, Event) {
  using V = Payload::Event;
  const std::string begin = "BEGIN:VEVENT\r\nSUMMARY:Open day\r\n";
  check({
      {"default end", V{"Open day", "", "2026-12-20", "19:30"},
       begin + "DTSTART:20261220T193000\r\nDTEND:20261220T203000\r\nEND:VEVENT"},
      {"22 ends 23", V{"Open day", "", "2026-12-20", "22:15"},
       begin + "DTSTART:20261220T221500\r\nDTEND:20261220T231500\r\nEND:VEVENT"},
      {"23 ends 23:59", V{"Open day", "", "2026-12-20", "23:10"},
       begin + "DTSTART:20261220T231000\r\nDTEND:20261220T235900\r\nEND:VEVENT"},
      {"21 ends 22", V{"Open day", "", "2026-12-20", "9:05 pm"},
       begin + "DTSTART:20261220T210500\r\nDTEND:20261220T220500\r\nEND:VEVENT"},
      {"end equal to start", V{"Open day", "", "2026-12-20", "10:00", "", "10:00"},
       begin + "DTSTART:20261220T100000\r\nDTEND:20261220T100000\r\nEND:VEVENT"},
      {"end earlier", V{"Open day", "", "2026-12-20", "10:00", "", "9:59"},
       error(PayloadError::EndBeforeStart)},
      {"end next day earlier clock", V{"Open day", "", "2026-12-20", "22:00", "2026-12-21", "1am"},
       begin + "DTSTART:20261220T220000\r\nDTEND:20261221T010000\r\nEND:VEVENT"},
      {"default end on a later end date", V{"Open day", "", "2026-12-20", "23:30", "2026-12-22"},
       begin + "DTSTART:20261220T233000\r\nDTEND:20261222T235900\r\nEND:VEVENT"},
      {"end date earlier, timed", V{"Open day", "", "2026-12-20", "10:00", "2026-12-19", "11:00"},
       error(PayloadError::EndBeforeStart)},
      {"all day", V{"Open day", "", "2026-12-20"},
       begin + "DTSTART;VALUE=DATE:20261220\r\nDTEND;VALUE=DATE:20261221\r\nEND:VEVENT"},
      {"all day new year", V{"Open day", "", "2026-12-31"},
       begin + "DTSTART;VALUE=DATE:20261231\r\nDTEND;VALUE=DATE:20270101\r\nEND:VEVENT"},
      {"all day month end", V{"Open day", "", "2026-04-30"},
       begin + "DTSTART;VALUE=DATE:20260430\r\nDTEND;VALUE=DATE:20260501\r\nEND:VEVENT"},
      {"all day leap", V{"Open day", "", "2028-02-28", "", "2028-02-29"},
       begin + "DTSTART;VALUE=DATE:20280228\r\nDTEND;VALUE=DATE:20280301\r\nEND:VEVENT"},
      {"all day february", V{"Open day", "", "2026-02-28"},
       begin + "DTSTART;VALUE=DATE:20260228\r\nDTEND;VALUE=DATE:20260301\r\nEND:VEVENT"},
      {"end time without start time ignored", V{"Open day", "", "2026-12-20", " ", "", "nonsense"},
       begin + "DTSTART;VALUE=DATE:20261220\r\nDTEND;VALUE=DATE:20261221\r\nEND:VEVENT"},
      {"all day end before start", V{"Open day", "", "2026-12-20", "", "2026-12-19"},
       error(PayloadError::EndBeforeStart)},
      {"location and note",
       V{" Open day ", " Hall, 2 ", "2026-12-20", "", "", "", " Bring; food\n "},
       begin + "DTSTART;VALUE=DATE:20261220\r\nDTEND;VALUE=DATE:20261221\r\nLOCATION:Hall\\, 2\r\n"
               "DESCRIPTION:Bring\\; food\r\nEND:VEVENT"},
      {"blank title", V{" ", "", "2026-12-20"}, error(PayloadError::Empty)},
      {"blank date", V{"Open day", "", " ", "10:00"}, error(PayloadError::Empty)},
      {"bad start date", V{"Open day", "", "2026-02-30", "25:00"}, error(PayloadError::BadDate)},
      {"bad end date before bad time", V{"Open day", "", "2026-12-20", "25:00", "tomorrow"},
       error(PayloadError::BadDate)},
      {"bad start time", V{"Open day", "", "2026-12-20", "25:00"}, error(PayloadError::BadTime)},
      {"bad end time", V{"Open day", "", "2026-12-20", "10:00", "", "10:60"},
       error(PayloadError::BadTime)},
  });
}

// Coordinates are written as typed, only trimmed and percent-encoded: "48.8500" keeps its zeros
// and the plus in "+2.35" becomes %2B. They take precedence over an address, but one coordinate
// alone is an error even if an address is present. The bounds, 90 for latitude and 180 for
// longitude, are inclusive. The value 1e-400, too small for a double, is accepted, while 1e400 is
// refused.
TEST(PayloadEncode, Location) {
  using L = Payload::Location;
  const std::string maps = "https://" + host(payload::hosts::maps) + "/maps/search/?api=1&query=";
  check({
      {"address", L{" 1 Main St, Springfield "}, maps + "1%20Main%20St%2C%20Springfield"},
      {"coordinates as typed", L{"", " 48.8500 ", "+2.35"}, maps + "48.8500%2C%2B2.35"},
      {"coordinates win", L{"Paris", "48.85", "2.35"}, maps + "48.85%2C2.35"},
      {"limits", L{"", "90", "-180"}, maps + "90%2C-180"},
      {"exponent", L{"", "4.5e1", "-1E2"}, maps + "4.5e1%2C-1E2"},
      {"fractions", L{"", ".5", "5."}, maps + ".5%2C5."},
      {"tiny", L{"", "1e-400", "0"}, maps + "1e-400%2C0"},
      {"missing longitude", L{"Paris", "48.85", " "}, error(PayloadError::BadLocation)},
      {"missing latitude", L{"", "", "2.35"}, error(PayloadError::BadLocation)},
      {"latitude over", L{"", "90.0001", "0"}, error(PayloadError::BadLocation)},
      {"longitude over", L{"", "0", "-180.5"}, error(PayloadError::BadLocation)},
      {"huge", L{"", "1e400", "0"}, error(PayloadError::BadLocation)},
      {"infinity", L{"", "inf", "0"}, error(PayloadError::BadLocation)},
      {"nan", L{"", "0", "nan"}, error(PayloadError::BadLocation)},
      {"comma decimal", L{"", "48,85", "2"}, error(PayloadError::BadLocation)},
      {"two signs", L{"", "+-1", "2"}, error(PayloadError::BadLocation)},
      {"hex", L{"", "0x1", "2"}, error(PayloadError::BadLocation)},
      {"dangling exponent", L{"", "1e", "2"}, error(PayloadError::BadLocation)},
      {"lone dot", L{"", ".", "2"}, error(PayloadError::BadLocation)},
      {"inner blank", L{"", "4 5", "2"}, error(PayloadError::BadLocation)},
      {"nothing", L{" ", " ", " "}, error(PayloadError::Empty)},
  });
}

// The handle is judged before the amount: "my shop" with the amount "abc" reports BadHandle. A
// leading @ or $ and the service's own link are stripped from a handle, and if nothing is left, as
// with "@$", the error is BadHandle instead of Empty. Amounts are written with two decimals, so
// "$12.5" becomes 12.50 and "1,000" becomes 1000.00. Venmo links carry no amount, so even an
// invalid one causes no error there.
TEST(PayloadEncode, Payment) {
  using P = Payload::Payment;
  const std::string paypal = "https://" + host(payload::hosts::paypal_short) + "/";
  const std::string venmo = "https://" + host(payload::hosts::venmo) + "/u/";
  const std::string cash = "https://" + host(payload::hosts::cash_app) + "/$";
  check({
      {"paypal", P{PaymentApp::PayPal, "@Shop"}, paypal + "Shop"},
      {"paypal amount", P{PaymentApp::PayPal, "Shop", "$12.5"}, paypal + "Shop/12.50"},
      {"paypal from its own link", P{PaymentApp::PayPal, paypal + "Shop/"}, paypal + "Shop"},
      {"cash app", P{PaymentApp::CashApp, "$Shop"}, cash + "Shop"},
      {"cash app amount", P{PaymentApp::CashApp, "Shop", "1,000"}, cash + "Shop/1000.00"},
      {"venmo", P{PaymentApp::Venmo, "some-one"}, venmo + "some-one"},
      {"venmo ignores amount", P{PaymentApp::Venmo, "some-one", "abc"}, venmo + "some-one"},
      {"venmo 30 characters", P{PaymentApp::Venmo, std::string(30, 'v')},
       venmo + std::string(30, 'v')},
      {"blank handle", P{PaymentApp::CashApp, " ", "abc"}, error(PayloadError::Empty)},
      {"bad handle", P{PaymentApp::PayPal, "my shop", "abc"}, error(PayloadError::BadHandle)},
      {"only prefix characters", P{PaymentApp::PayPal, "@$"}, error(PayloadError::BadHandle)},
      {"zero amount", P{PaymentApp::PayPal, "Shop", "0"}, error(PayloadError::BadAmount)},
      {"bad amount", P{PaymentApp::CashApp, "Shop", "12,50 EUR"}, error(PayloadError::BadAmount)},
      {"blank amount", P{PaymentApp::CashApp, "Shop", "  "}, cash + "Shop"},
  });
}

}  // namespace
}  // namespace quillfen
