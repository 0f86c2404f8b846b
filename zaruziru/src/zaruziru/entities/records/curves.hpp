#pragma once

#include <cstdint>
#include <numbers>
#include <vector>

#include "zaruziru/entities/any_entity.hpp"

namespace zaruziru {

// POINT.
struct Point : EntityRecord<EntityKind::Point, Point> {
  Vector3 location;             // DXF 10
  double thickness = 0.0;       // DXF 39
  Vector3 normal{0, 0, 1};      // DXF 210
  double x_axis_angle = 0.0;    // DXF 50, as the file gives it

  Point() = default;
  explicit Point(const Vector3& at) : location(at) {}
};

// LINE.
struct Line : EntityRecord<EntityKind::Line, Line> {
  Vector3 start;              // DXF 10
  Vector3 end;                // DXF 11
  double thickness = 0.0;     // DXF 39, written only when not 0
  Vector3 normal{0, 0, 1};    // DXF 210

  Line() = default;
  Line(const Vector3& from, const Vector3& to) : start(from), end(to) {}
};

// CIRCLE; the centre lies in the object coordinate system of the normal.
struct Circle : EntityRecord<EntityKind::Circle, Circle> {
  Vector3 center;             // DXF 10
  double radius = 1.0;        // DXF 40
  double thickness = 0.0;     // DXF 39
  Vector3 normal{0, 0, 1};    // DXF 210

  Circle() = default;
  Circle(const Vector3& c, double r) : center(c), radius(r) {}
};

// ARC; the centre lies in the object coordinate system of the normal, angles in radians.
struct Arc : EntityRecord<EntityKind::Arc, Arc> {
  Vector3 center;                                // DXF 10
  double radius = 1.0;                           // DXF 40
  double start_angle = 0.0;                      // DXF 50
  double end_angle = std::numbers::pi / 2.0;     // DXF 51
  double thickness = 0.0;                        // DXF 39
  Vector3 normal{0, 0, 1};                       // DXF 210

  Arc() = default;
  Arc(const Vector3& c, double r, double start, double end) : center(c), radius(r), start_angle(start), end_angle(end) {}
};

// ELLIPSE; the centre and the major axis are world values.
struct Ellipse : EntityRecord<EntityKind::Ellipse, Ellipse> {
  Vector3 center;                                  // DXF 10
  Vector3 major_axis{1, 0, 0};                     // DXF 11, relative to the centre
  double minor_axis_ratio = 0.5;                   // DXF 40
  double start_parameter = 0.0;                    // DXF 41
  double end_parameter = 2.0 * std::numbers::pi;   // DXF 42
  Vector3 normal{0, 0, 1};                         // DXF 210

  Ellipse() = default;
};

// The shared layout of RAY and XLINE.
template <EntityKind K, class Derived>
struct InfiniteLineRecord : EntityRecord<K, Derived> {
  Vector3 base_point;          // DXF 10
  Vector3 direction{1, 0, 0};  // DXF 11, of unit length

  InfiniteLineRecord() = default;
  // The direction is normalised unless it is the zero vector.
  InfiniteLineRecord(const Vector3& base, const Vector3& dir) : base_point(base), direction(dir.normalized_or_self()) {}
};

struct Ray : InfiniteLineRecord<EntityKind::Ray, Ray> {
  using InfiniteLineRecord::InfiniteLineRecord;
};

struct XLine : InfiniteLineRecord<EntityKind::XLine, XLine> {
  using InfiniteLineRecord::InfiniteLineRecord;
};

// SPLINE.
struct Spline : EntityRecord<EntityKind::Spline, Spline> {
  std::vector<double> knots;            // DXF 40
  std::vector<Vector3> control_points;  // DXF 10
  std::vector<double> weights;          // DXF 41
  std::vector<Vector3> fit_points;      // DXF 11
  Vector3 normal{0, 0, 1};              // DXF 210
  double knot_tolerance = 0.0;          // DXF 42
  double control_point_tolerance = 0.0; // DXF 43
  double fit_tolerance = 0.0;           // DXF 44
  Vector3 start_tangent;                // DXF 12
  Vector3 end_tangent;                  // DXF 13
  std::int32_t degree = 3;              // DXF 71
  std::uint32_t knot_parameterization = 0;
  std::uint32_t dwg_spline_flags = 0;
  // DXF 70 bits 1, 2, 4, 8 and 16.
  bool closed = false;
  bool periodic = false;
  bool rational = false;
  bool planar = false;
  bool linear = false;
  bool further_flag = false;
  // DXF 70 bits from 32 up (a file's method and knot settings), as the file holds them.
  std::uint16_t high_flag_bits = 0;

  Spline() = default;
};

// HELIX: a complete spline followed by the helix's own values.
struct Helix : EntityRecord<EntityKind::Helix, Helix> {
  Spline spline;
  std::int32_t major_release = 29;       // DXF 90
  std::int32_t maintenance_release = 0;  // DXF 91
  Vector3 axis_base_point;               // DXF 10
  Vector3 start_point;                   // DXF 11
  Vector3 axis_vector{0, 0, 1};          // DXF 12
  double radius = 1.0;                   // DXF 40
  double turns = 3.0;                    // DXF 41
  double turn_height = 1.0;              // DXF 42
  std::uint8_t handedness = 1;           // DXF 290, 1 right-handed
  std::uint8_t constraint = 0;           // DXF 280

  Helix() = default;
};

// Knot vector of a clamped uniform B-spline of degree p with n control points: p + 1 zeros,
// k / (n - p) for k = 1 .. n - p - 1, p + 1 ones. Empty when n is 0 or not above p.
std::vector<double> clamped_uniform_knot_vector(std::uint32_t degree, std::uint32_t control_point_count);

// True when some point has |z| > 1e-10.
bool points_have_z(const std::vector<Vector3>& points);

}  // namespace zaruziru
