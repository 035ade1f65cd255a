#pragma once
// The two embedded faces with their fallbacks, and the text blocks of print pages drawn in them.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "print.hpp"
#include "print/canvas.hpp"

namespace quillfen::print {

// The two embedded faces: bold for headlines and captions, semibold for the rest.
struct Fonts {
  Face bold;
  Face semibold;
};
// With the fallbacks behind each embedded face; fallback bytes that are no font are passed over.
Fonts load_fonts(std::span<const FontFile> fallbacks = {});

// True when the text is empty or only white space.
bool is_blank(std::string_view text);
// Width of one line at a size, without kerning.
float measure(const Face& face, std::string_view line, float size);
// Word-wraps at blanks; line feeds end paragraphs; a word wider than the width keeps a line.
std::vector<std::string> wrap(const Face& face, std::string_view text, float size,
                              std::int32_t width);

// Draw a text block, shrinking it until it fits max_lines (down to about 0.43 of the size),
// else cutting it with an ellipsis. Return the y below the block, or top for blank text.
std::int32_t text_centred(Canvas page, std::string_view text, const Face& face, float size,
                          std::int32_t centre_x, std::int32_t top, std::int32_t width,
                          std::uint32_t colour, std::uint32_t max_lines);
std::int32_t text_left(Canvas page, std::string_view text, const Face& face, float size,
                       std::int32_t left, std::int32_t top, std::int32_t width,
                       std::uint32_t colour, std::uint32_t max_lines);

}  // namespace quillfen::print
