/*
 * Turns segments with width into geometry in three forms: rings extruded into solids
 * (segment_rings, then fill_polygon_rings), flat triangle bands with mitred joints (wide_band),
 * and a centre line with a width at each point (tapered_center_line). The rings are built in float
 * around vertex 0 and regain that origin when mapped to world; the other two forms work in double.
 * segment_rings resolves the fallback widths itself, while the other two expect widths already
 * resolved. In each form a segment takes both its widths from the vertex it starts at.
 */
#include "scene/convert/polyline/wide_segments.hpp"

#include <algorithm>
#include <cmath>

#include "scene/geometry/arc_sampling.hpp"
#include "scene/geometry/triangulate_polygon.hpp"
#include "vorn_core/geometry/wire_points.hpp"

namespace vorn::entities {

namespace {

constexpr float kTwoPiF = 6.2831855f;
// Ring steps in a full turn of a bulged segment's band.
constexpr float kRingStepsPerTurn = 24.0f;

// Corners run up the left side and back down the right. From (0,0) to (10,0) with half widths 1
// and 2 they are (0,1), (10,2), (10,-2), (0,-1). The points must differ, since the length is a
// divisor; wide_segment_ring checks that.
Ring straight_ring(RingPoint p0, RingPoint p1, float start_half, float end_half) {
  const float dx = p1[0] - p0[0], dy = p1[1] - p0[1];
  const float length = std::sqrt(dx * dx + dy * dy);
  const float mx = -dy / length, my = dx / length;
  return {{p0[0] + start_half * mx, p0[1] + start_half * my},
          {p1[0] + end_half * mx, p1[1] + end_half * my},
          {p1[0] - end_half * mx, p1[1] - end_half * my},
          {p0[0] - start_half * mx, p0[1] - start_half * my}};
}

// The origin is added back in double, so large coordinates regain the precision a float could not
// hold.
Vector3 ring_point_to_world(const SegmentRings& rings, const RingPoint& p, const PointMapper& mapper) {
  return mapper(rings.origin_x + static_cast<double>(p[0]), rings.origin_y + static_cast<double>(p[1]));
}

std::vector<Vector3> ring_to_world(const SegmentRings& rings, const Ring& ring, const PointMapper& mapper) {
  std::vector<Vector3> points;
  points.reserve(ring.size());
  for (const RingPoint& p : ring) points.push_back(ring_point_to_world(rings, p, mapper));
  return points;
}

}  // namespace

std::optional<Ring> wide_segment_ring(RingPoint p0, RingPoint p1, float start_half, float end_half, float bulge) {
  if (std::abs(bulge) < 1e-9f) {
    const float dx = p1[0] - p0[0], dy = p1[1] - p0[1];
    // Written as a negated >= so that a NaN length is refused along with one that is too short.
    if (!(std::sqrt(dx * dx + dy * dy) >= 1e-9f)) return std::nullopt;
    return straight_ring(p0, p1, start_half, end_half);
  }
  const float fdx = p1[0] - p0[0], fdy = p1[1] - p0[1];
  const double dx = fdx, dy = fdy;
  const double chord = std::sqrt(dx * dx + dy * dy);
  const double b = bulge;
  if (!(chord >= 1e-9) || std::abs(b) < 1e-12) return std::nullopt;
  // The bulge is the tangent of a quarter of the arc's sweep. From (0,0) to (4,0) with bulge 0.5
  // the radius is 1.25 * 4 / 2 = 2.5.
  const double radius = (1.0 + b * b) * chord / (4.0 * std::abs(b));
  // Signed distance from the chord's middle to the centre, positive to the left of travel. In the
  // same example it is 2.5 * 0.75 / 1.25 = 1.5, so the centre is (2,1.5). Beyond a half circle
  // (|b| > 1) the factor 1 - b * b turns negative and the centre changes sides.
  const double offset = (b < 0.0 ? -1.0 : 1.0) * radius * (1.0 - b * b) / (1.0 + b * b);
  const double mid_x = (static_cast<double>(p0[0]) + static_cast<double>(p1[0])) / 2.0;
  const double mid_y = (static_cast<double>(p0[1]) + static_cast<double>(p1[1])) / 2.0;
  const float cx = static_cast<float>(mid_x + offset * -dy / chord);
  const float cy = static_cast<float>(mid_y + offset * dx / chord);
  const float r = static_cast<float>(radius);
  const float a0 = std::atan2(p0[1] - cy, p0[0] - cx);
  const float a1 = std::atan2(p1[1] - cy, p1[0] - cx);
  // The band is swept counter-clockwise, from the vertex the arc leaves counter-clockwise.
  const bool positive = b > 0.0;
  // For a negative bulge the ends swap, and the half widths must swap with them or the taper would
  // run backwards.
  const float a_start = positive ? a0 : a1, a_end = positive ? a1 : a0;
  const float h_start = positive ? start_half : end_half, h_end = positive ? end_half : start_half;
  float sweep = a_end - a_start;
  // atan2 jumps at 180 degrees: from 170 to -170 the difference is -340, and a full turn more
  // gives the true sweep of 20.
  if (a_end < a_start) sweep += kTwoPiF;
  // Has to precede the step count, because casting a NaN or infinite value to int is undefined.
  if (!std::isfinite(sweep) || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r)) return std::nullopt;
  // A quarter turn gets 6 steps and a half turn 12; short arcs still get 4.
  const int steps = std::max(4, static_cast<int>(std::ceil(sweep / kTwoPiF * kRingStepsPerTurn)));
  const float w = static_cast<float>(steps);
  auto half_width = [&](int j) { return h_start + (h_end - h_start) * static_cast<float>(j) / w; };
  auto angle = [&](int j) { return a_start + sweep * static_cast<float>(j) / w; };

  Ring ring;
  ring.reserve(2 * static_cast<std::size_t>(steps + 1));
  // The outer side goes forward and the inner side comes back, steps + 1 points each.
  // fill_polygon_rings relies on these equal halves to find the segment's two ends.
  for (int j = 0; j <= steps; ++j) {
    const float t = angle(j), rr = r + half_width(j);
    ring.push_back({cx + rr * std::cos(t), cy + rr * std::sin(t)});
  }
  for (int j = steps; j >= 0; --j) {
    // Where the half width exceeds the radius the inner side stops at the centre instead of
    // crossing to the far side.
    const float t = angle(j), rr = std::max(0.0f, r - half_width(j));
    ring.push_back({cx + rr * std::cos(t), cy + rr * std::sin(t)});
  }
  return ring;
}

SegmentRings segment_rings(const PlanarPolyline& p) {
  SegmentRings out;
  const std::size_t n = p.vertices.size();
  if (n < 2) return out;
  // Coordinates are taken relative to vertex 0 before they are narrowed. Near 5000000 neighbouring
  // floats lie 0.5 apart, so 5000000.25 could not be held directly.
  out.origin_x = p.vertices[0].x;
  out.origin_y = p.vertices[0].y;
  for (std::size_t i = 0; i < p.segment_count(); ++i) {
    const WideVertex& s = p.vertices[i];
    const WideVertex& e = p.vertices[(i + 1) % n];
    const float start_half = static_cast<float>(p.resolved_start_width(s) * 0.5);
    const float end_half = static_cast<float>(p.resolved_end_width(s) * 0.5);
    // A segment thin at both ends gets no ring; one that tapers to nothing at one end still does.
    if (start_half < 1e-6f && end_half < 1e-6f) continue;
    const RingPoint p0{static_cast<float>(s.x - out.origin_x), static_cast<float>(s.y - out.origin_y)};
    const RingPoint p1{static_cast<float>(e.x - out.origin_x), static_cast<float>(e.y - out.origin_y)};
    if (auto ring = wide_segment_ring(p0, p1, start_half, end_half, static_cast<float>(s.bulge))) {
      out.rings.push_back(std::move(*ring));
    }
  }
  return out;
}

namespace {

struct Xy {
  double x = 0.0;
  double y = 0.0;
};
Xy operator+(Xy a, Xy b) { return {a.x + b.x, a.y + b.y}; }
Xy operator-(Xy a, Xy b) { return {a.x - b.x, a.y - b.y}; }
Xy operator*(Xy a, double s) { return {a.x * s, a.y * s}; }
// Positive when b points counter-clockwise of a, zero when they are parallel.
double cross(Xy a, Xy b) { return a.x * b.y - a.y * b.x; }
double length(Xy a) { return std::hypot(a.x, a.y); }

// One wide segment of a band: its two edges from the segment's start to its end, left and right of
// the direction of travel, and the direction each edge runs in at either end.
struct BandSegment {
  std::vector<Xy> left;
  std::vector<Xy> right;
  Xy start_left_direction, start_right_direction, end_left_direction, end_right_direction;
  Xy start, end;  // the vertices
  double start_half = 0.0;
  double end_half = 0.0;
};

std::optional<BandSegment> straight_band(const WideVertex& s, const WideVertex& e) {
  const Xy p0{s.x, s.y}, p1{e.x, e.y};
  const Xy d = p1 - p0;
  const double l = length(d);
  if (!(l >= 1e-9)) return std::nullopt;
  // Unit normal to the left of travel.
  const Xy m{-d.y / l, d.x / l};
  BandSegment b;
  b.start = p0;
  b.end = p1;
  b.start_half = s.start_width * 0.5;
  b.end_half = s.end_width * 0.5;
  b.left = {p0 + m * b.start_half, p1 + m * b.end_half};
  b.right = {p0 - m * b.start_half, p1 - m * b.end_half};
  // The edges' own directions, not the centre line's: on a tapered segment the two differ, and a
  // mitre must extend the edge itself.
  b.start_left_direction = b.end_left_direction = b.left[1] - b.left[0];
  b.start_right_direction = b.end_right_direction = b.right[1] - b.right[0];
  return b;
}

// `used` is the number of points already spent and `pending` the number to keep back for the
// segments still to come. The band has one left and one right point per arc sample.
std::optional<BandSegment> arc_band(const WideVertex& s, const WideVertex& e, double angle_step,
                                    keelspan::PointBudget& budget, std::size_t used, std::size_t pending) {
  const auto arc = keelspan::bulge_arc({s.x, s.y}, {e.x, e.y}, s.bulge);
  if (!arc) return std::nullopt;
  const auto samples = arc_points_within(*arc, angle_step, budget, used, pending);
  // At least two samples keep `last` below from being zero, since it divides the width
  // interpolation.
  if (samples.size() < 2) return std::nullopt;
  const Xy centre{arc->center.x, arc->center.y};
  const double r = arc->radius;
  const bool counter_clockwise = arc->sweep > 0.0;
  BandSegment b;
  b.start = {s.x, s.y};
  b.end = {e.x, e.y};
  b.start_half = s.start_width * 0.5;
  b.end_half = s.end_width * 0.5;
  const double last = static_cast<double>(samples.size() - 1);
  for (std::size_t k = 0; k < samples.size(); ++k) {
    const Xy c{samples[k].x, samples[k].y};
    const Xy u = (c - centre) * (1.0 / r);
    const double h = b.start_half + (b.end_half - b.start_half) * static_cast<double>(k) / last;
    const Xy inner = centre + u * std::max(0.0, r - h), outer = centre + u * (r + h);
    // Travelling counter-clockwise the centre lies on the left.
    b.left.push_back(counter_clockwise ? inner : outer);
    b.right.push_back(counter_clockwise ? outer : inner);
  }
  // Direction of travel at an angle: at angle 0 it is (0,1) counter-clockwise and (0,-1)
  // clockwise. Both edges use it at an arc's ends, leaving the slope of a taper out.
  auto tangent = [&](double angle) {
    const Xy u{std::cos(angle), std::sin(angle)};
    return counter_clockwise ? Xy{-u.y, u.x} : Xy{u.y, -u.x};
  };
  b.start_left_direction = b.start_right_direction = tangent(arc->start_angle);
  b.end_left_direction = b.end_right_direction = tangent(arc->end_angle);
  return b;
}

// Where the edge ending at `a` (running in direction `da`) and the edge starting at `b` (in `db`)
// meet; none when they are parallel or meet farther than `limit` from the vertex.
std::optional<Xy> mitre_point(Xy a, Xy da, Xy b, Xy db, Xy vertex, double limit) {
  const double la = length(da), lb = length(db);
  if (!(la > 1e-12) || !(lb > 1e-12)) return std::nullopt;
  const double c = cross(da, db);
  // Compared with both lengths, so the test depends on the angle between the edges and not on how
  // long they are.
  if (std::abs(c) <= 1e-9 * la * lb) return std::nullopt;
  const Xy x = a + da * (cross(b - a, db) / c);
  if (!std::isfinite(x.x) || !std::isfinite(x.y) || length(x - vertex) > limit) return std::nullopt;
  return x;
}

// Mitres the joint of two consecutive wide segments at their shared vertex.
void join(BandSegment& a, BandSegment& b) {
  // Nearly opposite edges meet very far out; past 1000 half widths the corner is left as it was.
  // Left and right are tried separately, so one side may be mitred while the other is not.
  const double limit = 1000.0 * std::max({a.end_half, b.start_half, 1e-12});
  if (auto x = mitre_point(a.left.back(), a.end_left_direction, b.left.front(), b.start_left_direction, b.start, limit)) {
    a.left.back() = *x;
    b.left.front() = *x;
  }
  if (auto x =
          mitre_point(a.right.back(), a.end_right_direction, b.right.front(), b.start_right_direction, b.start, limit)) {
    a.right.back() = *x;
    b.right.front() = *x;
  }
}

// The tolerance grows with the distance from the origin, where rounding is coarser. The test is
// needed because a degenerate segment is skipped without ending its run, so neighbours in a run
// are not known to touch.
bool meet(const BandSegment& a, const BandSegment& b) {
  return length(a.end - b.start) <= 1e-9 * (1.0 + length(b.start));
}

}  // namespace

WideBand wide_band(std::span<const WideVertex> vertices, bool closed, const PointMapper& mapper, double angle_step) {
  WideBand out;
  const std::size_t n = vertices.size();
  const std::size_t segments = n < 2 ? 0 : (closed ? n : n - 1);
  keelspan::PointBudget budget = entity_point_budget(n + 1);
  // The runs of consecutive wide segments; a segment without width (drawn as its thin centre line
  // only) ends a run, and the run's segments end square there.
  std::vector<std::vector<BandSegment>> runs(1);
  std::size_t used = 0;
  for (std::size_t i = 0; i < segments; ++i) {
    const WideVertex& s = vertices[i];
    const WideVertex& e = vertices[(i + 1) % n];
    if (s.start_width <= 1e-9 && s.end_width <= 1e-9) {
      // A new run is opened only after a filled one, so several thin segments in a row leave a
      // single empty run, and only the last run can be empty.
      if (!runs.back().empty()) runs.emplace_back();
      continue;
    }
    auto band = std::abs(s.bulge) < 1e-9 ? straight_band(s, e) : arc_band(s, e, angle_step, budget, used, segments - i);
    if (!band) continue;
    used += band->left.size();
    runs.back().push_back(std::move(*band));
  }
  for (auto& run : runs)
    for (std::size_t i = 1; i < run.size(); ++i)
      if (meet(run[i - 1], run[i])) join(run[i - 1], run[i]);
  // A closed polyline wide all round is joined at its first vertex too; one whose first and last
  // runs are apart at a thin segment is not.
  if (closed && !runs.front().empty()) {
    std::vector<BandSegment>& last = runs.back();
    std::vector<BandSegment>& first = runs.front();
    if (&last == &first) {
      // A lone segment must not be joined to itself. When a thin segment lies between the last and
      // the first wide one, meet fails and both ends stay square.
      if (first.size() > 1 && meet(first.back(), first.front())) join(first.back(), first.front());
    } else if (!last.empty() && meet(last.back(), first.front())) {
      join(last.back(), first.front());
    }
  }
  for (const auto& run : runs)
    for (const BandSegment& b : run)
      for (std::size_t k = 0; k + 1 < b.left.size(); ++k) {
        const Vector3 l0 = mapper(b.left[k].x, b.left[k].y), l1 = mapper(b.left[k + 1].x, b.left[k + 1].y);
        const Vector3 r0 = mapper(b.right[k].x, b.right[k].y), r1 = mapper(b.right[k + 1].x, b.right[k + 1].y);
        // Each pair of neighbouring edge points makes a quad, split along l0 to r1 into two
        // triangles.
        out.triangles.insert(out.triangles.end(), {l0, l1, r1, l0, r1, r0});
      }
  out.budget_reached = budget.reached();
  return out;
}

// Each ring becomes its own prism with vertical edges, side walls, a bottom and a top cap. The
// lift follows the sign of the thickness.
RingSolid fill_polygon_rings(const SegmentRings& rings, double thickness, const Vector3& normal,
                             const PointMapper& mapper) {
  RingSolid solid;
  const Vector3 lift = normal * thickness;
  for (const Ring& ring : rings.rings) {
    const std::size_t count = ring.size();
    // Fewer than four points cannot form two sides of two points each.
    if (count <= 3) continue;
    const std::vector<Vector3> bottom = ring_to_world(rings, ring, mapper);
    std::vector<Vector3> top;
    top.reserve(count);
    for (const Vector3& b : bottom) top.push_back(b + lift);
    // The edges across the segment's two ends: from the last point of the first side to the first
    // point of the second, and the closing edge.
    const std::size_t half = count / 2 - 1;
    for (std::size_t e = 0; e < count; ++e) {
      solid.edges.insert(solid.edges.end(), {bottom[e], top[e], kBreakPoint});
      // The two end edges keep their vertical lines but get no line across and no wall. In a
      // four-corner ring half is 1, so edges 1 and 3 are skipped while 0 and 2, the long sides,
      // are drawn.
      if (e == half || e == count - 1) continue;
      const std::size_t f = (e + 1) % count;
      solid.edges.insert(solid.edges.end(), {bottom[e], bottom[f], kBreakPoint, top[e], top[f], kBreakPoint});
      solid.triangles.insert(solid.triangles.end(), {bottom[e], bottom[f], top[f], bottom[e], top[f], top[e]});
    }
    const auto bottom_cap = triangulate_polygon(bottom);
    solid.triangles.insert(solid.triangles.end(), bottom_cap.begin(), bottom_cap.end());
    const auto top_cap = triangulate_polygon(top);
    solid.triangles.insert(solid.triangles.end(), top_cap.begin(), top_cap.end());
  }
  return solid;
}

// `points` and `widths` are parallel lists: each push to one needs a push to the other, and a
// break point carries width 0.
TaperedPolyline tapered_center_line(std::span<const WideVertex> vertices, bool closed, const PointMapper& mapper,
                                    double angle_step) {
  TaperedPolyline out;
  const std::size_t n = vertices.size();
  const std::size_t segments = n == 0 ? 0 : (closed ? n : n - 1);
  keelspan::PointBudget budget = entity_point_budget(n + 1);
  for (std::size_t i = 0; i < segments; ++i) {
    const WideVertex& s = vertices[i];
    const WideVertex& e = vertices[(i + 1) % n];
    if (i == 0) {
      out.points.push_back(mapper(s.x, s.y));
      out.widths.push_back(static_cast<float>(s.start_width));
    } else if (std::abs(s.start_width - static_cast<double>(out.widths.back())) > 1e-9 && !out.points.empty()) {
      // The segment starts at a width of its own (a thin segment after a wide one, say): the line
      // breaks there and starts again at the vertex with that width.
      const Vector3 at = out.points.back();
      out.points.push_back(kBreakPoint);
      out.widths.push_back(0.0f);
      out.points.push_back(at);
      out.widths.push_back(static_cast<float>(s.start_width));
    }
    if (std::abs(s.bulge) < 1e-9) {
      out.points.push_back(mapper(e.x, e.y));
      out.widths.push_back(static_cast<float>(s.end_width));
      continue;
    }
    const auto arc = keelspan::bulge_arc({s.x, s.y}, {e.x, e.y}, s.bulge);
    if (!arc) continue;
    // Starts from the points already in the list and keeps back one for each remaining segment,
    // this one included.
    const auto samples = arc_points_within(*arc, angle_step, budget, out.points.size(), segments - i);
    const std::size_t t = samples.size() > 1 ? samples.size() - 1 : 1;
    for (std::size_t k = 1; k < samples.size(); ++k) {
      out.points.push_back(mapper(samples[k].x, samples[k].y));
      // Widths go evenly by sample index: with 4 samples t is 3, and going from 0 to 0.75 gives
      // 0.25, 0.5 and 0.75. Sample 0 is left out because the segment's start is in the list
      // already.
      const double width = s.start_width + (s.end_width - s.start_width) * static_cast<double>(k) / static_cast<double>(t);
      out.widths.push_back(static_cast<float>(width));
    }
  }
  out.budget_reached = budget.reached();
  return out;
}

}  // namespace vorn::entities
