/*
 * Hands each record and each flush to the one installed sink, loaded atomically once per call, or
 * does nothing without one.
 */
#include "log.hpp"

#include <atomic>

namespace quillfen::log {
namespace {
std::atomic<Sink*> installed_sink{nullptr};
}

void set_sink(Sink* sink) { installed_sink.store(sink); }

void write(Level level, std::string_view message) {
  if (Sink* sink = installed_sink.load()) sink->write(level, message);
}

void flush() {
  if (Sink* sink = installed_sink.load()) sink->flush();
}

}  // namespace quillfen::log
