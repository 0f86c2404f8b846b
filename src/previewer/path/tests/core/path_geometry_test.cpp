/*
 * Checks the geometry behind drawing a path: snapping the cursor to an axis, choosing arc bulges,
 * previewing the next segment and building the finished polyline. Bulges follow the DXF
 * convention, the tangent of a quarter of the included angle, positive for a counter-clockwise
 * arc. Points and bulges travel as two parallel lists, where bulge i belongs to the segment from
 * point i to point i + 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "previewer/path/path_geometry.hpp"
#include "previewer/path/path_records.hpp"

namespace vorn::previewer::path {
namespace {

// Bulge of a quarter circle: 90 / 4 = 22.5 degrees, whose tangent is about 0.4142.
const double kEighth = std::tan(std::numbers::pi / 8.0);

TEST(PathGeometry, OrthoKeepsTheNearerAxis) {
  struct Case {
    DrawPoint cursor;
    DrawPoint result;
  };
  // The larger offset from the origin wins: (3, 2) keeps x and drops y to 0. The tie (2, 2) keeps
  // y, and z comes from the cursor.
  for (const Case& c : {Case{{3, 2, 1}, {3, 0, 1}}, Case{{2, 3, 0}, {0, 3, 0}}, Case{{2, 2, 0}, {0, 2, 0}}})
    EXPECT_EQ(apply_ortho(c.cursor, {0, 0, 0}), c.result);
}

TEST(PathGeometry, TangentArcBulges) {
  struct Case {
    double tc, ts, ex, ey, bulge;
  };
  // The arc spans twice the angle from tangent to chord: 45 degrees towards (10, 10) gives a
  // quarter circle, 90 degrees towards (-20, 0) a half circle with bulge 1. An end straight ahead
  // or equal to the start gives 0.
  for (const Case& c : {Case{1, 0, 10, 10, kEighth}, Case{1, 0, 10, -10, -kEighth}, Case{1, 0, 10, 0, 0.0},
                        Case{0, 1, -20, 0, 1.0}, Case{1, 0, 0, 0, 0.0}})
    EXPECT_NEAR(tangent_arc_bulge(0, 0, c.tc, c.ts, c.ex, c.ey), c.bulge, 1e-12) << c.ex << " " << c.ey;
}

TEST(PathGeometry, ArcsContinueTangentially) {
  std::vector<DrawPoint> points{{0, 0, 0}};
  std::vector<double> bulges;
  const auto add = [&](DrawPoint q) {
    // Taken before the push, while the last point is still the start of the new segment.
    const double b = next_segment_bulge(points, bulges, true, q);
    points.push_back(q);
    bulges.push_back(b);
    return b;
  };
  EXPECT_NEAR(add({10, 10, 0}), kEighth, 1e-12);
  const std::array<float, 2> tangent = arrival_tangent(points, bulges);
  EXPECT_NEAR(tangent[0], 0.0f, 1e-6);
  EXPECT_NEAR(tangent[1], 1.0f, 1e-6);
  std::vector<DrawPoint> half = points;
  std::vector<double> half_bulges = bulges;
  // The path arrives at (10, 10) heading up, so a point 20 to the left needs a half circle. The
  // tangent is held in floats, hence the wider tolerance.
  EXPECT_NEAR(next_segment_bulge(half, half_bulges, true, {-10, 10, 0}), 1.0, 1e-6);
  EXPECT_NEAR(add({0, 20, 0}), kEighth, 1e-6);
  EXPECT_EQ(next_segment_bulge(points, bulges, false, {5, 5, 0}), 0.0);
}

TEST(PathGeometry, RubberBandPoints) {
  const std::vector<DrawPoint> points{{0, 0, 0}};
  // An arc is previewed with 16 chords, so 17 points; one that comes out straight needs only its
  // two ends.
  EXPECT_EQ(rubber_band_points(points, {}, true, DrawPoint{10, 10, 0}).size(), 17u);
  EXPECT_EQ(rubber_band_points(points, {}, false, DrawPoint{10, 10, 0}).size(), 2u);
  EXPECT_EQ(rubber_band_points(points, {}, true, DrawPoint{10, 0, 0}).size(), 2u);
  EXPECT_TRUE(rubber_band_points(points, {}, false, DrawPoint{1e-7, 0, 0}).empty());
  EXPECT_TRUE(rubber_band_points({}, {}, false, DrawPoint{1, 0, 0}).empty());
  EXPECT_TRUE(rubber_band_points(points, {}, false, std::nullopt).empty());
  const auto arc = sample_bulge_arc({0, 0, 2}, {10, 0, 5}, 1.0, 4);
  ASSERT_EQ(arc.size(), 5u);
  EXPECT_NEAR(arc[2][0], 5.0f, 1e-4);
  // A positive bulge from left to right runs below the chord. The height stays at the start's 2,
  // not the end's 5.
  EXPECT_NEAR(arc[2][1], -5.0f, 1e-4);
  EXPECT_NEAR(arc[4][0], 10.0f, 1e-4);
  EXPECT_EQ(arc[4][2], 2.0f);
  const WireModel wire = rubber_band_wire({{0, 0, 0}, {1, 1, 0}}, 2.5);
  EXPECT_EQ(wire.name, "rubber_band");
  EXPECT_EQ(wire.world_width, 2.5f);
  EXPECT_EQ(wire.color, (std::array<float, 4>{0.25f, 0.85f, 1.0f, 1.0f}));
}

TEST(PathGeometry, WiresOfTheDrawnPolylineLeaveTheSnapCandidates) {
  std::vector<WireModel> wires;
  // Names are compared as decimal numbers, so a plus sign or leading zero still matches 42. The
  // last one is 2^64 + 42, which must not wrap round to 42.
  for (const char* name : {"42", "+42", "042", "042x", "43", "", "rubber_band", "18446744073709551658"}) {
    WireModel wire;
    wire.name = name;
    wires.push_back(wire);
  }
  std::vector<std::string> kept;
  for (const WireModel& wire : wires_except_entity(wires, zaruziru::Handle{42})) kept.push_back(wire.name);
  EXPECT_EQ(kept, (std::vector<std::string>{"042x", "43", "", "rubber_band", "18446744073709551658"}));
}

TEST(PathGeometry, LineWeightText) {
  struct Case {
    const char* text;
    double weight;
  };
  for (const Case& c : {Case{"abc", 0}, Case{"-3", 0}, Case{"2.5", 2.5}, Case{"10", 10}, Case{"", 0}, Case{"+1", 1},
                        Case{"nan", 0}, Case{"1e3", 1000}, Case{"2.5x", 0}})
    EXPECT_EQ(path_line_weight(c.text), c.weight) << c.text;
  zaruziru::Document document;
  // Two bulges for three vertices: the last vertex starts no segment and gets 0.
  const auto line = make_path_polyline(document, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, {0.5, -0.25}, 2.5);
  EXPECT_EQ(line->constant_width, 2.5);
  ASSERT_EQ(line->vertices.size(), 3u);
  EXPECT_EQ(line->vertices[0].bulge, 0.5);
  EXPECT_EQ(line->vertices[1].bulge, -0.25);
  EXPECT_EQ(line->vertices[2].bulge, 0.0);
  for (const zaruziru::LwVertex v : line->vertices) EXPECT_EQ(v.start_width + v.end_width, 5.0);
  EXPECT_EQ(line->common.color, zaruziru::Color::rgb(255, 0, 0));
  EXPECT_TRUE(has_path_record(*line));
}

}  // namespace
}  // namespace vorn::previewer::path
