#pragma once
// The records the program keeps between runs, and their JSON form.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "payload.hpp"
#include "render.hpp"
#include "settings.hpp"

namespace quillfen {

// The base64 text of the last logo it was given, encoded again only when the logo bytes change,
// so that a fingerprint taken every frame does not encode the same logo each time.
class LogoTextCache {
 public:
  const std::string& text_of(const std::vector<std::uint8_t>& png);

 private:
  // Empty at first, which needs no flag: the base64 text of no bytes is the empty text_.
  std::vector<std::uint8_t> png_;
  std::string text_;
};

// One code as the user made it; also the input of core::generate.
struct Design {
  std::string name;
  Payload payload;
  Style style;
  std::optional<std::vector<std::uint8_t>> logo_png;  // PNG bytes from core::normalize_logo

  // Compact JSON: the fingerprint that decides whether to render again.
  std::string to_json() const;
  // The same text, with the logo's base64 text taken from the cache.
  std::string to_json(LogoTextCache& logo_text) const;
  // An independent copy of every field, for moving a design between the Make tab and the
  // library.
  Design clone() const { return *this; }
  bool operator==(const Design&) const = default;
};

// A saved look.
struct BrandKit {
  std::string name;
  Style style;
  std::optional<std::vector<std::uint8_t>> logo_png;
  bool operator==(const BrandKit&) const = default;
};

// Everything that is saved in codes.json.
struct Library {
  std::uint32_t schema = 0;
  std::optional<Lang> lang;
  std::vector<Design> codes;
  std::optional<std::string> last_dir;
  std::vector<BrandKit> kits;
  ThemeChoice theme = ThemeChoice::System;

  // The exact bytes of codes.json; fails only for a last_dir that is not valid UTF-8. A byte
  // of another text that is not valid UTF-8 is written as U+FFFD, so the file always reads back.
  std::expected<std::string, std::string> to_json_pretty() const;
  // Objects or arrays for every record, key order free, unknown keys skipped; duplicate keys,
  // nesting deeper than 128 and trailing characters refused. The error text names the record
  // and field, with line and column where known.
  static std::expected<Library, std::string> from_json(std::string_view bytes);
  bool operator==(const Library&) const = default;
};

}  // namespace quillfen
