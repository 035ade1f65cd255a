/*
 * Draws the symbol as PostScript text, appended step by step to one string. The order of the steps
 * is the painting order: background, data modules, finder patterns, then the logo plate and the
 * logo, each covering what lies beneath. After the opening transform everything is placed in
 * module units with y growing downwards. Transparency in the logo is resolved here, by mixing its
 * pixels with the plate colour.
 */
#include <algorithm>
#include <cmath>

#include "render.hpp"
#include "render/geometry.hpp"
#include "render/numbers.hpp"
#include "resample.hpp"

namespace quillfen::render {
namespace {

// Embedded logos are capped so that the hex image data stays small.
constexpr std::uint32_t logo_cap = 256;
constexpr std::uint32_t pixels_per_line = 24;

std::string colour_operator(Rgb c) {
  return fixed(c.r / 255.0, 4) + " " + fixed(c.g / 255.0, 4) + " " + fixed(c.b / 255.0, 4) +
         " setrgbcolor";
}

std::string join(std::initializer_list<std::string> parts) {
  std::string out;
  for (const auto& part : parts) {
    if (!out.empty()) out += ' ';
    out += part;
  }
  return out;
}

// Shrinks only, and keeps the proportions. Each side is held to at least 1 pixel: 1000 x 1 scales
// by 0.256 to 256 x 1, where rounding alone would give a height of 0.
RgbaBitmap capped(const RgbaBitmap& logo) {
  const std::uint32_t longer = std::max(logo.width, logo.height);
  if (longer <= logo_cap) return logo;
  const double scale = static_cast<double>(logo_cap) / longer;
  const auto side = [scale](std::uint32_t s) {
    return static_cast<std::uint32_t>(std::max(std::round(s * scale), 1.0));
  };
  return resample::resize(logo, side(logo.width), side(logo.height), resample::Filter::Lanczos3);
}

void write_logo(std::string& eps, const RgbaBitmap& original, Rgb plate_colour, float box,
                float across) {
  // The plate is already painted by now and stays. Without this return a 0 x 0 logo would divide
  // box by zero below.
  if (original.width == 0 || original.height == 0) return;
  const RgbaBitmap logo = capped(original);
  // The longer side fills the box: 200 x 100 in a box of 10 gives c = 0.05 and a size of 10 x 5,
  // which the translation centres.
  const float c = box / static_cast<float>(std::max(logo.width, logo.height));
  const float w = static_cast<float>(logo.width) * c, h = static_cast<float>(logo.height) * c;
  const std::string width = std::to_string(logo.width), height = std::to_string(logo.height);
  eps += "gsave " + join({shortest(across / 2.0f - w / 2.0f), shortest(across / 2.0f - h / 2.0f)}) +
         " translate " + join({shortest(w), shortest(h)}) + " scale\n";
  eps += "/pic " + std::to_string(3ull * logo.width) + " string def\n";
  // The matrix puts the first row at y = 0, which is the top because the axis is already flipped.
  // Each readhexstring call fills pic with one row.
  eps += width + " " + height + " 8 [" + width + " 0 0 " + height +
         " 0 0] { currentfile pic readhexstring pop } false 3 colorimage\n";

  static const char digits[] = "0123456789abcdef";
  const std::uint8_t plate[3] = {plate_colour.r, plate_colour.g, plate_colour.b};
  const std::size_t count = static_cast<std::size_t>(logo.width) * logo.height;
  eps.reserve(eps.size() + count * 6 + count / pixels_per_line + 16);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = &logo.pixels[i * 4];
    const unsigned a = p[3];
    for (int k = 0; k < 3; ++k) {
      // Alpha 0 yields the plate and 255 the logo. A value of 200 at alpha 128 over a plate of 255
      // gives (25600 + 32385) / 255 = 227.
      const unsigned v = (p[k] * a + plate[k] * (255 - a)) / 255;
      eps += digits[v >> 4];
      eps += digits[v & 15];
    }
    // readhexstring skips line feeds, so a break may fall inside a row.
    if ((i + 1) % pixels_per_line == 0) eps += '\n';
  }
  eps += "\ngrestore\n";
}

}  // namespace

std::string write_eps(const QrMatrix& matrix, const Style& style, const RgbaBitmap* logo) {
  const std::uint32_t n = matrix.width, q = style.quiet_zone;
  // Summed in 64 bits, so a large quiet zone cannot wrap. A width of 21 with a quiet zone of 4
  // gives 29 modules across, at 216 / 29 points each.
  const float across = static_cast<float>(static_cast<std::uint64_t>(n) + 2ull * q);
  const float scale = 216.0f / across;
  const std::string m = shortest(across);

  std::string eps =
      "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 216 216\n"
      "%%HiResBoundingBox: 0 0 216.00 216.00\n%%Title: QR code made with Quillfen\n"
      "%%Creator: Quillfen by Tallowmer LLC\n%%Pages: 1\n%%EndComments\n";
  // Module units, origin at the top left, y growing downwards.
  eps += "gsave 0 216 translate " + fixed(scale, 6) + " " + fixed(-scale, 6) + " scale\n";
  // rr takes x y w h r and only adds a closed outline to the path; the caller starts the path and
  // picks fill or eofill, which lets two outlines share one path.
  eps +=
      "/rr { /r exch def /h exch def /w exch def /y exch def /x exch def\n"
      " x r add y moveto x w add y x w add y h add r arct x w add y h add x y h add r arct\n"
      " x y h add x y r arct x y x w add y r arct closepath } bind def\n";
  if (style.bg) eps += colour_operator(*style.bg) + " 0 0 " + m + " " + m + "\n rectfill\n";
  eps += colour_operator(style.fg) + "\n";

  for_each_data_module(matrix, [&](std::uint32_t c, std::uint32_t r) {
    const float x = module_position(c, q), y = module_position(r, q);
    switch (style.dots) {
      case Dots::Square:
        eps += join({shortest(x), shortest(y)}) + " 1 1 rectfill\n";
        break;
      case Dots::Rounded:
        eps += "newpath " + join({shortest(x), shortest(y)}) + " 1 1 0.32 rr fill\n";
        break;
      case Dots::Circle:
        // Radius 0.44 leaves 0.12 of a module between neighbouring dots.
        eps +=
            "newpath " + join({shortest(x + 0.5f), shortest(y + 0.5f)}) + " 0.44 0 360 arc fill\n";
        break;
    }
  });

  if (n >= 7) {
    const double f = finder_radius_factor_exact;
    for (const FinderOrigin& o : finder_origins(n)) {
      const std::uint64_t x = o.column + static_cast<std::uint64_t>(q);
      const std::uint64_t y = o.row + static_cast<std::uint64_t>(q);
      const auto at = [&](std::uint64_t d) {
        return std::to_string(x + d) + " " + std::to_string(y + d);
      };
      // Even-odd filling of the 7 and 5 wide outlines leaves a ring one module thick. Both run in
      // the same direction, so a plain fill would cover the inside too.
      if (style.round_corners) {
        eps += "newpath " + at(0) + " 7 7 " + shortest(f * 7) + " rr " + at(1) + " 5 5 " +
               shortest(f * 5) + " rr eofill\n";
        eps += "newpath " + at(2) + " 3 3 " + shortest(f * 3) + " rr fill\n";
      } else {
        eps += "newpath " + at(0) + " moveto 7 0 rlineto 0 7 rlineto -7 0 rlineto closepath " +
               at(1) + " moveto 5 0 rlineto 0 5 rlineto -5 0 rlineto closepath eofill\n";
        eps += at(2) + " 3 3 rectfill\n";
      }
    }
  }

  if (logo) {
    const float box = logo_box_factor(q) * 0.22f * across;
    const float plate = 1.16f * box;
    const Rgb plate_colour = style.bg.value_or(Rgb{255, 255, 255});
    const std::string at = shortest(across / 2.0f - plate / 2.0f);
    eps += colour_operator(plate_colour) + " newpath " + at + " " + at + " " + shortest(plate) +
           " " + shortest(plate) + " " + shortest(0.22f * plate) + " rr fill\n";
    write_logo(eps, *logo, plate_colour, box, across);
  }
  eps += "grestore\nshowpage\n%%EOF\n";
  return eps;
}

}  // namespace quillfen::render
