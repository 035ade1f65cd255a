#pragma once
// Programming faults (a broken invariant, never bad input). The fault unwinds to the top of its
// thread, where the desktop program logs "panic at {file}:{line}: {message}" and shows the
// fatal-error dialog; the batch worker catches it instead and reports a failed batch.
#include <source_location>
#include <string>

namespace quillfen {

struct Fault {
  std::string file;
  unsigned line = 0;
  std::string message;
};

[[noreturn]] inline void fault(std::string message,
                               std::source_location where = std::source_location::current()) {
  throw Fault{where.file_name(), static_cast<unsigned>(where.line()), std::move(message)};
}

}  // namespace quillfen
