#pragma once
// Shapes shared by the raster, SVG and EPS writers.
#include <algorithm>
#include <array>
#include <cstdint>

#include "render.hpp"

namespace quillfen::render {

// The three 7 x 7 finder patterns are drawn as rings, not module by module.
inline bool in_finder_area(std::uint32_t width, std::uint32_t column, std::uint32_t row) {
  const bool top = row < 7, left = column < 7;
  const bool right = column + 7 >= width, bottom = row + 7 >= width;
  return (top && left) || (top && right) || (bottom && left);
}

// Calls visit(column, row) for every dark module outside the finder areas, row by row: the
// modules every writer draws one by one.
template <class Visit>
void for_each_data_module(const QrMatrix& matrix, Visit&& visit) {
  const std::uint32_t n = matrix.width;
  for (std::uint32_t row = 0; row < n; ++row) {
    for (std::uint32_t column = 0; column < n; ++column) {
      if (matrix.dark(column, row) && !in_finder_area(n, column, row)) visit(column, row);
    }
  }
}

// Module origins (column, row) of the three finder patterns.
struct FinderOrigin {
  std::uint32_t column, row;
};
inline std::array<FinderOrigin, 3> finder_origins(std::uint32_t width) {
  const std::uint32_t far = width >= 7 ? width - 7 : 0;
  return {FinderOrigin{0, 0}, FinderOrigin{far, 0}, FinderOrigin{0, far}};
}

// A module's coordinate in module units, margin included (summed wide: the margin is a setting).
inline float module_position(std::uint32_t index, std::uint32_t quiet_zone) {
  return static_cast<float>(static_cast<std::uint64_t>(index) + quiet_zone);
}

// The logo box is 0.22 of the side, shrunk by 2/50 per quiet-zone module down to 0.6 of that,
// so a wide margin does not let the logo eat into the modules.
inline float logo_box_factor(std::uint32_t quiet_zone) {
  return std::max(1.0f - 2.0f * static_cast<float>(quiet_zone) / 50.0f, 0.6f);
}

// Finder rings have corners of 0.15 of their side when rounded eyes are on.
constexpr float finder_radius_factor = 0.15f;
// The EPS writer computes its radii in double precision.
constexpr double finder_radius_factor_exact = 0.15;

// Whether a point lies in a square of the given side with corners of radius rho, the point
// taken relative to its top-left corner.
inline bool inside_rounded_square(float u, float v, float side, float rho) {
  if (u < 0.0f || v < 0.0f || u > side || v > side) return false;
  if (rho <= 0.0f) return true;
  const float du = u - std::clamp(u, rho, side - rho);
  const float dv = v - std::clamp(v, rho, side - rho);
  return du * du + dv * dv <= rho * rho;
}

}  // namespace quillfen::render
