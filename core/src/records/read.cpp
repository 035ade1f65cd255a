/*
 * Turns JSON bytes into a Library by walking the tree that parse_json builds. A record is
 * described by a table of fields whose closures write straight into the record being filled;
 * read_record matches that table against an object by key or against an array by position. Readers
 * return a Status, and the first failure is passed up unchanged to from_json, which has its offset
 * turned into a line and column. A failed read can leave its target half filled, and from_json
 * then drops the whole Library.
 */
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <variant>

#include "payload.hpp"
#include "records.hpp"
#include "records/fields.hpp"
#include "records/json_tree.hpp"
#include "text.hpp"

namespace quillfen {
namespace {

using records::JsonError;
using records::JsonNode;
using Status = std::expected<void, JsonError>;
using Type = JsonNode::Type;

// Long strings (a logo's base64 text) are cut in error texts; they end up in a log line.
constexpr std::size_t SHOWN_STRING_BYTES = 60;

std::string quoted(std::string_view text) {
  bool cut = text.size() > SHOWN_STRING_BYTES;
  if (cut) {
    // text[60] exists because the text is longer than that. Backing up to a byte that starts a
    // character keeps the cut from splitting one: a three-byte character at bytes 59 to 61 moves
    // the cut to 59.
    std::size_t end = SHOWN_STRING_BYTES;
    while (end > 0 && text::is_continuation_byte(text[end])) --end;
    text = text.substr(0, end);
  }
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  if (cut) out += "...";
  return out + "\"";
}

// Names what was found, for the first half of an error. Scalars show their value, containers only
// their kind, so the error stays short however large the subtree is.
std::string unexpected_text(const JsonNode& node) {
  switch (node.type) {
    case Type::Null:
      return "null";
    case Type::Boolean:
      return node.boolean ? "boolean `true`" : "boolean `false`";
    case Type::Signed:
      return "integer `" + std::to_string(node.signed_value) + "`";
    case Type::Unsigned:
      return "integer `" + std::to_string(node.unsigned_value) + "`";
    case Type::Float:
      return "floating point `" + node.text + "`";
    case Type::String:
      return "string " + quoted(node.text);
    case Type::Array:
      return "sequence";
    case Type::Object:
      return "map";
  }
  return "value";
}

std::unexpected<JsonError> fail(std::string text, std::size_t offset) {
  return std::unexpected(JsonError{std::move(text), offset});
}

std::unexpected<JsonError> invalid_type(const JsonNode& node, std::string_view expected) {
  return fail("invalid type: " + unexpected_text(node) + ", expected " + std::string(expected),
              node.offset);
}

std::unexpected<JsonError> invalid_value(const JsonNode& node, std::string_view expected) {
  return fail("invalid value: " + unexpected_text(node) + ", expected " + std::string(expected),
              node.offset);
}

std::unexpected<JsonError> invalid_length(std::size_t length, std::string_view expected,
                                          std::size_t offset) {
  return fail("invalid length " + std::to_string(length) + ", expected " + std::string(expected),
              offset);
}

std::unexpected<JsonError> missing_field(std::string_view key, std::size_t offset) {
  return fail("missing field `" + std::string(key) + "`", offset);
}

template <std::size_t N>
std::unexpected<JsonError> unknown_variant(std::string_view name,
                                           const std::array<std::string_view, N>& names,
                                           std::size_t offset) {
  std::string text = "unknown variant `" + std::string(name) + "`, expected one of ";
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0) text += ", ";
    text += "`" + std::string(names[i]) + "`";
  }
  return fail(std::move(text), offset);
}

Status read_field(const JsonNode& node, std::string& out) {
  if (node.type != Type::String) return invalid_type(node, "a string");
  out = node.text;
  return {};
}

Status read_field(const JsonNode& node, bool& out) {
  if (node.type != Type::Boolean) return invalid_type(node, "a boolean");
  out = node.boolean;
  return {};
}

// Integers only: "4.0" and "4e0" are floats and refused.
template <class Unsigned>
Status read_unsigned(const JsonNode& node, Unsigned& out, std::string_view expected) {
  // Signed holds negative integers only, so the type is right and the value out of range: -1 is an
  // invalid value, 1.5 an invalid type.
  if (node.type == Type::Signed) return invalid_value(node, expected);
  if (node.type != Type::Unsigned) return invalid_type(node, expected);
  // Compared at 64 bits before narrowing: for a colour part 255 passes, while 256 is refused
  // instead of wrapping to 0.
  if (node.unsigned_value > std::numeric_limits<Unsigned>::max())
    return invalid_value(node, expected);
  out = static_cast<Unsigned>(node.unsigned_value);
  return {};
}

// A variant name as a string, or as an object with that one key and the value null.
template <class Enum>
requires std::is_enum_v<Enum> Status read_field(const JsonNode& node, Enum& out) {
  const auto& names = records::variant_names<Enum>();
  std::string_view text;
  if (node.type == Type::String) {
    text = node.text;
  } else if (node.type == Type::Object) {
    if (node.members.size() != 1)
      return invalid_length(node.members.size(), "map with a single key", node.end_offset);
    if (node.members[0].second.type != Type::Null)
      return invalid_type(node.members[0].second, "unit variant");
    text = node.members[0].first;
  } else {
    return invalid_type(node, "variant identifier");
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == text) {
      // The position in the table becomes the enumerator, so variant_names must list the names in
      // enumerator order, starting at 0.
      out = static_cast<Enum>(i);
      return {};
    }
  }
  return unknown_variant(text, names, node.offset);
}

Status read_colour(const JsonNode& node, Rgb& out) {
  constexpr std::string_view expected = "an array of length 3";
  if (node.type != Type::Array) return invalid_type(node, expected);
  std::uint8_t* parts[] = {&out.r, &out.g, &out.b};
  std::size_t count = node.elements.size();
  // Parts are read before the length is judged, so [1, "x"] reports the string and not the length
  // 2; [1, 2] and [1, 2, 3, 4] fail on their length.
  for (std::size_t i = 0; i < 3 && i < count; ++i) {
    if (auto read = read_unsigned(node.elements[i], *parts[i], "u8"); !read) return read;
  }
  if (count != 3) return invalid_length(count, expected, node.end_offset);
  return {};
}

template <class T, class Read>
Status read_optional(const JsonNode& node, std::optional<T>& out, Read read) {
  if (node.type == Type::Null) {
    out.reset();
    return {};
  }
  // Read into a local so that a failed read leaves out as it was.
  T value{};
  if (auto status = read(node, value); !status) return status;
  out = std::move(value);
  return {};
}

// A text that the base64 decoder refuses reads as no logo.
Status read_logo(const JsonNode& node, std::optional<std::vector<std::uint8_t>>& out) {
  if (node.type == Type::Null) {
    out.reset();
    return {};
  }
  if (node.type != Type::String) return invalid_type(node, "a string");
  out = payload::base64_decode(node.text);
  return {};
}

template <class T, class Read>
Status read_list(const JsonNode& node, std::vector<T>& out, Read read) {
  if (node.type != Type::Array) return invalid_type(node, "a sequence");
  out.clear();
  out.reserve(node.elements.size());
  for (const JsonNode& element : node.elements) {
    T value{};
    if (auto status = read(element, value); !status) return status;
    out.push_back(std::move(value));
  }
  return {};
}

// One member of a record: its key, whether object form must have it, and how to read it.
struct Field {
  std::string_view key;
  // Ignored in array form, where min_elements decides instead.
  bool required;
  // The closures made below refer to the record being filled, so a Field must not outlive it.
  std::function<Status(const JsonNode&)> read;
};

// How a record reads in array form: the elements it needs, and the text of a short array.
struct Shape {
  std::string_view type_text;
  std::string_view length_text;
  // Fields past this count may be missing from the end of an array and then keep their defaults.
  std::size_t min_elements;
};

// Keys read in document order; keys the record does not have are skipped.
Status read_members(const JsonNode& object, std::span<const Field> fields) {
  // Marks the fields met, by index, so that required ones left unmarked can be reported once all
  // members are read. A bad value is therefore reported ahead of a missing key.
  std::vector<bool> seen(fields.size(), false);
  for (const auto& [key, value] : object.members) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].key != key) continue;
      seen[i] = true;
      if (auto status = fields[i].read(value); !status) return status;
      break;
    }
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Missing keys are reported in table order, at the object's closing bracket; an absent
    // optional key leaves whatever the caller put in the record.
    if (!seen[i] && fields[i].required) return missing_field(fields[i].key, object.end_offset);
  }
  return {};
}

// Positions follow the field table, so reordering a table changes what the array form means.
// Elements are read first and counted after, so a bad element is reported ahead of a wrong length.
// Surplus elements are not read, but they make the read fail.
Status read_elements(std::span<const JsonNode> elements, std::size_t end_offset,
                     std::span<const Field> fields, const Shape& shape) {
  std::size_t count = elements.size();
  for (std::size_t i = 0; i < count && i < fields.size(); ++i) {
    if (auto status = fields[i].read(elements[i]); !status) return status;
  }
  if (count < shape.min_elements) return invalid_length(count, shape.length_text, end_offset);
  if (count > fields.size()) return invalid_length(count, "fewer elements in array", end_offset);
  return {};
}

Status read_record(const JsonNode& node, std::span<const Field> fields, const Shape& shape) {
  if (node.type == Type::Object) return read_members(node, fields);
  if (node.type == Type::Array) return read_elements(node.elements, node.end_offset, fields, shape);
  return invalid_type(node, shape.type_text);
}

Status read_style(const JsonNode& node, Style& out) {
  out = Style{};
  out.bg.reset();  // a missing bg means transparent
  const Field fields[] = {
      {"fg", true, [&](const JsonNode& n) { return read_colour(n, out.fg); }},
      {"bg", false, [&](const JsonNode& n) { return read_optional(n, out.bg, read_colour); }},
      {"dots", true, [&](const JsonNode& n) { return read_field(n, out.dots); }},
      {"round_corners", true, [&](const JsonNode& n) { return read_field(n, out.round_corners); }},
      {"quiet_zone", true,
       [&](const JsonNode& n) { return read_unsigned(n, out.quiet_zone, "u32"); }},
  };
  // bg may be left out as a key but not as an element: a transparent style in array form holds
  // null in second place, and dropping it would shift dots into bg.
  return read_record(node, fields, {"struct Style", "struct Style with 5 elements", 5});
}

// Turns a run-time index into a type. The fold walks the alternatives and assigns the one whose
// position equals index, so index 2 yields an empty third alternative. An index beyond them would
// leave the starting Link.
Payload::Value empty_kind(std::size_t index) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    // Built from a value: the alternatives count as not default-constructible here.
    Payload::Value value{Payload::Link{}};
    ((index == I ? (void)(value = std::variant_alternative_t<I, Payload::Value>{}) : void()), ...);
    return value;
  }
  (std::make_index_sequence<PAYLOAD_KIND_COUNT>{});
}

// The position found here picks the alternative in empty_kind and the name in KIND_VARIANTS, so
// both must keep the order of KIND_TAGS.
Status read_kind_tag(const JsonNode& node, std::size_t& kind) {
  if (node.type != Type::String) return invalid_type(node, "variant identifier");
  for (std::size_t i = 0; i < records::KIND_TAGS.size(); ++i) {
    if (records::KIND_TAGS[i] == node.text) {
      kind = i;
      return {};
    }
  }
  return unknown_variant(node.text, records::KIND_TAGS, node.offset);
}

// The tag `kind` may stand anywhere in object form, and first in array form.
Status read_payload(const JsonNode& node, Payload& out) {
  if (node.type != Type::Object && node.type != Type::Array)
    return invalid_type(node, "internally tagged enum Payload");
  // The tag has to be found before anything else is read, because it decides which fields exist.
  // An empty array leaves it null and is reported as a missing kind.
  const JsonNode* tag = nullptr;
  if (node.type == Type::Object) {
    for (const auto& [key, value] : node.members)
      if (key == "kind") tag = &value;
  } else if (!node.elements.empty()) {
    tag = &node.elements.front();
  }
  if (!tag) return missing_field("kind", node.end_offset);
  std::size_t kind = 0;
  if (auto status = read_kind_tag(*tag, kind); !status) return status;

  // Set before the visit, because the closures below refer to fields inside this alternative;
  // replacing the value while they are in use would leave them dangling.
  out.value = empty_kind(kind);
  return std::visit(
      [&](auto& variant) -> Status {
        // Built at run time since the field list depends on the alternative. All of its fields are
        // required, in both forms.
        std::vector<Field> fields;
        records::visit_fields(variant, [&](std::string_view key, auto& field) {
          fields.push_back(
              {key, true, [&field](const JsonNode& n) { return read_field(n, field); }});
        });
        if (node.type == Type::Object) return read_members(node, fields);
        std::string variant_name =
            "struct variant Payload::" + std::string(records::KIND_VARIANTS[kind]);
        std::string length_text = variant_name + " with " + std::to_string(fields.size()) +
                                  (fields.size() == 1 ? " element" : " elements");
        // The tag is skipped so that positions and lengths count only the variant's own fields:
        // with two fields, a tag and one element report length 1. At least one element exists
        // here, since an empty array has already failed for want of a tag.
        return read_elements(std::span(node.elements).subspan(1), node.end_offset, fields,
                             {variant_name, length_text, fields.size()});
      },
      out.value);
}

Status read_design(const JsonNode& node, Design& out) {
  out = Design{};
  const Field fields[] = {
      {"name", true, [&](const JsonNode& n) { return read_field(n, out.name); }},
      {"payload", true, [&](const JsonNode& n) { return read_payload(n, out.payload); }},
      {"style", true, [&](const JsonNode& n) { return read_style(n, out.style); }},
      {"logo_png", false, [&](const JsonNode& n) { return read_logo(n, out.logo_png); }},
  };
  // A minimum of 3 against 4 fields lets an array omit only the trailing logo_png: 2 elements are
  // too few, 5 too many.
  return read_record(node, fields, {"struct Design", "struct Design with 4 elements", 3});
}

Status read_kit(const JsonNode& node, BrandKit& out) {
  out = BrandKit{};
  const Field fields[] = {
      {"name", true, [&](const JsonNode& n) { return read_field(n, out.name); }},
      {"style", true, [&](const JsonNode& n) { return read_style(n, out.style); }},
      {"logo_png", false, [&](const JsonNode& n) { return read_logo(n, out.logo_png); }},
  };
  return read_record(node, fields, {"struct BrandKit", "struct BrandKit with 3 elements", 2});
}

Status read_path(const JsonNode& node, std::string& out) {
  if (node.type != Type::String) return invalid_type(node, "path string");
  out = node.text;
  return {};
}

// Unlike the other records, out is not reset here: absent keys keep what the caller's Library
// holds, and from_json passes a fresh one. lang and last_dir accept null for none, while a null
// theme or schema is a type error.
Status read_library(const JsonNode& node, Library& out) {
  const Field fields[] = {
      {"schema", false, [&](const JsonNode& n) { return read_unsigned(n, out.schema, "u32"); }},
      {"lang", false,
       [&](const JsonNode& n) {
         return read_optional(n, out.lang,
                              [](const JsonNode& v, Lang& l) { return read_field(v, l); });
       }},
      {"codes", false, [&](const JsonNode& n) { return read_list(n, out.codes, read_design); }},
      {"last_dir", false,
       [&](const JsonNode& n) { return read_optional(n, out.last_dir, read_path); }},
      {"kits", false, [&](const JsonNode& n) { return read_list(n, out.kits, read_kit); }},
      {"theme", false, [&](const JsonNode& n) { return read_field(n, out.theme); }},
  };
  // Every member has a default, so an array may stop after any of them.
  return read_record(node, fields, {"struct Library", "struct Library with 6 elements", 0});
}

}  // namespace

// Error offsets count into bytes, so describe must be given the same text that was parsed.
std::expected<Library, std::string> Library::from_json(std::string_view bytes) {
  auto tree = records::parse_json(bytes);
  if (!tree) return std::unexpected(records::describe(tree.error(), bytes));
  Library library;
  if (auto status = read_library(*tree, library); !status)
    return std::unexpected(records::describe(status.error(), bytes));
  return library;
}

}  // namespace quillfen
