// The My codes tab: a wrapping grid of saved-code cards with thumbnails, renaming, opening and
// deleting.
#include "app/my_codes_tab.hpp"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <optional>
#include <string>

#include "app.hpp"
#include "app/make_tab.hpp"
#include "app/widgets.hpp"
#include "pipeline.hpp"
#include "theme.hpp"

namespace quillfen {
namespace {

constexpr float CARD_INNER_WIDTH = 200;
constexpr float CARD_MARGIN = 16;
constexpr float CARD_OUTER_WIDTH = CARD_INNER_WIDTH + 2 * CARD_MARGIN;
constexpr float THUMBNAIL_POINTS = 150;
constexpr float NAME_BOX_WIDTH = 180;
constexpr std::uint32_t THUMBNAIL_PIXELS = 180;
constexpr std::uint32_t KIND_NAME_COLOUR = 0xD9821A;

// What the cards of one frame asked for; acted on once the whole grid is drawn, the last card
// drawn winning.
struct CardRequests {
  bool save = false;
  std::optional<std::size_t> open;
  std::optional<std::size_t> remove;
};

// Draws the thumbnail again only when the code's fingerprint moved on; a failed generation
// keeps the older entry and is tried again next frame.
void refresh_thumbnail(App& app, std::size_t index) {
  const Design& code = app.library.codes[index];
  std::optional<CachedTexture>& entry = app.thumbnails[index];
  std::string key = code.to_json(app.thumbnail_logo_texts[index]);
  if (entry && entry->key == key) return;
  std::expected<Generated, RenderError> generated = core::generate(code, THUMBNAIL_PIXELS);
  if (!generated) return;
  entry.reset();  // the old texture goes before the new one is made
  entry = CachedTexture{Texture(app.textures, "thumb" + std::to_string(index), generated->image),
                        std::move(key)};
}

// Moves the cursor so that an item of this width sits in the middle of the card's column.
void centre_in_card(float column_left, float width) {
  ImGui::SetCursorScreenPos(
      ImVec2(column_left + std::max(0.0f, (app::scaled(CARD_INNER_WIDTH) - width) / 2),
             ImGui::GetCursorScreenPos().y));
}

// Draws card i with its top left corner at the cursor; gives its bottom right corner.
ImVec2 card(App& app, std::size_t index, CardRequests& requests) {
  const theme::Palette& colours = theme::palette();
  ImGui::PushID(static_cast<int>(index));
  // Items are recorded for tests as "card <i> <item>".
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // The card's content goes on the front channel; its fill goes behind once its height is known.
  draw->ChannelsSplit(2);
  draw->ChannelsSetCurrent(1);
  const ImVec2 start = ImGui::GetCursorScreenPos();
  const float column_left = start.x + app::scaled(CARD_MARGIN);
  ImGui::SetCursorScreenPos(ImVec2(column_left, start.y + app::scaled(CARD_MARGIN)));
  ImGui::BeginGroup();
  ImGui::Dummy(ImVec2(app::scaled(CARD_INNER_WIDTH), 0));

  if (const std::optional<CachedTexture>& thumbnail = app.thumbnails[index]) {
    centre_in_card(column_left, app::scaled(THUMBNAIL_POINTS));
    ImGui::Image(thumbnail->texture.id(),
                 ImVec2(app::scaled(THUMBNAIL_POINTS), app::scaled(THUMBNAIL_POINTS)));
  }

  Design& code = app.library.codes[index];
  const std::string kind = i18n::text_string(app.ui_lang, app::kind_name_key(code.payload.kind()));
  centre_in_card(column_left, ImGui::CalcTextSize(kind.c_str()).x);
  app::sized_text(kind, ImGui::GetFontSize(), KIND_NAME_COLOUR);

  const std::string hint = i18n::text_string(app.ui_lang, TextKey::NameOnlyYou);
  centre_in_card(column_left, app::scaled(NAME_BOX_WIDTH));
  ImGui::SetNextItemWidth(app::scaled(NAME_BOX_WIDTH));
  if (ImGui::InputTextWithHint("##name", hint.c_str(), &code.name)) requests.save = true;
  app::remember_item(app.probe, "card ", index, " name");

  const std::string open = i18n::text_string(app.ui_lang, TextKey::Open);
  const std::string remove = i18n::text_string(app.ui_lang, TextKey::Delete);
  centre_in_card(column_left, app::button_width(open) + ImGui::GetStyle().ItemSpacing.x +
                                  app::button_width(remove));
  if (app::accent_button(open.c_str())) requests.open = index;
  app::remember_item(app.probe, "card ", index, " ", open);
  ImGui::SameLine();
  if (ImGui::Button(remove.c_str())) requests.remove = index;
  app::remember_item(app.probe, "card ", index, " ", remove);
  ImGui::EndGroup();

  const ImVec2 end(start.x + app::scaled(CARD_OUTER_WIDTH),
                   ImGui::GetItemRectMax().y + app::scaled(CARD_MARGIN));
  draw->ChannelsSetCurrent(0);
  draw->AddRectFilled(start, end, theme::packed(colours.raised_surface), app::scaled(16));
  draw->AddRect(start, end, theme::packed(colours.card_border), app::scaled(16), 0, app::scaled(1));
  draw->ChannelsMerge();
  ImGui::SetCursorScreenPos(start);
  ImGui::Dummy(ImVec2(end.x - start.x, end.y - start.y));
  app::remember_item(app.probe, "card ", index, " card");
  ImGui::PopID();
  return end;
}

void empty_state(const App& app) {
  const std::string message = i18n::text_string(app.ui_lang, TextKey::NoSavedCodes);
  ImGui::Dummy(ImVec2(0, app::scaled(80)));
  ImGui::PushFont(app::font(16));
  const float width = ImGui::CalcTextSize(message.c_str()).x;
  ImGui::PopFont();
  const float available = ImGui::GetContentRegionAvail().x;
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (available - width) / 2));
  app::sized_text(message, 16, theme::palette().text);
}

}  // namespace

void App::open_saved_code(std::size_t index) {
  if (index >= library.codes.size()) return;
  design = library.codes[index].clone();
  editing_index = index;
  print_texts_edited = false;
  tab = Tab::Make;
}

bool App::delete_saved_code(std::size_t index) {
  if (index >= library.codes.size()) return false;
  library.codes.erase(library.codes.begin() + static_cast<std::ptrdiff_t>(index));
  if (index < thumbnails.size()) {
    thumbnails.erase(thumbnails.begin() + static_cast<std::ptrdiff_t>(index));
  }
  // Each logo text stays with its code, as each thumbnail does.
  if (index < thumbnail_logo_texts.size()) {
    thumbnail_logo_texts.erase(thumbnail_logo_texts.begin() + static_cast<std::ptrdiff_t>(index));
  }
  if (editing_index) {
    if (*editing_index == index)
      editing_index.reset();
    else if (*editing_index > index)
      --*editing_index;
  }
  return true;
}

namespace app {

void my_codes_tab(App& app, double /*now*/) {
  if (app.library.codes.empty()) {
    empty_state(app);
    return;
  }
  // App::ui sizes the list before it calls here; kept in step again in case a caller did not.
  app.thumbnails.resize(app.library.codes.size());
  app.thumbnail_logo_texts.resize(app.library.codes.size());

  CardRequests requests;
  ImGui::BeginChild("##my-codes", ImVec2(0, 0), false);
  // Cards are placed by hand: a card without a picture is shorter, and the next line has to
  // start below the tallest card of the line before.
  const ImVec2 spacing = ImGui::GetStyle().ItemSpacing;
  const float left = ImGui::GetCursorScreenPos().x;
  const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
  ImVec2 next = ImGui::GetCursorScreenPos();
  float line_bottom = next.y;
  for (std::size_t i = 0; i < app.library.codes.size(); ++i) {
    if (i > 0 && next.x + app::scaled(CARD_OUTER_WIDTH) > right)
      next = ImVec2(left, line_bottom + spacing.y);
    refresh_thumbnail(app, i);
    ImGui::SetCursorScreenPos(next);
    const ImVec2 end = card(app, i, requests);
    line_bottom = std::max(line_bottom, end.y);
    next.x = end.x + spacing.x;
  }
  ImGui::EndChild();

  if (requests.save) app.save_library();
  if (requests.open) app.open_saved_code(*requests.open);
  if (requests.remove) app.confirm_delete_code = *requests.remove;
}

void confirm_delete_code_window(App& app, bool& done) {
  const std::string question = i18n::text_string(app.ui_lang, TextKey::DeleteThisCode);
  ImGui::TextUnformatted(question.c_str(), question.c_str() + question.size());
  const std::string remove = i18n::text_string(app.ui_lang, TextKey::Delete);
  const std::string cancel = i18n::text_string(app.ui_lang, TextKey::Cancel);
  const bool delete_clicked = accent_button(remove.c_str());
  remember_item(app.probe, "confirm ", remove);
  ImGui::SameLine();
  const bool cancel_clicked = ImGui::Button(cancel.c_str());
  remember_item(app.probe, "confirm ", cancel);
  // An index that no longer names a code leaves the window open; Cancel still closes it.
  if (delete_clicked && app.confirm_delete_code &&
      app.delete_saved_code(*app.confirm_delete_code)) {
    done = true;
  }
  if (cancel_clicked) done = true;
}

}  // namespace app
}  // namespace quillfen
