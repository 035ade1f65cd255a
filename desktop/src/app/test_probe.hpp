#pragma once
// The one seam through which tests watch the program from inside: where items were drawn (so a
// frame-driven test can click them) and when the run loop showed a frame. App::probe is null in
// the program, and every hook tests it before it builds a label or measures anything, so a
// frame that no test watches costs one pointer test per hook.
#include <string>
#include <string_view>
#include <type_traits>

namespace quillfen::app {

// A screen rectangle in pixels.
struct ItemRect {
  float min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  float centre_x() const { return (min_x + max_x) / 2; }
  float centre_y() const { return (min_y + max_y) / 2; }
};

class TestProbe {
 public:
  virtual ~TestProbe() = default;
  // The Make tab's side panel begins: items drawn before it (a password box since hidden) must
  // not stay clickable.
  virtual void forget_items() {}
  // A chip, box or button was drawn, under its label (English in tests).
  virtual void item_drawn(std::string_view /*label*/, const ItemRect& /*rect*/) {}
  // The run loop put a frame on the screen at this time of its clock.
  virtual void frame_shown(double /*seconds*/) {}
};

// The rectangle of the item ImGui drew last.
ItemRect last_item_rect();

// Tells a listening probe where the last item was drawn, under the label made of `parts`
// (texts and numbers, joined as they are).
template <class... Parts>
void remember_item(TestProbe* probe, const Parts&... parts) {
  if (probe == nullptr) return;
  std::string label;
  auto append = [&label](const auto& part) {
    if constexpr (std::is_arithmetic_v<std::decay_t<decltype(part)>>)
      label += std::to_string(part);
    else
      label += std::string_view(part);
  };
  (append(parts), ...);
  probe->item_drawn(label, last_item_rect());
}

}  // namespace quillfen::app
