#pragma once
// The My codes tab: the grid of saved codes, and the delete confirmation.
namespace quillfen {
class App;
namespace app {

void my_codes_tab(App& app, double now);
// Body of the "Delete" window for the code in confirm_delete_code; sets done after Delete or
// Cancel.
void confirm_delete_code_window(App& app, bool& done);

}  // namespace app
}  // namespace quillfen
