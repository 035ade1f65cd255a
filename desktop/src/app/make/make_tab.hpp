#pragma once
// The Make tab: payload form and style editor (side panel), preview and export (central panel).
// The panels only decide when to act; what a chip, swatch or button does is one of the plain
// functions below (or an App method), so tests reach it without a window.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <variant>
#include "app/test_probe.hpp"
#include "i18n.hpp"
#include "payload.hpp"
#include "pipeline.hpp"
#include "records.hpp"
#include "render.hpp"
#include "textures.hpp"

namespace quillfen {
class App;
struct Preview;
// The preview of the current design at 640 px, or why it could not be made.
struct Preview {
  struct Rendered {
    Generated generated;
    Texture texture;  // "qr"
  };
  std::string key;  // Design::to_json of the design it was made from
  std::variant<Rendered, std::uint8_t> outcome = std::uint8_t{0};  // RenderError::code()
  PayloadKind kind = PayloadKind::Link;                            // the kind of that design

  const Rendered* rendered() const { return std::get_if<Rendered>(&outcome); }
  std::optional<std::uint8_t> error() const {
    if (const auto* code = std::get_if<std::uint8_t>(&outcome)) return *code;
    return std::nullopt;
  }
};

// The Make tab's state: the design being edited and its preview.
struct MakeState {
  Design design;
  std::optional<std::size_t> editing_index;
  std::optional<Preview> preview;
  LogoTextCache preview_logo_text;  // keeps the per-frame fingerprint from encoding the logo
  std::string kit_name;
  std::optional<std::size_t> confirm_delete_kit;
};

namespace app {

void make_tab_inputs(App& app);
void make_tab_preview(App& app);

// Body of the "Delete" window for the brand kit in confirm_delete_kit; sets done after Delete
// or Cancel.
void confirm_delete_kit_window(App& app, bool& done);

// ---- Payload form (make_form.cpp) ----
void payload_form(App& app);
void kind_picker(App& app);
// The chip text of a kind ("Link", "Wi-Fi", ...); also the kind names of My codes and Scan.
TextKey kind_name_key(PayloadKind kind);
// A chip click: an empty payload of the new kind, no name, no link to a saved code. Choosing
// the current kind changes nothing.
void choose_kind(App& app, PayloadKind kind);
// The message under the fields for a preview's render error code; only codes 1-12 have one.
std::optional<std::string> validation_message(Lang lang, std::optional<std::uint8_t> error_code);
// The text in the failed-preview square for a render error code (0-14).
std::string failed_preview_text(Lang lang, std::uint8_t error_code);

// ---- Style section and brand kits (make_style.cpp) ----
void style_section(App& app);
struct ColourPreset {
  Rgb fg, bg;
};
inline constexpr std::array<ColourPreset, 6> COLOUR_PRESETS{{
    {{0x1B, 0x16, 0x3A}, {0xFF, 0xFF, 0xFF}},
    {{0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}},
    {{0x8A, 0x3C, 0x00}, {0xFF, 0xF6, 0xE3}},
    {{0x0B, 0x4F, 0x3A}, {0xF0, 0xFB, 0xF4}},
    {{0x5A, 0x1D, 0x8A}, {0xFA, 0xF5, 0xFF}},
    {{0x0D, 0x3B, 0x66}, {0xF2, 0xF8, 0xFF}},
}};
// Code and background colour of a preset; dots, eyes and margin stay.
void apply_preset(Style& style, std::size_t index);
// Ticked: no background; unticked: white, whatever colour was set before.
void set_transparent(Style& style, bool transparent);
// A margin typed or dragged in: negative becomes 0, then 1 to 8.
std::uint32_t clamp_margin(long long value);
// The kit's style and logo become the design's; an index out of range does nothing.
void apply_kit(App& app, std::size_t index);

// ---- Preview (make_preview.cpp) ----
// Points reserved below the code square for warning lines; 0 without a rendered preview.
float reserved_height(const Preview* preview, PayloadKind kind);
// Side of the code square for the panel's available width and height.
float picture_side(float width, float height, float reserved);

// ---- Export (make_export.cpp) ----
// The chosen path with `extension` added when its file name has none.
std::filesystem::path with_default_extension(const std::filesystem::path& path,
                                             const std::string& extension);
// The file-name stem of a payload: "qr-" and up to five words of its label, or "qr-code".
std::string slug_of(const Payload& payload);
// The height of the export row drawn in a width: more than one line when it wraps.
float export_row_height(Lang lang, float width);
// The export row under the preview; disabled unless `enabled`.
void export_row(App& app, bool enabled);

}  // namespace app
}  // namespace quillfen
