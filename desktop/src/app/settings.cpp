// Stub: will hold the Settings menu (language, look, shortcuts, feedback, About, licences) and
// the bodies of the About, Keyboard shortcuts and Open-source licenses windows.
#include "app/settings.hpp"

#include "app.hpp"
#include "platform/platform.hpp"

namespace quillfen::app {

void settings_menu(App& /*app*/, double /*now*/) {}
void send_feedback(App& /*app*/, bool /*liked*/) {}
void open_url(Platform& platform, const std::string& link) { platform.open_link(link); }
void about_window(App& /*app*/) {}
void shortcuts_window(App& /*app*/) {}
void licenses_window(App& /*app*/) {}

}  // namespace quillfen::app
