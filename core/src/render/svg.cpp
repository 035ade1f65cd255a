/*
 * Builds the SVG document as one string, in user units of one module with the margin included.
 * Elements are painted in document order, so the background comes first, then the modules, the
 * finder rings, and last the logo plate and image that cover what lies beneath. Square and rounded
 * modules collect in one shared path that is appended after the loop, while circles go straight
 * into the document as elements.
 */
#include <cstdio>

#include "render.hpp"
#include "render/geometry.hpp"
#include "render/numbers.hpp"

namespace quillfen::render {
namespace {

std::string hex_colour(Rgb c) {
  // Eight bytes fit '#', six digits and the terminator exactly: 255, 128, 0 gives #ff8000.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

// The value is inserted unescaped, so it must hold no quote, ampersand or '<'; numbers, colours,
// keywords and base64 data meet that.
std::string attribute(const char* name, const std::string& value) {
  return std::string(" ") + name + "=\"" + value + "\"";
}

}  // namespace

std::string write_svg(const QrMatrix& matrix, const Style& style,
                      std::optional<std::span<const std::uint8_t>> logo_png) {
  const std::uint32_t n = matrix.width, q = style.quiet_zone;
  const std::uint64_t across = static_cast<std::uint64_t>(n) + 2ull * q;
  // Ten pixels per module, both margins counted: width 21 with a quiet zone of 4 gives 210 + 80 =
  // 290 for 29 units.
  const std::uint64_t pixels =
      static_cast<std::uint64_t>(n) * 10 + static_cast<std::uint64_t>(q) * 20;
  const std::string fg = hex_colour(style.fg);
  const bool crisp = style.dots == Dots::Square && !style.round_corners;

  // SVG 1.1 readers (Inkscape 1.2 among them) know an image's data only as xlink:href, SVG 2
  // readers as href: a logo carries both, and the root names the xlink namespace for it.
  std::string svg = std::string("<svg xmlns=\"http://www.w3.org/2000/svg\"") +
                    (logo_png ? " xmlns:xlink=\"http://www.w3.org/1999/xlink\"" : "") +
                    " viewBox=\"0 0 " + std::to_string(across) + " " + std::to_string(across) +
                    "\"" + attribute("width", std::to_string(pixels)) +
                    attribute("height", std::to_string(pixels)) +
                    attribute("shape-rendering", crisp ? "crispEdges" : "geometricPrecision") +
                    ">\n<title>QR code made with Quillfen (Tallowmer LLC)</title>\n";
  if (style.bg) {
    svg += "<rect" + attribute("width", std::to_string(across)) +
           attribute("height", std::to_string(across)) + attribute("fill", hex_colour(*style.bg)) +
           "/>\n";
  }

  std::string path;
  for_each_data_module(matrix, [&](std::uint32_t c, std::uint32_t r) {
    const float x = module_position(c, q), y = module_position(r, q);
    switch (style.dots) {
      case Dots::Square:
        path += "M" + shortest(x) + " " + shortest(y) + "h1v1h-1z";
        break;
      // Starts just past the top-left corner and runs clockwise; each straight edge is 1 - 2 *
      // 0.32 = 0.36 long.
      case Dots::Rounded:
        path += "M" + shortest(x + 0.32f) + " " + shortest(y) +
                "h0.36a0.32 0.32 0 0 1 0.32 0.32v0.36a0.32 0.32 0 0 1 -0.32 0.32h-0.36"
                "a0.32 0.32 0 0 1 -0.32 -0.32v-0.36a0.32 0.32 0 0 1 0.32 -0.32z";
        break;
      case Dots::Circle:
        svg += "<circle" + attribute("cx", shortest(x + 0.5f)) +
               attribute("cy", shortest(y + 0.5f)) + " r=\"0.44\"" + attribute("fill", fg) + "/>";
        break;
    }
  });
  // The path stays empty for circles, which are already written.
  if (!path.empty()) svg += "<path" + attribute("fill", fg) + attribute("d", path) + "/>\n";

  // The stroke is centred on a 6-unit square, so the radius is taken from 6 and not from the outer
  // 7.
  const std::string ring_radius = style.round_corners ? shortest(finder_radius_factor * 6.0f) : "0";
  const std::string centre_radius =
      style.round_corners ? shortest(finder_radius_factor * 3.0f) : "0";
  if (n >= 7) {
    for (const FinderOrigin& o : finder_origins(n)) {
      const float x = module_position(o.column, q), y = module_position(o.row, q);
      // Inset by half the stroke width: an origin at 4 puts the outline at 4.5, and the stroke
      // fills 4 to 5 and 10 to 11, leaving a 5-module opening.
      svg += "<rect" + attribute("x", shortest(x + 0.5f)) + attribute("y", shortest(y + 0.5f)) +
             " width=\"6\" height=\"6\"" + attribute("rx", ring_radius) + " fill=\"none\"" +
             attribute("stroke", fg) + " stroke-width=\"1\"/>";
      svg += "<rect" + attribute("x", shortest(x + 2.0f)) + attribute("y", shortest(y + 2.0f)) +
             " width=\"3\" height=\"3\"" + attribute("rx", centre_radius) + attribute("fill", fg) +
             "/>\n";
    }
  }

  if (logo_png) {
    const float m = static_cast<float>(across);
    // For 29 units and a quiet zone of 4: 0.84 * 0.22 * 29 is about 5.36, and the plate about
    // 6.22.
    const float box = logo_box_factor(q) * 0.22f * m;
    const float plate = 1.16f * box;
    const std::string plate_at = shortest(m / 2.0f - plate / 2.0f);
    const std::string logo_at = shortest(m / 2.0f - box / 2.0f);
    svg += "<rect" + attribute("x", plate_at) + attribute("y", plate_at) +
           attribute("width", shortest(plate)) + attribute("height", shortest(plate)) +
           attribute("rx", shortest(0.22f * plate)) +
           attribute("fill", style.bg ? hex_colour(*style.bg) : "#ffffff") + "/>";
    svg += "<image" + attribute("x", logo_at) + attribute("y", logo_at) +
           attribute("width", shortest(box)) + attribute("height", shortest(box)) +
           " preserveAspectRatio=\"xMidYMid meet\"";
    // Embedding keeps the document self-contained, but the data is written twice, adding about 8/3
    // of the PNG's size.
    const std::string data = "data:image/png;base64," + base64_encode(*logo_png);
    svg += attribute("href", data) + attribute("xlink:href", data) + "/>\n";
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace quillfen::render
