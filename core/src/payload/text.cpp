/*
 * Reads UTF-8 text and answers questions about its characters. The functions that walk by
 * character step through next_scalar, which moves position forward by at least one byte per call,
 * so their loops end on malformed input too. trim and has_white_space pass each scalar to
 * is_white_space. The views handed back point into the caller's text and must not outlive it.
 */
#include "payload.hpp"
#include "payload/utf8.hpp"

namespace quillfen {

bool is_white_space(char32_t c) {
  switch (c) {
    case 0x0020: case 0x0085: case 0x00A0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return (c >= 0x0009 && c <= 0x000D) || (c >= 0x2000 && c <= 0x200A);
  }
}

std::string_view trim(std::string_view text) {
  std::size_t position = 0;
  // begin equal to text.size() means no non-space character has been found yet; a real start is
  // always smaller.
  std::size_t begin = text.size();
  std::size_t end = 0;
  while (position < text.size()) {
    const std::size_t start = position;
    if (!is_white_space(payload::detail::next_scalar(text, position))) {
      if (begin == text.size()) begin = start;
      // Moved after each non-space character, so inner spaces stay: " a b " ends with begin 1 and
      // end 4.
      end = position;
    }
  }
  if (begin == text.size()) return text.substr(0, 0);
  return text.substr(begin, end - begin);
}

namespace payload::detail {

// position must be below text.size(), since the lead byte is read unchecked.
char32_t next_scalar(std::string_view text, std::size_t& position) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(position);
  std::size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    ++position;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    // Stray continuation bytes, 0xC0 and 0xC1 (which could only start overlong forms) and leads
    // above 0xF4 land here.
    ++position;
    return REPLACEMENT;
  }
  if (position + length > text.size()) {
    ++position;
    return REPLACEMENT;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(position + i);
    if ((next & 0xC0) != 0x80) {
      ++position;
      return REPLACEMENT;
    }
    // Each continuation byte adds six bits: C3 A9 starts at 3 and becomes 0xE9.
    value = (value << 6) | (next & 0x3F);
  }
  // Rejects overlong forms, surrogates and values past Unicode's end; ED A0 80 would give 0xD800,
  // and comes out as three replacement characters.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++position;
    return REPLACEMENT;
  }
  position += length;
  return value;
}

std::size_t count_scalars(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t position = 0; position < text.size(); ++count) next_scalar(text, position);
  return count;
}

std::string_view first_scalars(std::string_view text, std::size_t count) {
  std::size_t position = 0;
  for (std::size_t taken = 0; taken < count && position < text.size(); ++taken) {
    next_scalar(text, position);
  }
  return text.substr(0, position);
}

bool has_white_space(std::string_view text) {
  for (std::size_t position = 0; position < text.size();) {
    if (is_white_space(next_scalar(text, position))) return true;
  }
  return false;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (ascii_lower(text[i]) != ascii_lower(prefix[i])) return false;
  }
  return true;
}

}  // namespace payload::detail
}  // namespace quillfen
