/*
 * Builds the outline of each wide polyline segment as a closed ring of float points and turns the
 * rings into flat fills or extruded solids; a separate path yields a centre line with a width per
 * point. Rings are held relative to the first vertex, whose double-precision position goes along
 * as the origin and is added back before the mapper runs. The first half of a ring's points
 * follows one side of the band and the second half comes back along the other, an order the solid
 * builder relies on.
 */
#include "entities/polyline/wide_segments.hpp"

#include <algorithm>
#include <cmath>

#include "entities/common/arc_sampling.hpp"
#include "entities/common/triangulate_polygon.hpp"
#include "geometry/wire_points.hpp"

namespace vorn::entities {

namespace {

constexpr float kTwoPiF = 6.2831855f;
// Ring steps in a full turn of a bulged segment's band.
constexpr float kRingStepsPerTurn = 24.0f;

// Offsets both ends along the left-hand unit normal. The division needs p0 and p1 apart, which
// wide_segment_ring checks first. From (0, 0) to (4, 0) with halves 1 and 0 the normal is (0, 1)
// and the ring is (0, 1), (4, 0), (4, 0), (0, -1).
Ring straight_ring(RingPoint p0, RingPoint p1, float start_half, float end_half) {
  const float dx = p1[0] - p0[0], dy = p1[1] - p0[1];
  const float length = std::sqrt(dx * dx + dy * dy);
  const float mx = -dy / length, my = dx / length;
  return {{p0[0] + start_half * mx, p0[1] + start_half * my},
          {p1[0] + end_half * mx, p1[1] + end_half * my},
          {p1[0] - end_half * mx, p1[1] - end_half * my},
          {p0[0] - start_half * mx, p0[1] - start_half * my}};
}

// The sum is taken in double, so a large origin such as 1e7 does not swallow the fraction held in
// the float offset.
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
    // The negated comparison refuses a NaN length as well as a zero one.
    if (!(std::sqrt(dx * dx + dy * dy) >= 1e-9f)) return std::nullopt;
    return straight_ring(p0, p1, start_half, end_half);
  }
  const float fdx = p1[0] - p0[0], fdy = p1[1] - p0[1];
  const double dx = fdx, dy = fdy;
  const double chord = std::sqrt(dx * dx + dy * dy);
  const double b = bulge;
  if (!(chord >= 1e-9) || std::abs(b) < 1e-12) return std::nullopt;
  // With the bulge as the tangent of a quarter of the sweep, chord 2 and bulge 1 give radius 1 and
  // offset 0, a half circle about the chord's midpoint. Beyond a half turn 1 - b * b is negative
  // and the centre moves to the other side of the chord.
  const double radius = (1.0 + b * b) * chord / (4.0 * std::abs(b));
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
  // A negative bulge runs clockwise from p0 to p1, so the sweep begins at p1. The half widths swap
  // together with the angles, or a taper would come out reversed.
  const float a_start = positive ? a0 : a1, a_end = positive ? a1 : a0;
  const float h_start = positive ? start_half : end_half, h_end = positive ? end_half : start_half;
  float sweep = a_end - a_start;
  // Angles from atan2 wrap at pi: from 3 to -3 the difference is -6, and a full turn added makes
  // it about 0.283.
  if (a_end < a_start) sweep += kTwoPiF;
  // This test has to precede the step count, since converting a non-finite float to int is
  // undefined.
  if (!std::isfinite(sweep) || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r)) return std::nullopt;
  // A quarter turn takes 6 steps, hence 2 * 7 = 14 ring points; a very flat arc still gets 4
  // steps.
  const int steps = std::max(4, static_cast<int>(std::ceil(sweep / kTwoPiF * kRingStepsPerTurn)));
  const float w = static_cast<float>(steps);
  auto half_width = [&](int j) { return h_start + (h_end - h_start) * static_cast<float>(j) / w; };
  auto angle = [&](int j) { return a_start + sweep * static_cast<float>(j) / w; };

  Ring ring;
  ring.reserve(2 * static_cast<std::size_t>(steps + 1));
  for (int j = 0; j <= steps; ++j) {
    const float t = angle(j), rr = r + half_width(j);
    ring.push_back({cx + rr * std::cos(t), cy + rr * std::sin(t)});
  }
  for (int j = steps; j >= 0; --j) {
    // Where the half width exceeds the radius the inner side collapses onto the centre; a negative
    // radius would place points beyond it.
    const float t = angle(j), rr = std::max(0.0f, r - half_width(j));
    ring.push_back({cx + rr * std::cos(t), cy + rr * std::sin(t)});
  }
  return ring;
}

SegmentRings segment_rings(const PlanarPolyline& p) {
  SegmentRings out;
  const std::size_t n = p.vertices.size();
  if (n < 2) return out;
  out.origin_x = p.vertices[0].x;
  out.origin_y = p.vertices[0].y;
  for (std::size_t i = 0; i < p.segment_count(); ++i) {
    const WideVertex& s = p.vertices[i];
    const WideVertex& e = p.vertices[(i + 1) % n];
    // Both widths of a segment sit on its start vertex; those on the end vertex belong to the
    // segment that follows.
    const float start_half = static_cast<float>(p.resolved_start_width(s) * 0.5);
    const float end_half = static_cast<float>(p.resolved_end_width(s) * 0.5);
    // One end of sufficient width keeps the segment, so a band tapering to a point still gets its
    // ring.
    if (start_half < 1e-6f && end_half < 1e-6f) continue;
    const RingPoint p0{static_cast<float>(s.x - out.origin_x), static_cast<float>(s.y - out.origin_y)};
    const RingPoint p1{static_cast<float>(e.x - out.origin_x), static_cast<float>(e.y - out.origin_y)};
    if (auto ring = wide_segment_ring(p0, p1, start_half, end_half, static_cast<float>(s.bulge))) {
      out.rings.push_back(std::move(*ring));
    }
  }
  return out;
}

std::vector<Vector3> fill_rings(const SegmentRings& rings, const PointMapper& mapper) {
  std::vector<Vector3> triangles;
  for (const Ring& ring : rings.rings) {
    const auto filled = triangulate_polygon(ring_to_world(rings, ring, mapper));
    triangles.insert(triangles.end(), filled.begin(), filled.end());
  }
  return triangles;
}

RingSolid fill_polygon_rings(const SegmentRings& rings, double thickness, const Vector3& normal,
                             const PointMapper& mapper) {
  RingSolid solid;
  // The normal is not normalised here, so the lift equals the thickness only for a unit normal.
  const Vector3 lift = normal * thickness;
  for (const Ring& ring : rings.rings) {
    const std::size_t count = ring.size();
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
      // In a 4-point ring half is 1: edges 1-2 and 3-0 lie across the ends and get no wall or side
      // lines, while edges 0-1 and 2-3 do. The upright edge is added before this test, so each
      // corner has one.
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

// Points and widths stay parallel: whatever is pushed to one is matched in the other, with width 0
// at a break. Widths are read from the vertices as they stand, without the fallbacks of a
// PlanarPolyline.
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
    // Without an arc the segment adds no point, and the next one is compared with the last width
    // stored.
    if (!arc) continue;
    const auto samples = arc_points_within(*arc, angle_step, budget, out.points.size(), segments - i);
    // Sample 0 is the segment's start, already in the list, so writing begins at 1. The divisor t
    // is the number of pieces: widths 1 to 3 over 16 pieces rise by 0.125 a piece.
    const std::size_t t = samples.size() > 1 ? samples.size() - 1 : 1;
    for (std::size_t k = 1; k < samples.size(); ++k) {
      out.points.push_back(mapper(samples[k].x, samples[k].y));
      const double width = s.start_width + (s.end_width - s.start_width) * static_cast<double>(k) / static_cast<double>(t);
      out.widths.push_back(static_cast<float>(width));
    }
  }
  out.budget_reached = budget.reached();
  return out;
}

}  // namespace vorn::entities
