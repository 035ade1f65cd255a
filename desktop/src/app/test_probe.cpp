/*
 * Reads ImGui's last item, so it must run before another item is submitted.
 */
#include "app/test_probe.hpp"

#include <imgui.h>

namespace quillfen::app {

ItemRect last_item_rect() {
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  return ItemRect{min.x, min.y, max.x, max.y};
}

}  // namespace quillfen::app
