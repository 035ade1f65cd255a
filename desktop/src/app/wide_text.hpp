#pragma once
// Windows file names are UTF-16 and need not be valid (a lone surrogate is allowed): for the log
// and the toast they become UTF-8 with each such unit shown as U+FFFD, never an exception.
// Only Windows code includes this.
#include <string>
#include <string_view>

#include "text.hpp"

namespace quillfen::app {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "for Windows, whose wide text is UTF-16");

inline std::string lossy_utf8_of_wide(std::wstring_view wide) {
  return text::utf16_to_utf8({reinterpret_cast<const char16_t*>(wide.data()), wide.size()});
}

}  // namespace quillfen::app
