#pragma once
// Number forms of the vector writers: the shortest text that reads back as the same value,
// and fixed decimals.
#include <charconv>
#include <cstdio>
#include <string>

namespace quillfen::render {

template <typename Number>
std::string shortest(Number value) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

inline std::string fixed(double value, int decimals) {
  char text[64];
  const int length = std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace quillfen::render
