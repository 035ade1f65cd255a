#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "fault.hpp"
#include "render.hpp"
#include "render/coverage.hpp"
#include "render/geometry.hpp"
#include "resample.hpp"

namespace quillfen::render {
namespace {

constexpr float sample_offsets[4] = {0.125f, 0.375f, 0.625f, 0.875f};

std::uint8_t to_channel(float v) {
  return static_cast<std::uint8_t>(std::clamp(std::round(v), 0.0f, 255.0f));
}

// Inclusive pixel ranges; empty when a first index is above its last.
struct PixelBox {
  std::int64_t first_column, last_column, first_row, last_row;
};

PixelBox bounding_box(std::uint32_t px, float x, float y, float size) {
  const auto limit = static_cast<std::int64_t>(px);
  return {std::max<std::int64_t>(static_cast<std::int64_t>(std::floor(x)), 0),
          std::min<std::int64_t>(static_cast<std::int64_t>(std::ceil(x + size)), limit) - 1,
          std::max<std::int64_t>(static_cast<std::int64_t>(std::floor(y)), 0),
          std::min<std::int64_t>(static_cast<std::int64_t>(std::ceil(y + size)), limit) - 1};
}

// Straight-alpha source-over of one RGBA pixel onto another.
void blend_over(std::uint8_t* dst, const std::uint8_t* src) {
  const float sa = src[3] / 255.0f, da = dst[3] / 255.0f;
  const float out_a = sa + da * (1.0f - sa);
  if (out_a <= 0.0f) {
    std::fill(dst, dst + 4, std::uint8_t{0});
    return;
  }
  for (int c = 0; c < 3; ++c)
    dst[c] = to_channel((src[c] * sa + dst[c] * da * (1.0f - sa)) / out_a);
  dst[3] = to_channel(out_a * 255.0f);
}

// Coverage is counted in sixteenths (16 samples a pixel) and capped at a whole pixel, either as a
// fraction or, where only this file reads it, as the count itself; both hold the same values.
void add_sixteenths(float& value, int inside) {
  value = std::min(value + static_cast<float>(inside) / 16.0f, 1.0f);
}
void add_sixteenths(std::uint8_t& value, int inside) {
  value = static_cast<std::uint8_t>(std::min(value + inside, 16));
}

// Adds a rounded square's coverage to the part of a px-by-px buffer inside `window`, whose
// values are stored with their own row stride, starting at the window's top-left pixel.
template <typename Value>
void accumulate(Value* values, const PixelBox& window, std::uint32_t px, float x, float y,
                float size, float radius_factor) {
  const float rho = radius_factor * size;
  PixelBox box = bounding_box(px, x, y, size);
  box.first_column = std::max(box.first_column, window.first_column);
  box.last_column = std::min(box.last_column, window.last_column);
  box.first_row = std::max(box.first_row, window.first_row);
  box.last_row = std::min(box.last_row, window.last_row);
  if (box.first_column > box.last_column || box.first_row > box.last_row) return;
  const auto stride = static_cast<std::size_t>(window.last_column - window.first_column + 1);

  // The inside test splits into a horizontal and a vertical part: per sample line, the squared
  // distance past the straight edges (infinite outside the square), so each sample costs an add.
  const auto distances = [&](std::int64_t first, std::int64_t last, float origin) {
    std::vector<float> d2;
    d2.reserve(static_cast<std::size_t>(last - first + 1) * 4);
    for (auto i = first; i <= last; ++i) {
      for (float offset : sample_offsets) {
        const float u = static_cast<float>(i) + offset - origin;
        if (u < 0.0f || u > size) {
          d2.push_back(std::numeric_limits<float>::infinity());
        } else {
          const float du = rho > 0.0f ? u - std::clamp(u, rho, size - rho) : 0.0f;
          d2.push_back(du * du);
        }
      }
    }
    return d2;
  };
  const std::vector<float> across = distances(box.first_column, box.last_column, x);
  const std::vector<float> down = distances(box.first_row, box.last_row, y);
  const float limit = rho * rho;

  if (limit == 0.0f) {
    // Sharp corners: every distance is 0 or infinite, so a sample is inside exactly when both
    // its lines are, and a pixel's count is the product of its column's and its row's counts.
    const auto inside_lines = [](const float* d2) {
      int lines = 0;
      for (int k = 0; k < 4; ++k) lines += d2[k] <= 0.0f;
      return lines;
    };
    std::vector<int> column_lines;
    column_lines.reserve(across.size() / 4);
    for (std::size_t k = 0; k < across.size(); k += 4)
      column_lines.push_back(inside_lines(&across[k]));
    for (auto r = box.first_row; r <= box.last_row; ++r) {
      const int row_lines = inside_lines(&down[static_cast<std::size_t>(r - box.first_row) * 4]);
      Value* row =
          values + static_cast<std::size_t>(r - window.first_row) * stride - window.first_column;
      for (auto c = box.first_column; c <= box.last_column; ++c) {
        const int inside = row_lines * column_lines[static_cast<std::size_t>(c - box.first_column)];
        add_sixteenths(row[c], inside);
      }
    }
    return;
  }

  for (auto r = box.first_row; r <= box.last_row; ++r) {
    const float* dv = &down[static_cast<std::size_t>(r - box.first_row) * 4];
    Value* row =
        values + static_cast<std::size_t>(r - window.first_row) * stride - window.first_column;
    for (auto c = box.first_column; c <= box.last_column; ++c) {
      const float* du = &across[static_cast<std::size_t>(c - box.first_column) * 4];
      int inside = 0;
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) inside += du[i] + dv[j] <= limit;
      add_sixteenths(row[c], inside);
    }
  }
}

// Each finder is drawn as a ring (outer square less inner square) plus its centre, in scratch
// buffers the size of its box, then added to the module coverage.
void draw_finders(std::span<std::uint8_t> coverage, std::uint32_t px, const QrMatrix& matrix,
                  float pitch, std::uint32_t quiet_zone, bool round_corners) {
  const float f = round_corners ? finder_radius_factor : 0.0f;
  for (const FinderOrigin& o : finder_origins(matrix.width)) {
    const float x = o.column * pitch + quiet_zone * pitch;
    const float y = o.row * pitch + quiet_zone * pitch;
    const PixelBox box = bounding_box(px, x, y, 7 * pitch);
    if (box.first_column > box.last_column || box.first_row > box.last_row) continue;
    const auto width = static_cast<std::size_t>(box.last_column - box.first_column + 1);
    const auto height = static_cast<std::size_t>(box.last_row - box.first_row + 1);
    std::vector<std::uint8_t> outer(width * height), inner(width * height), finder(width * height);
    accumulate(outer.data(), box, px, x, y, 7 * pitch, f);
    accumulate(inner.data(), box, px, x + pitch, y + pitch, 5 * pitch, f);
    for (std::size_t i = 0; i < finder.size(); ++i)
      finder[i] = static_cast<std::uint8_t>(std::clamp(outer[i] - inner[i], 0, 16));
    accumulate(finder.data(), box, px, x + 2 * pitch, y + 2 * pitch, 3 * pitch, f);
    for (std::size_t j = 0; j < height; ++j) {
      std::uint8_t* row = &coverage[(box.first_row + j) * px + box.first_column];
      for (std::size_t i = 0; i < width; ++i) add_sixteenths(row[i], finder[j * width + i]);
    }
  }
}

void draw_logo(RgbaBitmap& picture, const RgbaBitmap& logo, std::uint32_t quiet_zone,
               const Style& style) {
  const std::uint32_t px = picture.width;
  const float box_f = std::round(logo_box_factor(quiet_zone) * (static_cast<float>(px) * 0.22f));
  const auto box = static_cast<std::int64_t>(std::max(box_f, 0.0f));
  const std::int64_t plate = box + static_cast<std::int64_t>(std::floor(0.16f * box));
  const Rgb plate_colour = style.bg.value_or(Rgb{255, 255, 255});

  // The plate has hard edges: a pixel belongs to it when its centre does.
  const std::int64_t plate_at = (static_cast<std::int64_t>(px) - plate) / 2;
  const float side = static_cast<float>(plate), rho = 0.22f * side;
  for (std::int64_t j = 0; j < plate; ++j) {
    for (std::int64_t i = 0; i < plate; ++i) {
      const std::int64_t x = plate_at + i, y = plate_at + j;
      if (x < 0 || y < 0 || x >= px || y >= px) continue;
      if (!inside_rounded_square(i + 0.5f, j + 0.5f, side, rho)) continue;
      std::uint8_t* p = &picture.pixels[(static_cast<std::size_t>(y) * px + x) * 4];
      p[0] = plate_colour.r, p[1] = plate_colour.g, p[2] = plate_colour.b, p[3] = 255;
    }
  }

  if (logo.width == 0 || logo.height == 0) return;
  const float scale =
      static_cast<float>(box) / static_cast<float>(std::max(logo.width, logo.height));
  const auto side_of = [scale](std::uint32_t s) {
    return static_cast<std::uint32_t>(std::max(std::round(s * scale), 1.0f));
  };
  const RgbaBitmap scaled =
      resample::resize(logo, side_of(logo.width), side_of(logo.height), resample::Filter::Lanczos3);
  const std::int64_t left = (static_cast<std::int64_t>(px) - scaled.width) / 2;
  const std::int64_t top = (static_cast<std::int64_t>(px) - scaled.height) / 2;
  for (std::uint32_t j = 0; j < scaled.height; ++j) {
    for (std::uint32_t i = 0; i < scaled.width; ++i) {
      const std::int64_t x = left + i, y = top + j;
      if (x < 0 || y < 0 || x >= px || y >= px) continue;
      blend_over(&picture.pixels[(static_cast<std::size_t>(y) * px + x) * 4],
                 &scaled.pixels[(static_cast<std::size_t>(j) * scaled.width + i) * 4]);
    }
  }
}

// The foreground at coverage `alpha` over one pixel.
void composite(std::uint8_t* pixel, float alpha, const float (&fg)[3]) {
  const float m = pixel[3] / 255.0f;
  const float out_a = alpha + (1.0f - alpha) * m;
  if (out_a <= 0.0f) {
    std::fill(pixel, pixel + 4, std::uint8_t{0});
    return;
  }
  for (int c = 0; c < 3; ++c)
    pixel[c] = to_channel((pixel[c] * m * (1.0f - alpha) + fg[c] * alpha) / out_a);
  pixel[3] = to_channel(out_a * 255.0f);
}

}  // namespace

void add_coverage(std::span<float> buffer, std::uint32_t px, float x, float y, float size,
                  float radius_factor) {
  if (buffer.size() < static_cast<std::size_t>(px) * px)
    fault("add_coverage: buffer smaller than px * px");
  const auto last = static_cast<std::int64_t>(px) - 1;
  accumulate(buffer.data(), PixelBox{0, last, 0, last}, px, x, y, size, radius_factor);
}

RgbaBitmap render_image(const QrMatrix& matrix, const Style& style, std::uint32_t px,
                        const RgbaBitmap* logo) {
  RgbaBitmap picture;
  picture.width = picture.height = px;
  const std::size_t area = static_cast<std::size_t>(px) * px;
  picture.pixels.resize(area * 4, 0);
  if (style.bg) {
    const std::uint8_t bg[4] = {style.bg->r, style.bg->g, style.bg->b, 255};
    std::uint32_t pattern = 0;
    std::memcpy(&pattern, bg, 4);
    std::uint8_t* out = picture.pixels.data();
    for (std::size_t i = 0; i < area; ++i) std::memcpy(out + i * 4, &pattern, 4);
  }
  const std::uint32_t n = matrix.width, q = style.quiet_zone;
  const std::uint64_t modules_across = static_cast<std::uint64_t>(n) + 2ull * q;
  if (area == 0 || modules_across == 0) return picture;
  const float p = static_cast<float>(px) / static_cast<float>(modules_across);

  std::vector<std::uint8_t> coverage(area, 0);
  const auto last = static_cast<std::int64_t>(px) - 1;
  const auto add = [&](float x, float y, float size, float radius_factor) {
    accumulate(coverage.data(), PixelBox{0, last, 0, last}, px, x, y, size, radius_factor);
  };
  for_each_data_module(matrix, [&](std::uint32_t c, std::uint32_t r) {
    const float x = c * p + q * p, y = r * p + q * p;
    switch (style.dots) {
      case Dots::Square:
        add(x - 0.01f, y - 0.01f, p + 0.02f, 0.0f);
        break;
      case Dots::Rounded:
        add(x, y, p, 0.32f);
        break;
      case Dots::Circle:
        add(x + 0.06f * p, y + 0.06f * p, p - 0.12f * p, 0.5f);
        break;
    }
  });
  if (n >= 7) draw_finders(coverage, px, matrix, p, q, style.round_corners);

  const float fg[3] = {float(style.fg.r), float(style.fg.g), float(style.fg.b)};
  // Coverage comes in sixteenths over one background, so a pixel like the one before (same
  // coverage, same pixel under it) takes that one's result.
  float previous_alpha = -1.0f;
  std::uint32_t previous_under = 0, previous_result = 0;
  for (std::size_t i = 0; i < area; ++i) {
    if (coverage[i] == 0) continue;
    const float alpha = static_cast<float>(coverage[i]) / 16.0f;
    std::uint8_t* pixel = &picture.pixels[i * 4];
    std::uint32_t under = 0;
    std::memcpy(&under, pixel, 4);
    if (alpha == previous_alpha && under == previous_under) {
      std::memcpy(pixel, &previous_result, 4);
      continue;
    }
    previous_alpha = alpha;
    previous_under = under;
    composite(pixel, alpha, fg);
    std::memcpy(&previous_result, pixel, 4);
  }

  if (logo) draw_logo(picture, *logo, q, style);
  return picture;
}

}  // namespace quillfen::render
