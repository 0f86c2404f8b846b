/*
 * Turns a SPLINE into one run of points, choosing between control points and fit points and
 * between a planar and a spatial path. convert_spline first turns away non-finite values and
 * excessive degrees, then asks for a planar curve. If there is one, its samples, snap points and
 * smooth spline are gathered by the helpers; otherwise the points are computed in space and the
 * defining points become key vertices.
 */
#include "scene/convert/spline/convert_spline.hpp"

#include <algorithm>
#include <cmath>

#include "scene/convert/hatch/hatch_outline.hpp"
#include "scene/convert/spline/fit_splines.hpp"
#include "keelspan/geom2d/curve.hpp"
#include "vorn_core/geometry/entity_curves.hpp"
#include "vorn_core/geometry/kernel_vectors.hpp"
#include "scene/convert/curve_key_points.hpp"

namespace vorn::entities {

namespace {

using convert::EntityGeometry;
using convert::GeometryShape;

// The snap points of a spline's planar curve: its ends and the middle of its parameter range,
// unless its ends meet.
void curve_snap_points(const keelspan::PlanarCurve& planar, std::vector<SnapPoint>& out) {
  auto points = convert::curve_points_wcs(planar);
  out.insert(out.end(), points.snap_points.begin(), points.snap_points.end());
}

// The spline's points in its plane, with the spline kept beside them so that views draw it smooth
// at every scale.
std::vector<Vector3> planar_points(const keelspan::PlanarCurve& planar, double step, GeometryNotes* notes,
                                   std::vector<WireSpline>& splines) {
  std::vector<double> params;
  auto sampled = keelspan::curve2d_points(planar, step, keelspan::kMaxSamplePoints, &params);
  if (sampled.budget_reached) add_note(notes, GeometryNote::PointBudget);
  std::vector<Vector3> points;
  points.reserve(sampled.points.size());
  for (const auto& p : sampled.points) points.push_back(to_document(p));
  // The smooth spline is kept only when each sampled point has its parameter; otherwise the plain
  // points stand alone.
  if (params.size() == points.size())
    if (std::optional<WireSpline> spline = sampled_spline(planar, std::move(params))) splines.push_back(std::move(*spline));
  return points;
}

bool finite_point(const Vector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Whether every number that shapes the curve is finite: a NaN or an infinity would make every piece
// of it refine to the point budget and yield nothing drawable.
bool has_finite_values(const zaruziru::Spline& s) {
  // std::isfinite is overloaded, so it cannot be passed to all_of by name; the lambda fixes the
  // double version.
  auto finite = [](double v) { return std::isfinite(v); };
  return std::all_of(s.control_points.begin(), s.control_points.end(), finite_point) &&
         std::all_of(s.fit_points.begin(), s.fit_points.end(), finite_point) &&
         std::all_of(s.knots.begin(), s.knots.end(), finite) && std::all_of(s.weights.begin(), s.weights.end(), finite) &&
         finite_point(s.normal) && finite_point(s.start_tangent) && finite_point(s.end_tangent);
}

void fit_point_snaps(const zaruziru::Spline& spline, std::vector<SnapPoint>& out) {
  for (const Vector3& p : spline.fit_points) out.push_back(convert::snap_point(p, SnapPointKind::Endpoint));
}

}  // namespace

EntityGeometry convert_spline(const zaruziru::Spline& spline, double step, GeometryNotes* notes) {
  EntityGeometry g;
  const std::size_t n = spline.control_points.size(), f = spline.fit_points.size();
  std::vector<Vector3> points;
  if (!has_finite_values(spline)) {
    // The note is added only when there were enough points to draw a curve, so an entity that
    // would be empty anyway stays silent.
    if (n >= 2 || f >= 2) add_note(notes, GeometryNote::NonFiniteValue);
    return g;
  }
  // A curve of degree d needs at least d + 1 control points, hence the second test: degree 40 with
  // 41 points is drawn as its polygon here, while degree 40 with 30 points goes on to the branches
  // below. The cast is reached only for a degree above the limit, so it never sees a negative one.
  if (n >= 2 && spline.degree > kMaxSplineDegree && static_cast<std::size_t>(spline.degree) < n) {
    add_note(notes, GeometryNote::SplineDegree);
    g.key_vertices = f >= 1 ? spline.fit_points : spline.control_points;
    g.shape.value = GeometryShape::Runs{spline.control_points};
    return g;
  }
  if (n >= 2) {
    const auto planar = spline_entity_to_curve2d(spline);
    if (planar) {
      curve_snap_points(*planar, g.snap_points);
      fit_point_snaps(spline, g.snap_points);
      points = planar_points(*planar, step, notes, g.splines);
    } else {
      // Fit points are preferred as key vertices, and control points serve when there are none.
      // The planar branch leaves key vertices empty and offers snap points instead.
      g.key_vertices = f >= 1 ? spline.fit_points : spline.control_points;
      points = spline_points_3d(spline, step, notes);
    }
    // A closed spline whose samples stop short gets its first point again: a gap of 0.5 is
    // bridged, while one of 1e-7 counts as already closed and adds no tiny segment.
    if ((spline.closed || spline.periodic) && !points.empty() && (points.back() - points.front()).length() > 1e-6) {
      points.push_back(points.front());
    }
  } else if (f >= 2) {
    if (const auto planar = spline_entity_to_curve2d(spline)) {
      points = planar_points(*planar, step, notes, g.splines);
      curve_snap_points(*planar, g.snap_points);
      fit_point_snaps(spline, g.snap_points);
    } else {
      // Closed and open fit curves have separate samplers here, so this branch needs no closing
      // point appended afterwards.
      points = (spline.closed || spline.periodic) ? fit_spline_points_closed(spline, step, notes)
                                                  : fit_spline_points_open(spline, step, notes);
      fit_point_snaps(spline, g.snap_points);
      g.key_vertices = spline.fit_points;
    }
  }
  // With fewer than two control points and fewer than two fit points neither branch has run, and
  // the run is empty.
  g.shape.value = GeometryShape::Runs{std::move(points)};
  return g;
}

}  // namespace vorn::entities
