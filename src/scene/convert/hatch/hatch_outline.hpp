#pragma once

// The boundary wires of a HATCH: every edge of every boundary path as a kernel curve, sampled and
// placed in the world, with the vertices the wire marks and the centres of its arcs. The scene's
// fill boundary is chained from the same runs (HatchEdgeSampler).

#include <cstdint>
#include <optional>
#include <vector>

#include "scene/geometry/geometry_notes.hpp"
#include "zaruziru/entities/records/hatch.hpp"
#include "keelspan/geom2d/curve.hpp"
#include "vorn_core/geometry/wire_model.hpp"

namespace vorn::entities {

using zaruziru::Vector3;

struct OutlineSnapPoint {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  SnapPointKind kind = SnapPointKind::Center;

  bool operator==(const OutlineSnapPoint&) const = default;
};

struct OutlineGeometry {
  // World points; each edge a run of its own, runs separated by a break point.
  std::vector<Vector3> points;
  std::vector<OutlineSnapPoint> snap_points;
  std::vector<WireTangentGeom> tangent_geoms;  // always empty for a hatch
  std::vector<Vector3> key_vertices;

  bool operator==(const OutlineGeometry&) const = default;
};

// The hatch plane in the world: a point (x, y) of the object plane goes to x * Ax + y * Ay +
// elevation * N, with the object axes of the normal N as stored (not normalised). The outline wires
// and the fill boundary both place their points with it.
class HatchPlane {
 public:
  explicit HatchPlane(const zaruziru::Hatch& hatch);
  Vector3 operator()(double x, double y) const { return x_axis_ * x + y_axis_ * y + lift_; }

 private:
  Vector3 lift_;
  Vector3 x_axis_;
  Vector3 y_axis_;
};

// Splines of a higher degree are drawn through their control points: evaluating a point costs the
// square of the degree, and no drawing program writes such splines.
inline constexpr std::int32_t kMaxSplineDegree = 32;

// The edge as a curve in the hatch's object plane; none for a degenerate edge (an elliptic axis
// below 1e-12, a spline that neither its control points nor two fit points define, a polyline of
// fewer than two vertices) and for an edge holding a number that is not finite. A clockwise arc or
// elliptic arc runs from 2 pi - end to 2 pi - start.
std::optional<keelspan::Curve2d> hatch_edge_curve(const zaruziru::HatchEdge& edge);

// Samples the edges of one hatch into world runs within the entity's point budget, for the outline
// wires and the fill boundary alike. Once the runs handed out and the next one would pass the
// budget, that edge and every later one are sampled at the coarsest step, and an edge that still
// does not fit becomes the chord between its ends (the PointBudget note). An edge holding a number
// that is not finite, or whose points overflow, gives no run and the NonFiniteValue note.
class HatchEdgeSampler {
 public:
  HatchEdgeSampler(const zaruziru::Hatch& hatch, double angle_step, GeometryNotes* notes);

  // Appends the edge's run to `points`, after a break point when `points` is not empty; false, with
  // nothing appended, for an edge that gives no run of at least two points.
  bool append_run(const zaruziru::HatchEdge& edge, std::vector<Vector3>& points);

  const HatchPlane& plane() const { return plane_; }

 private:
  // The curve tessellated within what the edges may still examine, which it then spends.
  keelspan::SampledPoints<keelspan::Vector2> sample(const keelspan::Curve2d& curve, double step);

  HatchPlane plane_;
  double angle_step_;
  GeometryNotes* notes_;
  std::size_t budget_;    // the entity's points, from its edges and polyline vertices
  std::size_t piece_tests_left_;  // what the edges' adaptive refinement may still examine
  // What the spline edges may still examine, counted in cubic pieces and shared among them, as a
  // spline piece costs tens of other pieces.
  std::size_t spline_tests_left_;
  std::size_t used_ = 0;  // points handed out, with one break between runs
  bool coarse_ = false;
};

// The outline wires at the angle step. A hatch with nothing drawable gives one run of two points at
// the world origin, so that every hatch has a wire. When the edges would sample into more points
// than one entity may have, later edges are drawn coarser and the PointBudget note is added.
OutlineGeometry hatch_outline_geometry(const zaruziru::Hatch& hatch, double angle_step,
                                       GeometryNotes* notes = nullptr);

}  // namespace vorn::entities
