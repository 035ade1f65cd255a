// The font reader behind print text: stb_truetype for metrics, outlines and coverage,
// HarfBuzz for kerning (Fredoka keeps its kerning in GPOS, which stb_truetype misreads).
#include <hb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "fault.hpp"
#include "fonts.hpp"
#include "print.hpp"
#include "print/faces.hpp"
#include "text.hpp"

// Internal linkage keeps these apart from any other copy of stb_truetype in the program.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace quillfen::print {

namespace {

// The range from global start to global end applies the setting to the whole buffer, here both
// characters of a pair.
constexpr hb_feature_t feature(hb_tag_t tag, bool on) {
  return {tag, on ? 1u : 0u, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
}

// Everything HarfBuzz turns on by default for horizontal Latin text, off, except kern: the
// glyphs stay one per character and only pair positioning moves them.
constexpr std::array<hb_feature_t, 14> KERNING_FEATURES{
    feature(HB_TAG('k', 'e', 'r', 'n'), true),  feature(HB_TAG('l', 'i', 'g', 'a'), false),
    feature(HB_TAG('c', 'l', 'i', 'g'), false), feature(HB_TAG('c', 'a', 'l', 't'), false),
    feature(HB_TAG('c', 'c', 'm', 'p'), false), feature(HB_TAG('l', 'o', 'c', 'l'), false),
    feature(HB_TAG('r', 'l', 'i', 'g'), false), feature(HB_TAG('m', 'a', 'r', 'k'), false),
    feature(HB_TAG('m', 'k', 'm', 'k'), false), feature(HB_TAG('c', 'u', 'r', 's'), false),
    feature(HB_TAG('d', 'i', 's', 't'), false), feature(HB_TAG('r', 'c', 'l', 't'), false),
    feature(HB_TAG('a', 'b', 'v', 'm'), false), feature(HB_TAG('b', 'l', 'w', 'm'), false)};

}  // namespace

// Holds what one font needs for both libraries. The font bytes are not copied: stb_truetype and
// HarfBuzz both read the caller's memory, which must outlive the Face.
struct Face::Parsed {
  stbtt_fontinfo info{};
  hb_blob_t* blob = nullptr;
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;
  // Scratch that kerning() overwrites on each call. Together with the coverage grid it means that
  // const methods of one Face must not run on several threads at once.
  hb_buffer_t* buffer = nullptr;
  std::int32_t ascender = 0, descender = 0, line_gap = 0, units_per_em = 0;
  // Searched in this order, so the first face that has a character wins.
  std::vector<Face> fallbacks;
  // Coverage grid reused from glyph to glyph.
  mutable std::vector<unsigned char> coverage;

  // HarfBuzz accepts null in its destroy functions, so this also works after open() has given up
  // before creating any of the objects.
  ~Parsed() {
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
  }
};

// Replaces parsed_ before checking anything, so a Face whose open() returned false is not usable;
// parse() discards it and the constructor faults.
bool Face::open(std::span<const unsigned char> font_bytes, std::uint32_t index) {
  parsed_ = std::make_unique<Parsed>();
  const unsigned char* data = font_bytes.data();
  // stb_truetype reads the tables unchecked past the offset table: a file shorter than that
  // or larger than its int offsets reach is not one it can read.
  if (font_bytes.size() < 12 || font_bytes.size() > 0x7FFFFFFF || index > 0xFFFF) return false;
  const int offset = stbtt_GetFontOffsetForIndex(data, static_cast<int>(index));
  // A collection can point anywhere, so the 12 bytes of the offset table at that position must lie
  // inside the file before stb_truetype reads them.
  if (offset < 0 || static_cast<std::size_t>(offset) + 12 > font_bytes.size() ||
      !stbtt_InitFont(&parsed_->info, data, offset)) {
    return false;
  }
  int ascender = 0, descender = 0, line_gap = 0;
  stbtt_GetFontVMetrics(&parsed_->info, &ascender, &descender, &line_gap);
  parsed_->ascender = ascender;
  parsed_->descender = descender;
  parsed_->line_gap = line_gap;

  // The blob borrows the bytes: there is no destroy callback, so HarfBuzz does not free them.
  parsed_->blob =
      hb_blob_create(reinterpret_cast<const char*>(data), static_cast<unsigned>(font_bytes.size()),
                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  parsed_->face = hb_face_create(parsed_->blob, index);
  parsed_->font = hb_font_create(parsed_->face);
  const auto units = static_cast<int>(hb_face_get_upem(parsed_->face));
  parsed_->units_per_em = units;
  // With the scale equal to the units per em, HarfBuzz reports positions in font units, the same
  // units advance() returns, so kerning can be added to an advance directly.
  hb_font_set_scale(parsed_->font, units, units);
  parsed_->buffer = hb_buffer_create();
  if (!hb_buffer_allocation_successful(parsed_->buffer)) fault("out of memory for kerning");
  // source() divides by a fallback's units per em, so zero must not pass. The descender is
  // normally negative; a font without height between the two lines is refused.
  return units > 0 && ascender > descender;
}

// The order of the tests matters: the size is checked before stb_truetype looks at the bytes, and
// open() runs only if both earlier tests pass. A collection has a non-zero offset for its first
// font.
Face::Face(std::span<const unsigned char> font_bytes) {
  // The embedded faces are single fonts, not collections.
  if (font_bytes.size() < 12 || stbtt_GetFontOffsetForIndex(font_bytes.data(), 0) != 0 ||
      !open(font_bytes, 0)) {
    fault("print font cannot be parsed");
  }
}

// Unlike the constructor, reports unreadable bytes as an empty result and accepts collections,
// with index choosing the font inside.
std::optional<Face> Face::parse(std::span<const unsigned char> font_bytes, std::uint32_t index) {
  Face face;
  if (!face.open(font_bytes, index)) return std::nullopt;
  return face;
}

// Defined here because destroying or moving the pointer to Parsed needs the complete type. A Face
// that has been moved from holds no Parsed and must not be asked for metrics or glyphs.
Face::~Face() = default;
Face::Face(Face&&) noexcept = default;
Face& Face::operator=(Face&&) noexcept = default;

std::int32_t Face::ascender() const {
  return parsed_->ascender;
}
std::int32_t Face::descender() const {
  return parsed_->descender;
}
std::int32_t Face::line_gap() const {
  return parsed_->line_gap;
}
std::int32_t Face::units_per_em() const {
  return parsed_->units_per_em;
}

// Add all fallbacks before calling source(): a growing vector may move its faces, and a Source
// taken from a fallback points at one of them.
void Face::add_fallback(Face fallback) {
  parsed_->fallbacks.push_back(std::move(fallback));
}

// Tries the face's own glyph, the fallbacks, the replacement character here and then in the
// fallbacks, and at last glyph 0, the font's missing-glyph shape. An empty result means there is
// nothing to draw, and arises only for an invisible character this face lacks.
std::optional<Face::Source> Face::source(char32_t character) const {
  if (const std::uint32_t own = glyph(character); own != 0) return Source{this, own, 1.0f};
  // The soft hyphen shows only where a line is broken, which print text never does at one.
  if (text::is_invisible_format(character) || character == U'\u00AD') return std::nullopt;
  const auto from_fallbacks = [&](char32_t wanted) -> std::optional<Source> {
    // Asks glyph() and not source(), so a fallback's own fallbacks are not searched.
    for (const Face& fallback : parsed_->fallbacks) {
      if (const std::uint32_t found = fallback.glyph(wanted); found != 0) {
        // The ratio converts a scale meant for this face into one for the fallback. With 1000
        // units here and 2048 there it is about 0.488, so at scale 0.1 the em is 100 pixels in
        // both.
        return Source{
            &fallback, found,
            static_cast<float>(units_per_em()) / static_cast<float>(fallback.units_per_em())};
      }
    }
    return std::nullopt;
  };
  if (std::optional<Source> found = from_fallbacks(character)) return found;
  if (const std::uint32_t own = glyph(text::REPLACEMENT); own != 0) return Source{this, own, 1.0f};
  if (std::optional<Source> found = from_fallbacks(text::REPLACEMENT)) return found;
  return Source{this, 0, 1.0f};
}

// Returns 0 when the font has no glyph for the character; source() relies on that to move on.
std::uint32_t Face::glyph(char32_t character) const {
  const int index = stbtt_FindGlyphIndex(&parsed_->info, static_cast<int>(character));
  return index < 0 ? 0 : static_cast<std::uint32_t>(index);
}

// In unscaled font units. The index must come from this same face, since each font numbers its
// glyphs differently.
std::int32_t Face::advance(std::uint32_t glyph) const {
  int advance = 0, left_bearing = 0;
  stbtt_GetGlyphHMetrics(&parsed_->info, static_cast<int>(glyph), &advance, &left_bearing);
  return advance;
}

// Shapes the two characters with only kern on and subtracts the left glyph's plain advance: shaped
// 580 against a plain 600 gives -20 font units.
std::int32_t Face::kerning(char32_t left, char32_t right) const {
  hb_buffer_t* buffer = parsed_->buffer;
  hb_buffer_clear_contents(buffer);
  const std::array<std::uint32_t, 2> pair{static_cast<std::uint32_t>(left),
                                          static_cast<std::uint32_t>(right)};
  hb_buffer_add_utf32(buffer, pair.data(), 2, 0, 2);
  // Clearing the buffer also dropped its direction, script and language, so they are set again for
  // each pair; hb_shape needs a direction.
  hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, HB_SCRIPT_LATIN);
  hb_buffer_set_language(buffer, hb_language_from_string("en", -1));
  hb_shape(parsed_->font, buffer, KERNING_FEATURES.data(),
           static_cast<unsigned>(KERNING_FEATURES.size()));

  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
  // With any other count the first position no longer stands for the left character alone, so the
  // pair counts as unkerned.
  if (count != 2) return 0;
  // The pair adjustment lands on the first glyph's advance.
  return positions[0].x_advance - hb_font_get_glyph_h_advance(parsed_->font, infos[0].codepoint);
}

// The pen position and baseline are in page pixels and scale is pixels per font unit. Blends the
// glyph over what the page already shows, clipped to the canvas.
void Face::draw_glyph(Canvas page, std::uint32_t glyph, float scale, float pen_x, float baseline,
                      std::uint32_t colour) const {
  // Splits the position into a whole pixel and a remainder: pen 100.75 gives origin 100 and shift
  // 0.75. The shift goes to the rasteriser, so spacing finer than a pixel is kept.
  const std::int32_t origin_x = to_pixels(pen_x);
  const std::int32_t origin_y = to_pixels(baseline);
  const float shift_x = pen_x - static_cast<float>(origin_x);
  const float shift_y = baseline - static_cast<float>(origin_y);
  int left = 0, top = 0, right = 0, bottom = 0;
  // The box is relative to the origin with y growing downwards, so top is negative for a glyph
  // above the baseline: baseline 500 and top -40 start at row 460.
  stbtt_GetGlyphBitmapBoxSubpixel(&parsed_->info, static_cast<int>(glyph), scale, scale, shift_x,
                                  shift_y, &left, &top, &right, &bottom);
  const int grid_width = right - left;
  const int grid_height = bottom - top;
  if (grid_width <= 0 || grid_height <= 0) return;  // blanks have no outline
  // A band that shows none of the glyph skips its rasterising.
  const std::int64_t first_y = std::int64_t{origin_y} + top;
  if (!page.holds_rows(first_y, first_y + grid_height)) return;

  auto& coverage = parsed_->coverage;
  // Sizes the grid and clears the previous glyph, while the vector keeps its storage for reuse.
  coverage.assign(static_cast<std::size_t>(grid_width) * static_cast<std::size_t>(grid_height), 0);
  // Scale and shifts must be the ones given to the box call, or the shape would not match the
  // grid. The second grid_width is the row stride.
  stbtt_MakeGlyphBitmapSubpixel(&parsed_->info, coverage.data(), grid_width, grid_height,
                                grid_width, scale, scale, shift_x, shift_y,
                                static_cast<int>(glyph));

  // Red sits in the lowest byte, then green, then blue: 0x332211 gives 17, 34 and 51.
  const std::array<float, 3> ink{static_cast<float>(colour & 0xFF),
                                 static_cast<float>((colour >> 8) & 0xFF),
                                 static_cast<float>((colour >> 16) & 0xFF)};
  for (int row = 0; row < grid_height; ++row) {
    const std::int64_t y = first_y + row;
    if (y < page.top() || y >= page.bottom()) continue;
    for (int column = 0; column < grid_width; ++column) {
      const unsigned char value =
          coverage[static_cast<std::size_t>(row) * static_cast<std::size_t>(grid_width) +
                   static_cast<std::size_t>(column)];
      if (value == 0) continue;
      const std::int64_t x = std::int64_t{origin_x} + left + column;
      if (x < 0 || x >= page.width()) continue;
      const float a = static_cast<float>(value) / 255.0f;
      std::uint8_t* pixel = page.at(x, y);
      for (std::size_t channel = 0; channel < 3; ++channel) {
        // Coverage 128 makes a about 0.502, so black ink over a page value of 200 gives about
        // 99.6, stored as 99. The clamp keeps rounding errors from leaving the byte range before
        // the cast.
        const float blended = static_cast<float>(pixel[channel]) * (1.0f - a) + a * ink[channel];
        pixel[channel] = static_cast<std::uint8_t>(std::clamp(blended, 0.0f, 255.0f));
      }
    }
  }
}

// Each fallback is parsed twice because a Face can be moved but not copied, and bold and semibold
// each own their list. The bytes behind each file must outlive the returned Fonts.
Fonts load_fonts(std::span<const FontFile> fallbacks) {
  Fonts fonts{Face(fonts::bold_font()), Face(fonts::semibold_font())};
  for (const FontFile& file : fallbacks) {
    if (file.bytes == nullptr) continue;
    for (Face* face : {&fonts.bold, &fonts.semibold}) {
      if (std::optional<Face> fallback = Face::parse(*file.bytes, file.index)) {
        face->add_fallback(std::move(*fallback));
      }
    }
  }
  return fonts;
}

}  // namespace quillfen::print
