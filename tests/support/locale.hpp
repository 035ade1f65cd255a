#pragma once
// Running a test under a system language, as the GUI toolkit's start-up does with
// setlocale(LC_ALL, ""): decimal commas in printf-style numbers, other case rules in <cctype>.
#include <string>

namespace quillfen::testing {

// Switches the whole process to the locale (for example "de_DE.UTF-8") until destroyed, then
// back to the one before. A locale the system lacks is compiled with localedef into a folder
// of this process, found through LOCPATH, so no installed locale is needed. When neither works
// the test fails and active() is false.
class ScopedLocale {
 public:
  explicit ScopedLocale(const std::string& name);
  ~ScopedLocale();
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;
  bool active() const { return active_; }

 private:
  std::string previous_;
  bool active_ = false;
};

}  // namespace quillfen::testing
