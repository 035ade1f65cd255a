// Layout pieces every tab uses: rows that wrap, measured buttons and tick boxes, exact spacing.
#include "app/widgets/layout.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "app/widgets/widgets.hpp"

namespace quillfen::app {
void flow_item(float width, bool first) {
  if (first) return;
  const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
  // Where SameLine would put the item; otherwise the cursor is at the start of the next line.
  const float after =
      ImGui::GetCurrentWindow()->DC.CursorPosPrevLine.x + ImGui::GetStyle().ItemSpacing.x;
  if (after + width <= right + 0.5f) ImGui::SameLine();
}

float button_width(const std::string& label) {
  return ImGui::CalcTextSize(label.c_str(), nullptr, true).x + ImGui::GetStyle().FramePadding.x * 2;
}

namespace {

// The text with line breaks at spaces so that each line plus `extra` fits the width; the same
// text when it fits already. text_width is the whole text's width, measured by the caller.
std::string broken_text(const std::string& text, float text_width, float width, float extra) {
  if (text_width + extra <= width) return text;
  std::string out, line;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    const std::string longer = line.empty() ? word : line + " " + word;
    if (!line.empty() && ImGui::CalcTextSize(longer.c_str()).x + extra > width) {
      out += line + "\n";
      line = word;
    } else {
      line = longer;
    }
    start = end + 1;
  }
  return out + line;
}

}  // namespace

std::string flow_label(const std::string& label, bool first, float extra) {
  const std::size_t id_at = label.find("##");
  const std::string visible = label.substr(0, id_at);
  const float visible_width = ImGui::CalcTextSize(visible.c_str()).x;
  flow_item(visible_width + extra, first);
  const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
  const std::string shown =
      broken_text(visible, visible_width, right - ImGui::GetCursorScreenPos().x, extra);
  if (shown == visible) return label;
  // A broken label keeps the widget's id.
  return shown + (id_at == std::string::npos ? "###" + label : label.substr(id_at));
}

bool flow_button(const std::string& label, bool first, bool accent) {
  const std::string text = flow_label(label, first, ImGui::GetStyle().FramePadding.x * 2);
  return accent ? accent_button(text.c_str()) : ImGui::Button(text.c_str());
}

float tick_box_extra() {
  return ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x;
}

float tick_box_width(const std::string& label) {
  return tick_box_extra() + ImGui::CalcTextSize(label.c_str()).x;
}

void vertical_space(float points) {
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y + scaled(points));
}

}  // namespace quillfen::app
