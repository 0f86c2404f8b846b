/*
 * Projects the four corners of a box to pixels and compares their bounds with the viewport, a size
 * or a list of areas. The three tests share pixel_span and differ only in that last comparison.
 * When it returns no bounds, each of them answers false.
 */
#include "scene/pipeline/box_tests.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vorn::pipeline {

std::array<float, 4> transform(const Mat4f& m, const std::array<float, 4>& p) {
  std::array<float, 4> r{};
  for (int row = 0; row < 4; ++row)
    r[row] = m[0][row] * p[0] + m[1][row] * p[1] + m[2][row] * p[2] + m[3][row] * p[3];
  return r;
}

namespace {

struct PixelSpan {
  float min_x, max_x, min_y, max_y;
};

std::optional<PixelSpan> pixel_span(const FlatBox& box, const Mat4f& view_proj, const std::array<double, 3>& eye,
                                    float width, float height) {
  for (const float v : box)
    if (!std::isfinite(v)) return std::nullopt;
  const std::array<std::array<float, 2>, 4> corners{
      {{box[0], box[1]}, {box[2], box[1]}, {box[0], box[3]}, {box[2], box[3]}}};
  PixelSpan s{INFINITY, -INFINITY, INFINITY, -INFINITY};
  for (const auto& c : corners) {
    // The eye is subtracted in double before narrowing, so view_proj must expect positions
    // relative to the eye. With a corner at 1000000 and the eye at 1000000.01, narrowing first
    // would give 0 instead of -0.01.
    const std::array<float, 4> rel{static_cast<float>(static_cast<double>(c[0]) - eye[0]),
                                   static_cast<float>(static_cast<double>(c[1]) - eye[1]),
                                   static_cast<float>(0.0 - eye[2]), 1.0f};
    const std::array<float, 4> clip = transform(view_proj, rel);
    const float px = (clip[0] / clip[3] + 1.0f) * 0.5f * width;
    // The y axis is flipped so that rows count from the top: at height 600, a y/w of 0.5 gives row
    // 150.
    const float py = (1.0f - clip[1] / clip[3]) * 0.5f * height;
    s.min_x = std::min(s.min_x, px);
    s.max_x = std::max(s.max_x, px);
    s.min_y = std::min(s.min_y, py);
    s.max_y = std::max(s.max_y, py);
  }
  return s;
}

}  // namespace

bool box_offscreen(const FlatBox& box, const Mat4f& view_proj, const std::array<double, 3>& eye, float width,
                   float height) {
  const std::optional<PixelSpan> s = pixel_span(box, view_proj, eye, width, height);
  if (!s) return false;
  // At width 800, a box is off screen when it starts beyond 1000 or ends before -200.
  return s->min_x > 1.25f * width || s->max_x < -0.25f * width || s->max_y < -0.25f * height ||
         s->min_y > 1.25f * height;
}

bool box_smaller_than(const FlatBox& box, const Mat4f& view_proj, const std::array<double, 3>& eye, float width,
                      float height, float threshold) {
  const std::optional<PixelSpan> s = pixel_span(box, view_proj, eye, width, height);
  if (!s) return false;
  return std::max(s->max_x - s->min_x, s->max_y - s->min_y) < threshold;
}

bool box_misses_areas(const FlatBox& box, const Mat4f& view_proj, const std::array<double, 3>& eye, float width,
                      float height, std::span<const std::array<float, 4>> areas) {
  const std::optional<PixelSpan> s = pixel_span(box, view_proj, eye, width, height);
  if (!s) return false;
  // Bounds that only touch an area's edge still meet it, and an empty list gives true.
  return std::none_of(areas.begin(), areas.end(), [&](const std::array<float, 4>& a) {
    return s->max_x >= a[0] && s->min_x <= a[2] && s->max_y >= a[1] && s->min_y <= a[3];
  });
}

}  // namespace vorn::pipeline
