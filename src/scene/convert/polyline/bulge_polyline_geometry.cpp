/*
 * Builds the render geometry of a polyline whose segments are straight or bulged into arcs. The
 * entry point at the end rejects empty and non-finite input, then picks the extruded or the flat
 * form by the thickness. Both go through one SegmentWalk, which maps plane points to world and
 * holds the point budget that the arcs it samples share. The flat form first fills the band the
 * widths make, then yields a tapered line, one continuous run or one run per segment, in that
 * order of preference.
 */
#include "scene/convert/polyline/bulge_polyline_geometry.hpp"

#include <algorithm>
#include <cmath>

#include "scene/geometry/arc_sampling.hpp"
#include "scene/geometry/plane_mapper.hpp"
#include "scene/convert/polyline/wide_segments.hpp"
#include "keelspan/geom2d/curve.hpp"
#include "keelspan/geom2d/plane.hpp"
#include "vorn_core/geometry/kernel_vectors.hpp"
#include "vorn_core/geometry/wire_points.hpp"

namespace vorn::entities {

namespace {

using convert::GeometryShape;

bool straight(const WideVertex& v) { return std::abs(v.bulge) < 1e-9; }

// Walks the segments of a polyline placed by its mapper: tangents, key vertices and arc samples.
class SegmentWalk {
 public:
  // Keeps a reference to the polyline, which must outlive the walk. `copies` tells the budget how
  // many times each point is repeated in the result.
  SegmentWalk(const PlanarPolyline& p, double step, std::size_t copies)
      : p_(p), mapper_(p.normal, p.elevation), step_(step), budget_(entity_point_budget(p.vertices.size() + 1, copies)) {}

  std::size_t segments() const { return p_.segment_count(); }
  const WideVertex& start(std::size_t i) const { return p_.vertices[i]; }
  // The index wraps, so segment 3 of a closed square runs from vertex 3 back to vertex 0.
  const WideVertex& end(std::size_t i) const { return p_.vertices[(i + 1) % p_.vertices.size()]; }
  Vector3 world(double x, double y) const { return mapper_(x, y); }
  Vector3 world(const WideVertex& v) const { return mapper_(v.x, v.y); }
  const PointMapper& mapper() const { return mapper_; }

  std::optional<keelspan::BulgeArc> arc(std::size_t i) const {
    return keelspan::bulge_arc({start(i).x, start(i).y}, {end(i).x, end(i).y}, start(i).bulge);
  }

  // The arc's samples after the first, mapped, appended to `points`; every later segment still adds
  // at least `later_points` points.
  void append_arc(const keelspan::BulgeArc& arc, std::size_t i, std::size_t later_points, std::vector<Vector3>& points) {
    // The reserve counts segment i itself as well: with 5 segments, i = 1 and later_points = 3 it
    // is 3 * (5 - 1) = 12 points.
    const auto samples = arc_points_within(arc, step_, budget_, points.size(), later_points * (segments() - i));
    for (std::size_t k = 1; k < samples.size(); ++k) points.push_back(world(samples[k].x, samples[k].y));
  }

  WireTangentGeom circle_tangent_of(const keelspan::BulgeArc& arc) const {
    return convert::circle_tangent(world(arc.center.x, arc.center.y), arc.radius);
  }

  // Key vertices and tangents of the flat forms: vertex 0 and every segment's end; a straight
  // segment's chord, a bulged one's circle, nothing for a degenerate one.
  void flat_keys_and_tangents(EntityGeometry& g) const {
    for (std::size_t i = 0; i < segments(); ++i) {
      if (i == 0) g.key_vertices.push_back(world(start(0)));
      // On a closed polyline the last end is vertex 0 again, so a square gives 5 key vertices.
      g.key_vertices.push_back(world(end(i)));
      if (straight(start(i))) {
        g.tangent_geoms.push_back(convert::line_tangent(world(start(i)), world(end(i))));
      } else if (const auto a = arc(i)) {
        g.tangent_geoms.push_back(circle_tangent_of(*a));
      }
    }
  }

  bool budget_reached() const { return budget_.reached(); }

 private:
  const PlanarPolyline& p_;
  PointMapper mapper_;
  double step_;
  keelspan::PointBudget budget_;
};

// The vertices stay in plane coordinates with their bulges; normal and elevation go into the
// frame, which places the curve in space.
keelspan::PlanarCurve placed_curve(const PlanarPolyline& p) {
  keelspan::Curve2d::Polyline polyline;
  polyline.closed = p.closed;
  polyline.vertices.reserve(p.vertices.size());
  for (const WideVertex& v : p.vertices) polyline.vertices.push_back({v.x, v.y, v.bulge});
  return {keelspan::Curve2d{std::move(polyline)},
          keelspan::elevated_plane_frame(keelspan::unit_normal_or_z(to_kernel(p.normal)), p.elevation)};
}

// An extruded polyline draws each outline point at its bottom and its top and in six side triangle corners.
constexpr std::size_t kExtrudedPointCopies = 8;

// Reads vertex 0 unchecked, so the polyline must not be empty. The outline is one connected run
// along the centre line, to which each segment adds only what follows its start.
EntityGeometry extruded(const PlanarPolyline& p, const BulgePolylineRules& rules, SegmentWalk& walk) {
  EntityGeometry g;
  std::vector<Vector3> outline{walk.world(p.vertices[0])};
  g.key_vertices.push_back(outline.front());
  for (std::size_t i = 0; i < walk.segments(); ++i) {
    const Vector3 end = walk.world(walk.end(i));
    if (straight(walk.start(i))) {
      g.tangent_geoms.push_back(convert::line_tangent(outline.back(), end));
      outline.push_back(end);
    } else if (const auto a = walk.arc(i)) {
      g.tangent_geoms.push_back(walk.circle_tangent_of(*a));
      walk.append_arc(*a, i, 1, outline);
    }
    g.key_vertices.push_back(end);
  }
  // Signed: a negative thickness extrudes against the normal.
  const Vector3 lift = p.normal * p.thickness;
  if (rules.extruded_wide) {
    // The solid takes the place of the thin outline as the shape, while key vertices and tangents
    // still follow the centre line. segment_rings resolves the fallback widths itself, so it gets
    // the polyline as stored.
    RingSolid solid = fill_polygon_rings(segment_rings(p), p.thickness, p.normal, walk.mapper());
    g.fill_tris = solid.triangles;
    g.pick_tris = std::move(solid.triangles);
    g.shape.value = GeometryShape::Runs{std::move(solid.edges)};
    return g;
  }
  std::vector<Vector3> lines;
  // Bottom and top outline, a break between them and three entries per vertical edge: a closed
  // square of straight segments has 5 outline points and 5 key vertices, which takes 10 + 1 + 15 =
  // 26 entries.
  lines.reserve(2 * outline.size() + 3 * g.key_vertices.size() + 2);
  lines.insert(lines.end(), outline.begin(), outline.end());
  lines.push_back(kBreakPoint);
  for (const Vector3& q : outline) lines.push_back(q + lift);
  if (walk.segments() >= 1 || (rules.edges_without_segments && !g.key_vertices.empty())) {
    for (const Vector3& k : g.key_vertices) {
      lines.push_back(kBreakPoint);
      lines.push_back(k);
      lines.push_back(k + lift);
    }
  }
  g.pick_tris = extrusion_side_triangles(outline, lift);
  g.shape.value = GeometryShape::Runs{std::move(lines)};
  return g;
}

// Tapered when some width differs from the first start width and some width is above 1e-9: a
// polyline whose widths are not all one is drawn with the width of each segment, so that a thin
// segment beside wide ones stays thin.
bool tapered(const std::vector<WideVertex>& w) {
  // Needs at least one vertex. Widths of 0.5 throughout are not tapered; a single segment going
  // from 0 to 0.2 is.
  const double first = w[0].start_width;
  bool differs = false;
  double largest = first;
  for (const WideVertex& v : w) {
    differs = differs || std::abs(v.start_width - first) > 1e-9 || std::abs(v.end_width - first) > 1e-9;
    largest = std::max({largest, v.start_width, v.end_width});
  }
  return differs && largest > 1e-9;
}

EntityGeometry flat(const PlanarPolyline& p, const BulgePolylineRules& rules, SegmentWalk& walk, double step,
                    GeometryNotes* notes) {
  EntityGeometry g;
  // A copy holds the resolved widths, because wide_band and tapered_center_line read the vertex
  // widths as they are and know no fallback.
  std::vector<WideVertex> resolved = p.vertices;
  for (WideVertex& v : resolved) {
    v.start_width = p.resolved_start_width(v);
    v.end_width = p.resolved_end_width(v);
  }
  // The band the widths make, filled: drawn so where the line is continuous, and picked so always.
  WideBand band = wide_band(resolved, p.closed, walk.mapper(), step);
  if (band.budget_reached) add_note(notes, GeometryNote::PointBudget);
  g.pick_tris = band.triangles;
  g.fill_tris = std::move(band.triangles);
  if (tapered(resolved)) {
    walk.flat_keys_and_tangents(g);
    TaperedPolyline line = tapered_center_line(resolved, p.closed, walk.mapper(), step);
    // This form and the continuous one below sample under budgets of their own, not the walk's, so
    // each adds its note here; the walk's budget is reported by the caller.
    if (line.budget_reached) add_note(notes, GeometryNote::PointBudget);
    g.shape.value = GeometryShape::TaperedRuns{std::move(line.widths), std::move(line.points)};
    return g;
  }
  if (rules.continuous_linetype) {
    walk.flat_keys_and_tangents(g);
    std::vector<Vector3> points;
    if (p.vertices.size() >= 2) {
      auto sampled = keelspan::curve2d_points(placed_curve(p), step, entity_point_total(p.vertices.size() + 1));
      if (sampled.budget_reached) add_note(notes, GeometryNote::PointBudget);
      points.reserve(sampled.points.size());
      for (const auto& q : sampled.points) points.push_back(to_document(q));
    }
    g.shape.value = GeometryShape::Runs{std::move(points)};
    return g;
  }
  std::vector<Vector3> points;
  for (std::size_t i = 0; i < walk.segments(); ++i) {
    if (i == 0) g.key_vertices.push_back(walk.world(walk.start(0)));
    const Vector3 start = walk.world(walk.start(i));
    // Each segment starts its own run and repeats the vertex it shares with the one before: three
    // straight segments give 3 * 2 points and 2 breaks.
    points.push_back(start);
    if (straight(walk.start(i))) {
      const Vector3 end = walk.world(walk.end(i));
      points.push_back(end);
      g.key_vertices.push_back(end);
      g.tangent_geoms.push_back(convert::line_tangent(start, end));
    } else if (const auto a = walk.arc(i)) {
      g.tangent_geoms.push_back(walk.circle_tangent_of(*a));
      walk.append_arc(*a, i, 3, points);  // a start, a piece and a break
      g.key_vertices.push_back(walk.world(walk.end(i)));
    }
    if (i + 1 < walk.segments()) points.push_back(kBreakPoint);
  }
  g.shape.value = GeometryShape::WideRuns{std::move(points)};
  return g;
}

}  // namespace

EntityGeometry bulge_polyline_geometry(const PlanarPolyline& p, const BulgePolylineRules& rules, double step,
                                       GeometryNotes* notes) {
  // Must come first: the extruded form and the taper test both read vertex 0.
  if (p.vertices.empty()) return EntityGeometry{};
  if (!has_finite_values(p)) {
    add_note(notes, GeometryNote::NonFiniteValue);
    return EntityGeometry{};
  }
  const bool thick = std::abs(p.thickness) > 1e-10;
  SegmentWalk walk(p, step, thick ? kExtrudedPointCopies : 1);
  EntityGeometry g = thick ? extruded(p, rules, walk) : flat(p, rules, walk, step, notes);
  // Asked only after the geometry is built, since the budget is spent while the arcs are sampled.
  if (walk.budget_reached()) add_note(notes, GeometryNote::PointBudget);
  return g;
}

}  // namespace vorn::entities
