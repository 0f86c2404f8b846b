#pragma once

// Wire points of lines, circles, arcs and ellipses: world points joined by straight segments, runs
// separated by break points (all three coordinates NaN).

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "keelspan/geom2d/sampling.hpp"

namespace vorn {

using zaruziru::Vector2;
using zaruziru::Vector3;

// The point between two runs of a wire.
inline constexpr Vector3 kBreakPoint{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::quiet_NaN()};

struct LineWire {
  std::vector<Vector3> points;
  std::vector<Vector3> end_points;
  std::vector<Vector3> side_triangles;  // three points a triangle
};

// Circles and arcs: the wire, the side walls of a thickness, the world centre and the radius.
struct CircularWire {
  std::vector<Vector3> points;
  std::vector<Vector3> side_triangles;
  Vector3 center;
  double radius = 0.0;
};

// The object coordinate axes of a normal (the arbitrary-axis rule; identity near +Z).
struct ObjectFrame {
  Vector3 x_axis;
  Vector3 y_axis;
};

ObjectFrame object_frame(const Vector3& normal);
// x * Ax + y * Ay + elevation * N in the object frame of N.
Vector3 object_point_to_world(const Vector2& point, const Vector3& normal, double elevation);
// The normal divided by its length, or +Z when that length is not finite or not above the smallest
// normal double.
Vector3 wire_unit_normal(const Vector3& normal);
// A count of pieces from a quotient of angles: round(x) when x lies within a relative 2^-49 of an
// integer, else ceil(x); at least 1, saturating.
std::uint64_t snapped_ceil(double x);

LineWire line_wire_points(const zaruziru::Line& line);
CircularWire circle_wire_points(const zaruziru::Circle& circle, double step);
CircularWire arc_wire_points(const zaruziru::Arc& arc, double step);
// None when the ellipse is not handled here: a non-finite value, a degenerate frame, a zero major
// axis or a sweep that is not positive and finite.
std::optional<keelspan::SampledPoints<Vector3>> ellipse_wire_points(const zaruziru::Ellipse& ellipse, double step);

// The two triangles of the side wall of every segment of every run (runs end at points whose x is
// NaN), extruded by the vector.
std::vector<Vector3> extrusion_side_triangles(std::span<const Vector3> points, const Vector3& extrusion);

}  // namespace vorn
