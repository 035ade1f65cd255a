#pragma once
// The texts of the information windows turned into what they draw, without drawing: the rows
// of the keyboard-shortcut grid and the lines of the licences document.
#include <string>
#include <string_view>
#include <vector>

namespace quillfen::app {

// One row of the shortcut grid: "Ctrl+S  save PNG" gives key "Ctrl+S" and "save PNG".
struct ShortcutRow {
  std::string key;
  std::string description;
};

// One row per line (line feeds, a carriage return before one dropped), split at the first run
// of two blanks; a line without one is all key.
std::vector<ShortcutRow> shortcut_rows(std::string_view list);

// What the licences window draws for one line of its Markdown subset.
enum class MarkdownKind {
  Code,       // inside a ``` block, unchanged, fixed-width at 11
  TableRow,   // cells joined by "  ·  ", at 12.5
  Heading3,   // 4 points of space, then 14
  Heading2,   // 8 points of space, then 16
  Heading1,   // 19
  Bullet,     // "•  " and the rest, wrapping
  Paragraph,  // wrapping
  Space,      // an empty line: 4 points
};

struct MarkdownLine {
  MarkdownKind kind;
  std::string text;  // as drawn; empty for Space
};

// The drawn lines of a document, in order. Fence lines and table separator rows give none;
// outside code blocks every "**" and "`" is removed before the line is classified.
std::vector<MarkdownLine> markdown_lines(std::string_view document);

// The notices document built into the program (desktop/assets/licenses.md).
std::string_view licenses_markdown();

}  // namespace quillfen::app
