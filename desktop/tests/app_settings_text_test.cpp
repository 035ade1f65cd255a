// The texts behind the Settings menu and the information windows: feedback links, the
// shortcut grid, the licences renderer's line rules and the built-in notices document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/info_text.hpp"
#include "app/settings.hpp"
#include "i18n.hpp"
#include "quillfen_version.hpp"

namespace quillfen::app {
namespace {

// In the subject, blanks become %20, the colon %3A and the apostrophe %27. VERSION is put into the
// expected link as it is, which matches only as long as it contains no character that needs
// escaping.
TEST(FeedbackLink, EncodesTheEnglishSubjectInThreeSteps) {
  EXPECT_EQ(feedback_link(true), "mailto:feedback@quillfen.app?subject=Quillfen%20" +
                                     std::string(VERSION) + "%20feedback%3A%20I%20like%20it");
  EXPECT_EQ(feedback_link(false), "mailto:feedback@quillfen.app?subject=Quillfen%20" +
                                      std::string(VERSION) +
                                      "%20feedback%3A%20Something%27s%20wrong");
}

TEST(ShortcutRows, SplitAtTheFirstDoubleBlank) {
  struct Case {
    const char* list;
    std::vector<ShortcutRow> rows;
  };
  // In " F1   this  list " the split comes at the first two of three blanks and trimming removes
  // the third, while the later double blank stays in the description. A line with only single
  // blanks becomes all key. An empty line between two others gives an empty row, but a line break
  // at the end adds none.
  const Case cases[] = {
      {"Ctrl+S  save PNG", {{"Ctrl+S", "save PNG"}}},
      // Only the first run of two blanks splits; both parts are trimmed.
      {" F1   this  list ", {{"F1", "this  list"}}},
      {"Ctrl+S save", {{"Ctrl+S save", ""}}},
      {"A  one\r\nB  two\n", {{"A", "one"}, {"B", "two"}}},
      {"A  one\n\nB  two", {{"A", "one"}, {"", ""}, {"B", "two"}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const std::vector<ShortcutRow> rows = shortcut_rows(c.list);
    // Must be an ASSERT, since the loop indexes both lists by the same position.
    ASSERT_EQ(rows.size(), c.rows.size()) << c.list;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].key, c.rows[i].key) << c.list;
      EXPECT_EQ(rows[i].description, c.rows[i].description) << c.list;
    }
  }
}

TEST(ShortcutRows, SevenRowsWithKeyAndDescriptionInEveryLanguage) {
  struct Expected {
    Lang lang;
    const char* copy_key;
    // A null pointer means that this language's wording is not compared; its row must still have a
    // description.
    const char* last_description;
  };
  const Expected languages[] = {
      {Lang::En, "Ctrl+Shift+C", "this list"},
      {Lang::Es, "Ctrl+Mayús+C", "esta lista"},
      {Lang::Fr, "Ctrl+Maj+C", nullptr},
      {Lang::Pt, "Ctrl+Shift+C", nullptr},
      {Lang::De, "Strg+Umschalt+C", "diese Liste"},
  };
  for (const Expected& expected : languages) {
    const std::vector<ShortcutRow> rows =
        shortcut_rows(i18n::text(expected.lang, TextKey::ShortcutList));
    ASSERT_EQ(rows.size(), 7u) << static_cast<int>(expected.lang);
    // Rows are checked by position, so each translation has to keep the same order, with the copy
    // shortcut third and F1 last.
    EXPECT_EQ(rows[2].key, expected.copy_key);
    EXPECT_EQ(rows[6].key, "F1");
    if (expected.last_description != nullptr) {
      EXPECT_EQ(rows[6].description, expected.last_description);
    }
    for (const ShortcutRow& row : rows) {
      EXPECT_FALSE(row.key.empty());
      EXPECT_FALSE(row.description.empty()) << row.key;
      // A blank inside a key points to a line whose two parts are separated by just one blank,
      // which leaves the description in the key.
      EXPECT_EQ(row.key.find(' '), std::string::npos) << row.key;
    }
  }
  EXPECT_EQ(shortcut_rows(i18n::text(Lang::En, TextKey::ShortcutList))[0].description,
            "switch tabs");
}

TEST(MarkdownLines, LineRules) {
  using K = MarkdownKind;
  struct Case {
    const char* document;
    std::vector<MarkdownLine> lines;
  };
  // Cells are joined by a dot with two blanks on each side, and the dashed line under a table's
  // head gives no line at all. A hash or dash counts only with a blank after it, so "#Title" stays
  // a paragraph. Double asterisks and backticks are removed, single asterisks stay. Blanks at the
  // end go even inside code, where those at the start are kept. A blank line between texts becomes
  // a Space, but a final line break adds nothing.
  const Case cases[] = {
      {"| Library | Licence |", {{K::TableRow, "Library  \xC2\xB7  Licence"}}},
      {"|---|:---:|", {}},
      {"| --- | :-- |", {}},
      {"|a|", {{K::TableRow, "a"}}},
      {"| **zlib** | `1.2` |", {{K::TableRow, "zlib  \xC2\xB7  1.2"}}},
      {"# Title", {{K::Heading1, "Title"}}},
      {"## Fonts", {{K::Heading2, "Fonts"}}},
      {"### GLFW", {{K::Heading3, "GLFW"}}},
      {"#Title", {{K::Paragraph, "#Title"}}},
      {"- one", {{K::Bullet, "\xE2\x80\xA2  one"}}},
      {"-one", {{K::Paragraph, "-one"}}},
      {"Some **bold** and `code`.", {{K::Paragraph, "Some bold and code."}}},
      {"a*b*c", {{K::Paragraph, "a*b*c"}}},
      // Marks go before the start is looked at.
      {"**## Heading**", {{K::Heading2, "Heading"}}},
      {"text   \t", {{K::Paragraph, "text"}}},
      {"", {}},
      {"a\n\nb", {{K::Paragraph, "a"}, {K::Space, ""}, {K::Paragraph, "b"}}},
      {"a\r\n   \r\nb\r\n", {{K::Paragraph, "a"}, {K::Space, ""}, {K::Paragraph, "b"}}},
      // Inside a code block every line stays as it is, marks, bars and hashes included.
      {"```\n**bold** `x`\n| a | b |\n# not a heading\n\n```\nafter",
       {{K::Code, "**bold** `x`"},
        {K::Code, "| a | b |"},
        {K::Code, "# not a heading"},
        {K::Code, ""},
        {K::Paragraph, "after"}}},
      {"```text\n  indented   \n```", {{K::Code, "  indented"}}},
      // An unclosed block runs to the end.
      {"```\nx\n- y", {{K::Code, "x"}, {K::Code, "- y"}}},
  };
  for (const Case& c : cases) {
    const std::vector<MarkdownLine> lines = markdown_lines(c.document);
    ASSERT_EQ(lines.size(), c.lines.size()) << c.document;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].kind, c.lines[i].kind) << c.document << " line " << i;
      EXPECT_EQ(lines[i].text, c.lines[i].text) << c.document << " line " << i;
    }
  }
}

TEST(LicensesDocument, ListsTheFontsAndEveryLinkedLibraryWithItsLicenceText) {
  const std::string_view document = licenses_markdown();
  const std::vector<MarkdownLine> lines = markdown_lines(document);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().kind, MarkdownKind::Heading1);

  // Only table rows are collected, because a name that merely occurs somewhere in a licence text
  // does not count as listed.
  std::vector<std::string> table_rows;
  std::size_t fences = 0;
  for (const MarkdownLine& line : lines) {
    if (line.kind == MarkdownKind::TableRow) table_rows.push_back(line.text);
  }
  // Counted in the raw document, since markdown_lines drops the fence lines. A closed block has
  // two, so an odd number means that one is open, and everything after it would be shown as code.
  // A fence counts only at the start of a line.
  for (std::size_t at = document.find("\n```"); at != std::string_view::npos;
       at = document.find("\n```", at + 1)) {
    ++fences;
  }
  EXPECT_EQ(fences % 2, 0u) << "a code block is left open";

  // Each build lists what it contains: the Windows program holds no GTK or X libraries, but
  // the MinGW-w64 runtime and the GCC runtime.
  std::vector<const char*> components = {
      "Fredoka", "Dear ImGui", "GLFW",          "qrcodegen",     "zxing-cpp",
      "ZBar",    "libpng",     "libjpeg-turbo", "giflib",        "libwebp",
      "zlib",    "stb",        "HarfBuzz",      "nlohmann/json", "libstdc++ and the GCC runtime"};
#ifdef _WIN32
  components.push_back("MinGW-w64 runtime and winpthreads");
  const std::vector<const char*> absent = {"GTK 3",  "GLib",     "Pango",        "Cairo",     "ATK",
                                           "libX11", "libglvnd", "GNU libiconv", "Fontconfig"};
#else
  components.insert(components.end(), {"GTK 3", "Fontconfig", "FreeType"});
  const std::vector<const char*> absent = {"MinGW-w64 runtime and winpthreads"};
#endif
  for (const char* component : components) {
    bool listed = false;
    // Compares the start of the row, because the name is the first cell and the other cells follow
    // in the same text.
    for (const std::string& row : table_rows) listed = listed || row.starts_with(component);
    EXPECT_TRUE(listed) << component << " is not in a table";
    // Being in the table is not enough: each component also needs a level-three heading for its
    // notice, whose text must begin with the same name.
    EXPECT_NE(document.find(std::string("### ") + component), std::string_view::npos)
        << component << " has no notice";
  }
  // Only the tables are searched here, so the notices may still mention one of these names.
  for (const char* component : absent) {
    for (const std::string& row : table_rows) {
      EXPECT_FALSE(row.starts_with(component)) << component << " is listed but not in this build";
    }
  }
  // A phrase from each licence stands for its text, to show that the document includes more than
  // the licence names in the tables.
  for (const char* licence_text : {"SIL OPEN FONT LICENSE Version 1.1",
                                   "GNU LESSER GENERAL PUBLIC LICENSE", "Apache License"}) {
    EXPECT_NE(document.find(licence_text), std::string_view::npos) << licence_text;
  }
}

}  // namespace
}  // namespace quillfen::app
