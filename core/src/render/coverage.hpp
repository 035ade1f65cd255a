#pragma once
// The raster's shape coverage, kept apart so that its tests can add shapes one at a time.
#include <cstdint>
#include <span>

namespace quillfen::render {

// Adds the coverage of one rounded square to a px-by-px buffer.
void add_coverage(std::span<float> buffer, std::uint32_t px, float x, float y, float size,
                  float radius_factor);

}  // namespace quillfen::render
