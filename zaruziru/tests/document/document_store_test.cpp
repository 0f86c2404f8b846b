/*
 * Covers how a Document stores entities: giving out handles, setting owners, listing entities in
 * block records, and finding them again by handle. Entities are held by shared pointer and copied
 * only when changed while someone else holds them. Explicit handles push the seed upwards, so
 * later automatic handles stay clear of them. The DocumentPasses tests then run the steps that
 * work across a filled document, which follow handles from dictionaries to records. Many expected
 * numbers rest on a new document, where the next handle is 48, model space is 21 and paper space
 * is 24.
 */
#include <gtest/gtest.h>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records.hpp"

namespace zaruziru {
namespace {

// Makes a separate unit line along x on each call. Handle zero stands for "not assigned yet",
// which add_entity answers by giving the next free one.
EntityPtr line(std::uint64_t handle = 0) {
  auto l = std::make_shared<Line>(Vector3{0, 0, 0}, Vector3{1, 0, 0});
  l->common.handle = Handle{handle};
  return l;
}

// Adding touches three places that must agree: the lookup by handle, the entity's owner, and the
// handle list of the owning block record.
TEST(DocumentStore, AddingALineGivesTheNextHandleAndModelSpace) {
  Document doc;
  auto h = doc.add_entity(line());
  ASSERT_TRUE(h.has_value());
  EXPECT_EQ(*h, Handle{48});
  const AnyEntity* e = doc.get_entity(Handle{48});
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->common.owner_handle, Handle{21});
  EXPECT_EQ(doc.block_records.get("*Model_Space")->entity_handles, (std::vector<Handle>{Handle{48}}));
  EXPECT_EQ(doc.entity_count(), 1u);
  EXPECT_EQ(doc.get_entity_as<Line>(Handle{48})->end, (Vector3{1, 0, 0}));
}

// A handle the entity already carries is kept, and both seeds move one past it, to 0x201. The next
// entity without a handle then gets exactly that number.
TEST(DocumentStore, AHandleFromTheFileRaisesBothSeeds) {
  Document doc;
  ASSERT_EQ(*doc.add_entity(line(0x200)), Handle{0x200});
  EXPECT_EQ(doc.next_handle, Handle{0x201});
  EXPECT_EQ(doc.header.handseed, Handle{0x201});
  EXPECT_EQ(*doc.add_entity(line()), Handle{0x201});
}

TEST(DocumentStore, PaperSpaceMarkerPutsTheEntityInPaperSpace) {
  Document doc;
  auto l = line();
  // This marker on the entity chooses the block: with 1 the owner becomes 24, without it model
  // space, 21.
  l->common.space = 1;
  Handle h = *doc.add_entity(l);
  EXPECT_EQ(doc.get_entity(h)->common.owner_handle, Handle{24});
  EXPECT_EQ(doc.block_records.get("*Paper_Space")->entity_handles.size(), 1u);
}

// Attributes that carry a handle are taken into account before the insert gets its own: 0x90
// raises the seed, the insert becomes 0x91 and the second attribute 0x92. Otherwise the insert
// would have been given 48.
TEST(DocumentStore, InsertAttributesGetHandlesAndTheInsertAsOwner) {
  Document doc;
  auto insert = std::make_shared<Insert>("B", Vector3{});
  AttributeEntity with_handle("A", "1");
  with_handle.common.handle = Handle{0x90};
  insert->attributes.push_back(with_handle);
  insert->attributes.push_back(AttributeEntity("B", "2"));
  Handle h = *doc.add_entity(insert);
  EXPECT_EQ(h, Handle{0x91});
  const auto* stored = doc.get_entity_as<Insert>(h);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->attributes[0].common.handle, Handle{0x90});
  EXPECT_EQ(stored->attributes[1].common.handle, Handle{0x92});
  for (const auto& a : stored->attributes) EXPECT_EQ(a.common.owner_handle, h);
  // Attributes are reached through their insert only; the block record lists the insert alone.
  EXPECT_EQ(doc.block_records.get("*Model_Space")->entity_handles, (std::vector<Handle>{h}));
}

// Removal keeps the vector dense by moving the last entry: a, b, c becomes c, b. The index must
// learn the new place of c, and the order of insertion is lost. Removing the same handle twice
// gives null the second time.
TEST(DocumentStore, RemovingMovesTheLastEntityIntoTheGap) {
  Document doc;
  Handle a = *doc.add_entity(line());
  Handle b = *doc.add_entity(line());
  Handle c = *doc.add_entity(line());
  ASSERT_NE(doc.remove_entity(a), nullptr);
  ASSERT_EQ(doc.entities.size(), 2u);
  EXPECT_EQ(doc.entities[0]->handle(), c);
  EXPECT_EQ(doc.entities[1]->handle(), b);
  EXPECT_EQ(doc.get_entity(b)->handle(), b);
  EXPECT_EQ(doc.get_entity(c)->handle(), c);
  EXPECT_EQ(doc.get_entity(a), nullptr);
  EXPECT_EQ(doc.remove_entity(a), nullptr);
}

TEST(DocumentStore, ChangingASharedEntityLeavesTheOtherHolderUnchanged) {
  Document doc;
  Handle h = *doc.add_entity(line());
  // A second holder makes the entity shared, so the mutable access below has to copy it first. The
  // holder keeps the end at (1, 0, 0) while the document sees (5, 5, 5).
  EntityPtr scene_copy = doc.get_entity_shared(h);
  doc.get_entity_mut(h)->get_if<Line>()->end = Vector3{5, 5, 5};
  EXPECT_EQ(scene_copy->get_if<Line>()->end, (Vector3{1, 0, 0}));
  EXPECT_EQ(doc.get_entity_as<Line>(h)->end, (Vector3{5, 5, 5}));
  // Once the document holds the only pointer, no further copy is made.
  scene_copy.reset();
  const AnyEntity* before = doc.get_entity(h);
  EXPECT_EQ(doc.get_entity_mut(h), before);
}

// Copying a document copies pointers, not entities or objects. A change through the mutable
// accessors must detach the changed item first, and this is checked for an entity and for an
// object.
TEST(DocumentStore, ACopiedDocumentSharesUntilChanged) {
  Document doc;
  Handle h = *doc.add_entity(line());
  Document copy = doc;
  copy.get_entity_mut(h)->get_if<Line>()->start = Vector3{9, 9, 9};
  EXPECT_EQ(doc.get_entity_as<Line>(h)->start, (Vector3{0, 0, 0}));
  copy.get_object_as_mut<Layout>(Handle{45})->name = "Changed";
  EXPECT_EQ(doc.get_object_as<Layout>(Handle{45})->name, "Model");
}

// Replacing under a different handle would leave the index pointing to an entity with another
// number, so it is refused with null. On success the old entity is handed back.
TEST(DocumentStore, ReplaceNeedsTheSameHandle) {
  Document doc;
  Handle h = *doc.add_entity(line());
  EXPECT_EQ(doc.replace_entity(h, line(h.value + 1)), nullptr);
  EntityPtr old = doc.replace_entity(h, line(h.value));
  ASSERT_NE(old, nullptr);
  EXPECT_NE(doc.get_entity(h), old.get());
}

// The taken entity belongs to the caller, so while another holder exists it must be a different
// object. Either way the document no longer finds it.
TEST(DocumentStore, TakeGivesACopyWhenShared) {
  Document doc;
  Handle h = *doc.add_entity(line());
  EntityPtr other = doc.get_entity_shared(h);
  EntityPtr taken = doc.take_entity(h);
  ASSERT_NE(taken, nullptr);
  EXPECT_NE(taken.get(), other.get());
  EXPECT_EQ(doc.get_entity(h), nullptr);
}

TEST(DocumentStore, UnknownLayoutIsAnError) {
  Document doc;
  auto r = doc.add_entity_to_layout(line(), "Layout2");
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message(), "Layout 'Layout2' not found");
}

// The viewport takes over the handles of layers marked as frozen in new viewports. Only "F" is
// marked, so layer "0" is absent from the list. The layout object is updated as well as the block
// record's ownership.
TEST(DocumentStore, ViewportInALayoutFreezesLayersAndBecomesActive) {
  Document doc;
  Layer frozen("F");
  // Set by hand because the viewport refers to frozen layers by handle.
  frozen.handle = Handle{0x300};
  frozen.frozen_in_new_viewports = true;
  (void)doc.layers.add(frozen);
  auto vp = std::make_shared<Viewport>();
  vp->status = 2;
  Handle h = *doc.add_entity_to_layout(vp, "Layout1");
  const auto* stored = doc.get_entity_as<Viewport>(h);
  EXPECT_EQ(stored->frozen_layers, (std::vector<Handle>{Handle{0x300}}));
  EXPECT_EQ(stored->common.owner_handle, Handle{24});
  const auto* layout = doc.get_object_as<Layout>(Handle{46});
  EXPECT_EQ(layout->last_active_viewport, h);
  EXPECT_EQ(layout->viewport_handles, (std::vector<Handle>{h}));
}

TEST(DocumentStore, AddToBlockUsesTheNamedBlockRecord) {
  Document doc;
  BlockRecord b("Door");
  b.handle = Handle{0x400};
  (void)doc.block_records.add(b);
  // The block is found although the case differs, and the entity's owner is that block's handle
  // and not one of the spaces.
  Handle h = *doc.add_entity_to_block(line(), "DOOR");
  EXPECT_EQ(doc.get_entity(h)->common.owner_handle, Handle{0x400});
  EXPECT_EQ(doc.block_records.get("door")->entity_handles, (std::vector<Handle>{h}));
}

// Mended: a second entity under a handle in use gets a fresh handle and a note, so that both stay
// reachable by handle.
TEST(DocumentStore, ADuplicateEntityHandleIsReplacedWithANote) {
  Document doc;
  Handle first = *doc.add_entity(line(0x100));
  Handle second = *doc.add_entity(line(0x100));
  EXPECT_EQ(first, Handle{0x100});
  // The first line raised the seed to 0x101, which is what the second one receives.
  EXPECT_EQ(second, Handle{0x101});
  EXPECT_NE(doc.get_entity(first), doc.get_entity(second));
  ASSERT_EQ(doc.notifications.size(), 1u);
  EXPECT_EQ(doc.notifications.entries()[0].kind, NotificationType::Warning);
}

// Stricter than add_entity: a zero handle is not filled in and a taken one is not replaced, both
// just return false.
TEST(DocumentStore, InsertSharedRefusesZeroAndTakenHandles) {
  Document doc;
  EXPECT_FALSE(doc.insert_entity_shared(line(0)));
  EXPECT_TRUE(doc.insert_entity_shared(line(0x50)));
  EXPECT_FALSE(doc.insert_entity_shared(line(0x50)));
}

// The greatest handle given is 0x100, so the two lines without one get 0x101 and 0x102 in list
// order, and 0x103 comes back as the next seed. The smaller 0x80 is kept and does not lower the
// count. The list is left empty.
TEST(DocumentStore, AppendEntitiesGivesHandlesInListOrder) {
  Document doc;
  std::vector<EntityPtr> list = {line(0x100), line(0), line(0x80), line(0)};
  Handle seed = doc.append_entities(list);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(seed, Handle{0x103});
  EXPECT_EQ(doc.entities[1]->handle(), Handle{0x101});
  EXPECT_EQ(doc.entities[3]->handle(), Handle{0x102});
  EXPECT_EQ(doc.get_entity(Handle{0x80}), doc.entities[2].get());
}

TEST(DocumentStore, AppendEntitiesGivesATakenHandleAFreshOneWithANote) {
  Document doc;
  std::vector<EntityPtr> list = {line(0x100), line(0x100)};
  (void)doc.append_entities(list);
  EXPECT_EQ(doc.entities[1]->handle(), Handle{0x101});
  EXPECT_EQ(doc.get_entity(Handle{0x100}), doc.entities[0].get());
  EXPECT_EQ(doc.get_entity(Handle{0x101}), doc.entities[1].get());
  ASSERT_EQ(doc.notifications.size(), 1u);
  // The message gives both handles in hexadecimal, so the entity can be traced from the old number
  // to the new one.
  EXPECT_EQ(doc.notifications.entries()[0].message,
            "Entity handle 0x100 is already in use; the Line entity was given handle 0x101");
}

// The seed is worked out from the contents and not read from next_handle. It has to look inside
// entities, at attributes, and at the block markers in block records: 0x900 gives 0x901, then
// 0xA00 gives 0xA01.
TEST(DocumentStore, NextHandleSeedCoversEveryHandleInUse) {
  Document doc;
  EXPECT_EQ(doc.next_handle_seed(), Handle{48});
  auto insert = std::make_shared<Insert>("B", Vector3{});
  AttributeEntity a("A", "1");
  a.common.handle = Handle{0x900};
  insert->attributes.push_back(a);
  doc.entities.push_back(insert);  // added behind the store's back, as a reader might
  EXPECT_EQ(doc.next_handle_seed(), Handle{0x901});
  doc.block_records.get_mut("*Model_Space")->end_block_handle = Handle{0xA00};
  EXPECT_EQ(doc.next_handle_seed(), Handle{0xA01});
}

// Counts the places still without a handle: all three vertices of the first polyline, one of two
// in the second since the other has 0x700, and one more for each polyline.
TEST(DocumentStore, UnassignedHandleCount) {
  Document doc;
  auto p2 = std::make_shared<Polyline2D>();
  p2->vertices.resize(3);
  (void)doc.add_entity(p2);
  auto p3 = std::make_shared<Polyline3D>();
  p3->vertices.resize(2);
  p3->vertices[0].handle = Handle{0x700};
  (void)doc.add_entity(p3);
  auto insert = std::make_shared<Insert>("B", Vector3{});
  insert->attributes.push_back(AttributeEntity("A", "1"));
  (void)doc.add_entity(insert);
  (void)doc.add_entity(line());
  // 3 + 1, 1 + 1, 1, 0.
  EXPECT_EQ(doc.unassigned_handle_count(), 7u);
}

// Tests for a prefix, so numbered names pass too. Unlike the table lookups, it minds the case.
TEST(DocumentStore, PaperSpaceNames) {
  EXPECT_TRUE(is_paper_space_name("*Paper_Space"));
  EXPECT_TRUE(is_paper_space_name("*Paper_Space0"));
  EXPECT_FALSE(is_paper_space_name("*paper_space"));
  EXPECT_FALSE(is_paper_space_name("*Paper_Spac"));
}

TEST(DocumentStore, ReadSummaryCountsTheDocument) {
  Document doc;
  (void)doc.add_entity(line());
  auto block = std::make_shared<Block>("B", Vector3{});
  doc.add_entity_keep_handle(block);
  doc.notifications.push(NotificationType::Error, "bad");
  ReaderDiagnostics diagnostics;
  diagnostics.push(ReaderDiagnostic::make("x", 5, "y"));
  // The Block added with its handle kept is not counted as an entity. The 17 objects and 12 table
  // entries are those of a new document: 1 layer, 3 linetypes, 1 text style, 2 blocks, 1 dimension
  // style, 3 application ids and 1 viewport.
  ReadSummary s = doc.read_summary(1, 2, 3, 4, 5, 1, 0, 1, std::move(diagnostics));
  EXPECT_EQ(s.version, "AC1032");
  EXPECT_EQ(s.entity_count, 1u);
  EXPECT_EQ(s.object_count, 17u);
  EXPECT_EQ(s.table_entry_count, 12u);
  EXPECT_EQ(s.error_count, 1u);
  EXPECT_EQ(s.source, 1);
  EXPECT_EQ(s.counter3, 5u);
  EXPECT_EQ(s.diagnostics.size(), 1u);
}

// When several entries point to one record, the greatest name wins whatever the order: "B" is
// added before "A" and still stays.
TEST(DocumentPasses, NameXrecordsTakesTheGreatestName) {
  Document doc;
  XRecord x;
  x.handle = Handle{0x500};
  doc.insert_object(x);
  Dictionary d;
  d.handle = Handle{0x501};
  d.add_entry("B", Handle{0x500});
  d.add_entry("A", Handle{0x500});
  d.add_entry("L", Handle{45});  // a layout: ignored
  doc.insert_object(d);
  doc.name_xrecords();
  EXPECT_EQ(doc.get_object_as<XRecord>(Handle{0x500})->name, "B");
}

// The values are reached in steps: a dictionary owned by the material, its "advmaterial" entry,
// then the record, whose values are matched by code and type.
TEST(DocumentPasses, AdvancedMaterialValues) {
  Document doc;
  Material m;
  m.handle = Handle{0x600};
  doc.insert_object(m);
  Dictionary xdict;
  xdict.handle = Handle{0x601};
  xdict.owner_handle = Handle{0x600};
  xdict.add_entry("advmaterial", Handle{0x602});
  doc.insert_object(xdict);
  XRecord values;
  values.handle = Handle{0x602};
  values.values = {GroupValue{270, std::int16_t{3}}, GroupValue{290, true}, GroupValue{460, 50.0},
                   GroupValue{464, 7.5}, GroupValue{272, 1.0}};
  doc.insert_object(values);
  doc.apply_advanced_materials();
  const auto* out = doc.get_object_as<Material>(Handle{0x600});
  EXPECT_TRUE(out->has_advanced_data);
  EXPECT_EQ(out->advanced_setting_270, 3);
  EXPECT_EQ(out->advanced_setting_272, 0);  // a real under 272 is ignored
  EXPECT_TRUE(out->advanced_flag_290);
  // Code 460 is stored as a percentage and divided by 100, so 50 becomes 0.5, while 464 is taken
  // over unchanged.
  EXPECT_EQ(out->advanced_real_460, 0.5);
  EXPECT_EQ(out->advanced_real_464, 7.5);
}

TEST(DocumentPasses, ExtensionDictionaryLookups) {
  Document doc;
  auto l = line();
  l->common.extra_mut().xdictionary_handle = Handle{0x700};
  Handle h = *doc.add_entity(l);
  Dictionary xdict;
  xdict.handle = Handle{0x700};
  xdict.owner_handle = h;
  xdict.add_entry("ASDK_XREC_ANNOTATION_SCALE_INFO", Handle{0x701});
  xdict.add_entry("ADSK_XREC_LAYER_COLOR_OVR", Handle{0x702});
  doc.insert_object(xdict);
  XRecord scale;
  scale.handle = Handle{0x701};
  scale.values = {GroupValue{70, std::int16_t{1}}, GroupValue{340, Handle{0x88}}};
  doc.insert_object(scale);
  XRecord colors;
  colors.handle = Handle{0x702};
  // A handle under 335 waits for the next 420, and other codes in between do no harm: 0xA pairs
  // with 5. The string under 335 drops the waiting 0xB, so 6 finds no partner, and 0xC pairs with
  // 7.
  colors.values = {GroupValue{335, Handle{0xA}}, GroupValue{1, std::string("x")}, GroupValue{420, std::int32_t{5}},
                   GroupValue{335, Handle{0xB}}, GroupValue{335, std::string("cancel")},
                   GroupValue{420, std::int32_t{6}}, GroupValue{335, Handle{0xC}}, GroupValue{420, std::int32_t{7}}};
  doc.insert_object(colors);
  EXPECT_EQ(doc.entity_xdictionary(h), Handle{0x700});
  EXPECT_EQ(doc.annotation_scale_handle(h), Handle{0x88});
  auto overrides = doc.xdictionary_entry_by_kind(h, 1);
  ASSERT_EQ(overrides.size(), 2u);
  EXPECT_EQ(overrides[0].first, Handle{0xA});
  EXPECT_EQ(overrides[1].first, Handle{0xC});
  EXPECT_TRUE(doc.xdictionary_entry_by_kind(h, 4).empty());
  EXPECT_EQ(doc.xdictionary_entry(h, "asdk_xrec_annotation_scale_info"), doc.get_object_as<XRecord>(Handle{0x701}));
  // A table object keeps its extension dictionary in the side map.
  doc.xdictionary_owners[Handle{2}] = Handle{0x700};
  EXPECT_EQ(doc.entity_xdictionary(Handle{2}), Handle{0x700});
  // An object without an entry in the side map gives no value, not a null handle.
  EXPECT_FALSE(doc.entity_xdictionary(Handle{12}).has_value());
}

// The contents move by the negative base point, so a line starting at 0 with base (10, 0, 0)
// starts at -10, and the base becomes zero. Model space has a base point here too, yet its line
// must stay where it is.
TEST(DocumentPasses, BlockBasePointsMoveToTheOriginButNotTheSpaces) {
  Document doc;
  BlockRecord b("Door");
  b.handle = Handle{0x400};
  b.base_point = Vector3{10, 0, 0};
  (void)doc.block_records.add(b);
  Handle in_block = *doc.add_entity_to_block(line(), "Door");
  doc.block_records.get_mut("*Model_Space")->base_point = Vector3{5, 5, 0};
  Handle in_model = *doc.add_entity(line());
  doc.move_block_base_points_to_origin();
  EXPECT_EQ(doc.get_entity_as<Line>(in_block)->start, (Vector3{-10, 0, 0}));
  EXPECT_EQ(doc.block_records.get("Door")->base_point, (Vector3{}));
  EXPECT_EQ(doc.get_entity_as<Line>(in_model)->start, (Vector3{}));
}

}  // namespace
}  // namespace zaruziru
