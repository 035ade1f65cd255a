#pragma once
// The user's settings for the window: its language and its theme. The records keep them in the
// library; the desktop reads them.
#include <cstddef>
#include <cstdint>

namespace quillfen {

// UI language; index 0-4 in this order.
enum class Lang : std::uint8_t { En = 0, Es = 1, Fr = 2, Pt = 3, De = 4 };
inline constexpr std::size_t LANG_COUNT = 5;

enum class ThemeChoice : std::uint8_t { System = 0, Light = 1, Dark = 2 };

}  // namespace quillfen
