// The passes after the ownership: structure repair, annotative flags, extended data, the ACIS
// order and the repair pass, each on a document built for the case.
#include <gtest/gtest.h>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/completion_passes.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/repair_pass.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/structure_repair.hpp"

namespace zaruziru {
namespace {

// Inserts a default object with the given handle; owner 0 means none. The reference is to the
// object inside the document, so a test can fill in further fields after the insertion.
template <class T>
T& add_object(Document& d, std::uint64_t handle, std::uint64_t owner = 0) {
  T object;
  object.handle = Handle{handle};
  object.owner_handle = Handle{owner};
  return d.insert_object(std::move(object));
}

// Entry handles are stored as given and need not belong to any object, which lets tests build
// dictionaries with dangling entries.
Dictionary& add_dictionary(Document& d, std::uint64_t handle, std::uint64_t owner,
                           std::vector<std::pair<std::string, std::uint64_t>> entries = {}) {
  Dictionary& dictionary = add_object<Dictionary>(d, handle, owner);
  for (auto& [name, h] : entries) dictionary.add_entry(name, Handle{h});
  return dictionary;
}

// A document whose objects are only those a test adds.
Document empty_objects_document() {
  // A default document brings objects of its own, which would compete in the search for a root.
  // Only the objects are cleared; the tables stay. Both handle counters are set to 0x1000, so the
  // first handle allocated is known in advance.
  Document d;
  d.objects.clear();
  d.header.handseed = Handle{0x1000};
  d.next_handle = Handle{0x1000};
  return d;
}

// The empty fallback lets a test continue after the failed expectation instead of following a null
// pointer. It is static because a reference to it is returned.
const Dictionary& root_of(const Document& d) {
  const auto* root = d.get_object_as<Dictionary>(d.header.named_objects_dictionary_handle);
  EXPECT_TRUE(root);
  static const Dictionary none;
  return root ? *root : none;
}

// Three documents, from the mildest case to the worst: a usable root in the header, a wrong object
// there, and no dictionary at all.
TEST(DwgStructureRepair, AHeaderDictionaryOrTheLargestOwnerlessOneIsTheRoot) {
  Document d = empty_objects_document();
  add_dictionary(d, 0x0C, 0);
  d.header.named_objects_dictionary_handle = Handle{0x0C};
  // This ownerless dictionary has more entries than the empty root, yet it must not take over
  // while the header's handle leads to a dictionary.
  add_dictionary(d, 0x30, 0, {{"A", 1}});
  recover_named_object_dictionary(d);
  EXPECT_EQ(d.header.named_objects_dictionary_handle, Handle{0x0C}) << "a DICTIONARY leaves everything alone";

  Document e = empty_objects_document();
  // The header's handle does lead to an object, but a dictionary with a default is not accepted as
  // the root.
  add_object<DictionaryWithDefault>(e, 0x0C);
  e.header.named_objects_dictionary_handle = Handle{0x0C};
  std::vector<std::pair<std::string, std::uint64_t>> five = {{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}, {"E", 5}};
  add_dictionary(e, 0x40, 0, five);
  add_dictionary(e, 0x50, 0, five);
  // 0x60 has the largest handle but one entry, so the entry count decides first. 0x40 and 0x50 tie
  // at five, and only then does the larger handle win.
  add_dictionary(e, 0x60, 0, {{"A", 1}});
  recover_named_object_dictionary(e);
  EXPECT_EQ(e.header.named_objects_dictionary_handle, Handle{0x50}) << "most entries, then the larger handle";

  Document f = empty_objects_document();
  recover_named_object_dictionary(f);
  // With nothing to choose from, an empty root is created on the next free handle, 0x1000, and the
  // seed moves on to 0x1001.
  EXPECT_EQ(f.header.named_objects_dictionary_handle, Handle{0x1000});
  EXPECT_TRUE(root_of(f).entries.empty());
  EXPECT_EQ(root_of(f).cloning_flag, 1);
  EXPECT_EQ(f.header.handseed, Handle{0x1001});
}

// The header names a root that does not exist. The rebuilt root has to take in the dictionaries
// that pointed to it, name them, and redirect their owners and reactors.
TEST(DwgStructureRepair, ANewRootGathersTheLostDictionaries) {
  constexpr std::uint64_t kLost = 0x0C;
  Document d = empty_objects_document();
  d.header.named_objects_dictionary_handle = Handle{kLost};
  add_object<Layout>(d, 0x100);
  add_object<Group>(d, 0x101);
  add_object<DictionaryVar>(d, 0x102);
  // The header's layout dictionary, and four orphans naming the lost root as their reactor.
  add_dictionary(d, 0x2A0, kLost, {{"Model", 0x100}});
  d.header.layout_dictionary_handle = Handle{0x2A0};
  // This one holds a layout too, but ACAD_LAYOUT already belongs to the header's layout
  // dictionary, so it gets RECOVERED_ and its handle in hexadecimal.
  add_dictionary(d, 0x2A2, kLost, {{"Layout1", 0x100}});
  // A mix of a group, a layout and a dangling entry. The group inside does not earn it a group
  // name; it also ends as a RECOVERED_ entry.
  add_dictionary(d, 0x2A3, kLost, {{"G", 0x101}, {"L", 0x100}, {"missing", 0x999}});
  add_dictionary(d, 0x2A4, kLost, {{"cannoscale", 0x102}});
  // Its owner 0x2A0 exists, so only its reactor ties it to the lost root. That is enough for an
  // entry in the new root, though its owner is left alone.
  add_dictionary(d, 0x2A5, 0x2A0, {{"nothing", 0x999}});
  for (std::uint64_t h : {0x2A0, 0x2A2, 0x2A3, 0x2A4, 0x2A5}) d.reactors_by_handle[Handle{h}] = {Handle{kLost}};
  // A layer's reactor list names the lost root too; layers are no dictionaries and are passed over.
  d.reactors_by_handle[Handle{0x10}] = {Handle{kLost}};

  recover_named_object_dictionary(d);
  const Dictionary& root = root_of(d);
  const std::vector<std::pair<std::string, Handle>> expected = {
      {"ACAD_LAYOUT", Handle{0x2A0}},        {"RECOVERED_2A2", Handle{0x2A2}},   {"RECOVERED_2A3", Handle{0x2A3}},
      {"AcDbVariableDictionary", Handle{0x2A4}}, {"RECOVERED_2A5", Handle{0x2A5}}};
  ASSERT_EQ(root.entries.size(), expected.size());
  // Compares position as well as content, so the order in which the orphans are entered is part of
  // what is checked.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(root.entries[i].name, expected[i].first) << i;
    EXPECT_EQ(root.entries[i].handle, expected[i].second) << i;
  }
  // The owner was the lost root, so it is replaced by the new one.
  EXPECT_EQ(d.get_object(Handle{0x2A2})->owner_handle, root.handle);
  EXPECT_EQ(d.get_object(Handle{0x2A5})->owner_handle, Handle{0x2A0}) << "a living owner stays";
  EXPECT_EQ(d.reactors_by_handle[Handle{0x2A5}], std::vector<Handle>{root.handle});
  // Looked up with contains, because operator[] would create the very entry whose absence is being
  // checked.
  EXPECT_FALSE(d.reactors_by_handle.contains(root.handle));
}

TEST(DwgStructureRepair, OrphanNamesFollowWhatTheyHold) {
  Document d = empty_objects_document();
  d.header.named_objects_dictionary_handle = Handle{0x0C};
  add_object<Layout>(d, 0x100);
  add_object<Group>(d, 0x101);
  // The group comes first among the entries, yet the layout decides the name: the order of the
  // naming rules counts, not the order of the entries. Here ACAD_LAYOUT is still free, unlike in
  // the test above.
  add_dictionary(d, 0x200, 0x0C, {{"G", 0x101}, {"L", 0x100}});
  d.reactors_by_handle[Handle{0x200}] = {Handle{0x0C}};
  recover_named_object_dictionary(d);
  ASSERT_EQ(root_of(d).entries.size(), 1u);
  EXPECT_EQ(root_of(d).entries[0].name, "ACAD_LAYOUT") << "the first rule that holds";
}

// Block A comes first and keeps its handles; B, which repeats one of them and has no end block
// handle, receives new ones.
TEST(DwgStructureRepair, BlockEntityHandlesAreMadeUnique) {
  Document d = empty_objects_document();
  // The seed 0x20 lies below handles already in use. Allocating from it alone could hit existing
  // records, so the highest handle of the file, 0x35, is passed to the repair as well.
  d.header.handseed = Handle{0x20};
  d.block_records.clear();
  BlockRecord a("A"), b("B");
  a.handle = Handle{0x30};
  a.block_entity_handle = Handle{0x31};
  a.end_block_handle = Handle{0x32};
  b.handle = Handle{0x33};
  b.block_entity_handle = Handle{0x31};
  (void)d.block_records.add(a);
  (void)d.block_records.add(b);
  repair_block_entity_handles(d, Handle{0x35});
  const BlockRecord& second = *d.block_records.get("B");
  EXPECT_EQ(d.block_records.get("A")->block_entity_handle, Handle{0x31});
  EXPECT_NE(second.block_entity_handle, Handle{0x31});
  EXPECT_NE(second.end_block_handle, Handle{0});
  EXPECT_GE(second.block_entity_handle.value, 0x36u) << "above the file's handles";
  // The seed has to end above both new handles, or a later allocation would hand one of them out
  // again.
  EXPECT_GT(d.header.handseed.value, std::max(second.block_entity_handle.value, second.end_block_handle.value));
}

// Raw extended data is a run of items, each a code byte and its value. In these tests 0 starts a
// string, 2 is a brace (0 opens, 1 closes), 70 is a 16-bit integer with the low byte first and 40
// is a double.
std::vector<std::uint8_t> eed(std::initializer_list<std::uint8_t> bytes) { return bytes; }

// scan_eed_flag answers 0 or 1 for a flag it found and 2 when the data gives none.
// apply_annotative_flags uses that answer for the styles.
TEST(DwgCompletionPasses, AnnotativeFlagsTakeTheLastIntegerOfTheFirstBlock) {
  // The integers inside the braces are 1 and then 0, and the second decides. The next line has
  // them the other way round, so taking the first integer would fail both checks.
  const auto last_zero = eed({0, 1, 0, 0, 'A', 2, 0, 70, 1, 0, 70, 0, 0, 2, 1});
  const auto last_one = eed({0, 1, 0, 0, 'A', 2, 0, 70, 0, 0, 70, 1, 0, 2, 1});
  EXPECT_EQ(scan_eed_flag(last_zero, false), 0);
  EXPECT_EQ(scan_eed_flag(last_one, false), 1);
  EXPECT_EQ(scan_eed_flag(eed({2, 0, 2, 1}), false), 2) << "no 16-bit integer";
  EXPECT_EQ(scan_eed_flag(eed({70, 1, 0, 9}), false), 2) << "an unknown code";
  // The integer 1 is complete, but the double after it has two of its eight bytes. Damage anywhere
  // discards a flag already found.
  EXPECT_EQ(scan_eed_flag(eed({70, 1, 0, 40, 0, 0}), false), 2) << "the last item runs past the end";
  EXPECT_EQ(scan_eed_flag(eed({70, 1}), false), 2);
  EXPECT_EQ(scan_eed_flag({}, false), 2);
  // The wide layout counts 16-bit units: the same bytes read another way.
  EXPECT_EQ(scan_eed_flag(eed({0, 2, 0, 'A', 0, 'B', 0, 70, 1, 0}), true), 1);
  // Read as narrow text, the string ends after the 'B'. The zero behind it then looks like a new
  // string whose length, taken from the 70, runs past the end.
  EXPECT_EQ(scan_eed_flag(eed({0, 2, 0, 'A', 0, 'B', 0, 70, 1, 0}), false), 2);

  Document d;
  const Handle application = d.app_ids.get("AcadAnnotative")->handle;
  TextStyle& style = *d.text_styles.get_mut("Standard");
  // Three blocks: one of another application saying 0, then two of the right application saying 1
  // and 0. Only the middle one may decide, so the style becomes annotative.
  d.object_eed[style.handle] = {RawExtendedDataBlock{Handle{0x999}, eed({70, 0, 0})},
                                RawExtendedDataBlock{application, last_one},
                                RawExtendedDataBlock{application, last_zero}};
  DimStyle& dim = *d.dim_styles.get_mut("Standard");
  dim.annotative = true;
  // A lone brace holds no integer, so the scan gives 2 and the value true set above must survive.
  d.object_eed[dim.handle] = {RawExtendedDataBlock{application, eed({2, 0})}};
  apply_annotative_flags(d, false);
  EXPECT_TRUE(d.text_styles.get("Standard")->annotative) << "only the first block of the application counts";
  EXPECT_TRUE(d.dim_styles.get("Standard")->annotative) << "no flag leaves the style as it was";

  // The blocks still carry the old application handle, but without the table entry there is
  // nothing to match them against, and the style stays as it was.
  d.app_ids.remove("AcadAnnotative");
  d.text_styles.get_mut("Standard")->annotative = false;
  apply_annotative_flags(d, false);
  EXPECT_FALSE(d.text_styles.get("Standard")->annotative);
}

// Raw blocks become named records through the application table. The entity is shared here, so the
// pass has to replace the document's pointer with a changed copy instead of writing through it.
TEST(DwgCompletionPasses, ExtendedDataOfEntitiesIsDecoded) {
  Document d;
  const Handle acad = d.app_ids.get("ACAD")->handle;
  AppId other("MYAPP");
  other.handle = Handle{0x900};
  (void)d.app_ids.add(other);
  auto line = std::make_shared<Line>();
  line->common.handle = Handle{0x500};
  auto& data = line->common.extra_mut().extended_data;
  // A record for ACAD is already present, with no values. The raw ACAD block below must neither
  // add a second one nor fill this one.
  data.records.push_back(ExtendedDataRecord{"ACAD", {}});
  // Of the four blocks, ACAD is already covered and 0x901 has no table entry. The two for 0x900
  // each give a record, which makes three with the existing one.
  data.raw_blocks = {RawExtendedDataBlock{acad, eed({70, 5, 0})}, RawExtendedDataBlock{Handle{0x901}, eed({70, 1, 0})},
                     RawExtendedDataBlock{Handle{0x900}, eed({70, 2, 0})},
                     RawExtendedDataBlock{Handle{0x900}, eed({70, 3, 0})}};
  const EntityPtr shared = line;
  d.add_entity_keep_handle(shared);
  decode_entities_extended_data(d, false);
  const auto& records = d.get_entity(Handle{0x500})->common.extra().extended_data.records;
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].application_name, "ACAD");
  EXPECT_EQ(records[1].application_name, "MYAPP");
  EXPECT_EQ(records[2].application_name, "MYAPP");
  EXPECT_EQ(shared->common.extra().extended_data.records.size(), 1u) << "another holder keeps the old entity";
  EXPECT_EQ(records[0].values.size(), 0u);

  Document no_applications;
  no_applications.app_ids.clear();
  auto circle = std::make_shared<Circle>();
  circle->common.handle = Handle{0x600};
  circle->common.extra_mut().extended_data.raw_blocks = {RawExtendedDataBlock{acad, eed({70, 5, 0})}};
  no_applications.add_entity_keep_handle(circle);
  const EntityPtr before = no_applications.entities.back();
  decode_entities_extended_data(no_applications, false);
  // Compares the pointers, not the contents: an equal copy would fail here.
  EXPECT_EQ(no_applications.entities.back(), before) << "with no AppId entry no entity is touched";
  EXPECT_TRUE(before->common.extra().extended_data.records.empty());
}

TEST(DwgCompletionPasses, AcisOrderListsStoredModelerDataAscending) {
  std::vector<EntityPtr> entities;
  for (std::uint64_t h : {0x90, 0x20, 0x50}) {
    auto solid = std::make_shared<Solid3D>();
    solid->common.handle = Handle{h};
    // 0x50 is the one solid without stored data and must be missing from both lists.
    solid->common.has_ds_data = h != 0x50;
    entities.push_back(solid);
  }
  // The collecting step keeps the order of the entities, 0x90 before 0x20. Sorting belongs to
  // record_acis_storage_order, checked below.
  EXPECT_EQ(collect_acis_storage_entities(entities), (std::vector<Handle>{Handle{0x90}, Handle{0x20}}));

  Document d;
  d.acis_storage_order = {Handle{0x1}};
  for (const EntityPtr& e : entities) d.add_entity_keep_handle(e);
  auto region = std::make_shared<Region>();
  region->common.handle = Handle{0x10};
  region->common.has_ds_data = true;
  d.add_entity_keep_handle(region);
  auto line = std::make_shared<Line>();
  line->common.handle = Handle{0x5};
  // The line carries the same flag as the solids, so only its type can keep it out of the list.
  line->common.has_ds_data = true;
  d.add_entity_keep_handle(line);
  record_acis_storage_order(d);
  EXPECT_EQ(d.acis_storage_order, (std::vector<Handle>{Handle{0x10}, Handle{0x20}, Handle{0x90}}))
      << "ascending, modeler entities only, the old list replaced";
}

// The catalog stands for the handles that records of the file occupy. The tests set only the
// handle of each record and leave the other fields zero.
DwgBuildState state_with_catalog(std::initializer_list<std::uint64_t> handles) {
  DwgBuildState state;
  for (std::uint64_t h : handles) state.catalog.push_back(LocatedRecord{Handle{h}, 0, 0, 0});
  return state;
}

TEST(DwgRepairPass, DefaultEntriesOnHandlesOfOtherRecordsMove) {
  Document d;
  const Handle layer_zero = d.layers.get("0")->handle;
  d.header.current_layer_handle = layer_zero;
  Layer walls("WALLS");
  walls.handle = Handle{0x700};
  (void)d.layers.add(walls);
  // Both layers lie on catalogued handles; the name maps make the difference. The handle of layer
  // "0" is known as a linetype, so that layer must move, while 0x700 is known as a layer and WALLS
  // stays.
  DwgBuildState state = state_with_catalog({layer_zero.value, 0x700});
  state.names.linetype_names[layer_zero] = "DASHED";
  state.names.layer_names[Handle{0x700}] = "WALLS";
  // Read before the repair, which advances the counters. The larger of the two is the handle the
  // moved layer is expected to get.
  const Handle seed = std::max(d.header.handseed, d.next_handle);
  repair_table_entry_handles(state, d);
  EXPECT_EQ(d.layers.get("0")->handle, seed) << "the default layer on an LTYPE record's handle";
  EXPECT_EQ(d.header.current_layer_handle, seed);
  EXPECT_EQ(d.layers.get("WALLS")->handle, Handle{0x700});

  Document untouched;
  const Handle before = untouched.header.handseed;
  // No default entry of this document lies on the only catalogued handle, so there is no clash and
  // the seed must not change.
  repair_table_entry_handles(state_with_catalog({0x700}), untouched);
  EXPECT_EQ(untouched.header.handseed, before) << "no handle is allocated";
}

TEST(DwgRepairPass, DimensionStylesOnBlockRecordHandlesMove) {
  Document d;
  DimStyle& standard = *d.dim_styles.get_mut("Standard");
  // Forces the clash: the dimension style now has the handle of the model space block. The block
  // keeps it and the style has to move, with the header's current style following.
  standard.handle = d.block_records.get("*Model_Space")->handle;
  d.header.current_dim_style_handle = standard.handle;
  // Remembered to show that the header's text style reference is not touched when the dimension
  // style moves.
  const Handle text = d.header.dim_text_style_handle;
  repair_dimstyles_on_block_handles(d);
  EXPECT_NE(d.dim_styles.get("Standard")->handle, d.block_records.get("*Model_Space")->handle);
  EXPECT_EQ(d.header.current_dim_style_handle, d.dim_styles.get("Standard")->handle);
  EXPECT_EQ(d.header.dim_text_style_handle, text);
}

// The result tells whether a record was made: true for the missing paper space, false when the
// call is repeated on the completed document.
TEST(DwgRepairPass, MissingSpaceBlockRecordsAreMade) {
  Document d;
  d.block_records.remove("*Paper_Space");
  d.header.paper_space_block_handle = Handle{0x800};
  EXPECT_TRUE(ensure_space_block_records(d));
  const BlockRecord* paper = d.block_records.get("*Paper_Space");
  ASSERT_TRUE(paper);
  EXPECT_EQ(paper->handle, Handle{0x800});
  EXPECT_FALSE(ensure_space_block_records(d));

  Document e;
  e.block_records.remove("*Paper_Space");
  e.header.paper_space_block_handle = Handle{0x800};
  auto taken = std::make_shared<Line>();
  // The handle the header gives for paper space now belongs to a line, so the new block cannot
  // take it and the header must be changed to the handle it gets.
  taken->common.handle = Handle{0x800};
  e.add_entity_keep_handle(taken);
  auto owned = std::make_shared<Line>();
  owned->common.handle = Handle{0x801};
  // This entity names 0x800 as its owner, meaning the paper space block. It has to follow the
  // block to its new handle, or it would be owned by the line.
  owned->common.owner_handle = Handle{0x800};
  e.add_entity_keep_handle(owned);
  EXPECT_TRUE(ensure_space_block_records(e));
  const BlockRecord* made = e.block_records.get("*Paper_Space");
  ASSERT_TRUE(made);
  EXPECT_NE(made->handle, Handle{0x800});
  EXPECT_EQ(e.header.paper_space_block_handle, made->handle);
  EXPECT_EQ(e.get_entity(Handle{0x801})->common.owner_handle, made->handle);
  EXPECT_EQ(made->end_block_handle.value, made->block_entity_handle.value + 1);
}

// The variable gives the scale's name, and the value is paper units divided by drawing units of
// the Scale object with that name.
TEST(DwgRepairPass, AnnotationScaleFromTheDictionaryVariable) {
  struct Case {
    std::string value;
    double drawing_units;
    std::string name;
    double scale;
  };
  // 1 / 50 gives 0.02. Drawing units of 0 would divide by zero, so the value is 1. A blank
  // variable becomes "1:1". The trailing space in the last case is kept, so the name matches no
  // Scale and the value is again 1.
  const Case cases[] = {{"1:50", 50.0, "1:50", 0.02}, {"1:50", 0.0, "1:50", 1.0}, {"  ", 50.0, "1:1", 1.0},
                        {"1:50 ", 50.0, "1:50 ", 1.0}};
  for (const Case& c : cases) {
    Document d = empty_objects_document();
    add_dictionary(d, 0x40, 0x0C, {{"cannoscale", 0x41}});
    DictionaryVar& variable = add_object<DictionaryVar>(d, 0x41, 0x40);
    variable.value = c.value;
    Scale& scale = add_object<Scale>(d, 0x42);
    // The Scale has this name in every case; only the variable's text and the drawing units vary.
    scale.name = "1:50";
    scale.paper_units = 1.0;
    scale.drawing_units = c.drawing_units;
    restore_annotation_scale_header(d);
    EXPECT_EQ(d.header.cannoscale, c.name) << c.value;
    EXPECT_DOUBLE_EQ(d.header.cannoscalevalue, c.scale) << c.value;
  }
}

}  // namespace
}  // namespace zaruziru
