#pragma once
// The one application object of the main window, and App::ui draws one frame from it. Each tab
// lives in its own folder under app/ (make, print, batch, scan, my_codes), whose header declares
// the tab's state; App holds one member of each beside the frame, chrome and toast state, and
// the methods below are what a button or shortcut does.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "app/batch/batch_tab.hpp"
#include "app/make/make_tab.hpp"
#include "app/my_codes/my_codes_tab.hpp"
#include "app/print/print_tab.hpp"
#include "app/scan/scan_tab.hpp"
#include "batch.hpp"
#include "i18n.hpp"
#include "inspect.hpp"
#include "pictures.hpp"
#include "pipeline.hpp"
#include "platform/platform.hpp"
#include "print.hpp"
#include "quillfen_version.hpp"
#include "records.hpp"
#include "textures.hpp"

namespace quillfen {
namespace app {
class TestProbe;
struct BackgroundWork;
class FallbackFonts;
}  // namespace app

enum class Tab : std::uint8_t { Make = 0, Print = 1, Batch = 2, Scan = 3, MyCodes = 4 };

inline constexpr double TOAST_STICKY = std::numeric_limits<double>::max();

class App {
 public:
  // App::new: loads the library from the data folder, settles the language, adds the fonts to
  // the current ImGui context's atlas (before it is built), applies the light look and uploads
  // the header icon. Never fails.
  static std::unique_ptr<App> create(Platform& platform, Textures& textures,
                                     std::filesystem::path data_dir);
  App(Platform& os, Textures& gpu) : platform(os), textures(gpu) {}
  static double steady_seconds();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // ---- Frame (app/frame.cpp) ----
  // One frame, between ImGui::NewFrame and ImGui::Render. "Now" is ImGui::GetTime().
  void ui();
  void handle_dropped_file(const std::filesystem::path& path, double now);
  void handle_shortcuts(double now);
  void poll_batch(double now);
  // Escape closes the front-most of the frame's windows (confirmations, About, shortcuts,
  // licences); a popup or an active text box takes it first (ImGui's keyboard navigation).
  void close_window_on_escape();
  // A preview exists and holds no render error.
  bool exportable() const;
  // The frame time: ImGui::GetTime(), or 0 without an ImGui context.
  double now() const;
  // Asks for the next frame within `seconds` (0: at once); the run loop reads repaint_after.
  void request_repaint(double seconds);

  // ---- Status message (app/chrome.cpp) ----
  // Success toasts last 2.5 s, failures 6 s, counted from `now` plus the time this frame spent
  // in blocking dialogs: a toast after a dialog lasts its full time from when the dialog returned.
  void set_toast(std::string text, bool ok, double now);

  // ---- Blocking dialogs (app/app.cpp) ----
  // The platform's file dialogs, timed by `clock` into dialog_seconds.
  std::optional<std::filesystem::path> save_dialog(const std::string& title,
                                                   const std::filesystem::path& start_folder,
                                                   const std::string& default_name,
                                                   const std::vector<FileFilter>& filters);
  std::optional<std::filesystem::path> open_dialog(const std::string& title,
                                                   const std::filesystem::path& start_folder,
                                                   const std::vector<FileFilter>& filters);

  // ---- Saved library (app/app.cpp) ----
  // Writes the library; a failure is logged and shown as a toast. False when it failed, so that
  // the caller does not then cover that toast with its own "Saved".
  bool save_library();
  // The same without the toast, for the save that only remembers the folder of a file just
  // written: the toast about that file is the one the user needs. A failure is logged.
  bool save_library_remembering_folder();

  // ---- Outside world ----
  Platform& platform;
  Textures& textures;

  // Filled by the run loop (or a test) before ui(): files dropped since the last frame and
  // whether files are being dragged over the window now.
  std::vector<std::filesystem::path> dropped_files;
  bool files_hovered = false;
  // Written by ui(): seconds until the next frame is wanted; absent: only on input.
  std::optional<double> repaint_after;
  // A steady clock in seconds (any origin); only the time spent in dialogs is read from it.
  std::function<double()> clock = steady_seconds;
  // Seconds spent in blocking dialogs since the current frame began (reset by ui()).
  double dialog_seconds = 0;
  // What a test watches from inside (app/test_probe.hpp); null in the program.
  app::TestProbe* probe = nullptr;
  // At the end of the last frame a popup was open or an item (a text box) held the keys: an
  // Escape pressed now is ImGui's, to close that popup or leave that item.
  bool escape_for_imgui = false;
  // Widths of the tabs' side panels as the user dragged them; 0 until first drawn.
  std::array<float, 5> side_widths{};

  // ---- Shared state ----
  Library library;
  std::filesystem::path data_dir;
  Lang ui_lang = Lang::En;
  Tab tab = Tab::Make;
  std::optional<Texture> icon;  // "icon"
  double started_at = -1.0;
  std::optional<bool> applied_dark;

  std::optional<std::string> toast_text;
  double toast_until = TOAST_STICKY;
  bool toast_ok = false;

  bool show_about = false;
  bool show_licenses = false;
  bool show_shortcuts = false;

  // ---- Tabs: each one's state is declared in its folder's header ----
  MakeState make;
  PrintState print;
  BatchState batch;
  ScanState scan;
  MyCodesState my_codes;

  // ---- Make tab (app/make/) ----
  void refresh_preview(double now);
  std::expected<RgbaBitmap, RenderError> render_image(std::uint32_t px) const;
  void save_png(double now);
  // The symbol SVG and EPS are written from: the preview's while it is of the design as it is.
  std::optional<QrMatrix> export_matrix();
  void save_svg(double now);
  void save_eps(double now);
  void copy_image(double now);
  std::optional<std::filesystem::path> ask_save_path(const std::string& default_name,
                                                     const std::string& extension);
  void write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                  double now);
  std::string slug() const;
  void import_logo(double now);
  void save_as_kit(double now);

  // ---- Print tab (app/print/) ----
  // Redraws the sheet preview on its thread once the settings have rested (app/print/sheet.cpp).
  void refresh_sheet(double now);
  void fill_print_texts();
  // Exactly one page, or none when the design cannot be rendered.
  std::optional<std::vector<RgbBitmap>> render_sheet();
  void export_sheet(bool pdf, double now);

  // ---- Batch tab (app/batch/) ----
  void set_batch_text(std::span<const std::uint8_t> bytes);
  void open_csv(double now);
  // A file the user opened or dropped that could not be read: logged with the system's reason,
  // and a failure toast that says what is wrong.
  void refuse_file(const std::filesystem::path& path, const ReadError& error, bool table,
                   double now);
  void start_batch(bool pdf, double now);

  // ---- Scan tab (app/scan/) ----
  void open_picture(double now);
  void paste_picture(double now);
  void show_scan_results(RgbaBitmap picture, double now);
  // The same for a picture decoded at a reduced size (opened or dropped files).
  void show_scan_results(core::ReducedPicture picture, double now);
  // The same with the texts already read from the picture.
  void show_scan_results(core::ReducedPicture picture, std::vector<std::string> texts, double now);
  // Shows the texts read from a picture and its thumbnail (app::scan::thumbnail_of).
  void present_scan_results(std::vector<std::string> texts, const RgbaBitmap& small, double now);
  // The two actions of a result card; an index past the results does nothing.
  void copy_scan_text(std::size_t index, double now);
  void make_copy_of_scan(std::size_t index);

  // ---- My codes tab (app/my_codes/) ----
  void save_to_my_codes(double now);
  // "Open" on a card: a copy of saved code i goes to the Make tab, linked to that code.
  void open_saved_code(std::size_t index);
  // "Delete" in the confirmation window: removes code i with its thumbnail and keeps
  // editing_index on the same code. False (nothing changed) when i is out of range.
  bool delete_saved_code(std::size_t index);

  // ---- Background work (app/workers.hpp): the preview, sheet and thumbnail threads ----
  // Made on first use; last, so that its threads stop before anything else goes.
  std::shared_ptr<app::BackgroundWork> background_work;
  // What the last frame was laid out for (app/frame.cpp): a change asks for one more frame.
  struct Layout {
    Tab tab = Tab::Make;
    Lang lang = Lang::En;
    float width = 0, height = 0;
    bool operator==(const Layout&) const = default;
  };
  std::optional<Layout> laid_out;

  // ---- Letters from system fonts (app/shown_texts.cpp) ----
  // System faces for the characters Fredoka lacks (null only in an App not made by create).
  std::shared_ptr<app::FallbackFonts> fallback_fonts;
  // Notes the texts this frame may show; new characters ask for a frame at once, drawn after
  // the run loop has rebuilt the font atlas.
  void note_shown_texts();
  // Every text of the saved library: at start and after every change.
  void note_library_texts();
  // Run loop, between frames: whether the atlas lacks characters met, and rebuilding it.
  bool font_atlas_stale() const;
  void rebuild_font_atlas();
};

namespace app {

// Key indices of io.KeysDown: the GLFW key codes that ImGui's GLFW backend writes there.
namespace key {
inline constexpr int Num1 = 49;  // Num1..Num5 are consecutive
inline constexpr int C = 67;
inline constexpr int D = 68;
inline constexpr int O = 79;
inline constexpr int P = 80;
inline constexpr int S = 83;
inline constexpr int F1 = 290;
inline constexpr int Escape = 256;
}  // namespace key

}  // namespace app
}  // namespace quillfen
