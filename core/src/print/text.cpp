// Wrapped, shrunk and ellipsised text blocks of print pages.
#include <optional>
#include <string>
#include <vector>

#include "print.hpp"
#include "print/faces.hpp"
#include "text.hpp"

namespace quillfen::print {

namespace {

using text::decode_utf8;
using text::is_white_space;

// Here size is the height from descender to ascender in pixels, not the em size. With an ascender
// of 1900 and a descender of -500 units, size 48 gives a scale of 0.02.
float scale_for(const Face& face, float size) {
  return size / static_cast<float>(face.ascender() - face.descender());
}

// The width a character takes, from whichever face draws it.
float advance_of(const Face& face, char32_t character, float scale) {
  const std::optional<Face::Source> source = face.source(character);
  if (!source) return 0;
  // A glyph from another face is in that face's units, so the scale is corrected by source->scale.
  // The drawing loop does the same, which keeps measured and drawn advances alike.
  const float glyph_scale = source->face == &face ? scale : scale * source->scale;
  return static_cast<float>(source->face->advance(source->glyph)) * glyph_scale;
}

// Adds plain advances without kerning, as wrap() does; the kerning is applied only while drawing.
float measure_characters(const Face& face, std::u32string_view line, float scale) {
  float width = 0;
  for (char32_t c : line) width += advance_of(face, c, scale);
  return width;
}

enum class Align { Left, Centre };

// Draws the block and returns the y just below it, so that blocks can be stacked; blank text takes
// no room and gives top back. anchor_x is the centre or the left edge, depending on align.
std::int32_t text_block(Canvas page, std::string_view text, const Face& face, float size,
                        Align align, std::int32_t anchor_x, std::int32_t top, std::int32_t width,
                        std::uint32_t colour, std::uint32_t max_lines) {
  if (is_blank(text)) return top;

  const float start_size = size;
  std::vector<std::string> lines = wrap(face, text, size, width);
  // Each round takes off a tenth and wraps afresh. The limit is tested before shrinking, so the
  // size can end a little under it: from 100, seven rounds give about 47.8, still above 45, and an
  // eighth gives about 43.
  while (lines.size() > max_lines && size > 0.45f * start_size) {
    size *= 0.9f;
    lines = wrap(face, text, size, width);
  }
  if (lines.size() > max_lines) {
    lines.resize(max_lines);
    // The check covers max_lines of 0, where no line is left to carry the ellipsis.
    if (!lines.empty()) lines.back() += "\u2026";
  }

  const float scale = scale_for(face, size);
  const float line_height =
      static_cast<float>(face.ascender() - face.descender() + face.line_gap()) * scale * 1.05f;
  const float ascent = static_cast<float>(face.ascender()) * scale;
  float baseline = static_cast<float>(top) + ascent;
  for (const std::string& line : lines) {
    const std::u32string characters = decode_utf8(line);
    float pen_x = static_cast<float>(anchor_x);
    if (align == Align::Centre) {
      pen_x =
          static_cast<float>(anchor_x - to_pixels(measure_characters(face, characters, scale)) / 2);
    }
    // Pairs are kerned only within one face; an invisible character is passed over.
    const Face* previous_face = nullptr;
    char32_t previous = 0;
    for (const char32_t character : characters) {
      const std::optional<Face::Source> source = face.source(character);
      // Skipping leaves previous as it was, so the characters on either side of an invisible one
      // are still kerned as a pair.
      if (!source) continue;
      const Face& from = *source->face;
      const float glyph_scale = &from == &face ? scale : scale * source->scale;
      if (previous_face == &from) {
        pen_x += static_cast<float>(from.kerning(previous, character)) * glyph_scale;
      }
      from.draw_glyph(page, source->glyph, glyph_scale, pen_x, baseline, colour);
      pen_x += static_cast<float>(from.advance(source->glyph)) * glyph_scale;
      previous_face = &from;
      previous = character;
    }
    baseline += line_height;
  }
  // After the loop the baseline is one line below the last, so taking off the ascent gives the
  // bottom of the text. The gap added is 15% of the size after shrinking.
  return to_pixels(baseline - ascent) + to_pixels(0.15f * size);
}

}  // namespace

// Empty text counts as blank.
bool is_blank(std::string_view text) {
  for (char32_t c : decode_utf8(text)) {
    if (!is_white_space(c)) return false;
  }
  return true;
}

float measure(const Face& face, std::string_view line, float size) {
  return measure_characters(face, decode_utf8(line), scale_for(face, size));
}

// Breaks at newlines and single spaces only. There is always at least one line, since even empty
// text yields one empty paragraph, and an empty paragraph keeps its empty line.
std::vector<std::string> wrap(const Face& face, std::string_view text, float size,
                              std::int32_t width) {
  std::vector<std::string> lines;
  // Calls each for the pieces between separators, empty ones included: "a\n\nb" gives "a", "" and
  // "b".
  auto split = [](std::string_view whole, char separator, auto&& each) {
    std::size_t start = 0;
    while (true) {
      const std::size_t end = whole.find(separator, start);
      each(whole.substr(start, end == std::string_view::npos ? whole.size() - start : end - start));
      if (end == std::string_view::npos) return;
      start = end + 1;
    }
  };
  // Widths grow character by character in reading order, so a candidate's width is the
  // same float sum that measuring it whole would give, without measuring every line again.
  const float scale = scale_for(face, size);
  const float blank = advance_of(face, U' ', scale);
  const auto extend = [&](float line_width, std::string_view word) {
    for (char32_t c : decode_utf8(word)) line_width += advance_of(face, c, scale);
    return line_width;
  };
  split(text, '\n', [&](std::string_view paragraph) {
    std::string current;
    float current_width = 0;
    split(paragraph, ' ', [&](std::string_view word) {
      const float candidate_width =
          current.empty() ? extend(0, word) : extend(current_width + blank, word);
      // With a width of 100, a line of 60, a blank of 5 and a word of 40 make 105, so the word
      // starts a new line. A word too wide by itself is never split: on an empty line it is
      // accepted and runs over.
      if (to_pixels(candidate_width) > width && !current.empty()) {
        lines.push_back(std::move(current));
        current = std::string(word);
        current_width = extend(0, word);
      } else {
        // Leading spaces disappear because current is still empty, while repeated spaces inside a
        // line are kept.
        if (!current.empty()) current += ' ';
        current += word;
        current_width = candidate_width;
      }
    });
    lines.push_back(std::move(current));
  });
  return lines;
}

std::int32_t text_centred(Canvas page, std::string_view text, const Face& face, float size,
                          std::int32_t centre_x, std::int32_t top, std::int32_t width,
                          std::uint32_t colour, std::uint32_t max_lines) {
  return text_block(page, text, face, size, Align::Centre, centre_x, top, width, colour, max_lines);
}

std::int32_t text_left(Canvas page, std::string_view text, const Face& face, float size,
                       std::int32_t left, std::int32_t top, std::int32_t width,
                       std::uint32_t colour, std::uint32_t max_lines) {
  return text_block(page, text, face, size, Align::Left, left, top, width, colour, max_lines);
}

}  // namespace quillfen::print
