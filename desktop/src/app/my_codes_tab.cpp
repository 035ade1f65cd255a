// Stub: will hold the My codes tab: saved-code cards with thumbnails, renaming, opening and
// deleting, and storing the current design.
#include "app/my_codes_tab.hpp"

#include "app.hpp"

namespace quillfen {

namespace app {

void my_codes_tab(App& /*app*/, double /*now*/) {}
void confirm_delete_code_window(App& /*app*/, bool& done) { done = true; }

}  // namespace app
}  // namespace quillfen
