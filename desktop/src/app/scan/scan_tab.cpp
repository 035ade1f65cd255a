// The Scan tab's two panels: the picture input with the last scanned picture, and the cards of
// what the picture holds.
#include "app/scan/scan_tab.hpp"

#include <imgui.h>

#include <algorithm>

#include "app.hpp"
#include "app/widgets/layout.hpp"
#include "app/widgets/widgets.hpp"
#include "theme.hpp"

namespace quillfen::app::scan {
namespace {

// The kind chips' names, in PayloadKind order.
constexpr TextKey KIND_NAMES[PAYLOAD_KIND_COUNT] = {
    TextKey::Link,  TextKey::Review,      TextKey::WiFi,        TextKey::Contact,
    TextKey::Email, TextKey::Phone,       TextKey::TextMessage, TextKey::PlainText,
    TextKey::Event, TextKey::MapLocation, TextKey::PaymentLink,
};

constexpr float TEXT_AREA_MAX_HEIGHT = 160;
constexpr int TEXT_ROWS = 4;
constexpr float PICTURE_MAX_SIDE = 360;

// A label with a stable id, so that a change of language keeps the widget's state.
std::string labelled(Lang lang, TextKey key, const char* id) {
  return std::string(i18n::text(lang, key)) + "###" + id;
}

// The symbol text in a read-only box the user can select and copy from. The box is as tall as
// its lines (at least four rows) and sits in a scroll area of at most 160 points, so a long
// text scrolls inside its own card.
void text_box(const std::string& text) {
  ImGui::PushFont(monospace_font());
  const ImGuiStyle& style = ImGui::GetStyle();
  const float line = ImGui::GetTextLineHeight();
  const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  const ImVec2 text_size = ImGui::CalcTextSize(text.c_str(), text.c_str() + text.size());
  const float box_height =
      static_cast<float>(std::max(lines, TEXT_ROWS)) * line + style.FramePadding.y * 2;
  const float area_width = ImGui::GetContentRegionAvail().x;
  const float area_height = std::min(box_height, scaled(TEXT_AREA_MAX_HEIGHT));
  const float box_width = std::max(area_width, text_size.x + style.FramePadding.x * 2 + line);
  const bool scrolls = box_height > area_height || box_width > area_width;
  // Room for the scroll bars that the box's own size makes necessary.
  const float bars = scrolls ? style.ScrollbarSize : 0;
  // The id stack holds the result's index, so each card keeps its own scroll position.
  ImGui::BeginChild("##text-area", ImVec2(area_width, area_height + bars), false,
                    ImGuiWindowFlags_HorizontalScrollbar);
  std::string copy = text;  // afresh every frame: nothing typed survives
  ImGui::InputTextMultiline("##text", copy.data(), copy.size() + 1,
                            ImVec2(box_width - bars, box_height), ImGuiInputTextFlags_ReadOnly);
  ImGui::EndChild();
  ImGui::PopFont();
}

}  // namespace

bool offers_copy(const Inspection& result) {
  if (!result.payload) return false;
  return std::all_of(result.warnings.begin(), result.warnings.end(), [](const LinkWarning& w) {
    return w.kind == LinkWarning::Kind::NotHttps || w.kind == LinkWarning::Kind::ShortLink ||
           w.kind == LinkWarning::Kind::DynamicService;
  });
}

void scan_tab_input(App& app) {
  const theme::Palette& colours = theme::palette();
  const Lang lang = app.ui_lang;
  const OpenCard card = begin_card("scan-input");
  sized_text(std::string(i18n::text(lang, TextKey::Scan)), 19, colours.text, true);
  wrapped_text(std::string(i18n::text(lang, TextKey::CheckBeforeTrust)), 15, colours.text);
  ImGui::Dummy(ImVec2(0, scaled(6)));
  if (accent_button(labelled(lang, TextKey::OpenPicture, "open-picture").c_str())) {
    app.open_picture(app.now());
  }
  ImGui::SameLine();
  if (ImGui::Button(labelled(lang, TextKey::PastePicture, "paste-picture").c_str())) {
    app.paste_picture(app.now());
  }
  if (app.scan.scan_picture && *app.scan.scan_picture) {
    const Texture& picture = *app.scan.scan_picture;
    const float width = static_cast<float>(picture.width());
    const float height = static_cast<float>(picture.height());
    // At most 360 points, and never larger than its own pixels.
    const float side = scaled(PICTURE_MAX_SIDE);
    const float scale = std::min({side / width, side / height, 1.0f});
    ImGui::Dummy(ImVec2(0, scaled(8)));
    ImGui::Image(picture.id(), ImVec2(width * scale, height * scale));
  }
  end_card(card);
}

void result_card(const Inspection& result, std::size_t index, Lang lang, Requests& requests) {
  const theme::Palette& colours = theme::palette();
  ImGui::PushID(static_cast<int>(index));
  // The card fills the width it is given, whatever its content.
  ImGui::Dummy(ImVec2(ImGui::GetContentRegionAvail().x, 0));

  sized_text(std::string(i18n::text(lang, TextKey::InsideThisCode)), 18, colours.text, true);
  const TextKey kind = result.payload ? KIND_NAMES[static_cast<std::size_t>(result.payload->kind())]
                                      : TextKey::PlainText;
  const std::string kind_name(i18n::text(lang, kind));
  ImGui::PushFont(font(16));
  const float kind_width = ImGui::CalcTextSize(kind_name.c_str()).x;
  ImGui::PopFont();
  const float heading_y = ImGui::GetCursorPosY();
  flow_item(kind_width, false);
  // The smaller kind name sits on the heading's baseline.
  if (ImGui::GetCursorPosY() < heading_y) {
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() +
                         std::max(0.0f, brand_font(18)->Ascent - font(16)->Ascent));
  }
  sized_text(kind_name, 16, colours.accent);

  text_box(result.text);

  if (!result.warnings.empty()) {
    sized_text(std::string(i18n::text(lang, TextKey::HeadsUp)), 16, colours.warning_text);
    for (const LinkWarning& warning : result.warnings) {
      wrapped_text("\xE2\x80\xA2 " + warning_text(lang, warning), 15, colours.warning_text);
    }
  } else if (result.payload && (result.payload->kind() == PayloadKind::Link ||
                                result.payload->kind() == PayloadKind::Review)) {
    tick_badge(colours.success_text, std::string(i18n::text(lang, TextKey::NoWarningSigns)));
  }

  const bool copy = offers_copy(result);
  if (copy) {
    if (flow_button(labelled(lang, TextKey::MakeNeverExpiringCopy, "make-copy"), true, true)) {
      requests.make_copy = index;
    }
  }
  if (flow_button(labelled(lang, TextKey::CopyText, "copy-text"), !copy)) {
    requests.copy_text = index;
  }
  ImGui::PopID();
}

void scan_tab_results(App& app, double now) {
  const theme::Palette& colours = theme::palette();
  const Lang lang = app.ui_lang;
  if (app.scan.scan_found_nothing) {
    ImGui::Dummy(ImVec2(0, scaled(30)));
    status_badge(colours.warning_text, std::string(i18n::text(lang, TextKey::NoCodeFound)), true);
    return;
  }
  if (!app.scan.scan_results.empty()) {
    Requests requests;
    ImGui::BeginChild("##scan-results", ImVec2(0, 0), false);
    for (std::size_t i = 0; i < app.scan.scan_results.size(); ++i) {
      const std::string id = "result-" + std::to_string(i);
      const OpenCard card = begin_card(id.c_str());
      result_card(app.scan.scan_results[i], i, lang, requests);
      end_card(card);
      ImGui::Dummy(ImVec2(0, scaled(8)));
    }
    ImGui::EndChild();
    if (requests.copy_text) app.copy_scan_text(*requests.copy_text, now);
    if (requests.make_copy) app.make_copy_of_scan(*requests.make_copy);
    return;
  }
  const std::string hint(i18n::text(lang, TextKey::DropItHere));
  ImGui::Dummy(ImVec2(0, scaled(80)));
  ImGui::PushFont(font(16));
  const float available = ImGui::GetContentRegionAvail().x;
  const float width = std::min(ImGui::CalcTextSize(hint.c_str()).x, available);
  const float start = ImGui::GetCursorPosX();
  ImGui::SetCursorPosX(start + (available - width) / 2);
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
  ImGui::TextUnformatted(hint.c_str(), hint.c_str() + hint.size());
  ImGui::PopTextWrapPos();
  ImGui::PopFont();
}

}  // namespace quillfen::app::scan
