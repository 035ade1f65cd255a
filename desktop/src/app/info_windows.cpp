// The bodies of the About, Keyboard shortcuts and Open-source licenses windows.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app.hpp"
#include "app/info_text.hpp"
#include "app/settings.hpp"
#include "app/widgets/widgets.hpp"
#include "i18n.hpp"
#include "theme.hpp"

namespace quillfen::app {
namespace {

constexpr std::uint32_t HIGHLIGHT_LIGHT = 0xFBF1DC;
constexpr std::uint32_t HIGHLIGHT_DARK = 0x38324E;

// Only some sizes are loaded: the nearest one is scaled to the exact size, in pixels at the
// UI's scale (the loaded fonts are rasterised at it).
void text_at(const std::string& text, ImFont* font, float size, std::uint32_t rgb, bool wrap) {
  ImGui::PushFont(font);
  ImGui::SetWindowFontScale(scaled(size) / font->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, theme::vec(rgb));
  if (wrap) ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
  if (wrap) ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1.0f);
  ImGui::PopFont();
}

void label(const std::string& text, float size = 15) {
  text_at(text, font(size), size, theme::palette().text, true);
}

void space(float points) {
  ImGui::Dummy(ImVec2(0, scaled(points)));
}

// A link label: accent colour, underlined while hovered; true when clicked.
bool link_label(const std::string& text) {
  ImGui::PushStyleColor(ImGuiCol_Text, theme::vec(theme::palette().accent));
  ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
  ImGui::PopStyleColor();
  if (!ImGui::IsItemHovered()) return false;
  ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  ImGui::GetWindowDrawList()->AddLine(ImVec2(min.x, max.y - 1), ImVec2(max.x, max.y - 1),
                                      theme::packed(theme::palette().accent), 1.0f);
  return ImGui::IsMouseClicked(ImGuiMouseButton_Left);
}

}  // namespace

void about_window(App& app) {
  const theme::Palette& colours = theme::palette();
  if (app.icon) {
    ImGui::Image(app.icon->id(), ImVec2(scaled(72), scaled(72)));
    ImGui::SameLine();
  }
  ImGui::BeginGroup();
  text_at(NAME_AND_VERSION, brand_font(22), 22, colours.accent, false);
  label(std::string(maker::OWNERSHIP_NOTICE));
  label(std::string(i18n::text(app.ui_lang, TextKey::MadeToWorkOffline)));
  ImGui::EndGroup();

  space(6);
  label(std::string(i18n::text(app.ui_lang, TextKey::MakesStaticQrCodes)));
  space(6);
  label(
      "QR Code is a registered trademark of DENSO WAVE INCORPORATED in Japan and other "
      "countries.");
  label(std::string(maker::MAKER_TRADEMARKS));
  label(
      "PayPal, Venmo and Cash App are trademarks of their owners. Quillfen is not affiliated "
      "with them.");
  if (link_label(std::string(maker::SOURCE_CODE_ADDRESS))) open_source_code(app);
}

void shortcuts_window(App& app) {
  const bool dark = theme::dark();
  const std::uint32_t text = theme::palette().text;
  const ImU32 highlight = theme::packed(dark ? HIGHLIGHT_DARK : HIGHLIGHT_LIGHT);
  const std::vector<ShortcutRow> rows =
      shortcut_rows(i18n::text(app.ui_lang, TextKey::ShortcutList));
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(scaled(8), scaled(3)));
  const bool grid = ImGui::BeginTable("##shortcuts", 2,
                                      ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_PadOuterX);
  ImGui::PopStyleVar();
  if (!grid) return;
  // Descriptions wrap in the window's width; the keys keep theirs.
  // Measured here rather than by the table, which would know it only a frame later, after the
  // window has fitted its height to text wrapped at the wrong width.
  float key_width = 0;
  for (const ShortcutRow& row : rows) {
    key_width =
        std::max(key_width, font(15)->CalcTextSizeA(scaled(15), 1e9f, 0, row.key.c_str()).x);
  }
  ImGui::TableSetupColumn("key", ImGuiTableColumnFlags_WidthFixed, key_width);
  ImGui::TableSetupColumn("description", ImGuiTableColumnFlags_WidthStretch);
  for (const ShortcutRow& row : rows) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::TableSetBgColor(ImGuiTableBgTarget_CellBg, highlight);
    text_at(row.key, font(15), 15, text, false);
    ImGui::TableSetColumnIndex(1);
    text_at(row.description, font(15), 15, text, true);
  }
  ImGui::EndTable();
}

void licenses_window(App& /*app*/) {
  // The document is built in and never changes: classify its lines once.
  static const std::vector<MarkdownLine> lines = markdown_lines(licenses_markdown());
  const std::uint32_t text = theme::palette().text;
  ImGui::BeginChild("##licenses-scroll", ImVec2(0, 0), false);
  for (const MarkdownLine& line : lines) {
    switch (line.kind) {
      case MarkdownKind::Code:
        // Licence texts read as one block: lines close together.
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing,
                            ImVec2(ImGui::GetStyle().ItemSpacing.x, scaled(2)));
        text_at(line.text, monospace_font(), 11, text, false);
        ImGui::PopStyleVar();
        break;
      case MarkdownKind::TableRow:
        text_at(line.text, font(12.5f), 12.5f, text, true);
        break;
      case MarkdownKind::Heading3:
        space(4);
        text_at(line.text, font(14), 14, text, true);
        break;
      case MarkdownKind::Heading2:
        space(8);
        text_at(line.text, font(16), 16, text, true);
        break;
      case MarkdownKind::Heading1:
        text_at(line.text, font(19), 19, text, true);
        break;
      case MarkdownKind::Bullet:
      case MarkdownKind::Paragraph:
        label(line.text);
        break;
      case MarkdownKind::Space:
        space(4);
        break;
    }
  }
  ImGui::EndChild();
}

}  // namespace quillfen::app
