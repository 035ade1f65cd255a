/*
 * Routes records to one installed sink and panics to one installed handler, both kept in atomics
 * so that threads can read them while another swaps them. Without a handler, a panic becomes an
 * Error record followed by a flush, through that same sink. The remaining functions prepare text
 * for the log: one masks passwords in symbol texts, the other turns paths into UTF-8.
 */
#include "log.hpp"

#include <atomic>
#include <string>

#include "text.hpp"

namespace quillfen::log {
namespace {
std::atomic<Sink*> installed_sink{nullptr};
std::atomic<PanicHandler> installed_panic_handler{nullptr};
}  // namespace

void set_panic_handler(PanicHandler handler) {
  installed_panic_handler.store(handler);
}

void panic(std::string_view file, unsigned line, std::string_view message) {
  if (PanicHandler handler = installed_panic_handler.load()) {
    handler(file, line, message);
    return;
  }
  write(Level::Error,
        "panic at " + std::string(file) + ":" + std::to_string(line) + ": " + std::string(message));
  flush();
}

void set_sink(Sink* sink) {
  installed_sink.store(sink);
}

void write(Level level, std::string_view message) {
  if (Sink* sink = installed_sink.load()) sink->write(level, message);
}

void flush() {
  if (Sink* sink = installed_sink.load()) sink->flush();
}

}  // namespace quillfen::log

namespace quillfen::log {
namespace {

// The prefix must be in upper case, since only the text's letters are raised. The position must
// not exceed the text's size, or the unsigned subtraction wraps.
bool starts_with_ignoring_case(std::string_view text, std::size_t at, std::string_view prefix) {
  if (text.size() - at < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[at + i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string mask_secrets(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (!starts_with_ignoring_case(text, i, "WIFI:")) {
      out.push_back(text[i++]);
      continue;
    }
    out.append(text.substr(i, 5));
    i += 5;
    // Fields up to the record's ";;" (or the end); backslash escapes the next character.
    while (i < text.size()) {
      // Tested only where a field starts, so "P:" inside a network name stays. In
      // "WIFI:S:a;P:x\;y;;" the escaped ';' is skipped with its backslash and does not end the
      // field, giving "WIFI:S:a;P:***;;".
      const bool password = starts_with_ignoring_case(text, i, "P:");
      if (password) {
        out.append(text.substr(i, 2));
        out.append("***");
        i += 2;
      }
      while (i < text.size() && text[i] != ';') {
        const std::size_t length = text[i] == '\\' && i + 1 < text.size() ? 2 : 1;
        if (!password) out.append(text.substr(i, length));
        i += length;
      }
      if (i >= text.size()) break;
      out.push_back(text[i++]);  // the ';' that ends the field
      if (i < text.size() && text[i] == ';') {
        out.push_back(text[i++]);
        break;
      }
    }
  }
  return out;
}

std::string path_text(const std::filesystem::path& path) {
#ifdef _WIN32
  const std::wstring& wide = path.native();
  // wchar_t holds UTF-16 units on Windows, hence the view as char16_t.
  return text::utf16_to_utf8({reinterpret_cast<const char16_t*>(wide.data()), wide.size()});
#else
  return text::lossy_utf8(path.native(), text::Repair::EachByte);
#endif
}

}  // namespace quillfen::log
