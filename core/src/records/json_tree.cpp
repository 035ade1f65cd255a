/*
 * Parses JSON text into a tree of JsonNode values that remember their byte offsets, and words an
 * error with its line and column. parse_json runs the library's SAX parser over CountingIterator,
 * which stores the bytes taken so far in a counter. TreeBuilder reads that same counter at each
 * event and hangs the new value on the innermost open container. It stops the parse by returning
 * false, with the reason in error_, for a duplicate key, too deep nesting or broken syntax. The
 * tree is handed out only when the parse succeeded and the root is complete.
 */
#include "records/json_tree.hpp"

#include "records/json_writer.hpp"
#include "text.hpp"

#include <algorithm>
#include <iterator>
#include <nlohmann/json.hpp>
#include <unordered_set>

namespace quillfen::records {
namespace {

using Json = nlohmann::json;

// Walks the input for the JSON parser and tells how many bytes it has taken so far, which is
// the only way to learn where a value stood: the SAX events carry no position.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  // The counter is held by pointer, so the copies the parser makes all report to the same place.
  // It must outlive them.
  CountingIterator(const char* at, const char* start, std::size_t* consumed)
      : at_(at), start_(start), consumed_(consumed) {}
  reference operator*() const { return *at_; }
  CountingIterator& operator++() {
    ++at_;
    *consumed_ = static_cast<std::size_t>(at_ - start_);
    return *this;
  }
  // Goes through the prefix form, so the counter is updated here too.
  CountingIterator operator++(int) {
    CountingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const CountingIterator& other) const { return at_ == other.at_; }

 private:
  const char* at_;
  const char* start_;
  std::size_t* consumed_;
};

// The library's text without its own id and position (we add the position in our form), and
// with the bytes it quotes from a broken input made valid UTF-8 for the log.
std::string library_message(std::string_view text) {
  if (text.starts_with("[json.exception.")) {
    if (std::size_t close = text.find("] "); close != std::string_view::npos)
      text.remove_prefix(close + 2);
  }
  if (text.starts_with("parse error at line ")) {
    if (std::size_t colon = text.find(": "); colon != std::string_view::npos)
      text.remove_prefix(colon + 2);
  }
  return quillfen::text::lossy_utf8(text, quillfen::text::Repair::EachByte);
}

// The parser hands over a number's literal with its "." replaced by the C locale's decimal
// point (it reads the value with strtod); a JSON number holds no other character outside these.
std::string literal_as_written(std::string literal) {
  // Under a locale with a decimal comma, "1,5e3" becomes "1.5e3" again.
  for (char& c : literal) {
    if (std::string_view("0123456789+-eE").find(c) == std::string_view::npos) c = '.';
  }
  return literal;
}

// Receives the parser's events in document order; returning true lets the parse go on, false ends
// it. error_, root_ and complete_ are read by parse_json afterwards.
class TreeBuilder {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  TreeBuilder(std::string_view bytes, const std::size_t& consumed)
      : bytes_(bytes), consumed_(consumed) {}

  bool null() { return add_scalar(JsonNode::Type::Null, consumed_); }
  bool boolean(bool value) {
    JsonNode node = scalar(JsonNode::Type::Boolean, consumed_);
    node.boolean = value;
    return add(std::move(node)) != nullptr;
  }
  bool number_integer(number_integer_t value) {
    // Keeps Signed for negative values only, so a reader can take a non-negative integer from
    // Unsigned alone. "-0" arrives here as 0 and becomes Unsigned.
    if (value >= 0) return number_unsigned(static_cast<number_unsigned_t>(value));
    JsonNode node = scalar(JsonNode::Type::Signed, number_end());
    node.signed_value = value;
    return add(std::move(node)) != nullptr;
  }
  bool number_unsigned(number_unsigned_t value) {
    JsonNode node = scalar(JsonNode::Type::Unsigned, number_end());
    node.unsigned_value = value;
    return add(std::move(node)) != nullptr;
  }
  bool number_float(number_float_t value, const string_t& literal) {
    JsonNode node = scalar(JsonNode::Type::Float, number_end());
    node.float_value = value;
    // The literal is kept beside the value, since a double cannot always give back the digits that
    // were written.
    node.text = literal_as_written(literal);
    return add(std::move(node)) != nullptr;
  }
  bool string(string_t& value) {
    JsonNode node = scalar(JsonNode::Type::String, consumed_);
    node.text = std::move(value);
    return add(std::move(node)) != nullptr;
  }
  bool binary(binary_t&) { return false; }  // JSON text never produces one

  bool start_object(std::size_t) { return open(JsonNode::Type::Object); }
  bool start_array(std::size_t) { return open(JsonNode::Type::Array); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(string_t& name) {
    JsonNode& object = *open_.back();
    // The set takes its own copy of the name, so moving the name into members afterwards is fine.
    // For {"a":1,"a":2} the second key is refused at offset 10, just past its closing quote.
    if (!keys_.back().insert(name).second) {
      error_ = JsonError{"duplicate field `" + name + "`", consumed_};
      return false;
    }
    // An empty node holds the place until the value's event comes, when add() fills the last
    // member. key_offsets grows in step, so both lists share their indexes.
    object.members.emplace_back(std::move(name), JsonNode{});
    object.key_offsets.push_back(consumed_);
    return true;
  }

  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& ex) {
    // Once the root is complete, an error can only come from something after it, so the library's
    // wording is replaced.
    if (complete_) {
      error_ = JsonError{"trailing characters", position};
      return false;
    }
    error_ = JsonError{library_message(ex.what()), position};
    return false;
  }

  std::optional<JsonError> error_;
  JsonNode root_;
  bool complete_ = false;

 private:
  // A scalar has both offsets at its end, because its event comes after it was read. For a
  // container they mark the point just past the opening bracket, and close() moves end_offset.
  JsonNode scalar(JsonNode::Type type, std::size_t offset) const {
    JsonNode node;
    node.type = type;
    node.offset = offset;
    node.end_offset = offset;
    return node;
  }
  bool add_scalar(JsonNode::Type type, std::size_t offset) {
    return add(scalar(type, offset)) != nullptr;
  }

  // The parser reads one byte past a number before reporting it.
  std::size_t number_end() const {
    // A JSON number ends in a digit, so a last byte that is no digit is the one read ahead. In
    // "[12," the count is 4 and the end is 3; a bare "12" ends the input with nothing read ahead,
    // and 2 stands.
    std::size_t end = consumed_;
    if (end > 0 && end <= bytes_.size() && (bytes_[end - 1] < '0' || bytes_[end - 1] > '9')) --end;
    return end;
  }

  // Only the innermost open container grows, so pointers to the open ones stay valid.
  JsonNode* add(JsonNode&& node) {
    // With nothing open the value is the root. A scalar root is complete at once, a container only
    // when close() empties the stack. open_ points into root_, so the builder must not be moved
    // during the parse.
    if (open_.empty()) {
      root_ = std::move(node);
      if (root_.type != JsonNode::Type::Array && root_.type != JsonNode::Type::Object)
        complete_ = true;
      return &root_;
    }
    JsonNode& parent = *open_.back();
    if (parent.type == JsonNode::Type::Array) {
      parent.elements.push_back(std::move(node));
      return &parent.elements.back();
    }
    parent.members.back().second = std::move(node);
    return &parent.members.back().second;
  }

  bool open(JsonNode::Type type) {
    // Tested before the container is added, so MAX_NESTING of them may be open at once. This also
    // bounds how deep destroying the tree recurses.
    if (open_.size() >= MAX_NESTING) {
      error_ = JsonError{"recursion limit exceeded", consumed_};
      return false;
    }
    JsonNode* node = add(scalar(type, consumed_));
    open_.push_back(node);
    // Arrays get no key set, so keys_ can be shorter than open_; its last entry belongs to the
    // innermost open object. close() has to pop by the same test.
    if (type == JsonNode::Type::Object) keys_.emplace_back();
    return true;
  }

  bool close() {
    JsonNode* node = open_.back();
    node->end_offset = consumed_;
    if (node->type == JsonNode::Type::Object) keys_.pop_back();
    open_.pop_back();
    if (open_.empty()) complete_ = true;
    return true;
  }

  std::string_view bytes_;
  const std::size_t& consumed_;
  // The path from the root to the innermost open container; the nodes belong to the tree, not to
  // this list.
  std::vector<JsonNode*> open_;
  std::vector<std::unordered_set<std::string>> keys_;
};

}  // namespace

// Gives the tree, or an error with the offset where parsing stopped; library exceptions are turned
// into errors and do not leave this function.
std::expected<JsonNode, JsonError> parse_json(std::string_view bytes) {
  // The library would skip a byte order mark; a JSON document has none.
  if (bytes.starts_with("\xEF\xBB\xBF")) return std::unexpected(JsonError{"expected value", 1});
  std::size_t consumed = 0;
  TreeBuilder builder(bytes, consumed);
  const char* start = bytes.data();
  CountingIterator first(start, start, &consumed);
  CountingIterator last(start + bytes.size(), start, &consumed);
  bool parsed = false;
  try {
    // The first flag makes the parser insist on the end of input after the root, which is how
    // trailing characters are found; the second refuses comments.
    parsed = Json::sax_parse(first, last, &builder, Json::input_format_t::json, true, false);
  } catch (const std::exception& ex) {
    return std::unexpected(JsonError{library_message(ex.what()), consumed});
  }
  if (!parsed || !builder.complete_) {
    if (builder.error_) return std::unexpected(*builder.error_);
    return std::unexpected(JsonError{"EOF while parsing a value", consumed});
  }
  // No container is open any more, so no pointer in the builder is needed once the tree moves out.
  return std::move(builder.root_);
}

std::string describe(const JsonError& error, std::string_view bytes) {
  if (!error.has_position) return error.text;
  // The parser's own position can pass the end when the input stops too early, so it is capped.
  std::size_t offset = std::min(error.offset, bytes.size());
  std::string_view before = bytes.substr(0, offset);
  std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  std::size_t line_start = before.rfind('\n');
  std::size_t column = line_start == std::string_view::npos ? offset : offset - line_start - 1;
  return error.text + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

}  // namespace quillfen::records
