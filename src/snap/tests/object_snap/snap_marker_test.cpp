/*
 * Checks the marker shapes as plain data, without a painter. Most glyphs are taken at the origin,
 * so the expected points are the bare offsets from the snap position.
 */
#include "snap/snap_marker.hpp"

#include <gtest/gtest.h>

namespace vorn::snap {
namespace {

TEST(SnapMarker, GlyphsByMode) {
  using P = std::array<float, 2>;
  const auto endpoint = snap_marker_glyph(SnapMode::Endpoint, 10, 20);
  ASSERT_EQ(endpoint.size(), 1u);
  // The first corner is the upper left one. Halving a float is exact, so 9.6f / 2 equals 4.8f and
  // an exact comparison holds.
  EXPECT_EQ(std::get<GlyphPolyline>(endpoint[0]).points.front(), (P{10 - 4.8f, 20 - 4.8f}));
  EXPECT_TRUE(std::get<GlyphPolyline>(endpoint[0]).closed);

  // The part is copied, since the returned vector is gone after this statement.
  const auto midpoint = std::get<GlyphPolyline>(snap_marker_glyph(SnapMode::Midpoint, 0, 0)[0]);
  EXPECT_EQ(midpoint.points, (std::vector<P>{{0, -8}, {-6.4f, 5.6f}, {6.4f, 5.6f}}));

  const auto node = snap_marker_glyph(SnapMode::Node, 0, 0);
  ASSERT_EQ(node.size(), 2u);
  EXPECT_EQ(std::get<GlyphCircle>(node[0]).radius, 5.2f);
  // Point 1 is the diamond's right corner, which touches the circle of the same radius.
  EXPECT_EQ(std::get<GlyphPolyline>(node[1]).points[1], (P{5.2f, 0}));

  EXPECT_EQ(snap_marker_glyph(SnapMode::Intersection, 1, 2), snap_marker_glyph(SnapMode::ApparentIntersection, 1, 2));
  EXPECT_EQ(snap_marker_glyph(SnapMode::Extension, 0, 0).size(), 3u);
  // The left dash is centred at -8 and reaches 1.5 to each side.
  EXPECT_EQ(std::get<GlyphPolyline>(snap_marker_glyph(SnapMode::Extension, 0, 0)[0]).points,
            (std::vector<P>{{-9.5f, 0}, {-6.5f, 0}}));
  const auto insertion = snap_marker_glyph(SnapMode::Insertion, 0, 0);
  ASSERT_EQ(insertion.size(), 2u);
  // The inner square's side is 5.6, so its corner is at 2.8.
  EXPECT_EQ(std::get<GlyphPolyline>(insertion[1]).points[0], (P{-2.8f, -2.8f}));
  EXPECT_EQ(std::get<GlyphPolyline>(snap_marker_glyph(SnapMode::Perpendicular, 0, 0)[1]).points,
            (std::vector<P>{{8, 0}, {8, -8}}));
  const auto tangent = snap_marker_glyph(SnapMode::Tangent, 0, 0);
  EXPECT_EQ(std::get<GlyphCircle>(tangent[0]).radius, 4.4f);
  EXPECT_EQ(std::get<GlyphPolyline>(tangent[1]).points[0], (P{-8, -4.4f}));
  EXPECT_EQ(std::get<GlyphPolyline>(snap_marker_glyph(SnapMode::Nearest, 0, 0)[0]).points.size(), 6u);
  // Modes outside 0 to 11 draw the centre's circle.
  EXPECT_EQ(snap_marker_glyph(SnapMode::Grid, 3, 4), snap_marker_glyph(SnapMode::Center, 3, 4));
  EXPECT_EQ(snap_marker_glyph(static_cast<SnapMode>(12), 3, 4), snap_marker_glyph(SnapMode::Center, 3, 4));
}

}  // namespace
}  // namespace vorn::snap
