// Which saved documents read, and the error texts of those that do not.
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <string>

#include "locale.hpp"
#include "records.hpp"

namespace quillfen {
namespace {

// A complete, valid style, and below it a payload, for rows that test something else, so that the
// part under test alone decides whether a document reads.
const std::string STYLE =
    R"({"fg":[0,0,0],"bg":[255,255,255],"dots":"Square","round_corners":false,"quiet_zone":4})";
const std::string LINK = R"({"kind":"link","url":"https://example.com"})";

// The argument is JSON text and goes in unescaped, so a string payload has to bring its own
// quotes. Everything around it is valid, which leaves the payload as the only cause of an error.
std::string with_payload(const std::string& payload) {
  return R"({"codes":[{"name":"A","payload":)" + payload + R"(,"style":)" + STYLE + "}]}";
}
std::string with_style(const std::string& style) {
  return R"({"codes":[{"name":"A","payload":)" + LINK + R"(,"style":)" + style + "}]}";
}
// Takes the whole element of codes, so a row can leave out or repeat its keys, or give it as an
// array or a string.
std::string with_design(const std::string& design) {
  return R"({"codes":[)" + design + "]}";
}
// The outer object is a level of its own: a depth of 127 makes 128 levels, the deepest that reads,
// and 128 makes 129. The arrays hang on an unknown key, so a value that is skipped still counts
// toward the limit.
std::string nested_arrays(int depth) {
  return R"({"extra":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

// at() throws on an empty list, so a document that lost its code fails the test instead of reading
// past the end. The reference points into the library and must not outlive it.
const Payload& first_payload(const Library& library) {
  return library.codes.at(0).payload;
}
const Style& first_style(const Library& library) {
  return library.codes.at(0).style;
}

struct ReadCase {
  std::string name;
  std::string document;
  std::string error;  // empty: reads; else a part of the expected error text
  // Runs only on a document that was read; left null when reading without an error is all the row
  // asks.
  std::function<void(const Library&)> check = nullptr;
};

// The rows fix how strict the reader is. Unknown keys are skipped, but a key that appears twice is
// refused even when unknown. Enum names must match in case, though the theme may also come as an
// object with one key and a null value. bg, lang and logo_png may be null, while a null name, text
// or codes is refused. Integers must be written as such and be in range: 4.0 fails for the quiet
// zone although its value is whole, and 4294967295 is the largest that reads.
TEST(RecordsRead, AcceptanceRules) {
  const ReadCase cases[] = {
      {"empty object", "{}", "", [](const Library& l) { EXPECT_EQ(l, Library{}); }},
      {"empty array", " [ ]\n", "", [](const Library& l) { EXPECT_EQ(l, Library{}); }},
      {"whitespace only", " \n\t ", "line 2 column 2"},
      {"nothing", "", "line 1 column 0"},
      {"second value", "{} {}", "trailing characters at line 1 column 4"},
      {"trailing junk", "{}x", "trailing characters"},
      {"byte order mark", "\xEF\xBB\xBF{}", "line 1"},
      {"not JSON", "{\"schema\":}", "line 1 column 11"},
      {"invalid UTF-8", "{\"last_dir\":\"a\xff\"}", "UTF-8"},
      {"128 levels", nested_arrays(127), ""},
      {"129 levels", nested_arrays(128), "recursion limit exceeded"},
      {"unknown keys skipped",
       R"({"extra":{"a":[1,{"b":null}]},"codes":[{"x":1,"name":"A","payload":)" + LINK +
           R"(,"style":{"zz":true,"fg":[1,2,3],"dots":"Circle","round_corners":true,"quiet_zone":2}}],"kits":[{"name":"K","style":)" +
           STYLE + R"(,"more":[]}],"schema":1})",
       "",
       [](const Library& l) {
         // Unknown keys stand in the library, the code, the style and the kit, one of them with
         // nested values. The known keys after them read correctly only if each skip ended exactly
         // where the unknown value did.
         EXPECT_EQ(l.schema, 1u);
         // Guards the codes[0] below. Inside a lambda it returns from the lambda alone, so the
         // remaining rows still run.
         ASSERT_EQ(l.codes.size(), 1u);
         EXPECT_EQ(l.codes[0].style.fg, (Rgb{1, 2, 3}));
         EXPECT_EQ(l.codes[0].style.dots, Dots::Circle);
         EXPECT_EQ(l.kits.at(0).name, "K");
       }},
      {"duplicate top-level key", R"({"theme":"Dark","theme":"Light"})",
       "duplicate field `theme` at line 1 column 23"},
      {"duplicate key in a code",
       with_design(R"({"name":"A","name":"B","payload":)" + LINK + R"(,"style":)" + STYLE + "}"),
       "duplicate field `name`"},
      {"duplicate unknown key", R"({"x":1,"x":2})", "duplicate field `x`"},
      {"keys are case-sensitive", R"({"Theme":"Dark"})", "",
       [](const Library& l) { EXPECT_EQ(l.theme, ThemeChoice::System); }},
      {"theme lower case", R"({"theme":"dark"})",
       "unknown variant `dark`, expected one of `System`, `Light`, `Dark`"},
      {"theme as one-key object", R"({"theme":{"Dark":null}})", "",
       [](const Library& l) { EXPECT_EQ(l.theme, ThemeChoice::Dark); }},
      {"theme object with a value", R"({"theme":{"Dark":1}})", "invalid type: integer `1`"},
      {"theme object with two keys", R"({"theme":{"Dark":null,"Light":null}})", "invalid length 2"},
      {"theme as number", R"({"theme":2})",
       "invalid type: integer `2`, expected variant identifier"},
      {"lang upper case", R"({"lang":"EN"})", "unknown variant `EN`"},
      {"lang null", R"({"lang":null})", "", [](const Library& l) { EXPECT_FALSE(l.lang); }},
      {"lang", R"({"lang":"De"})", "", [](const Library& l) { EXPECT_EQ(l.lang, Lang::De); }},
      {"dots lower case",
       with_style(R"({"fg":[0,0,0],"dots":"square","round_corners":false,"quiet_zone":4})"),
       "unknown variant `square`, expected one of `Square`, `Rounded`, `Circle`"},
      {"kind last",
       with_payload(
           R"({"ssid":"Cafe","password":"secret12","security":"Wep","hidden":true,"kind":"wifi"})"),
       "",
       [](const Library& l) {
         // The kind is the last key here, so the other fields are met before it is known which
         // variant they belong to, and their values must not be lost until then.
         EXPECT_EQ(first_payload(l),
                   Payload(Payload::Wifi{"Cafe", "secret12", WifiSecurity::Wep, true}));
       }},
      {"kind capitalised", with_payload(R"({"kind":"Link","url":"x"})"),
       "unknown variant `Link`, expected one of `link`, `review`, `wifi`, `contact`, `email`, "
       "`phone`, `sms`, `text`, `event`, `location`, `payment`"},
      {"kind missing", with_payload(R"({"url":"x"})"), "missing field `kind`"},
      {"kind twice", with_payload(R"({"kind":"link","url":"x","kind":"text"})"),
       "duplicate field `kind`"},
      {"kind not a string", with_payload(R"({"kind":1,"url":"x"})"),
       "invalid type: integer `1`, expected variant identifier"},
      {"wifi without hidden",
       with_payload(R"({"kind":"wifi","ssid":"a","password":"b","security":"Wpa"})"),
       "missing field `hidden`"},
      {"hidden as number",
       with_payload(R"({"kind":"wifi","ssid":"a","password":"b","security":"Wpa","hidden":1})"),
       "expected a boolean"},
      {"fields of another kind skipped",
       with_payload(R"({"kind":"phone","number":"+1 555","url":"x","ssid":"y"})"), "",
       [](const Library& l) { EXPECT_EQ(first_payload(l), Payload(Payload::Phone{"+1 555"})); }},
      {"payload array form", with_payload(R"(["payment","Venmo","@ann","5"])"), "",
       [](const Library& l) {
         // In the array form the kind comes first and the fields follow in their declared order.
         // Lengths in the error texts leave the kind out: ["wifi","net"] is reported as length 1
         // of 4.
         EXPECT_EQ(first_payload(l), Payload(Payload::Payment{PaymentApp::Venmo, "@ann", "5"}));
       }},
      {"payload array too short", with_payload(R"(["wifi","net"])"),
       "invalid length 1, expected struct variant Payload::Wifi with 4 elements"},
      {"payload array one field short", with_payload(R"(["link"])"),
       "invalid length 0, expected struct variant Payload::Link with 1 element"},
      {"payload array too long", with_payload(R"(["link","a","b"])"), "invalid length 2"},
      {"payload empty array", with_payload("[]"), "missing field `kind`"},
      {"payload string", with_payload(R"("x")"), "expected internally tagged enum Payload"},
      {"payload text null", with_payload(R"({"kind":"text","text":null})"),
       "invalid type: null, expected a string"},
      {"lat stays text",
       with_payload(R"({"kind":"location","address":"","lat":"52.5","lng":" 13.4 "})"), "",
       [](const Library& l) {
         // Coordinates are kept as the text that was written: no conversion to a number, and the
         // blanks around 13.4 stay.
         EXPECT_EQ(first_payload(l), Payload(Payload::Location{"", "52.5", " 13.4 "}));
       }},
      {"style without bg",
       with_style(R"({"fg":[0,0,0],"dots":"Rounded","round_corners":false,"quiet_zone":4})"), "",
       [](const Library& l) { EXPECT_FALSE(first_style(l).bg); }},
      {"style with null bg",
       with_style(
           R"({"fg":[0,0,0],"bg":null,"dots":"Rounded","round_corners":false,"quiet_zone":4})"),
       "", [](const Library& l) { EXPECT_FALSE(first_style(l).bg); }},
      {"style without dots", with_style(R"({"fg":[0,0,0],"round_corners":false,"quiet_zone":4})"),
       "missing field `dots`"},
      {"colour of four",
       with_style(R"({"fg":[0,0,0,0],"dots":"Square","round_corners":false,"quiet_zone":4})"),
       "invalid length 4, expected an array of length 3"},
      {"colour of two",
       with_style(R"({"fg":[0,0],"dots":"Square","round_corners":false,"quiet_zone":4})"),
       "invalid length 2, expected an array of length 3"},
      {"component 256",
       with_style(R"({"fg":[0,256,0],"dots":"Square","round_corners":false,"quiet_zone":4})"),
       "invalid value: integer `256`, expected u8"},
      {"component -1",
       with_style(R"({"fg":[0,-1,0],"dots":"Square","round_corners":false,"quiet_zone":4})"),
       "invalid value: integer `-1`, expected u8"},
      {"component with fraction",
       with_style(R"({"fg":[0,1.0,0],"dots":"Square","round_corners":false,"quiet_zone":4})"),
       "invalid type: floating point `1.0`, expected u8"},
      {"colour as string",
       with_style(R"({"fg":"#000000","dots":"Square","round_corners":false,"quiet_zone":4})"),
       "expected an array of length 3"},
      {"quiet zone 4.0",
       with_style(R"({"fg":[0,0,0],"dots":"Square","round_corners":false,"quiet_zone":4.0})"),
       "invalid type: floating point `4.0`, expected u32"},
      {"quiet zone largest",
       with_style(
           R"({"fg":[0,0,0],"dots":"Square","round_corners":false,"quiet_zone":4294967295})"),
       "", [](const Library& l) { EXPECT_EQ(first_style(l).quiet_zone, 4294967295u); }},
      {"quiet zone too large",
       with_style(
           R"({"fg":[0,0,0],"dots":"Square","round_corners":false,"quiet_zone":4294967296})"),
       "invalid value: integer `4294967296`, expected u32"},
      {"round corners as number",
       with_style(R"({"fg":[0,0,0],"dots":"Square","round_corners":0,"quiet_zone":4})"),
       "invalid type: integer `0`, expected a boolean"},
      {"style array form", with_style(R"([[9,8,7],null,"Circle",true,0])"), "",
       [](const Library& l) {
         // The order is fg, bg, dots, round_corners, quiet_zone. A null has to hold the place of a
         // missing bg, since the array form needs all five elements, although the object form may
         // drop that key.
         EXPECT_EQ(first_style(l), (Style{{9, 8, 7}, std::nullopt, Dots::Circle, true, 0}));
       }},
      {"style array short", with_style(R"([[9,8,7],null,"Circle",true])"),
       "invalid length 4, expected struct Style with 5 elements"},
      {"schema as string", R"({"schema":"1"})", "invalid type: string \"1\", expected u32"},
      {"schema other value", R"({"schema":7})", "",
       [](const Library& l) { EXPECT_EQ(l.schema, 7u); }},
      {"name null", with_design(R"({"name":null,"payload":)" + LINK + R"(,"style":)" + STYLE + "}"),
       "invalid type: null, expected a string"},
      {"name missing", with_design(R"({"payload":)" + LINK + R"(,"style":)" + STYLE + "}"),
       "missing field `name`"},
      {"last_dir number", R"({"last_dir":5})", "invalid type: integer `5`, expected path string"},
      {"last_dir", R"({"last_dir":"C:\\Users\\Ann"})", "",
       [](const Library& l) { EXPECT_EQ(l.last_dir, "C:\\Users\\Ann"); }},
      {"codes as object", R"({"codes":{}})", "invalid type: map, expected a sequence"},
      {"codes null", R"({"codes":null})", "invalid type: null, expected a sequence"},
      {"design array form", with_design(R"(["A",)" + LINK + "," + STYLE + "]"), "",
       [](const Library& l) {
         // Name, payload and style are enough here; only the fourth element, the logo, may be left
         // off the end. Two elements are refused with "invalid length 2" and five with "invalid
         // length 5".
         EXPECT_EQ(l.codes.at(0).name, "A");
         EXPECT_FALSE(l.codes[0].logo_png);
       }},
      {"design array short", with_design(R"(["A",)" + LINK + "]"),
       "invalid length 2, expected struct Design with 4 elements"},
      {"design array long", with_design(R"(["A",)" + LINK + "," + STYLE + ",null,1]"),
       "invalid length 5"},
      {"design as string", with_design(R"("A")"),
       "invalid type: string \"A\", expected struct Design"},
      {"kit array short", R"({"kits":[["K"]]})",
       "invalid length 1, expected struct BrandKit with 3 elements"},
      {"kit array form", R"({"kits":[["K",)" + STYLE + R"(,"AAEC"]]})", "",
       [](const Library& l) {
         // A kit array holds name, style and logo, and the logo text arrives decoded into bytes.
         // Unlike unknown keys in the object form, which are skipped, elements are counted, so a
         // kit with the name alone is refused.
         EXPECT_EQ(l.kits.at(0).logo_png, (std::vector<std::uint8_t>{0, 1, 2}));
       }},
      {"library array form", R"([1,"Fr",[],null,[],"Light"])", "",
       [](const Library& l) {
         // Schema is the first of the six elements, the language the second and the theme the
         // last. A seventh element is refused.
         EXPECT_EQ(l.schema, 1u);
         EXPECT_EQ(l.lang, Lang::Fr);
         EXPECT_EQ(l.theme, ThemeChoice::Light);
       }},
      {"library array prefix", R"([1,"Fr"])", "",
       [](const Library& l) {
         // A library array may stop early, and what is left off keeps its default, here the System
         // theme. That is looser than the style array, which must be complete.
         EXPECT_EQ(l.lang, Lang::Fr);
         EXPECT_EQ(l.theme, ThemeChoice::System);
       }},
      {"library array long", R"([1,null,[],null,[],"Light",0])", "invalid length 7"},
      {"library as string", R"("x")", "invalid type: string \"x\", expected struct Library"},
      {"logo outside the alphabet",
       with_design(R"({"name":"A","payload":)" + LINK + R"(,"style":)" + STYLE +
                   R"(,"logo_png":"AA*C"})"),
       "", [](const Library& l) { EXPECT_FALSE(l.codes.at(0).logo_png); }},
      {"logo null",
       with_design(R"({"name":"A","payload":)" + LINK + R"(,"style":)" + STYLE +
                   R"(,"logo_png":null})"),
       "", [](const Library& l) { EXPECT_FALSE(l.codes.at(0).logo_png); }},
      {"logo with line breaks",
       with_design(R"({"name":"A","payload":)" + LINK + R"(,"style":)" + STYLE +
                   R"(,"logo_png":"AA\r\nEC"})"),
       "",
       [](const Library& l) {
         // The escapes put a real line break in the middle of the logo text, and decoding passes
         // over it. A character outside the alphabet, as in AA*C, costs only the logo and the
         // document still reads, whereas a logo given as a number refuses the whole document.
         EXPECT_EQ(l.codes.at(0).logo_png, (std::vector<std::uint8_t>{0, 1, 2}));
       }},
      {"logo as number",
       with_design(R"({"name":"A","payload":)" + LINK + R"(,"style":)" + STYLE +
                   R"(,"logo_png":5})"),
       "invalid type: integer `5`"},
      {"escaped key", R"({"th\u0065me":"Dark"})", "",
       [](const Library& l) { EXPECT_EQ(l.theme, ThemeChoice::Dark); }},
  };
  for (const ReadCase& c : cases) {
    // Puts the row's name into any failure message, as all rows fail from the same few statements.
    SCOPED_TRACE(c.name);
    auto read = Library::from_json(c.document);
    if (c.error.empty()) {
      // ASSERT returns from the test body, so a document that is wrongly refused ends the loop and
      // later rows do not run. The reader's error goes into the message.
      ASSERT_TRUE(read.has_value()) << read.error();
      if (c.check) c.check(*read);
    } else {
      ASSERT_FALSE(read.has_value());
      // Searching for a part lets a row give just the words it is about and leave out the
      // position, which the next test checks in full.
      EXPECT_NE(read.error().find(c.error), std::string::npos) << read.error();
    }
  }
}

TEST(RecordsRead, ErrorTextsNameLineAndColumn) {
  // The position is that of the last character read: two blanks, "theme", a colon, a blank and
  // "dark" with its quotes make 17 characters, so column 17 is the closing quote of the refused
  // value.
  EXPECT_EQ(
      Library::from_json("{\n  \"theme\": \"dark\"\n}").error(),
      "unknown variant `dark`, expected one of `System`, `Light`, `Dark` at line 2 column 17");
  // That a field is missing is known only when the object closes: after four blanks the brace
  // opens at column 5 and closes at column 6.
  EXPECT_EQ(Library::from_json("{\n  \"codes\": [\n    {}\n  ]\n}").error(),
            "missing field `name` at line 3 column 6");
}

// The GUI toolkit sets the C locale from the user's language; codes.json must read and write
// the same under a decimal comma (fractions are refused by their literal, as written).
TEST(RecordsRead, ACommaLocaleChangesNeitherReadingNorWriting) {
  // A fraction, an exponent and a style that is valid throughout. The first two exercise number
  // reading where a decimal sign could matter, and the third also goes through writing.
  const std::string documents[] = {
      with_style(R"({"fg":[0,0,0],"dots":"Square","round_corners":false,"quiet_zone":4.5})"),
      with_style(R"({"fg":[0,1e2,0],"dots":"Square","round_corners":false,"quiet_zone":4})"),
      with_style(
          R"({"fg":[7,8,9],"bg":null,"dots":"Circle","round_corners":true,"quiet_zone":12})"),
  };
  // Turns each document into one string, either the JSON written back or the error text, so that a
  // single comparison of two lists covers reading, writing and messages.
  auto outcomes = [&] {
    std::vector<std::string> out;
    for (const std::string& document : documents) {
      const auto library = Library::from_json(document);
      out.push_back(library ? library->to_json_pretty().value() : "error: " + library.error());
    }
    return out;
  };
  // Has to be taken before the locale changes, as it is the baseline for the comparison at the
  // end.
  const std::vector<std::string> in_c = outcomes();
  // Column 152 is the 5 of 4.5: the number is read to its end before it is refused, and the
  // message repeats it with its point. The other two outcomes are compared between the locales
  // only.
  EXPECT_EQ(in_c[0],
            "error: invalid type: floating point `4.5`, expected u32 at line 1 column 152");
  testing::ScopedLocale french("fr_FR.UTF-8");
  // Both preconditions matter: if the locale were not installed, or had a decimal point, the
  // comparison below would pass without having tested a comma. The test therefore fails on a
  // system that lacks fr_FR.UTF-8.
  ASSERT_TRUE(french.active());
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  EXPECT_EQ(outcomes(), in_c);
}

}  // namespace
}  // namespace quillfen
