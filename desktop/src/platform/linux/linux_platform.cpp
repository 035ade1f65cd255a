// The Linux platform layer: GLFW for the work area, GTK 3 for dialogs, the message box, the
// clipboard and the theme, xdg-open for links.
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>

#include "log.hpp"
#include "platform/linux/linux_fonts.hpp"
#include "platform/platform.hpp"
#include "platform/system_files.hpp"
#include "text/ascii.hpp"

// open_link hands this to posix_spawnp, which takes the child's environment as an argument, so
// that xdg-open sees the same variables as this process.
extern char** environ;

namespace quillfen {
namespace {

// The comparison ignores ASCII case: "Adwaita-dark" and "ADWAITA-DARK" match, "Adwaita" does not.
// The size test comes first because size() - 5 would wrap around for a shorter name.
bool ends_with_dark(std::string_view theme) {
  const std::string name = text::ascii_lower(theme);
  return name.size() >= 5 && name.compare(name.size() - 5, 5, "-dark") == 0;
}

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const FileFilter& filter : filters) {
    // The chooser takes over the new filter's floating reference when it is added, so nothing is
    // unreferenced here.
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const std::string& extension : filter.extensions) {
      // Both cases: GTK's patterns are case-sensitive, file names from cameras are not.
      const std::string lower = text::ascii_lower(extension), upper = text::ascii_upper(extension);
      // The extension comes without its dot: "png" becomes "*.png" and "*.PNG".
      gtk_file_filter_add_pattern(gtk_filter, ("*." + lower).c_str());
      gtk_file_filter_add_pattern(gtk_filter, ("*." + upper).c_str());
    }
    gtk_file_chooser_add_filter(chooser, gtk_filter);
  }
}

class LinuxPlatform final : public Platform {
 public:
  // The constructing thread is remembered as GTK's own, which message_box later compares against.
  // gtk_init_check reports failure instead of ending the program, so without a display the
  // GTK-based methods give their "none" or false result and the rest keeps working.
  LinuxPlatform() : gtk_thread_(std::this_thread::get_id()) {
    gtk_ready_ = gtk_init_check(nullptr, nullptr);
  }

  std::optional<WorkArea> work_area() override {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    if (monitor == nullptr) return std::nullopt;
    int x = 0, y = 0, width = 0, height = 0;
    glfwGetMonitorWorkarea(monitor, &x, &y, &width, &height);
    // GLFW leaves zeros behind when it cannot tell the area, so an empty rectangle counts as
    // unknown.
    if (width <= 0 || height <= 0) return std::nullopt;
    return WorkArea{x, y, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
  }

  std::optional<float> system_dpi() override {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    if (monitor == nullptr) return std::nullopt;
    float x_scale = 0, y_scale = 0;
    glfwGetMonitorContentScale(monitor, &x_scale, &y_scale);
    if (x_scale <= 0) return std::nullopt;
    // GLFW's scale 1 stands for 96 DPI, so 1.5 becomes 144, which ui_scale_of_dpi turns back into
    // 1.5.
    return x_scale * 96.0f;
  }

  std::optional<std::filesystem::path> save_dialog(
      const std::string& title, const std::filesystem::path& start_folder,
      const std::string& default_name, const std::vector<FileFilter>& filters) override {
    return run_file_dialog(GTK_FILE_CHOOSER_ACTION_SAVE, title, start_folder, default_name,
                           filters);
  }

  std::optional<std::filesystem::path> open_dialog(
      const std::string& title, const std::filesystem::path& start_folder,
      const std::vector<FileFilter>& filters) override {
    // The empty default name is never read: run_file_dialog sets a name only when saving.
    return run_file_dialog(GTK_FILE_CHOOSER_ACTION_OPEN, title, start_folder, "", filters);
  }

  void message_box(const std::string& title, const std::string& text) override {
    if (!gtk_ready_) return;
    if (std::this_thread::get_id() == gtk_thread_) {
      show_message_box(title, text);
      return;
    }
    // GTK belongs to the thread that started it (the UI thread, which pumps it every frame and
    // inside its own dialogs): another thread's box is shown there, and this one waits.
    struct Request {
      LinuxPlatform* platform;
      std::string title, text;
      std::mutex mutex;
      std::condition_variable shown;
      bool done = false;
    };
    // The request is shared between the callback and the waiting caller. The caller may wake and
    // return as soon as done is set, while the callback is still about to call notify_all; the
    // callback's own reference keeps the condition variable alive until then.
    auto request = std::make_shared<Request>();
    request->platform = this;
    request->title = title;
    request->text = text;
    g_main_context_invoke(
        nullptr,
        [](gpointer data) -> gboolean {
          // Takes ownership of the heap-allocated shared_ptr passed as data, so the callback's
          // reference is dropped on return.
          std::unique_ptr<std::shared_ptr<Request>> held(
              static_cast<std::shared_ptr<Request>*>(data));
          Request& r = **held;
          r.platform->show_message_box(r.title, r.text);
          {
            // Setting done under the mutex means the waiter cannot test it, find it false and then
            // sleep through the notification.
            std::lock_guard lock(r.mutex);
            r.done = true;
          }
          r.shown.notify_all();
          // Removes the source after one run; otherwise the box would be shown again.
          return G_SOURCE_REMOVE;
        },
        new std::shared_ptr<Request>(request));
    std::unique_lock lock(request->mutex);
    // The predicate covers a box that was closed before this wait began, as well as spurious
    // wakeups.
    request->shown.wait(lock, [&] { return request->done; });
  }

  void show_message_box(const std::string& title, const std::string& text) {
    // The text goes in as an argument of "%s", so a percent sign in it, as in "50% done", is not
    // taken for a format.
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING,
                                               GTK_BUTTONS_OK, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    parent_to_window(dialog);
    // Blocks until the user answers, running a nested GTK main loop meanwhile.
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    // Handles the events left by the destruction now, so the box does not linger on the screen
    // until the next pump_events.
    drain();
  }

  bool set_clipboard_text(const std::string& text) override {
    if (!gtk_ready_) return false;
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    gtk_clipboard_set_text(clipboard, text.data(), static_cast<gint>(text.size()));
    // Asks a clipboard manager, if there is one, to keep the text after the program ends; an X11
    // selection otherwise goes away with its owner.
    gtk_clipboard_store(clipboard);
    return true;
  }

  bool set_clipboard_image(const RgbaBitmap& image) override {
    // The buffer must be exactly four bytes per pixel, since the pixbuf reads it by the dimensions
    // alone: 2 x 3 pixels need 24 bytes. Widening the width first keeps the product from wrapping
    // at 32 bits.
    if (!gtk_ready_ || image.width == 0 || image.height == 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
      return false;
    }
    // The pixbuf takes its own copy so the caller's picture may go away.
    GBytes* bytes = g_bytes_new(image.pixels.data(), image.pixels.size());
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(
        bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
        static_cast<int>(image.height), static_cast<int>(image.width * 4));
    // The pixbuf holds its own reference to the bytes, so this drops only ours.
    g_bytes_unref(bytes);
    if (pixbuf == nullptr) return false;
    gtk_clipboard_set_image(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), pixbuf);
    g_object_unref(pixbuf);
    return true;
  }

  std::optional<RgbaBitmap> clipboard_image() override {
    if (!gtk_ready_) return std::nullopt;
    // GTK runs its main loop while waiting for the clipboard's owner, so other GTK events may be
    // handled inside this call. The returned pixbuf belongs to us and is released below.
    GdkPixbuf* pixbuf = gtk_clipboard_wait_for_image(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    if (pixbuf == nullptr) return std::nullopt;
    RgbaBitmap image;
    const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    // A picture that fails this test leaves image.width at 0, which becomes "none" after the
    // pixbuf has been released.
    if (width > 0 && height > 0 && gdk_pixbuf_get_bits_per_sample(pixbuf) == 8 && channels >= 3) {
      image.width = static_cast<std::uint32_t>(width);
      image.height = static_cast<std::uint32_t>(height);
      image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
      const guchar* source = gdk_pixbuf_read_pixels(pixbuf);
      for (int row = 0; row < height; ++row) {
        // Source rows may end in padding, so they are found by stride: five RGB pixels take 15
        // bytes, but the next row may start at 16. The output rows are packed without gaps.
        const guchar* in = source + static_cast<std::ptrdiff_t>(row) * stride;
        std::uint8_t* out = image.pixels.data() + static_cast<std::size_t>(row) * width * 4;
        for (int column = 0; column < width; ++column, in += channels, out += 4) {
          out[0] = in[0];
          out[1] = in[1];
          out[2] = in[2];
          // A picture without an alpha channel becomes fully opaque.
          out[3] = alpha && channels >= 4 ? in[3] : 255;
        }
      }
    }
    g_object_unref(pixbuf);
    if (image.width == 0) return std::nullopt;
    return image;
  }

  bool open_link(const std::string& link) override {
    // The link is one argument of xdg-open: no shell ever sees it.
    std::string program = "xdg-open";
    // The argument list must end in nullptr, and its type wants mutable characters although the
    // link is not changed here.
    char* argv[] = {program.data(), const_cast<char*>(link.c_str()), nullptr};
    pid_t child = 0;
    // posix_spawnp returns the error number itself rather than setting errno. Success means that
    // the process was started, not that the link was opened.
    if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    // Not waited for by the caller; a detached reaper keeps it from staying a zombie.
    std::thread([child] {
      int status = 0;
      // A signal may interrupt the wait with EINTR before the child has ended, so it is tried
      // again; any other error ends the loop.
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
    return true;
  }

  std::optional<std::string> ui_language() override { return std::nullopt; }

  FileBytes read_file(const std::filesystem::path& path, std::uintmax_t max_bytes) override {
    return read_system_file(path, max_bytes);
  }

  std::optional<bool> system_dark() override {
    if (!gtk_ready_) return std::nullopt;
    GtkSettings* settings = gtk_settings_get_default();
    if (settings == nullptr) return std::nullopt;
    gboolean prefer_dark = FALSE;
    gchar* theme_name = nullptr;
    // g_object_get returns a copy of the theme name, hence the g_free below, which accepts
    // nullptr. Either sign is enough for dark: the preference flag or the name's ending.
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
                 &theme_name, nullptr);
    const bool dark = prefer_dark || (theme_name != nullptr && ends_with_dark(theme_name));
    g_free(theme_name);
    return dark;
  }

  std::int32_t utc_offset_minutes(std::int64_t unix_seconds) override {
    const auto moment = static_cast<std::time_t>(unix_seconds);
    std::tm local{};
    tzset();  // localtime_r need not read the zone itself
    if (localtime_r(&moment, &local) == nullptr) return 0;
    // tm_gmtoff is in seconds east of UTC: 19800 gives 330 minutes, -12600 gives -210.
    return static_cast<std::int32_t>(local.tm_gmtoff / 60);
  }

  void attach_window(void* glfw_window) override {
    // The pointer is borrowed. nullptr detaches the window, and later dialogs then open without an
    // owner.
    window_ = static_cast<GLFWwindow*>(glfw_window);
  }

  void pump_events() override {
    if (gtk_ready_) drain();
  }

  std::vector<SystemFont> fonts_for_character(char32_t character) override {
    return fonts_.fonts_for(character);
  }

 private:
  // Runs whatever is queued and returns; FALSE keeps an iteration from blocking for new events. It
  // does not test gtk_ready_, so callers must have done so.
  static void drain() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  }

  // Makes the GTK dialog a transient child of the GLFW window (the window manager keeps it
  // above its owner and treats it as modal to it: GTK marks its modal dialogs so), and opens it
  // centred over the window, which a window manager may refine but a bare X server keeps.
  void parent_to_window(GtkWidget* dialog) {
    if (window_ == nullptr) return;
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    // Realizing creates the dialog's X window before it is shown; without it there would be no id
    // to set the hint on.
    gtk_widget_realize(dialog);
    GdkWindow* gdk_window = gtk_widget_get_window(dialog);
    Display* display = glfwGetX11Display();
    const ::Window x_window = glfwGetX11Window(window_);
    if (gdk_window == nullptr || display == nullptr || x_window == 0) return;
    // A GDK window of another backend has no X id, so the dialog then stays without the hint and
    // the centring.
    if (!GDK_IS_X11_WINDOW(gdk_window)) return;
    XSetTransientForHint(display, gdk_x11_window_get_xid(gdk_window), x_window);
    int x = 0, y = 0, width = 0, height = 0, dialog_width = 0, dialog_height = 0;
    glfwGetWindowPos(window_, &x, &y);
    glfwGetWindowSize(window_, &width, &height);
    gtk_window_get_size(GTK_WINDOW(dialog), &dialog_width, &dialog_height);
    // A 400-wide dialog over a 1000-wide window at x = 200 goes to 200 + 600 / 2 = 500. One larger
    // than the window starts at the window's edge, as max keeps the offset from going negative.
    gtk_window_move(GTK_WINDOW(dialog), x + std::max(0, width - dialog_width) / 2,
                    y + std::max(0, height - dialog_height) / 2);
  }

  std::optional<std::filesystem::path> run_file_dialog(GtkFileChooserAction action,
                                                       const std::string& title,
                                                       const std::filesystem::path& start_folder,
                                                       const std::string& default_name,
                                                       const std::vector<FileFilter>& filters) {
    if (!gtk_ready_) return std::nullopt;
    const bool saving = action == GTK_FILE_CHOOSER_ACTION_SAVE;
    GtkWidget* dialog =
        gtk_file_chooser_dialog_new(title.c_str(), nullptr, action, "_Cancel", GTK_RESPONSE_CANCEL,
                                    saving ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    if (saving) {
      // GTK itself asks before an existing file is chosen, so the caller receives a name the user
      // has confirmed.
      gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
      gtk_file_chooser_set_current_name(chooser, default_name.c_str());
    }
    std::error_code error;
    // The error_code form does not throw; a folder that is missing or unreadable leaves GTK's own
    // starting place.
    if (!start_folder.empty() && std::filesystem::is_directory(start_folder, error)) {
      gtk_file_chooser_set_current_folder(chooser, start_folder.c_str());
    }
    add_filters(chooser, filters);
    parent_to_window(dialog);
    std::optional<std::filesystem::path> chosen;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
      // The name may be nullptr when the choice has no local path; chosen then stays empty, as
      // after a cancel.
      if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
        chosen = std::filesystem::path(name);
        g_free(name);
      }
    }
    gtk_widget_destroy(dialog);
    drain();
    return chosen;
  }

  std::thread::id gtk_thread_;
  bool gtk_ready_ = false;
  // Not owned; nullptr while no window is attached.
  GLFWwindow* window_ = nullptr;
  FontconfigFonts fonts_;
};

}  // namespace

std::unique_ptr<Platform> make_system_platform() {
  return std::make_unique<LinuxPlatform>();
}

}  // namespace quillfen
