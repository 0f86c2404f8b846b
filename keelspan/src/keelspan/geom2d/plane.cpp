/*
 * Builds plane axes and frames from a unit normal, then goes the other way, taking points and
 * vectors into frame coordinates without assuming unit or perpendicular axes.
 */
#include "keelspan/geom2d/plane.hpp"

#include <algorithm>
#include <cmath>

#include "keelspan/geom2d/angles.hpp"

namespace keelspan {

PlaneAxes arbitrary_axes(const Vector3& n) {
  constexpr double kLimit = 1.0 / 64.0;
  // A normal of (0, 0, -1) takes the first branch: x = (-1, 0, 0) and y = (0, 1, 0).
  const Vector3 x = (std::abs(n.x) < kLimit && std::abs(n.y) < kLimit) ? Vector3{n.z, 0.0, -n.x}
                                                                         : Vector3{-n.y, n.x, 0.0};
  const Vector3 unit_x = x / std::max(x.length(), 1e-12);
  return {unit_x, n.cross(unit_x)};
}

PlaneAxes object_axes(const Vector3& n) {
  if (std::abs(n.x) < 1e-10 && std::abs(n.y) < 1e-10 && std::abs(n.z - 1.0) < 1e-10) {
    return {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}};
  }
  return arbitrary_axes(n);
}

Vector3 unit_normal_or_z(const Vector3& n) {
  const double length = n.length();
  if (length <= 1e-300) return {0.0, 0.0, 1.0};
  return n / length;
}

PlaneFrame elevated_plane_frame(const Vector3& n, double elevation) {
  if (n == Vector3{0.0, 0.0, 1.0}) return PlaneFrame{{0.0, 0.0, elevation}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}};
  const PlaneAxes axes = object_axes(n);
  return PlaneFrame{n * elevation, axes.x_axis, axes.y_axis};
}

std::optional<Vector2> plane_vector_coordinates(const PlaneFrame& frame, const Vector3& q) {
  const Vector3& u = frame.x_axis;
  const Vector3& v = frame.y_axis;
  const double uu = u.length_squared(), vv = v.length_squared(), g = u.dot(v);
  const double d = uu * vv - g * g;
  // d is uu * vv times the squared sine of the angle between the axes, so the limit is relative to
  // their lengths; a zero axis gives d = 0 and none.
  if (std::abs(d) <= 1e-24 * std::max(uu * vv, kMinNormal)) return std::nullopt;
  const double uq = u.dot(q), vq = v.dot(q);
  // Cramer's rule; any part of q off the plane drops out in the dot products. With u = (2, 0, 0),
  // v = (0, 1, 0), q = (4, 3, 5) gives (2, 3).
  return Vector2{(vv * uq - g * vq) / d, (uu * vq - g * uq) / d};
}

std::optional<Vector2> plane_coordinates(const PlaneFrame& frame, const Vector3& point) {
  return plane_vector_coordinates(frame, point - frame.origin);
}

bool point_on_plane(const PlaneFrame& frame, const Vector3& point, double tolerance) {
  const Vector3 n = frame.x_axis.cross(frame.y_axis);
  const double length = n.length();
  if (length <= 1e-300) return false;
  // Dividing by the length makes the dot product a true distance, comparable with tolerance.
  return std::abs((point - frame.origin).dot(n / length)) <= tolerance;
}

}  // namespace keelspan
