// The Windows platform layer on Win32: work area and DPI, the common item dialogs, MessageBoxW,
// the CF_DIBV5 clipboard, the UI language and the "apps use light theme" setting.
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

#include "platform/platform.hpp"

namespace quillfen {
namespace {

std::wstring widen(const std::string& text) {
  if (text.empty()) return {};
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

std::string narrow(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length,
                      nullptr, nullptr);
  return text;
}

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
    const std::size_t pixel_bytes = static_cast<std::size_t>(image.width) * image.height * 4;
    if (image.width == 0 || image.height == 0 || image.pixels.size() != pixel_bytes) return false;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPV5HEADER) + pixel_bytes);
    if (memory == nullptr) return false;
    auto* header = static_cast<BITMAPV5HEADER*>(GlobalLock(memory));
    std::memset(header, 0, sizeof(BITMAPV5HEADER));
    header->bV5Size = sizeof(BITMAPV5HEADER);
    header->bV5Width = static_cast<LONG>(image.width);
    header->bV5Height = -static_cast<LONG>(image.height);  // rows top to bottom
    header->bV5Planes = 1;
    header->bV5BitCount = 32;
    header->bV5Compression = BI_BITFIELDS;
    header->bV5SizeImage = static_cast<DWORD>(pixel_bytes);
    header->bV5RedMask = 0x00FF0000;
    header->bV5GreenMask = 0x0000FF00;
    header->bV5BlueMask = 0x000000FF;
    header->bV5AlphaMask = 0xFF000000;
    header->bV5CSType = 0x73524742;  // LCS_sRGB, "sRGB" as a four-character code
    header->bV5Intent = LCS_GM_IMAGES;
    auto* out = reinterpret_cast<std::uint8_t*>(header + 1);
    for (std::size_t i = 0; i < pixel_bytes; i += 4) {
      out[i] = image.pixels[i + 2];
      out[i + 1] = image.pixels[i + 1];
      out[i + 2] = image.pixels[i];
      out[i + 3] = image.pixels[i + 3];
    }
    GlobalUnlock(memory);
    return put_on_clipboard(CF_DIBV5, memory);
  }

  std::optional<RgbaBitmap> clipboard_image() override {
    if (!OpenClipboard(nullptr)) return std::nullopt;
    std::optional<RgbaBitmap> result;
    if (HANDLE handle = GetClipboardData(CF_DIB)) {
      if (const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(handle))) {
        result = read_dib(header, GlobalSize(handle));
        GlobalUnlock(handle);
      }
    }
    CloseClipboard();
    return result;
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

  // 24- and 32-bit uncompressed (or bit-field) device-independent bitmaps.
  static std::optional<RgbaBitmap> read_dib(const BITMAPINFOHEADER* header, SIZE_T size) {
    if (size < sizeof(BITMAPINFOHEADER) || header->biWidth <= 0 || header->biHeight == 0) {
      return std::nullopt;
    }
    const int bits = header->biBitCount;
    if ((bits != 24 && bits != 32) ||
        (header->biCompression != BI_RGB && header->biCompression != BI_BITFIELDS)) {
      return std::nullopt;
    }
    const LONG width = header->biWidth;
    const bool bottom_up = header->biHeight > 0;
    const LONG height = bottom_up ? header->biHeight : -header->biHeight;
    if (width > 16384 || height > 16384) return std::nullopt;
    std::size_t offset = header->biSize;
    if (header->biCompression == BI_BITFIELDS && header->biSize == sizeof(BITMAPINFOHEADER)) {
      offset += 12;
    }
    const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    if (offset + stride * static_cast<std::size_t>(height) > size) return std::nullopt;
    const auto* base = reinterpret_cast<const std::uint8_t*>(header) + offset;
    RgbaBitmap image;
    image.width = static_cast<std::uint32_t>(width);
    image.height = static_cast<std::uint32_t>(height);
    image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    bool any_alpha = false;
    for (LONG row = 0; row < height; ++row) {
      const std::uint8_t* in =
          base + stride * static_cast<std::size_t>(bottom_up ? height - 1 - row : row);
      std::uint8_t* out = image.pixels.data() + static_cast<std::size_t>(row) * width * 4;
      for (LONG column = 0; column < width; ++column, in += bits / 8, out += 4) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = bits == 32 ? in[3] : 255;
        any_alpha = any_alpha || (bits == 32 && in[3] != 0);
      }
    }
    // Many programs leave the fourth byte zero: then the picture is opaque.
    if (bits == 32 && !any_alpha) {
      for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    }
    return image;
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

  HWND window_ = nullptr;
};

}  // namespace

std::unique_ptr<Platform> make_system_platform() {
  return std::make_unique<WindowsPlatform>();
}

}  // namespace quillfen
