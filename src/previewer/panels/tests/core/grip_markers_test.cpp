// The drawing area's grip markers: the selection limits, handle order and the 8192 cut, the
// viewport edges, one marker per viewport, the dragged grip, the cache, and object coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "zaruziru/entities/records/curves.hpp"
#include "previewer/panels/grips/grip_markers.hpp"

namespace vorn::previewer::panels {
namespace {

using zaruziru::Handle;
using zaruziru::Vector3;

// A viewport that shows world x, y as pixels.
GripViewport identity_viewport(std::array<float, 4> rect) {
  // The result is measured from the viewport's own corner; build_grip_markers adds the corner of
  // the rectangle. This projection never fails, so the rectangle alone decides which grips are
  // shown.
  return {rect, [](const Vector3& p) -> std::optional<std::array<float, 2>> {
            return std::array<float, 2>{static_cast<float>(p.x), static_cast<float>(p.y)};
          }};
}

// Every entity has `count` grips at (handle mod 100, i) in a 1000 x 1000 viewport.
auto grips_by_handle(std::size_t count) {
  // The count is captured by value because the lambda outlives this function.
  return [count](Handle h) -> std::optional<std::vector<WorldGrip>> {
    std::vector<WorldGrip> grips;
    for (std::size_t i = 0; i < count; ++i) {
      grips.push_back(WorldGrip{i, {static_cast<double>(h.value % 100), static_cast<double>(i), 0.0}, 0, 0});
    }
    return grips;
  };
}

std::vector<Handle> handles(std::size_t n, std::uint64_t first = 1) {
  std::vector<Handle> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(Handle{first + i});
  return out;
}

// Too large a selection gives no markers at all, not those of its first 1000 entities. An empty
// selection gives none either.
TEST(GripMarkers, OneToAThousandSelectedEntities) {
  const GripViewport viewports[] = {identity_viewport({0, 0, 1000, 1000})};
  EXPECT_TRUE(build_grip_markers({}, grips_by_handle(1), viewports, std::nullopt).empty());
  EXPECT_EQ(build_grip_markers(handles(1000), grips_by_handle(1), viewports, std::nullopt).size(), 1000u);
  EXPECT_TRUE(build_grip_markers(handles(1001), grips_by_handle(1), viewports, std::nullopt).empty());
}

// The entities are put in handle order before the cut. If the cut followed the selection order,
// markers would come and go when the same entities were picked in another order.
TEST(GripMarkers, TheCutKeepsTheSameMarkersWhateverTheSelectionOrder) {
  const GripViewport viewports[] = {identity_viewport({0, 0, 1000, 1000})};
  // 1000 entities of 9 grips: 9000 markers, cut to 8192.
  std::vector<Handle> selection = handles(1000, 0x100);
  const std::vector<GripMarker> sorted = build_grip_markers(selection, grips_by_handle(9), viewports, std::nullopt);
  ASSERT_EQ(sorted.size(), kMaxGripMarkers);
  // A fixed seed makes a failing round repeatable.
  std::mt19937 shuffle_with(7);
  for (int round = 0; round < 3; ++round) {
    std::shuffle(selection.begin(), selection.end(), shuffle_with);
    const std::vector<GripMarker> again = build_grip_markers(selection, grips_by_handle(9), viewports, std::nullopt);
    ASSERT_EQ(again.size(), kMaxGripMarkers);
    for (std::size_t i = 0; i < again.size(); ++i) {
      ASSERT_EQ(again[i].handle, sorted[i].handle) << i;
      ASSERT_EQ(again[i].grip, sorted[i].grip) << i;
    }
  }
  EXPECT_EQ(sorted.front().handle, Handle{0x100});
  // The last kept marker has index 8191, and 8191 / 9 = 910. The 910 entities before it fill 8190
  // places, so this one keeps just its first two grips.
  EXPECT_EQ(sorted.back().handle, Handle{0x100 + 8191 / 9});
}

// The first viewport gives 4100 markers and the second is cut to 4092, both for handle 1, so
// handle 2 gets none. The viewports are 5000 high because the grips run down to y = 4099.
TEST(GripMarkers, CutAfterTheViewportThatReachesTheLimit) {
  // Two viewports of 4100 markers each for one entity: 8200, cut to 8192.
  const GripViewport viewports[] = {identity_viewport({0, 0, 1000, 5000}), identity_viewport({0, 0, 1000, 5000})};
  const auto markers = build_grip_markers(handles(2), grips_by_handle(4100), viewports, std::nullopt);
  ASSERT_EQ(markers.size(), kMaxGripMarkers);
  for (const GripMarker& m : markers) EXPECT_EQ(m.handle, Handle{1});
}

// The rectangle starts at (10, 20) and is 100 x 50, so x = 110 and y = 70 are already outside. Two
// touching viewports therefore never both claim a point on their shared edge. NaN and infinity are
// dropped as well.
TEST(GripMarkers, LeftAndTopEdgesCountRightAndBottomDoNot) {
  const WorldGrip grips[] = {{0, {}, 0, 0}, {1, {}, 1, 0}, {2, {}, 0, 2}, {3, {}, 0, 3}, {4, {}, 0, 0}, {5, {}, 0, 0}};
  // Each position belongs to the grip at the same index, so the world positions above can stay
  // empty.
  const std::array<float, 2> screen[] = {{10.0f, 20.0f}, {110.0f, 50.0f}, {50.0f, 70.0f},
                                         {109.99f, 69.99f}, {NAN, 30.0f}, {INFINITY, 30.0f}};
  std::vector<GripMarker> out;
  // A grip is hot when both its handle and its index match the active grip, so grip 3 of this
  // entity is hot and grip 0 is not.
  collect_grip_markers(Handle{5}, grips, screen, {10.0f, 20.0f, 100.0f, 50.0f}, ActiveGrip{Handle{5}, 3}, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].grip, 0u);
  EXPECT_FALSE(out[0].hot);
  EXPECT_EQ(out[1].grip, 3u);
  EXPECT_EQ(out[1].role, 3);
  EXPECT_TRUE(out[1].hot);
}

// Two grips in the two viewports that can project them make 4 markers; the third viewport projects
// nothing and adds none. The list goes through one viewport after the other for an entity.
TEST(GripMarkers, OneMarkerPerViewportThatShowsTheGrip) {
  const GripViewport viewports[] = {
      identity_viewport({0, 0, 500, 500}), identity_viewport({500, 0, 500, 500}),
      {{0, 500, 500, 500}, [](const Vector3&) -> std::optional<std::array<float, 2>> { return std::nullopt; }}};
  const auto markers = build_grip_markers(handles(1, 42), grips_by_handle(2), viewports, std::nullopt);
  ASSERT_EQ(markers.size(), 4u);
  // Index 2 is the first marker of the second viewport: x is 42 inside it, plus its left edge of
  // 500.
  EXPECT_EQ(markers[2].screen[0], 542.0f);
}

// An entity without grips loses its own markers, and the entities after it still get theirs.
TEST(GripMarkers, MissingEntitiesAreDropped) {
  const GripViewport viewports[] = {identity_viewport({0, 0, 1000, 1000})};
  const auto grips_of = [](Handle h) -> std::optional<std::vector<WorldGrip>> {
    if (h.value == 2) return std::nullopt;
    return std::vector<WorldGrip>{WorldGrip{0, {1, 1, 0}, 0, 0}};
  };
  const auto markers = build_grip_markers(handles(3), grips_of, viewports, std::nullopt);
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_EQ(markers[1].handle, Handle{3});
}

// The same key must return the same list without a second build. Each field of the key takes part
// in the comparison, so a change to any one of them asks for a new list.
TEST(GripMarkers, CacheAnswersTheSameListUntilTheKeyChanges) {
  GripOverlayCache cache;
  int builds = 0;
  const auto build = [&] {
    ++builds;
    return std::vector<GripMarker>{GripMarker{}};
  };
  // The sizes are kept as the bit patterns of the floats, which makes the comparison exact: even
  // half a pixel more in width changes the key.
  GripOverlayKey key{1, 2, 3, 4, std::bit_cast<std::uint32_t>(800.0f), std::bit_cast<std::uint32_t>(600.0f), {}};
  const GripMarkers first = cached_grip_markers(cache, key, build);
  EXPECT_EQ(cached_grip_markers(cache, key, build), first);
  EXPECT_EQ(builds, 1);
  const auto changed = [&](auto change) {
    GripOverlayKey k = key;
    change(k);
    const GripMarkers list = cached_grip_markers(cache, k, build);
    cached_grip_markers(cache, key, build);
    // Every build returns equal content, so the difference looked for here is a new list object,
    // not other markers.
    return list != first;
  };
  EXPECT_TRUE(changed([](GripOverlayKey& k) { k.document_stamp += 1; }));
  EXPECT_TRUE(changed([](GripOverlayKey& k) { k.selection_generation += 1; }));
  EXPECT_TRUE(changed([](GripOverlayKey& k) { k.view_changes += 1; }));
  EXPECT_TRUE(changed([](GripOverlayKey& k) { k.entity_edits += 1; }));
  EXPECT_TRUE(changed([](GripOverlayKey& k) { k.width_bits = std::bit_cast<std::uint32_t>(800.5f); }));
  EXPECT_TRUE(changed([](GripOverlayKey& k) { k.active = ActiveGrip{Handle{1}, 0}; }));
  // An old list stays whole for whoever still holds it.
  EXPECT_EQ(first->size(), 1u);
}

// A circle's centre is stored in the coordinate system of its normal. For a normal of (0, 0, -1)
// that system's x axis points along world -x, so a stored x of 5 lies at -5 in the world; with the
// normal up, both systems agree.
TEST(GripMarkers, CirclesFacingDownAreMirroredToTheWorld) {
  zaruziru::Circle circle;
  circle.center = {5, 0, 0};
  circle.radius = 1;
  circle.normal = {0, 0, -1};
  const std::vector<WorldGrip> grips = grip_points_in_world(circle);
  ASSERT_FALSE(grips.empty());
  EXPECT_DOUBLE_EQ(grips[0].position.x, -5.0);
  EXPECT_EQ(grips[0].kind, 1);
  circle.normal = {0, 0, 1};
  EXPECT_DOUBLE_EQ(grip_points_in_world(circle)[0].position.x, 5.0);
}

}  // namespace
}  // namespace vorn::previewer::panels
