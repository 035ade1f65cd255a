/*
 * Sorts each character of the noted texts once by what can draw it: the embedded font, nothing at
 * all (controls and invisible formats), a system face already loaded, or one loaded on demand.
 * note() decodes, meet() sorts, face_for() searches, and load() reads and parses. faces_, parsed_
 * and print_fonts_ grow together, so one index serves all three. stale_ is raised only for
 * characters that change the window's atlas.
 */
#include "app/widgets/fallback_fonts.hpp"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "fonts.hpp"
#include "log.hpp"
#include "text.hpp"

namespace quillfen::app {
namespace {

// Larger files are not fonts a system ships for letters (the largest CJK collections are
// about 60 MB).
constexpr std::uintmax_t MOST_FONT_BYTES = 128u << 20;

bool in_embedded_ranges(char32_t character) {
  return std::any_of(EMBEDDED_RANGES.begin(), EMBEDDED_RANGES.end(), [&](const auto& range) {
    return character >= range.first && character <= range.second;
  });
}

std::shared_ptr<const std::vector<unsigned char>> read_font(const std::filesystem::path& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size < 12 || size > MOST_FONT_BYTES) return nullptr;
  auto bytes = std::make_shared<std::vector<unsigned char>>(static_cast<std::size_t>(size));
  std::ifstream in(path, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(size))) {
    return nullptr;
  }
  return bytes;
}

}  // namespace

FallbackFonts::FallbackFonts(Platform& platform, char32_t window_last)
    : platform_(platform),
      window_last_(window_last),
      embedded_(fonts::semibold_font()),
      met_(0x110000, false) {}

void FallbackFonts::note(std::string_view text) {
  std::size_t position = 0;
  while (position < text.size()) {
    if (static_cast<unsigned char>(text[position]) < 0x80) {
      ++position;  // ASCII: Fredoka's
      continue;
    }
    const char32_t character = text::next_scalar(text, position);
    // met_ has a slot for every code point up to 0x10FFFF, so a text noted again in every frame
    // costs just this lookup per character.
    if (!met_[character]) meet(character);
  }
}

void FallbackFonts::meet(char32_t character) {
  // Marked before any other work, so that the nested call for the replacement character ends even
  // when no face holds it.
  met_[character] = true;
  if (character < 0x20 || (character >= 0x7F && character < 0xA0)) return;  // controls
  const bool window_holds = character <= window_last_;
  if (embedded_.glyph(character) != 0) {
    if (!window_holds) {
      // Print has it; the window can only show the replacement.
      if (!met_[text::REPLACEMENT]) meet(text::REPLACEMENT);
    } else if (!in_embedded_ranges(character)) {
      embedded_extra_.push_back(character);
      stale_ = true;
    }
    return;
  }
  if (text::is_invisible_format(character) || character == U'\u00AD') {
    if (window_holds) {
      invisible_.push_back(character);
      stale_ = true;
    }
    return;
  }
  const std::optional<std::size_t> face = face_for(character);
  // A face found for a character past window_last_ gets no entry here but stays in print_fonts_,
  // so print can still draw it.
  if (face && window_holds) {
    faces_[*face].characters.push_back(character);
    stale_ = true;
  }
  // Not drawn as itself in the window, or by no face at all: the replacement stands in.
  if ((!face || !window_holds) && !met_[text::REPLACEMENT]) meet(text::REPLACEMENT);
}

std::optional<std::size_t> FallbackFonts::face_for(char32_t character) {
  // Loaded faces are asked first, so one file serves many characters without another system
  // lookup. Glyph 0 means the face lacks the character.
  for (std::size_t i = 0; i < parsed_.size(); ++i) {
    if (parsed_[i].glyph(character) != 0) return i;
  }
  for (const SystemFont& font : platform_.fonts_for_character(character)) {
    const std::optional<std::size_t> face = load(font);
    // The system's suggestion is checked against the font itself; a face that fails the check
    // stays loaded for later characters.
    if (face && parsed_[*face].glyph(character) != 0) return face;
  }
  return std::nullopt;
}

std::optional<std::size_t> FallbackFonts::load(const SystemFont& font) {
  const auto key = std::make_pair(font.path, font.index);
  // Failures are remembered too, as an empty place, so an unreadable font is read and logged once.
  if (const auto found = tried_.find(key); found != tried_.end()) return found->second;
  std::optional<std::size_t> place;
  if (auto bytes = read_font(font.path)) {
    if (std::optional<print::Face> parsed = print::Face::parse(*bytes, font.index)) {
      // Taken before the three push_backs, so it is the index the new entries get.
      place = faces_.size();
      FontFile file{std::move(bytes), font.index};
      faces_.push_back({file, {}});
      print_fonts_.push_back(file);
      parsed_.push_back(std::move(*parsed));
      log::info("letters from system font " + log::path_text(font.path));
    }
  }
  if (!place) log::warn("system font not readable: " + log::path_text(font.path));
  tried_.emplace(key, place);
  return place;
}

}  // namespace quillfen::app
