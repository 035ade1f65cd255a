// The Make tab's preview: rendering the design when its fingerprint changes, and the panel
// that shows the code, its scan check, style and link warnings, and the export row.
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "app.hpp"
#include "app/make/make_tab.hpp"
#include "app/scan/warning_text.hpp"
#include "app/widgets/fallback_fonts.hpp"
#include "app/widgets/layout.hpp"
#include "app/widgets/widgets.hpp"
#include "app/workers.hpp"
#include "log.hpp"
#include "theme.hpp"

namespace quillfen {
namespace {

constexpr std::uint32_t PREVIEW_PX = 640;
// How often a frame looks for a finished picture while one is being drawn.
constexpr double WORK_POLL_SECONDS = 1.0 / 60;

constexpr TextKey STYLE_WARNING_TEXTS[] = {TextKey::LightOnDark, TextKey::LowContrast,
                                           TextKey::SmallMargin};

bool is_link_kind(PayloadKind kind) {
  return kind == PayloadKind::Link || kind == PayloadKind::Review;
}

std::uint32_t square_fill() {
  return theme::dark() ? 0x332E47 : 0xEEE9DF;
}

// Centred when it fits the column, else wrapped.
void centred_label(const std::string& text, std::uint32_t rgb) {
  app::centre_next(app::text_width(text, 15));
  app::wrapped_text(text, 15, rgb);
}

// The rounded square behind the preview, centred; returns its top-left corner.
ImVec2 preview_square(app::TestProbe* probe, float side) {
  app::centre_next(side);
  const ImVec2 corner = ImGui::GetCursorScreenPos();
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
  const ImVec2 size = font->CalcTextSizeA(font->FontSize, 1e9f, wrap, message.c_str(),
                                          message.c_str() + message.size());
  draw->AddText(font, font->FontSize,
                ImVec2(corner.x + (side - size.x) / 2, corner.y + (side - size.y) / 2),
                theme::packed(theme::palette().text), message.c_str(),
                message.c_str() + message.size(), wrap);
}

void rendered_preview(App& app, const Preview::Rendered& rendered,
                      const std::vector<LinkWarning>& links, float side) {
  const Lang lang = app.ui_lang;
  const theme::Palette& colours = theme::palette();
  const float inset = app::scaled(14);
  const ImVec2 corner = preview_square(app.probe, side + 2 * inset);
  ImGui::GetWindowDrawList()->AddImage(rendered.texture.id(),
                                       ImVec2(corner.x + inset, corner.y + inset),
                                       ImVec2(corner.x + inset + side, corner.y + inset + side));
  app::vertical_space(8);

  const bool matched = rendered.generated.check.matched();
  const std::string check =
      i18n::text_string(lang, matched ? TextKey::ScansPerfectly : TextKey::MayNotScan);
  const std::uint32_t check_colour = matched ? colours.success_text : colours.warning_text;
  app::centre_next(app::scaled(20) + ImGui::GetStyle().ItemSpacing.x + app::text_width(check, 16));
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

  if (!links.empty()) {
    app::vertical_space(4);
    centred_label(i18n::text_string(lang, TextKey::HeadsUp), colours.warning_text);
    for (const LinkWarning& warning : links) {
      centred_label(app::scan::warning_text(lang, warning), colours.warning_text);
      app::remember_item(app.probe, "link warning ", warning.ordinal());
    }
  }
}

// The link warnings shown under a picture: of its own symbol text, for the link kinds.
std::vector<LinkWarning> link_warnings_of(const Preview& preview) {
  const Preview::Rendered* rendered = preview.rendered();
  if (rendered == nullptr || !is_link_kind(preview.kind)) return {};
  return inspect::check_link(rendered->generated.text);
}

float reserved_for(const Preview::Rendered* rendered, std::size_t links) {
  if (rendered == nullptr) return 0;
  float reserved = 26.0f * static_cast<float>(rendered->generated.warnings.size());
  if (links > 0) reserved += 44.0f * static_cast<float>(links) + 30.0f;
  return reserved;
}

// Shows a finished preview: picture, check and warnings of one design together.
void install_preview(App& app, app::PreviewResult result, double now) {
  std::expected<Generated, RenderError>& generated = result.generated;
  // The old texture goes before the new one is made; picture, check and warnings change as one.
  app.make.preview.reset();
  Preview next;
  next.key = std::move(result.key);
  next.kind = result.kind;
  if (generated) {
    if (const ScanCheck::Mismatch* mismatch = generated->check.mismatch()) {
      log::error("scan mismatch: expected " + log::mask_secrets(generated->text) + " got " +
                 log::mask_secrets(mismatch->text));
    }
    Texture texture(app.textures, "qr", generated->image);
    next.outcome = Preview::Rendered{std::move(*generated), std::move(texture)};
  } else {
    next.outcome = generated.error().code();
  }
  app.make.preview = std::move(next);

  if (!app.print.print_texts_edited) app.fill_print_texts();
  app::mark_sheet_changed(app.print, now);
  app.request_repaint(app::SHEET_REPAINT_SECONDS);
}

}  // namespace

void App::refresh_preview(double now) {
  app::BackgroundWork& work = app::background(*this);
  std::string key = make.design.to_json(make.preview_logo_text);
  const bool shown = make.preview && make.preview->key == key;
  if (work.preview_requested != key) {
    if (fallback_fonts) fallback_fonts->note(key);
    // Only the newest design is drawn; one back to the picture shown needs no drawing.
    if (shown)
      work.preview.drop_waiting();
    else
      work.preview.submit(app::PreviewJob{make.design.clone(), key});
    work.preview_requested = key;
  }
  std::optional<app::PreviewResult> result = work.preview.take();
  // A picture of a design since changed again is not shown: its successor is on its way.
  if (result && !shown && result->key == key) install_preview(*this, std::move(*result), now);
  // The run loop draws only on input or when asked: a frame shows the picture when it is ready.
  if (work.preview.busy()) request_repaint(WORK_POLL_SECONDS);
}

namespace app {

float reserved_height(const Preview* preview, PayloadKind kind) {
  const Preview::Rendered* rendered = preview != nullptr ? preview->rendered() : nullptr;
  if (rendered == nullptr) return 0;
  const std::size_t links =
      is_link_kind(kind) ? inspect::check_link(rendered->generated.text).size() : 0;
  return reserved_for(rendered, links);
}

float picture_side(float width, float height, float reserved) {
  const float by_width = width - 40;
  const float by_height = height - 150 - reserved;
  const float side = std::isnan(by_width) ? by_height : std::min(by_width, by_height);
  // A NaN height as well leaves the smallest square.
  if (std::isnan(side)) return 180;
  return std::clamp(side, 180.0f, 560.0f);
}

void make_tab_preview(App& app) {
  // The square's rule is in points.
  const float scale = ui_scale();
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  const Preview* preview = app.make.preview ? &*app.make.preview : nullptr;
  const Preview::Rendered* rendered = preview != nullptr ? preview->rendered() : nullptr;
  // Everything beside the picture is of the design the picture was made from, which may be a
  // change or two behind the form while the next picture is being drawn.
  const std::vector<LinkWarning> links =
      preview != nullptr ? link_warnings_of(*preview) : std::vector<LinkWarning>{};
  // The room under the square counts one line of export buttons; a row that wraps takes more.
  const float extra_rows = export_row_height(app.ui_lang, avail.x) - ImGui::GetFrameHeight();
  const float side =
      scale * picture_side(avail.x / scale, avail.y / scale,
                           reserved_for(rendered, links.size()) + extra_rows / scale);
  bool enabled = false;
  if (rendered != nullptr) {
    rendered_preview(app, *rendered, links, side);
    enabled = rendered->generated.check.matched();
  } else if (preview != nullptr) {
    failed_square(app, preview->error().value_or(0), side);
  }
  vertical_space(10);
  export_row(app, enabled);
}

}  // namespace app
}  // namespace quillfen
