// The Make tab's side panel (payload form and style card in one scrolling column) and the
// record of item rectangles that frame-driven tests click.
#include "app/make_tab.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <map>

#include "app.hpp"
#include "app/widgets.hpp"

namespace quillfen::app {
namespace {

std::map<std::string, ItemRect, std::less<>>& item_rects() {
  static std::map<std::string, ItemRect, std::less<>> rects;
  return rects;
}

}  // namespace

void remember_item(std::string_view label) {
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  auto& rects = item_rects();
  const auto found = rects.find(label);
  const ItemRect rect{min.x, min.y, max.x, max.y};
  if (found != rects.end()) found->second = rect;
  else rects.emplace(std::string(label), rect);
}

std::optional<ItemRect> make_item_rect(std::string_view label) {
  const auto& rects = item_rects();
  const auto found = rects.find(label);
  if (found == rects.end()) return std::nullopt;
  return found->second;
}

void flow_item(float width, bool first) {
  if (first) return;
  const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
  ImGui::SameLine();
  if (ImGui::GetCursorScreenPos().x + width > right + 0.5f) ImGui::NewLine();
}

void vertical_space(float points) {
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y + points);
}

void make_tab_inputs(App& app) {
  // Items not drawn this frame (a hidden password box) must not stay clickable for tests.
  item_rects().clear();
  ImGui::BeginChild("##make-inputs", ImVec2(0, 0), false);
  begin_card("payload-card");
  payload_form(app);
  end_card();
  vertical_space(10);
  begin_card("style-card");
  style_section(app);
  end_card();
  ImGui::EndChild();
}

}  // namespace quillfen::app
