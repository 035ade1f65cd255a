#pragma once
// The log file sink: one line per record, "YYYY-MM-DD hh:mm:ssZ LEVEL message", written
// unbuffered under a lock so lines of different threads never interleave and the lines before
// a crash are on disk.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "log.hpp"

namespace quillfen::main {

using Clock = std::function<std::chrono::system_clock::time_point()>;

class FileLogger final : public log::Sink {
 public:
  // Takes over the open file (may be null: every record is then dropped).
  explicit FileLogger(std::FILE* file, Clock clock = std::chrono::system_clock::now);
  ~FileLogger() override;
  FileLogger(const FileLogger&) = delete;
  FileLogger& operator=(const FileLogger&) = delete;

  static bool enabled(log::Level level);
  void write(log::Level level, std::string_view message) override;
  void flush() override;

 private:
  std::mutex mutex_;
  std::FILE* file_;
  Clock clock_;
};

// "2026-01-05 07:08:09Z"; times before 1970 count as 1970-01-01 00:00:00.
std::string timestamp(std::chrono::system_clock::time_point time);
// The whole line with its line feed.
std::string format_line(std::chrono::system_clock::time_point time, log::Level level,
                        std::string_view message);

// When the log is larger than 1,000,000 bytes, renames it to <stem>.old.log (replacing an older
// one); failures are ignored.
void rotate_log(const std::filesystem::path& log_path);
// Opens the log for appending, creating it; null on failure.
std::FILE* open_log(const std::filesystem::path& log_path);

}  // namespace quillfen::main
