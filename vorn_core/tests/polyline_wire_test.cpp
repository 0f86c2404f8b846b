/*
 * Checks the wire points, vertex points and tangent geometries built from several polyline
 * records. Small shapes with a half-circle bulge and a quarter-turn step give points that can be
 * worked out by hand, while a step of 1e-300 drives the arcs into their point budget. The builders
 * for LwPolyline and Polyline2D return an optional, which tells a shape they do not handle (empty)
 * from one with nothing to draw (a wire without points). The 3-D builders return the wire itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "keelspan/geom2d/angles.hpp"
#include "vorn_core/geometry/entity_point_budget.hpp"
#include "vorn_core/geometry/polyline.hpp"
#include "vorn_core/geometry/wire_points.hpp"

namespace vorn {
namespace {

using keelspan::kHalfPi;

// A wanted point with a NaN x stands for a break between segments, and all three coordinates of
// the result must then be NaN. It needs its own branch because EXPECT_NEAR fails on any NaN, even
// against another NaN.
void expect_points(const std::vector<Vector3>& got, const std::vector<Vector3>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (std::isnan(want[i].x)) {
      EXPECT_TRUE(std::isnan(got[i].x) && std::isnan(got[i].y) && std::isnan(got[i].z)) << what << " " << i;
      continue;
    }
    EXPECT_NEAR(got[i].x, want[i].x, 1e-12) << what << " " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-12) << what << " " << i;
    EXPECT_NEAR(got[i].z, want[i].z, 1e-12) << what << " " << i;
  }
}

// A straight piece from (0,0) to (1,0), then a half circle to (3,0). A bulge is the tangent of a
// quarter of the arc's angle and belongs to the vertex the arc starts from, so 1 at vertex 1 means
// 4 * atan(1) = 180 degrees. Being positive it runs counterclockwise, around (2,0) with radius 1,
// through (2,-1).
zaruziru::LwPolyline bulged_lw(bool closed, bool plinegen) {
  zaruziru::LwPolyline p;
  p.add_vertex(0, 0);
  p.add_vertex(1, 0);
  p.vertices.update(1, [](zaruziru::LwVertex& v) { v.bulge = 1; });
  p.add_vertex(3, 0);
  p.closed = closed;
  p.plinegen = plinegen;
  return p;
}

TEST(LwPolylineWire, BulgeSegmentsContinuousAndPerSegment) {
  // With a step of 90 degrees the half circle is cut into two pieces, which adds the single inner
  // point (2,-1).
  const auto continuous = lwpolyline_wire_points(bulged_lw(false, true), kHalfPi);
  ASSERT_TRUE(continuous);
  EXPECT_TRUE(continuous->plinegen);
  expect_points(continuous->vertex_points, {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}, "vertex points");
  ASSERT_EQ(continuous->tangent_geoms.size(), 2u);
  EXPECT_EQ(continuous->tangent_geoms[0], TangentGeom::line({0, 0, 0}, {1, 0, 0}));
  EXPECT_EQ(continuous->tangent_geoms[1].kind, TangentGeom::Kind::Circle);
  // For this circle, values[0] holds the centre's x and values[3] the radius.
  EXPECT_NEAR(continuous->tangent_geoms[1].values[0], 2.0, 1e-12);
  EXPECT_NEAR(continuous->tangent_geoms[1].values[3], 1.0, 1e-12);
  expect_points(continuous->points, {{0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {3, 0, 0}}, "plinegen wire");

  const auto per_segment = lwpolyline_wire_points(bulged_lw(false, false), kHalfPi);
  ASSERT_TRUE(per_segment);
  // Without plinegen each segment brings both its ends, so (1,0) appears on either side of the
  // break: 2 + 1 + 3 = 6 points.
  expect_points(per_segment->points, {{0, 0, 0}, {1, 0, 0}, kBreakPoint, {1, 0, 0}, {2, -1, 0}, {3, 0, 0}},
                "per-segment wire");

  const auto closed = lwpolyline_wire_points(bulged_lw(true, true), kHalfPi);
  ASSERT_TRUE(closed);
  // Closing adds a straight segment from (3,0) back to the start: one more geometry, one more
  // vertex point and one more wire point than in the open shape.
  EXPECT_EQ(closed->tangent_geoms.size(), 3u);
  EXPECT_EQ(closed->vertex_points.size(), 4u);
  EXPECT_EQ(closed->points.back(), (Vector3{0, 0, 0}));
  EXPECT_EQ(closed->points.size(), 5u);
}

TEST(LwPolylineWire, WidthsAndThicknessAreNotHandledHere) {
  // A width of 0.01 on one vertex is enough to be turned down, while 1e-9 counts as no width. Each
  // setting is put back before the next is tried, so that one cause at a time is tested; a
  // negative thickness counts like a positive one.
  auto p = bulged_lw(false, false);
  p.vertices.update(1, [](zaruziru::LwVertex& v) { v.end_width = 0.01; });
  EXPECT_FALSE(lwpolyline_wire_points(p, 0.1));
  p.vertices.update(1, [](zaruziru::LwVertex& v) { v.end_width = 1e-9; });
  EXPECT_TRUE(lwpolyline_wire_points(p, 0.1));
  p.constant_width = 0.5;
  EXPECT_FALSE(lwpolyline_wire_points(p, 0.1));
  p.constant_width = 0;
  p.thickness = -1;
  EXPECT_FALSE(lwpolyline_wire_points(p, 0.1));

  zaruziru::LwPolyline empty;
  empty.plinegen = true;
  empty.thickness = 5;  // nothing to draw, so handled whatever its thickness
  const auto wire = lwpolyline_wire_points(empty, 0.1);
  ASSERT_TRUE(wire);
  EXPECT_TRUE(wire->points.empty());
  EXPECT_TRUE(wire->plinegen);
}

// The closing segment runs from the vertex to itself, so one vertex gives two equal points and a
// line of zero length, with or without plinegen. The elevation becomes z.
TEST(LwPolylineWire, ClosedSingleVertex) {
  for (bool plinegen : {true, false}) {
    zaruziru::LwPolyline p;
    p.add_vertex(2, 3);
    p.closed = true;
    p.plinegen = plinegen;
    p.elevation = 1;
    const auto wire = lwpolyline_wire_points(p, 0.1);
    ASSERT_TRUE(wire);
    expect_points(wire->vertex_points, {{2, 3, 1}, {2, 3, 1}}, "vertex points");
    expect_points(wire->points, {{2, 3, 1}, {2, 3, 1}}, "wire");
    ASSERT_EQ(wire->tangent_geoms.size(), 1u);
    EXPECT_EQ(wire->tangent_geoms[0], TangentGeom::line({2, 3, 1}, {2, 3, 1}));
  }
}

TEST(LwPolylineWire, NormalAndElevation) {
  auto p = bulged_lw(false, true);
  // A normal pointing down turns the x axis round, so x = 1 becomes -1. The elevation of 3 is
  // multiplied by the normal's z: 3 * -2 = -6 with the stored normal, 3 * -1 = -3 with the unit
  // one.
  p.normal = {0, 0, -2};
  p.elevation = 3;
  const auto wire = lwpolyline_wire_points(p, kHalfPi);
  ASSERT_TRUE(wire);
  // Vertex points use the stored normal (a length of 2 doubles the elevation); the continuous wire
  // the unit normal.
  EXPECT_EQ(wire->vertex_points[1], (Vector3{-1, 0, -6}));
  EXPECT_EQ(wire->points[1], (Vector3{-1, 0, -3}));
}

TEST(LwPolylineWire, ManyBulgesShareThePointBudget) {
  zaruziru::LwPolyline p;
  p.plinegen = true;
  for (int i = 0; i <= 200; ++i) {
    p.add_vertex(2.0 * i, 0);
    // Alternating signs make 200 half circles that swing to either side of the axis. The bulge on
    // the last vertex starts no arc, as the polyline is open.
    p.vertices.update(p.vertices.size() - 1, [i](zaruziru::LwVertex& v) { v.bulge = i % 2 ? 1.0 : -1.0; });
  }
  const auto fine = lwpolyline_wire_points(p, 1e-300);
  ASSERT_TRUE(fine);
  EXPECT_TRUE(fine->budget_reached);
  EXPECT_LE(fine->points.size(), keelspan::kMaxSamplePoints);
  // Running short of budget must coarsen the arcs, not cut the wire off: it still ends at the last
  // vertex, x = 2 * 200 = 400.
  EXPECT_EQ(fine->points.back(), (Vector3{400, 0, 0}));
  const auto coarse = lwpolyline_wire_points(p, 0.1);
  EXPECT_FALSE(coarse->budget_reached);
}

// Bulges of nearly a full turn (4 atan 99, about 357.7 degrees) between vertices one apart.
zaruziru::LwPolyline near_full_turns_lw(int vertices, bool closed, bool plinegen) {
  zaruziru::LwPolyline p;
  for (int i = 0; i < vertices; ++i) {
    p.add_vertex(i, 0);
    p.vertices.update(p.vertices.size() - 1, [](zaruziru::LwVertex& v) { v.bulge = 99; });
  }
  p.closed = closed;
  p.plinegen = plinegen;
  return p;
}

// The fourth value of each vertex is its bulge, and bit 1 of the flags marks the polyline as
// closed.
zaruziru::Polyline2D near_full_turns_2d(int vertices, bool closed) {
  zaruziru::Polyline2D p;
  for (int i = 0; i < vertices; ++i) p.vertices.push_back({{static_cast<double>(i), 0, 0}, 0, 0, 99});
  p.flags = closed ? 1 : 0;
  return p;
}

// A few hundred bytes of a file hold sixty such vertices; at the finest step each arc wants 65,000
// points. All of them share the budget of one entity of that many vertices, whichever wire is built,
// and at the usual step every arc keeps its pieces.
TEST(BulgeWires, NearFullTurnsShareTheEntityPointBudget) {
  struct Case {
    const char* name;
    int vertices;
    bool closed;
    bool plinegen;
    bool two_d;
    std::size_t usual_points;  // at the scene's default step, 32 pieces an arc
  };
  // An arc of 357.7 degrees, about 6.243 radians, takes 6.243 / 0.19635 = 31.8, so 32 pieces. A
  // continuous wire has its start point and 32 more for each arc: 1 + 59 * 32 = 1889. Per segment,
  // each arc has 33 points and a break, less the break after the last: 59 * 34 - 1 = 2005. Closing
  // adds a sixtieth arc.
  const Case cases[] = {
      {"continuous open", 60, false, true, false, 1 + 59 * 32},
      {"continuous closed", 60, true, true, false, 1 + 60 * 32},
      {"per segment open", 60, false, false, false, 59 * 34 - 1},
      {"per segment closed", 60, true, false, false, 60 * 34 - 1},
      {"2-D open", 60, false, true, true, 1 + 59 * 32},
      {"2-D closed", 60, true, true, true, 1 + 60 * 32},
      {"continuous of 300 vertices", 300, false, true, false, 1 + 299 * 32},
      {"per segment of 300 vertices", 300, true, false, false, 300 * 34 - 1},
  };
  const double usual = 0.19634954084936207;
  for (const Case& c : cases) {
    const auto lw = near_full_turns_lw(c.vertices, c.closed, c.plinegen);
    const auto wire_at = [&](double step) {
      return c.two_d ? polyline_wire_points(near_full_turns_2d(c.vertices, c.closed), step)
                     : lwpolyline_wire_points(lw, step);
    };
    const auto fine = wire_at(1e-300);
    ASSERT_TRUE(fine) << c.name;
    // The budget is asked for one point more than there are vertices, for open and closed shapes
    // alike.
    const std::size_t total = entities::entity_point_total(static_cast<std::size_t>(c.vertices) + 1);
    EXPECT_TRUE(fine->budget_reached) << c.name;
    EXPECT_LE(fine->points.size(), total) << c.name;
    EXPECT_GT(fine->points.size(), total / 2) << c.name << ": the arcs use the room they have";
    // A closed wire ends where it began, at x = 0; an open one of 60 vertices ends at x = 59.
    const Vector3 last{c.closed ? 0.0 : c.vertices - 1.0, 0, 0};
    EXPECT_EQ(fine->points.back(), last) << c.name;

    const auto coarse = wire_at(usual);
    ASSERT_TRUE(coarse) << c.name;
    EXPECT_FALSE(coarse->budget_reached) << c.name;
    EXPECT_EQ(coarse->points.size(), c.usual_points) << c.name;
  }
}

TEST(Polyline2dWire, SplineFitVerticesAndClosedSingleVertex) {
  zaruziru::Polyline2D p;
  // In DXF vertex flags, 16 marks a control point of the spline frame and 8 a vertex made by
  // spline fitting. Only the last three are drawn, and the frame is missing from the vertex points
  // too.
  const std::uint8_t flags[] = {16, 16, 16, 8, 8, 8};
  for (int i = 0; i < 6; ++i) {
    zaruziru::Vertex2D v;
    v.location = {static_cast<double>(i), static_cast<double>(i * i), 0};
    v.flags = flags[i];
    p.vertices.push_back(v);
  }
  const auto fitted = polyline_wire_points(p, 0.1);
  ASSERT_TRUE(fitted);
  expect_points(fitted->points, {{3, 9, 0}, {4, 16, 0}, {5, 25, 0}}, "wire");
  expect_points(fitted->vertex_points, {{3, 9, 0}, {4, 16, 0}, {5, 25, 0}}, "vertex points");

  zaruziru::Polyline2D single;
  // Unlike an LwPolyline of one vertex, this closed one yields no wire points, though it still has
  // two vertex points and a tangent geometry.
  single.flags = 1;
  single.vertices.push_back({{2, 2, 0}, 0, 0, 0});
  const auto wire = polyline_wire_points(single, 0.1);
  ASSERT_TRUE(wire);
  EXPECT_TRUE(wire->points.empty());
  EXPECT_EQ(wire->vertex_points.size(), 2u);
  EXPECT_EQ(wire->tangent_geoms.size(), 1u);

  single.default_end_width = 0.5;
  EXPECT_FALSE(polyline_wire_points(single, 0.1));
  EXPECT_TRUE(polyline_wire_points(zaruziru::Polyline2D{}, 0.1)->points.empty());
}

TEST(VertexListWires, PlainAndSplineFitPolylines) {
  zaruziru::Polyline plain;
  plain.vertices.push_back({{0, 0, 0}});
  plain.vertices.push_back({{1, 2, 3}});
  plain.closed = true;
  const auto p = polyline3d_wire_points(plain);
  // The first point is repeated in the wire to close it, but not in the vertex points.
  expect_points(p.points, {{0, 0, 0}, {1, 2, 3}, {0, 0, 0}}, "closed plain");
  expect_points(p.vertex_points, {{0, 0, 0}, {1, 2, 3}}, "plain vertices");

  zaruziru::Polyline3D fitted;
  const std::int32_t flags[] = {16, 16, 8, 8};
  for (int i = 0; i < 4; ++i) {
    zaruziru::Vertex3D v;
    v.location = {static_cast<double>(i), 0, 1};
    v.flags = flags[i];
    fitted.vertices.push_back(v);
  }
  const auto f = vertex_list_wire_points(fitted);
  expect_points(f.points, {{2, 0, 1}, {3, 0, 1}}, "spline-fit wire");
  // Here the vertex points are the frame's control points, whereas the 2-D builder gives the
  // fitted vertices.
  expect_points(f.vertex_points, {{0, 0, 1}, {1, 0, 1}}, "frame points");
  fitted.closed = true;
  EXPECT_EQ(vertex_list_wire_points(fitted).points.size(), 3u);
  // Still marked closed, but a lone point is not repeated.
  fitted.vertices.resize(1);
  fitted.vertices[0].flags = 0;
  EXPECT_EQ(vertex_list_wire_points(fitted).points.size(), 1u);
}

}  // namespace
}  // namespace vorn
