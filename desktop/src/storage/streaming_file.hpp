#pragma once
// A file written a piece at a time, for outputs too large to hold in memory (batch archives and
// documents). The pieces go to a temporary file beside the target; only when all of them are on
// the disk is it renamed over the target, so a crash, a full disk or a failed batch never leaves
// a partial file under the user's name.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillfen::storage {

class StreamingFile {
 public:
  // Creates (or truncates) temporary_path_for(target). A failure to create it is kept as the
  // file's error; the writes are then dropped.
  explicit StreamingFile(std::filesystem::path target);
  // Removes the temporary file unless commit succeeded.
  ~StreamingFile();
  StreamingFile(const StreamingFile&) = delete;
  StreamingFile& operator=(const StreamingFile&) = delete;

  // Appends the bytes (buffered). After the first failure later writes are dropped.
  void write(std::span<const std::uint8_t> bytes);
  // The system's text of the first failure, if any.
  const std::optional<std::string>& error() const { return error_; }

  // Writes what is buffered, flushes it to the disk and renames it over the target. On failure
  // the temporary file is removed and the error is the system's text (the first one seen).
  std::expected<void, std::string> commit();
  // Gives up: the temporary file is removed, the target is left as it was.
  void discard();

 private:
  void write_all(const std::uint8_t* data, std::size_t size);
  void flush_buffer();
  void fail(int error);
  void close_handle();

  std::filesystem::path target_, temporary_;
  int handle_ = -1;
  bool done_ = false;
  std::vector<std::uint8_t> buffer_;
  std::optional<std::string> error_;
};

}  // namespace quillfen::storage
