#pragma once

// Screen-space tests of flat world boxes (at z = 0) against a view: off screen by more than a quarter
// of the viewport, or smaller than a number of pixels.

#include <array>
#include <span>

#include "vorn_core/geometry/uniforms.hpp"

namespace vorn::pipeline {

using FlatBox = std::array<float, 4>;  // min x, min y, max x, max y

// True when the box lies more than a quarter viewport beyond an edge. A box with a non-finite value
// gives false.
bool box_offscreen(const FlatBox& box, const Mat4f& view_proj, const std::array<double, 3>& eye, float width,
                   float height);
// True when the box's larger screen extent is below the threshold in pixels. A box with a non-finite
// value gives false.
bool box_smaller_than(const FlatBox& box, const Mat4f& view_proj, const std::array<double, 3>& eye, float width,
                      float height, float threshold);

// True when the box lies outside every one of the pixel areas (min x, min y, max x, max y, rows from
// the top). A box with a non-finite value gives false.
bool box_misses_areas(const FlatBox& box, const Mat4f& view_proj, const std::array<double, 3>& eye, float width,
                      float height, std::span<const std::array<float, 4>> areas);

// The point multiplied by the column-major matrix.
std::array<float, 4> transform(const Mat4f& m, const std::array<float, 4>& p);

}  // namespace vorn::pipeline
