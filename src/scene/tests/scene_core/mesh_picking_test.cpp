// Picking meshes by a window rectangle, the index from entities to their mesh records, and the fills
// and box index of the annotation context.

#include <gtest/gtest.h>

#include <memory>

#include "zaruziru/entities/records.hpp"
#include "scene/mod/scene.hpp"
#include "scene/mod/scene_preparation.hpp"
#include "scene/pick/layer_queries.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Document;
using zaruziru::Handle;

// A unit cube from (0, 0, 0) to (1, 1, 1). Vertices 0 to 3 are the bottom and 4 to 7 lie above
// them in the same order; each face is wound so that its normal points outwards, as {0, 3, 2, 1}
// does downwards.
zaruziru::Mesh pick_cube() {
  zaruziru::Mesh mesh;
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  mesh.faces = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  return mesh;
}

// The handle is set before the record is moved into the table. Callers reach the block by its name
// afterwards, both to put entities in it and to place it with an Insert, so it must be added
// before either.
void add_named_block(Document& document, const std::string& name) {
  zaruziru::BlockRecord record(name);
  record.handle = document.allocate_handle();
  (void)document.block_records.add(std::move(record));
}

// A unit square whose left side is at x0, so that hatches placed at different x0 stay apart and a
// query at a given x can hit one of them alone.
zaruziru::Hatch square_hatch(double x0) {
  zaruziru::Hatch hatch;
  zaruziru::HatchBoundaryPath outer;
  const zaruziru::Vector2 corners[] = {{x0, 0}, {x0 + 1, 0}, {x0 + 1, 1}, {x0, 1}};
  // The remainder closes the loop: for i = 3 the edge runs from corners[3] back to corners[0].
  for (int i = 0; i < 4; ++i) outer.edges.push_back(zaruziru::HatchLineEdge{corners[i], corners[(i + 1) % 4]});
  hatch.boundary_paths = {outer};
  return hatch;
}

// A plan view: one drawing unit is ten pixels, the origin at the window's centre (100, 100).
pick::PickView plan_view() {
  pick::PickView view;
  // The scale of 0.1 turns x = 1 into 0.1 of the half width of 100 pixels, so it lands at 100 + 10
  // = 110. Window y grows downwards, so y = 1 lands at 100 - 10 = 90.
  view.matrix = {0.1f, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  view.viewport = {0, 0, 200, 200};
  return view;
}

// The corners are window pixels and are stored as given, neither sorted nor checked. The crossing
// flag and the candidates keep their defaults; a test that needs them sets them on the result.
MeshRectPick window_pick(float x1, float y1, float x2, float y2) {
  MeshRectPick pick;
  pick.a = {x1, y1};
  pick.b = {x2, y2};
  pick.view = plan_view();
  return pick;
}

// A scene with one cube in model space and, on request, a second one seen only through a block
// reference. Without the block, insert keeps its default value and must not be used as an entity's
// handle.
struct PickScene {
  Scene scene;
  Handle cube;
  Handle insert;

  explicit PickScene(bool with_block) {
    cube = *scene.document.add_entity(pick_cube());
    if (with_block) {
      add_named_block(scene.document, "CUBE");
      // The block's cube sits at the block's own origin, so only the reference's offset moves it:
      // x from 10 to 11 becomes window x 200 to 210.
      EXPECT_TRUE(scene.document.add_entity_to_block(std::make_shared<zaruziru::Mesh>(pick_cube()), "CUBE"));
      insert = *scene.document.add_entity(zaruziru::Insert("CUBE", {10, 0, 0}));
    }
    // The mesh models are collected from the document as it is now, so each entity has to be added
    // before this call.
    DocumentPayload payload = collect_document_payload(scene.document, nullptr, std::nullopt, true);
    scene.mesh_models = std::move(payload.mesh_models);
    scene.block_mesh_models = std::move(payload.block_mesh_models);
    // The entities went straight into scene.document, so the scene has to be told that the
    // document changed.
    scene.mark_document_changed();
  }
};

TEST(MeshPicking, RectanglesSelectMeshesAndReferencesApart) {
  PickScene s(true);
  // The cube covers window x 100 to 110 and y 90 to 100; the reference's copy x 200 to 210.
  EXPECT_EQ(s.scene.pick_meshes_in_rect(window_pick(95, 85, 115, 105)), std::vector<Handle>{s.cube});
  // The same rectangle dragged from the opposite corner: the order of the corners must not matter.
  EXPECT_EQ(s.scene.pick_meshes_in_rect(window_pick(115, 105, 95, 85)), std::vector<Handle>{s.cube});
  // This rectangle lies within the cube's outline of 100 to 110 by 90 to 100 and does not enclose
  // it, so the plain pick finds nothing. With crossing set below, overlapping the cube is enough.
  EXPECT_TRUE(s.scene.pick_meshes_in_rect(window_pick(102, 92, 108, 98)).empty());
  MeshRectPick crossing = window_pick(102, 92, 108, 98);
  crossing.crossing = true;
  EXPECT_EQ(s.scene.pick_meshes_in_rect(crossing), std::vector<Handle>{s.cube});
  EXPECT_TRUE(s.scene.pick_insert_meshes_in_rect(window_pick(95, 85, 115, 105)).empty());
  // The answer names the reference in model space, not the mesh inside the block.
  EXPECT_EQ(s.scene.pick_insert_meshes_in_rect(window_pick(195, 85, 215, 105)), std::vector<Handle>{s.insert});
  // Only the given candidates are tested.
  const HandleSet none{Handle{0x999}};
  MeshRectPick limited = window_pick(95, 85, 115, 105);
  // The pick keeps a pointer to the set, so the set has to outlive the call.
  limited.candidates = &none;
  EXPECT_TRUE(s.scene.pick_meshes_in_rect(limited).empty());
  // A hidden entity cannot be picked.
  s.scene.document.get_entity_mut(s.cube)->common.invisible = true;
  // The flag was changed in place without marking the document as changed, so is_pickable has to
  // see the entity's present state.
  EXPECT_FALSE(s.scene.is_pickable(s.cube));
}

TEST(MeshPicking, WithoutBlockMeshesNoReferenceIsTested) {
  PickScene s(false);
  EXPECT_TRUE(s.scene.block_mesh_models.empty());
  // The rectangle reaches far beyond the 200 pixel window on each side, so the empty result cannot
  // come from a badly placed rectangle.
  EXPECT_TRUE(s.scene.pick_insert_meshes_in_rect(window_pick(-1000, -1000, 1000, 1000)).empty());
}

TEST(MeshPicking, RecordsBelongToTheHandleTheirFirstLevelNames) {
  Scene scene;
  MeshList list(5);
  // "+42" and "42" both read as handle 42, which gives records 0 and 3. A minus sign, a trailing
  // letter and an empty name are no handles, so records 1, 2 and 4 are left out.
  const char* names[] = {"+42", "-42", "4x", "42", ""};
  for (std::size_t i = 0; i < 5; ++i) {
    list[i].lods.emplace_back();
    list[i].lods[0].name = names[i];
  }
  list.emplace_back();  // no levels at all
  const SpaceMeshList shared = std::make_shared<const MeshList>(list);
  const auto index = scene.mesh_handle_index(shared);
  ASSERT_EQ(index->size(), 1u);
  EXPECT_EQ(index->at(Handle{42}), (std::vector<std::uint32_t>{0, 3}));
  // The index is kept by the identity of the shared list, not by its content: the same pointer
  // gives the same index, while an equal copy at another address, on the next line, gets its own.
  EXPECT_EQ(scene.mesh_handle_index(shared), index);
  EXPECT_NE(scene.mesh_handle_index(std::make_shared<const MeshList>(list)), index);
}

TEST(AnnotationContext, NestedFillsOfReferencesWhoseBlocksHoldHatches) {
  Scene scene;
  Document& document = scene.document;
  add_named_block(document, "LINES");
  ASSERT_TRUE(document.add_entity_to_block(std::make_shared<zaruziru::Line>(zaruziru::Vector3{0, 0, 0}, zaruziru::Vector3{1, 0, 0}), "LINES"));
  add_named_block(document, "FILLED");
  ASSERT_TRUE(document.add_entity_to_block(std::make_shared<zaruziru::Hatch>(square_hatch(0)), "FILLED"));
  const Handle lines = *document.add_entity(zaruziru::Insert("LINES", {0, 0, 0}));
  const Handle filled = *document.add_entity(zaruziru::Insert("FILLED", {20, 0, 0}));
  // This hatch and the solid below go in through scene.add_entity, unlike the references above,
  // which are added to the document directly.
  const Handle top = *scene.add_entity(std::make_shared<zaruziru::Hatch>(square_hatch(40)));
  zaruziru::Solid solid;
  // A solid lists its corners in a zigzag: the third lies above the first and the fourth above the
  // second, not in the order of a walk round the square.
  solid.corners = {zaruziru::Vector3{60, 0, 0}, {61, 0, 0}, {60, 1, 0}, {61, 1, 0}};
  const Handle solid_handle = *scene.add_entity(std::make_shared<zaruziru::Solid>(solid));
  scene.mark_document_changed();

  const auto fills = scene.annotation_context_fills();
  EXPECT_FALSE(fills->contains(lines));
  ASSERT_TRUE(fills->contains(filled));
  ASSERT_EQ(fills->at(filled).size(), 1u);
  EXPECT_TRUE(scene.fill_models.contains(solid_handle));
  // Having a fill model is not enough to be picked as context: the solid has one and is refused,
  // while the hatch is accepted.
  EXPECT_FALSE(scene.is_context_pickable(solid_handle));
  EXPECT_TRUE(scene.is_context_pickable(top));

  const auto index = scene.pick_annotation_context();
  const auto hits_at = [&](double x) {
    // The query is a half-unit square well inside a unit square: x = 20.25 covers 20.25 to 20.75,
    // within the 20 to 21 of the placed hatch.
    return pick::query_rect(*index, pick::WorldRect{x, 0.25, x + 0.5, 0.75});
  };
  // A hit inside a block reports the reference's handle, since that is the entity that stands in
  // model space.
  EXPECT_EQ(hits_at(20.25), std::vector<std::uint64_t>{filled.value});
  EXPECT_EQ(hits_at(40.25), std::vector<std::uint64_t>{top.value});
  EXPECT_TRUE(hits_at(60.25).empty());

  // Moving a line keeps both; moving a reference rebuilds both.
  const Handle line = *scene.add_entity(std::make_shared<zaruziru::Line>(zaruziru::Vector3{0, 5, 0}, zaruziru::Vector3{1, 5, 0}));
  // Shared pointers are compared here, so this proves that the very same objects are handed out
  // again and not equal rebuilt ones.
  EXPECT_EQ(scene.annotation_context_fills(), fills);
  EXPECT_EQ(scene.pick_annotation_context(), index);
  // The clone carries the handle of the original, which is how replace_entity knows what to
  // replace.
  auto moved = document.get_entity(filled)->clone();
  moved->translate({0, 10, 0});
  ASSERT_TRUE(scene.replace_entity(moved));
  EXPECT_NE(scene.annotation_context_fills(), fills);
  EXPECT_NE(scene.pick_annotation_context(), index);
  (void)line;
}

// Seen through a paper viewport, the fills inside references leave out the layers the viewport
// freezes, inside the blocks as at the top: a hatch on such a layer, and the content of a nested
// reference on one; a hatch on layer "0" takes the reference's layer, which is shown.
TEST(AnnotationContext, FillsInsideReferencesLeaveOutTheLayersTheViewportFreezes) {
  Scene scene;
  Document& document = scene.document;
  zaruziru::Layer hidden("HIDDEN_HERE");
  hidden.handle = document.allocate_handle();
  (void)document.layers.add(hidden);
  // The entity is taken by value and returned, so one helper serves hatches and references and
  // leaves its argument untouched.
  const auto on_layer = [](auto entity, const char* layer) {
    entity.common.layer = layer;
    return entity;
  };
  add_named_block(document, "FILLED");
  ASSERT_TRUE(document.add_entity_to_block(std::make_shared<zaruziru::Hatch>(on_layer(square_hatch(0), "HIDDEN_HERE")), "FILLED"));
  ASSERT_TRUE(document.add_entity_to_block(std::make_shared<zaruziru::Hatch>(square_hatch(3)), "FILLED"));
  add_named_block(document, "OUTER");
  ASSERT_TRUE(document.add_entity_to_block(
      std::make_shared<zaruziru::Insert>(on_layer(zaruziru::Insert("FILLED", {0, 0, 0}), "HIDDEN_HERE")), "OUTER"));
  const Handle direct = *document.add_entity(zaruziru::Insert("FILLED", {20, 0, 0}));
  const Handle nested = *document.add_entity(zaruziru::Insert("OUTER", {40, 0, 0}));

  zaruziru::Viewport vp;
  vp.status = 2;
  vp.center = {50, 50, 0};
  vp.width = 100;
  vp.height = 100;
  // Frozen layers are listed by handle, so the layer needs its handle before this line.
  vp.frozen_layers = {hidden.handle};
  const Handle viewport = *document.add_entity_to_layout(std::make_shared<zaruziru::Viewport>(vp), "Layout1");
  scene.layout_name = "Layout1";
  scene.active_viewport = viewport;
  scene.mark_document_changed();
  const auto fills = scene.annotation_context_fills();
  ASSERT_TRUE(fills->contains(direct));
  // FILLED holds two hatches; the one on the frozen layer drops out, so 2 - 1 = 1 remains.
  EXPECT_EQ(fills->at(direct).size(), 1u);
  // A reference with no visible fill has no entry at all, rather than an empty list.
  EXPECT_FALSE(fills->contains(nested));

  // In the model layout the layer is frozen nowhere.
  scene.layout_name = "Model";
  scene.active_viewport.reset();
  scene.mark_document_changed();
  const auto model = scene.annotation_context_fills();
  ASSERT_TRUE(model->contains(direct) && model->contains(nested));
  EXPECT_EQ(model->at(direct).size(), 2u);
  // The way through OUTER to FILLED yields both hatches again, now that nothing on the way is
  // frozen.
  EXPECT_EQ(model->at(nested).size(), 2u);
}

}  // namespace
}  // namespace vorn::scene

namespace vorn::scene {
namespace {

TEST(InteractionOverlay, ChangesBeyondTheLimitFallBackToTheInstalledIndex) {
  struct Case {
    std::size_t changes;
    bool indexed_apart;
  };
  // The limit is inclusive: 2048 changes are still kept apart as an overlay, and one more gives
  // none.
  for (const Case c : {Case{1, true}, Case{2048, true}, Case{2049, false}}) {
    Scene scene;
    scene.document.add_entity(zaruziru::Line({0, 0, 0}, {1, 0, 0}));
    scene.mark_document_changed();
    const ResidentBuild build = scene.current_space_build(nullptr);
    scene.install_interaction_index(build, services::build_interaction_index(build));
    EXPECT_EQ(scene.installed_interaction_index(build), scene.current_model_index->index);
    EXPECT_FALSE(scene.overlay_changes());
    std::vector<EntityChange> changes;
    // The handles are made up and distinct; this test is about how many changes are pending, not
    // about what they refer to.
    for (std::size_t i = 0; i < c.changes; ++i) changes.emplace_back(Handle{0x1000 + i}, ChangeKind::Modified);
    scene.invalidate_handles(changes);
    const auto pending = scene.overlay_changes();
    EXPECT_EQ(pending.has_value(), c.indexed_apart) << c.changes;
    if (pending) { EXPECT_EQ(pending->changes.size(), c.changes); }
    // The installed index belongs to the old stamp and is dropped.
    EXPECT_FALSE(scene.installed_interaction_index(build));
  }
}

}  // namespace
}  // namespace vorn::scene
