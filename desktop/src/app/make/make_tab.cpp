// The Make tab's side panel (payload form and style card in one scrolling column).
#include "app/make/make_tab.hpp"

#include <imgui.h>

#include "app.hpp"
#include "app/widgets/layout.hpp"
#include "app/widgets/widgets.hpp"

namespace quillfen::app {
void make_tab_inputs(App& app) {
  if (app.probe != nullptr) app.probe->forget_items();
  ImGui::BeginChild("##make-inputs", ImVec2(0, 0), false);
  const OpenCard payload_card = begin_card("payload-card");
  payload_form(app);
  end_card(payload_card);
  vertical_space(10);
  const OpenCard style_card = begin_card("style-card");
  style_section(app);
  end_card(style_card);
  ImGui::EndChild();
}

}  // namespace quillfen::app
