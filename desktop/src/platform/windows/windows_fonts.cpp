/*
 * Looks up the Fonts folder and returns those of a fixed list of files that exist there, in the
 * list's order, or nothing when the folder cannot be found.
 */
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef UNICODE
#define UNICODE
#endif
// windows.h first: the other Windows headers need what it declares.
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <array>
#include <system_error>

#include "platform/windows/windows_fonts.hpp"

namespace quillfen {

std::vector<SystemFont> windows_fallback_fonts() {
  std::vector<SystemFont> found;
  PWSTR folder = nullptr;
  if (FAILED(SHGetKnownFolderPath(FOLDERID_Fonts, 0, nullptr, &folder)) || folder == nullptr) {
    // The buffer is to be freed even after a failed call; nullptr is accepted.
    CoTaskMemFree(folder);
    return found;
  }
  const std::filesystem::path fonts(folder);
  CoTaskMemFree(folder);
  constexpr std::array<const wchar_t*, 6> names{L"segoeui.ttf", L"tahoma.ttf",  L"msyh.ttc",
                                                L"malgun.ttf",  L"YuGothM.ttc", L"seguisym.ttf"};
  for (const wchar_t* name : names) {
    std::error_code error;
    std::filesystem::path path = fonts / name;
    // The error_code form makes an unreadable entry count as absent instead of throwing. Index 0
    // picks the first face, also in the .ttc collections.
    if (std::filesystem::is_regular_file(path, error)) found.push_back({std::move(path), 0});
  }
  return found;
}

}  // namespace quillfen
