// A progressive JPEG is decoded over all its blocks once per scan, so the number of scans is
// limited; these pictures are made here scan by scan, since no encoder writes that many.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pictures.hpp"

namespace quillfen {
namespace {

using Bytes = std::vector<std::uint8_t>;

void append_segment(Bytes& out, std::uint8_t marker, const Bytes& body) {
  const std::size_t length = body.size() + 2;
  out.insert(out.end(), {0xFF, marker, std::uint8_t(length >> 8), std::uint8_t(length)});
  out.insert(out.end(), body.begin(), body.end());
}

// A grey 64 x 64 progressive JPEG of zeros: a DC scan, then `scans - 1` valid AC scans (each
// coefficient band once at the coarsest bit, then refined bit by bit). Every block of an AC scan
// is covered by one end-of-band run of 64 blocks.
Bytes progressive_jpeg(int scans) {
  Bytes out{0xFF, 0xD8};
  Bytes quantisation(65, 1);
  quantisation[0] = 0;
  append_segment(out, 0xDB, quantisation);
  append_segment(out, 0xC2, {8, 0, 64, 0, 64, 1, 1, 0x11, 0});
  // DC table: one code "0" for a zero difference; AC table: one code "0" for a run of 2^6 bands.
  Bytes dc_table{0x00, 1}, ac_table{0x10, 1};
  dc_table.insert(dc_table.end(), 15, 0);
  ac_table.insert(ac_table.end(), 15, 0);
  dc_table.push_back(0x00);
  ac_table.push_back(0x60);
  append_segment(out, 0xC4, dc_table);
  append_segment(out, 0xC4, ac_table);

  auto scan = [&](std::uint8_t first, std::uint8_t last, std::uint8_t high, std::uint8_t low,
                  const Bytes& data) {
    append_segment(out, 0xDA, {1, 1, 0x00, first, last, std::uint8_t(high << 4 | low)});
    out.insert(out.end(), data.begin(), data.end());
  };
  scan(0, 0, 0, 0, Bytes(8, 0x00));  // 64 blocks, one zero bit each
  const Bytes run_of_64{0x01};       // code "0", six zero bits, one padding bit
  int written = 1;
  for (std::uint8_t band = 1; band < 64 && written < scans; ++band) {
    scan(band, band, 0, 13, run_of_64);
    ++written;
    for (int bit = 12; bit >= 0 && written < scans; --bit, ++written)
      scan(band, band, std::uint8_t(bit + 1), std::uint8_t(bit), run_of_64);
  }
  EXPECT_EQ(written, scans) << "more scans asked for than a valid progression holds";
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

TEST(JpegScans, UpToOneHundredScansDecodeAndMoreAreRefused) {
  struct Case {
    int scans;
    bool decodes;
  };
  for (const Case c :
       {Case{1, true}, Case{10, true}, Case{100, true}, Case{101, false}, Case{800, false}}) {
    const auto image = core::decode_image(progressive_jpeg(c.scans));
    EXPECT_EQ(image.has_value(), c.decodes) << c.scans << " scans";
    if (image) {
      EXPECT_EQ(image->width, 64u);
      EXPECT_EQ(image->pixels.size(), 64u * 64 * 4);
    } else {
      EXPECT_EQ(image.error(), RenderError::bad_logo()) << c.scans << " scans";
    }
  }
}

}  // namespace
}  // namespace quillfen
