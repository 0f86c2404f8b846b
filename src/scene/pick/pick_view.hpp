#pragma once

// The view of a pick: what carries world points into window pixels of the viewport under the
// cursor. World points are taken relative to the origin in double precision before the
// single-precision matrix, which keeps precision far from the drawing origin.

#include <array>
#include <cmath>

#include "scene/pick/layer_queries.hpp"

namespace vorn::pick {

struct WindowPoint {
  float x = 0.0f;
  float y = 0.0f;

  bool operator==(const WindowPoint&) const = default;
};

struct ProjectedPoint {
  WindowPoint window;
  float depth = 0.0f;  // normalised-device z
};

struct PickView {
  ViewMatrix matrix{};              // four columns
  std::array<double, 3> origin{};   // subtracted before the matrix
  std::array<float, 4> viewport{};  // x, y, width, height; only width and height are read

  float width() const { return viewport[2]; }
  float height() const { return viewport[3]; }
  WindowQuery window_query() const { return {matrix, origin, viewport[2], viewport[3]}; }
};

// The window point and depth of a world point; clip w is not checked, so a point at or behind the
// eye gives values that fail every later comparison or lie far away.
inline ProjectedPoint project_to_window(const std::array<double, 3>& world, const PickView& view) {
  const auto x = static_cast<float>(world[0] - view.origin[0]);
  const auto y = static_cast<float>(world[1] - view.origin[1]);
  const auto z = static_cast<float>(world[2] - view.origin[2]);
  const ViewMatrix& m = view.matrix;
  std::array<float, 4> clip{};
  for (int r = 0; r < 4; ++r) clip[r] = m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r];
  const float nx = clip[0] / clip[3], ny = clip[1] / clip[3], nz = clip[2] / clip[3];
  return {{(nx + 1.0f) * 0.5f * view.width(), (1.0f - ny) * 0.5f * view.height()}, nz};
}

// A view in which z does not move a point on screen: x and y of the matrix's third column below
// 1e-9 in magnitude.
inline bool is_plan_view(const PickView& view) {
  return std::fabs(view.matrix[8]) < 1e-9f && std::fabs(view.matrix[9]) < 1e-9f;
}

}  // namespace vorn::pick
