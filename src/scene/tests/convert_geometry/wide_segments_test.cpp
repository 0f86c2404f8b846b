// Wide polyline outlines: the filled band, segment rings and their solids, and the tapered centre line.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "scene/convert/polyline/wide_segments.hpp"
#include "scene/geometry/arc_sampling.hpp"

namespace vorn::entities {
namespace {

struct RingCase {
  std::string name;
  RingPoint p0, p1;
  float start_half, end_half, bulge;
  std::size_t points;  // 0: no ring
};

TEST(WideSegmentRing, ring_sizes) {
  const float quarter = static_cast<float>(std::tan(std::numbers::pi / 8));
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
    EXPECT_EQ(ring ? ring->size() : 0u, c.points) << c.name;
  }
}

TEST(WideSegmentRing, straight_band_corners) {
  const auto ring = wide_segment_ring({0, 0}, {4, 0}, 1, 0, 0);
  ASSERT_TRUE(ring);
  const Ring expected{{0, 1}, {4, 0}, {4, 0}, {0, -1}};
  EXPECT_EQ(*ring, expected);
}

TEST(WideSegmentRing, inner_edge_collapses_onto_the_centre) {
  // Half circle of radius 1 with half-width 3: the inner radius would be -2.
  const auto ring = wide_segment_ring({-1, 0}, {1, 0}, 3, 3, 1);
  ASSERT_TRUE(ring);
  for (std::size_t j = 13; j < ring->size(); ++j) {
    EXPECT_NEAR((*ring)[j][0], 0.0f, 1e-6f);
    EXPECT_NEAR((*ring)[j][1], 0.0f, 1e-6f);
  }
  EXPECT_NEAR(std::hypot((*ring)[0][0], (*ring)[0][1]), 4.0f, 1e-5f);
}

TEST(WideSegmentRing, negative_bulge_keeps_the_wide_end_at_the_start) {
  for (float bulge : {0.5f, -0.5f}) {
    const auto ring = wide_segment_ring({0, 0}, {4, 0}, 1, 0, bulge);  // widths 2 -> 0
    ASSERT_TRUE(ring);
    // Outer point j and inner point j stand across the band; the pair beside the start vertex
    // (0, 0) is 2 apart, the pair beside the end vertex 0 apart.
    const std::size_t w = ring->size() / 2 - 1;
    auto across = [&](std::size_t j) {
      const RingPoint& o = (*ring)[j];
      const RingPoint& i = (*ring)[ring->size() - 1 - j];
      return std::array<float, 3>{std::hypot(o[0] - i[0], o[1] - i[1]), (o[0] + i[0]) / 2, (o[1] + i[1]) / 2};
    };
    const auto first = across(0), last = across(w);
    const auto& at_start = std::hypot(first[1], first[2]) < std::hypot(last[1], last[2]) ? first : last;
    const auto& at_end = &at_start == &first ? last : first;
    EXPECT_NEAR(at_start[0], 2.0f, 1e-5f) << bulge;
    EXPECT_NEAR(at_end[0], 0.0f, 1e-5f) << bulge;
    EXPECT_NEAR(std::hypot(at_start[1], at_start[2]), 0.0f, 1e-5f) << bulge;
  }
}

PlanarPolyline two_vertex_polyline(double width, double bulge) {
  PlanarPolyline p;
  p.vertices = {{0, 0, bulge, width, width}, {10, 0, 0, width, width}};
  return p;
}

TEST(SegmentRings, widths_below_the_threshold_give_no_ring) {
  for (double width : {0.0, 1e-6}) EXPECT_TRUE(segment_rings(two_vertex_polyline(width, 0)).rings.empty()) << width;
  EXPECT_EQ(segment_rings(two_vertex_polyline(2e-6, 0)).rings.size(), 1u);
}

TEST(SegmentRings, rings_are_relative_to_the_first_vertex) {
  PlanarPolyline p;
  p.vertices = {{1e7, 5e6, 0, 2, 2}, {1e7 + 3, 5e6, 0, 2, 2}};
  const SegmentRings rings = segment_rings(p);
  EXPECT_EQ(rings.origin_x, 1e7);
  EXPECT_EQ(rings.origin_y, 5e6);
  ASSERT_EQ(rings.rings.size(), 1u);
  EXPECT_EQ(rings.rings[0][1], (RingPoint{3, 1}));
}

// The area the band's triangles cover (they do not overlap where the joints are mitred).
double band_area(const WideBand& band) {
  double area = 0.0;
  for (std::size_t i = 0; i + 2 < band.triangles.size(); i += 3) {
    const Vector3 a = band.triangles[i + 1] - band.triangles[i], b = band.triangles[i + 2] - band.triangles[i];
    area += std::abs(a.x * b.y - a.y * b.x) / 2;
  }
  return area;
}

bool has_corner(const WideBand& band, double x, double y) {
  for (const Vector3& p : band.triangles)
    if (std::abs(p.x - x) < 1e-9 && std::abs(p.y - y) < 1e-9) return true;
  return false;
}

TEST(WideBand, widths_ends_and_joints) {
  struct Case {
    std::string name;
    std::vector<WideVertex> vertices;
    bool closed;
    double area;
    std::vector<std::array<double, 2>> corners;
    std::vector<std::array<double, 2>> not_corners;
  };
  const std::vector<Case> cases = {
      // A trapezoid: 4 wide at its start, 10 at its end, square across both ends.
      {"tapered segment", {{0, 0, 0, 4, 10}, {100, 0, 0, 0, 0}}, false, 700, {{0, 2}, {0, -2}, {100, 5}, {100, -5}}, {}},
      // The outer edges run on to (11, -1), the inner ones meet at (9, 1).
      {"mitred right angle", {{0, 0, 0, 2, 2}, {10, 0, 0, 2, 2}, {10, 10, 0, 0, 0}}, false, 40,
       {{11, -1}, {9, 1}, {0, 1}, {0, -1}, {9, 10}, {11, 10}}, {{10, -1}, {11, 0}}},
      // Widths differing at the joint: the edges of a segment widening to 10 and of one 4 wide meet
      // all the same, at (8, 4.2) and (12, -5.8).
      {"mitred taper", {{0, 0, 0, 2, 10}, {10, 0, 0, 4, 4}, {10, 10, 0, 0, 0}}, false, 58.4 + 43.2,
       {{8, 4.2}, {12, -5.8}}, {{10, 5}, {10, -5}}},
      // A segment without width ends the band square and is drawn as its thin centre line only.
      {"thin segment after a wide one", {{0, 0, 0, 2, 2}, {10, 0, 0, 0, 0}, {10, 10, 0, 0, 0}}, false, 20,
       {{10, 1}, {10, -1}}, {{11, -1}}},
      // Closed and wide all round: mitred at the first vertex too, a square ring.
      {"closed square", {{0, 0, 0, 2, 2}, {10, 0, 0, 2, 2}, {10, 10, 0, 2, 2}, {0, 10, 0, 2, 2}}, true, 144 - 64,
       {{-1, -1}, {1, 1}, {11, 11}}, {}},
  };
  const PointMapper mapper(Vector3{0, 0, 1}, 0.0);
  for (const Case& c : cases) {
    const WideBand band = wide_band(c.vertices, c.closed, mapper, 0.1);
    EXPECT_NEAR(band_area(band), c.area, 1e-9) << c.name;
    for (const auto& [x, y] : c.corners) EXPECT_TRUE(has_corner(band, x, y)) << c.name << " " << x << " " << y;
    for (const auto& [x, y] : c.not_corners) EXPECT_FALSE(has_corner(band, x, y)) << c.name << " " << x << " " << y;
  }
}

TEST(WideBand, an_arc_band_covers_its_half_annulus) {
  // A half circle of radius 5, 2 wide: half the annulus between radii 4 and 6.
  const std::vector<WideVertex> v = {{-5, 0, 1, 2, 2}, {5, 0, 0, 0, 0}};
  const WideBand band = wide_band(v, false, PointMapper(Vector3{0, 0, 1}, 0.0), std::numbers::pi / 64);
  EXPECT_NEAR(band_area(band), std::numbers::pi / 2 * (36 - 16), 0.01 * std::numbers::pi / 2 * 20);
  for (const Vector3& p : band.triangles) {
    EXPECT_LE(std::hypot(p.x, p.y), 6 + 1e-9);
    EXPECT_GE(std::hypot(p.x, p.y), 4 * std::cos(std::numbers::pi / 128) - 1e-9);
  }
}

TEST(WideBand, a_joint_that_turns_back_is_not_run_out_to_a_spike) {
  // The edges of a segment that returns almost along itself would meet some 40,000 units away.
  const std::vector<WideVertex> v = {{0, 0, 0, 2, 2}, {10, 0, 0, 2, 2}, {0, 0.0005, 0, 0, 0}};
  const WideBand band = wide_band(v, false, PointMapper(Vector3{0, 0, 1}, 0.0), 0.1);
  ASSERT_FALSE(band.triangles.empty());
  for (const Vector3& p : band.triangles) EXPECT_LE(std::hypot(p.x, p.y), 12.0);
}

TEST(WideBand, corners_far_from_the_origin_stay_in_double_precision) {
  const std::vector<WideVertex> v = {{1e7, 5e6, 0, 2, 2}, {1e7 + 3, 5e6, 0, 0, 0}};
  const WideBand band = wide_band(v, false, PointMapper(Vector3{0, 0, 1}, 0.0), 0.1);
  ASSERT_EQ(band.triangles.size(), 6u);
  EXPECT_TRUE(has_corner(band, 1e7, 5e6 + 1));
  EXPECT_TRUE(has_corner(band, 1e7 + 3, 5e6 - 1));
}

TEST(FillPolygonRings, straight_ring_becomes_a_prism) {
  const SegmentRings rings = segment_rings(two_vertex_polyline(2, 0));
  const RingSolid solid = fill_polygon_rings(rings, 5, Vector3{0, 0, 1}, PointMapper(Vector3{0, 0, 1}, 0.0));
  // 4 vertical edges and 2 + 2 side edges, three points each (two and a break).
  EXPECT_EQ(solid.edges.size(), (4u + 4u) * 3u);
  // 4 wall triangles and 2 + 2 cap triangles.
  EXPECT_EQ(solid.triangles.size(), (4u + 4u) * 3u);
  EXPECT_EQ(solid.edges[0], (Vector3{0, 1, 0}));
  EXPECT_EQ(solid.edges[1], (Vector3{0, 1, 5}));
}

TEST(TaperedCenterLine, straight_segment_carries_both_widths) {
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
  for (std::size_t k = 1; k < line.widths.size(); ++k) EXPECT_NEAR(line.widths[k] - line.widths[k - 1], 0.125f, 1e-6f);
}

TEST(TaperedCenterLine, coincident_vertices) {
  const PointMapper mapper(Vector3{0, 0, 1}, 0.0);
  const std::vector<WideVertex> straight = {{2, 2, 0, 1, 1}, {2, 2, 0, 1, 1}};
  EXPECT_EQ(tapered_center_line(straight, false, mapper, 0.1).points.size(), 2u);
  const std::vector<WideVertex> bulged = {{2, 2, 0.5, 1, 1}, {2, 2, 0, 1, 1}};
  EXPECT_EQ(tapered_center_line(bulged, false, mapper, 0.1).points.size(), 1u);
}

TEST(TaperedCenterLine, closed_polyline_returns_to_its_first_point) {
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
  const auto coarse = arc_points_within(*arc, 0.01, tight, 10, 5);
  EXPECT_TRUE(tight.reached());
  EXPECT_LE(coarse.size(), 37u);
  EXPECT_NEAR(coarse.back().x, 10.0, 1e-9);
}

}  // namespace
}  // namespace vorn::entities
