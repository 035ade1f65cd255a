#pragma once
// The Make tab: payload form and style editor (side panel), preview and export (central panel).
namespace quillfen {
class App;
namespace app {

void make_tab_inputs(App& app);
void make_tab_preview(App& app);
// Body of the "Delete" window for the brand kit in confirm_delete_kit; sets done after Delete
// or Cancel.
void confirm_delete_kit_window(App& app, bool& done);

}  // namespace app
}  // namespace quillfen
