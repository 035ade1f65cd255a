#pragma once
// A web-address code's picture made by the program's own pipeline, for the tests that read
// pictures back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "pipeline.hpp"

namespace quillfen::testing {

// `px` pixels wide; an empty picture (and a failed check) when it cannot be made.
inline RgbaBitmap link_code(const std::string& url, std::uint32_t px, Style style = {}) {
  Design design;
  design.payload = Payload::Link{url};
  design.style = style;
  auto generated = core::generate(design, px);
  EXPECT_TRUE(generated.has_value());
  return generated ? generated->image : RgbaBitmap{};
}

}  // namespace quillfen::testing
