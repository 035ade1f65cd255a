#include "storage/durable_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#endif

namespace quillfen::storage {
namespace {

std::string system_text(int error) {
  return std::generic_category().message(error);
}

}  // namespace

#ifdef _WIN32

std::expected<void, std::string> write_file_durably(const std::filesystem::path& path,
                                                    std::string_view bytes) {
  int file =
      _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (file < 0) return std::unexpected(system_text(errno));
  while (!bytes.empty()) {
    unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 30));
    int written = _write(file, bytes.data(), chunk);
    if (written <= 0) {
      int error = errno;
      _close(file);
      return std::unexpected(system_text(error));
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  if (_commit(file) != 0) {
    int error = errno;
    _close(file);
    return std::unexpected(system_text(error));
  }
  if (_close(file) != 0) return std::unexpected(system_text(errno));
  return {};
}

// The standard rename may refuse to replace an existing file here; write-through makes the
// new name reach the disk before this returns.
std::expected<void, std::string> replace_file(const std::filesystem::path& from,
                                              const std::filesystem::path& to) {
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return {};
  return std::unexpected(std::system_category().message(static_cast<int>(GetLastError())));
}

// The standard copy refuses to replace an existing file here (it reports "File exists").
std::expected<void, std::string> copy_replacing(const std::filesystem::path& from,
                                                const std::filesystem::path& to) {
  if (CopyFileW(from.c_str(), to.c_str(), FALSE)) return {};
  return std::unexpected(std::system_category().message(static_cast<int>(GetLastError())));
}

std::FILE* open_for_reading(const std::filesystem::path& path) {
  return _wfopen(path.c_str(), L"rb");
}

// Without MOVEFILE_REPLACE_EXISTING the move fails when the new name exists.
std::expected<void, MoveFailure> move_without_replacing(const std::filesystem::path& from,
                                                        const std::filesystem::path& to) {
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return {};
  const DWORD error = GetLastError();
  return std::unexpected(MoveFailure{error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS,
                                     std::system_category().message(static_cast<int>(error))});
}

// NTFS journals its folder entries; there is no folder handle to flush.
void sync_folder(const std::filesystem::path&) {}

#else

std::expected<void, std::string> write_file_durably(const std::filesystem::path& path,
                                                    std::string_view bytes) {
  int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0) return std::unexpected(system_text(errno));
  auto fail = [&](int error) {
    ::close(file);
    return std::unexpected(system_text(error));
  };
  while (!bytes.empty()) {
    ssize_t written = ::write(file, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  if (::fsync(file) != 0) return fail(errno);
  if (::close(file) != 0) return std::unexpected(system_text(errno));
  return {};
}

std::expected<void, std::string> replace_file(const std::filesystem::path& from,
                                              const std::filesystem::path& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) return std::unexpected(system_text(errno));
  return {};
}

std::expected<void, std::string> copy_replacing(const std::filesystem::path& from,
                                                const std::filesystem::path& to) {
  std::error_code error;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
  if (error) return std::unexpected(error.message());
  return {};
}

std::FILE* open_for_reading(const std::filesystem::path& path) {
  return std::fopen(path.c_str(), "rbe");  // e: not inherited by programs started later
}

std::expected<void, MoveFailure> move_without_replacing(const std::filesystem::path& from,
                                                        const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  int error = errno;
  if (error == EINVAL || error == ENOSYS || error == ENOTSUP) {
    // A file system without the no-replace rename: a second hard link is refused for an
    // existing name as well, and dropping the first one completes the move.
    if (::link(from.c_str(), to.c_str()) == 0) {
      ::unlink(from.c_str());
      return {};
    }
    error = errno;
    if (error == EPERM || error == ENOTSUP || error == ENOSYS) {
      // No hard links either (FAT, some network shares): look, then rename.
      std::error_code ignored;
      if (std::filesystem::exists(std::filesystem::symlink_status(to, ignored)))
        return std::unexpected(MoveFailure{true, system_text(EEXIST)});
      if (std::rename(from.c_str(), to.c_str()) == 0) return {};
      error = errno;
    }
  }
  return std::unexpected(MoveFailure{error == EEXIST, system_text(error)});
}

void sync_folder(const std::filesystem::path& folder) {
  int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return;
  ::fsync(handle);
  ::close(handle);
}

#endif

std::expected<std::string, ReadFailure> read_whole_file(const std::filesystem::path& path) {
  errno = 0;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(open_for_reading(path), std::fclose);
  if (!file) {
    const int error = errno != 0 ? errno : EIO;
    return std::unexpected(ReadFailure{error == ENOENT, system_text(error)});
  }
  std::string bytes;
  std::error_code ignored;
  const std::uintmax_t size = std::filesystem::file_size(path, ignored);
  if (!ignored && size < bytes.max_size()) bytes.reserve(static_cast<std::size_t>(size));
  char buffer[1 << 16];
  for (;;) {
    const std::size_t read = std::fread(buffer, 1, sizeof(buffer), file.get());
    bytes.append(buffer, read);
    if (read < sizeof(buffer)) break;
  }
  if (std::ferror(file.get())) {
    const int error = errno != 0 ? errno : EIO;
    return std::unexpected(ReadFailure{false, system_text(error)});
  }
  return bytes;
}

std::filesystem::path temporary_path_for(const std::filesystem::path& target) {
  std::filesystem::path out = target;
  out += ".quillfen-part";
  return out;
}

std::expected<void, std::string> replace_whole(const std::filesystem::path& target,
                                               std::string_view bytes) {
  const std::filesystem::path temporary = temporary_path_for(target);
  std::expected<void, std::string> written = write_file_durably(temporary, bytes);
  if (written) written = replace_file(temporary, target);
  if (!written) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return written;
  }
  sync_folder(target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path());
  return {};
}

}  // namespace quillfen::storage
