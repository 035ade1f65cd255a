#pragma once
// The Settings menu of the header, feedback by mail, and the information windows.
#include <string>
#include <string_view>

#include "records.hpp"

namespace quillfen {
class App;
class Platform;
namespace app {

// The maker's settings: where feedback goes, where the source code lives, and the notices the
// About window shows. They are the same in every UI language.
namespace maker {
inline constexpr std::string_view FEEDBACK_ADDRESS = "feedback@quillfen.app";
// Shown without its scheme; "https://" is put in front when the link is opened.
inline constexpr std::string_view SOURCE_CODE_ADDRESS = "quillfen.app/source";
inline constexpr std::string_view OWNERSHIP_NOTICE = "\xC2\xA9 2026 Tallowmer LLC";
inline constexpr std::string_view MAKER_TRADEMARKS =
    "Quillfen and the Quillfen mascot are trademarks of Tallowmer LLC.";
}  // namespace maker

// The drop-down behind the header's Settings button.
void settings_menu(App& app, double now);

// What the menu's entries do.
// The UI language; refills the print texts unless the user edited them; saves the library.
void choose_language(App& app, Lang lang, double now);
// The saved look; the next frame applies it.
void choose_look(App& app, ThemeChoice theme);

// "mailto:" + the feedback address + "?subject=" + the encoded English subject.
std::string feedback_link(bool liked);
void send_feedback(App& app, bool liked);
// Hands the link to the system's URL handler and returns at once; failures are silent.
void open_url(Platform& platform, const std::string& link);
// The About window's source-code link: the address with "https://" in front.
void open_source_code(App& app);

// Window bodies; App::ui owns the windows themselves.
void about_window(App& app);
void shortcuts_window(App& app);
void licenses_window(App& app);

}  // namespace app
}  // namespace quillfen
