// Stub: will hold the Make tab: the payload form with its kind picker, the style section and
// brand kits, the preview refresh and its scan-check display, and every export action.
#include "app/make_tab.hpp"

#include "app.hpp"

namespace quillfen {

void App::refresh_preview(double /*now*/) {}

std::expected<RgbaBitmap, RenderError> App::render_image(std::uint32_t px) const {
  std::expected<Generated, RenderError> generated = core::generate(design, px);
  if (!generated) return std::unexpected(generated.error());
  return std::move(generated->image);
}

void App::save_png(double /*now*/) {}
void App::save_svg(double /*now*/) {}
void App::save_eps(double /*now*/) {}
void App::copy_image(double /*now*/) {}

std::optional<std::filesystem::path> App::ask_save_path(const std::string& /*default_name*/,
                                                        const std::string& /*extension*/) {
  return std::nullopt;
}

void App::write_file(const std::filesystem::path& /*path*/,
                     std::span<const std::uint8_t> /*bytes*/, double /*now*/) {}

std::string App::slug() const { return "qr"; }

void App::import_logo(double /*now*/) {}
void App::save_as_kit(double /*now*/) {}

namespace app {

void make_tab_inputs(App& /*app*/) {}
void make_tab_preview(App& /*app*/) {}
void confirm_delete_kit_window(App& /*app*/, bool& done) { done = true; }

}  // namespace app
}  // namespace quillfen
