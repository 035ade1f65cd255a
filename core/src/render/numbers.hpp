#pragma once
// Number forms of the vector writers: the shortest text that reads back as the same value,
// and fixed decimals. Both always use a decimal point: printf-style forms follow the C locale,
// which the GUI toolkit sets from the user's language (a decimal comma breaks PostScript).
#include <charconv>
#include <string>

namespace quillfen::render {

template <typename Number>
std::string shortest(Number value) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

inline std::string fixed(double value, int decimals) {
  // Large enough for any double with the few decimals the writers ask for.
  char text[512];
  const auto end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
  return std::string(text, end);
}

}  // namespace quillfen::render
