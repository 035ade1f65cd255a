#include <algorithm>

#include "text.hpp"

namespace quillfen::text {

bool is_white_space(char32_t c) {
  switch (c) {
    case 0x0020:
    case 0x0085:
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return (c >= 0x0009 && c <= 0x000D) || (c >= 0x2000 && c <= 0x200A);
  }
}

bool has_white_space(std::string_view text) {
  for (std::size_t position = 0; position < text.size();) {
    if (is_white_space(next_scalar(text, position))) return true;
  }
  return false;
}

namespace {

// UTF-8 forms of the non-ASCII white space characters.
constexpr std::string_view wide_white_space[] = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
    "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
    "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
    "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",
};

}  // namespace

// Found from both ends without walking the middle of a long text: white space at the end is
// recognised by its bytes.
std::string_view trim(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    if (!is_white_space(next_scalar(text, next))) break;
    begin = next;
  }
  if (begin == text.size()) return text.substr(0, 0);
  std::size_t end = text.size();
  while (end > begin) {
    if (is_ascii_space(text[end - 1])) {
      --end;
      continue;
    }
    // Every other white space character ends in a continuation byte.
    if (static_cast<unsigned char>(text[end - 1]) < 0x80) break;
    // A lead byte never continues another sequence, so a white space form at the end is read
    // the same way forwards.
    const std::string_view head = text.substr(begin, end - begin);
    const auto* found = std::find_if(std::begin(wide_white_space), std::end(wide_white_space),
                                     [&](std::string_view form) { return head.ends_with(form); });
    if (found == std::end(wide_white_space)) break;
    end -= found->size();
  }
  return text.substr(begin, end - begin);
}

}  // namespace quillfen::text
