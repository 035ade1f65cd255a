#pragma once
// The Print tab: sheet settings (side panel) and the sheet preview with its exports.
namespace quillfen {
class App;
namespace app {

// Sets changed when any setting was edited in this frame.
void print_tab_form(App& app, bool& changed);
void print_tab_preview(App& app, bool exportable, double now);

}  // namespace app
}  // namespace quillfen
