#pragma once

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "keelspan/geom2d/nurbs.hpp"
#include "keelspan/geom2d/sampling.hpp"
#include "keelspan/geom2d/vector.hpp"

namespace keelspan {

// One polyline vertex; its bulge belongs to the segment that starts here (the tangent of a quarter of
// the segment's included angle, positive counter-clockwise, 0 straight).
struct BulgeVertex {
  double x = 0.0;
  double y = 0.0;
  double bulge = 0.0;

  constexpr bool operator==(const BulgeVertex&) const = default;
  constexpr Vector2 position() const { return {x, y}; }
};

// A planar curve. Every variant is evaluated at a normalised parameter t: 0 at the start, 1 at the
// end (a ray runs on for t >= 0, a construction line for every t). Angles are radians,
// counter-clockwise from the plane's x axis.
struct Curve2d {
  struct Line {
    Vector2 start;
    Vector2 end;
    bool operator==(const Line&) const = default;
  };
  struct Circle {
    Vector2 center;
    double radius = 0.0;
    bool operator==(const Circle&) const = default;
  };
  // Always counter-clockwise from start_angle to end_angle.
  struct Arc {
    Vector2 center;
    double radius = 0.0;
    double start_angle = 0.0;
    double end_angle = 0.0;
    bool operator==(const Arc&) const = default;
  };
  // major_dir has unit length; the second axis is major_dir turned a quarter turn counter-clockwise.
  struct Ellipse {
    Vector2 center;
    Vector2 major_dir{1.0, 0.0};
    double major_radius = 0.0;
    double minor_radius = 0.0;
    double start_param = 0.0;
    double end_param = 0.0;
    bool operator==(const Ellipse&) const = default;
  };
  // Segment i of n covers [i / n, (i + 1) / n].
  struct Polyline {
    std::vector<BulgeVertex> vertices;
    bool closed = false;
    bool operator==(const Polyline&) const = default;
  };
  // The knot domain mapped linearly onto [0, 1].
  struct Nurbs {
    NurbsCurve2d curve;
    bool operator==(const Nurbs&) const = default;
  };
  struct Ray {
    Vector2 origin;
    Vector2 direction;
    bool operator==(const Ray&) const = default;
  };
  struct XLine {
    Vector2 origin;
    Vector2 direction;
    bool operator==(const XLine&) const = default;
  };

  // In tag order: 0 Line, 1 Circle, 2 Arc, 3 Ellipse, 4 Polyline, 5 Nurbs, 6 Ray, 7 XLine.
  std::variant<Line, Circle, Arc, Ellipse, Polyline, Nurbs, Ray, XLine> shape;

  template <class T>
  const T* get_if() const {
    return std::get_if<T>(&shape);
  }
  bool operator==(const Curve2d&) const = default;
};

// The sweep of an ellipse: end - start, plus 2 pi when not positive (not normalised first).
double ellipse_span(const Curve2d::Ellipse& e);
// The point of the ellipse at parameter angle theta (from the major axis).
Vector2 ellipse_point(const Curve2d::Ellipse& e, double theta);

// A placed curve lies at origin + x * x_axis + y * y_axis.
struct PlaneFrame {
  Vector3 origin;
  Vector3 x_axis{1.0, 0.0, 0.0};
  Vector3 y_axis{0.0, 1.0, 0.0};

  bool operator==(const PlaneFrame&) const = default;
  Vector3 place(const Vector2& p) const { return origin + x_axis * p.x + y_axis * p.y; }
};

struct PlanarCurve {
  Curve2d curve;
  PlaneFrame frame;

  bool operator==(const PlanarCurve&) const = default;
};

// The curve point nearest to a point, with its parameter and distance.
struct CurveProximity {
  Vector2 point;
  double param = 0.0;
  double distance = 0.0;
};

Vector2 curve2d_point_at(const Curve2d& curve, double t);
// Derivative with respect to the normalised parameter t.
Vector2 curve2d_derivative(const Curve2d& curve, double t);
// Parameter of the curve point nearest to p (not clamped for every variant).
double curve2d_closest_param(const Curve2d& curve, const Vector2& p);
CurveProximity curve2d_distance(const Curve2d& curve, const Vector2& p);

Vector2 polyline_point_at(std::span<const BulgeVertex> vertices, bool closed, double t);
// Each segment as a Curve2d::Line or a counter-clockwise Curve2d::Arc; none below two vertices.
std::vector<Curve2d> polyline_segments(std::span<const BulgeVertex> vertices, bool closed);

// The curve's points under the maximum angle step (after the angle step rule). An ellipse or spline
// examines at most `most_piece_tests` pieces (what is left of its entity's allowance); past them it
// is finished as it stands and the budget counts as reached. A polyline samples at most `most_points`
// (its entity's budget, at most kMaxSamplePoints): past them its arcs take the pieces there is room
// for, at least one each, and the budget counts as reached. With `params`, an ellipse or spline
// appends the normalised parameter of each point there, in order (other curves append nothing).
SampledPoints<Vector2> curve2d_tessellate(const Curve2d& curve, double step, std::size_t most_piece_tests = kAnyPieceTests,
                                          std::size_t most_points = kMaxSamplePoints,
                                          std::vector<double>* params = nullptr);
// How many points curve2d_tessellate gives the polyline at the step, told without placing any, so that
// a caller short of points can choose a coarser step before a polyline of many bulges samples millions.
std::size_t polyline_sample_count(const Curve2d::Polyline& polyline, double step);
// Adaptive sampling between consecutive seed parameters: pieces are halved while their tangent
// turns by more than the step (always below min_depth), at most 16 times per seed interval. With
// `params`, the parameter of each point is appended there.
SampledPoints<Vector2> sample_parametric_adaptive(const Curve2d& curve, std::span<const double> seeds, double step,
                                                  std::uint32_t min_depth, std::size_t most_piece_tests = kAnyPieceTests,
                                                  std::vector<double>* params = nullptr);
// The points of curve2d_tessellate placed in space by the curve's frame (`params` as there).
SampledPoints<Vector3> curve2d_points(const PlanarCurve& curve, double step, std::size_t most_points = kMaxSamplePoints,
                                      std::vector<double>* params = nullptr);

}  // namespace keelspan
