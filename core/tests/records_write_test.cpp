// The exact bytes of codes.json and of the design fingerprint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records.hpp"

namespace quillfen {
namespace {

// Picked to exercise escaping in the name and password, a null background and a logo. The four
// logo bytes are one more than a multiple of three, so their base64 text, iVBORw==, ends in two
// padding signs.
Design menu_design() {
  Design design;
  design.name = "Menu \"B\"";
  design.payload = Payload::Wifi{"Cafe", "p\\w", WifiSecurity::Open, true};
  design.style = Style{{1, 2, 3}, std::nullopt, Dots::Rounded, true, 2};
  design.logo_png = std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'};
  return design;
}

TEST(RecordsWrite, PrettyLibraryBytes) {
  Library library;
  library.schema = 1;
  library.lang = Lang::Fr;
  library.codes = {menu_design()};
  library.last_dir = "C:\\Users\\Zoë";
  // Style{} carries a white background, written as three numbers, while the design above has none
  // and gets null. A missing logo is treated differently: its key is left out, so in the expected
  // text this kit ends after its style.
  library.kits = {BrandKit{"Shop", Style{}, std::nullopt}};
  library.theme = ThemeChoice::Dark;
  const std::string expected = R"({
  "schema": 1,
  "lang": "Fr",
  "codes": [
    {
      "name": "Menu \"B\"",
      "payload": {
        "kind": "wifi",
        "ssid": "Cafe",
        "password": "p\\w",
        "security": "Open",
        "hidden": true
      },
      "style": {
        "fg": [
          1,
          2,
          3
        ],
        "bg": null,
        "dots": "Rounded",
        "round_corners": true,
        "quiet_zone": 2
      },
      "logo_png": "iVBORw=="
    }
  ],
  "last_dir": "C:\\Users\\Zoë",
  "kits": [
    {
      "name": "Shop",
      "style": {
        "fg": [
          0,
          0,
          0
        ],
        "bg": [
          255,
          255,
          255
        ],
        "dots": "Square",
        "round_corners": false,
        "quiet_zone": 4
      }
    }
  ],
  "theme": "Dark"
})";
  auto written = library.to_json_pretty();
  ASSERT_TRUE(written.has_value());
  EXPECT_EQ(*written, expected);
  auto read = Library::from_json(*written);
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(*read, library);
}

TEST(RecordsWrite, EmptyLibrary) {
  EXPECT_EQ(Library{}.to_json_pretty().value(),
            "{\n  \"schema\": 0,\n  \"lang\": null,\n  \"codes\": [],\n  \"last_dir\": null,\n"
            "  \"kits\": [],\n  \"theme\": \"System\"\n}");
}

TEST(RecordsWrite, CompactFingerprint) {
  Design design;
  design.name = std::string("q\"\\\b\t\n\f\r\x01\x1f\x7f") + "é";
  design.payload = Payload::Link{"https://example.com"};
  EXPECT_EQ(design.to_json(),
            "{\"name\":\"q\\\"\\\\\\b\\t\\n\\f\\r\\u0001\\u001f\x7f\xC3\xA9\","
            "\"payload\":{\"kind\":\"link\",\"url\":\"https://example.com\"},"
            "\"style\":{\"fg\":[0,0,0],\"bg\":[255,255,255],\"dots\":\"Square\","
            "\"round_corners\":false,\"quiet_zone\":4}}");
  EXPECT_EQ(menu_design().to_json(),
            R"({"name":"Menu \"B\"","payload":{"kind":"wifi","ssid":"Cafe","password":"p\\w",)"
            R"("security":"Open","hidden":true},"style":{"fg":[1,2,3],"bg":null,"dots":"Rounded",)"
            R"("round_corners":true,"quiet_zone":2},"logo_png":"iVBORw=="})");
}

// Every kind written and read back, with the fingerprint equal exactly when the designs are.
TEST(RecordsWrite, FingerprintsEqualExactlyWhenDesignsAre) {
  std::vector<Design> designs;
  // Fields other than the payload keep their defaults, so designs built here differ in the payload
  // alone. Link, Review, Phone and Text all hold the same "a", which leaves the kind and key names
  // to tell them apart.
  auto add = [&](Payload payload) {
    Design design;
    design.payload = std::move(payload);
    designs.push_back(design);
  };
  add(Payload::Link{"a"});
  add(Payload::Review{"a"});
  add(Payload::Wifi{"a", "b", WifiSecurity::Wep, false});
  add(Payload::Wifi{"a", "b", WifiSecurity::Wep, true});
  add(Payload::Contact{"n", "o", "t", "p", "e", "w", "a", "note"});
  add(Payload::Email{"to", "s", "b"});
  add(Payload::Phone{"a"});
  add(Payload::Sms{"1", "m"});
  add(Payload::Text{"a"});
  add(Payload::Event{"t", "l", "2026-01-05", "09:00", "2026-01-05", "10:00", "n"});
  add(Payload::Location{"a", "1", "2"});
  add(Payload::Payment{PaymentApp::CashApp, "$ann", "1.50"});
  Design named = designs[0];
  named.name = "x";
  designs.push_back(named);
  Design styled = designs[0];
  styled.style.bg = std::nullopt;
  designs.push_back(styled);
  Design logo_a = designs[0];
  logo_a.logo_png = std::vector<std::uint8_t>{1, 2, 3};
  designs.push_back(logo_a);
  Design logo_b = logo_a;
  logo_b.logo_png = std::vector<std::uint8_t>{1, 2, 4};
  designs.push_back(logo_b);
  // A logo with no bytes is not the same as no logo: the two must differ in the fingerprint and
  // survive the save and read below.
  Design empty_logo = designs[0];
  empty_logo.logo_png = std::vector<std::uint8_t>{};
  designs.push_back(empty_logo);

  // Seventeen designs give 136 pairs; starting j at i + 1 compares each pair once and never a
  // design with itself.
  for (std::size_t i = 0; i < designs.size(); ++i) {
    Design copy = designs[i];
    EXPECT_EQ(copy.to_json(), designs[i].to_json());
    for (std::size_t j = i + 1; j < designs.size(); ++j)
      EXPECT_NE(designs[i].to_json(), designs[j].to_json()) << i << " " << j;
  }

  Library library;
  library.codes = designs;
  auto read = Library::from_json(library.to_json_pretty().value());
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(read->codes, designs);
}

TEST(RecordsWrite, CachedLogoTextGivesTheSameFingerprint) {
  Design design;
  design.payload = Payload::Link{"https://example.com"};
  const std::vector<std::uint8_t> first{0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5};
  std::vector<std::uint8_t> second = first;
  second.back() = 6;  // same length, one byte differs
  // The order matters, as one cache serves the whole loop. It covers a repeat, a change to
  // equal-length bytes, a return to an earlier logo, and a gap without a logo between two
  // different ones. A cache that compared lengths alone would hand the text of first to second.
  const std::optional<std::vector<std::uint8_t>> logos[] = {
      std::nullopt, first, first, second, first, std::nullopt, second, std::vector<std::uint8_t>{},
      second,
  };
  LogoTextCache cache;
  for (const auto& logo : logos) {
    design.logo_png = logo;
    EXPECT_EQ(design.to_json(cache), design.to_json()) << (logo ? logo->size() : 0);
  }
}

TEST(RecordsWrite, InvalidUtf8) {
  Library library;
  library.last_dir = "C:\\\xff";
  // A path with a bad byte fails the save, since a replaced character would name a different
  // folder.
  EXPECT_EQ(library.to_json_pretty().error(), "path contains invalid UTF-8 characters");

  // A bad byte in a text must not make the whole file unreadable at the next start.
  library.last_dir.reset();
  Design design;
  design.name = "caf\xe9";
  library.codes = {design};
  auto read = Library::from_json(library.to_json_pretty().value());
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(read->codes.at(0).name, "caf\xEF\xBF\xBD");
  // Fingerprints must keep the raw difference: if both bad bytes were turned into U+FFFD, as in
  // the name read back above, the two designs would look equal.
  Design other = design;
  other.name = "caf\xe8";
  EXPECT_NE(design.to_json(), other.to_json());
}

TEST(RecordsWrite, UnknownKeysAndBadLogosDropAtNextSave) {
  // The keys x, url and y are unknown, bg is missing and the logo is not base64. None of these
  // fails the read: the missing bg becomes null, and url, y and the logo are gone when the design
  // is written again.
  const std::string document =
      R"({"schema":1,"x":[1],"codes":[{"name":"A","payload":{"kind":"text","text":"t","url":"u"},)"
      R"("style":{"fg":[0,0,0],"dots":"Square","round_corners":false,"quiet_zone":4,"y":1},)"
      R"("logo_png":"not base64!"}]})";
  auto read = Library::from_json(document);
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(read->codes.at(0).to_json(),
            R"({"name":"A","payload":{"kind":"text","text":"t"},"style":{"fg":[0,0,0],"bg":null,)"
            R"("dots":"Square","round_corners":false,"quiet_zone":4}})");
}

}  // namespace
}  // namespace quillfen
