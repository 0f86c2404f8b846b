#pragma once

// The signed distance field of one glyph: 6 pixels a glyph unit over the glyph's bounds widened by
// 1.5 units, the edge at 128. Stroke glyphs are pen lines of half-width 0.35 (0.595 bold); filled
// glyphs are positive inside their triangles, negative outside, by the distance to the outline.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "scene/text/glyph_geometry.hpp"

namespace vorn::text {

inline constexpr float kSdfPixelsPerUnit = 6.0f;
inline constexpr float kSdfMargin = 1.5f;
inline constexpr std::uint32_t kSdfMaxRasterSide = 512;

struct SdfRaster {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // row 0 at the top
  // Left, bottom, right, top in glyph units: the glyph's bounds widened by the margin.
  std::array<float, 4> rect{};
};

// None for a glyph without points. Rasters wider or taller than 512 pixels keep their first 512
// columns and rows (from the left and the top); the rectangle keeps the whole bounds.
std::optional<SdfRaster> rasterize_glyph_sdf(const GlyphGeometry& glyph, bool bold);

// The same field measured against every segment and triangle for every pixel: the reference the
// bucketed rasteriser must match exactly (tests and benchmarks).
std::optional<SdfRaster> rasterize_glyph_sdf_exhaustive(const GlyphGeometry& glyph, bool bold);

}  // namespace vorn::text
