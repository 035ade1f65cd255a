#pragma once
// Records every line the process log is given while it lives: it is the log's sink from its
// construction to its destruction. Lines may come from the batch worker's thread.
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "log.hpp"

namespace quillfen::testing {

class RecordingLog final : public log::Sink {
 public:
  using Entry = std::pair<log::Level, std::string>;

  RecordingLog() { log::set_sink(this); }
  ~RecordingLog() override { log::set_sink(nullptr); }
  RecordingLog(const RecordingLog&) = delete;
  RecordingLog& operator=(const RecordingLog&) = delete;

  void write(log::Level level, std::string_view message) override {
    std::lock_guard lock(mutex_);
    entries_.emplace_back(level, std::string(message));
  }

  // Every line with its level, in order.
  std::vector<Entry> entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }
  // The texts of every line, or of the lines of one level, in order.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const Entry& entry : entries()) out.push_back(entry.second);
    return out;
  }
  std::vector<std::string> at(log::Level level) const {
    std::vector<std::string> out;
    for (const Entry& entry : entries()) {
      if (entry.first == level) out.push_back(entry.second);
    }
    return out;
  }
  // Whether a line of the level starts with `start`.
  bool has(log::Level level, std::string_view start) const {
    for (const std::string& line : at(level)) {
      if (line.starts_with(start)) return true;
    }
    return false;
  }
  // Whether any line holds `part`.
  bool any_holds(std::string_view part) const {
    for (const std::string& line : lines()) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace quillfen::testing
