/*
 * Checks that the two embedded faces carry the TrueType header and are different data.
 */
#include "fonts.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace quillfen {
namespace {

TEST(Fonts, EmbeddedFacesAreTrueTypeFiles) {
  for (auto face : {fonts::semibold_font(), fonts::bold_font()}) {
    // ASSERT leaves the test, so a shorter face is not passed to memcmp.
    ASSERT_GT(face.size(), 10000u);
    const unsigned char true_type[4] = {0x00, 0x01, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(face.data(), true_type, 4), 0);
  }
  EXPECT_NE(fonts::semibold_font().data(), fonts::bold_font().data());
}

}  // namespace
}  // namespace quillfen
