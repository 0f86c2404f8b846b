// The draw-depth index: keys spread evenly per block, the block's sort table, and patches after edits.

#include <gtest/gtest.h>

#include "zaruziru/entities/records.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Handle;
using zaruziru::Line;

Handle add_line(Scene& scene) {
  auto h = scene.document.add_entity(Line({0, 0, 0}, {1, 0, 0}));
  return *h;
}

float depth_of(const Scene& scene, Handle h) { return scene.draw_depth_index()->at(h).depth; }

TEST(DrawDepthIndex, ThreeEntitiesSpreadOverTheRange) {
  Scene scene;
  const Handle a = add_line(scene), b = add_line(scene), c = add_line(scene);
  auto index = scene.draw_depth_index();
  EXPECT_FLOAT_EQ(index->at(a).depth, -0.37252903f);
  EXPECT_FLOAT_EQ(index->at(b).depth, 0.0f);
  EXPECT_FLOAT_EQ(index->at(c).depth, 0.37252903f);
  EXPECT_FLOAT_EQ(index->at(a).span, static_cast<float>(200'000'000.0 / 1073741824.0));
  EXPECT_EQ(scene.draw_depth_index(), index);
}

TEST(DrawDepthIndex, SortTableMovesAnEntityLast) {
  Scene scene;
  const Handle a = add_line(scene), b = add_line(scene), c = add_line(scene);
  zaruziru::SortEntitiesTable table;
  table.handle = scene.document.allocate_handle();
  table.block_owner = *scene.model_space_block_handle();
  table.set_sort_handle(a, Handle{c.value + 100});
  scene.document.insert_object(std::move(table));
  EXPECT_LT(depth_of(scene, b), depth_of(scene, c));
  EXPECT_LT(depth_of(scene, c), depth_of(scene, a));
}

TEST(DrawDepthIndex, AddedEntitiesPatchUntilTheRangeEnds) {
  Scene scene;
  const Handle a = add_line(scene), b = add_line(scene), c = add_line(scene);
  auto first = scene.draw_depth_index();
  scene.document.remove_entity(a);
  scene.invalidate_handles({{a, ChangeKind::Removed}});
  auto after_delete = scene.draw_depth_index();
  EXPECT_FALSE(after_delete->contains(a));
  EXPECT_FLOAT_EQ(after_delete->at(b).depth, 0.0f);
  EXPECT_EQ(first->size(), 3u);  // the holder of the old index keeps it
  // Keys now 0 and 400,000,000: the next entity gets 800,000,000 with span 200,000,000.
  const Handle d = add_line(scene);
  scene.invalidate_handles({{d, ChangeKind::Added}});
  auto patched = scene.draw_depth_index();
  EXPECT_FLOAT_EQ(patched->at(d).depth, static_cast<float>(800'000'000.0 / 1073741824.0));
  EXPECT_FLOAT_EQ(patched->at(d).span, static_cast<float>(200'000'000.0 / 1073741824.0));
  EXPECT_FLOAT_EQ(patched->at(c).depth, 0.37252903f);
  // Another one would pass 1,000,000,000: the index is built again, evenly.
  const Handle e = add_line(scene);
  scene.invalidate_handles({{e, ChangeKind::Added}});
  auto rebuilt = scene.draw_depth_index();
  EXPECT_FLOAT_EQ(rebuilt->at(b).depth, static_cast<float>(-480'000'000.0 / 1073741824.0));
  EXPECT_LT(rebuilt->at(d).depth, rebuilt->at(e).depth);
}

TEST(DrawDepthIndex, ModifiedOnlyKeepsTheIndexAndMeshesHaveNoDepth) {
  Scene scene;
  const Handle a = add_line(scene);
  const Handle mesh = *scene.document.add_entity(zaruziru::Mesh());
  auto index = scene.draw_depth_index();
  EXPECT_FALSE(index->contains(mesh));
  scene.invalidate_handles({{a, ChangeKind::Modified}});
  EXPECT_EQ(scene.draw_depth_index(), index);
}

// One record of a block sits at key 0 with span 400,000,000: an entity after it steps by 1, one
// before it by twice the span.
TEST(DrawDepthIndex, OneRecordListsStepByOneAfterAndTwiceTheSpanBefore) {
  for (const bool before : {false, true}) {
    Scene scene;
    zaruziru::BlockRecord record("B");
    record.handle = scene.document.allocate_handle();
    (void)scene.document.block_records.add(record);
    Line line({0, 0, 0}, {1, 0, 0});
    line.common.owner_handle = record.handle;
    line.common.handle = Handle{0x5000};
    const Handle only = *scene.document.add_entity(line);
    EXPECT_FLOAT_EQ(scene.draw_depth_index()->at(only).depth, 0.0f);
    line.common.handle = Handle{before ? 0x4000u : 0x6000u};
    const Handle added = *scene.document.add_entity(line);
    scene.invalidate_handles({{added, ChangeKind::Added}});
    const double key = before ? -800'000'000.0 : 1.0;
    EXPECT_FLOAT_EQ(scene.draw_depth_index()->at(added).depth, static_cast<float>(key / 1073741824.0)) << before;
  }
}

}  // namespace
}  // namespace vorn::scene
