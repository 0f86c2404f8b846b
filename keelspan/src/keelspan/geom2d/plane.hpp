#pragma once

#include <optional>

#include "keelspan/geom2d/curve.hpp"
#include "keelspan/geom2d/vector.hpp"

namespace keelspan {

struct PlaneAxes {
  Vector3 x_axis;
  Vector3 y_axis;
};

// The arbitrary-axis rule for a unit normal N: x = (0, 1, 0) x N when |N.x| and |N.y| are both below
// 1/64, else (0, 0, 1) x N, divided by its length floored at 1e-12; y = N x x.
PlaneAxes arbitrary_axes(const Vector3& unit_normal);
// The plane's own axes when N lies within 1e-10 of +Z in every component, else the arbitrary axes.
PlaneAxes object_axes(const Vector3& unit_normal);

// n / |n|, or +Z when |n| is at most 1e-300.
Vector3 unit_normal_or_z(const Vector3& n);

// The frame of the plane with that unit normal at that elevation: exactly +Z gives the origin
// (0, 0, elevation) and the plane's own axes; otherwise the origin elevation * N with object_axes.
PlaneFrame elevated_plane_frame(const Vector3& unit_normal, double elevation);

// A point's (x, y) in the frame, solving the Gram system of its axes; none when they are
// (nearly) parallel.
std::optional<Vector2> plane_coordinates(const PlaneFrame& frame, const Vector3& point);
// The same for a vector (a tangent): the origin is not taken off.
std::optional<Vector2> plane_vector_coordinates(const PlaneFrame& frame, const Vector3& vector);
// Whether the point lies within tolerance of the frame's plane; false for parallel axes.
bool point_on_plane(const PlaneFrame& frame, const Vector3& point, double tolerance);

}  // namespace keelspan
