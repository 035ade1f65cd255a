#pragma once
// The system's fonts for a character, as fontconfig sorts them for the default sans-serif face.
#include <vector>

#include "platform/platform.hpp"

struct _FcFontSet;

namespace quillfen {

class FontconfigFonts {
 public:
  FontconfigFonts() = default;
  ~FontconfigFonts();
  FontconfigFonts(const FontconfigFonts&) = delete;
  FontconfigFonts& operator=(const FontconfigFonts&) = delete;

  // The scalable fonts that hold the character, in fontconfig's order of preference; the
  // sorted list is made at the first call.
  std::vector<SystemFont> fonts_for(char32_t character);

 private:
  bool sorted_once_ = false;
  _FcFontSet* sorted_ = nullptr;
};

}  // namespace quillfen
