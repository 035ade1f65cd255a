/*
 * Classifies and lower-cases Unicode text. Letters, numbers and case pairs are found by binary
 * search in sorted tables, while the invisible characters are a fixed set of ranges. The string
 * functions step through the bytes with next_scalar, so a malformed byte reads as U+FFFD and moves
 * them on by one.
 */
#include <algorithm>

#include "text.hpp"
#include "unicode_tables.hpp"

namespace quillfen::text {

bool is_alphanumeric(char32_t character) {
  if (character < 0x80) return is_ascii_alphanumeric(static_cast<char>(character));
  const CodeRange* end = tables::alphanumeric + tables::alphanumeric_count;
  // The table must be sorted by first, without overlaps: the search finds the first range starting
  // after the character, so only the range before it can hold it.
  const CodeRange* found =
      std::upper_bound(tables::alphanumeric, end, character,
                       [](char32_t value, const CodeRange& range) { return value < range.first; });
  return found != tables::alphanumeric && character <= (found - 1)->last;
}

namespace {

// Characters from U+0080 on; to_lower maps ASCII itself.
char32_t simple_lower(char32_t character) {
  const LowerRun* end = tables::lower_runs + tables::lower_run_count;
  const LowerRun* found =
      std::upper_bound(tables::lower_runs, end, character,
                       [](char32_t value, const LowerRun& run) { return value < run.first; });
  if (found == tables::lower_runs) return character;
  const LowerRun& run = *(found - 1);
  // A run covers every stride-th character from first: with first 0x100, stride 2 and delta 1,
  // 0x102 becomes 0x103 and 0x101 stays.
  if (character > run.last || (character - run.first) % run.stride != 0) return character;
  return static_cast<char32_t>(static_cast<int>(character) + run.delta);
}

}  // namespace

std::string to_lower(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t position = 0;
  while (position < text.size()) {
    if (static_cast<unsigned char>(text[position]) < 0x80) {
      out += ascii_lower(text[position++]);
      continue;
    }
    // From a byte of 0x80 or more, only a malformed sequence is read as one byte.
    const std::size_t start = position;
    const char32_t value = next_scalar(text, position);
    if (position == start + 1) {
      out += text[start];
      continue;
    }
    // Its lower case is two characters, which a single delta cannot give, so it is written out
    // here.
    if (value == 0x130) {
      out += "i\xCC\x87";
    } else {
      append_utf8(out, simple_lower(value));
    }
  }
  return out;
}

bool is_invisible_format(char32_t c) {
  return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || c == 0x2060 ||
         (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

bool has_invisible_format(std::string_view text) {
  // All of them are three bytes long and begin with 0xE2 or 0xEF.
  for (std::size_t position = text.find_first_of("\xE2\xEF"); position != std::string_view::npos;
       position = text.find_first_of("\xE2\xEF", position + 1)) {
    std::size_t next = position;
    if (is_invisible_format(next_scalar(text, next))) return true;
  }
  return false;
}

std::string_view skip_invisible_prefix(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    const char32_t c = next_scalar(text, next);
    // A malformed byte reads as U+FFFD, which is in neither set, so it ends the prefix and is
    // kept.
    if (!is_invisible_format(c) && !is_white_space(c)) break;
    begin = next;
  }
  return text.substr(begin);
}

}  // namespace quillfen::text
