// The Settings menu: language, look, the shortcut list, feedback by mail, About and licences.
#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "app.hpp"
#include "app/settings.hpp"
#include "i18n.hpp"
#include "platform/platform.hpp"
#include "theme.hpp"

namespace quillfen::app {
namespace {

constexpr Lang LANGUAGES[] = {Lang::En, Lang::Es, Lang::Fr, Lang::Pt, Lang::De};

struct LookEntry {
  ThemeChoice theme;
  TextKey label;
};
constexpr LookEntry LOOKS[] = {
    {ThemeChoice::System, TextKey::SameAsWindows},
    {ThemeChoice::Light, TextKey::Light},
    {ThemeChoice::Dark, TextKey::Dark},
};

// OpenPopup and BeginPopup must get the same id at the same level of the id stack, or the menu
// never shows.
constexpr const char* MENU_ID = "##settings-menu";

// An entry that is chosen already when the pointer button goes down on it.
bool menu_entry(const std::string& label, bool selected) {
  return ImGui::Selectable(label.c_str(), selected, ImGuiSelectableFlags_SelectOnClick);
}

// Works in place and goes on behind the inserted text, so a `to` that contains `from` cannot loop.
// `from` must not be empty.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

void choose_language(App& app, Lang lang, double now) {
  app.ui_lang = lang;
  // Texts the user edited stay in the old language, and the sheet is marked changed only when its
  // texts were refilled.
  if (!app.print.print_texts_edited) {
    app.fill_print_texts();
    mark_sheet_changed(app.print, now);
  }
  app.save_library();
}

void choose_look(App& app, ThemeChoice theme) {
  app.library.theme = theme;
  // The look is not switched here in the middle of a frame; emptying this value leaves that to the
  // next one.
  app.applied_dark.reset();
  app.save_library();
}

std::string feedback_link(bool liked) {
  // English whatever the UI language, so that every mail reads the same to the maker.
  std::string subject =
      std::string(NAME_AND_VERSION) + " feedback: " + (liked ? "I like it" : "Something's wrong");
  replace_all(subject, " ", "%20");
  replace_all(subject, ":", "%3A");
  replace_all(subject, "'", "%27");
  return "mailto:" + std::string(maker::FEEDBACK_ADDRESS) + "?subject=" + subject;
}

void send_feedback(App& app, bool liked) {
  open_url(app.platform, feedback_link(liked));
}

void open_url(Platform& platform, const std::string& link) {
  // Whether a browser or mail program appears is the system's business: nothing to report.
  (void)platform.open_link(link);
}

void open_source_code(App& app) {
  open_url(app.platform, "https://" + std::string(maker::SOURCE_CODE_ADDRESS));
}

void settings_menu(App& app, double now) {
  const theme::Palette& colours = theme::palette();
  // A copy for the whole frame: after a language is chosen below, the remaining labels are still
  // drawn in the old one until the next call.
  const Lang lang = app.ui_lang;
  ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, theme::vec(colours.selection_fill));
  ImGui::PushStyleColor(ImGuiCol_Text, theme::vec(colours.text));
  // ImGui takes the id from "###" onwards, so the button stays the same widget when its label
  // changes language.
  const std::string label = i18n::text_string(lang, TextKey::Settings) + "###settings";
  if (ImGui::Button(label.c_str())) ImGui::OpenPopup(MENU_ID);
  // Undoes the three pushes above before the popup begins, so the menu's own buttons keep the
  // normal colours.
  ImGui::PopStyleColor(3);
  // A drop-down: under the button, its right edge on the button's.
  const ImVec2 below(ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y + 4);
  // The pivot (1, 0) puts the popup's top right corner at `below`. That point comes from the last
  // item drawn, so no other widget may come between the button and these lines.
  ImGui::SetNextWindowPos(below, ImGuiCond_Appearing, ImVec2(1, 0));

  // EndPopup belongs only to a BeginPopup that returned true, hence the return without it.
  if (!ImGui::BeginPopup(MENU_ID)) return;
  ImGui::TextUnformatted(i18n::text_string(lang, TextKey::Language).c_str());
  for (Lang entry : LANGUAGES) {
    ImGui::PushID(static_cast<int>(entry));
    // Compared with app.ui_lang rather than `lang`, so entries after a newly chosen one already
    // see the new language.
    if (menu_entry(std::string(i18n::language_name(entry)), entry == app.ui_lang)) {
      choose_language(app, entry, now);
    }
    ImGui::PopID();
  }

  ImGui::Separator();
  ImGui::TextUnformatted(i18n::text_string(lang, TextKey::Look).c_str());
  for (const LookEntry& entry : LOOKS) {
    if (menu_entry(i18n::text_string(lang, entry.label), app.library.theme == entry.theme)) {
      choose_look(app, entry.theme);
    }
  }

  ImGui::Separator();
  // A Button leaves the popup open, unlike the selectable entries above, which close it
  // themselves; so each button below closes it explicitly.
  if (ImGui::Button(i18n::text_string(lang, TextKey::KeyboardShortcuts).c_str())) {
    app.show_shortcuts = true;
    ImGui::CloseCurrentPopup();
  }

  ImGui::Separator();
  ImGui::TextUnformatted(i18n::text_string(lang, TextKey::SendFeedback).c_str());
  if (ImGui::Button(i18n::text_string(lang, TextKey::ILikeIt).c_str())) {
    send_feedback(app, true);
    ImGui::CloseCurrentPopup();
  }
  ImGui::SameLine();
  if (ImGui::Button(i18n::text_string(lang, TextKey::SomethingWrong).c_str())) {
    send_feedback(app, false);
    ImGui::CloseCurrentPopup();
  }
  ImGui::TextUnformatted(i18n::text_string(lang, TextKey::OpensEmailApp).c_str());

  ImGui::Separator();
  if (ImGui::Button(i18n::text_string(lang, TextKey::About).c_str())) {
    // Only a flag is set: the window is not part of this popup and outlives its closing.
    app.show_about = true;
    ImGui::CloseCurrentPopup();
  }
  if (ImGui::Button(i18n::text_string(lang, TextKey::OpenSourceLicenses).c_str())) {
    app.show_licenses = true;
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

}  // namespace quillfen::app
