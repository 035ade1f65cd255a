/*
 * Builds JSON text by appending to one buffer, with a stack that holds a flag per open container
 * telling whether a comma is due. Keys and values go through before_value, which settles the comma
 * and the pretty line break before anything is written; a key then sets a flag so that its own
 * value follows directly. The caller must pair each begin with the matching end.
 */
#include "records/json_writer.hpp"

#include <charconv>

#include "text.hpp"

namespace quillfen::records {
JsonWriter::JsonWriter(Layout layout, InvalidUtf8 invalid_utf8, std::size_t reserve)
    : layout_(layout), invalid_utf8_(invalid_utf8) {
  out_.reserve(reserve);
}

void JsonWriter::new_line() {
  out_ += '\n';
  out_.append(2 * has_items_.size(), ' ');
}

// A value after its key, or at the top level, gets no separator. In a container the first item
// only sets the flag; later ones put a comma first.
void JsonWriter::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (has_items_.empty()) return;
  if (has_items_.back()) out_ += ',';
  has_items_.back() = true;
  if (layout_ == Layout::Pretty) new_line();
}

void JsonWriter::key(std::string_view name) {
  before_value();
  quoted(name);
  out_ += layout_ == Layout::Pretty ? ": " : ":";
  after_key_ = true;
}

void JsonWriter::begin_object() {
  before_value();
  out_ += '{';
  has_items_.push_back(false);
}

void JsonWriter::begin_array() {
  before_value();
  out_ += '[';
  has_items_.push_back(false);
}

// The flag is popped before the line break, so the bracket is indented like the items of the
// parent. An empty container skips the break and stays {} or [] in pretty layout too.
void JsonWriter::close(char bracket) {
  bool had_items = has_items_.back();
  has_items_.pop_back();
  if (had_items && layout_ == Layout::Pretty) new_line();
  out_ += bracket;
}

void JsonWriter::end_object() {
  close('}');
}
void JsonWriter::end_array() {
  close(']');
}

void JsonWriter::number(std::uint64_t value) {
  before_value();
  // The largest 64-bit value has 20 digits, so to_chars always has room.
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  out_.append(digits, end);
}

void JsonWriter::boolean(bool value) {
  before_value();
  out_ += value ? "true" : "false";
}

void JsonWriter::null() {
  before_value();
  out_ += "null";
}

void JsonWriter::string(std::string_view text) {
  before_value();
  quoted(text);
}

void JsonWriter::plain_string(std::string_view text) {
  before_value();
  out_ += '"';
  out_.append(text);
  out_ += '"';
}

void JsonWriter::quoted(std::string_view text) {
  static const char HEX[] = "0123456789abcdef";
  out_ += '"';
  while (!text.empty()) {
    // Plain ASCII runs (all of a logo's base64 text) go in at once.
    std::size_t plain = 0;
    while (plain < text.size()) {
      unsigned char p = static_cast<unsigned char>(text[plain]);
      if (p < 0x20 || p >= 0x80 || p == '"' || p == '\\') break;
      ++plain;
    }
    if (plain > 0) {
      out_.append(text.substr(0, plain));
      text.remove_prefix(plain);
      continue;
    }
    unsigned char c = static_cast<unsigned char>(text.front());
    if (c >= 0x80) {
      std::size_t length = quillfen::text::sequence_length(text);
      // A length of 0 is taken as bytes that start no sequence. Replacement consumes one byte, so
      // two stray bytes give two U+FFFD.
      if (length == 0 && invalid_utf8_ == InvalidUtf8::Replace) {
        out_ += "\xEF\xBF\xBD";
        text.remove_prefix(1);
      } else {
        if (length == 0) length = 1;
        out_.append(text.substr(0, length));
        text.remove_prefix(length);
      }
      continue;
    }
    switch (c) {
      case '"':
        out_ += "\\\"";
        break;
      case '\\':
        out_ += "\\\\";
        break;
      case '\b':
        out_ += "\\b";
        break;
      case '\t':
        out_ += "\\t";
        break;
      case '\n':
        out_ += "\\n";
        break;
      case '\f':
        out_ += "\\f";
        break;
      case '\r':
        out_ += "\\r";
        break;
      default:
        if (c < 0x20) {
          out_ += "\\u00";
          out_ += HEX[c >> 4];
          out_ += HEX[c & 0xF];
        } else {
          out_ += static_cast<char>(c);
        }
    }
    text.remove_prefix(1);
  }
  out_ += '"';
}

}  // namespace quillfen::records
