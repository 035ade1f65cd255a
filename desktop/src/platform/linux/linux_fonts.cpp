#include "platform/linux/linux_fonts.hpp"

#include <fontconfig/fontconfig.h>

#include "log.hpp"

namespace quillfen {

namespace {

// A few faces are enough: the first that really has the glyph is used.
constexpr std::size_t MOST_FONTS = 3;

}  // namespace

FontconfigFonts::~FontconfigFonts() {
  if (sorted_ != nullptr) FcFontSetDestroy(sorted_);
}

std::vector<SystemFont> FontconfigFonts::fonts_for(char32_t character) {
  if (!sorted_once_) {
    sorted_once_ = true;
    if (FcInit() == FcFalse) {
      log::warn("fontconfig could not be initialised; no system fonts for missing letters");
      return {};
    }
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    if (pattern == nullptr) return {};
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Trimmed: a font that covers nothing the better ones miss is left out.
    sorted_ = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    FcPatternDestroy(pattern);
    if (sorted_ == nullptr) log::warn("fontconfig found no fonts");
  }
  std::vector<SystemFont> found;
  if (sorted_ == nullptr) return found;
  for (int i = 0; i < sorted_->nfont && found.size() < MOST_FONTS; ++i) {
    FcPattern* font = sorted_->fonts[i];
    FcCharSet* characters = nullptr;
    FcBool scalable = FcFalse;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch ||
        FcCharSetHasChar(characters, static_cast<FcChar32>(character)) == FcFalse) {
      continue;
    }
    if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) continue;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || file == nullptr) continue;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch || index < 0) index = 0;
    // The upper 16 bits of the index name an instance of a variable font; the face is the rest.
    found.push_back({std::filesystem::path(reinterpret_cast<const char*>(file)),
                     static_cast<std::uint32_t>(index) & 0xFFFFu});
  }
  return found;
}

}  // namespace quillfen
