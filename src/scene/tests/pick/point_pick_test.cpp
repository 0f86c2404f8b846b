/*
 * Exercises picking at one window point across wires, hatches and meshes, with one plan view whose
 * world origin sits at window (512, 512). Wire cases run on an overlay without candidate lists,
 * and several are repeated through an index, which must give the same answer. Hatches and meshes
 * are picked by handle, optionally restricted to a candidate set or filter, with ties going to the
 * lowest handle.
 */
#include "scene/pick/point_pick.hpp"

#include <limits>

#include <gtest/gtest.h>

#include "pick_test_support.hpp"
#include "scene/pick/mesh_candidates.hpp"

namespace vorn::pick {
namespace {

// 1 px a unit: window = (512 + x, 512 - y).
PickView pick_view() { return test::plan_view(1024, 1024, 1); }

// The overlay has no candidate lists, so picking is not narrowed by an index. It takes shared
// ownership of the wires, which keeps them alive after this function returns.
InteractionOverlay walk_all(std::vector<WireModel> wires) {
  return InteractionOverlay::all_absent(std::make_shared<const std::vector<WireModel>>(std::move(wires)));
}

// A miss comes back as an empty string, so test wires need non-empty names for a hit to be told
// apart from a miss.
std::string picked(const InteractionOverlay& overlay, WindowPoint p, bool weights, float tolerance) {
  const std::string* name = pick_at_point(p, overlay, pick_view(), weights, tolerance);
  return name ? *name : "";
}

// The same wires through an index and the overlay of the cursor, as the pointer handler picks.
std::string picked_through_index(const std::vector<WireModel>& wires, WindowPoint p, bool weights, float tolerance) {
  const auto list = std::make_shared<const std::vector<WireModel>>(wires);
  const InteractionIndex index = InteractionIndex::build(*list);
  const PickView view = pick_view();
  // The cursor is converted back to world coordinates by inverting the view: window (550, 507.1)
  // becomes (38, 4.9). The pick below still takes the window point, so both must describe the same
  // place.
  const InteractionOverlay overlay = overlay_at_cursor(index, list, view, {p.x - 512.0, 512.0 - p.y, 0}, 16);
  const std::string* name = pick_at_point(p, overlay, view, weights, tolerance);
  return name ? *name : "";
}

TEST(PointPick, ToleranceIsAtLeastOnePixelAndStrict) {
  const std::vector<WireModel> wires{test::polyline("1", {{0, 0, 0}, {100, 0, 0}})};
  struct Case {
    float dy, tolerance;
    bool weights;
    float weight;
    bool hit;
  };
  // The wire lies on window y = 512, so dy is the distance in pixels. A tolerance of 0 still gives
  // a reach of 1, which 0.9 meets and 1.0 does not. With weights on, a 10 px line reaches half its
  // width, so 4.9 hits; with weights off the same distance misses. A NaN tolerance falls back to
  // the one pixel minimum.
  const Case cases[] = {
      {0.9f, 0.0f, false, 1, true}, {1.0f, 0.0f, false, 1, false}, {4.9f, 1.0f, true, 10, true},
      {4.9f, 1.0f, false, 10, false}, {7.5f, 8.0f, false, 1, true}, {0.5f, std::numeric_limits<float>::quiet_NaN(), false, 1, true},
  };
  for (const auto& c : cases) {
    std::vector<WireModel> w = wires;
    w[0].line_weight_px = c.weight;
    const WindowPoint p{550, 512 - c.dy};
    EXPECT_EQ(picked(walk_all(w), p, c.weights, c.tolerance) == "1", c.hit) << c.dy << " " << c.tolerance;
    EXPECT_EQ(picked_through_index(w, p, c.weights, c.tolerance) == "1", c.hit) << c.dy << " " << c.tolerance;
  }
}

TEST(PointPick, OnlyPointsInsideTheViewportArePicked) {
  // World x = 512 puts the wire on window x = 1024, the right edge. The edge itself counts as
  // inside; 1024.5 is only half a pixel from the wire, well within the tolerance of 8, and is
  // still rejected.
  const auto overlay = walk_all({test::polyline("1", {{512, -100, 0}, {512, 100, 0}})});
  EXPECT_EQ(picked(overlay, {1024, 512}, false, 8), "1");
  EXPECT_EQ(picked(overlay, {1024.5f, 512}, false, 8), "");
}

TEST(PointPick, NearestSegmentWinsAndTiesKeepTheFirst) {
  // The cursor is at world y = 0, so the distances are 3, 2 and 2. The farther wire comes first to
  // show that distance outranks order, while the two at 2 are settled by order.
  const std::vector<WireModel> wires{test::polyline("far", {{0, 3, 0}, {100, 3, 0}}),
                                     test::polyline("near", {{0, -2, 0}, {100, -2, 0}}),
                                     test::polyline("same", {{0, 2, 0}, {100, 2, 0}})};
  EXPECT_EQ(picked(walk_all(wires), {550, 512}, false, 8), "near");
  EXPECT_EQ(picked_through_index(wires, {550, 512}, false, 8), "near");
  const std::vector<WireModel> tied{wires[1], wires[2]};
  EXPECT_EQ(picked(walk_all(tied), {550, 512}, false, 8), "near");
}

TEST(PointPick, SegmentsComeBeforeFillsAndSmallGlyphsWin) {
  WireModel fill;
  fill.name = "fill";
  test::add_triangle(fill.fill_tris, {-50, -50, 0}, {50, -50, 0}, {0, 50, 0});
  test::set_box(fill);
  const std::vector<WireModel> wires{fill, test::polyline("line", {{-40, 5, 0}, {40, 5, 0}})};
  // The cursor is inside the fill and 5 px from the line. The line wins because it is within the
  // tolerance of 8, even though the fill comes first in the list.
  EXPECT_EQ(picked(walk_all(wires), {512, 512}, false, 8), "line");
  EXPECT_EQ(picked(walk_all({fill}), {512, 512}, false, 8), "fill");

  WireModel big, small;
  big.name = "big";
  small.name = "small";
  test::add_glyph(big, -20, -20, 20, 20);
  test::add_glyph(small, -2, -2, 3, 3);
  test::set_box(big);
  test::set_box(small);
  // Both glyph boxes contain the cursor, 40 x 40 against 5 x 5. The big one is listed first, so
  // order cannot explain the result.
  EXPECT_EQ(picked(walk_all({big, small}), {512, 512}, false, 8), "small");
  EXPECT_EQ(picked_through_index({big, small}, {512, 512}, false, 8), "small");
}

TEST(PointPick, AnEmptySegmentListSkipsTheSegmentStage) {
  auto overlay = walk_all({test::polyline("1", {{0, 0, 0}, {100, 0, 0}})});
  overlay.wires = std::vector<std::uint32_t>{0};
  // A list that is present but empty means no segment qualifies, unlike an absent list, which sets
  // no limit. The cursor lies exactly on the wire, so a hit here would mean the two were confused.
  overlay.hits(PieceKind::Segments) = std::vector<WirePart>{};
  EXPECT_EQ(picked(overlay, {550, 512}, false, 8), "");
}

TEST(PointPick, HatchesGoToTheLowestHandle) {
  const PickView view = pick_view();
  HatchModel square;
  square.boundary = std::make_shared<std::vector<std::array<float, 2>>>(
      std::vector<std::array<float, 2>>{{-10, -10}, {10, -10}, {10, 10}, {-10, 10}});
  HatchByHandle hatches;
  // Handles go in out of order, so the expected 12 cannot come from insertion order. The copies
  // share one boundary through its shared pointer.
  for (std::uint64_t h : {90, 12, 55, 31}) hatches.emplace(h, square);
  EXPECT_EQ(point_hits_any({512, 512}, hatches, view, nullptr), 12u);
  const HandleSet some{55, 90};
  EXPECT_EQ(point_hits_any({512, 512}, hatches, view, &some), 55u);
  // An empty set allows no handle, whereas the null pointer used above means no restriction.
  const HandleSet none;
  EXPECT_FALSE(point_hits_any({512, 512}, hatches, view, &none));
  EXPECT_FALSE(point_hits_any({600, 512}, hatches, view, nullptr));

  HatchListByHandle lists;
  lists[40] = {square};
  // Handle 8 is the lowest but has no hatches, so it cannot be hit and 20 wins.
  lists[8] = {};
  lists[20] = {square, square};
  EXPECT_EQ(pick_fill_at_point({512, 512}, lists, view, nullptr), 20u);
  const HandleSet forty{40, 1000};
  EXPECT_EQ(pick_fill_at_point({512, 512}, lists, view, &forty), 40u);
  EXPECT_FALSE(pick_fill_at_point({-1, 512}, lists, view, nullptr));
}

struct TestMesh {
  std::string name;
  std::vector<Point3f> verts, verts_low;
  std::vector<std::uint32_t> indices;
};
struct TestMeshSet {
  std::vector<TestMesh> lods;
};

// Two triangles share the diagonal from corner 0 to corner 2. The low parts stay empty, so the
// vertices carry single precision only.
TestMesh flat_square(std::string name, float half, float z) {
  return {std::move(name), {{-half, -half, z}, {half, -half, z}, {half, half, z}, {-half, half, z}}, {}, {0, 1, 2, 0, 2, 3}};
}

TEST(PointPick, MeshesNearestInDepthThenLowestHandle) {
  const PickView view = pick_view();
  const std::vector<TestMeshSet> sets{
      {{flat_square("30", 10, 0)}},
      {{flat_square("20", 10, -5)}},  // farther (depth grows with -z here)
      {{flat_square("10", 10, 0)}},
      {{flat_square("40", 10, 0), flat_square("40", 1, 0)}},
      {{}},
      {{flat_square("name", 10, 0)}},
  };
  // Of six sets, four remain: the one without a mesh and the one whose name is not a number are
  // dropped.
  const auto all = pickable_mesh_sets<TestMeshSet>(sets, [](std::uint64_t) { return true; });
  ASSERT_EQ(all.size(), 4u);
  // Depth here is 0.5 + 0.001 z: the set at z = -5 lies in front.
  EXPECT_EQ(pick_handles_at_point({512, 512}, view, all, false), 20u);
  // Equal depths: the lowest handle, whatever the order of the sets.
  const auto level = pickable_mesh_sets<TestMeshSet>(sets, [](std::uint64_t h) { return h != 20; });
  EXPECT_EQ(pick_handles_at_point({512, 512}, view, level, false), 10u);
  // With the last level, the set of 40 covers only its middle.
  const auto only40 = pickable_mesh_sets<TestMeshSet>(sets, [](std::uint64_t h) { return h == 40; });
  // Window x = 517 is world x = 5, inside the first level's half-width of 10 but outside the last
  // level's 1. The final argument chooses between those levels.
  EXPECT_TRUE(pick_handles_at_point({517, 512}, view, only40, false));
  EXPECT_FALSE(pick_handles_at_point({517, 512}, view, only40, true));

  // Position 99 lies past the end of the six sets and candidate 77 has no positions; neither may
  // produce an entry or a bad access.
  const MeshPositions positions{{40, {3, 99}}, {30, {0}}};
  const HandleSet candidates{30, 40, 77};
  const auto listed = candidate_mesh_sets<TestMeshSet>(sets, positions, candidates, [](std::uint64_t) { return true; });
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].handle, 30u);
  EXPECT_EQ(listed[1].handle, 40u);
}

}  // namespace
}  // namespace vorn::pick
