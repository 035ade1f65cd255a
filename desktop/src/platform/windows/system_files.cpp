/*
 * Reads a whole file through Win32 handles and turns failures into a ReadError with the system's
 * message. The size is checked once before reading, to refuse a large file early, and again after
 * each block, because the file may grow meanwhile. Sharing and lock violations are kept apart as
 * InUse.
 */
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

#include <string>

#include "platform/system_files.hpp"
#include "platform/windows/wide_text.hpp"

namespace quillfen {
namespace {

// The system's message for an error code, in UTF-8, without its line end.
std::string message_of(DWORD error) {
  // With ALLOCATE_BUFFER the system allocates the text and stores its address here, which is why
  // the pointer's own address is passed, cast; LocalFree releases it.
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out;
  if (length > 0 && text != nullptr) out = narrow(std::wstring_view(text, length));
  if (text != nullptr) LocalFree(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' '))
    out.pop_back();
  // The number stays even when the system has no message: "error 5: ..." or just "error 5".
  return "error " + std::to_string(error) + (out.empty() ? "" : ": " + out);
}

ReadError failure_of(DWORD error) {
  // Excel opens a workbook's CSV without sharing it for reading.
  const bool in_use = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
  // A lock on part of a file shows up only in ReadFile, so both the opening and the reading go
  // through here.
  return {in_use ? ReadFailure::InUse : ReadFailure::Unreadable, message_of(error)};
}

ReadError too_large(std::uintmax_t max_bytes) {
  return {ReadFailure::TooLarge, "larger than " + std::to_string(max_bytes) + " bytes"};
}

}  // namespace

FileBytes read_system_file(const std::filesystem::path& path, std::uintmax_t max_bytes) {
  // Sharing everything ourselves, so that only another program's lock can refuse us.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::unexpected(failure_of(GetLastError()));
  // Closes the handle on every return below.
  struct Closer {
    HANDLE file;
    ~Closer() { CloseHandle(file); }
  } closer{file};
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file, &size) && static_cast<std::uintmax_t>(size.QuadPart) > max_bytes)
    return std::unexpected(too_large(max_bytes));
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  while (true) {
    DWORD got = 0;
    if (!ReadFile(file, buffer, sizeof(buffer), &got, nullptr))
      return std::unexpected(failure_of(GetLastError()));
    // A successful read of zero bytes marks the end of the file.
    if (got == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
    if (bytes.size() > max_bytes) return std::unexpected(too_large(max_bytes));
  }
  return bytes;
}

}  // namespace quillfen
