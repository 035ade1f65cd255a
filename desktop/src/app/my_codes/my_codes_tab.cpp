// The My codes tab: a wrapping grid of saved-code cards with thumbnails, renaming, opening and
// deleting.
#include "app/my_codes/my_codes_tab.hpp"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app.hpp"
#include "app/chrome.hpp"
#include "app/make/make_tab.hpp"
#include "app/widgets/layout.hpp"
#include "app/widgets/widgets.hpp"
#include "app/workers.hpp"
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
// Pictures are kept for the rows in view and this many rows above and below it, and made in
// advance for them; everything further away is released.
constexpr int ROWS_KEPT_AROUND_VIEW = 3;
// Pictures uploaded in one frame, so that a burst of finished thumbnails never stalls a frame.
constexpr std::size_t UPLOADS_PER_FRAME = 6;
constexpr double WORK_POLL_SECONDS = 1.0 / 60;

// What the cards of one frame asked for; acted on once the whole grid is drawn, the last card
// drawn winning.
struct CardRequests {
  bool save = false;
  std::optional<std::size_t> open;
  std::optional<std::size_t> remove;
};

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

  if (const std::optional<CachedTexture>& thumbnail = app.my_codes.thumbnails[index]) {
    centre_in_card(column_left, app::scaled(THUMBNAIL_POINTS));
    ImGui::Image(thumbnail->texture.id(),
                 ImVec2(app::scaled(THUMBNAIL_POINTS), app::scaled(THUMBNAIL_POINTS)));
  }

  Design& code = app.library.codes[index];
  const std::string kind = i18n::text_string(app.ui_lang, app::kind_name_key(code.payload.kind()));
  centre_in_card(column_left, ImGui::CalcTextSize(kind.c_str()).x);
  app::sized_text(kind, ImGui::GetFontSize(), colours.accent);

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

// Keeps the pictures of the cards near the view in step with their codes: finished pictures
// are uploaded (a few per frame), missing or outdated ones are asked of the workers in the
// given order, and pictures of cards far from the view are released.
void refresh_thumbnails(App& app, app::BackgroundWork& work, const std::vector<std::size_t>& near,
                        std::size_t keep_begin, std::size_t keep_end) {
  const std::size_t count = app.library.codes.size();
  std::vector<std::string> keys(near.size());
  auto key_of = [&](std::size_t n) -> const std::string& {
    if (keys[n].empty()) {
      const std::size_t i = near[n];
      keys[n] = app.library.codes[i].to_json(app.my_codes.thumbnail_logo_texts[i]);
    }
    return keys[n];
  };
  auto upload = [&] {
    std::vector<app::ThumbnailWorker::Result> fresh = work.thumbnails.take();
    for (app::ThumbnailWorker::Result& result : fresh) work.finished.push_back(std::move(result));
    std::size_t uploads = 0;
    std::erase_if(work.finished, [&](app::ThumbnailWorker::Result& result) {
      const std::size_t i = result.index;
      // A card moved away, changed since, or out of reach: nothing to show.
      if (i >= count || i < keep_begin || i >= keep_end) return true;
      if (result.key != app.library.codes[i].to_json(app.my_codes.thumbnail_logo_texts[i]))
        return true;
      if (!result.picture) {
        work.failed.insert(std::move(result.key));
        return true;
      }
      if (uploads == UPLOADS_PER_FRAME) return false;
      ++uploads;
      std::optional<CachedTexture>& entry = app.my_codes.thumbnails[i];
      entry.reset();  // the old texture goes before the new one is made
      entry = CachedTexture{Texture(app.textures, "thumb" + std::to_string(i), *result.picture),
                            std::move(result.key)};
      return true;
    });
  };
  upload();

  std::vector<app::ThumbnailWorker::Want> wanted;
  for (std::size_t n = 0; n < near.size(); ++n) {
    const std::size_t i = near[n];
    const std::string& key = key_of(n);
    const std::optional<CachedTexture>& entry = app.my_codes.thumbnails[i];
    if (entry && entry->key == key) continue;
    if (work.failed.contains(key)) continue;
    const bool waiting = std::any_of(work.finished.begin(), work.finished.end(),
                                     [&](const app::ThumbnailWorker::Result& result) {
                                       return result.index == i && result.key == key;
                                     });
    if (!waiting) wanted.push_back({i, &key, &app.library.codes[i]});
  }
  work.thumbnails.want(wanted);
  // Inline work (tests) is done by now: its pictures show from the next frame, as they would
  // have with the threads.
  upload();

  for (std::size_t i = 0; i < count; ++i) {
    if ((i < keep_begin || i >= keep_end) && app.my_codes.thumbnails[i])
      app.my_codes.thumbnails[i].reset();
  }
  // The run loop draws only on input or when asked: a frame shows pictures as they are ready.
  if (work.thumbnails.busy() || !work.finished.empty()) app.request_repaint(WORK_POLL_SECONDS);
}

}  // namespace

void App::open_saved_code(std::size_t index) {
  if (index >= library.codes.size()) return;
  make.design = library.codes[index].clone();
  make.editing_index = index;
  print.print_texts_edited = false;
  tab = Tab::Make;
}

bool App::delete_saved_code(std::size_t index) {
  if (index >= library.codes.size()) return false;
  library.codes.erase(library.codes.begin() + static_cast<std::ptrdiff_t>(index));
  if (index < my_codes.thumbnails.size()) {
    my_codes.thumbnails.erase(my_codes.thumbnails.begin() + static_cast<std::ptrdiff_t>(index));
  }
  // Each logo text stays with its code, as each thumbnail does.
  if (index < my_codes.thumbnail_logo_texts.size()) {
    my_codes.thumbnail_logo_texts.erase(my_codes.thumbnail_logo_texts.begin() +
                                        static_cast<std::ptrdiff_t>(index));
  }
  if (make.editing_index) {
    if (*make.editing_index == index)
      make.editing_index.reset();
    else if (*make.editing_index > index)
      --*make.editing_index;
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
  const std::size_t count = app.library.codes.size();
  app.my_codes.thumbnails.resize(count);
  app.my_codes.thumbnail_logo_texts.resize(count);
  BackgroundWork& work = background(app);

  CardRequests requests;
  ImGui::BeginChild("##my-codes", ImVec2(0, 0), false);
  // Cards sit in rows of equal height (a card without its picture is shorter, yet the next row
  // starts below a full card), so that only the rows in view need to be drawn.
  const ImVec2 spacing = ImGui::GetStyle().ItemSpacing;
  const float card_width = scaled(CARD_OUTER_WIDTH);
  const float left = ImGui::GetCursorScreenPos().x;
  const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
  const std::size_t per_row =
      1 + static_cast<std::size_t>(
              std::max(0.0f, (right - left - card_width) / (card_width + spacing.x)));
  const std::size_t rows = (count + per_row - 1) / per_row;
  if (work.card_height <= 0) {
    // Until a card has been drawn: margins, the width spacer, picture, kind, name box, buttons.
    const float frame = ImGui::GetFrameHeight();
    work.card_height = 2 * scaled(CARD_MARGIN) + 4 * spacing.y + scaled(THUMBNAIL_POINTS) +
                       ImGui::GetFontSize() + 2 * frame;
  }
  const float row_height = work.card_height;

  // The cards of the rows in view, in drawing order: their pictures are wanted first.
  std::vector<std::size_t> in_view;
  int first_row = 0, end_row = 0;
  ImGuiListClipper clipper;
  clipper.Begin(static_cast<int>(rows), row_height + spacing.y);
  while (clipper.Step()) {
    if (end_row == 0 || clipper.DisplayStart < first_row) first_row = clipper.DisplayStart;
    end_row = std::max(end_row, clipper.DisplayEnd);
    for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
      const float top = ImGui::GetCursorScreenPos().y;
      const std::size_t begin = static_cast<std::size_t>(row) * per_row;
      for (std::size_t i = begin; i < std::min(count, begin + per_row); ++i) {
        ImGui::SetCursorScreenPos(
            ImVec2(left + static_cast<float>(i - begin) * (card_width + spacing.x), top));
        const ImVec2 end = card(app, i, requests);
        // A card drawn without its picture tells the full height too.
        float height = end.y - top;
        if (!app.my_codes.thumbnails[i]) height += scaled(THUMBNAIL_POINTS) + spacing.y;
        work.card_height = height;
        in_view.push_back(i);
      }
      ImGui::SetCursorScreenPos(ImVec2(left, top));
      ImGui::Dummy(
          ImVec2(static_cast<float>(per_row) * (card_width + spacing.x) - spacing.x, row_height));
    }
  }
  clipper.End();
  ImGui::EndChild();

  // The cards near the view: those in it, then the rows below it, then those above.
  const std::size_t keep_begin =
      static_cast<std::size_t>(std::max(0, first_row - ROWS_KEPT_AROUND_VIEW)) * per_row;
  const std::size_t keep_end =
      std::min(count, static_cast<std::size_t>(end_row + ROWS_KEPT_AROUND_VIEW) * per_row);
  std::vector<std::size_t> near = in_view;
  const std::size_t view_end = in_view.empty() ? keep_begin : in_view.back() + 1;
  const std::size_t view_begin = in_view.empty() ? keep_begin : in_view.front();
  for (std::size_t i = view_end; i < keep_end; ++i) near.push_back(i);
  for (std::size_t i = view_begin; i-- > keep_begin;) near.push_back(i);
  refresh_thumbnails(app, work, near, keep_begin, keep_end);

  if (requests.save) app.save_library();
  if (requests.open) app.open_saved_code(*requests.open);
  if (requests.remove) app.my_codes.confirm_delete_code = *requests.remove;
}

void confirm_delete_code_window(App& app, bool& done) {
  const std::string question = i18n::text_string(app.ui_lang, TextKey::DeleteThisCode);
  ImGui::TextUnformatted(question.c_str(), question.c_str() + question.size());
  const Confirmation choice = delete_or_cancel(app);
  // An index that no longer names a code leaves the window open; Cancel still closes it.
  if (choice == Confirmation::Delete && app.my_codes.confirm_delete_code &&
      app.delete_saved_code(*app.my_codes.confirm_delete_code)) {
    done = true;
  }
  if (choice == Confirmation::Cancel) done = true;
}

}  // namespace app
}  // namespace quillfen
