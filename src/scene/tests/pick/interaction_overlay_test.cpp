/*
 * Checks how a rectangle or a cursor position becomes an overlay: a list of wire indices plus one
 * list of wire parts per piece kind. The tests that need wires share one four-wire fixture and
 * build an index from it, so the numbers they expect are positions in that fixture unless a key
 * map has translated them. Throughout, an absent list (not queried) is kept apart from a present
 * but empty one (queried, nothing found).
 */
#include "scene/pick/interaction_overlay.hpp"

#include <limits>

#include <gtest/gtest.h>

#include "pick_test_support.hpp"

namespace vorn::pick {
namespace {

// Order matters: the tests name these wires by index, 0 to 3, so inserting or reordering one
// changes the expected lists.
WireList overlay_wires() {
  auto wires = std::make_shared<std::vector<WireModel>>();
  wires->push_back(test::polyline("10", {{0, 0, 0}, {10, 0, 0}}));
  wires->push_back(test::polyline("11", {{100, 100, 0}, {110, 100, 0}}));
  WireModel unboxed = test::polyline("12", {{500, 500, 0}, {510, 500, 0}});
  // Infinite bounds overlap any rectangle, so the box can never rule this wire out, although its
  // only segment lies near (500, 500).
  unboxed.aabb = {-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                  std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
  wires->push_back(unboxed);
  // The non-numeric name yields no key, so this wire can be hit by index but not translated.
  wires->push_back(test::polyline("layer-name", {{1, 1, 0}, {2, 2, 0}}));
  return wires;
}

TEST(InteractionOverlay, UnboxedWiresAreAlwaysInListZero) {
  const WireList wires = overlay_wires();
  const InteractionIndex index = InteractionIndex::build(*wires);
  // A rectangle that hits nothing: eight present lists, list 0 still holding the unboxed wire.
  const InteractionOverlay empty = overlay_query(index, wires, {-1000, -1000, -999, -999});
  EXPECT_EQ(*empty.wires, (std::vector<std::uint32_t>{2}));
  for (const auto& list : empty.pieces) {
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->empty());
  }
  EXPECT_TRUE(empty.world_rect);
  EXPECT_FALSE(empty.window_query);

  const InteractionOverlay near = overlay_query(index, wires, {-1, -1, 3, 3});
  EXPECT_EQ(*near.wires, (std::vector<std::uint32_t>{0, 2, 3}));
  // Wire 2 is listed above but has no segment here, since its geometry is far from the rectangle.
  EXPECT_EQ(*near.hits(PieceKind::Segments), (std::vector<WirePart>{{0, 0}, {3, 0}}));

  const PickView view = test::plan_view(200, 200, 1);
  // At 1 px a unit with the origin at (100, 100), this window covers world -5 to 5, so it finds
  // the same wires as the rectangle above.
  const InteractionOverlay window = hits_by_kind(index, wires, {95, 95, 105, 105}, view);
  EXPECT_EQ(*window.wires, (std::vector<std::uint32_t>{0, 2, 3}));
  EXPECT_TRUE(window.window_query);
  EXPECT_TRUE(window.window_rect);
  EXPECT_FALSE(window.world_rect);
}

TEST(InteractionOverlay, TranslationDropsWiresWithoutKeys) {
  const WireList wires = overlay_wires();
  const InteractionIndex index = InteractionIndex::build(*wires);
  KeyMap map{{{10, 0}, 5}, {{11, 0}, 6}, {{12, 0}, 7}};
  const WorldRect all{-1000, -1000, 1000, 1000};
  const InteractionOverlay mapped = overlay_query_cells(index, wires, map, all, all);
  EXPECT_EQ(*mapped.wires, (std::vector<std::uint32_t>{5, 6, 7}));
  for (const WirePart& p : *mapped.hits(PieceKind::Segments)) EXPECT_GE(p.wire, 5u);
  EXPECT_EQ(mapped.hits(PieceKind::Segments)->size(), 3u);  // not the wire named "layer-name"
  // Index 0 has a key that the map lacks and index 3 has no key; both are dropped.
  EXPECT_EQ(remap_wire_hits(index, {0, 1, 3}, {{{11, 0}, 1}}), (std::vector<std::uint32_t>{1}));
  // The result is sorted without duplicates, and (12, 0) appears although index 2 was not passed
  // in.
  EXPECT_EQ(append_query_items(index, {3, 1, 0, 1}), (std::vector<WireKey>{{10, 0}, {11, 0}, {12, 0}}));
}

TEST(InteractionOverlay, MergeUnitesPresentListsOnly) {
  InteractionOverlay target, other;
  target.hits(PieceKind::KeyVertices) = std::vector<WirePart>{{1, 4}, {2, 0}};
  other.hits(PieceKind::KeyVertices) = std::vector<WirePart>{{2, 0}};
  other.hits(PieceKind::Segments) = std::vector<WirePart>{{0, 0}};
  target.wires = std::vector<std::uint32_t>{3};
  other.wires = std::vector<std::uint32_t>{1, 3};
  merge_hits(target, std::move(other));
  EXPECT_EQ(*target.hits(PieceKind::KeyVertices), (std::vector<WirePart>{{1, 4}, {2, 0}}));
  // The target never had this list, so the other overlay's segments are not taken over.
  EXPECT_FALSE(target.hits(PieceKind::Segments));
  EXPECT_EQ(*target.wires, (std::vector<std::uint32_t>{1, 3}));
}

TEST(InteractionOverlay, CursorSquareInPlanAndOtherViews) {
  // 2 px a unit: a 16 px radius is 8 units.
  const PickView plan = test::plan_view(256, 256, 2, {10, 10, 0});
  const CursorQuery world = cursor_query(plan, {3, 4, 0}, 16);
  ASSERT_TRUE(world.world);
  EXPECT_EQ(*world.world, (WorldRect{-5, -4, 11, 12}));
  EXPECT_FALSE(world.window);

  const PickView tilted = test::perspective_view(200, 100, {0, 0, 10});
  const CursorQuery window = cursor_query(tilted, {0, 0, 0}, 16);
  ASSERT_TRUE(window.window);
  // The point projects to the window's centre (100, 50), and the radius stays in pixels: 100 - 16
  // = 84, 50 - 16 = 34.
  EXPECT_EQ(*window.window, (WindowRect{84, 34, 116, 66}));
  // Behind the eye no square can be formed, and the overlay lists nothing (all absent).
  EXPECT_FALSE(cursor_query(tilted, {0, 0, 20}, 16).window);
  const WireList wires = overlay_wires();
  const InteractionOverlay absent = overlay_at_cursor(InteractionIndex::build(*wires), wires, tilted, {0, 0, 20}, 16);
  EXPECT_FALSE(absent.wires);
  for (const auto& list : absent.pieces) EXPECT_FALSE(list);
  EXPECT_EQ(absent.wire_list, wires);

  PickView flat = plan;
  // With zero x and y scale, a pixel radius has no finite world size.
  flat.matrix[0] = flat.matrix[5] = 0.0f;
  EXPECT_FALSE(cursor_query(flat, {0, 0, 0}, 16).world);
}

}  // namespace
}  // namespace vorn::pick
