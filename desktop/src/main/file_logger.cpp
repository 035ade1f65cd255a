/*
 * Writes log records to a file as lines with a UTC time and a level. A record passes the level
 * filter, is formatted under the logger's mutex and goes out in one write, so lines from several
 * threads do not mix. The logger owns the file it is given and closes it; with a null file it
 * drops records. Rotation works on the path alone and belongs before the log is opened, because on
 * Linux an open handle would follow the renamed file.
 */
#include "main/file_logger.hpp"

#include <cstdio>
#include <system_error>

namespace quillfen::main {
namespace {

constexpr std::uintmax_t ROTATE_ABOVE_BYTES = 1'000'000;

struct CivilDate {
  std::int64_t year;
  unsigned month, day;
};

// Days since 1970-01-01 to the proleptic Gregorian date (eras of 146,097 days, March-based).
CivilDate civil_from_days(std::int64_t days) {
  // Counts from 0000-03-01 instead, so that a leap day falls at the end of its year. Day 0 becomes
  // 719468: era 4, day of era 135080, year of era 369, day of year 306, mp 10, which gives 1
  // January, and 369 + 1600 + 1 = 1970.
  days += 719468;
  // Division truncates toward zero, so negative days are shifted first to round down: -1 gives era
  // -1, not 0.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto day_of_era = static_cast<unsigned>(days - era * 146097);
  const unsigned year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const unsigned day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const unsigned mp = (5 * day_of_year + 2) / 153;
  const unsigned day = day_of_year - (153 * mp + 2) / 5 + 1;
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year =
      static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

const char* level_name(log::Level level) {
  switch (level) {
    case log::Level::Error:
      return "ERROR";
    case log::Level::Warn:
      return "WARN ";
    case log::Level::Info:
      return "INFO ";
    case log::Level::Debug:
      return "DEBUG";
    case log::Level::Trace:
      return "TRACE";
  }
  return "INFO ";
}

}  // namespace

std::string timestamp(std::chrono::system_clock::time_point time) {
  const auto since_epoch =
      std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
  // Times before 1970 are shown as the epoch itself.
  const std::int64_t seconds = since_epoch > 0 ? since_epoch : 0;
  const CivilDate date = civil_from_days(seconds / 86400);
  const std::int64_t in_day = seconds % 86400;
  char text[40];
  std::snprintf(text, sizeof(text), "%04lld-%02u-%02u %02lld:%02lld:%02lldZ",
                static_cast<long long>(date.year), date.month, date.day,
                static_cast<long long>(in_day / 3600), static_cast<long long>(in_day % 3600 / 60),
                static_cast<long long>(in_day % 60));
  return text;
}

std::string format_line(std::chrono::system_clock::time_point time, log::Level level,
                        std::string_view message) {
  std::string line = timestamp(time);
  line += ' ';
  line += level_name(level);
  line += ' ';
  line += message;
  line += '\n';
  return line;
}

FileLogger::FileLogger(std::FILE* file, Clock clock) : file_(file), clock_(std::move(clock)) {
  // setvbuf has to come before any other operation on the stream.
  if (file_ != nullptr) std::setvbuf(file_, nullptr, _IONBF, 0);
}

FileLogger::~FileLogger() {
  if (file_ != nullptr) std::fclose(file_);
}

bool FileLogger::enabled(log::Level level) {
  return level == log::Level::Error || level == log::Level::Warn || level == log::Level::Info;
}

void FileLogger::write(log::Level level, std::string_view message) {
  if (!enabled(level)) return;
  // The clock is read under this lock too, so times are taken in the order the lines are written.
  std::lock_guard lock(mutex_);
  if (file_ == nullptr) return;
  const std::string line = format_line(clock_(), level, message);
  // One unbuffered write per line; a failed write is ignored.
  (void)std::fwrite(line.data(), 1, line.size(), file_);
}

void FileLogger::flush() {
  std::lock_guard lock(mutex_);
  if (file_ != nullptr) std::fflush(file_);
}

void rotate_log(const std::filesystem::path& log_path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(log_path, error);
  // A missing log ends here through the error code; a file of exactly 1,000,000 bytes is still
  // kept.
  if (error || size <= ROTATE_ABOVE_BYTES) return;
  std::filesystem::path old_path = log_path;
  // "app.log" becomes "app.old.log". The rename replaces an earlier old log, so one past file is
  // kept; if it fails, the log simply goes on growing.
  old_path.replace_extension("old.log");
  std::filesystem::rename(log_path, old_path, error);
}

std::FILE* open_log(const std::filesystem::path& log_path) {
#ifdef _WIN32
  return _wfopen(log_path.c_str(), L"ab");  // wide: the path may hold any letters
#else
  return std::fopen(log_path.c_str(), "ab");
#endif
}

}  // namespace quillfen::main
