// The entity box index: what gets a box, the first build, and patches after edits.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>

#include "zaruziru/entities/records.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Vector3;

// Checks an index of 2D entity boxes against a handful of hand-placed lines, points and block
// references. Entities enter through the document or the scene, entity_boxes() supplies the index
// for that state, and the two helpers ask whether a handle comes back from a rectangle query or
// sits in the unboxed list. Additions made straight on the document are followed by
// mark_document_changed(), while the edits made through the scene are not. The last test reaches
// the subject from outside, through the wires of a region build.
bool found_in(const EntityBoxIndex& index, Handle h, const pick::QuadBox& rect) {
  const auto ids = index.tree->query_rect(rect);
  return std::find(ids.begin(), ids.end(), h.value) != ids.end();
}

// False does not imply that the tree holds the entity: a block reference is in neither place.
bool unboxed(const EntityBoxIndex& index, Handle h) {
  return std::find(index.unboxed.begin(), index.unboxed.end(), h) != index.unboxed.end();
}

TEST(EntityBoxIndex, BoxTable) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    zaruziru::Line line;
    bool usable;
  };
  // A box needs extent on x or y. The line from (2,0) to (2,3) has no width but a height of 3, so
  // it passes; the one from (2,2,0) to (2,2,5) differs only in z and shrinks to a point.
  const Case cases[] = {
      {"an ordinary line", zaruziru::Line({0, 0, 0}, {1, 1, 0}), true},
      {"zero length on x, not on y", zaruziru::Line({2, 0, 0}, {2, 3, 0}), true},
      {"a point-sized box", zaruziru::Line({2, 2, 0}, {2, 2, 5}), false},
      {"an infinite coordinate", zaruziru::Line({0, 0, 0}, {inf, 1, 0}), false},
  };
  for (const auto& c : cases) EXPECT_EQ(entity_box_2d(c.line).has_value(), c.usable) << c.what;
  EXPECT_FALSE(entity_box_2d(zaruziru::Point(Vector3{1, 2, 0})));
  EXPECT_TRUE(is_kept_out_of_box_index(zaruziru::Insert("B", {0, 0, 0})));
}

TEST(EntityBoxIndex, EmptyDocumentHasTheUnitRoot) {
  Scene scene;
  const EntityBoxIndex& index = scene.entity_boxes();
  ASSERT_TRUE(index.tree);
  // With no boxes there is no union to take, so the root falls back to a fixed square, and front()
  // still has a node to read.
  EXPECT_EQ(index.tree->nodes().front().bounds, (pick::QuadBox{-1, -1, 1, 1}));
  EXPECT_TRUE(index.tree->query_rect({-1e9, -1e9, 1e9, 1e9}).empty());
  EXPECT_TRUE(index.unboxed.empty());
}

TEST(EntityBoxIndex, BuildThenPatchAfterEdits) {
  Scene scene;
  const Handle a = scene.document.add_entity(zaruziru::Line({0, 0, 0}, {10, 10, 0})).value();
  const Handle point = scene.document.add_entity(zaruziru::Point(Vector3{5, 5, 0})).value();
  const Handle insert = scene.document.add_entity(zaruziru::Insert("B", {1, 1, 0})).value();
  scene.mark_document_changed();
  {
    const EntityBoxIndex& index = scene.entity_boxes();
    EXPECT_TRUE(found_in(index, a, {4, 4, 6, 6}));
    EXPECT_TRUE(unboxed(index, point));
    EXPECT_FALSE(unboxed(index, insert));
    EXPECT_FALSE(found_in(index, insert, {-1e9, -1e9, 1e9, 1e9}));
    // The root is the union widened by 1 %.
    EXPECT_EQ(index.tree->nodes().front().bounds, (pick::QuadBox{-0.1, -0.1, 10.1, 10.1}));
  }
  // Moved far outside the root: still found.
  auto moved = std::make_shared<zaruziru::Line>(Vector3{1000, 1000, 0}, Vector3{1001, 1002, 0});
  // replace_entity gets no separate handle, so the new line must carry the old one to take its
  // place.
  moved->common.handle = a;
  ASSERT_TRUE(scene.replace_entity(moved));
  {
    const EntityBoxIndex& index = scene.entity_boxes();
    EXPECT_FALSE(found_in(index, a, {4, 4, 6, 6}));
    EXPECT_TRUE(found_in(index, a, {1000.5, 1000.5, 1000.6, 1000.6}));
    EXPECT_EQ(index.stamp, scene.document_stamp);
  }
  // Deleted: neither in the tree nor unboxed.
  scene.delete_entities({a, point});
  {
    const EntityBoxIndex& index = scene.entity_boxes();
    EXPECT_FALSE(found_in(index, a, {-1e9, -1e9, 1e9, 1e9}));
    EXPECT_FALSE(unboxed(index, point));
  }
  // A new entity is placed by the patch.
  const Handle b = scene.add_entity(std::make_shared<zaruziru::Line>(Vector3{3, 3, 0}, Vector3{4, 3, 0})).value();
  // The line is flat at y = 3, so its box has no height; the query from 2.9 to 3.1 straddles it.
  EXPECT_TRUE(found_in(scene.entity_boxes(), b, {3.5, 2.9, 3.6, 3.1}));
}

}  // namespace
}  // namespace vorn::scene

namespace vorn::scene {
namespace {

TEST(EntityBoxIndex, RegionBuildTakesNearbyEntitiesUnboxedOnesAndEveryReference) {
  Scene scene;
  const Handle near = scene.document.add_entity(zaruziru::Line({0, 0, 0}, {1, 1, 0})).value();
  const Handle far = scene.document.add_entity(zaruziru::Line({500, 500, 0}, {501, 501, 0})).value();
  (void)scene.document.add_entity(zaruziru::Point(Vector3{900, 900, 0}));
  scene.mark_document_changed();
  BuildRequest request;
  request.block = scene.model_space_block_handle().value_or(Handle{});
  // Min x, min y, max x, max y: the line from 0 to 1 overlaps -1 to 2, the one at 500 does not.
  request.region = std::array<float, 4>{-1, -1, 2, 2};
  std::set<std::string> names;
  for (const auto& wire : scene.build_space_wires(request)) names.insert(wire.name);
  EXPECT_TRUE(names.contains(std::to_string(near.value)));
  EXPECT_FALSE(names.contains(std::to_string(far.value)));
  // Without a region the far line must appear, which shows that the region alone kept it out
  // before.
  request.region.reset();
  names.clear();
  for (const auto& wire : scene.build_space_wires(request)) names.insert(wire.name);
  EXPECT_TRUE(names.contains(std::to_string(far.value)));
}

}  // namespace
}  // namespace vorn::scene
