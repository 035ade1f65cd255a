// The Make tab's style card: colours, dots, eyes, margin, presets, logo, and brand kits.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "app.hpp"
#include "app/chrome.hpp"
#include "app/make/make_tab.hpp"
#include "app/widgets/layout.hpp"
#include "app/widgets/widgets.hpp"
#include "theme.hpp"

namespace quillfen::app {
namespace {

// Draws the style card and applies its choices to the design being edited. The controls write
// directly into app.make.design, and no change is announced: App::refresh_preview finds it by
// comparing the design's JSON with the last one requested. Brand kits are copies of a style and
// logo in app.library.kits; save_as_kit copies from the design into the list and apply_kit copies
// back. Deleting takes two steps: the kit's menu stores its index in confirm_delete_kit, and
// confirm_delete_kit_window erases the entry once the user agrees.
constexpr float GRID_CONTROL_X = 130;
constexpr std::uint32_t SWATCH_RING = 0xC8C8C8;

// Packs the channels as 0xRRGGBB, the form the theme functions take: {0x1B, 0x16, 0x3A} becomes
// 0x1B163A.
std::uint32_t rgb_value(Rgb colour) {
  return static_cast<std::uint32_t>(colour.r) << 16 | static_cast<std::uint32_t>(colour.g) << 8 |
         colour.b;
}

// Leaves the cursor on the caption's line at a fixed distance from the window's left edge, so the
// controls line up however long the translated captions are.
void grid_caption(Lang lang, TextKey key) {
  ImGui::AlignTextToFramePadding();
  sized_text(i18n::text_string(lang, key), 15, theme::palette().text);
  ImGui::SameLine(scaled(GRID_CONTROL_X));
}

void style_grid(App& app) {
  const Lang lang = app.ui_lang;
  Style& style = app.make.design.style;

  grid_caption(lang, TextKey::CodeColor);
  colour_button("##code-colour", style.fg);
  remember_item(app.probe, "code colour");

  grid_caption(lang, TextKey::Background);
  // An empty bg means transparent, so there is a colour to edit only when it holds a value.
  if (style.bg) {
    colour_button("##background-colour", *style.bg);
    ImGui::SameLine();
  }
  bool transparent = !style.bg;
  const std::string transparent_label = i18n::text_string(lang, TextKey::Transparent);
  // Called only on a click. Running it every frame would turn a chosen background back to white.
  if (ImGui::Checkbox(transparent_label.c_str(), &transparent)) set_transparent(style, transparent);
  remember_item(app.probe, transparent_label);

  grid_caption(lang, TextKey::Dots);
  const std::pair<TextKey, Dots> SHAPES[] = {{TextKey::Square, Dots::Square},
                                             {TextKey::Rounded, Dots::Rounded},
                                             {TextKey::Circles, Dots::Circle}};
  // Taken right after the caption, while the cursor stands at the start of the control column;
  // wrapped shapes are moved back to this x.
  const float control_x = ImGui::GetCursorScreenPos().x;
  for (std::size_t i = 0; i < std::size(SHAPES); ++i) {
    const std::string label = i18n::text_string(lang, SHAPES[i].first);
    const ImVec2 size = ImGui::CalcTextSize(label.c_str());
    flow_item(size.x, i == 0);
    // A shape that wraps goes on in the control column, not under the captions.
    if (ImGui::GetCursorScreenPos().x < control_x) {
      ImGui::SetCursorScreenPos(ImVec2(control_x, ImGui::GetCursorScreenPos().y));
    }
    if (ImGui::Selectable(label.c_str(), style.dots == SHAPES[i].second, 0, size)) {
      style.dots = SHAPES[i].second;
    }
    remember_item(app.probe, label);
  }

  const std::string eyes = i18n::text_string(lang, TextKey::RoundedCornerSquares);
  const float eyes_width = tick_box_width(eyes);
  // Under the other controls when the label fits there, else from the start of the line.
  const float indent = scaled(GRID_CONTROL_X) - ImGui::GetStyle().WindowPadding.x;
  // GRID_CONTROL_X counts from the window's edge but the cursor starts after the padding, hence
  // the subtraction above. At scale 1 with padding 8 the indent is 122, so a box 150 wide needs
  // 272 of free width to be indented.
  if (indent + eyes_width <= ImGui::GetContentRegionAvail().x) {
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + indent);
  }
  const std::string eyes_label = flow_label(eyes, true, tick_box_extra());
  ImGui::Checkbox(eyes_label.c_str(), &style.round_corners);
  remember_item(app.probe, eyes);

  grid_caption(lang, TextKey::Margin);
  // Capped before the cast because a large unsigned margin would not fit an int and could turn
  // negative: 4,000,000,000 is shown as 1,000,000.
  int margin = static_cast<int>(std::min<std::uint32_t>(style.quiet_zone, 1'000'000));
  ImGui::SetNextItemWidth(scaled(90));
  // A stored margin outside 1-8 is shown as it is until the user touches the value.
  const bool changed =
      ImGui::DragInt("##margin", &margin, 0.05f, 1, 8, "%d", ImGuiSliderFlags_AlwaysClamp);
  // ImGui leaves a value that is already out of range alone while it is dragged further out.
  if (changed || (ImGui::IsItemActive() && clamp_margin(margin) != style.quiet_zone)) {
    // Also reached without a reported change: pressing on a stored 12 writes 8, since the clamped
    // value differs. Pressing on a stored 5 writes nothing until it is dragged.
    style.quiet_zone = clamp_margin(margin);
  }
  remember_item(app.probe, "margin");
}

void preset_row(App& app) {
  ImDrawList* draw = ImGui::GetWindowDrawList();
  for (std::size_t i = 0; i < COLOUR_PRESETS.size(); ++i) {
    if (i > 0) ImGui::SameLine();
    // The buttons share one label, so the index on the ID stack is what tells them apart.
    ImGui::PushID(static_cast<int>(i));
    const ImVec2 corner = ImGui::GetCursorScreenPos();
    const float s = scaled(1);
    // The button only takes the click and reserves 26 by 26 points; the swatch is painted over
    // that area by hand, background disc first and code colour on top.
    if (ImGui::InvisibleButton("##preset", ImVec2(26 * s, 26 * s)))
      apply_preset(app.make.design.style, i);
    ImGui::PopID();
    remember_item(app.probe, "preset ", i + 1);
    const ImVec2 centre(corner.x + 13 * s, corner.y + 13 * s);
    draw->AddCircleFilled(centre, 13 * s, theme::packed(rgb_value(COLOUR_PRESETS[i].bg)), 32);
    draw->AddCircleFilled(centre, 7 * s, theme::packed(rgb_value(COLOUR_PRESETS[i].fg)), 24);
    // Drawn last so that the outline lies over the edge of the fill; a white background could
    // otherwise blend into a light card.
    draw->AddCircle(centre, 13 * s, theme::packed(SWATCH_RING), 32, s);
  }
}

void logo_row(App& app) {
  const Lang lang = app.ui_lang;
  ImGui::AlignTextToFramePadding();
  sized_text(i18n::text_string(lang, TextKey::LogoInTheMiddle), 15, theme::palette().text);
  const std::string add = i18n::text_string(lang, TextKey::AddLogo);
  if (flow_button(add, false)) app.import_logo(app.now());
  remember_item(app.probe, add);
  // Remove is offered only while a logo is set, and removing it leaves the rest of the style as it
  // was.
  if (app.make.design.logo_png) {
    const std::string remove = i18n::text_string(lang, TextKey::Remove);
    if (flow_button(remove, false)) app.make.design.logo_png.reset();
    remember_item(app.probe, remove);
  }
}

// Clicks inside the loop only note an index, and the kit is applied once after it. The list must
// not change while the loop holds a reference to one of its entries, so Delete stores an index
// here too.
void kit_chips(App& app) {
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const ImGuiStyle& style = ImGui::GetStyle();
  std::optional<std::size_t> apply;
  for (std::size_t i = 0; i < app.library.kits.size(); ++i) {
    const BrandKit& kit = app.library.kits[i];
    ImGui::PushID(static_cast<int>(i));
    const float button_width = ImGui::CalcTextSize(kit.name.c_str()).x + style.FramePadding.x * 2;
    const float s = scaled(1);
    // Swatch, gap and button are measured as one item so that a line break cannot part them: 22 +
    // 8 + 60 asks for 90 at scale 1.
    flow_item(22 * s + style.ItemSpacing.x + button_width, i == 0);
    const float frame_height = ImGui::GetFrameHeight();
    const ImVec2 corner = ImGui::GetCursorScreenPos();
    // Centres the swatch on the button's height: a frame of 30 puts it 4 lower. The maximum keeps
    // it from rising above the row when the frame is under 22.
    const ImVec2 swatch_corner(corner.x, corner.y + std::max(0.0f, (frame_height - 22 * s) / 2));
    ImGui::SetCursorScreenPos(swatch_corner);
    if (ImGui::InvisibleButton("##swatch", ImVec2(22 * s, 22 * s))) apply = i;
    const ImVec2 centre(swatch_corner.x + 11 * s, swatch_corner.y + 11 * s);
    // A transparent kit is shown on white.
    const std::uint32_t fill = kit.style.bg ? rgb_value(*kit.style.bg) : 0xFFFFFF;
    draw->AddCircleFilled(centre, 11 * s, theme::packed(fill), 24);
    draw->AddCircleFilled(centre, 6 * s, theme::packed(rgb_value(kit.style.fg)), 20);
    ImGui::SameLine();
    // Keeps the x that SameLine chose but returns to the top of the row, since the swatch may have
    // been moved down.
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, corner.y));
    // ImGui needs a label or an ID for a button, so a kit without a name gets a hidden one.
    if (ImGui::Button(kit.name.empty() ? "##kit" : kit.name.c_str())) apply = i;
    remember_item(app.probe, "kit ", kit.name);
    // Belongs to the last item, the name button, so a right click there opens the menu and one on
    // the swatch does not. EndPopup may be called only when this returned true.
    if (ImGui::BeginPopupContextItem("##kit-menu")) {
      if (ImGui::MenuItem(i18n::text_string(app.ui_lang, TextKey::Delete).c_str())) {
        app.make.confirm_delete_kit = i;
        ImGui::CloseCurrentPopup();
      }
      remember_item(app.probe, "kit menu delete");
      ImGui::EndPopup();
    }
    ImGui::PopID();
  }
  if (apply) apply_kit(app, *apply);
}

void kit_save_row(App& app) {
  const Lang lang = app.ui_lang;
  const std::string save = i18n::text_string(lang, TextKey::SaveAsKit);
  const float button_width =
      ImGui::CalcTextSize(save.c_str()).x + ImGui::GetStyle().FramePadding.x * 2;
  // The box takes what the button leaves, but at least 80 points: 300 free with a button of 90 and
  // spacing 8 gives 202, while 150 free would give 52 and so becomes 80.
  ImGui::SetNextItemWidth(std::max(scaled(80), ImGui::GetContentRegionAvail().x - button_width -
                                                   ImGui::GetStyle().ItemSpacing.x));
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(scaled(8), scaled(6)));
  const std::string hint = i18n::text_string(lang, TextKey::KitName);
  // With this flag the result is true on Enter, not on each edit, so typing alone never saves a
  // kit.
  const bool entered = ImGui::InputTextWithHint("##kit-name", hint.c_str(), &app.make.kit_name,
                                                ImGuiInputTextFlags_EnterReturnsTrue);
  ImGui::PopStyleVar();
  remember_item(app.probe, "kit name");
  ImGui::SameLine();
  const bool clicked = ImGui::Button(save.c_str());
  remember_item(app.probe, save);
  if (entered || clicked) app.save_as_kit(app.now());
}

}  // namespace

void apply_preset(Style& style, std::size_t index) {
  if (index >= COLOUR_PRESETS.size()) return;
  style.fg = COLOUR_PRESETS[index].fg;
  // A preset always sets a background, so it also ends transparency.
  style.bg = COLOUR_PRESETS[index].bg;
}

void set_transparent(Style& style, bool transparent) {
  if (transparent)
    style.bg.reset();
  else
    style.bg = Rgb{0xFF, 0xFF, 0xFF};
}

// -3 becomes 1, 5 stays 5 and 12 becomes 8. The wide parameter type lets the limits be applied
// before the value is narrowed.
std::uint32_t clamp_margin(long long value) {
  const long long stored = std::max(0LL, value);
  return static_cast<std::uint32_t>(std::clamp(stored, 1LL, 8LL));
}

void apply_kit(App& app, std::size_t index) {
  if (index >= app.library.kits.size()) return;
  const BrandKit& kit = app.library.kits[index];
  // A copy, so later edits to the design leave the kit unchanged. The payload and the design's
  // name are not touched.
  app.make.design.style = kit.style;
  // A kit without a logo gives a design without one: the kit is the whole look.
  app.make.design.logo_png = kit.logo_png;
}

void style_section(App& app) {
  const Lang lang = app.ui_lang;
  const std::uint32_t text = theme::palette().text;
  sized_text(i18n::text_string(lang, TextKey::Style), 19, text, true);
  style_grid(app);
  // Runs after the grid is drawn, so the colours of a clicked preset appear in the grid's buttons
  // one frame later.
  preset_row(app);
  logo_row(app);
  ImGui::Dummy(ImVec2(0, scaled(4)));
  sized_text(i18n::text_string(lang, TextKey::BrandKit), 19, text, true);
  ImGui::PushTextWrapPos(0);
  const std::string save_once = i18n::text_string(lang, TextKey::SaveColorsOnce);
  ImGui::TextUnformatted(save_once.c_str(), save_once.c_str() + save_once.size());
  ImGui::PopTextWrapPos();
  kit_chips(app);
  kit_save_row(app);
}

void confirm_delete_kit_window(App& app, bool& done) {
  const Lang lang = app.ui_lang;
  const std::optional<std::size_t> index = app.make.confirm_delete_kit;
  // The index was stored in an earlier frame, so it is checked against the list's present size
  // before use.
  const bool in_range = index && *index < app.library.kits.size();
  const std::string name = in_range ? app.library.kits[*index].name : std::string();
  const std::string line = i18n::text_string(lang, TextKey::BrandKit) + ": " + name;
  ImGui::TextUnformatted(line.c_str(), line.c_str() + line.size());
  const Confirmation choice = delete_or_cancel(app);
  // With an index out of range nothing is erased, but the window still finishes through done.
  // Erasing moves every later kit down by one.
  if (choice == Confirmation::Delete && in_range)
    app.library.kits.erase(app.library.kits.begin() + static_cast<std::ptrdiff_t>(*index));
  if (choice != Confirmation::Waiting) done = true;
}

}  // namespace quillfen::app

namespace quillfen {

void App::save_as_kit(double now) {
  std::string name(trim(make.kit_name));
  // A name of nothing but spaces counts as empty. With two kits stored, the default name ends in
  // 3.
  if (name.empty()) {
    name = std::string(i18n::text(ui_lang, TextKey::BrandKit)) + " " +
           std::to_string(library.kits.size() + 1);
  }
  BrandKit kit{name, make.design.style, make.design.logo_png};
  // Names are compared exactly after trimming, so a different capital makes a new kit. A match is
  // overwritten in place and keeps its position in the list.
  auto same = std::find_if(library.kits.begin(), library.kits.end(),
                           [&](const BrandKit& stored) { return stored.name == name; });
  if (same != library.kits.end())
    *same = std::move(kit);
  else
    library.kits.push_back(std::move(kit));
  make.kit_name.clear();
  // The toast appears only when save_library reports success; the list in memory has been updated
  // by then in either case.
  if (save_library()) set_toast(std::string(i18n::text(ui_lang, TextKey::Saved)), true, now);
}

}  // namespace quillfen
