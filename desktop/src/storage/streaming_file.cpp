/*
 * Collects bytes in memory and writes them to a temporary file, which takes the target's name only
 * at commit. write() fills the buffer, write_all() drains it through the small per-platform
 * wrappers, and commit() flushes, closes and renames in that order. The first error stays in
 * error_ and turns off the steps after it, while done_ marks that the temporary file needs no more
 * removing.
 */
#include "storage/streaming_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "storage/durable_file.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quillfen::storage {
namespace {

// Large enough that a batch makes few system calls, small beside the rows it writes.
constexpr std::size_t BUFFER_BYTES = std::size_t{1} << 20;

#ifdef _WIN32
int open_for_writing(const std::filesystem::path& path) {
  return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
}
// The bytes written, or -1 with errno set.
long long write_some(int handle, const std::uint8_t* data, std::size_t size) {
  // _write takes an unsigned int count and returns an int, so one call is capped at 2^30 bytes;
  // write_all() loops for the rest.
  return _write(handle, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
int flush_to_disk(int handle) {
  return _commit(handle);
}
int close_file(int handle) {
  return _close(handle);
}
#else
int open_for_writing(const std::filesystem::path& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}
long long write_some(int handle, const std::uint8_t* data, std::size_t size) {
  for (;;) {
    const ssize_t written = ::write(handle, data, size);
    // A signal that arrives before any byte is written gives EINTR, which is no failure: the same
    // bytes are tried again.
    if (written >= 0 || errno != EINTR) return written;
  }
}
int flush_to_disk(int handle) {
  return ::fsync(handle);
}
int close_file(int handle) {
  return ::close(handle);
}
#endif

}  // namespace

StreamingFile::StreamingFile(std::filesystem::path target)
    : target_(std::move(target)), temporary_(temporary_path_for(target_)) {
  handle_ = open_for_writing(temporary_);
  if (handle_ < 0) {
    error_ = std::generic_category().message(errno);
    done_ = true;  // nothing was created, so there is nothing to remove
    return;
  }
  buffer_.reserve(BUFFER_BYTES);
}

StreamingFile::~StreamingFile() {
  if (!done_) discard();
}

void StreamingFile::fail(int error) {
  if (!error_) error_ = std::generic_category().message(error);
}

void StreamingFile::close_handle() {
  if (handle_ >= 0) close_file(handle_);
  handle_ = -1;
}

void StreamingFile::write_all(const std::uint8_t* data, std::size_t size) {
  while (size > 0 && !error_) {
    const long long written = write_some(handle_, data, size);
    if (written <= 0) {
      // A result of zero sets no errno and would loop without end, so it counts as a full disk.
      fail(written < 0 ? errno : ENOSPC);
      return;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void StreamingFile::flush_buffer() {
  write_all(buffer_.data(), buffer_.size());
  buffer_.clear();
}

void StreamingFile::write(std::span<const std::uint8_t> bytes) {
  if (error_ || done_) return;
  // Flushing first keeps the order, as a large piece must not overtake buffered bytes. With
  // 1,048,000 bytes held, a piece of 1,000 would pass 1,048,576, so the buffer is emptied before
  // the piece goes in.
  if (buffer_.size() + bytes.size() > BUFFER_BYTES) flush_buffer();
  if (bytes.size() >= BUFFER_BYTES) {
    write_all(bytes.data(), bytes.size());  // a large piece goes straight out
    return;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

std::expected<void, std::string> StreamingFile::commit() {
  if (done_ && !error_) return std::unexpected(std::string("already committed"));
  if (!error_) flush_buffer();
  // The data has to be on the disk before the rename; otherwise a crash could leave the target's
  // name on an incomplete file.
  if (!error_ && flush_to_disk(handle_) != 0) fail(errno);
  if (handle_ >= 0) {
    const int closed = close_file(handle_);
    handle_ = -1;
    if (closed != 0) fail(errno);
  }
  if (!error_) {
    if (std::expected<void, std::string> renamed = replace_file(temporary_, target_); !renamed)
      error_ = renamed.error();
  }
  if (error_) {
    discard();
    return std::unexpected(*error_);
  }
  done_ = true;
  // A bare name such as codes.zip has an empty parent path, which means the working folder.
  sync_folder(target_.parent_path().empty() ? std::filesystem::path(".") : target_.parent_path());
  return {};
}

void StreamingFile::discard() {
  close_handle();
  // Once done, the temporary file was renamed, removed or never created, so a second call removes
  // nothing.
  if (!done_) {
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
  }
  done_ = true;
  buffer_ = {};
}

}  // namespace quillfen::storage
