/*
 * Writes designs and libraries as JSON by walking the records in a fixed key order through one
 * JsonWriter. Design::to_json gives a compact text that keeps invalid bytes;
 * Library::to_json_pretty gives the indented text and repairs them, except in last_dir, where they
 * make it fail. Payload fields come from the same visit_fields that the reader uses, so a field
 * added there is both written and read. A LogoTextCache can spare a design's logo a second
 * encoding.
 */
#include <string>
#include <variant>

#include "records.hpp"
#include "records/fields.hpp"
#include "records/json_writer.hpp"
#include "text.hpp"

namespace quillfen {
namespace {

using records::JsonWriter;

void write_value(JsonWriter& out, const std::string& text) {
  out.string(text);
}
void write_value(JsonWriter& out, bool value) {
  out.boolean(value);
}
template <class Enum>
requires std::is_enum_v<Enum>
void write_value(JsonWriter& out, Enum value) {
  out.string(records::variant_name(value));
}

void write_payload(JsonWriter& out, const Payload& payload) {
  out.begin_object();
  out.key("kind");
  // The numeric kind indexes the tag table, so both must keep the same order.
  out.string(records::KIND_TAGS[static_cast<std::size_t>(payload.kind())]);
  std::visit(
      [&](const auto& kind) {
        records::visit_fields(kind, [&](std::string_view key, const auto& field) {
          out.key(key);
          write_value(out, field);
        });
      },
      payload.value);
  out.end_object();
}

void write_colour(JsonWriter& out, Rgb colour) {
  out.begin_array();
  out.number(colour.r);
  out.number(colour.g);
  out.number(colour.b);
  out.end_array();
}

void write_style(JsonWriter& out, const Style& style) {
  out.begin_object();
  out.key("fg");
  write_colour(out, style.fg);
  out.key("bg");
  // A transparent background is an explicit null, unlike a missing logo, whose key is left out.
  if (style.bg)
    write_colour(out, *style.bg);
  else
    out.null();
  out.key("dots");
  write_value(out, style.dots);
  out.key("round_corners");
  out.boolean(style.round_corners);
  out.key("quiet_zone");
  out.number(style.quiet_zone);
  out.end_object();
}

// The key is left out entirely when there is no logo.
void write_logo(JsonWriter& out, const std::optional<std::vector<std::uint8_t>>& logo_png,
                LogoTextCache* logo_text = nullptr) {
  if (!logo_png) return;
  out.key("logo_png");
  if (logo_text)
    out.plain_string(logo_text->text_of(*logo_png));
  else
    out.plain_string(render::base64_encode(*logo_png));
}

void write_design(JsonWriter& out, const Design& design, LogoTextCache* logo_text = nullptr) {
  out.begin_object();
  out.key("name");
  out.string(design.name);
  out.key("payload");
  write_payload(out, design.payload);
  out.key("style");
  write_style(out, design.style);
  write_logo(out, design.logo_png, logo_text);
  out.end_object();
}

void write_kit(JsonWriter& out, const BrandKit& kit) {
  out.begin_object();
  out.key("name");
  out.string(kit.name);
  out.key("style");
  write_style(out, kit.style);
  write_logo(out, kit.logo_png);
  out.end_object();
}

std::string compact_design(const Design& design, LogoTextCache* logo_text) {
  // Base64 needs four characters for three bytes, so a 3000-byte logo reserves 256 + 4000. This is
  // only a starting size; the buffer still grows when needed.
  JsonWriter out(JsonWriter::Layout::Compact, JsonWriter::InvalidUtf8::Keep,
                 256 + (design.logo_png ? design.logo_png->size() * 4 / 3 : 0));
  write_design(out, design, logo_text);
  return out.take();
}

}  // namespace

std::string Design::to_json() const {
  return compact_design(*this, nullptr);
}

std::string Design::to_json(LogoTextCache& logo_text) const {
  return compact_design(*this, &logo_text);
}

// Compares the whole image with the last one and encodes only on a difference. The returned
// reference is to the cache's own text, so a later call with another image changes it under the
// caller.
const std::string& LogoTextCache::text_of(const std::vector<std::uint8_t>& png) {
  if (png_ != png) {
    text_ = render::base64_encode(png);
    png_ = png;
  }
  return text_;
}

std::expected<std::string, std::string> Library::to_json_pretty() const {
  // Checked before writing, because the writer would put U+FFFD into the path and the file would
  // then name a different directory.
  if (last_dir && !text::is_valid_utf8(*last_dir))
    return std::unexpected(std::string("path contains invalid UTF-8 characters"));
  JsonWriter out(JsonWriter::Layout::Pretty, JsonWriter::InvalidUtf8::Replace, 128);
  out.begin_object();
  out.key("schema");
  out.number(schema);
  out.key("lang");
  if (lang)
    write_value(out, *lang);
  else
    out.null();
  out.key("codes");
  out.begin_array();
  // No cache is passed, so logos are encoded anew on each call.
  for (const Design& design : codes) write_design(out, design);
  out.end_array();
  out.key("last_dir");
  if (last_dir)
    out.string(*last_dir);
  else
    out.null();
  out.key("kits");
  out.begin_array();
  for (const BrandKit& kit : kits) write_kit(out, kit);
  out.end_array();
  out.key("theme");
  write_value(out, theme);
  out.end_object();
  return out.take();
}

}  // namespace quillfen
