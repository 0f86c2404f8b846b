/*
 * Builds documents with clashing, missing or dangling handles, runs repair_handles on them and
 * checks who moves, who stays and which references follow. A fresh Document already holds records,
 * tables and objects up to handle 47, so the first free handle is 48 unless a test adds higher
 * ones or sets next_handle. Objects give way to layers and entities, while table handles and block
 * markers give way to objects. Moves are followed by references in objects, entities, header and
 * side maps. The last two tests call the remapping and paper space helpers directly, without a
 * document.
 */
#include <gtest/gtest.h>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/objects/remap_handles.hpp"

namespace zaruziru {
namespace {

// An owner of 0 stands for an entity without an owner, which the repair then has to find itself.
EntityPtr owned_line(std::uint64_t handle, std::uint64_t owner = 0) {
  auto l = std::make_shared<Line>(Vector3{0, 0, 0}, Vector3{1, 0, 0});
  l->common.handle = Handle{handle};
  l->common.owner_handle = Handle{owner};
  return l;
}

// A document as a reader leaves it: records pushed in without the store's owner rules.
void push_raw(Document& doc, EntityPtr e) {
  // The size before the push is the position the entity is about to get, and the handle must be
  // read before e is moved from, so the index is written first. When a handle repeats, the index
  // points to the last entity pushed.
  doc.entity_index.insert_or_assign(e->handle(), doc.entities.size());
  doc.entities.push_back(std::move(e));
}

// With no clash, nothing is renumbered: the highest handle is 0x100, so the seed becomes 0x101.
// The owner 21 is the model space block, which gives the line space marker 2.
TEST(HandleRepair, DistinctHandlesOnlyRaiseTheSeedAndMarkSpaces) {
  Document doc;
  push_raw(doc, owned_line(0x100, 21));
  std::size_t objects = doc.objects.size();
  doc.repair_handles();
  EXPECT_EQ(doc.next_handle, Handle{0x101});
  EXPECT_EQ(doc.objects.size(), objects);
  EXPECT_EQ(doc.entities[0]->common.space, std::uint8_t{2});
}

TEST(HandleRepair, ADictionaryCollidingWithALayerMovesAndItsReferencesFollow) {
  Document doc;
  Layer layer("L");
  // The layer and the dictionary both claim 0x2A. The layer keeps it, so each object reference to
  // 0x2A set below has to end at the dictionary's new handle.
  layer.handle = Handle{0x2A};
  (void)doc.layers.add(layer);
  Dictionary moved;
  moved.handle = Handle{0x2A};
  moved.owner_handle = Handle{12};
  doc.insert_object(moved);
  Dictionary referrer;
  referrer.handle = Handle{0x300};
  referrer.add_entry("X", Handle{0x2A});
  doc.insert_object(referrer);
  // The object at 45, the header and the extra data of an entity are three separate places that
  // hold an extension or root dictionary handle, and each needs its own rewrite.
  doc.get_object_mut(Handle{45})->xdictionary_handle = Handle{0x2A};
  doc.header.named_objects_dictionary_handle = Handle{0x2A};
  auto l = owned_line(0x310, 21);
  l->common.extra_mut().xdictionary_handle = Handle{0x2A};
  push_raw(doc, l);
  // A second holder of the same entity. The repair has to replace the document's pointer with a
  // changed copy rather than write through the shared one, or this holder would see the new handle
  // too.
  EntityPtr scene_holder = doc.entities.back();
  // A seed above all handles in use makes the result predictable: the one object that moves gets
  // 0x401.
  doc.next_handle = Handle{0x401};

  doc.repair_handles();

  // Stops the test here on a miss, since the next line dereferences the same lookup. The object
  // has to be stored under the new key and also carry the new value in its own handle field.
  ASSERT_NE(doc.get_object_as<Dictionary>(Handle{0x401}), nullptr);
  EXPECT_EQ(doc.get_object(Handle{0x401})->handle, Handle{0x401});
  EXPECT_EQ(doc.get_object(Handle{0x2A}), nullptr);
  EXPECT_EQ(doc.layers.get("L")->handle, Handle{0x2A});
  EXPECT_EQ(doc.get_object_as<Dictionary>(Handle{0x300})->entries[0].handle, Handle{0x401});
  EXPECT_EQ(doc.header.named_objects_dictionary_handle, Handle{0x401});
  EXPECT_EQ(doc.get_object(Handle{45})->xdictionary_handle, Handle{0x401});
  EXPECT_EQ(doc.get_entity(Handle{0x310})->common.extra().xdictionary_handle, Handle{0x401});
  // The other holder of the entity keeps what it had.
  EXPECT_EQ(scene_holder->common.extra().xdictionary_handle, Handle{0x2A});
}

TEST(HandleRepair, CollidingObjectsMoveInAscendingOrderOfHandle) {
  Document doc;
  push_raw(doc, owned_line(0x30, 21));
  push_raw(doc, owned_line(0x20, 21));
  // Both objects clash with a line and are inserted from high to low. They take the two handles
  // from the seed, 0x100 and 0x101, which leaves the seed at 0x102, while the lines stay at 0x30
  // and 0x20.
  for (std::uint64_t h : {0x30u, 0x20u}) {
    XRecord x;
    x.handle = Handle{h};
    doc.insert_object(x);
  }
  doc.next_handle = Handle{0x100};
  doc.repair_handles();
  EXPECT_NE(doc.get_object_as<XRecord>(Handle{0x100}), nullptr);
  EXPECT_NE(doc.get_object_as<XRecord>(Handle{0x101}), nullptr);
  EXPECT_EQ(doc.get_entity(Handle{0x20})->kind(), EntityKind::Line);
  EXPECT_EQ(doc.next_handle, Handle{0x102});
}

TEST(HandleRepair, TableHandleTakenByAnObjectMovesWithTheHeader) {
  Document doc;
  XRecord x;
  // 8 is the handle of the vports table in a new document. Here the object keeps the number and
  // the table moves, the reverse of a clash between an object and a layer, and the header's copy
  // of the table handle must change with it.
  x.handle = Handle{8};
  doc.insert_object(x);
  doc.repair_handles();
  EXPECT_EQ(doc.vports.handle, Handle{48});
  EXPECT_EQ(doc.header.vport_table_handle, Handle{48});
  EXPECT_NE(doc.get_object_as<XRecord>(Handle{8}), nullptr);
}

TEST(HandleRepair, TheFirstTableVisitedKeepsASharedHandle) {
  Document doc;
  // Both tables now hold 8. The vports table is visited first and keeps it, so linetypes takes the
  // first free handle, 48, and its header field follows.
  doc.linetypes.handle = doc.vports.handle;
  doc.repair_handles();
  EXPECT_EQ(doc.vports.handle, Handle{8});
  EXPECT_EQ(doc.linetypes.handle, Handle{48});
  EXPECT_EQ(doc.header.linetype_table_handle, Handle{48});
}

TEST(HandleRepair, ZeroTableHandlesAfterTheFirstGetNewOnes) {
  Document doc;
  // All ten tables share the null handle. The first one keeps it and the nine after it are
  // numbered in visiting order from 48, so linetypes gets 48, layers 49 and the last one 48 + 8 =
  // 56. A change in the visiting order would change these numbers.
  for (Handle* h : {&doc.vports.handle, &doc.linetypes.handle, &doc.layers.handle, &doc.text_styles.handle,
                    &doc.views.handle, &doc.ucss.handle, &doc.app_ids.handle, &doc.dim_styles.handle,
                    &doc.block_records.handle, &doc.viewport_entity_headers.handle})
    *h = Handle{};
  doc.repair_handles();
  EXPECT_EQ(doc.vports.handle, Handle{});
  EXPECT_EQ(doc.linetypes.handle, Handle{48});
  EXPECT_EQ(doc.layers.handle, Handle{49});
  EXPECT_EQ(doc.viewport_entity_headers.handle, Handle{56});
}

TEST(HandleRepair, ABlockMarkerOnAnObjectHandleMoves) {
  Document doc;
  // 45 belongs to the model space layout. A block marker is only a number in the block record, so
  // the marker is the side that moves and the layout can still be found at 45.
  doc.block_records.get_mut("*Model_Space")->block_entity_handle = Handle{45};
  doc.repair_handles();
  EXPECT_EQ(doc.block_records.get("*Model_Space")->block_entity_handle, Handle{48});
  EXPECT_NE(doc.get_object_as<Layout>(Handle{45}), nullptr);
}

// Mended: markers and the handles inside entities count when the seed is raised, so that no handle
// given out by the repair repeats one of them.
TEST(HandleRepair, NewHandlesNeverRepeatMarkersOrInnerHandles) {
  Document doc;
  doc.block_records.get_mut("*Paper_Space")->end_block_handle = Handle{0x500};
  auto insert = std::make_shared<Insert>("B", Vector3{});
  insert->common.handle = Handle{0x60};
  insert->common.owner_handle = Handle{21};
  AttributeEntity a("T", "v");
  a.common.handle = Handle{0x600};
  insert->attributes.push_back(a);
  push_raw(doc, insert);
  auto p3 = std::make_shared<Polyline3D>();
  p3->common.handle = Handle{0x61};
  p3->vertices.resize(1);
  // The highest handle sits inside an entity: 0x700 on a vertex, above 0x600 on an attribute and
  // 0x500 on an end marker. The XRecord clashes with the insert at 0x60 and so gets 0x701, leaving
  // the seed at 0x702. A seed raised from the top-level handles alone would start far lower.
  p3->vertices[0].handle = Handle{0x700};
  push_raw(doc, p3);
  XRecord x;
  x.handle = Handle{0x60};
  doc.insert_object(x);
  doc.repair_handles();
  EXPECT_NE(doc.get_object_as<XRecord>(Handle{0x701}), nullptr);
  EXPECT_EQ(doc.next_handle, Handle{0x702});
}

TEST(HandleRepair, OwnersAndSpaceMarkers) {
  Document doc;
  BlockRecord paper0("*Paper_Space0");
  paper0.handle = Handle{0x80};
  // The list gives an owner to entities that have none. 0x91 is listed too but names its own
  // owner, which wins, and 0x99 has no entity, which the repair must tolerate.
  paper0.entity_handles = {Handle{0x90}, Handle{0x91}, Handle{0x99}};
  (void)doc.block_records.add(paper0);
  BlockRecord user("Door");
  user.handle = Handle{0x81};
  (void)doc.block_records.add(user);
  push_raw(doc, owned_line(0x90));
  push_raw(doc, owned_line(0x91, 0x81));
  auto paper_marked = owned_line(0x92);
  // This line has no owner and no block lists it, so its space marker is the only hint, and it
  // leads to the paper space block at 24.
  paper_marked->common.space = 1;
  push_raw(doc, paper_marked);
  push_raw(doc, owned_line(0x93, 0x81));
  doc.repair_handles();
  const auto owner = [&](std::uint64_t h) { return doc.get_entity(Handle{h})->common.owner_handle; };
  // Dereferences the optional marker, so it relies on the repair having set one on each entity
  // asked about.
  const auto space = [&](std::uint64_t h) { return *doc.get_entity(Handle{h})->common.space; };
  EXPECT_EQ(owner(0x90), Handle{0x80});
  EXPECT_EQ(space(0x90), 1);
  EXPECT_EQ(owner(0x91), Handle{0x81});
  // Marker 0 is for an entity inside an ordinary block such as Door. Model space gives 2 and the
  // paper space blocks give 1.
  EXPECT_EQ(space(0x91), 0);
  EXPECT_EQ(owner(0x92), Handle{24});
  EXPECT_EQ(space(0x92), 1);
  EXPECT_EQ(space(0x93), 0);
}

TEST(HandleRepair, ImagesTakeTheFileNameOfTheirDefinition) {
  Document doc;
  ImageDefinition def;
  def.handle = Handle{0x200};
  def.file_name = "photo.png";
  doc.insert_object(def);
  ImageDefinition empty_def;
  empty_def.handle = Handle{0x201};
  doc.insert_object(empty_def);
  auto with_def = std::make_shared<RasterImage>();
  with_def->common.handle = Handle{0x210};
  // The name is found through this handle: the image at 0x210 points to the definition at 0x200
  // and takes over photo.png.
  with_def->image_def_handle = Handle{0x200};
  push_raw(doc, with_def);
  auto with_empty = std::make_shared<RasterImage>();
  with_empty->common.handle = Handle{0x211};
  with_empty->image_def_handle = Handle{0x201};
  push_raw(doc, with_empty);
  doc.repair_handles();
  EXPECT_EQ(doc.get_entity_as<RasterImage>(Handle{0x210})->image_file, "photo.png");
  EXPECT_EQ(doc.get_entity_as<RasterImage>(Handle{0x211})->image_file, "");
}

TEST(ReferenceRewrite, LayoutRawPairsAndVportStyles) {
  Document doc;
  Layer layer("L");
  layer.handle = Handle{0x2A};
  (void)doc.layers.add(layer);
  VisualStyle vs;
  vs.handle = Handle{0x2A};
  doc.insert_object(vs);
  auto* model = doc.get_object_as_mut<Layout>(Handle{45});
  // Only the first pair is rewritten, from 2a to 401, so hex digits are read in either case and
  // written back without a prefix. A minus sign or a G makes the text no handle, and code 1 holds
  // plain text even if that text reads like one.
  model->raw_plot_settings = std::vector<RawGroupPair>{{333, "2a"}, {333, "-2A"}, {333, "2G"}, {1, "2A"}};
  doc.vports.get_mut("*Active")->visual_style_handle = Handle{0x2A};
  // Holds the same number as the visual style field above but is not followed, because the move
  // concerns the object and not the record that keeps 0x2A.
  doc.vports.get_mut("*Active")->named_ucs_handle = Handle{0x2A};
  doc.next_handle = Handle{0x401};
  doc.repair_handles();
  const auto& pairs = *doc.get_object_as<Layout>(Handle{45})->raw_plot_settings;
  EXPECT_EQ(pairs[0].text, "401");
  EXPECT_EQ(pairs[1].text, "-2A");
  EXPECT_EQ(pairs[2].text, "2G");
  EXPECT_EQ(pairs[3].text, "2A");
  EXPECT_EQ(doc.vports.get("*Active")->visual_style_handle, Handle{0x401});
  EXPECT_EQ(doc.vports.get("*Active")->named_ucs_handle, Handle{0x2A});
}

TEST(ReferenceRewrite, SideMapsMoveAndFollow) {
  Document doc;
  Layer layer("L");
  layer.handle = Handle{0x2A};
  (void)doc.layers.add(layer);
  Dictionary d;
  d.handle = Handle{0x2A};
  doc.insert_object(d);
  // Key and value are both the clashing handle, so the entry has to end as 0x401 to 0x401 with no
  // trace of the old key. The next entry needs only its value changed.
  doc.xdictionary_owners[Handle{0x2A}] = Handle{0x2A};
  doc.xdictionary_owners[Handle{2}] = Handle{0x2A};
  // Inside the list just the moved handle changes: 5 and the key 3 belong to nothing that moved.
  doc.reactors_by_handle[Handle{3}] = {Handle{0x2A}, Handle{5}};
  FieldRecord f;
  f.handle = Handle{0x50};
  f.owner = Handle{0x2A};
  doc.fields[Handle{0x50}] = f;
  doc.next_handle = Handle{0x401};
  doc.repair_handles();
  EXPECT_FALSE(doc.xdictionary_owners.contains(Handle{0x2A}));
  EXPECT_EQ(doc.xdictionary_owners.at(Handle{0x401}), Handle{0x401});
  EXPECT_EQ(doc.xdictionary_owners.at(Handle{2}), Handle{0x401});
  EXPECT_EQ(doc.reactors_by_handle.at(Handle{3}), (std::vector<Handle>{Handle{0x401}, Handle{5}}));
  EXPECT_EQ(doc.fields.at(Handle{0x50}).owner, Handle{0x401});
}

// Mended: the default entry of a dictionary with default follows its object.
TEST(ReferenceRewrite, DefaultEntryFollowsItsObject) {
  Document doc;
  Layer layer("L");
  // 47 is the object that the dictionary at 36 uses as its default. The layer pushes it to 48, so
  // the default entry and the ordinary entry must both change, while the object's owner stays 36.
  layer.handle = Handle{47};
  (void)doc.layers.add(layer);
  doc.repair_handles();
  const auto* plot_styles = doc.get_object_as<DictionaryWithDefault>(Handle{36});
  ASSERT_NE(plot_styles, nullptr);
  EXPECT_EQ(plot_styles->default_entry, Handle{48});
  EXPECT_EQ(plot_styles->entries[0].handle, Handle{48});
  EXPECT_EQ(doc.get_object(Handle{48})->owner_handle, Handle{36});
}

TEST(ReferenceRewrite, ImageDefinitionMoveKeepsTheFileNameCompletion) {
  Document doc;
  Layer layer("L");
  // The layer forces the definition off 0x200. The highest handle in use is the image's 0x210, so
  // the definition goes to 0x211, and the file name must still be found after the image's
  // reference has changed.
  layer.handle = Handle{0x200};
  (void)doc.layers.add(layer);
  ImageDefinition def;
  def.handle = Handle{0x200};
  def.file_name = "a.jpg";
  doc.insert_object(def);
  auto image = std::make_shared<RasterImage>();
  image->common.handle = Handle{0x210};
  image->image_def_handle = Handle{0x200};
  push_raw(doc, image);
  doc.repair_handles();
  const auto* out = doc.get_entity_as<RasterImage>(Handle{0x210});
  EXPECT_EQ(out->image_def_handle, Handle{0x211});
  EXPECT_EQ(out->image_file, "a.jpg");
}

TEST(ReferenceRewrite, NoMovesCopiesNoEntity) {
  Document doc;
  push_raw(doc, owned_line(0x100, 21));
  // Sets the marker the repair would otherwise write for owner 21, so that there is nothing left
  // to change.
  doc.entities[0]->common.space = 2;
  // With this second reference the entity is shared, so a write would need a copy and the pointers
  // would differ. Without it, an in-place change would go unnoticed.
  EntityPtr holder = doc.entities[0];
  doc.repair_handles();
  EXPECT_EQ(doc.entities[0].get(), holder.get());
}

// The space markers, owners and image names that a first repair settles leave nothing for a
// second one to change, so a copy of the document that shares its entities keeps sharing them.
TEST(HandleRepair, ASecondRepairOfASharedCopyCopiesNoEntity) {
  Document doc;
  BlockRecord door("Door");
  door.handle = Handle{0x81};
  door.entity_handles = {Handle{0x90}};
  (void)doc.block_records.add(door);
  push_raw(doc, owned_line(0x90));
  auto paper_marked = owned_line(0x91);
  paper_marked->common.space = 1;
  push_raw(doc, paper_marked);
  push_raw(doc, owned_line(0x92, 21));
  ImageDefinition def;
  def.handle = Handle{0x200};
  def.file_name = "photo.png";
  doc.insert_object(def);
  auto image = std::make_shared<RasterImage>();
  image->common.handle = Handle{0x210};
  image->image_def_handle = Handle{0x200};
  push_raw(doc, image);
  doc.repair_handles();

  // The copy holds the same entity pointers as the first document, so comparing pointers
  // afterwards shows whether the second repair rewrote an entity.
  Document copy = doc;
  copy.repair_handles();
  // Must hold before the loop, which uses one index for both lists.
  ASSERT_EQ(copy.entities.size(), doc.entities.size());
  for (std::size_t i = 0; i < doc.entities.size(); ++i) EXPECT_EQ(copy.entities[i].get(), doc.entities[i].get()) << i;
}

// Entities without an owner and objects that move in one file: owners and space markers are
// settled after the moves, for every entity.
TEST(HandleRepair, OwnersAndSpacesWhenObjectsMoveToo) {
  Document doc;
  BlockRecord paper0("*Paper_Space0");
  paper0.handle = Handle{0x80};
  paper0.entity_handles = {Handle{0x90}};
  (void)doc.block_records.add(paper0);
  push_raw(doc, owned_line(0x90));
  push_raw(doc, owned_line(0x91, 21));
  push_raw(doc, owned_line(0x92, 24));
  XRecord colliding;
  // Clashes with the line at 0x91, so the XRecord goes to 0x100. The lines keep their handles,
  // which is why the list in paper0 still matches 0x90.
  colliding.handle = Handle{0x91};
  doc.insert_object(colliding);
  doc.next_handle = Handle{0x100};
  doc.repair_handles();
  EXPECT_NE(doc.get_object_as<XRecord>(Handle{0x100}), nullptr);
  const auto owner = [&](std::uint64_t h) { return doc.get_entity(Handle{h})->common.owner_handle; };
  const auto space = [&](std::uint64_t h) { return *doc.get_entity(Handle{h})->common.space; };
  EXPECT_EQ(owner(0x90), Handle{0x80});
  EXPECT_EQ(space(0x90), 1);
  EXPECT_EQ(space(0x91), 2);
  EXPECT_EQ(space(0x92), 1);
}

// Handles listed in the map are replaced wherever they occur, repeats included, and others stay,
// such as 2 in the child list. A field's own handle is left alone by its helper, while the
// visibility parameter helper changes the parameter's own handle as well.
TEST(HandleMapRemap, FamilyRecords) {
  HandleMap map;
  map.insert(Handle{1}, Handle{100});
  Field f;
  f.handle = Handle{1};
  f.owner_handle = Handle{1};
  f.child_fields = {Handle{1}, Handle{2}, Handle{1}};
  f.value.object_handle = Handle{1};
  remap_field_object_handles(f, map);
  EXPECT_EQ(f.handle, Handle{1});
  EXPECT_EQ(f.owner_handle, Handle{100});
  EXPECT_EQ(f.child_fields, (std::vector<Handle>{Handle{100}, Handle{2}, Handle{100}}));
  EXPECT_EQ(f.value.object_handle, Handle{100});

  VisibilityParameterData v;
  v.handle = Handle{1};
  v.evaluation_value = GroupValue{91, Handle{1}};
  v.states.push_back(VisibilityState{"s", {Handle{1}}, {}});
  remap_visibility_parameter_handles(v, map);
  EXPECT_EQ(v.handle, Handle{100});
  EXPECT_EQ(*v.evaluation_value.as_handle(), Handle{100});
  EXPECT_EQ(v.states[0].entity_handles[0], Handle{100});

  // An integer that happens to equal a mapped handle must not change: the type held by the value
  // decides, not its number.
  GroupValue not_a_handle{91, std::int32_t{1}};
  map.remap(not_a_handle);
  EXPECT_EQ(*not_a_handle.as_int32(), 1);
  std::optional<Handle> absent;
  map.remap(absent);
  EXPECT_FALSE(absent.has_value());
  Handle zero;
  map.remap(zero);
  EXPECT_TRUE(zero.is_null());
}

TEST(PaperSpaceBlocks, NameTest) {
  SymbolTable<BlockRecord> records;
  // A match ignores case and allows nothing but digits after the base name, so 12 passes, while an
  // underscore or a space before the digit fails.
  const std::pair<const char*, bool> rows[] = {{"*paper_space", true},   {"*PAPER_SPACE0", true},
                                               {"*Paper_Space12", true}, {"*Paper_Space_1", false},
                                               {"*Paper_Space 1", false}, {"*Paper_Spac", false}};
  std::uint64_t h = 1;
  for (const auto& [name, expected] : rows) {
    BlockRecord r(name);
    r.handle = Handle{h++};
    records.insert(r);
  }
  std::unordered_set<Handle> set;
  collect_paper_space_block_handles(records, set);
  // Handles were given out in row order from 1, so the second pass restarts the count and must
  // walk the rows in the same order.
  h = 1;
  for (const auto& [name, expected] : rows) EXPECT_EQ(set.contains(Handle{h++}), expected) << name;
}

}  // namespace
}  // namespace zaruziru
