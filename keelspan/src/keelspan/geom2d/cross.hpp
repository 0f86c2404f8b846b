#pragma once

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "keelspan/geom2d/curve.hpp"

namespace keelspan {

// One crossing of two curves with its parameter on each.
struct CurveIntersection {
  Vector2 point;
  double param_a = 0.0;
  double param_b = 0.0;
};

// The parameter interval [a, b] of a curve with the box of five of its points and how far those
// points stray from the chord; the box is enlarged by that deviation.
struct CurvePiece {
  Vector2 start;
  Vector2 end;
  Vector2 box_min;
  Vector2 box_max;
  double a = 0.0;
  double b = 0.0;
  double deviation = 0.0;

  static CurvePiece make(const Curve2d& curve, double a, double b);
};

bool curve2d_is_closed(const Curve2d& curve);

// Crossings of two curves within their parameter ranges, ordered by the parameter on the first;
// crossings within tol of the previous one kept are dropped.
std::vector<CurveIntersection> curve2d_intersections(const Curve2d& a, const Curve2d& b, double tol);
// Candidate crossing points before the range test.
std::vector<Vector2> curve2d_crossings(const Curve2d& a, const Curve2d& b, double tol);
// The parameter of p on the curve when p lies within tol of it inside its range.
std::optional<double> param_on_curve(const Curve2d& curve, const Vector2& p, double tol);
// Whether p lies inside the region bounded by the curves (points on a boundary count as inside).
bool point_in_region(std::span<const Curve2d> boundaries, const Vector2& p, double tol);
// The parameter intervals (start < end) of the curve that lie inside the region.
std::vector<std::pair<double, double>> curve_inside_intervals(std::span<const Curve2d> boundaries, const Curve2d& curve,
                                                              double tol);

}  // namespace keelspan
