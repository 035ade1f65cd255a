#pragma once
// Layout pieces every tab uses: rows that wrap, measured buttons and tick boxes, exact spacing.
#include <string>

namespace quillfen::app {

// In a wrapping row: starts a new line unless an item of this width still fits after the
// previous one.
void flow_item(float width, bool first);
// The width ImGui gives a button with this label in the current font.
float button_width(const std::string& label);
// The label for a widget in a wrapping row (see flow_item) that is `extra` wider than its text:
// the same label, or, when too wide for the rest of the line, broken onto further lines at its
// spaces (with the same id).
std::string flow_label(const std::string& label, bool first, float extra);
// What a check box or radio button adds to its label's width.
float tick_box_extra();
// The width of a check box or radio button with this label.
float tick_box_width(const std::string& label);
// A button in a wrapping row, with the accent look if asked; true when clicked.
bool flow_button(const std::string& label, bool first, bool accent = false);
// Exactly this many points between the last item and the next one.
void vertical_space(float points);

}  // namespace quillfen::app
