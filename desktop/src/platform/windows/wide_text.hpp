/*
 * Each function converts in two passes: the first call only measures, the second fills a string of
 * that size.
 */
#pragma once
// UTF-8 to the UTF-16 of the Win32 calls and back. Include after windows.h.
#include <string>
#include <string_view>

namespace quillfen {

inline std::wstring widen(const std::string& text) {
  if (text.empty()) return {};
  // An explicit input length means that no terminator is counted: the two UTF-8 bytes of "é" give
  // a length of 1.
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

inline std::string narrow(std::wstring_view wide) {
  // The calls treat a length of 0 as an error, so empty text returns early.
  if (wide.empty()) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length,
                      nullptr, nullptr);
  return text;
}

}  // namespace quillfen
