// The Windows platform layer on Win32: work area and DPI, the common item dialogs, MessageBoxW,
// the clipboard (text; pictures as "PNG" and CF_DIBV5), the UI language and the "apps use light
// theme" setting.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef UNICODE
#define UNICODE
#endif
// windows.h first: the other Windows headers need what it declares.
#include <windows.h>

#include <shobjidl.h>

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3native.h>

#include <cstring>
#include <string>

#include "pictures.hpp"
#include "platform/clipboard_picture.hpp"
#include "platform/platform.hpp"
#include "platform/system_files.hpp"
#include "platform/windows/wide_text.hpp"
#include "platform/windows/windows_fonts.hpp"

namespace quillfen {
namespace {

// Quotes one argument by the rules CommandLineToArgvW reads back.
std::wstring quote_argument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
    return argument;
  }
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"')
      quoted.append(backslashes * 2 + 1, L'\\');
    else
      quoted.append(backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(backslashes * 2, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

class WindowsPlatform final : public Platform {
 public:
  std::optional<WorkArea> work_area() override {
    RECT rect{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &rect, 0)) return std::nullopt;
    if (rect.right <= rect.left || rect.bottom <= rect.top) return std::nullopt;
    return WorkArea{rect.left, rect.top, static_cast<std::uint32_t>(rect.right - rect.left),
                    static_cast<std::uint32_t>(rect.bottom - rect.top)};
  }

  std::optional<float> system_dpi() override {
    // GetDpiForSystem exists from Windows 10 1607; look it up so older systems still start.
    using GetDpiForSystemFunction = UINT(WINAPI*)();
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (user32 != nullptr) {
      auto function = reinterpret_cast<GetDpiForSystemFunction>(
          reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForSystem")));
      if (function != nullptr) return static_cast<float>(function());
    }
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) return std::nullopt;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return static_cast<float>(dpi);
  }

  std::optional<std::filesystem::path> save_dialog(
      const std::string& title, const std::filesystem::path& start_folder,
      const std::string& default_name, const std::vector<FileFilter>& filters) override {
    return run_dialog(true, title, start_folder, default_name, filters);
  }

  std::optional<std::filesystem::path> open_dialog(
      const std::string& title, const std::filesystem::path& start_folder,
      const std::vector<FileFilter>& filters) override {
    return run_dialog(false, title, start_folder, "", filters);
  }

  void message_box(const std::string& title, const std::string& text) override {
    // Owned by the main window, the box is modal to it and stays in front of it; without one
    // (no window yet, or another thread) it is modal to every window of the program.
    HWND owner = owner_window();
    MessageBoxW(owner, widen(text).c_str(), widen(title).c_str(),
                MB_OK | MB_ICONWARNING | (owner != nullptr ? MB_APPLMODAL : MB_TASKMODAL));
  }

  void attach_window(void* glfw_window) override {
    window_ = glfw_window != nullptr ? glfwGetWin32Window(static_cast<GLFWwindow*>(glfw_window))
                                     : nullptr;
  }

  bool set_clipboard_text(const std::string& text) override {
    const std::wstring wide = widen(text);
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr) return false;
    std::memcpy(GlobalLock(memory), wide.c_str(), bytes);
    GlobalUnlock(memory);
    return put_on_clipboard(CF_UNICODETEXT, memory);
  }

  bool set_clipboard_image(const RgbaBitmap& image) override {
    // Both forms at once: "PNG" for the programs that read it (it keeps transparency), CF_DIBV5
    // for every other (Windows makes CF_DIB from it for the older ones).
    const std::vector<std::uint8_t> dib = clipboard::dibv5_of_picture(image);
    if (dib.empty()) return false;
    const std::vector<std::uint8_t> png = core::encode_png(image);
    HGLOBAL dib_memory = global_copy(dib);
    HGLOBAL png_memory = png.empty() ? nullptr : global_copy(png);
    if (dib_memory == nullptr || !OpenClipboard(nullptr)) {
      if (dib_memory != nullptr) GlobalFree(dib_memory);
      if (png_memory != nullptr) GlobalFree(png_memory);
      return false;
    }
    EmptyClipboard();
    const bool placed = SetClipboardData(CF_DIBV5, dib_memory) != nullptr;
    if (!placed) GlobalFree(dib_memory);
    if (png_memory != nullptr && SetClipboardData(png_format(), png_memory) == nullptr) {
      GlobalFree(png_memory);
    }
    CloseClipboard();
    return placed;
  }

  std::optional<RgbaBitmap> clipboard_image() override {
    if (!OpenClipboard(nullptr)) return std::nullopt;
    clipboard::Offered offered;
    offered.png = clipboard_bytes(png_format());
    offered.dibv5 = clipboard_bytes(CF_DIBV5);
    // Windows offers CF_DIB made from CF_DIBV5 and the other way round: read only when needed.
    if (!offered.dibv5) offered.dib = clipboard_bytes(CF_DIB);
    CloseClipboard();
    return clipboard::picture_of(offered);
  }

  bool open_link(const std::string& link) override {
    // The full path of the system's rundll32: a bare name would be looked up in the program's
    // and the working folder first, where a planted copy would run instead.
    wchar_t system_folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(system_folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    std::wstring program = std::wstring(system_folder, length) + L"\\rundll32.exe";
    std::wstring command =
        quote_argument(program) + L" url.dll,FileProtocolHandler " + quote_argument(widen(link));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &process)) {
      return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
  }

  std::optional<std::string> ui_language() override {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name,
                         LOCALE_NAME_MAX_LENGTH, 0) == 0) {
      return std::nullopt;
    }
    return narrow(name);
  }

  FileBytes read_file(const std::filesystem::path& path, std::uintmax_t max_bytes) override {
    return read_system_file(path, max_bytes);
  }

  std::optional<bool> system_dark() override {
    DWORD value = 1, size = sizeof(value);
    if (RegGetValueW(
            HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
            L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    return value == 0;
  }

  std::int32_t utc_offset_minutes(std::int64_t unix_seconds) override {
    // FILETIME counts 100-nanosecond steps since 1601-01-01 UTC.
    constexpr std::int64_t seconds_1601_to_1970 = 11'644'473'600;
    if (unix_seconds < -seconds_1601_to_1970 || unix_seconds > 253'402'300'799) return 0;
    const auto utc_ticks = static_cast<ULONGLONG>(unix_seconds + seconds_1601_to_1970) * 10'000'000;
    const FILETIME utc{static_cast<DWORD>(utc_ticks), static_cast<DWORD>(utc_ticks >> 32)};
    SYSTEMTIME utc_time{}, local_time{};
    FILETIME local{};
    if (!FileTimeToSystemTime(&utc, &utc_time) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &utc_time, &local_time) ||
        !SystemTimeToFileTime(&local_time, &local)) {
      return 0;
    }
    const ULONGLONG local_ticks = (ULONGLONG{local.dwHighDateTime} << 32) | local.dwLowDateTime;
    const auto difference = static_cast<std::int64_t>(local_ticks - utc_ticks);
    return static_cast<std::int32_t>(difference / 10'000'000 / 60);
  }

 private:
  static bool put_on_clipboard(UINT format, HGLOBAL memory) {
    if (!OpenClipboard(nullptr)) {
      GlobalFree(memory);
      return false;
    }
    EmptyClipboard();
    const bool placed = SetClipboardData(format, memory) != nullptr;
    CloseClipboard();
    if (!placed) GlobalFree(memory);
    return placed;
  }

  // The registered clipboard format of whole PNG files.
  static UINT png_format() { return RegisterClipboardFormatW(L"PNG"); }

  // Moveable global memory holding the bytes, for SetClipboardData; nullptr when out of memory.
  static HGLOBAL global_copy(const std::vector<std::uint8_t>& bytes) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (memory == nullptr) return nullptr;
    void* target = GlobalLock(memory);
    if (target == nullptr) {
      GlobalFree(memory);
      return nullptr;
    }
    std::memcpy(target, bytes.data(), bytes.size());
    GlobalUnlock(memory);
    return memory;
  }

  // The bytes of one format of the open clipboard; none when it is not there.
  static std::optional<std::vector<std::uint8_t>> clipboard_bytes(UINT format) {
    if (format == 0 || !IsClipboardFormatAvailable(format)) return std::nullopt;
    HANDLE handle = GetClipboardData(format);
    if (handle == nullptr) return std::nullopt;
    const auto* data = static_cast<const std::uint8_t*>(GlobalLock(handle));
    if (data == nullptr) return std::nullopt;
    std::vector<std::uint8_t> bytes(data, data + GlobalSize(handle));
    GlobalUnlock(handle);
    return bytes;
  }

  // The main window, as the owner of a dialog shown from its own thread. A window of another
  // thread is not given: it would have to answer the disabling message while that thread may
  // be waiting for this one.
  HWND owner_window() const {
    if (window_ == nullptr || !IsWindow(window_)) return nullptr;
    return GetWindowThreadProcessId(window_, nullptr) == GetCurrentThreadId() ? window_ : nullptr;
  }

  std::optional<std::filesystem::path> run_dialog(bool saving, const std::string& title,
                                                  const std::filesystem::path& start_folder,
                                                  const std::string& default_name,
                                                  const std::vector<FileFilter>& filters) {
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // Both dialogs offer IFileDialog, which is all that is used: asking for it keeps the pointer
    // the type it is stored as.
    IFileDialog* dialog = nullptr;
    HRESULT result = CoCreateInstance(saving ? CLSID_FileSaveDialog : CLSID_FileOpenDialog, nullptr,
                                      CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog));
    std::optional<std::filesystem::path> chosen;
    if (SUCCEEDED(result) && dialog != nullptr) {
      // Without a title of ours the system's own stays ("Save As", "Open").
      if (!title.empty()) dialog->SetTitle(widen(title).c_str());
      std::vector<std::wstring> names, patterns;
      for (const FileFilter& filter : filters) {
        std::wstring pattern;
        for (const std::string& extension : filter.extensions) {
          if (!pattern.empty()) pattern += L";";
          pattern += L"*." + widen(extension);
        }
        names.push_back(widen(filter.name));
        patterns.push_back(pattern);
      }
      std::vector<COMDLG_FILTERSPEC> specs;
      for (std::size_t i = 0; i < names.size(); ++i) {
        specs.push_back({names[i].c_str(), patterns[i].c_str()});
      }
      if (!specs.empty()) dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
      if (saving) {
        dialog->SetFileName(widen(default_name).c_str());
        if (!filters.empty() && !filters.front().extensions.empty()) {
          dialog->SetDefaultExtension(widen(filters.front().extensions.front()).c_str());
        }
      }
      if (!start_folder.empty()) {
        IShellItem* folder = nullptr;
        if (SUCCEEDED(SHCreateItemFromParsingName(start_folder.wstring().c_str(), nullptr,
                                                  IID_PPV_ARGS(&folder)))) {
          dialog->SetFolder(folder);
          folder->Release();
        }
      }
      // Owned by the main window: centred over it, modal to it, and never behind it.
      if (SUCCEEDED(dialog->Show(owner_window()))) {
        IShellItem* item = nullptr;
        if (SUCCEEDED(dialog->GetResult(&item))) {
          PWSTR path = nullptr;
          if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
            chosen = std::filesystem::path(path);
            CoTaskMemFree(path);
          }
          item->Release();
        }
      }
      dialog->Release();
    }
    if (SUCCEEDED(init)) CoUninitialize();
    return chosen;
  }

 public:
  std::vector<SystemFont> fonts_for_character(char32_t /*character*/) override {
    if (!fonts_) fonts_ = windows_fallback_fonts();
    return *fonts_;
  }

 private:
  std::optional<std::vector<SystemFont>> fonts_;
  HWND window_ = nullptr;
};

}  // namespace

std::unique_ptr<Platform> make_system_platform() {
  return std::make_unique<WindowsPlatform>();
}

}  // namespace quillfen
