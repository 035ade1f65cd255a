// The Make tab's preview: rendering the design when its fingerprint changes, and the panel
// that shows the code, its scan check, style and link warnings, and the export row.
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "app.hpp"
#include "app/fallback_fonts.hpp"
#include "app/make_tab.hpp"
#include "app/scan/warning_text.hpp"
#include "app/widgets.hpp"
#include "log.hpp"
#include "theme.hpp"

namespace quillfen {
namespace {

// Renders the design into a texture when its JSON key changes, then draws the stored result each
// frame. refresh_preview keeps either a picture with its generated data or an error code under
// that key. make_tab_preview reads this, works out the square's side and hands over to
// rendered_preview or failed_square. The scan check stored with the picture also decides whether
// the export row is enabled.
constexpr std::uint32_t PREVIEW_PX = 640;
constexpr double SHEET_REPAINT_SECONDS = 0.26;

// Indexed by the numeric value of StyleWarning, so the order here must follow that enum. A value
// past the end is skipped when drawn.
constexpr TextKey STYLE_WARNING_TEXTS[] = {TextKey::LightOnDark, TextKey::LowContrast,
                                           TextKey::SmallMargin};

bool is_link_kind(PayloadKind kind) {
  return kind == PayloadKind::Link || kind == PayloadKind::Review;
}

std::uint32_t square_fill() {
  return theme::dark() ? 0x332E47 : 0xEEE9DF;
}

// Moves the cursor so that an item of this width is centred in the panel's column.
void centre_next(float width) {
  const float avail = ImGui::GetContentRegionAvail().x;
  // An item as wide as the column or wider stays at the left edge, since the shift would otherwise
  // be negative.
  if (avail > width) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (avail - width) / 2);
}

float text_width(const std::string& text, float size) {
  ImFont* font = app::font(size);
  return font->CalcTextSizeA(font->FontSize, 1e9f, 0, text.c_str(), text.c_str() + text.size()).x;
}

// Centred when it fits the column, else wrapped.
void centred_label(const std::string& text, std::uint32_t rgb) {
  centre_next(text_width(text, 15));
  ImGui::PushTextWrapPos(0);
  app::sized_text(text, 15, rgb);
  ImGui::PopTextWrapPos();
}

// The rounded square behind the preview, centred; returns its top-left corner.
ImVec2 preview_square(app::TestProbe* probe, float side) {
  centre_next(side);
  const ImVec2 corner = ImGui::GetCursorScreenPos();
  // Dummy claims the space in the layout; the draw list calls that follow only paint and do not
  // move the cursor.
  ImGui::Dummy(ImVec2(side, side));
  app::remember_item(probe, "preview square");
  ImGui::GetWindowDrawList()->AddRectFilled(corner, ImVec2(corner.x + side, corner.y + side),
                                            theme::packed(square_fill()), app::scaled(18));
  return corner;
}

void failed_square(const App& app, std::uint8_t code, float side) {
  const Lang lang = app.ui_lang;
  const ImVec2 corner = preview_square(app.probe, side);
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const std::string message = app::failed_preview_text(lang, code);
  ImFont* font = app::font(16);
  // Wrapped inside the square when longer than it is wide.
  const float wrap = side - app::scaled(32);
  // Measured with the same font, size and wrap width as the AddText call, or the text would sit
  // off centre.
  const ImVec2 size = font->CalcTextSizeA(font->FontSize, 1e9f, wrap, message.c_str(),
                                          message.c_str() + message.size());
  draw->AddText(font, font->FontSize,
                ImVec2(corner.x + (side - size.x) / 2, corner.y + (side - size.y) / 2),
                theme::packed(theme::palette().text), message.c_str(),
                message.c_str() + message.size(), wrap);
}

void rendered_preview(App& app, const Preview::Rendered& rendered, float side) {
  const Lang lang = app.ui_lang;
  const theme::Palette& colours = theme::palette();
  const float inset = app::scaled(14);
  // The square is larger than the picture by the inset on both sides: at scale 1, a side of 400
  // gives a square of 428.
  const ImVec2 corner = preview_square(app.probe, side + 2 * inset);
  ImGui::GetWindowDrawList()->AddImage(rendered.texture.id(),
                                       ImVec2(corner.x + inset, corner.y + inset),
                                       ImVec2(corner.x + inset + side, corner.y + inset + side));
  app::vertical_space(8);

  const bool matched = rendered.generated.check.matched();
  const std::string check =
      i18n::text_string(lang, matched ? TextKey::ScansPerfectly : TextKey::MayNotScan);
  const std::uint32_t check_colour = matched ? colours.success_text : colours.warning_text;
  centre_next(app::scaled(20) + ImGui::GetStyle().ItemSpacing.x + text_width(check, 16));
  // The group turns the badge into one item, so the rectangle recorded after it covers the whole
  // badge.
  ImGui::BeginGroup();
  app::status_badge(check_colour, check, !matched);
  ImGui::EndGroup();
  app::remember_item(app.probe, matched ? "check matched" : "check failed");

  for (StyleWarning warning : rendered.generated.warnings) {
    const auto index = static_cast<std::size_t>(warning);
    if (index < std::size(STYLE_WARNING_TEXTS)) {
      centred_label(i18n::text_string(lang, STYLE_WARNING_TEXTS[index]), colours.warning_text);
      app::remember_item(app.probe, "style warning ", index);
    }
  }

  if (is_link_kind(app.design.payload.kind())) {
    // reserved_height runs the same check on the same text, so a change here must be matched there
    // to keep the room right.
    const std::vector<LinkWarning> warnings = inspect::check_link(rendered.generated.text);
    if (!warnings.empty()) {
      app::vertical_space(4);
      centred_label(i18n::text_string(lang, TextKey::HeadsUp), colours.warning_text);
      for (const LinkWarning& warning : warnings) {
        centred_label(app::scan::warning_text(lang, warning), colours.warning_text);
        app::remember_item(app.probe, "link warning ", warning.ordinal());
      }
    }
  }
}

}  // namespace

void App::refresh_preview(double now) {
  std::string key = design.to_json(preview_logo_text);
  // A failed render is stored under its key too, so it is not tried again until the design or logo
  // text changes.
  if (preview && preview->key == key) return;
  if (fallback_fonts) fallback_fonts->note(key);

  std::expected<Generated, RenderError> generated = core::generate(design, PREVIEW_PX);
  // The old texture goes before the new one is made.
  preview.reset();
  Preview next;
  next.key = std::move(key);
  if (generated) {
    // A mismatch is only logged here. The picture is still shown, with a warning badge and the
    // export row disabled.
    if (const ScanCheck::Mismatch* mismatch = generated->check.mismatch()) {
      log::error("scan mismatch: expected " + log::mask_secrets(generated->text) + " got " +
                 log::mask_secrets(mismatch->text));
    }
    // The texture must be made before the next line moves the generated data, image included, into
    // the outcome.
    Texture texture(textures, "qr", generated->image);
    next.outcome = Preview::Rendered{std::move(*generated), std::move(texture)};
  } else {
    // Only the code is kept; failed_square looks up its text on each draw, so a language change
    // needs no new render.
    next.outcome = generated.error().code();
  }
  preview = std::move(next);

  // Once the print texts have been edited, a design change no longer overwrites them.
  if (!print_texts_edited) fill_print_texts();
  sheet_changed_at = now;
  request_repaint(SHEET_REPAINT_SECONDS);
}

namespace app {

// Height in points of the warnings under the picture, zero without a rendered one. Two style
// warnings and one link warning give 52 + 44 + 30 = 126, the 30 being added once for any link
// warnings.
float reserved_height(const Preview* preview, PayloadKind kind) {
  const Preview::Rendered* rendered = preview != nullptr ? preview->rendered() : nullptr;
  if (rendered == nullptr) return 0;
  float reserved = 26.0f * static_cast<float>(rendered->generated.warnings.size());
  if (is_link_kind(kind)) {
    const std::size_t links = inspect::check_link(rendered->generated.text).size();
    if (links > 0) reserved += 44.0f * static_cast<float>(links) + 30.0f;
  }
  return reserved;
}

// All values are in points. A width of 800, height of 700 and 126 reserved give min(760, 424) =
// 424; a height of 400 would give 124, which is raised to 180.
float picture_side(float width, float height, float reserved) {
  const float by_width = width - 40;
  const float by_height = height - 150 - reserved;
  // Only a NaN width needs its own test: std::min returns its first argument when a comparison
  // with NaN fails, so a NaN height already yields by_width.
  const float side = std::isnan(by_width) ? by_height : std::min(by_width, by_height);
  // A NaN height as well leaves the smallest square.
  if (std::isnan(side)) return 180;
  return std::clamp(side, 180.0f, 560.0f);
}

void make_tab_preview(App& app) {
  // The square's rule is in points.
  const float scale = ui_scale();
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  const Preview* preview = app.preview ? &*app.preview : nullptr;
  // The room under the square counts one line of export buttons; a row that wraps takes more.
  const float extra_rows = export_row_height(app.ui_lang, avail.x) - ImGui::GetFrameHeight();
  // Pixels are divided by the scale going in and the side is multiplied by it coming out, so the
  // limits of 180 and 560 hold in points at any scale.
  const float side = scale * picture_side(avail.x / scale, avail.y / scale,
                                          reserved_height(preview, app.design.payload.kind()) +
                                              extra_rows / scale);
  // Stays false with no preview, a failed render or a scan mismatch; the export row is drawn in
  // each case.
  bool enabled = false;
  if (preview != nullptr) {
    if (const Preview::Rendered* rendered = preview->rendered()) {
      rendered_preview(app, *rendered, side);
      enabled = rendered->generated.check.matched();
    } else {
      failed_square(app, preview->error().value_or(0), side);
    }
  }
  vertical_space(10);
  export_row(app, enabled);
}

}  // namespace app
}  // namespace quillfen
