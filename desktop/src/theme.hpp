#pragma once
// The program's light and dark looks on Dear ImGui's stock styles, and the palette that the
// program's own widgets read.
#include <cstdint>

struct ImGuiStyle;
struct ImVec4;

namespace quillfen::theme {

// 0xRRGGBB, all opaque.
struct Palette {
  std::uint32_t window_background;  // panel fill, splash, side panels
  std::uint32_t raised_surface;     // windows, menus, header bar, cards
  std::uint32_t text;
  std::uint32_t accent;
  std::uint32_t selection_fill;
  std::uint32_t deep_background;  // behind text boxes
  std::uint32_t widget_fill;      // resting buttons, boxes, sliders
  std::uint32_t widget_border;
  std::uint32_t success_text;
  std::uint32_t warning_text;  // failures and warnings
  std::uint32_t card_border;
};

inline constexpr Palette LIGHT{0xFFFAF0, 0xFFFFFF, 0x2B2160, 0xD9821A, 0xFDE0B0, 0xFDF8EE,
                               0xF5EFE3, 0xE3D0AC, 0x1F8A4C, 0xB45309, 0xF0E4CC};
inline constexpr Palette DARK{0x1C192A, 0x272338, 0xECE8FF, 0xD9821A, 0x6B4712, 0x1F1C2E,
                              0x342F48, 0x4A4366, 0x5CD08F, 0xF5A65B, 0x3D3756};

// The flag last passed to apply; false until then.
bool dark();
const Palette& palette();
const Palette& palette(bool dark);

// 0xRRGGBB with an alpha of 0-255, as ImGui's packed ImU32 (ABGR) and as ImVec4.
std::uint32_t packed(std::uint32_t rgb, std::uint8_t alpha = 255);
ImVec4 vec(std::uint32_t rgb, float alpha = 1.0f);

// Stores the flag, installs ImGui's stock dark or light colours afresh, then style(), with every
// size and spacing multiplied by `scale` (pixels per point).
void apply(bool dark, float scale = 1.0f);
// Spacing, sizes and palette on one style, reading the dark flag.
void style(ImGuiStyle& style);

}  // namespace quillfen::theme
