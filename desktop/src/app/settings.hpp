#pragma once
// The Settings menu of the header, feedback by mail, and the information windows.
#include <string>

namespace quillfen {
class App;
class Platform;
namespace app {

void settings_menu(App& app, double now);
void send_feedback(App& app, bool liked);
// Hands the link to the system's URL handler and returns at once; failures are silent.
void open_url(Platform& platform, const std::string& link);
void about_window(App& app);
void shortcuts_window(App& app);
void licenses_window(App& app);

}  // namespace app
}  // namespace quillfen
