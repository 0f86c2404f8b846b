/*
 * Runs find_object_snap on small hand-made wires and checks which mode and point win. The search
 * is entered in two ways: search() hands over all wires directly, while other tests pass hit
 * lists, either filled by hand or taken from an interaction index. Since query_at makes one
 * drawing unit one pixel, coordinates in the cases can be read as pixel distances from the cursor.
 * Most results hang on the 15 px default aperture, so changing that default shifts many of the
 * expected values.
 */
#include "snap/object_snap.hpp"

#include <cmath>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "scene/pick/interaction_index.hpp"
#include "scene/pick/interaction_overlay.hpp"

namespace vorn::snap {
namespace {

// 1 px a unit on a 1024 x 1024 viewport, the eye over the origin: window = (512 + x, 512 - y).
SnapQuery query_at(double x, double y) {
  // The scale 2 / 1024 takes x = 512 to clip coordinate 1, the right edge of the viewport. The
  // cursor's y is subtracted because window rows count downwards while drawing y counts upwards.
  SnapQuery q;
  q.view_projection = {2.0f / 1024, 0, 0, 0, 0, 2.0f / 1024, 0, 0, 0, 0, 0.001f, 0, 0, 0, 0.5f, 1.0f};
  q.viewport = {0, 0, 1024, 1024};
  q.plane_point = {x, y, 0};
  q.cursor = {static_cast<float>(512 + x), static_cast<float>(512 - y)};
  return q;
}

// Each coordinate is stored as a high and a low float, so doubles keep more digits than one float
// holds. The two arrays must grow together, one low entry for each high one.
void push_point(WireModel& w, Point3d p) {
  const auto x = split_high_low(p[0]), y = split_high_low(p[1]), z = split_high_low(p[2]);
  w.points.push_back({x.high, y.high, z.high});
  w.points_low.push_back({x.low, y.low, z.low});
}

// With keys the two ends are also given as key vertices; without them the wire has only its stored
// points. The box takes the smaller and larger of each coordinate, so the ends may come in either
// order.
WireModel line(Point3d a, Point3d b, bool keys = true) {
  WireModel w;
  w.name = "1";
  push_point(w, a);
  push_point(w, b);
  if (keys) w.key_vertices = {a, b};
  w.aabb = {static_cast<float>(std::min(a[0], b[0])), static_cast<float>(std::min(a[1], b[1])),
            static_cast<float>(std::max(a[0], b[0])), static_cast<float>(std::max(a[1], b[1]))};
  return w;
}

// A wire without any polyline, so a hit on it can come only from its snap points. The wide box
// holds every point the tests place in it.
WireModel snap_points(std::vector<SnapPoint> points) {
  WireModel w;
  w.name = "2";
  w.snap_pts = std::move(points);
  w.aabb = {-1000, -1000, 1000, 1000};
  return w;
}

// Searches all wires as a plain span, with no index or hit lists in between.
std::optional<SnapResult> search(const std::vector<WireModel>& wires, const SnapQuery& q,
                                 const ObjectSnapSettings& settings = startup_snap_settings()) {
  return find_object_snap(settings, q, std::span<const WireModel>(wires));
}

TEST(SnapSettings, DefaultsAndStartUp) {
  const ObjectSnapSettings defaults;
  EXPECT_FALSE(defaults.object_snap);
  EXPECT_EQ(defaults.aperture, 15.0f);
  ObjectSnapSettings started = startup_snap_settings();
  // Start-up flips only the master switch: the three modes it inserts are already in the default
  // set, and inserting them again leaves the mask as it is.
  EXPECT_TRUE(started.object_snap);
  const SnapModeSet expected{SnapMode::Endpoint, SnapMode::Midpoint, SnapMode::Center,      SnapMode::Node,
                             SnapMode::Quadrant, SnapMode::Intersection, SnapMode::Nearest};
  EXPECT_EQ(started.enabled_modes, expected);
  started.enable_point_snaps();
  EXPECT_EQ(started.enabled_modes, expected);
  // Kinds are not modes: Center (0) snaps as mode 2, Endpoint (5) as mode 0, Insertion as 7.
  EXPECT_EQ(snap_mode_of(SnapPointKind::Center), SnapMode::Center);
  EXPECT_EQ(snap_mode_of(SnapPointKind::Endpoint), SnapMode::Endpoint);
  EXPECT_EQ(snap_mode_of(SnapPointKind::Insertion), SnapMode::Insertion);
  EXPECT_FALSE(started.enabled_modes.contains(SnapMode::Insertion));
  // The table has entries 0 to 5, so 9 gives no mode.
  EXPECT_FALSE(snap_mode_of(static_cast<SnapPointKind>(9)));
}

TEST(ObjectSnap, TiersThenDistanceThenRank) {
  // The cursor 3 px from an end point and 2 px from a nearest point on another line.
  const std::vector<WireModel> lines{line({-100, 2, 0}, {100, 2, 0}, false), line({3, 0, 0}, {3, -50, 0})};
  const auto best = search(lines, query_at(0, 0));
  ASSERT_TRUE(best);
  // The end point wins although it is 1 px farther away than the nearest point: the tier is
  // compared before the distance.
  EXPECT_EQ(best->mode, SnapMode::Endpoint);
  EXPECT_EQ(best->point, (Point3d{3, 0, 0}));

  struct Case {
    std::vector<SnapPoint> points;
    Point3d expected;
  };
  // Distances are squared pixels from the cursor at the origin: {1, 3} gives 1 + 9 = 10, {2, 2}
  // gives 8 and {0, 2} gives 4. A gap of 2 lets rank decide, a gap of 6 lets distance decide.
  // Swapped pairs show where the order of the points matters.
  const Case cases[] = {
      // Squared distances 10 and 13: within 4 of each other, same rank, the first stays.
      {{{{1, 3, 0}, SnapPointKind::Endpoint}, {{2, 3, 0}, SnapPointKind::Endpoint}}, {1, 3, 0}},
      {{{{2, 3, 0}, SnapPointKind::Endpoint}, {{1, 3, 0}, SnapPointKind::Endpoint}}, {2, 3, 0}},
      // An end point at 10 and a midpoint at 8: the end point by rank, in either order.
      {{{{1, 3, 0}, SnapPointKind::Endpoint}, {{2, 2, 0}, SnapPointKind::Midpoint}}, {1, 3, 0}},
      {{{{2, 2, 0}, SnapPointKind::Midpoint}, {{1, 3, 0}, SnapPointKind::Endpoint}}, {1, 3, 0}},
      // At 10 and 4 the midpoint wins by distance.
      {{{{1, 3, 0}, SnapPointKind::Endpoint}, {{0, 2, 0}, SnapPointKind::Midpoint}}, {0, 2, 0}},
      // Insertion points never snap: mode 7 is not enabled.
      {{{{0, 1, 0}, SnapPointKind::Insertion}, {{9, 0, 0}, SnapPointKind::Node}}, {9, 0, 0}},
  };
  for (const auto& c : cases) {
    const auto found = search({snap_points(c.points)}, query_at(0, 0));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->point, c.expected);
  }
}

TEST(ObjectSnap, ApertureCircleAndViewportBound) {
  // 15 px aperture: squared distance 225 is outside.
  EXPECT_FALSE(search({snap_points({{{15, 0, 0}, SnapPointKind::Node}})}, query_at(0, 0)));
  // 14.9 squared is 222.01, just under 225.
  EXPECT_TRUE(search({snap_points({{{14.9, 0, 0}, SnapPointKind::Node}})}, query_at(0, 0)));
  // Near the cursor but outside the viewport.
  EXPECT_FALSE(search({snap_points({{{513, 0, 0}, SnapPointKind::Node}})}, query_at(510, 0)));
  // x = 512 lands on window column 1024, the viewport's edge, which still counts as inside; 513
  // lands one pixel beyond it. Both are within 3 px of the cursor, so the aperture plays no part.
  EXPECT_TRUE(search({snap_points({{{512, 0, 0}, SnapPointKind::Node}})}, query_at(510, 0)));
}

TEST(ObjectSnap, CurvesOfferTheirEndsOnlyThroughSnapPoints) {
  WireModel arc = line({0, 0, 0}, {100, 0, 0}, false);
  // The quadrant point lies 300 px away and can't be hit itself. Its presence alone stops the wire
  // from offering its polyline ends, though one of them is only about 1.4 px from the cursor. Once
  // the list is cleared, that end is found.
  arc.snap_pts = {{{-300, 0, 0}, SnapPointKind::Quadrant}};
  ObjectSnapSettings ends_only = startup_snap_settings();
  ends_only.enabled_modes = {SnapMode::Endpoint};
  EXPECT_FALSE(search({arc}, query_at(1, 1), ends_only));
  arc.snap_pts.clear();
  ASSERT_TRUE(search({arc}, query_at(1, 1), ends_only));

  // A single point: only that point as an end point, nothing nearest.
  WireModel dot;
  dot.name = "3";
  push_point(dot, {4, 0, 0});
  dot.aabb = {4, 0, 4, 0};
  const auto found = search({dot}, query_at(0, 0));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->mode, SnapMode::Endpoint);
  ObjectSnapSettings nearest_only = startup_snap_settings();
  nearest_only.enabled_modes = {SnapMode::Nearest};
  // One point makes no segment, so there is nothing for the nearest mode to project onto.
  EXPECT_FALSE(search({dot}, query_at(0, 0), nearest_only));
}

TEST(ObjectSnap, CursorOnARimSnapsToTheCentre) {
  // A circle of radius 100 as points, its centre 100 px away, one quadrant point far off.
  WireModel circle;
  circle.name = "4";
  // Running to 64 inclusive repeats the first point and closes the rim. The chords stray at most
  // about 0.12 px from the true circle, so a cursor on the rim is also on the polyline.
  for (int i = 0; i <= 64; ++i) {
    const double a = i * 6.283185307179586 / 64;
    push_point(circle, {100 * std::cos(a), 100 * std::sin(a), 0});
  }
  circle.aabb = {-100, -100, 100, 100};
  circle.snap_pts = {{{0, 0, 0}, SnapPointKind::Center}, {{0, 100, 0}, SnapPointKind::Quadrant}};
  // The cursor is 100 px from the centre, far beyond the aperture, yet the centre is returned
  // because the cursor touches the rim. The quadrant point is about 141 px away and offers no
  // competition.
  const auto found = search({circle}, query_at(100, 0.5));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->mode, SnapMode::Center);
  EXPECT_EQ(found->point, (Point3d{0, 0, 0}));
  // A tier-0 candidate wins over it.
  const auto with_node = search({circle, snap_points({{{103, 0, 0}, SnapPointKind::Node}})}, query_at(100, 0.5));
  ASSERT_TRUE(with_node);
  EXPECT_EQ(with_node->mode, SnapMode::Node);
}

TEST(ObjectSnap, CrossingsNeedAgreeingHeights) {
  ObjectSnapSettings crossings = startup_snap_settings();
  crossings.enabled_modes = {SnapMode::Intersection};
  struct Case {
    double z1, z2;
    bool meet;
  };
  // In plan the lines always cross at the origin, about 1.4 px from the cursor, so only the
  // heights decide. A gap of 1e-5 is too large, while one of 5e-7 at height 1000 still counts as
  // meeting.
  const Case cases[] = {{0, 1e-5, false}, {1000, 1000.0000005, true}, {0, 0, true}};
  for (const auto& c : cases) {
    const std::vector<WireModel> lines{line({-10, -10, c.z1}, {10, 10, c.z1}), line({-10, 10, c.z2}, {10, -10, c.z2})};
    const auto found = search(lines, query_at(1, 1), crossings);
    EXPECT_EQ(found.has_value(), c.meet) << c.z1 << " " << c.z2;
    if (found) {
      EXPECT_EQ(found->mode, SnapMode::Intersection);
    }
  }
}

TEST(ObjectSnap, TooManyPointsSwitchOffWireCrossings) {
  // The padding repeats the last point, which adds zero-length segments and leaves the shape
  // unchanged. Only the point count differs between the runs: 2000 copies stay below the limit of
  // 3000, and 3000 copies plus the real points exceed it.
  auto crossing_lines = [](int padding) {
    WireModel dense = line({-100, -100, 0}, {100, 100, 0}, false);
    for (int i = 0; i < padding; ++i) push_point(dense, {100, 100, 0});
    return std::vector<WireModel>{dense, line({-100, 100, 0}, {100, -100, 0}, false)};
  };
  const auto few = search(crossing_lines(2000), query_at(1, 1));
  ASSERT_TRUE(few);
  EXPECT_EQ(few->mode, SnapMode::Intersection);
  // Beyond 3000 points the crossing is not looked for; the other modes still work.
  const auto many = search(crossing_lines(3000), query_at(1, 1));
  ASSERT_TRUE(many);
  // The cursor (1, 1) lies on the first diagonal, so a nearest point is at hand when the crossing
  // is skipped.
  EXPECT_EQ(many->mode, SnapMode::Nearest);
}

// The lists an overlay would give for every wire: all wires and every segment.
InteractionHits listing_everything(std::shared_ptr<std::vector<WireModel>> wires) {
  InteractionHits hits;
  // Each list is made present but empty. The snap point and key lists stay that way, so only wires
  // and segments are listed.
  hits.wire_hits.emplace();
  hits.segment_hits.emplace();
  hits.snap_point_hits.emplace();
  hits.key_vertex_hits.emplace();
  hits.key_segment_hits.emplace();
  for (std::uint32_t w = 0; w < wires->size(); ++w) {
    hits.wire_hits->push_back(w);
    // Writing i + 1 < size rather than i < size - 1 keeps a wire without points from wrapping the
    // unsigned size around.
    for (std::uint32_t i = 0; i + 1 < (*wires)[w].points.size(); ++i) hits.segment_hits->push_back({w, i});
  }
  // The pointer is moved only now, because the loops above still read through it.
  hits.wires = std::move(wires);
  return hits;
}

TEST(ObjectSnap, ListedCrossingsStopBeyondHalfAMillionPairs) {
  ObjectSnapSettings settings = startup_snap_settings();
  settings.enabled_modes = {SnapMode::Intersection, SnapMode::Nearest};
  struct Case {
    int horizontals;  // with the vertical line, every pair of segments overlaps in x
    SnapMode mode;
  };
  // 1000 segments make 499,500 pairs, 1001 make 500,500.
  for (const Case c : {Case{999, SnapMode::Intersection}, Case{1000, SnapMode::Nearest}}) {
    auto wires = std::make_shared<std::vector<WireModel>>();
    // The horizontals are 0.001 apart and reach y = 0.999 at most, so the vertical from -1 to 1
    // crosses each of them. All these crossings are within 1 px of the cursor at (0.25, 0.3), so a
    // missing crossing can only be due to the pair limit.
    for (int k = 0; k < c.horizontals; ++k) wires->push_back(line({-1000, 0.001 * k, 0}, {1000, 0.001 * k, 0}, false));
    wires->push_back(line({0.25, -1, 0}, {0.25, 1, 0}, false));
    const auto found = find_object_snap(settings, query_at(0.25, 0.3), listing_everything(wires));
    ASSERT_TRUE(found) << c.horizontals;
    EXPECT_EQ(found->mode, c.mode) << c.horizontals;
  }
}

TEST(ObjectSnap, LongListedSegmentsFarFromTheCursorChangeNothing) {
  // Two short lines crossing at (3, 4), and diagonal lines across the whole drawing whose boxes
  // hold the cursor but which pass far from it and cross each other far from it.
  auto near = std::make_shared<std::vector<WireModel>>();
  // These two follow y = x + 1 and y = 7 - x, which meet at (3, 4).
  near->push_back(line({-7, -6, 0}, {13, 14, 0}, false));
  near->push_back(line({-7, 14, 0}, {13, -6, 0}, false));
  auto all = std::make_shared<std::vector<WireModel>>(*near);
  for (int k = 0; k < 300; ++k) {
    const double offset = 60.0 + k;
    // The long lines follow y = x + offset and y = -x - offset. With offsets from 60 up, none
    // comes nearer than about 38 px to a cursor used below, and their mutual crossings lie at x =
    // -60 or further left. Their boxes still hold the cursors, so a test on boxes alone would not
    // drop them.
    all->push_back(line({-5000, -5000 + offset, 0}, {5000, 5000 + offset, 0}, false));
    all->push_back(line({-5000, 5000 - offset, 0}, {5000, -5000 - offset, 0}, false));
  }
  ObjectSnapSettings every_mode = startup_snap_settings();
  // Adds all modes from Endpoint to ApparentIntersection; 12 is unused and Grid marks only grid
  // results.
  for (int m = 0; m <= 11; ++m) every_mode.enabled_modes.insert(static_cast<SnapMode>(m));
  for (const ObjectSnapSettings& settings : {startup_snap_settings(), every_mode}) {
    // The first cursor is on the crossing, the next two are near the short lines, and the last is
    // over 28 px from both.
    for (const auto& [x, y] : {std::pair{3.0, 4.0}, std::pair{5.0, 6.5}, std::pair{-1.0, 4.0}, std::pair{40.0, 4.0}}) {
      const auto alone = find_object_snap(settings, query_at(x, y), listing_everything(near));
      const auto among = find_object_snap(settings, query_at(x, y), listing_everything(all));
      ASSERT_EQ(alone.has_value(), among.has_value()) << x << " " << y;
      if (!alone) continue;
      EXPECT_EQ(among->mode, alone->mode) << x << " " << y;
      EXPECT_EQ(among->point, alone->point) << x << " " << y;
    }
  }
  const auto at_crossing = find_object_snap(startup_snap_settings(), query_at(3, 4), listing_everything(all));
  ASSERT_TRUE(at_crossing);
  EXPECT_EQ(at_crossing->mode, SnapMode::Intersection);
  EXPECT_NEAR(at_crossing->point[0], 3.0, 1e-9);
  EXPECT_NEAR(at_crossing->point[1], 4.0, 1e-9);
}

TEST(ObjectSnap, NothingWithBothSwitchesOff) {
  ObjectSnapSettings off;
  // The node sits exactly under the cursor, yet default settings have both object snap and grid
  // snap off.
  EXPECT_FALSE(search({snap_points({{{0, 0, 0}, SnapPointKind::Node}})}, query_at(0, 0), off));
}

TEST(ObjectSnap, GridSnapRoundsHalvesAwayFromZero) {
  ObjectSnapSettings grid;
  grid.grid_snap = true;
  struct Case {
    double x, y;
    Point3d expected;
  };
  // 2.5 must become 3, which rules out rounding to even, and -2.5 must become -3, which rules out
  // adding a half and taking the floor.
  const Case cases[] = {{2.4, 3.6, {2, 4, 0}}, {2.5, 0, {3, 0, 0}}, {-2.5, 0, {-3, 0, 0}}};
  for (const auto& c : cases) {
    const auto found = search({}, query_at(c.x, c.y), grid);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->mode, SnapMode::Grid);
    EXPECT_EQ(found->point, c.expected);
  }
  // A zero or tiny spacing gives no result rather than a division by almost nothing.
  for (const float spacing : {0.0f, 1e-10f}) {
    grid.grid_spacing = spacing;
    EXPECT_FALSE(search({}, query_at(2.4, 3.6), grid));
  }
  // Any object snap replaces the grid snap.
  ObjectSnapSettings both = startup_snap_settings();
  both.grid_snap = true;
  // The grid point (2, 4) is about 0.6 px from the cursor and the node about 3 px, so the node
  // wins by being an object snap and not by distance.
  const auto found = search({snap_points({{{5, 5, 0}, SnapPointKind::Node}})}, query_at(2.4, 3.6), both);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->mode, SnapMode::Node);
}

TEST(ObjectSnap, PerpendicularReachesOneSegmentLengthBeyond) {
  ObjectSnapSettings perpendicular = startup_snap_settings();
  perpendicular.enabled_modes = {SnapMode::Perpendicular};
  const std::vector<WireModel> segment{line({0, 0, 0}, {10, 0, 0})};
  EXPECT_FALSE(search(segment, query_at(19, 0), perpendicular));  // no base point
  // The base point is straight above x = 19, so its foot on the segment's line is (19, 0). That is
  // 9 units past the end of a segment 10 long and is accepted; the foot at 21 is 11 past the end
  // and is not.
  perpendicular.base_point = std::array<float, 3>{19, 50, 0};
  const auto found = search(segment, query_at(19, 0), perpendicular);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->point, (Point3d{19, 0, 0}));
  perpendicular.base_point = std::array<float, 3>{21, 50, 0};
  EXPECT_FALSE(search(segment, query_at(21, 0), perpendicular));
}

TEST(ObjectSnap, TangentFromInsideTheCircleFollowsTheCursor) {
  ObjectSnapSettings tangent = startup_snap_settings();
  tangent.enabled_modes = {SnapMode::Tangent};
  // No tangent line can be drawn from a point inside the circle. The result is then the rim point
  // in the cursor's direction: (0, 11) gives (0, 10).
  tangent.base_point = std::array<float, 3>{1, 0, 0};
  WireModel circle;
  circle.name = "5";
  circle.aabb = {-10, -10, 10, 10};
  circle.tangent_geoms.push_back({WireTangentGeom::kCircle, {0, 0, 0, 10, 0, 0}});
  const auto found = search({circle}, query_at(0, 11), tangent);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->mode, SnapMode::Tangent);
  EXPECT_NEAR(found->point[0], 0.0, 1e-5);
  EXPECT_NEAR(found->point[1], 10.0, 1e-5);
  ASSERT_TRUE(found->tangent_geometry);
  // From outside: the tangent point nearer to the cursor.
  tangent.base_point = std::array<float, 3>{20, 0, 0};
  const auto outside = search({circle}, query_at(5, 9), tangent);
  ASSERT_TRUE(outside);
  EXPECT_NEAR(outside->point[0], 5.0, 1e-4);
  EXPECT_NEAR(outside->point[1], std::sqrt(75.0), 1e-4);
}

TEST(ObjectSnap, TrackingLinesAndRays) {
  ObjectSnapSettings tracking = startup_snap_settings();
  tracking.enabled_modes = {SnapMode::Extension};
  tracking.tracked_points = {{0, 0, 0}};
  tracking.tracking_directions = {{{1, 0, 0}}};
  // No wires are needed: the cursor is projected onto the line through the tracked point, so (40,
  // 3) drops to (40, 0).
  const auto along = search({}, query_at(40, 3), tracking);
  ASSERT_TRUE(along);
  EXPECT_EQ(along->mode, SnapMode::Extension);
  EXPECT_EQ(along->point, (Point3d{40, 0, 0}));
  ASSERT_TRUE(along->tracking_source);
  EXPECT_EQ(*along->tracking_source, (Point3d{0, 0, 0}));
  // At or behind the tracked point (t below 0.05): nothing.
  EXPECT_FALSE(search({}, query_at(0.04, 0), tracking));

  // A ray that starts on a wire does not snap to its own start.
  ObjectSnapSettings rays = startup_snap_settings();
  rays.enabled_modes = {SnapMode::Intersection};
  SnapQuery q = query_at(0, 0);
  q.extra_ray = std::pair<Point3d, Point3d>{{0, 0, 0}, {1, 0, 0}};
  EXPECT_FALSE(search({line({0, -10, 0}, {0, 10, 0})}, q, rays));
  // The new query carries no ray, so it has to be set again. This time the wire is crossed 5 units
  // along the ray, away from its start.
  q = query_at(5, 0);
  q.extra_ray = std::pair<Point3d, Point3d>{{0, 0, 0}, {1, 0, 0}};
  const auto hit = search({line({5, -10, 0}, {5, 10, 0})}, q, rays);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->point, (Point3d{5, 0, 0}));
}

TEST(ObjectSnap, ThroughTheIndexAsThroughAllWires) {
  auto wires = std::make_shared<std::vector<WireModel>>();
  // Each step adds two lines that cross at (10i + 2.5, 15), where the first one also has a
  // midpoint snap point. End points, midpoints, crossings and nearest points therefore compete
  // close to one another.
  for (int i = 0; i < 50; ++i) {
    WireModel w = line({i * 10.0, 0, 0}, {i * 10.0 + 5, 30, 0});
    w.name = std::to_string(i + 1);
    w.snap_pts = {{{i * 10.0 + 2.5, 15, 0}, SnapPointKind::Midpoint}};
    wires->push_back(w);
    WireModel cross = line({i * 10.0, 30, 0}, {i * 10.0 + 5, 0, 0}, false);
    cross.name = std::to_string(1000 + i);
    wires->push_back(cross);
  }
  // The index is built from the same vector the overlay receives below. Hits name wires by their
  // position, so the vector must not change in between.
  const pick::InteractionIndex index = pick::InteractionIndex::build(*wires);
  pick::PickView view;
  const SnapQuery base = query_at(0, 0);
  view.matrix = base.view_projection;
  view.viewport = base.viewport;
  // The steps of 3.7 and 5.3 don't divide the pattern's spacing of 10, so the cursor meets each
  // pair of lines at varying offsets.
  for (double x = -3; x < 500; x += 3.7) {
    for (double y = -2; y < 33; y += 5.3) {
      const SnapQuery q = query_at(x, y);
      const ObjectSnapSettings settings = startup_snap_settings();
      const auto overlay = pick::overlay_at_cursor(index, wires, view, q.plane_point, 2 * settings.aperture);
      const auto through_index = find_object_snap(settings, q, InteractionHits::from_overlay(overlay));
      const auto direct = find_object_snap(settings, q, std::span<const WireModel>(*wires));
      // Stopping here on a mismatch keeps the lines below from reading an empty result.
      ASSERT_EQ(through_index.has_value(), direct.has_value()) << x << " " << y;
      if (!direct) continue;
      // The lists visit candidates in another order than the walk, so of two candidates of one
      // kind within 4 square pixels of each other either may stay.
      EXPECT_EQ(through_index->mode, direct->mode) << x << " " << y;
      auto distance = [&](const SnapResult& r) {
        const float dx = r.screen[0] - q.cursor[0], dy = r.screen[1] - q.cursor[1];
        return dx * dx + dy * dy;
      };
      EXPECT_LE(std::fabs(distance(*through_index) - distance(*direct)), 4.0f) << x << " " << y;
    }
  }
}

}  // namespace
}  // namespace vorn::snap
