#pragma once
// Windows file names are UTF-16 and need not be valid (a lone surrogate is allowed): for the log
// and the toast they become UTF-8 with each such unit shown as U+FFFD, never an exception.
#include <string>
#include <string_view>

#include "text.hpp"

namespace quillfen::app {

inline std::string lossy_utf8_of_wide(std::wstring_view wide) {
  if constexpr (sizeof(wchar_t) == sizeof(char16_t)) {
    return text::utf16_to_utf8({reinterpret_cast<const char16_t*>(wide.data()), wide.size()});
  } else {
    std::string out;
    for (const wchar_t unit : wide) {
      const auto c = static_cast<char32_t>(unit);
      text::append_utf8(out, (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF ? text::REPLACEMENT : c);
    }
    return out;
  }
}

}  // namespace quillfen::app
