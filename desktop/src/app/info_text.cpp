/*
 * Splits the shortcut list and the licences document into lines and turns each line into a row or
 * a drawn line for the windows. The helpers pass views into the caller's text and copy nothing
 * except in without_marks, while the two public parsers return owned strings that outlive their
 * input. The Markdown parser carries one piece of state from line to line: whether it is inside a
 * code block.
 */
#include "app/info_text.hpp"

#include <algorithm>
#include <span>

namespace quillfen::app {
namespace {

constexpr std::string_view BLANKS = " \t\r\n\f\v";

std::string_view trim(std::string_view text) {
  const std::size_t start = text.find_first_not_of(BLANKS);
  if (start == std::string_view::npos) return {};
  const std::size_t end = text.find_last_not_of(BLANKS);
  // A non-blank exists here, so the second search also succeeds: "  ab " gives start 2, end 3 and
  // length 2.
  return text.substr(start, end - start + 1);
}

std::string_view trim_end(std::string_view text) {
  const std::size_t end = text.find_last_not_of(BLANKS);
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// Lines at line feeds, each without a carriage return before its feed; a final line feed
// starts no further line.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t feed = text.find('\n');
    std::string_view line = text.substr(0, feed);
    if (feed != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (feed == std::string_view::npos) break;
    // "a\n\nb" gives "a", "" and "b", while "a\n" leaves nothing after its feed and ends the loop.
    text.remove_prefix(feed + 1);
  }
  return lines;
}

std::string without_marks(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '`') continue;
    // Only pairs go: "**a**" becomes "a", a lone "*" stays, and "***" leaves one.
    if (line[i] == '*' && i + 1 < line.size() && line[i + 1] == '*') {
      ++i;
      continue;
    }
    out.push_back(line[i]);
  }
  return out;
}

// The cells between the bars; the bars at both ends delimit the first and the last cell.
std::vector<std::string_view> table_cells(std::string_view line) {
  // The caller must pass a line that starts with a bar. "| a | b |" becomes " a | b " and yields
  // "a" and "b"; with the closing bar left on, a third, empty cell would follow.
  line.remove_prefix(1);
  if (line.ends_with('|')) line.remove_suffix(1);
  std::vector<std::string_view> cells;
  while (true) {
    const std::size_t bar = line.find('|');
    cells.push_back(trim(line.substr(0, bar)));
    if (bar == std::string_view::npos) break;
    line.remove_prefix(bar + 1);
  }
  return cells;
}

bool is_separator_row(const std::vector<std::string_view>& cells) {
  return std::all_of(cells.begin(), cells.end(), [](std::string_view cell) {
    return cell.find_first_not_of("-:") == std::string_view::npos;
  });
}

}  // namespace

std::vector<ShortcutRow> shortcut_rows(std::string_view list) {
  std::vector<ShortcutRow> rows;
  for (std::string_view line : split_lines(list)) {
    // In a longer run of blanks the split falls at its start, and trim removes the rest from the
    // description.
    const std::size_t gap = line.find("  ");
    if (gap == std::string_view::npos) {
      rows.push_back({std::string(trim(line)), {}});
    } else {
      rows.push_back(
          {std::string(trim(line.substr(0, gap))), std::string(trim(line.substr(gap + 2)))});
    }
  }
  return rows;
}

std::vector<MarkdownLine> markdown_lines(std::string_view document) {
  std::vector<MarkdownLine> out;
  bool in_code = false;
  for (std::string_view raw : split_lines(document)) {
    // Only the end is trimmed, so code keeps its indentation; an indented "- " therefore counts as
    // a paragraph, not a bullet.
    const std::string_view line = trim_end(raw);
    // Tested before without_marks, which would strip the backticks. Text after the fence is
    // dropped, and an unclosed block runs to the end of the document.
    if (line.starts_with("```")) {
      in_code = !in_code;
      continue;
    }
    if (in_code) {
      out.push_back({MarkdownKind::Code, std::string(line)});
      continue;
    }
    const std::string text = without_marks(line);
    // The cells below are views into this iteration's text, so they are joined into a new string
    // before it goes away.
    const std::string_view view = text;
    if (view.starts_with('|')) {
      const std::vector<std::string_view> cells = table_cells(view);
      if (is_separator_row(cells)) continue;
      std::string joined;
      for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) joined += "  \xC2\xB7  ";
        joined += cells[i];
      }
      out.push_back({MarkdownKind::TableRow, std::move(joined)});
    } else if (view.starts_with("### ")) {
      out.push_back({MarkdownKind::Heading3, std::string(view.substr(4))});
    } else if (view.starts_with("## ")) {
      out.push_back({MarkdownKind::Heading2, std::string(view.substr(3))});
    } else if (view.starts_with("# ")) {
      out.push_back({MarkdownKind::Heading1, std::string(view.substr(2))});
    } else if (view.starts_with("- ")) {
      out.push_back({MarkdownKind::Bullet, "\xE2\x80\xA2  " + std::string(view.substr(2))});
    } else if (!view.empty()) {
      out.push_back({MarkdownKind::Paragraph, text});
    } else {
      out.push_back({MarkdownKind::Space, {}});
    }
  }
  return out;
}

// Generated from desktop/assets/licenses.md at build time.
std::span<const unsigned char> licenses_document();

std::string_view licenses_markdown() {
  const std::span<const unsigned char> bytes = licenses_document();
  // The length comes from the span, so no terminating zero is needed.
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace quillfen::app
