// Wide polyline outlines: segment rings, their fills and solids, and the tapered centre line.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "entities/polyline/wide_segments.hpp"
#include "entities/common/arc_sampling.hpp"

namespace vorn::entities {
namespace {

struct RingCase {
  std::string name;
  RingPoint p0, p1;
  float start_half, end_half, bulge;
  std::size_t points;  // 0: no ring
};

TEST(WideSegmentRing, ring_sizes) {
  // A bulge is the tangent of a quarter of the sweep, so a quarter turn has bulge tan(pi / 8).
  const float quarter = static_cast<float>(std::tan(std::numbers::pi / 8));
  // A straight band has 4 corners and a bulged one 2 * (steps + 1) points, so 6, 12 and 4 steps
  // give 14, 26 and 10. The flat arc sweeps about 0.04 radians and would take a single step
  // without the lower bound.
  const std::vector<RingCase> cases = {
      {"straight band", {0, 0}, {10, 0}, 1, 1, 0, 4},
      {"quarter circle: 6 steps", {1, 0}, {0, 1}, 0.5f, 0.5f, quarter, 14},
      {"half circle: 12 steps", {-1, 0}, {1, 0}, 0.5f, 0.5f, 1, 26},
      {"flat arc: at least 4 steps", {0, 0}, {1, 0}, 0.1f, 0.1f, 0.01f, 10},
      {"coincident straight ends", {3, 3}, {3, 3}, 1, 1, 0, 0},
      {"coincident bulged ends", {3, 3}, {3, 3}, 1, 1, 0.5f, 0},
  };
  for (const auto& c : cases) {
    const auto ring = wide_segment_ring(c.p0, c.p1, c.start_half, c.end_half, c.bulge);
    // A missing ring counts as size 0, so one comparison covers both outcomes.
    EXPECT_EQ(ring ? ring->size() : 0u, c.points) << c.name;
  }
}

TEST(WideSegmentRing, straight_band_corners) {
  const auto ring = wide_segment_ring({0, 0}, {4, 0}, 1, 0, 0);
  ASSERT_TRUE(ring);
  // The zero end width puts both end corners on (4, 0). The duplicate stays in the ring, which
  // keeps four points and the side order the solid builder needs.
  const Ring expected{{0, 1}, {4, 0}, {4, 0}, {0, -1}};
  EXPECT_EQ(*ring, expected);
}

TEST(WideSegmentRing, inner_edge_collapses_onto_the_centre) {
  // Half circle of radius 1 with half-width 3: the inner radius would be -2.
  const auto ring = wide_segment_ring({-1, 0}, {1, 0}, 3, 3, 1);
  ASSERT_TRUE(ring);
  // A half turn takes 12 steps, so points 0 to 12 form the outer side and the inner side begins at
  // 13.
  for (std::size_t j = 13; j < ring->size(); ++j) {
    EXPECT_NEAR((*ring)[j][0], 0.0f, 1e-6f);
    EXPECT_NEAR((*ring)[j][1], 0.0f, 1e-6f);
  }
  // The outer side is not clamped: radius 1 plus half width 3 gives 4.
  EXPECT_NEAR(std::hypot((*ring)[0][0], (*ring)[0][1]), 4.0f, 1e-5f);
}

TEST(WideSegmentRing, negative_bulge_keeps_the_wide_end_at_the_start) {
  // Both signs are run because a negative bulge is swept from the end vertex, which places the
  // start vertex's pair last in the ring instead of first.
  for (float bulge : {0.5f, -0.5f}) {
    const auto ring = wide_segment_ring({0, 0}, {4, 0}, 1, 0, bulge);  // widths 2 -> 0
    ASSERT_TRUE(ring);
    // Outer point j and inner point j stand across the band; the pair beside the start vertex
    // (0, 0) is 2 apart, the pair beside the end vertex 0 apart.
    const std::size_t w = ring->size() / 2 - 1;
    auto across = [&](std::size_t j) {
      const RingPoint& o = (*ring)[j];
      const RingPoint& i = (*ring)[ring->size() - 1 - j];
      // Holds the width across the band, then the x and y of the midpoint, which lies on the
      // centre line.
      return std::array<float, 3>{std::hypot(o[0] - i[0], o[1] - i[1]), (o[0] + i[0]) / 2, (o[1] + i[1]) / 2};
    };
    const auto first = across(0), last = across(w);
    // The start vertex is the origin, so the pair whose midpoint is nearer to the origin belongs
    // to it, whichever way the ring was swept.
    const auto& at_start = std::hypot(first[1], first[2]) < std::hypot(last[1], last[2]) ? first : last;
    // The address comparison works because at_start is a reference bound to first or last itself,
    // not to a copy.
    const auto& at_end = &at_start == &first ? last : first;
    EXPECT_NEAR(at_start[0], 2.0f, 1e-5f) << bulge;
    EXPECT_NEAR(at_end[0], 0.0f, 1e-5f) << bulge;
    EXPECT_NEAR(std::hypot(at_start[1], at_start[2]), 0.0f, 1e-5f) << bulge;
  }
}

// The polyline is left open, so its one segment takes bulge and widths from the first vertex and
// the second vertex's values have no effect.
PlanarPolyline two_vertex_polyline(double width, double bulge) {
  PlanarPolyline p;
  p.vertices = {{0, 0, bulge, width, width}, {10, 0, 0, width, width}};
  return p;
}

TEST(SegmentRings, widths_below_the_threshold_give_no_ring_and_no_fill) {
  const PointMapper mapper(Vector3{0, 0, 1}, 0.0);
  // Width 1e-6 is a half width of 5e-7, under the limit of 1e-6 for half widths.
  for (double width : {0.0, 1e-6}) {
    const SegmentRings rings = segment_rings(two_vertex_polyline(width, 0));
    EXPECT_TRUE(rings.rings.empty()) << width;
    EXPECT_TRUE(fill_rings(rings, mapper).empty()) << width;
  }
  // Half of 2e-6 is the limit itself, and the comparison is strict, so the ring is kept.
  EXPECT_EQ(segment_rings(two_vertex_polyline(2e-6, 0)).rings.size(), 1u);
}

TEST(SegmentRings, rings_are_relative_to_the_first_vertex) {
  PlanarPolyline p;
  // Near 1e7 a float resolves whole units only, which is why rings hold offsets from the first
  // vertex.
  p.vertices = {{1e7, 5e6, 0, 2, 2}, {1e7 + 3, 5e6, 0, 2, 2}};
  const SegmentRings rings = segment_rings(p);
  EXPECT_EQ(rings.origin_x, 1e7);
  EXPECT_EQ(rings.origin_y, 5e6);
  ASSERT_EQ(rings.rings.size(), 1u);
  // Ring point 1 is the left corner at the far end: offset (3, 0) moved up by half width 1.
  EXPECT_EQ(rings.rings[0][1], (RingPoint{3, 1}));
  const auto triangles = fill_rings(rings, PointMapper(Vector3{0, 0, 1}, 0.0));
  // Four corners make two triangles of three points each.
  ASSERT_EQ(triangles.size(), 6u);
  EXPECT_EQ(triangles[0].x, 1e7);  // the corners come back in double precision
}

TEST(FillPolygonRings, straight_ring_becomes_a_prism) {
  const SegmentRings rings = segment_rings(two_vertex_polyline(2, 0));
  const RingSolid solid = fill_polygon_rings(rings, 5, Vector3{0, 0, 1}, PointMapper(Vector3{0, 0, 1}, 0.0));
  // 4 vertical edges and 2 + 2 side edges, three points each (two and a break).
  EXPECT_EQ(solid.edges.size(), (4u + 4u) * 3u);
  // 4 wall triangles and 2 + 2 cap triangles.
  EXPECT_EQ(solid.triangles.size(), (4u + 4u) * 3u);
  // The first upright edge stands on the left corner at the start vertex, (0, 1), and rises by the
  // thickness of 5.
  EXPECT_EQ(solid.edges[0], (Vector3{0, 1, 0}));
  EXPECT_EQ(solid.edges[1], (Vector3{0, 1, 5}));
}

TEST(TaperedCenterLine, straight_segment_carries_both_widths) {
  // The second vertex has zero widths to show that the end width 3 comes from the first vertex.
  const std::vector<WideVertex> v = {{0, 0, 0, 1, 3}, {10, 0, 0, 0, 0}};
  const TaperedPolyline line = tapered_center_line(v, false, PointMapper(Vector3{0, 0, 1}, 0.0), 0.1);
  EXPECT_EQ(line.points, (std::vector<Vector3>{{0, 0, 0}, {10, 0, 0}}));
  EXPECT_EQ(line.widths, (std::vector<float>{1, 3}));
}

TEST(TaperedCenterLine, widths_rise_evenly_along_an_arc) {
  const std::vector<WideVertex> v = {{0, 0, 1, 1, 3}, {10, 0, 0, 0, 0}};
  const TaperedPolyline line = tapered_center_line(v, false, PointMapper(Vector3{0, 0, 1}, 0.0), std::numbers::pi / 16);
  ASSERT_EQ(line.points.size(), line.widths.size());
  ASSERT_EQ(line.points.size(), 17u);  // a half turn in pi / 16 steps
  EXPECT_EQ(line.widths.front(), 1.0f);
  EXPECT_EQ(line.widths.back(), 3.0f);
  // The widths rise from 1 to 3 over 16 pieces, so 2 / 16 = 0.125 each.
  for (std::size_t k = 1; k < line.widths.size(); ++k) EXPECT_NEAR(line.widths[k] - line.widths[k - 1], 0.125f, 1e-6f);
}

TEST(TaperedCenterLine, coincident_vertices) {
  const PointMapper mapper(Vector3{0, 0, 1}, 0.0);
  const std::vector<WideVertex> straight = {{2, 2, 0, 1, 1}, {2, 2, 0, 1, 1}};
  // A straight segment of no length still adds its end point, so the vertex appears twice.
  EXPECT_EQ(tapered_center_line(straight, false, mapper, 0.1).points.size(), 2u);
  const std::vector<WideVertex> bulged = {{2, 2, 0.5, 1, 1}, {2, 2, 0, 1, 1}};
  // With a bulge no arc can be formed between coincident points, so the starting point alone
  // remains.
  EXPECT_EQ(tapered_center_line(bulged, false, mapper, 0.1).points.size(), 1u);
}

TEST(TaperedCenterLine, closed_polyline_returns_to_its_first_point) {
  // Each segment ends at the width the next one starts with, 2 and then 4, so no break is inserted
  // and three segments give four points. The last width, 6, is the end width of the third vertex.
  const std::vector<WideVertex> v = {{0, 0, 0, 1, 2}, {4, 0, 0, 2, 4}, {4, 4, 0, 4, 6}};
  const TaperedPolyline line = tapered_center_line(v, true, PointMapper(Vector3{0, 0, 1}, 0.0), 0.1);
  ASSERT_EQ(line.points.size(), 4u);
  EXPECT_EQ(line.points.back(), (Vector3{0, 0, 0}));
  EXPECT_EQ(line.widths.back(), 6.0f);
}

TEST(TaperedCenterLine, a_segment_starts_at_its_own_width) {
  // 2 wide, then thin, then 2 wide again: the line breaks where the width jumps, so the thin
  // segment is drawn at width 0 from end to end.
  const std::vector<WideVertex> v = {{0, 0, 0, 2, 2}, {10, 0, 0, 0, 0}, {20, 0, 0, 2, 2}, {30, 0, 0, 0, 0}};
  const TaperedPolyline line = tapered_center_line(v, false, PointMapper(Vector3{0, 0, 1}, 0.0), 0.1);
  // Three segments give 4 points, and each of the two width jumps adds a break and a repeated
  // vertex: 4 + 2 * 2 = 8, with the breaks at 2 and 5.
  ASSERT_EQ(line.points.size(), 8u);
  ASSERT_EQ(line.widths.size(), 8u);
  for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u}) EXPECT_FALSE(std::isnan(line.points[i].x)) << i;
  EXPECT_TRUE(std::isnan(line.points[2].x));
  EXPECT_TRUE(std::isnan(line.points[5].x));
  EXPECT_EQ(line.widths[1], 2.0f);
  EXPECT_EQ(line.points[3], (Vector3{10, 0, 0}));
  EXPECT_EQ(line.widths[3], 0.0f);
  EXPECT_EQ(line.widths[4], 0.0f);  // the thin segment's end
  EXPECT_EQ(line.points[6], (Vector3{20, 0, 0}));
  EXPECT_EQ(line.widths[6], 2.0f);
  EXPECT_EQ(line.widths[7], 2.0f);
}

TEST(ArcPointsWithin, arcs_past_the_budget_take_fewer_pieces) {
  const auto arc = keelspan::bulge_arc({0, 0}, {10, 0}, 1);  // a half turn
  ASSERT_TRUE(arc);
  keelspan::PointBudget roomy(1000, 1000);
  EXPECT_EQ(arc_points_within(*arc, 0.01, roomy, 0, 1).size(), 316u);  // ceil(pi / 0.01) + 1
  EXPECT_FALSE(roomy.reached());
  keelspan::PointBudget tight(50, 50);
  // At this step the arc would again take 316 points, far more than the tight budget holds, so it
  // has to be sampled more coarsely.
  const auto coarse = arc_points_within(*arc, 0.01, tight, 10, 5);
  EXPECT_TRUE(tight.reached());
  EXPECT_LE(coarse.size(), 37u);
  // Fewer pieces must not move the end of the arc, or the next segment would not join it.
  EXPECT_NEAR(coarse.back().x, 10.0, 1e-9);
}

}  // namespace
}  // namespace vorn::entities
