/*
 * Opens a file, refuses folders and oversized regular files by their status, then reads to the end
 * in blocks while checking the limit again. Failures come back as a ReadError made from errno, and
 * an empty file is a success with no bytes.
 */
#include "platform/system_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace quillfen {
namespace {

ReadError unreadable(int error) {
  return {ReadFailure::Unreadable, std::strerror(error)};
}

// A size of 0 means that the full size is not known, and the bracket is left out; 300 with a limit
// of 100 gives "larger than 100 bytes (300)".
ReadError too_large(std::uintmax_t size, std::uintmax_t max_bytes) {
  return {ReadFailure::TooLarge, "larger than " + std::to_string(max_bytes) + " bytes" +
                                     (size > 0 ? " (" + std::to_string(size) + ")" : "")};
}

}  // namespace

FileBytes read_system_file(const std::filesystem::path& path, std::uintmax_t max_bytes) {
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return std::unexpected(unreadable(errno));
  struct Closer {
    int file;
    ~Closer() { ::close(file); }
  } closer{file};
  struct stat status {};
  if (::fstat(file, &status) != 0) return std::unexpected(unreadable(errno));
  // Linux lets a folder be opened for reading, so it is turned away here.
  if (S_ISDIR(status.st_mode)) return std::unexpected(unreadable(EISDIR));
  if (S_ISREG(status.st_mode) && static_cast<std::uintmax_t>(status.st_size) > max_bytes)
    return std::unexpected(too_large(static_cast<std::uintmax_t>(status.st_size), max_bytes));
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  while (true) {
    const ssize_t got = ::read(file, buffer, sizeof(buffer));
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(unreadable(errno));
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
    // A file may grow, or report no useful size, so the bytes actually read decide. Exactly
    // max_bytes is still accepted.
    if (bytes.size() > max_bytes) return std::unexpected(too_large(0, max_bytes));
  }
  return bytes;
}

}  // namespace quillfen
