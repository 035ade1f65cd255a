/*
 * Pins the exact text that write_svg and write_eps produce for small hand-made matrices, then
 * gives real symbols to outside programs that draw them and reads the pictures back. The constants
 * and finder helpers build the parts of the expected output that stay the same, so a test spells
 * out what its style changes. Most comparisons are byte for byte, so a new number format or
 * element order fails here even when the picture looks the same. The drawing tests stop early when
 * a tool they need is not available.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "oracles.hpp"
#include "pictures.hpp"
#include "render.hpp"
#include "render_support.hpp"

namespace quillfen::render {
namespace {

using namespace quillfen::render::test;

// A version-1 grid with one dark module at (10, 10), outside the finder areas.
QrMatrix one_module() {
  QrMatrix m = uniform_matrix(21, false);
  // The index is row * width + column. With a margin of 4 the module is drawn at (14, 14), the
  // position in the expected strings below.
  m.modules[10 * 21 + 10] = 1;
  return m;
}

// The last value is the quiet zone in modules. Four on each side make a 21-module symbol 29 units
// wide, and the expected coordinates in this file depend on that.
const Style black_on_white{Rgb{0, 0, 0}, Rgb{255, 255, 255}, Dots::Square, false, 4};

// Fits only a 21-module symbol with a margin of 4. r1 is the corner radius of the rings and r2
// that of the centres, both given as text because the output is compared as text.
std::string svg_finders(const std::string& fg, const std::string& r1, const std::string& r2) {
  std::string out;
  // The one-unit stroke is centred on the outline, so a ring covering 4 to 11 is a rectangle from
  // 4.5 with side 6. The far finders start 14 modules later, at 18.5.
  const std::pair<const char*, const char*> rings[] = {
      {"4.5", "4.5"}, {"18.5", "4.5"}, {"4.5", "18.5"}};
  const std::pair<const char*, const char*> centres[] = {{"6", "6"}, {"20", "6"}, {"6", "20"}};
  for (int i = 0; i < 3; ++i) {
    out += std::string("<rect x=\"") + rings[i].first + "\" y=\"" + rings[i].second +
           "\" width=\"6\" height=\"6\" rx=\"" + r1 + "\" fill=\"none\" stroke=\"" + fg +
           "\" stroke-width=\"1\"/>";
    out += std::string("<rect x=\"") + centres[i].first + "\" y=\"" + centres[i].second +
           "\" width=\"3\" height=\"3\" rx=\"" + r2 + "\" fill=\"" + fg + "\"/>\n";
  }
  return out;
}

const std::string svg_title = "<title>QR code made with Quillfen (Tallowmer LLC)</title>\n";

TEST(WriteSvg, WholeDocumentOfASmallSymbol) {
  // A matrix with no dark modules leaves no module element at all between the background and the
  // finders. The size is ten pixels to a unit: 29 units give 290.
  EXPECT_EQ(write_svg(uniform_matrix(21, false), black_on_white, std::nullopt),
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 29 29\" width=\"290\" "
            "height=\"290\" shape-rendering=\"crispEdges\">\n" +
                svg_title + "<rect width=\"29\" height=\"29\" fill=\"#ffffff\"/>\n" +
                svg_finders("#000000", "0", "0") + "</svg>\n");
}

// Dark modules in the finder areas are drawn by the rings, never as modules.
TEST(VectorFiles, FinderAreasHoldNoModules) {
  QrMatrix finders_only = uniform_matrix(21, false);
  // Fills the three 7 by 7 corners. In a 21-module symbol the far ones begin at row or column 14.
  for (std::uint32_t r = 0; r < 21; ++r)
    for (std::uint32_t c = 0; c < 21; ++c)
      if ((r < 7 && c < 7) || (r < 7 && c >= 14) || (r >= 14 && c < 7))
        finders_only.modules[r * 21 + c] = 1;
  for (Dots dots : {Dots::Square, Dots::Rounded, Dots::Circle}) {
    const Style style{Rgb{}, Rgb{255, 255, 255}, dots, false, 4};
    const auto svg = write_svg(finders_only, style, std::nullopt);
    // Equality with the output of an all-light matrix shows that the filled corners added nothing.
    EXPECT_EQ(svg, write_svg(uniform_matrix(21, false), style, std::nullopt));
    EXPECT_EQ(svg.find("<path"), std::string::npos);
    EXPECT_EQ(write_eps(finders_only, style, nullptr),
              write_eps(uniform_matrix(21, false), style, nullptr));
  }
}

TEST(WriteSvg, ModuleShapesAndEyes) {
  // One module with corner radius 0.32: the path starts at 14 + 0.32 on the top edge, and the
  // straight sides are 1 - 2 * 0.32 = 0.36 long.
  const std::string rounded_piece =
      "M14.32 14h0.36a0.32 0.32 0 0 1 0.32 0.32v0.36a0.32 0.32 0 0 1 -0.32 0.32h-0.36a0.32 0.32 "
      "0 0 1 -0.32 -0.32v-0.36a0.32 0.32 0 0 1 0.32 -0.32z";
  struct Case {
    const char* name;
    Dots dots;
    bool round;
    std::string rendering, modules, r1, r2;
  };
  // Crisp edges are expected only when both modules and eyes are square. Round eyes use 0.15 of
  // the rectangle's side as radius, 0.9 for the ring of side 6 and 0.45 for the centre of side 3,
  // and the odd last digits come from single-precision arithmetic. The circle element has no line
  // break after it, unlike the path.
  const Case cases[] = {
      {"square", Dots::Square, false, "crispEdges",
       "<path fill=\"#1a2b3c\" d=\"M14 14h1v1h-1z\"/>\n", "0", "0"},
      {"square with round eyes", Dots::Square, true, "geometricPrecision",
       "<path fill=\"#1a2b3c\" d=\"M14 14h1v1h-1z\"/>\n", "0.90000004", "0.45000002"},
      {"rounded", Dots::Rounded, false, "geometricPrecision",
       "<path fill=\"#1a2b3c\" d=\"" + rounded_piece + "\"/>\n", "0", "0"},
      {"circle", Dots::Circle, true, "geometricPrecision",
       "<circle cx=\"14.5\" cy=\"14.5\" r=\"0.44\" fill=\"#1a2b3c\"/>", "0.90000004", "0.45000002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With no background colour the expected document goes from the title straight to the modules.
    const Style style{Rgb{0x1a, 0x2b, 0x3c}, std::nullopt, c.dots, c.round, 4};
    EXPECT_EQ(write_svg(one_module(), style, std::nullopt),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 29 29\" width=\"290\" "
              "height=\"290\" shape-rendering=\"" +
                  c.rendering + "\">\n" + svg_title + c.modules +
                  svg_finders("#1a2b3c", c.r1, c.r2) + "</svg>\n");
  }
}

TEST(WriteSvg, SizeFollowsTheMargin) {
  Style style = black_on_white;
  style.quiet_zone = 0;
  const auto svg = write_svg(uniform_matrix(25, false), style, std::nullopt);
  EXPECT_NE(svg.find("viewBox=\"0 0 25 25\" width=\"250\" height=\"250\""), std::string::npos);
  // Without a margin the second finder starts at 25 - 7 = 18, and half the stroke width moves its
  // outline to 18.5.
  EXPECT_NE(svg.find("<rect x=\"18.5\" y=\"0.5\""), std::string::npos);
}

TEST(WriteSvg, LogoPlateAndImage) {
  // These bytes aren't a real picture: the writer has to embed them as they are. 1, 2, 3 encode to
  // "AQID" and 250 to "+g==", which puts a plus sign in the result.
  const std::vector<std::uint8_t> png = {1, 2, 3, 250};
  Style style = black_on_white;
  style.bg.reset();
  const auto svg = write_svg(uniform_matrix(21, false), style, png);
  std::smatch found;
  // The back-references demand y equal to x and height equal to width, so plate and image are
  // square and lie on the diagonal. Groups 1 to 3 are the plate's position, side and radius, and
  // groups 4 and 5 the image's position and side. The pattern ends at the closing tag, so the logo
  // has to be the last thing drawn.
  const std::regex plate(
      "<rect x=\"([0-9.]+)\" y=\"\\1\" width=\"([0-9.]+)\" height=\"\\2\" rx=\"([0-9.]+)\" "
      "fill=\"#ffffff\"/><image x=\"([0-9.]+)\" y=\"\\4\" width=\"([0-9.]+)\" height=\"\\5\" "
      "preserveAspectRatio=\"xMidYMid meet\" "
      "href=\"data:image/png;base64,AQID\\+g==\" "
      "xlink:href=\"data:image/png;base64,AQID\\+g==\"/>\n</svg>\n$");
  ASSERT_TRUE(std::regex_search(svg, found, plate)) << svg;
  EXPECT_TRUE(
      svg.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                      "xmlns:xlink=\"http://www.w3.org/1999/xlink\" viewBox=\"0 0 29 29\""))
      << svg;
  // q = 4, M = 29: box 0.84 * 0.22 * 29, plate 1.16 of it, both centred.
  EXPECT_NEAR(std::stod(found[5]), 5.3592, 1e-4);
  EXPECT_NEAR(std::stod(found[2]), 6.21667, 1e-4);
  EXPECT_NEAR(std::stod(found[3]), 0.22 * 6.21667, 1e-4);
  EXPECT_NEAR(std::stod(found[1]), 14.5 - 6.21667 / 2, 1e-4);
  EXPECT_NEAR(std::stod(found[4]), 14.5 - 5.3592 / 2, 1e-4);

  // The plate takes the background colour when there is one; the white plate matched above is the
  // fallback.
  style.bg = Rgb{1, 2, 3};
  EXPECT_NE(write_svg(uniform_matrix(21, false), style, png).find("fill=\"#010203\"/><image"),
            std::string::npos);
}

// SVG 2 readers (rsvg-convert) take the logo from href, SVG 1.1 readers (Inkscape 1.2) only from
// xlink:href: both must draw it, so the middle of the code shows the logo's colour.
TEST(WriteSvg, LogoIsDrawnBySvg1AndSvg2Readers) {
  if (!testing::require_tool("rsvg-convert") || !testing::require_tool("inkscape")) return;
  testing::TempDir dir;
  const auto matrix = qr_matrix(scan_text, true);
  ASSERT_TRUE(matrix.has_value());
  const Rgb red{220, 30, 40};
  const auto logo_png = png_bytes(flat_logo(64, 64, red));
  testing::write_text(dir / "code.svg", write_svg(*matrix, black_on_white, std::span(logo_png)));
  const std::string svg = (dir / "code.svg").string(), out = (dir / "code.png").string();
  const std::vector<std::vector<std::string>> readers = {
      {"rsvg-convert", "-w", "290", "-o", out, svg},
      {"inkscape", "--export-type=png", "--export-filename=" + out, "-w", "290", svg},
  };
  for (const auto& reader : readers) {
    // Both readers write to the same path. Without the removal, a reader that wrote nothing could
    // pass on the picture left by the one before it.
    std::filesystem::remove(out);
    const auto run = testing::run_tool(reader);
    ASSERT_EQ(run.exit_code, 0) << reader[0] << ": " << run.err;
    const auto picture = core::decode_image(testing::read_bytes(out));
    ASSERT_TRUE(picture.has_value()) << reader[0];
    // The pixels are stored in rows of four bytes each, so the index of the middle pixel is
    // multiplied by 4.
    const std::uint8_t* middle =
        &picture
             ->pixels[(std::size_t{picture->height / 2} * picture->width + picture->width / 2) * 4];
    EXPECT_NEAR(middle[0], red.r, 8) << reader[0];
    EXPECT_NEAR(middle[1], red.g, 8) << reader[0];
    EXPECT_NEAR(middle[2], red.b, 8) << reader[0];
  }
}

// The scale is 216 / 29 = 7.448276 points to a module. The shift to the top and the negative y
// factor make y run downwards, so the drawing code can use matrix coordinates. rr pops its
// arguments in reverse, r first, and leaves out newpath so that two outlines can share one path.
const std::string eps_head =
    "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 216 216\n%%HiResBoundingBox: 0 0 216.00 216.00\n"
    "%%Title: QR code made with Quillfen\n%%Creator: Quillfen by Tallowmer LLC\n%%Pages: 1\n"
    "%%EndComments\ngsave 0 216 translate 7.448276 -7.448276 scale\n"
    "/rr { /r exch def /h exch def /w exch def /y exch def /x exch def\n"
    " x r add y moveto x w add y x w add y h add r arct x w add y h add x y h add r arct\n"
    " x y h add x y r arct x y x w add y r arct closepath } bind def\n";
// The grestore here closes the gsave at the end of the header.
const std::string eps_tail = "grestore\nshowpage\n%%EOF\n";

// x and y are the finder's top left corner with the margin included. The ring is a 7-unit square
// with a 5-unit square inside it, and the even-odd fill leaves the one-module band between them.
std::string eps_square_finder(int x, int y) {
  const auto at = [](int a, int b) { return std::to_string(a) + " " + std::to_string(b); };
  return "newpath " + at(x, y) + " moveto 7 0 rlineto 0 7 rlineto -7 0 rlineto closepath " +
         at(x + 1, y + 1) + " moveto 5 0 rlineto 0 5 rlineto -5 0 rlineto closepath eofill\n" +
         at(x + 2, y + 2) + " 3 3 rectfill\n";
}

TEST(WriteEps, WholeDocumentOfASmallSymbol) {
  // The line break between the background's numbers and its rectfill is part of the expected text.
  EXPECT_EQ(write_eps(one_module(), black_on_white, nullptr),
            eps_head + "1.0000 1.0000 1.0000 setrgbcolor 0 0 29 29\n rectfill\n" +
                "0.0000 0.0000 0.0000 setrgbcolor\n14 14 1 1 rectfill\n" + eps_square_finder(4, 4) +
                eps_square_finder(18, 4) + eps_square_finder(4, 18) + eps_tail);
}

TEST(WriteEps, ModuleShapesAndRoundedEyes) {
  Style style{Rgb{255, 128, 0}, std::nullopt, Dots::Rounded, true, 4};
  const auto rounded = write_eps(one_module(), style, nullptr);
  // The header is compared on its own so that a mismatch in the body isn't buried in it.
  EXPECT_EQ(rounded.substr(0, eps_head.size()), eps_head);
  // 128 / 255 is written as 0.5020. The radii are 0.15 of the side, 1.05 for 7 and 0.75 for 5, and
  // the centre's 0.45 shows its double-precision rounding in full.
  EXPECT_EQ(rounded.substr(eps_head.size()),
            "1.0000 0.5020 0.0000 setrgbcolor\nnewpath 14 14 1 1 0.32 rr fill\n"
            "newpath 4 4 7 7 1.05 rr 5 5 5 5 0.75 rr eofill\n"
            "newpath 6 6 3 3 0.44999999999999996 rr fill\n"
            "newpath 18 4 7 7 1.05 rr 19 5 5 5 0.75 rr eofill\n"
            "newpath 20 6 3 3 0.44999999999999996 rr fill\n"
            "newpath 4 18 7 7 1.05 rr 5 19 5 5 0.75 rr eofill\n"
            "newpath 6 20 3 3 0.44999999999999996 rr fill\n" +
                eps_tail);
  style.dots = Dots::Circle;
  EXPECT_NE(
      write_eps(one_module(), style, nullptr).find("\nnewpath 14.5 14.5 0.44 0 360 arc fill\n"),
      std::string::npos);
}

std::string pixel_data(const std::string& eps) {
  // The hex data lies between the colorimage line, 11 characters with its line break, and two
  // grestores: one ends the picture, the other belongs to eps_tail.
  const auto start = eps.find("colorimage\n");
  const auto end = eps.rfind("\ngrestore\ngrestore\n");
  // A visible marker makes a comparison fail with a readable value when the file holds no picture.
  if (start == std::string::npos || end == std::string::npos) return "(none)";
  return eps.substr(start + 11, end - start - 11);
}

TEST(WriteEps, LogoImage) {
  Style style = black_on_white;
  style.bg = Rgb{10, 20, 30};
  // A transparent red pixel takes the plate colour; half-transparent ones blend in integers.
  const RgbaBitmap two{3, 1, {255, 0, 0, 0, 0, 0, 255, 255, 200, 200, 200, 128}};
  // The red pixel becomes the plate's 0a141e. The last one mixes 200 at 128 / 255 with the plate:
  // (200 * 128 + 10 * 127) / 255 is 105, or 69 in hex. The plate stays square while the picture
  // keeps its 3 to 1 shape, 5.3592 by 1.7864, so its top is at 14.5 - 0.8932 = 13.6068.
  const auto eps = write_eps(uniform_matrix(21, false), style, &two);
  EXPECT_EQ(pixel_data(eps), "0a141e0000ff696e73");
  // Plate and picture in module units, f32 values in their shortest form.
  EXPECT_NE(eps.find("\n0.0392 0.0784 0.1176 setrgbcolor newpath 11.3916645 11.3916645 6.216672 "
                     "6.216672 1.3676678 rr fill\ngsave 11.8204 13.6068 translate 5.3592 1.7864 "
                     "scale\n"),
            std::string::npos)
      << eps;
  // The string buffer holds one row, 3 pixels of 3 bytes. The height in the image matrix is
  // positive because y already runs downwards, so the first row lands on top.
  EXPECT_NE(eps.find("/pic 9 string def\n3 1 8 [3 0 0 1 0 0] { currentfile pic readhexstring "
                     "pop } false 3 colorimage\n"),
            std::string::npos);

  struct Size {
    std::uint32_t w, h, written_w, written_h;
  };
  // The longer side is capped at 256 and the shape is kept, so 600 by 300 becomes 256 by 128.
  // Smaller logos keep their size.
  for (const Size s : {Size{600, 300, 256, 128}, Size{100, 100, 100, 100}, Size{24, 2, 24, 2}}) {
    const auto logo = flat_logo(s.w, s.h, Rgb{1, 2, 3});
    const auto out = write_eps(uniform_matrix(21, false), black_on_white, &logo);
    const std::string w = std::to_string(s.written_w), h = std::to_string(s.written_h);
    EXPECT_NE(out.find(w + " " + h + " 8 [" + w + " 0 0 " + h + " 0 0]"), std::string::npos);
    const std::string data = pixel_data(out);
    const std::size_t count = std::size_t(s.written_w) * s.written_h;
    // 24 pixels to a line; a count divisible by 24 leaves an empty line before "grestore".
    EXPECT_EQ(data.size(), count * 6 + count / 24);
    EXPECT_EQ(data.substr(0, 6), "010203");
    // The first line break comes after 24 pixels of six hex digits, at offset 144.
    EXPECT_EQ(data[24 * 6], '\n');
  }
}

TEST(WriteEps, NoBackgroundNoRectangle) {
  Style style = black_on_white;
  style.bg.reset();
  const auto eps = write_eps(uniform_matrix(21, false), style, nullptr);
  // With no background and no dark modules, the first rectfill has to be the 3 by 3 centre of a
  // finder. Adding 5 skips " 3 3 " to reach the word itself.
  EXPECT_EQ(eps.find("rectfill\n", 0), eps.find(" 3 3 rectfill\n") + 5);
  EXPECT_EQ(eps.find("0 0 29 29"), std::string::npos);
}

// Draws each file with the real tools and reads the symbol back.
TEST(VectorFiles, RenderAndScan) {
  if (!testing::require_tool("rsvg-convert") || !testing::require_tool("gs")) return;
  testing::TempDir dir;
  const auto plain = qr_matrix(scan_text, false);
  // The logo variant needs its own matrix: asking for a logo selects the highest error correction,
  // which has to make up for the modules hidden under the plate.
  const auto with_logo = qr_matrix(scan_text, true);
  ASSERT_TRUE(plain && with_logo);
  const RgbaBitmap logo = badge_logo(300);  // over the EPS cap of 256
  const auto logo_png = png_bytes(logo);
  ASSERT_FALSE(logo_png.empty());
  for (Dots dots : {Dots::Square, Dots::Rounded, Dots::Circle}) {
    for (bool round : {false, true}) {
      for (int variant = 0; variant < 3; ++variant) {  // background, none, logo
        SCOPED_TRACE("dots " + std::to_string(int(dots)) + " round " + std::to_string(round) +
                     " variant " + std::to_string(variant));
        Style style{Rgb{40, 10, 80}, Rgb{250, 245, 230}, dots, round, 4};
        if (variant == 1) style.bg.reset();
        const bool has_logo = variant == 2;
        const QrMatrix& m = has_logo ? *with_logo : *plain;

        testing::write_text(
            dir / "code.svg",
            write_svg(m, style, has_logo ? std::optional(std::span(logo_png)) : std::nullopt));
        // The white backdrop matters for the variant without a background, where the area around
        // the dark modules would otherwise be transparent.
        const auto svg_run =
            testing::run_tool({"rsvg-convert", "-w", "700", "-b", "white", "-o",
                               (dir / "svg.png").string(), (dir / "code.svg").string()});
        ASSERT_EQ(svg_run.exit_code, 0) << svg_run.err;
        EXPECT_EQ(testing::zbarimg_text(dir / "svg.png"), scan_text);

        // The EPS writer takes the decoded bitmap because it scales and blends the pixels itself,
        // while the SVG writer embeds the PNG file.
        testing::write_text(dir / "code.eps", write_eps(m, style, has_logo ? &logo : nullptr));
        // EPSCrop sets the page to the bounding box, so 216 points at 300 dots per inch give a
        // picture 900 pixels wide.
        const auto eps_run = testing::run_tool(
            {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=pnggray",
             "-r300", "-sOutputFile=" + (dir / "eps.png").string(), (dir / "code.eps").string()});
        ASSERT_EQ(eps_run.exit_code, 0) << eps_run.err << eps_run.out;
        EXPECT_EQ(testing::zbarimg_text(dir / "eps.png"), scan_text);
      }
    }
  }
}

}  // namespace
}  // namespace quillfen::render
