/*
 * Classifies, trims, lower-cases and repairs UTF-8 text, mostly by stepping through it with
 * next_scalar, which returns a character and moves the position past it. Letters, digits and lower
 * case come from range tables that are searched by halving, so they must stay sorted by first.
 * trim and skip_invisible_prefix return views into the caller's text, which has to outlive them.
 */
#include "inspect/unicode.hpp"

#include <algorithm>

#include "payload.hpp"
#include "payload/utf8.hpp"
#include "text/ascii.hpp"

namespace quillfen::unicode {

bool is_alphanumeric(char32_t character) {
  if (character < 0x80) {
    return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'z') ||
           (character >= 'A' && character <= 'Z');
  }
  const CodeRange* end = tables::alphanumeric + tables::alphanumeric_count;
  // Finds the first range that starts after the character, so only the range before it can hold
  // the character. With ranges 5-8 and 20-30, 12 finds the second, and the check against 8 then
  // rejects it.
  const CodeRange* found = std::upper_bound(
      tables::alphanumeric, end, character,
      [](char32_t value, const CodeRange& range) { return value < range.first; });
  // When the character lies before the first range there is no earlier entry to look at, so this
  // test must come first.
  return found != tables::alphanumeric && character <= (found - 1)->last;
}

namespace {

// UTF-8 forms of the non-ASCII white space characters.
constexpr std::string_view wide_white_space[] = {
    "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
    "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
    "\xE3\x80\x80",
};

using text::is_ascii_space;

}  // namespace

// The front is decoded character by character, the back is matched by bytes. Text of white space
// alone is used up by the first loop and gives an empty view.
std::string_view trim(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    if (!quillfen::is_white_space(payload::detail::next_scalar(text, next))) break;
    begin = next;
  }
  std::size_t end = text.size();
  while (end > begin) {
    if (is_ascii_space(text[end - 1])) {
      --end;
      continue;
    }
    // A lead byte never continues another sequence, so a white space form at the end is read
    // the same way forwards.
    const std::string_view head = text.substr(begin, end - begin);
    // The search covers only what is left after begin, so the two ends cannot cross. A trailing
    // U+2003 matches "\xE2\x80\x83" and takes three bytes off.
    const auto* found = std::find_if(std::begin(wide_white_space), std::end(wide_white_space),
                                     [&](std::string_view form) { return head.ends_with(form); });
    if (found == std::end(wide_white_space)) break;
    end -= found->size();
  }
  return text.substr(begin, end - begin);
}

namespace {

char32_t simple_lower(char32_t character) {
  if (character < 0x80) {
    return character >= 'A' && character <= 'Z' ? character + 32 : character;
  }
  const LowerRun* end = tables::lower_runs + tables::lower_run_count;
  const LowerRun* found =
      std::upper_bound(tables::lower_runs, end, character,
                       [](char32_t value, const LowerRun& run) { return value < run.first; });
  if (found == tables::lower_runs) return character;
  const LowerRun& run = *(found - 1);
  // A run may cover only every stride-th character. With first 0x100, stride 2 and delta 1, 0x102
  // becomes 0x103, while 0x101 is off the stride and stays.
  if (character > run.last || (character - run.first) % run.stride != 0) return character;
  return static_cast<char32_t>(static_cast<int>(character) + run.delta);
}

}  // namespace

// Writes one to four bytes by size: U+20AC becomes E2 82 AC. The value has to be a Unicode scalar
// value, as it is not checked here.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

namespace {

// True when the bytes at [start, end) are a well-formed sequence (the reader returns U+FFFD
// both for a malformed byte and for a real U+FFFD).
bool is_real_scalar(std::string_view text, std::size_t start, std::size_t end, char32_t value) {
  return value != payload::detail::REPLACEMENT || (end - start == 3 && text.substr(start, 3) == "\xEF\xBF\xBD");
}

}  // namespace

std::string to_lower(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t start = position;
    const char32_t value = payload::detail::next_scalar(text, position);
    if (!is_real_scalar(text, start, position, value)) {
      // Malformed bytes are copied and not replaced, unlike in lossy_utf8.
      out.append(text.substr(start, position - start));
    } else if (value == 0x130) {
      // U+0130 becomes two characters, i and U+0307, which the one-to-one mapping of simple_lower
      // cannot express.
      out += "i\xCC\x87";
    } else {
      append_utf8(out, simple_lower(value));
    }
  }
  return out;
}

std::string ascii_lower(std::string_view text) { return text::ascii_lower(text); }

std::string lossy_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t position = 0;
  while (position < bytes.size()) {
    const std::size_t start = position;
    const char32_t value = payload::detail::next_scalar(bytes, position);
    if (is_real_scalar(bytes, start, position, value)) {
      out.append(bytes.substr(start, position - start));
      continue;
    }
    out += "\xEF\xBF\xBD";
    // One replacement for a lead byte and the continuation bytes that still fitted it.
    while (position < bytes.size() && (static_cast<unsigned char>(bytes[position]) & 0xC0) == 0x80 &&
           static_cast<unsigned char>(bytes[start]) >= 0xC2 && position - start < 4) {
      ++position;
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
    // Those two bytes also begin many visible characters, so each hit is decoded to be sure. Going
    // on one byte later is enough, as neither value occurs as a continuation byte.
    std::size_t next = position;
    if (is_invisible_format(payload::detail::next_scalar(text, next))) return true;
  }
  return false;
}

// Both kinds are skipped in one loop, so they may alternate in any order. begin moves only after a
// character has been accepted, which keeps the result on a character boundary.
std::string_view skip_invisible_prefix(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    const char32_t c = payload::detail::next_scalar(text, next);
    if (!is_invisible_format(c) && !quillfen::is_white_space(c)) break;
    begin = next;
  }
  return text.substr(begin);
}

}  // namespace quillfen::unicode
