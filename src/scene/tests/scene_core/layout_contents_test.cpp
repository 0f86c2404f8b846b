// The layout's pictures, hatch fills and wipeout fills: which edits let each cached list be reused,
// and what selecting everything selects.

#include <gtest/gtest.h>

#include <memory>

#include "zaruziru/entities/records.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Handle;

// Checks when a scene hands back the same cached image, hatch and wipeout lists and when it makes
// new ones, then which handles selecting everything yields. Small factories make the entities,
// LayoutScene puts a line, a hatch and a block reference into a fresh scene, and lists_of takes
// the three lists before and after an edit. Reuse is judged by comparing the lists' shared
// pointers, so a new list with equal contents counts as rebuilt.
zaruziru::EntityPtr layout_line(const char* layer = "0") {
  auto line = std::make_shared<zaruziru::Line>(zaruziru::Vector3{0, 0, 0}, zaruziru::Vector3{1, 0, 0});
  line->common.layer = layer;
  return line;
}

zaruziru::EntityPtr layout_hatch() {
  auto hatch = std::make_shared<zaruziru::Hatch>();
  zaruziru::HatchBoundaryPath outer;
  const zaruziru::Vector2 corners[] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  // The modulo closes the square: the last edge runs from corner 3 at (0,2) back to corner 0.
  for (int i = 0; i < 4; ++i) outer.edges.push_back(zaruziru::HatchLineEdge{corners[i], corners[(i + 1) % 4]});
  hatch->boundary_paths = {outer};
  hatch->solid_fill = true;
  return hatch;
}

// Moves a clone and swaps it in through the scene, so that the edit passes through replace_entity.
// The handle must exist, as the lookup is dereferenced unchecked. A failed assertion leaves only
// this helper, not the calling test.
void move_entity(Scene& scene, Handle h) {
  zaruziru::EntityPtr moved = scene.document.get_entity(h)->clone();
  moved->translate({5, 0, 0});
  ASSERT_TRUE(scene.replace_entity(moved));
}

struct Lists {
  Scene::SharedImages images;
  Scene::SharedFills hatches;
  Scene::SharedFills wipeouts;
};

Lists lists_of(const Scene& scene) { return {scene.layout_images(), scene.layout_hatches(), scene.layout_wipeouts()}; }

struct LayoutScene {
  Scene scene;
  Handle line, hatch, reference;
  LayoutScene() {
    line = *scene.add_entity(layout_line());
    hatch = *scene.add_entity(layout_hatch());
    // The test adds no block of this name, so the reference brings no content, yet moving or
    // selecting it still renews the hatch list.
    reference = *scene.add_entity(std::make_shared<zaruziru::Insert>("NOTHING", zaruziru::Vector3{0, 0, 0}));
  }
};

TEST(LayoutContents, TheHatchListHoldsTheLayoutsHatch) {
  LayoutScene s;
  const Lists lists = lists_of(s.scene);
  ASSERT_EQ(lists.hatches->size(), 1u);
  EXPECT_TRUE(lists.images->empty());
  EXPECT_TRUE(lists.wipeouts->empty());
}

TEST(LayoutContents, EachListRebuildsOnlyForTheEditsThatCanChangeIt) {
  struct Case {
    const char* edit;
    bool images_reused, hatches_reused, wipeouts_reused;
  };
  // True means the list from before the edit comes back. Selecting a hatch or a reference renews
  // the hatch list although no geometry changes, while the same edits leave images and wipeouts
  // alone.
  const Case cases[] = {
      {"move a line", true, true, true},
      {"move a block reference", true, false, true},
      {"move a hatch", true, false, true},
      {"delete a hatch", true, false, true},
      {"delete a line", true, true, true},
      {"select a line", true, true, true},
      {"select a hatch", true, false, true},
      {"select a block reference", true, false, true},
      {"whole-document change", false, false, false},
      {"delete an entity without recorded flags", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    LayoutScene s;
    Scene& scene = s.scene;
    // Fills the caches before the edit; without this there would be nothing to reuse.
    const Lists before = lists_of(scene);
    const std::string edit = c.edit;
    if (edit == "move a line") move_entity(scene, s.line);
    if (edit == "move a block reference") move_entity(scene, s.reference);
    if (edit == "move a hatch") move_entity(scene, s.hatch);
    if (edit == "delete a hatch") scene.delete_entities({s.hatch});
    if (edit == "delete a line") scene.delete_entities({s.line});
    if (edit == "select a line") scene.select_handle(s.line, true);
    if (edit == "select a hatch") scene.select_handle(s.hatch, true);
    if (edit == "select a block reference") scene.select_handle(s.reference, true);
    if (edit == "whole-document change") scene.mark_document_changed();
    if (edit == "delete an entity without recorded flags") {
      // Removing the line behind the scene's back leaves a notice with just its handle and the
      // kind of change. Nothing tells that it was a line, so all three lists are renewed, unlike
      // after delete_entities.
      ASSERT_TRUE(scene.document.remove_entity(s.line));
      scene.invalidate_handles({{s.line, ChangeKind::Removed}});
    }
    const Lists after = lists_of(scene);
    EXPECT_EQ(after.images == before.images, c.images_reused);
    EXPECT_EQ(after.hatches == before.hatches, c.hatches_reused);
    EXPECT_EQ(after.wipeouts == before.wipeouts, c.wipeouts_reused);
    const Handle block = *scene.current_space_block_handle();
    // A reused list must also be stamped as current. Images are keyed by block alone, the two
    // fills by block and layout name.
    EXPECT_EQ(scene.layout_image_cache.at(block).stamp, scene.document_stamp);
    EXPECT_EQ(scene.layout_hatch_cache.at({block, "Model"}).stamp, scene.document_stamp);
    EXPECT_EQ(scene.layout_wipeout_cache.at({block, "Model"}).stamp, scene.document_stamp);
  }
}

TEST(LayoutContents, AnEntryOlderThanTheHistoryIsRebuilt) {
  LayoutScene s;
  const Lists first = lists_of(s.scene);
  // Line moves by themselves renew no list, so only the length of the history matters here.
  // Exactly kCapacity changes still reach back to the cached entries.
  for (std::size_t i = 0; i < ChangeHistory::kCapacity; ++i) move_entity(s.scene, s.line);
  const Lists kept = lists_of(s.scene);
  EXPECT_EQ(kept.images, first.images);
  EXPECT_EQ(kept.hatches, first.hatches);
  EXPECT_EQ(kept.wipeouts, first.wipeouts);
  // The lists_of call above brought the entries up to date, so counting starts afresh: kCapacity +
  // 1 moves are one more than the history holds, and the gap forces a rebuild.
  for (std::size_t i = 0; i < ChangeHistory::kCapacity + 1; ++i) move_entity(s.scene, s.line);
  const Lists rebuilt = lists_of(s.scene);
  EXPECT_NE(rebuilt.images, kept.images);
  EXPECT_NE(rebuilt.hatches, kept.hatches);
  EXPECT_NE(rebuilt.wipeouts, kept.wipeouts);
}

TEST(SelectAll, TheLayoutsEntitiesInBlockOrderWithoutLockedOnes) {
  Scene scene;
  zaruziru::Layer locked("LOCKED");
  locked.locked = true;
  locked.handle = scene.document.allocate_handle();
  (void)scene.document.layers.add(locked);
  const Handle a = *scene.add_entity(layout_line());
  const Handle on_locked = *scene.add_entity(layout_line("LOCKED"));
  const Handle b = *scene.add_entity(layout_hatch());
  auto hidden = layout_line();
  hidden->common.invisible = true;
  const Handle invisible = *scene.add_entity(hidden);
  const std::vector<Handle> all = scene.selectable_layout_handles();
  // Comparing vectors checks the order too: the line comes before the hatch, as they were added.
  EXPECT_EQ(all, (std::vector<Handle>{a, b}));
  (void)on_locked;
  (void)invisible;
}

TEST(SelectAll, APaperLayoutWithoutItsBlockSelectsNothing) {
  Scene scene;
  (void)scene.add_entity(layout_line());
  // The line was added under the default layout. Switching to a name with no block must give an
  // empty list, not fall back to model space.
  scene.layout_name = "Layout9";
  EXPECT_TRUE(scene.selectable_layout_handles().empty());
}

}  // namespace
}  // namespace vorn::scene
