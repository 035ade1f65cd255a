#pragma once
// The two embedded Fredoka faces (SIL Open Font License, core/assets/fonts).
#include <span>

namespace quillfen::fonts {

// Fredoka weight 600: print text and the UI's "brand" family.
std::span<const unsigned char> semibold_font();
// Fredoka weight 700: print headlines.
std::span<const unsigned char> bold_font();

}  // namespace quillfen::fonts
