/*
 * Checks how a pasted or exported table becomes batch rows. Raw file bytes go through
 * batch::table_text, which yields UTF-8, and that text goes through batch::parse_rows, or
 * parse_table where the cut after 500 rows matters. Each resulting row carries a name, either a
 * payload or an error, and the line it starts on. Most cases are data for one parameterised test,
 * fed by three arrays; the tests after it cover encodings, the row limit and the helpers that
 * recognise a single cell.
 */
#include <gtest/gtest.h>

#include "batch.hpp"

namespace quillfen {

// Readable failure output: name, kind or error, line.
void PrintTo(const BatchRow& r, std::ostream* out) {
  *out << "{" << r.name << ", " << (r.result ? static_cast<int>(r.result->kind()) : -1) << "/"
       << (r.result ? -1 : static_cast<int>(r.result.error())) << ", line " << r.line << "}";
}

namespace {

// Builds an expected row that succeeded. The line counts from 1 in the source text and is where
// the record starts, with header, blank lines and line breaks inside quotes all counted.
BatchRow row(std::string name, Payload payload, unsigned line) {
  return BatchRow{std::move(name), std::move(payload), line};
}
BatchRow failed(std::string name, PayloadError error, unsigned line) {
  return BatchRow{std::move(name), std::unexpected(error), line};
}

struct ImportCase {
  const char* what;
  std::string text;
  // The complete expected result in order; an empty list means the text yields no rows at all.
  std::vector<BatchRow> rows;
};

class ParseRows : public ::testing::TestWithParam<ImportCase> {};

TEST_P(ParseRows, ReadsTheTable) {
  const ImportCase& c = GetParam();
  // Comparing whole vectors also catches a surplus, missing or reordered row, and a wrong line
  // number.
  EXPECT_EQ(batch::parse_rows(c.text), c.rows) << c.what;
}

using P = Payload;
const ImportCase import_cases[] = {
    {"empty", "", {}},
    {"english header, bare domain",
     "name,url\r\nJoe's Cafe,joescafe.com\r\n",
     {row("Joe's Cafe", P::Link{"joescafe.com"}, 2)}},
    {"byte-order marks",
     "\xEF\xBB\xBF\xEF\xBB\xBFName,Link\nShop,shop.example",
     {row("Shop", P::Link{"shop.example"}, 2)}},
    {"spanish header with ';'",
     "Nombre;Enlace;Tipo\nMesa 1;mesa.example/1;\n",
     {row("Mesa 1", P::Link{"mesa.example/1"}, 2)}},
    {"french header with brackets and colon",
     "[Nom]\tTéléphone:\tMot de passe\nBureau\t+33 1 23 45 67 89\t\n",
     {row("Bureau", P::Phone{"+33 1 23 45 67 89"}, 2)}},
    {"upper-case accented header word",
     "ÉTIQUETTE,RÉSEAU,SENHA\nCasa,MinhaRede,segredo123",
     {row("Casa", P::Wifi{"MinhaRede", "segredo123", WifiSecurity::Wpa, false}, 2)}},
    {"a lone name word is data",
     "Name\nhttps://example.org",
     {row("Name", P::Text{"Name"}, 1), row("example.org", P::Link{"https://example.org"}, 2)}},
    {"name word beside an unknown word is a header",
     "name,whatever\nA,b c",
     {row("A", P::Text{"b c"}, 2)}},
    {"too few column words is data",
     "name,foo,bar\nA,b,c",
     {row("name", P::Text{"foo,bar"}, 1), row("A", P::Text{"b,c"}, 2)}},
    {"blank first lines keep numbering",
     "\n  \nname,link\n\nShop,shop.example\n",
     {row("Shop", P::Link{"shop.example"}, 5)}},
    {"quoted line break and doubled quotes",
     "name,text\n\"Two\nlines\",\"say \"\"hi\"\"\"\nNext,x\n",
     {row("Two\nlines", P::Text{"say \"hi\""}, 2), row("Next", P::Text{"x"}, 4)}},
    {"a mid-cell quote is an ordinary character",
     "ab\"c,d\nnext\",e\nlast,f",
     {row("ab\"c", P::Text{"d"}, 1), row("next\"", P::Text{"e"}, 2), row("last", P::Text{"f"}, 3)}},
    {"an odd quote count does not join lines",
     "ab\"c,d\nnext,e",
     {row("ab\"c", P::Text{"d"}, 1), row("next", P::Text{"e"}, 2)}},
    {"a quote after a closing quote is an ordinary character",
     "\"a\"b\"c,d\ne,f",
     {row("ab\"c", P::Text{"d"}, 1), row("e", P::Text{"f"}, 2)}},
    {"text after a closing quote stays in the cell", "\"a\"b,c\n", {row("ab", P::Text{"c"}, 1)}},
    {"blanks around quoted cells",
     "name,text\n  \" Spaced \"  ,  \"  body \" \n",
     {row("Spaced", P::Text{"body"}, 2)}},
    {"';' table with a Wi-Fi text",
     "Guest;WIFI:T:WPA;S:Guest;P:password1;;\n",
     {row("Guest", P::Wifi{"Guest", "password1", WifiSecurity::Wpa, false}, 1)}},
    {"',' table with a Wi-Fi text",
     "Lobby,WIFI:T:WPA;S:Lobby;P:password1;;",
     {row("Lobby", P::Wifi{"Lobby", "password1", WifiSecurity::Wpa, false}, 1)}},
    {"only Wi-Fi texts",
     "WIFI:T:nopass;S:A;;\nwifi:T:nopass;S:B;;\nWIFI:S:C;T:nopass;;",
     {row("A", P::Wifi{"A", "", WifiSecurity::Open, false}, 1),
      row("wifi:T:nopass;S:B;;", P::Text{"wifi:T:nopass;S:B;;"}, 2),
      row("WIFI:S:C;T:nopass;;", P::Text{"WIFI:S:C;T:nopass;;"}, 3)}},
    {"code text under a header wins",
     "name,url,note\nHome,home.example,WIFI:T:nopass;S:Home;;",
     {row("Home", P::Wifi{"Home", "", WifiSecurity::Open, false}, 2)}},
    {"security cells",
     "ssid,password,security\nA,,WEP\nB,longpassword,WPA2\nC,longpassword,Open\nD,,wpa\nE,"
     "longpassword,\n",
     {failed("A", PayloadError::WepKeyLength, 2),
      row("B", P::Wifi{"B", "longpassword", WifiSecurity::Wpa, false}, 3),
      row("C", P::Wifi{"C", "longpassword", WifiSecurity::Open, false}, 4),
      row("D", P::Wifi{"D", "", WifiSecurity::Open, false}, 5),
      row("E", P::Wifi{"E", "longpassword", WifiSecurity::Wpa, false}, 6)}},
    {"type words",
     "type,name,url,phone,message,text\n"
     "Website ,Shop,shop.example,,,\n"
     "web,Call,,5551234567,,\n"
     "REVIEW,Rate us,g.page/r/x,,,\n"
     "sms,Text us,,5551234567,Hi,\n"
     "Text message,Text me,,5551234567,,\n"
     "text,Note,,,,Hello\n",
     {row("Shop", P::Link{"shop.example"}, 2), row("Call", P::Phone{"5551234567"}, 3),
      row("Rate us", P::Review{"g.page/r/x"}, 4), row("Text us", P::Sms{"5551234567", "Hi"}, 5),
      row("Text me", P::Sms{"5551234567", ""}, 6), row("Note", P::Text{"Hello"}, 7)}},
    {"inferred kinds",
     "name,email,subject,message,phone\nAnn,ann@example.org,Hi,Body,\nBob,,,Yo,5551234567\nCid,ann@"
     ",,,",
     {row("Ann", P::Email{"ann@example.org", "Hi", "Body"}, 2),
      row("Bob", P::Sms{"5551234567", "Yo"}, 3), failed("Cid", PayloadError::BadEmail, 4)}},
    {"text falls back to the first filled cell",
     "name,whatever,text\nA,,\nB,free words,",
     {failed("A", PayloadError::Empty, 2), row("B", P::Text{"free words"}, 3)}},
    {"header row of separators only", "name,text\n,,\n", {failed("", PayloadError::Empty, 2)}},
    {"no header: numbers beside addresses",
     "Table 1,https://example.org/t1\nexample.org/t2,Table 2\n3,4\n,only content\n,,,\n",
     {row("Table 1", P::Link{"https://example.org/t1"}, 1),
      row("Table 2", P::Link{"example.org/t2"}, 2), row("3", P::Text{"4"}, 3),
      row("only content", P::Text{"only content"}, 4)}},
    {"no header: empty content is skipped", "Name only,\nx", {row("x", P::Text{"x"}, 2)}},
    {"tab wins over comma", "a,b\tc\n", {row("a,b", P::Text{"c"}, 1)}},
    {"trailing carriage return on the last line", "name,text\nA,b\r", {row("A", P::Text{"b"}, 2)}},
    {"unclosed quote ends with the text",
     "name,text\nA,\"open\nstill",
     {row("A", P::Text{"open\nstill"}, 2)}},
    {"no header: a line of separators carries nothing", "a,b\n,,,\n", {row("a", P::Text{"b"}, 1)}},
};
// Each case becomes its own test, numbered by its place in the array from
// Tables/ParseRows.ReadsTheTable/0, so a case inserted in the middle renumbers those after it. The
// prefix must differ between the three instantiations of this suite.
INSTANTIATE_TEST_SUITE_P(Tables, ParseRows, ::testing::ValuesIn(import_cases));

// Tables as spreadsheets export them.
const ImportCase exported_tables[] = {
    {"trailing empty cells without a header",
     "Menu,https://cafe.example/menu,\nSales,sales@cafe.example,\nFront desk,+1 555 010 2000,\n"
     "Table 4,,\n",
     {row("Menu", P::Link{"https://cafe.example/menu"}, 1),
      row("Sales", P::Email{"sales@cafe.example", "", ""}, 2),
      row("Front desk", P::Phone{"+1 555 010 2000"}, 3)}},
    {"trailing empty cells with ';'",
     "Menu;https://cafe.example/menu;\n",
     {row("Menu", P::Link{"https://cafe.example/menu"}, 1)}},
    {"trailing empty cells after a header",
     "name,url,,,\r\nMenu,https://cafe.example/menu,,,\r\n",
     {row("Menu", P::Link{"https://cafe.example/menu"}, 2)}},
    {"trailing empty quoted cells",
     "Menu,https://cafe.example/menu,\"\",\"  \"\n",
     {row("Menu", P::Link{"https://cafe.example/menu"}, 1)}},
    {"a Wi-Fi text keeps its closing ';;' in a ';' table",
     "Guest;WIFI:T:WPA;S:Guest;P:password1;;\n",
     {row("Guest", P::Wifi{"Guest", "password1", WifiSecurity::Wpa, false}, 1)}},
    {"';' table with decimal commas",
     "Name;Link;Preis\nKaffee;https://cafe.example/kaffee;3,50 "
     "\u20AC\nKuchen;cafe.example/kuchen;2,80 \u20AC\n",
     {row("Kaffee", P::Link{"https://cafe.example/kaffee"}, 2),
      row("Kuchen", P::Link{"cafe.example/kuchen"}, 3)}},
    {"';' table with decimal commas after a blank line",
     "\n;;\nName;Link;Preis\nTee;tee.example;2,10\n",
     {row("Tee", P::Link{"tee.example"}, 4)}},
    {"a first line with ';' and ',' keeps ','",
     "A;B,C\nD;E,F\n",
     {row("A;B", P::Text{"C"}, 1), row("D;E", P::Text{"F"}, 2)}},
    {"tab still wins over ';'",
     "x;y\tz\nA;B\ta.example\n",
     {row("x;y", P::Text{"z"}, 1), row("A;B", P::Link{"a.example"}, 2)}},
    {"an inch mark stays in its cell",
     "name,text\nTV,5\" screen\nPhone,\"6\"\" screen, dual SIM\"\nLast,row\n",
     {row("TV", P::Text{"5\" screen"}, 2), row("Phone", P::Text{"6\" screen, dual SIM"}, 3),
      row("Last", P::Text{"row"}, 4)}},
    {"an inch mark in the first cell",
     "A,5\" screen\nB,https://shop.example/b\n",
     {row("A", P::Text{"5\" screen"}, 1), row("B", P::Link{"https://shop.example/b"}, 2)}},
    {"a quoted cell after the separator still holds line breaks",
     "a;\"x\ny\";z\nb;c\n",
     {row("a", P::Text{"x\ny;z"}, 1), row("b", P::Text{"c"}, 3)}},
};
INSTANTIATE_TEST_SUITE_P(Exported, ParseRows, ::testing::ValuesIn(exported_tables));

// Line ends, separators and header words as other programs and languages write them.
const ImportCase other_writers[] = {
    {"lone CR line ends (CSV for Macintosh)",
     "Name,Link\rCafe,cafe.example\rBar,bar.example\r\rTee,tee.example",
     {row("Cafe", P::Link{"cafe.example"}, 2), row("Bar", P::Link{"bar.example"}, 3),
      row("Tee", P::Link{"tee.example"}, 5)}},
    {"CR LF stays one line end beside lone CRs",
     "a,b\r\nc,d\re,f\r\r\ng,h",
     {row("a", P::Text{"b"}, 1), row("c", P::Text{"d"}, 2), row("e", P::Text{"f"}, 3),
      row("g", P::Text{"h"}, 5)}},
    {"a lone CR inside quotes is a line break of the cell",
     "name,text\rA,\"one\rtwo\"\rB,x",
     {row("A", P::Text{"one\ntwo"}, 2), row("B", P::Text{"x"}, 4)}},
    {"';' table whose first line has a decimal comma",
     "Kaffee gro\u00DF;2,50;https://cafe.example/menu\nTee;1;https://cafe.example/tee\n",
     {row("Kaffee gro\u00DF", P::Text{"2,50;https://cafe.example/menu"}, 1),
      row("Tee", P::Text{"1;https://cafe.example/tee"}, 2)}},
    {"';' table whose first cell holds a comma",
     "Caf\u00E9, Bar;https://cafe.example/\nB\u00E4ckerei;https://baeckerei.example/\n",
     {row("Caf\u00E9, Bar", P::Link{"https://cafe.example/"}, 1),
      row("B\u00E4ckerei", P::Link{"https://baeckerei.example/"}, 2)}},
    {"both steady: the one with more cells",
     "Kaffee;2,50;https://cafe.example/k\nTee;1,80;https://cafe.example/t\n",
     {row("Kaffee", P::Text{"2,50;https://cafe.example/k"}, 1),
      row("Tee", P::Text{"1,80;https://cafe.example/t"}, 2)}},
    {"a tab inside quotes does not make a tab table",
     "Name,Text\n\"Menu\tcard\",https://cafe.example/\nBar,bar.example\n",
     {row("Menu\tcard", P::Text{"https://cafe.example/"}, 2),
      row("Bar", P::Text{"bar.example"}, 3)}},
    {"a comma inside quotes does not stop a ';' table",
     "\"Smith, Ann\";ann@example.org\n\"Lee, Bo\";bo@example.org\n",
     {row("Smith, Ann", P::Email{"ann@example.org", "", ""}, 1),
      row("Lee, Bo", P::Email{"bo@example.org", "", ""}, 2)}},
    {"German header words",
     "Name;Telefon;E-Mail;Webseite\nWei\u00DF;+49 30 1234567;;https://weiss.example/\n",
     {row("Wei\u00DF", P::Link{"https://weiss.example/"}, 2)}},
    {"German Wi-Fi header",
     "Bezeichnung;WLAN;Kennwort;Verschl\u00FCsselung\nB\u00FCro;Buero-Gast;geheim123;WPA2\n",
     {row("B\u00FCro", P::Wifi{"Buero-Gast", "geheim123", WifiSecurity::Wpa, false}, 2)}},
    {"German e-mail header",
     "Typ;Bezeichnung;E-Mail;Betreff;Nachricht\nemail;Info;info@example.de;Hallo;Guten Tag\n",
     {row("Info", P::Email{"info@example.de", "Hallo", "Guten Tag"}, 2)}},
    {"German text and network words",
     "Bezeichnung\tInhalt\nZettel\tHallo Welt\n",
     {row("Zettel", P::Text{"Hallo Welt"}, 2)}},
    {"words of the other interfaces",
     "Nome;Rede;Senha;Seguran\u00E7a\nCasa;MinhaRede;segredo123;WPA\n",
     {row("Casa", P::Wifi{"MinhaRede", "segredo123", WifiSecurity::Wpa, false}, 2)}},
    {"French subject word of the interface",
     "Nom,E-mail,Objet,Message\nContact,a@b.fr,Bonjour,Salut\n",
     {row("Contact", P::Email{"a@b.fr", "Bonjour", "Salut"}, 2)}},
    {"a German postal address column is no link",
     "Name;Adresse;Telefon\nPraxis;Hauptstr. 1, Berlin;030 1234567\n",
     {row("Praxis", P::Phone{"030 1234567"}, 2)}},
    {"an English list starting with Art stays data",
     "Art,https://museum.example/art\nMusic,https://museum.example/music\n",
     {row("Art", P::Link{"https://museum.example/art"}, 1),
      row("Music", P::Link{"https://museum.example/music"}, 2)}},
};
INSTANTIATE_TEST_SUITE_P(OtherWriters, ParseRows, ::testing::ValuesIn(other_writers));

// Runs both steps together. The byte E9 followed by a blank is not valid UTF-8, so the whole text
// is read as Windows-1252, and the rows come out in UTF-8. The table has no security column; a
// password alone makes the network WPA.
TEST(TableText, ExcelsWindowsCsvReadsAsItsRows) {
  // "CSV (Comma delimited)" on a Windows in a Western language: Windows-1252.
  const std::string bytes =
      "Name;WLAN;Kennwort\r\nCaf\xE9 G\xE4ste;Caf\xE9-G\xE4ste;gr\xFC\xDF"
      "e123\r\n";
  EXPECT_EQ(batch::parse_rows(batch::table_text(bytes)),
            (std::vector<BatchRow>{row("Caf\u00E9 G\u00E4ste",
                                       P::Wifi{"Caf\u00E9-G\u00E4ste",
                                               "gr\u00FC\u00DF"
                                               "e123",
                                               WifiSecurity::Wpa, false},
                                       2)}));
}

// The result is UTF-8 in each case. Text that came with a byte-order mark keeps one, as EF BB BF,
// which parse_rows skips; Windows-1252 text gets none. A mark also settles the encoding: a damaged
// byte after a UTF-8 mark turns into U+FFFD, while the same byte without a mark makes the whole
// text Windows-1252. Broken UTF-16, such as half a surrogate pair or an odd last byte, costs one
// U+FFFD and the rest is still read.
TEST(TableText, ReadsUtf16WithAByteOrderMarkUtf8AndWindows1252) {
  const std::string bom = "\xEF\xBB\xBF", replacement = "\xEF\xBF\xBD";
  const struct {
    const char* what;
    // Inputs with zero bytes are built with an explicit length, as the plain constructor would
    // stop at the first zero. The UTF-16 LE case is 16 bytes: two for the mark and two for each of
    // seven units. In the surrogate case, 3D D8 00 DE is the pair D83D DE00, which is U+1F600.
    std::string bytes, text;
  } cases[] = {
      {"UTF-16 LE", std::string("\xFF\xFEN\0a\0m\0e\0\t\0\xE9\0\n\0", 16),
       bom + "Name\t\xC3\xA9\n"},
      {"UTF-16 BE", std::string("\xFE\xFF\0N\x20\xAC", 6), bom + "N\xE2\x82\xAC"},
      {"surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), bom + "\xF0\x9F\x98\x80"},
      {"lone high surrogate",
       std::string("\xFF\xFE\x3D\xD8"
                   "a\0",
                   6),
       bom + replacement + "a"},
      {"lone low surrogate",
       std::string("\xFF\xFE\x00\xDE"
                   "a\0",
                   6),
       bom + replacement + "a"},
      {"high surrogate at the end",
       std::string("\xFF\xFE"
                   "a\0\x3D\xD8",
                   6),
       bom + "a" + replacement},
      {"odd last byte",
       std::string("\xFF\xFE"
                   "a\0b",
                   5),
       bom + "a" + replacement},
      {"only the mark", "\xFF\xFE", bom},
      {"UTF-8 with a mark", bom + "url", bom + "url"},
      {"invalid UTF-8 is Windows-1252", "Caf\xE9 G\xE4ste \x80 \x93x\x94 \x81",
       "Caf\u00E9 G\u00E4ste \u20AC \u201Cx\u201D \xC2\x81"},
      {"valid UTF-8 stays", "Caf\xC3\xA9", "Caf\u00E9"},
      {"a UTF-8 mark keeps a damaged byte as U+FFFD", bom + "caf\xE9", bom + "caf" + replacement},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(batch::table_text(c.bytes), c.text) << c.what;
}

TEST(TableText, AUnicodeTextExportReadsAsItsRows) {
  // A spreadsheet's "Unicode text": UTF-16 LE with a mark, tab-separated, CR LF line ends.
  const std::u16string sheet = u"\uFEFFName\tLink\r\nCaf\u00E9\thttps://cafe.example/menu\r\n";
  std::string bytes;
  for (const char16_t unit : sheet) {
    // Low byte first, whatever the byte order of the machine: the mark U+FEFF becomes FF FE, which
    // is how table_text recognises little-endian text, and é becomes E9 00.
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  EXPECT_EQ(batch::parse_rows(batch::table_text(bytes)),
            (std::vector<BatchRow>{row("Caf\u00E9", P::Link{"https://cafe.example/menu"}, 2)}));
}

TEST(ParseRows, StopsAtFiveHundredRows) {
  std::string text = "name,url\n";
  for (int i = 1; i <= 600; ++i)
    text += "Row " + std::to_string(i) + ",example.org/" + std::to_string(i) + "\n";
  const std::vector<BatchRow> rows = batch::parse_rows(text);
  ASSERT_EQ(rows.size(), 500u);
  EXPECT_EQ(rows.back().name, "Row 500");
  EXPECT_EQ(rows.back().line, 501u);
}

TEST(ParseTable, TellsTheLineWhereTheTableIsCut) {
  const auto rows_of = [](int count, const std::string& between) {
    std::string text = "name,url\n";
    for (int i = 1; i <= count; ++i) {
      text += "Row " + std::to_string(i) + ",example.org/" + std::to_string(i) + "\n";
      if (i == 500) text += between;
    }
    return text;
  };
  const struct {
    const char* what;
    std::string text;
    // The line of the first record left out, or nullopt when nothing but blank lines follows the
    // 500th row. A cut is thus told apart from a table that just fits, though both give 500 rows.
    std::optional<unsigned> cut;
  } cases[] = {
      {"exactly 500 rows", rows_of(500, ""), std::nullopt},
      {"501 rows", rows_of(501, ""), 502u},
      {"800 rows", rows_of(800, ""), 502u},
      {"blank lines after the 500th row", rows_of(501, "\n\n"), 504u},
      {"only blank lines after the 500th row", rows_of(500, "\n\n\n"), std::nullopt},
  };
  for (const auto& c : cases) {
    const batch::Table table = batch::parse_table(c.text);
    EXPECT_EQ(table.rows.size(), 500u) << c.what;
    EXPECT_EQ(table.first_line_left_out, c.cut) << c.what;
  }
  // Without a header, a record that would make no row is not what is left out.
  std::string no_header;
  for (int i = 1; i <= 500; ++i) no_header += "https://example.org/" + std::to_string(i) + "\n";
  EXPECT_EQ(batch::parse_table(no_header + "Only name,\n").first_line_left_out, std::nullopt);
  EXPECT_EQ(batch::parse_table(no_header + "Only name,\nx\n").first_line_left_out, 502u);
}

TEST(ClassifyCell, TellsKindsApart) {
  const std::pair<const char*, Payload> cases[] = {
      {"  ann@example.org ", P::Email{"ann@example.org", "", ""}},
      {"https://user@example.org", P::Email{"https://user@example.org", "", ""}},
      {"@handle.x", P::Text{"@handle.x"}},
      {"HTTPS://Example.org", P::Link{"HTTPS://Example.org"}},
      {"shop.example/menu.pdf", P::Link{"shop.example/menu.pdf"}},
      {"1.2.3", P::Text{"1.2.3"}},
      {"12.50", P::Text{"12.50"}},
      {"v2.x", P::Text{"v2.x"}},
      {"+1 (555) 123-4567", P::Phone{"+1 (555) 123-4567"}},
      {"123-456", P::Text{"123-456"}},
      {"555 1234", P::Phone{"555 1234"}},
      {"", P::Text{""}},
      {"BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Ann;;;\r\nFN:Ann\r\nEND:VCARD",
       P::Contact{"Ann", "", "", "", "", "", "", ""}},
      {"begin:vcard\nFN:Ann\nend:vcard", P::Text{"begin:vcard\nFN:Ann\nend:vcard"}},
      {"WIFI:T:WPA;S:x;P:short;;", P::Text{"WIFI:T:WPA;S:x;P:short;;"}},
  };
  for (const auto& [cell, expected] : cases)
    EXPECT_EQ(batch::classify_cell(cell), expected) << cell;
}

// find_code_text returns the offset of the earliest marker in any letter case: in the first text
// "begin:" at 2 comes before "WIFI:". The colon belongs to the marker, so "wifi" alone is not
// found. Finding is looser than decoding, as the "only Wi-Fi texts" case shows: its lower-case
// line stays in one piece but ends up as text.
TEST(CodeTextHelpers, FindAndLetters) {
  EXPECT_EQ(batch::find_code_text("a;begin:x WIFI:"), std::optional<std::size_t>(2));
  EXPECT_EQ(batch::find_code_text("Wifi:"), std::optional<std::size_t>(0));
  EXPECT_EQ(batch::find_code_text("wifi"), std::nullopt);
  // Passing takes ASCII letters only and more than one of them: "c" is too short, "c0" has a
  // digit, and "é" is refused although it takes two bytes.
  EXPECT_TRUE(batch::letters_only("Co"));
  EXPECT_FALSE(batch::letters_only("c"));
  EXPECT_FALSE(batch::letters_only("c0"));
  EXPECT_FALSE(batch::letters_only("é"));
}

}  // namespace
}  // namespace quillfen
