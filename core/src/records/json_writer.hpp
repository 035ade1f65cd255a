#pragma once
// Writes JSON into one growing buffer, compact or with the two-space pretty layout of
// codes.json. The caller writes members in order; the writer places commas, line feeds and
// indentation.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillfen::records {

class JsonWriter {
 public:
  enum class Layout : std::uint8_t { Compact, Pretty };
  // Pretty output goes to a file that must read back, so invalid UTF-8 in a text becomes
  // U+FFFD there; the compact fingerprint keeps the bytes so that different texts stay apart.
  enum class InvalidUtf8 : std::uint8_t { Keep, Replace };

  JsonWriter(Layout layout, InvalidUtf8 invalid_utf8, std::size_t reserve);

  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  // The key of the next object member.
  void key(std::string_view name);

  void string(std::string_view text);
  // A text known to hold only printable ASCII other than quotes and backslashes (base64),
  // copied as it is.
  void plain_string(std::string_view text);
  void number(std::uint64_t value);
  void boolean(bool value);
  void null();

  std::string take() { return std::move(out_); }

 private:
  void before_value();
  void quoted(std::string_view text);
  void new_line();
  void close(char bracket);

  Layout layout_;
  InvalidUtf8 invalid_utf8_;
  std::string out_;
  std::vector<bool> has_items_;  // per open container
  bool after_key_ = false;
};

}  // namespace quillfen::records
