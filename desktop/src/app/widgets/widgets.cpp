/*
 * Builds the program's ImGui fonts and draws its themed widgets. load_fonts fills the file-level
 * font table, glyph ranges and scale, which font(), scaled() and through them the widgets read
 * afterwards. Fallback faces merge into the font added just before them, so the order of adding
 * matters. Widgets undo their own pushes of fonts, colours, ids and wrap positions before they
 * return, except that begin_card leaves an id, a group and a split draw list open for end_card to
 * close in the same window.
 */
#include "app/widgets/widgets.hpp"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/widgets/fallback_fonts.hpp"
#include "fonts.hpp"
#include "theme.hpp"

namespace quillfen::app {
namespace {

constexpr std::array<float, 7> SIZES{15.0f, 12.5f, 16.0f, 19.0f, 22.0f, 26.0f, 40.0f};
// loaded[i] is the font for SIZES[i], null until load_fonts has run.
std::array<ImFont*, SIZES.size()> loaded{};
float scale_factor = 1.0f;
ImFont* monospace = nullptr;

// Glyph ranges handed to the atlas: it keeps pointers to them until it is built again.
std::vector<std::unique_ptr<ImVector<ImWchar>>> glyph_ranges;

// Returns a zero-terminated range list owned by glyph_ranges. Each list has its own heap object,
// so adding further lists does not move those already handed out. Without characters and embedded
// ranges the list is the terminator alone.
const ImWchar* ranges_of(const std::vector<char32_t>& characters, bool embedded) {
  ImFontGlyphRangesBuilder builder;
  if (embedded) {
    for (const auto& [first, last] : EMBEDDED_RANGES) {
      for (char32_t c = first; c <= last; ++c) builder.AddChar(static_cast<ImWchar>(c));
    }
  }
  for (char32_t c : characters) {
    // A character beyond ImWchar would be cut to a different one by the cast: with 16 bits,
    // U+1F600 would become U+F600.
    if (c <= IM_UNICODE_CODEPOINT_MAX) builder.AddChar(static_cast<ImWchar>(c));
  }
  auto& ranges = glyph_ranges.emplace_back(std::make_unique<ImVector<ImWchar>>());
  builder.BuildRanges(ranges.get());
  return ranges->Data;
}

// The system faces behind the font just added, each for the characters it was found for.
void merge_fallbacks(const FallbackFonts* fallbacks, const std::vector<const ImWchar*>& ranges,
                     float pixels) {
  if (fallbacks == nullptr) return;
  for (std::size_t i = 0; i < fallbacks->faces().size(); ++i) {
    const FallbackFonts::Face& face = fallbacks->faces()[i];
    // A face may be loaded for print alone, or have turned out to lack the character it was tried
    // for; it then has nothing to give the window. ranges[i] still lines up, as load_fonts makes a
    // list for empty faces too.
    if (face.characters.empty()) continue;
    ImFontConfig config;
    // Merging puts the glyphs into the font added last, so this must come before another font is
    // added.
    config.MergeMode = true;
    config.FontDataOwnedByAtlas = false;  // FallbackFonts keeps the bytes
    config.FontNo = static_cast<int>(face.file.index);
    config.OversampleH = 2;
    ImGui::GetIO().Fonts->AddFontFromMemoryTTF(const_cast<unsigned char*>(face.file.bytes->data()),
                                               static_cast<int>(face.file.bytes->size()), pixels,
                                               &config, ranges[i]);
  }
}

// Invisible format characters take no room and show nothing, in every font.
void add_invisible(const FallbackFonts* fallbacks) {
  if (fallbacks == nullptr || fallbacks->invisible().empty()) return;
  for (ImFont* each : ImGui::GetIO().Fonts->Fonts) {
    for (char32_t c : fallbacks->invisible()) {
      if (c > IM_UNICODE_CODEPOINT_MAX) continue;
      const auto wide = static_cast<ImWchar>(c);
      // A plain FindGlyph would answer with the fallback glyph for a missing character, and
      // nothing would be added.
      if (each->FindGlyphNoFallback(wide) == nullptr) {
        each->AddGlyph(nullptr, wide, 0, 0, 0, 0, 0, 0, 0, 0, 0);
      }
    }
    // The new glyphs are found only once the lookup table is made again.
    each->BuildLookupTable();
  }
}

void circle_badge(std::uint32_t rgb, const std::string& text, bool warning) {
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const ImVec2 corner = ImGui::GetCursorScreenPos();
  const float s = scaled(1);
  // Drawing on the draw list does not move the cursor, so the Dummy reserves the 20-point square
  // that SameLine then continues from.
  ImGui::Dummy(ImVec2(20 * s, 20 * s));
  const ImVec2 centre(corner.x + 10 * s, corner.y + 10 * s);
  draw->AddCircleFilled(centre, 10 * s, theme::packed(rgb), 24);
  const ImU32 white = IM_COL32(255, 255, 255, 255);
  if (warning) {
    draw->AddLine(ImVec2(centre.x, centre.y - 5.5f * s), ImVec2(centre.x, centre.y + 1.5f * s),
                  white, 2.2f * s);
    draw->AddCircleFilled(ImVec2(centre.x, centre.y + 5 * s), 1.4f * s, white, 12);
  } else {
    const ImVec2 points[] = {ImVec2(centre.x - 4.5f * s, centre.y + 0.2f * s),
                             ImVec2(centre.x - 1.3f * s, centre.y + 3.6f * s),
                             ImVec2(centre.x + 4.8f * s, centre.y - 3.6f * s)};
    draw->AddPolyline(points, 3, white, ImDrawFlags_None, 2.2f * s);
  }
  ImGui::SameLine();
  ImGui::AlignTextToFramePadding();
  // A long text wraps beside the circle.
  ImGui::PushTextWrapPos(0);
  sized_text(text, 16, rgb);
  ImGui::PopTextWrapPos();
}

}  // namespace

void load_fonts(float scale, const FallbackFonts* fallbacks) {
  scale_factor = scale;
  ImGuiIO& io = ImGui::GetIO();
  // This frees the ranges a previous atlas pointed to, so that atlas must have been cleared
  // before, as reload_fonts does.
  glyph_ranges.clear();
  const auto bytes = fonts::semibold_font();
  static const std::vector<char32_t> none;
  const ImWchar* embedded_ranges =
      ranges_of(fallbacks != nullptr ? fallbacks->embedded_extra() : none, true);
  // One list per face, in the order of faces(), shared by all the sizes below.
  std::vector<const ImWchar*> fallback_ranges;
  if (fallbacks != nullptr) {
    for (const FallbackFonts::Face& face : fallbacks->faces()) {
      fallback_ranges.push_back(ranges_of(face.characters, false));
    }
  }
  // Each size is a font of its own, rasterised at its points times the scale: at scale 1.5, 15
  // points become 22.5 pixels.
  for (std::size_t i = 0; i < SIZES.size(); ++i) {
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;  // static data: the atlas must not free it
    config.OversampleH = 2;
    // "fredoka 12.5", with a decimal point under every system language.
    char size[16];
    // to_chars writes no terminating zero, so the name is made from both ends of the text. One
    // decimal is fixed: 15 gives "15.0".
    char* end = std::to_chars(size, size + sizeof size, SIZES[i], std::chars_format::fixed, 1).ptr;
    const std::string name = "fredoka " + std::string(size, end);
    std::snprintf(config.Name, sizeof(config.Name), "%s", name.c_str());
    loaded[i] = io.Fonts->AddFontFromMemoryTTF(const_cast<unsigned char*>(bytes.data()),
                                               static_cast<int>(bytes.size()), SIZES[i] * scale,
                                               &config, embedded_ranges);
    merge_fallbacks(fallbacks, fallback_ranges, SIZES[i] * scale);
  }
  ImFontConfig monospace_config;
  // As AddFontDefault sets it up without a configuration: pixel-snapped, drawn for 13 pixels.
  monospace_config.OversampleH = monospace_config.OversampleV = 1;
  monospace_config.PixelSnapH = true;
  monospace_config.SizePixels = 13.0f * scale;
  monospace = io.Fonts->AddFontDefault(&monospace_config);
  merge_fallbacks(fallbacks, fallback_ranges, 13.0f * scale);
  if (fallbacks != nullptr) {
    // add_invisible searches and extends finished fonts, so the atlas has to be built first.
    // Without fallbacks it is left unbuilt here.
    io.Fonts->Build();
    add_invisible(fallbacks);
  }
}

void reload_fonts(const FallbackFonts& fallbacks) {
  // Clear destroys the fonts, so loaded and monospace point to nothing valid until load_fonts
  // fills them again, and no ImFont pointer taken earlier may be used afterwards.
  ImGui::GetIO().Fonts->Clear();
  load_fonts(scale_factor, &fallbacks);
}

float ui_scale() {
  return scale_factor;
}

ImFont* font(float size) {
  ImFont* best = nullptr;
  float best_distance = 0;
  for (std::size_t i = 0; i < SIZES.size(); ++i) {
    if (loaded[i] == nullptr) continue;
    const float distance = std::fabs(SIZES[i] - size);
    // The strict comparison gives a tie to the earlier entry: 17.5 is 1.5 away from both 16 and 19
    // and gets 16.
    if (best == nullptr || distance < best_distance) {
      best = loaded[i];
      best_distance = distance;
    }
  }
  return best != nullptr ? best : ImGui::GetFont();
}

ImFont* brand_font(float size) {
  return font(size);
}

ImFont* monospace_font() {
  return monospace != nullptr ? monospace : ImGui::GetFont();
}

void sized_text(const std::string& text, float size, std::uint32_t rgb, bool brand) {
  ImGui::PushFont(brand ? brand_font(size) : font(size));
  ImGui::PushStyleColor(ImGuiCol_Text, theme::vec(rgb));
  // Drawn without printf formatting, so a percent sign in the text appears as it is.
  ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
  ImGui::PopStyleColor();
  ImGui::PopFont();
}

void wrapped_text(const std::string& text, float size, std::uint32_t rgb) {
  ImGui::PushTextWrapPos(0);
  sized_text(text, size, rgb);
  ImGui::PopTextWrapPos();
}

float text_width(const std::string& text, float size, bool brand) {
  ImFont* face = brand ? brand_font(size) : font(size);
  // Measures without making the font current. The wrap width 0 turns wrapping off, and the result
  // is in pixels because the font's size already includes the scale.
  return face->CalcTextSizeA(face->FontSize, 1e9f, 0, text.c_str(), text.c_str() + text.size()).x;
}

void centre_next(float width) {
  const float available = ImGui::GetContentRegionAvail().x;
  // An item wider than the room stays at the cursor: 100 in 300 moves it by 100, while 300 in 200
  // would give -50 and moves it by 0.
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (available - width) / 2));
}

bool colour_button(const char* id, Rgb& colour) {
  float values[3] = {colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f};
  if (!ImGui::ColorEdit3(id, values, ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoLabel)) {
    return false;
  }
  auto channel = [](float value) {
    // Clamped first, as a value outside 0 to 1 would not fit the byte. Rounding gives an untouched
    // channel its old value back: 128 / 255 times 255 is 128 again, where cutting off could yield
    // 127.
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
  };
  colour = Rgb{channel(values[0]), channel(values[1]), channel(values[2])};
  return true;
}

bool text_field(const char* label, std::string& text, const char* hint) {
  // Every field's box is called "##field", so the label's id scope is what keeps them apart; two
  // fields in the same scope need different labels.
  ImGui::PushID(label);
  sized_text(label, 15, theme::palette().text);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(scaled(8), scaled(6)));
  ImGui::SetNextItemWidth(-1);
  const bool changed = ImGui::InputTextWithHint("##field", hint, &text);
  ImGui::PopStyleVar();
  ImGui::PopID();
  return changed;
}

bool text_area(const char* label, std::string& text) {
  ImGui::PushID(label);
  sized_text(label, 15, theme::palette().text);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(scaled(8), scaled(6)));
  // The width -1 reaches to the right edge, and the height 0 takes ImGui's default of about eight
  // lines.
  const bool changed = ImGui::InputTextMultiline("##area", &text, ImVec2(-1, 0));
  ImGui::PopStyleVar();
  ImGui::PopID();
  return changed;
}

bool accent_button(const char* label) {
  const std::uint32_t accent = theme::palette().accent;
  ImGui::PushStyleColor(ImGuiCol_Button, theme::vec(accent));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, theme::vec(accent, 0.9f));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, theme::vec(accent, 0.75f));
  ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 1, 1, 1));
  const bool clicked = ImGui::Button(label);
  // The count must match the four pushes above, or later widgets would inherit or lose colours.
  ImGui::PopStyleColor(4);
  return clicked;
}

void tick_badge(std::uint32_t rgb, const std::string& text) {
  circle_badge(rgb, text, false);
}

void status_badge(std::uint32_t rgb, const std::string& text, bool warning) {
  circle_badge(rgb, text, warning);
}

// ImGui 1.86 cannot auto-size a child window, so a card is a group drawn on a foreground
// channel, with its fill put behind it on the background channel once its size is known.
OpenCard begin_card(const char* id) {
  ImGui::PushID(id);
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  // A draw list cannot be split again while it is split, so a card must not be opened inside
  // another in the same window.
  window->DrawList->ChannelsSplit(2);
  window->DrawList->ChannelsSetCurrent(1);
  OpenCard card;
  const ImVec2 start = ImGui::GetCursorScreenPos();
  card.start_x = start.x;
  card.start_y = start.y;
  card.saved_work_max = window->WorkRect.Max.x;
  card.saved_content_max = window->ContentRegionRect.Max.x;
  // Widgets sized to "all the available width" stop 16 points before the card's right edge.
  const float margin = scaled(16);
  window->WorkRect.Max.x -= margin;
  window->ContentRegionRect.Max.x -= margin;
  ImGui::SetCursorScreenPos(ImVec2(start.x + margin, start.y + margin));
  // The group starts each further line at this cursor's x, which keeps the left margin, and gives
  // end_card one rectangle around the whole content.
  ImGui::BeginGroup();
  return card;
}

void end_card(const OpenCard& card) {
  ImGui::EndGroup();
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImVec2 start(card.start_x, card.start_y);
  window->WorkRect.Max.x = card.saved_work_max;
  window->ContentRegionRect.Max.x = card.saved_content_max;
  // EndGroup leaves the group as the last item, so its rectangle has to be read before the Dummy
  // below replaces it.
  const ImVec2 group_end = ImGui::GetItemRectMax();
  // The card spans the full width from before the narrowing, whatever its content's width; only
  // the height follows the content. At scale 1, content 100 high makes a card 132 high.
  const ImVec2 end(card.saved_work_max, group_end.y + scaled(16));
  // Channel 0 is merged beneath channel 1, so the fill drawn now lies under the content drawn
  // earlier.
  window->DrawList->ChannelsSetCurrent(0);
  const theme::Palette& colours = theme::palette();
  window->DrawList->AddRectFilled(start, end, theme::packed(colours.raised_surface), scaled(16));
  window->DrawList->AddRect(start, end, theme::packed(colours.card_border), scaled(16), 0,
                            scaled(1));
  window->DrawList->ChannelsMerge();
  // One Dummy over the whole card makes the layout go on below its bottom margin and not right
  // after the content.
  ImGui::SetCursorScreenPos(start);
  ImGui::Dummy(ImVec2(end.x - start.x, end.y - start.y));
  ImGui::PopID();
}

void spinner(float diameter, double now, bool centred) {
  const ImVec2 corner = ImGui::GetCursorScreenPos();
  const float left =
      centred ? corner.x + std::max((ImGui::GetContentRegionAvail().x - diameter) / 2, 0.0f)
              : corner.x;
  ImGui::Dummy(ImVec2(diameter, diameter));
  // The stroke is 3 points wide and reaches 1.5 beyond the radius, so taking off 2 keeps the arc
  // inside the reserved square.
  const float radius = diameter / 2 - scaled(2);
  const ImVec2 centre(left + diameter / 2, corner.y + diameter / 2);
  // The angle follows the clock and not the frame count: 4 radians a second, a full turn in about
  // 1.57 seconds. The remainder is taken in double, so a large clock value does not make the
  // motion jerky.
  const float start = static_cast<float>(std::fmod(now * 4.0, 2 * IM_PI));
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->PathArcTo(centre, radius, start, start + IM_PI * 1.5f, 24);
  draw->PathStroke(theme::packed(theme::palette().accent), ImDrawFlags_None, scaled(3));
}

}  // namespace quillfen::app
