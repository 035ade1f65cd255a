#pragma once
// Cutting a text at a separator, as the readers of codes and of hosts do.
#include <string_view>
#include <vector>

namespace quillfen::inspect::detail {

// The pieces of `text` between its separators (one piece when there is none).
inline std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace quillfen::inspect::detail
