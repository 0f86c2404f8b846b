// The selection, its digests and generation, related group members and the focus.

#include <gtest/gtest.h>

#include "zaruziru/entities/records.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Handle;

// The group takes ownership of the member list and the scene's document then takes the group, so
// callers get back only the handle under which it was inserted.
Handle add_group(Scene& scene, std::vector<Handle> members, bool selectable) {
  zaruziru::Group group;
  group.handle = scene.document.allocate_handle();
  group.entities = std::move(members);
  group.selectable = selectable;
  // Copied out before the insertion because the group is moved from there and should not be read
  // afterwards.
  const Handle h = group.handle;
  scene.document.insert_object(std::move(group));
  return h;
}

Handle add_line(Scene& scene) { return *scene.document.add_entity(zaruziru::Line({0, 0, 0}, {1, 0, 0})); }

// The test adds no entities for these two handles, yet the digest is fixed to one literal. A
// change in how handles are hashed or combined therefore fails here, and an empty selection must
// give exactly zero.
TEST(Selection, DigestOfHandlesOneAndTwo) {
  Scene scene;
  scene.set_selected_handles({Handle{1}, Handle{2}});
  const SelectionSnapshot s = scene.selection_cache();
  EXPECT_EQ(s.digest_all, 0xA2598ACB81DE843Dull);
  EXPECT_EQ(s.digest_fills, 0u);
  scene.clear_selection();
  EXPECT_EQ(scene.selection_cache().digest_all, 0u);
}

TEST(Selection, GenerationMovesOnlyWhenTheSelectionChanges) {
  Scene scene;
  const std::uint64_t g = scene.selection_generation;
  // Clearing counts as a change even on a fresh scene, so the later expectations start from g + 1.
  // Setting an equal set, by contrast, leaves the counter alone.
  scene.clear_selection();
  EXPECT_EQ(scene.selection_generation, g + 1);
  scene.set_selected_handles({Handle{5}});
  EXPECT_EQ(scene.selection_generation, g + 2);
  scene.set_selected_handles({Handle{5}});
  EXPECT_EQ(scene.selection_generation, g + 2);
  scene.set_selected_handles({Handle{5}, Handle{6}});
  EXPECT_EQ(scene.selection_generation, g + 3);
}

TEST(Selection, RelatedMembersOfSelectableGroupsOnly) {
  Scene scene;
  const Handle a = add_line(scene), b = add_line(scene), c = add_line(scene), d = add_line(scene);
  add_group(scene, {a, b}, true);
  add_group(scene, {c, d}, false);
  scene.select_with_related({a});
  EXPECT_EQ(scene.selected_handles, (HandleSet{a, b}));
  // Selecting adds to what is already selected: a and b stay from the first call. Only c joins
  // them, since its group is not selectable and d is not pulled in.
  scene.select_with_related({c});
  EXPECT_EQ(scene.selected_handles, (HandleSet{a, b, c}));
}

TEST(Selection, FocusWithinOneGroupKeepsTheGeneration) {
  Scene scene;
  const Handle a = add_line(scene), b = add_line(scene), outside = add_line(scene);
  add_group(scene, {a, b}, true);
  scene.set_focus_handle(a);
  const std::uint64_t g = scene.selection_generation;
  // Moving from a to b stays inside one group, so the related set is {a, b} both times and the
  // counter holds. The line outside belongs to no group, so its related set is itself alone and
  // the counter moves by one.
  scene.set_focus_handle(b);
  EXPECT_EQ(scene.selection_generation, g);
  scene.set_focus_handle(b);
  EXPECT_EQ(scene.selection_generation, g);
  scene.set_focus_handle(outside);
  EXPECT_EQ(scene.selection_generation, g + 1);
  EXPECT_EQ(*scene.focus_related_handles(), (HandleSet{outside}));
}

TEST(Selection, HiddenEntitiesAreNotShown) {
  Scene scene;
  zaruziru::Layer frozen("F");
  frozen.frozen = true;
  frozen.handle = scene.document.allocate_handle();
  (void)scene.document.layers.add(frozen);
  zaruziru::Line on_frozen({0, 0, 0}, {1, 0, 0});
  on_frozen.common.layer = "F";
  const Handle a = *scene.document.add_entity(on_frozen);
  const Handle b = add_line(scene);
  EXPECT_FALSE(scene.is_entity_shown(a));
  EXPECT_TRUE(scene.is_entity_shown(b));
  // Line b sits on a visible layer, so being listed in one of the skip sets is enough by itself to
  // hide it. A handle that names no entity also counts as not shown.
  scene.skipped_handles[2].insert(b);
  EXPECT_FALSE(scene.is_entity_shown(b));
  EXPECT_FALSE(scene.is_entity_shown(Handle{0xFFFFF}));
}

}  // namespace
}  // namespace vorn::scene
