#pragma once
// The process logger: every part of the program writes its diagnostics here; main installs
// the file logger as the sink. Without a sink, records are dropped.
#include <filesystem>
#include <string>
#include <string_view>

namespace quillfen::log {

enum class Level { Error, Warn, Info, Debug, Trace };

class Sink {
 public:
  virtual ~Sink() = default;
  virtual void write(Level level, std::string_view message) = 0;
  virtual void flush() {}
};

// The sink must outlive its use; pass nullptr to remove it.
void set_sink(Sink* sink);
void write(Level level, std::string_view message);
void flush();

inline void error(std::string_view message) {
  write(Level::Error, message);
}
inline void warn(std::string_view message) {
  write(Level::Warn, message);
}
inline void info(std::string_view message) {
  write(Level::Info, message);
}
inline void debug(std::string_view message) {
  write(Level::Debug, message);
}

// The process panic hook. main installs one that logs "panic at {file}:{line}: {message}" at
// Error, flushes and shows the fatal-error dialog; without one the line is only logged. Any
// thread may call panic (the batch worker does when it catches a Fault); it returns.
using PanicHandler = void (*)(std::string_view file, unsigned line, std::string_view message);
void set_panic_handler(PanicHandler handler);
void panic(std::string_view file, unsigned line, std::string_view message);

// A path as UTF-8 text for the log and the messages. File names need not be valid text (any
// bytes on Linux, unpaired UTF-16 surrogates on Windows): each unit that is not becomes U+FFFD.
std::string path_text(const std::filesystem::path& path);

// The text with the value of every Wi-Fi "P:" field replaced by "***", so that a log line that
// quotes a symbol text never holds a network password. Use it on every symbol text logged.
std::string mask_secrets(std::string_view text);

}  // namespace quillfen::log
