#pragma once
// A parsed JSON document that keeps where each value stood, so that reader errors can name a
// line and column. Duplicate keys and nesting deeper than 128 are refused while parsing.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillfen::records {

struct JsonMember;

struct JsonNode {
  enum class Type : std::uint8_t { Null, Boolean, Signed, Unsigned, Float, String, Array, Object };
  Type type = Type::Null;
  bool boolean = false;
  std::int64_t signed_value = 0;  // only negative integers
  std::uint64_t unsigned_value = 0;
  double float_value = 0;
  std::string text;  // a string's value, or a float's literal as written
  std::vector<JsonNode> elements;
  std::vector<JsonMember> members;
  std::vector<std::size_t> key_offsets;  // per member: just after its key
  std::size_t offset = 0;                // just after the value's first token
  std::size_t end_offset = 0;  // just after its last token (the closing bracket for containers)
};

// A key and its value. Not std::pair: clang cannot instantiate a pair of a type still being
// defined, and the fuzz programs are built with clang.
struct JsonMember {
  std::string first;
  JsonNode second;
};

// An error with the byte offset it refers to; none for errors without a place.
struct JsonError {
  std::string text;
  std::size_t offset = 0;
  bool has_position = true;
};

inline constexpr std::size_t MAX_NESTING = 128;

std::expected<JsonNode, JsonError> parse_json(std::string_view bytes);

// The error text with " at line L column C" appended where a position is known.
std::string describe(const JsonError& error, std::string_view bytes);

}  // namespace quillfen::records
