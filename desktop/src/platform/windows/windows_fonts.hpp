#pragma once
// The fonts every Windows 10 and 11 has that draw letters the embedded face lacks.
#include <vector>

#include "platform/platform.hpp"

namespace quillfen {

// In the Fonts folder, those present: Segoe UI and Tahoma (Latin, Greek, Cyrillic), Microsoft
// YaHei (Chinese), Malgun Gothic (Korean), Yu Gothic (Japanese), Segoe UI Symbol.
std::vector<SystemFont> windows_fallback_fonts();

}  // namespace quillfen
