// The vector files under a system language that writes decimal commas: the GUI toolkit sets the
// C locale from the user's language at start-up, and the files must not change with it.
#include <gtest/gtest.h>

#include <clocale>

#include "locale.hpp"
#include "oracles.hpp"
#include "render.hpp"
#include "render_support.hpp"

namespace quillfen::render {
namespace {

using namespace quillfen::render::test;

struct VectorFiles {
  std::string svg, eps;
};

// Every style that writes fractions: fixed-decimal colours and scale, shortest-form dots,
// radii and the logo plate.
std::vector<VectorFiles> write_all(const QrMatrix& m, std::span<const std::uint8_t> logo_png,
                                   const RgbaBitmap& logo) {
  std::vector<VectorFiles> files;
  for (Dots dots : {Dots::Square, Dots::Rounded, Dots::Circle}) {
    for (bool round : {false, true}) {
      const Style style{Rgb{40, 10, 80}, Rgb{250, 245, 230}, dots, round, 3};
      files.push_back({write_svg(m, style, logo_png), write_eps(m, style, &logo)});
    }
  }
  return files;
}

TEST(VectorFiles, ACommaLocaleChangesNoByteAndTheToolsStillReadThem) {
  const auto matrix = qr_matrix(scan_text, true);
  ASSERT_TRUE(matrix);
  const RgbaBitmap logo = badge_logo(120);
  const auto logo_png = png_bytes(logo);
  const std::vector<VectorFiles> in_c = write_all(*matrix, logo_png, logo);

  testing::ScopedLocale german("de_DE.UTF-8");
  ASSERT_TRUE(german.active());
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  const std::vector<VectorFiles> in_german = write_all(*matrix, logo_png, logo);
  ASSERT_EQ(in_german.size(), in_c.size());
  for (std::size_t i = 0; i < in_c.size(); ++i) {
    EXPECT_EQ(in_german[i].svg, in_c[i].svg) << "style " << i;
    EXPECT_EQ(in_german[i].eps, in_c[i].eps) << "style " << i;
  }

  if (!testing::require_tool("rsvg-convert") || !testing::require_tool("gs")) return;
  testing::TempDir dir;
  const VectorFiles& rounded = in_german[3];
  testing::write_text(dir / "code.svg", rounded.svg);
  const auto svg_run = testing::run_tool({"rsvg-convert", "-w", "700", "-b", "white", "-o",
                                          (dir / "svg.png").string(), (dir / "code.svg").string()});
  ASSERT_EQ(svg_run.exit_code, 0) << svg_run.err;
  EXPECT_EQ(testing::zbarimg_text(dir / "svg.png"), scan_text);

  testing::write_text(dir / "code.eps", rounded.eps);
  const auto eps_run = testing::run_tool(
      {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=pnggray", "-r300",
       "-sOutputFile=" + (dir / "eps.png").string(), (dir / "code.eps").string()});
  ASSERT_EQ(eps_run.exit_code, 0) << eps_run.err << eps_run.out;
  EXPECT_EQ(testing::zbarimg_text(dir / "eps.png"), scan_text);
}

}  // namespace
}  // namespace quillfen::render
