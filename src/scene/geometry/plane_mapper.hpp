#pragma once

// Object coordinates of a planar entity (a polyline, a hatch) to world coordinates.

#include "zaruziru/basic_types/geometry.hpp"

namespace vorn::entities {

using zaruziru::Vector3;

// Maps (x, y) of an entity's plane to the world: elevation * N + x * X + y * Y, with N the normal
// as stored and X, Y its object axes (the world axes when N is +Z within 1e-10, else the
// arbitrary-axis rule; Y = N x X, not normalised again).
class PointMapper {
 public:
  PointMapper(const Vector3& normal, double elevation);

  Vector3 operator()(double x, double y) const { return lift_ + x_axis_ * x + y_axis_ * y; }

  const Vector3& x_axis() const { return x_axis_; }
  const Vector3& y_axis() const { return y_axis_; }

 private:
  Vector3 lift_;
  Vector3 x_axis_;
  Vector3 y_axis_;
};

}  // namespace vorn::entities
