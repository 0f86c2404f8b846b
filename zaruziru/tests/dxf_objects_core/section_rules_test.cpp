// The OBJECTS section loop: dispatch by name, storing, counting, the section's end and the layouts.
#include <gtest/gtest.h>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"
#include "../support/record_reads.hpp"

namespace zaruziru::object_test {

using namespace test_support;
namespace {

using object_reading::find_object_reader;

// The pointer leads into the document passed in, so it must not be used after that document is
// moved or destroyed.
const UnknownObject* unknown_at(const Document& d, std::uint64_t handle) {
  return d.get_object_as<UnknownObject>(Handle{handle});
}

// ENDSEC as the very first pair still has to empty the map: clearing belongs to the section
// itself, not to the first record stored.
TEST(ObjectSection, OnlyEndsecLeavesNoObjectsAtAll) {
  Document fresh;
  // A default document already holds objects. Without this check, the empty map expected below
  // would prove nothing.
  ASSERT_FALSE(fresh.objects.empty());
  auto read = read_objects_into(std::move(fresh), {{0, "ENDSEC"}, {0, "AFTER"}});
  ASSERT_TRUE(read.result);
  EXPECT_TRUE(read.document.objects.empty());
  EXPECT_EQ(read.records, 0u);
  // The loop takes ENDSEC and nothing beyond it, so whoever reads the next part of the file still
  // finds its first pair.
  EXPECT_EQ(read.after, (std::pair<int, std::string>{0, "AFTER"}));
}

// The document from the first read is passed on with A1 still in it. The size of 1 after the
// second read shows that B2 was not merged with the older objects.
TEST(ObjectSection, EverySectionStartsFromAnEmptyMap) {
  auto first = read_objects({{0, "GROUP"}, {5, "A1"}, {0, "ENDSEC"}});
  ASSERT_TRUE(first.result);
  ASSERT_TRUE(first.document.get_object_as<Group>(Handle{0xA1}));
  auto second = read_objects_into(std::move(first.document), {{0, "SCALE"}, {5, "B2"}, {0, "ENDSEC"}});
  ASSERT_TRUE(second.result);
  EXPECT_EQ(second.document.objects.size(), 1u);
  EXPECT_TRUE(second.document.get_object_as<Scale>(Handle{0xB2}));
}

// Three records arrive but only two handles, A1 and A2, so both the map and the count end at 2.
// The count follows the objects kept, not the records met in the file.
TEST(ObjectSection, SameHandleReplacesAndIsCountedOnce) {
  auto read = read_objects({{0, "GROUP"}, {5, "A1"}, {300, "first"},
                            {0, "GROUP"}, {5, "A1"}, {300, "second"},
                            {0, "SCALE"}, {5, "A2"}, {0, "ENDSEC"}});
  ASSERT_TRUE(read.result);
  EXPECT_EQ(read.document.objects.size(), 2u);
  EXPECT_EQ(read.records, 2u);
  // The later record takes the place of the earlier one, and this happens without a notification.
  EXPECT_EQ(read.document.get_object_as<Group>(Handle{0xA1})->description, "second");
  EXPECT_TRUE(read.document.notifications.empty());
}

// Pairs before the first 0 belong to no record. The 5 with 77 makes no object, and the 330 with 1F
// must not leak into the GROUP that follows, so its owner stays null.
TEST(ObjectSection, StrayPairsBetweenRecordsAreSkippedSilently) {
  auto read = read_objects({{330, "1F"}, {5, "77"}, {0, "GROUP"}, {5, "A1"}, {0, "ENDSEC"}});
  ASSERT_TRUE(read.result);
  ASSERT_EQ(read.document.objects.size(), 1u);
  EXPECT_EQ(read.document.get_object_as<Group>(Handle{0xA1})->owner_handle, Handle{});
  EXPECT_TRUE(read.document.notifications.empty());
}

TEST(ObjectSection, ObjectsWithoutHandleGetAFreshOneWithANote) {
  auto read = read_record("GROUP", {{300, "no handle"}});
  // Nothing may be left at the null handle. The object is then looked up through begin(), since
  // this test does not fix which handle it is given.
  EXPECT_FALSE(read.document.get_object_as<Group>(Handle{}));
  ASSERT_EQ(read.document.objects.size(), 1u);
  EXPECT_TRUE(read.document.objects.begin()->second->is<Group>());
  EXPECT_FALSE(read.document.objects.begin()->first.is_null());
  EXPECT_EQ(read.records, 1u);
  EXPECT_EQ(read.document.notifications.size(), 1u);
}

// Objects without a handle (none, or one that reads as 0) are no longer all stored at handle 0,
// each replacing the last: each gets a handle above every handle in use, in file order, with a note.
TEST(ObjectSection, ObjectsWithoutHandleGetFreshHandlesWithANote) {
  // The highest handle in the file is 2A0, on a SCALE that comes after two groups without one, yet
  // those groups get 2A1 and 2A2. Fresh handles can therefore be given out only once the whole
  // section has been read. The group whose handle reads as 0 then gets 2A3 and the FIELD gets 2A4.
  auto read = read_objects({{0, "GROUP"}, {300, "first"}, {0, "GROUP"}, {300, "second"}, {0, "SCALE"}, {5, "2A0"},
                            {0, "GROUP"}, {5, "0"}, {300, "third"}, {0, "FIELD"}, {1, "AcVar"}, {0, "ENDSEC"}});
  ASSERT_TRUE(read.result);
  const Document& d = read.document;
  EXPECT_EQ(d.objects.size(), 5u);
  EXPECT_EQ(read.records, 5u);
  EXPECT_FALSE(d.get_object(Handle{}));
  const char* descriptions[] = {"first", "second", "third"};
  for (std::uint64_t i = 0; i < 3; ++i) {
    // File order gives consecutive handles: i = 0, 1, 2 looks up 2A1, 2A2 and 2A3.
    const Group* group = d.get_object_as<Group>(Handle{0x2A1 + i});
    // The fatal check leaves the test before a null group is dereferenced on the next line.
    ASSERT_NE(group, nullptr) << i;
    EXPECT_EQ(group->description, descriptions[i]);
  }
  ASSERT_TRUE(d.get_object_as<Field>(Handle{0x2A4}));
  // The field index names the field by its new handle.
  EXPECT_TRUE(d.fields.contains(Handle{0x2A4}));
  EXPECT_FALSE(d.fields.contains(Handle{}));
  // The document's own counter has to move past the handles given out here, or the next object
  // added could take 2A4 again.
  EXPECT_GT(d.next_handle, Handle{0x2A4});
  std::vector<std::string> notes;
  for (const auto& n : d.notifications.entries()) notes.push_back(n.display());
  EXPECT_EQ(notes, (std::vector<std::string>{"[Warning] The GROUP object has no handle; it was given handle 0x2A1",
                                             "[Warning] The GROUP object has no handle; it was given handle 0x2A2",
                                             "[Warning] The GROUP object has no handle; it was given handle 0x2A3",
                                             "[Warning] The FIELD object has no handle; it was given handle 0x2A4"}));
}

struct DispatchCase {
  const char* name;
  ObjectKind kind;
  // True where the read must leave exactly one NotImplemented note. It is separate from the kind
  // because some names, such as NpoCollection, become unknown objects without any note.
  bool note;
};

// Names with the letter case that decides their reader; the extended families without their own
// reader yet stay unknown objects.
const DispatchCase kDispatchCases[] = {
    {"DICTIONARY", ObjectKind::Dictionary, false},
    {"Dictionary", ObjectKind::UnknownObject, true},
    {"ACAD_PROXY_OBJECT", ObjectKind::ProxyObject, false},
    {"acad_proxy_object", ObjectKind::UnknownObject, true},
    {"acad_proxy_object_wrapper", ObjectKind::UnknownObject, false},
    {"NpoCollection", ObjectKind::UnknownObject, false},
    {"lsdefinition", ObjectKind::LineStyleObject, false},
    {"ACDBASSOCNETWORK", ObjectKind::AssociativeObject, false},
    {"acdbpersSubentmanager", ObjectKind::AssociativeObject, false},
    {"LAYERFILTER", ObjectKind::MiscObject, false},
    {"LAYER_FILTER", ObjectKind::UnknownObject, true},
    {"BLOCKVISIBILITYPARAMETER", ObjectKind::BlockVisibilityParameter, false},
    {"blockvisibilityparameter", ObjectKind::UnknownObject, true},
    {"layout", ObjectKind::UnknownObject, true},
    {"SPATIALFILTER", ObjectKind::SpatialFilter, false},
    {"ACDBFIELD", ObjectKind::Field, false},
    {"ACDBPLACEHOLDER", ObjectKind::PlaceHolder, false},
    {"IDBUFFER", ObjectKind::DatabaseRecord, false},
    {"SORTENTSTABLE", ObjectKind::SortEntitiesTable, false},
    {"DICTIONARYVAR", ObjectKind::DictionaryVar, false},
    {"ACDBDICTIONARYWDFLT", ObjectKind::DictionaryWithDefault, false},
    {"XRECORD", ObjectKind::XRecord, false},
};

// Some readers want the exact spelling, so DICTIONARY finds its reader and Dictionary does not.
// Others accept any letter case, as lsdefinition shows. A change to how names are compared has to
// keep both groups apart.
TEST(ObjectSection, NamesChooseTheirReader) {
  for (const auto& c : kDispatchCases) {
    auto read = read_record(c.name, {{5, "C1"}});
    ASSERT_EQ(read.document.objects.size(), 1u) << c.name;
    const CadObject& object = *read.document.objects.begin()->second;
    EXPECT_EQ(object.kind(), c.kind) << c.name;
    EXPECT_EQ(object.handle, Handle{0xC1}) << c.name;
    // Rows without a note demand complete silence, not just the absence of the message checked
    // further down.
    if (!c.note) {
      EXPECT_TRUE(read.document.notifications.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(read.document.notifications.size(), 1u) << c.name;
    const Notification& note = read.document.notifications.entries().front();
    EXPECT_EQ(note.kind, NotificationType::NotImplemented);
    // The message repeats the name as the file spells it, so layout stays in lower case.
    EXPECT_EQ(note.message, std::string("Object not supported, read as Unknown: ") + c.name);
    // The result of get_if is used without a test, so a row with note set must also expect
    // UnknownObject.
    EXPECT_EQ(object.get_if<UnknownObject>()->form, UnknownObjectForm::Raw);
  }
}

// This asks the lookup directly, without reading a record, so a null result means only that the
// exact name is not in the table.
TEST(ObjectSection, ExactNamesAreFoundWithoutUpperCasing) {
  EXPECT_NE(find_object_reader("MATERIAL"), nullptr);
  EXPECT_NE(find_object_reader("ACDB_TEXTOBJECTCONTEXTDATA_CLASS"), nullptr);
  EXPECT_NE(find_object_reader("ACSH_WEDGE_CLASS"), nullptr);
  EXPECT_NE(find_object_reader("VBA_PROJECT"), nullptr);
  // One letter more than MATERIAL must miss: the whole name is compared, not its beginning.
  EXPECT_EQ(find_object_reader("MATERIALS"), nullptr);
  EXPECT_EQ(find_object_reader(""), nullptr);
}

TEST(ObjectSection, UnknownObjectsKeepTheirNotesAndPairs) {
  auto read = read_objects({{0, "MYOBJECT"}, {5, "D1"}, {100, "AcDbMine"}, {1, "text"},
                            {0, "MYOBJECT"}, {5, "D2"}, {0, "ENDSEC"}});
  ASSERT_TRUE(read.result);
  // Two records of the same unsupported name leave two notes; they are not merged into one.
  ASSERT_EQ(read.document.notifications.size(), 2u);
  const UnknownObject* first = unknown_at(read.document, 0xD1);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->type_name, "MYOBJECT");
  ASSERT_TRUE(first->pairs);
  // The handle pair is consumed as the object's own handle and is not repeated here. The remaining
  // pairs keep their file order and their text.
  EXPECT_EQ(*first->pairs, (std::vector<RawGroupPair>{{100, "AcDbMine"}, {1, "text"}}));
  // With no pair besides the handle, the optional stays empty instead of holding an empty list, so
  // callers must test it before use.
  EXPECT_FALSE(unknown_at(read.document, 0xD2)->pairs.has_value());
}

// Each record mixes a good handle with values that cannot be parsed or are far too large. A bad
// value may cost its own field or entry, but neither the record nor those after it.
TEST(ObjectSection, BadValuesNeverStopTheSection) {
  auto read = read_objects({{0, "SPATIAL_FILTER"}, {5, "E1"}, {10, "x"}, {20, "y"}, {40, "nan?"}, {71, "abc"},
                            {0, "DICTIONARY"}, {5, "E2"}, {3, "A"}, {350, "not hex"}, {330, "-1"},
                            {0, "GROUP"}, {5, "E3"}, {70, "99999999"}, {340, "ZZ"},
                            {0, "ENDSEC"}});
  ASSERT_TRUE(read.result);
  EXPECT_EQ(read.document.objects.size(), 3u);
  // The name A was read, but its 350 value is no handle, so no entry is made for it.
  EXPECT_TRUE(read.document.get_object_as<Dictionary>(Handle{0xE2})->entries.empty());
  EXPECT_TRUE(read.document.get_object_as<Group>(Handle{0xE3})->entities.empty());
}

// No ENDSEC follows the last pair. Running out of input counts as a normal end, so the open GROUP
// is finished and stored and the result is a success.
TEST(ObjectSection, EndOfStreamCompletesTheLastObject) {
  auto read = read_objects({{0, "GROUP"}, {5, "A1"}, {300, "cut short"}});
  ASSERT_TRUE(read.result);
  EXPECT_EQ(read.document.get_object_as<Group>(Handle{0xA1})->description, "cut short");
}

TEST(ObjectSection, ReadErrorEndsTheSectionAndKeepsWhatWasStored) {
  // A code line that is not a number is an error of the pair stream.
  std::string text = dxf_text({{0, "GROUP"}, {5, "A1"}, {0, "GROUP"}, {5, "A2"}}) + "abc\nvalue\n";
  // The readers are built by hand here because a pair list holds its codes as integers and could
  // not express the line abc.
  Document document;
  DxfTextReader reader(text);
  DxfSectionReader section(reader);
  auto result = read_dxf_objects(section, document);
  EXPECT_FALSE(result.has_value());
  // A1 was complete as soon as the second GROUP began, so it was already stored when the error
  // came. A2 was still being read and is dropped, unlike the last object at a plain end of stream.
  EXPECT_TRUE(document.get_object_as<Group>(Handle{0xA1}));
  EXPECT_FALSE(document.get_object_as<Group>(Handle{0xA2}));
}

// A drawing with a paper space block record holding a line, a viewport and a handle of nothing.
Document document_with_paper_space() {
  Document d;
  BlockRecord* paper = d.block_records.get_mut("*Paper_Space");
  EXPECT_TRUE(paper);
  Line line;
  line.common.handle = Handle{0x500};
  // The owner handle is what ties an entity to paper space; the viewport below is tied the same
  // way.
  line.common.owner_handle = paper->handle;
  (void)d.add_entity(line);
  Viewport viewport;
  viewport.common.handle = Handle{0x501};
  viewport.common.owner_handle = paper->handle;
  (void)d.add_entity(viewport);
  // The record is looked up again because the two adds worked on the whole document, and the
  // earlier pointer is not relied on after them.
  paper = d.block_records.get_mut("*Paper_Space");
  paper->entity_handles.push_back(Handle{0x5FF});
  return d;
}

// The 330 after the AcDbLayout marker names the block record whose entities the layout takes over.
// From paper space, 0x501 is left out as a viewport and 0x5FF because no entity has it, which
// leaves 0x500.
TEST(ObjectSection, LayoutsGetTheirEntitiesWithoutViewportsOrMissingHandles) {
  Document d = document_with_paper_space();
  // Both handles are copied out before the document is moved into the read below.
  const Handle paper = d.block_records.get("*Paper_Space")->handle;
  const Handle model = d.block_records.get("*Model_Space")->handle;
  auto read = read_objects_into(std::move(d), {{0, "LAYOUT"}, {5, "F1"}, {100, "AcDbLayout"}, {1, "Layout1"},
                                               {330, paper.to_hex()},
                                               {0, "LAYOUT"}, {5, "F2"}, {100, "AcDbLayout"}, {1, "Model"},
                                               {330, model.to_hex()},
                                               {0, "LAYOUT"}, {5, "F3"}, {100, "AcDbLayout"}, {330, "FFFF"}});
  ASSERT_TRUE(read.result);
  const Layout* layout = read.document.get_object_as<Layout>(Handle{0xF1});
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->entity_handles, std::vector<Handle>{Handle{0x500}});
  EXPECT_TRUE(read.document.get_object_as<Layout>(Handle{0xF2})->entity_handles.empty());
  // FFFF names no block record. The layout is still stored, just with an empty entity list.
  EXPECT_TRUE(read.document.get_object_as<Layout>(Handle{0xF3})->entity_handles.empty());
}

// This goes through the reader for a whole file, because the clash is between two sections: the
// LINE and the XRECORD both claim 2A0. The entity keeps the handle, the object gets another, and
// the dictionary entry that pointed at the object has to change with it.
TEST(ObjectsAfterRepair, ObjectMovesOffAnEntityHandleAndItsDictionaryFollows) {
  PairList pairs{{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {5, "2A0"}, {8, "0"}, {10, "0"}, {20, "0"},
                 {11, "1"}, {21, "1"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "OBJECTS"}, {0, "DICTIONARY"},
                 {5, "C"}, {330, "0"}, {3, "MINE"}, {350, "2A0"}, {0, "XRECORD"}, {5, "2A0"}, {330, "C"},
                 {1, "data"}, {0, "ENDSEC"}, {0, "EOF"}};
  std::string text = dxf_text(pairs);
  auto out = read_dxf_bytes(text);
  ASSERT_TRUE(out) << out.error().message();
  const Document& d = out->document;
  ASSERT_TRUE(d.get_entity(Handle{0x2A0}));
  EXPECT_FALSE(d.get_object(Handle{0x2A0}));
  const auto* root = d.get_object_as<Dictionary>(Handle{0xC});
  ASSERT_NE(root, nullptr);
  // The new handle is not fixed by the test, so the record is reached the way a user of the
  // document would reach it, through its dictionary entry.
  auto moved = root->find("MINE");
  ASSERT_TRUE(moved);
  EXPECT_NE(*moved, Handle{0x2A0});
  const auto* record = d.get_object_as<XRecord>(*moved);
  ASSERT_NE(record, nullptr);
  // The XRECORD pairs hold no name. It comes from the key in the dictionary, so it also shows that
  // key and record still belong together after the move.
  EXPECT_EQ(record->name, "MINE");
}

}  // namespace
}  // namespace zaruziru::object_test
