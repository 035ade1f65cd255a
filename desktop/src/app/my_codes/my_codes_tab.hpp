#pragma once
// The My codes tab: the grid of saved codes, and the delete confirmation.
#include <cstddef>
#include <optional>
#include <vector>

#include "app/cached_texture.hpp"
#include "records.hpp"

namespace quillfen {
class App;
// The My codes tab's state: the cards' thumbnails and the delete confirmation.
struct MyCodesState {
  std::vector<std::optional<CachedTexture>> thumbnails;
  // One per card, in the cards' order like thumbnails, so each logo is encoded again only when
  // it changes.
  std::vector<LogoTextCache> thumbnail_logo_texts;
  std::optional<std::size_t> confirm_delete_code;
};

namespace app {

void my_codes_tab(App& app, double now);
// Body of the "Delete" window for the code in confirm_delete_code; sets done after Delete or
// Cancel.
void confirm_delete_code_window(App& app, bool& done);

}  // namespace app
}  // namespace quillfen
