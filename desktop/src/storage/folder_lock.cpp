#include <cerrno>
#include <system_error>
#include <utility>

#include "log.hpp"
#include "storage.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace quillfen::storage {
namespace fs = std::filesystem;
namespace {

#ifdef _WIN32

std::string system_text(DWORD error) {
  return std::system_category().message(static_cast<int>(error));
}

void release(std::intptr_t handle) {
  CloseHandle(reinterpret_cast<HANDLE>(handle));  // the lock goes with the handle
}

#else

void release(std::intptr_t handle) {
  ::close(static_cast<int>(handle));  // the lock goes with the last descriptor
}

#endif

}  // namespace

FolderLock::FolderLock(FolderLock&& other) noexcept : handle_(std::exchange(other.handle_, NONE)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    if (handle_ != NONE) release(handle_);
    handle_ = std::exchange(other.handle_, NONE);
  }
  return *this;
}

FolderLock::~FolderLock() {
  if (handle_ != NONE) release(handle_);
}

std::filesystem::path lock_path(const fs::path& data_dir) {
  return data_dir / "quillfen.lock";
}

std::expected<FolderLock, LockFailure> lock_data_folder(const fs::path& data_dir) {
  std::error_code error;
  fs::create_directories(data_dir, error);
  if (error)
    return std::unexpected(LockFailure{false, log::path_text(data_dir) + ": " + error.message()});
  const fs::path path = lock_path(data_dir);
#ifdef _WIN32
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  // A read-only folder that already has the file can still be locked through a read handle.
  if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED)
    file = CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return std::unexpected(
        LockFailure{false, log::path_text(path) + ": " + system_text(GetLastError())});
  OVERLAPPED whole{};
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
    const DWORD failure = GetLastError();
    CloseHandle(file);
    return std::unexpected(
        LockFailure{failure == ERROR_LOCK_VIOLATION || failure == ERROR_IO_PENDING,
                    log::path_text(path) + ": " + system_text(failure)});
  }
  return FolderLock(reinterpret_cast<std::intptr_t>(file));
#else
  // Close-on-exec: a program started from this one (a link's handler) must not keep the lock
  // after this one ends.
  int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (file < 0 && (errno == EACCES || errno == EROFS))
    file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) {
    const int failure = errno;
    return std::unexpected(
        LockFailure{false, log::path_text(path) + ": " + std::generic_category().message(failure)});
  }
  if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
    const int failure = errno;
    ::close(file);
    return std::unexpected(
        LockFailure{failure == EWOULDBLOCK,
                    log::path_text(path) + ": " + std::generic_category().message(failure)});
  }
  return FolderLock(file);
#endif
}

}  // namespace quillfen::storage
