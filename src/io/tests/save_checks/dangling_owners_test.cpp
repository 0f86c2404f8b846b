// Objects that name an owner or reactor the drawing does not hold are saved without it; objects whose
// owners exist (objects, entities, table objects and their entries) keep them.
#include "io/save/dangling_owners.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/objects/all_objects.hpp"

namespace vorn::io {
namespace {

using zaruziru::Document;
using zaruziru::Handle;

// Adds an extension record with the given owner and reactors and returns its handle, by which the
// tests look the record up again after the release has run.
Handle add_xrecord(Document& d, Handle owner, std::vector<Handle> reactors) {
  zaruziru::XRecord record;
  record.handle = d.allocate_handle();
  record.owner_handle = owner;
  record.reactors = std::move(reactors);
  // Read before the move below, which hands the whole record to the document.
  const Handle handle = record.handle;
  d.insert_object(std::move(record));
  return handle;
}

TEST(DanglingOwners, OnlyReferencesToMissingRecordsAreLetGo) {
  Document d = Document::with_version(zaruziru::CadVersion::AC1032);
  // The test holds only while no record of the fresh document has this handle.
  const Handle missing{0xFFFF0};
  const auto added = d.add_entity(zaruziru::Line({0, 0, 0}, {1, 0, 0}));
  ASSERT_TRUE(added.has_value());
  const Handle line_handle = *added;
  zaruziru::Dictionary dictionary;
  dictionary.handle = d.allocate_handle();
  const Handle dictionary_handle = dictionary.handle;
  d.insert_object(std::move(dictionary));
  // With a null table handle the by_table check below would pass even if the owner had been
  // cleared, as null would equal null.
  ASSERT_FALSE(d.layers.handle.is_null());

  const Handle orphan = add_xrecord(d, missing, {missing});
  // Its owner exists and one of its two reactors does not, so the record must change without
  // losing its owner.
  const Handle half = add_xrecord(d, dictionary_handle, {missing, dictionary_handle});
  const Handle by_entity = add_xrecord(d, line_handle, {line_handle});
  const Handle by_table = add_xrecord(d, d.layers.handle, {});
  // The owner here is an entry of the layer table, so the search for owners has to look inside the
  // tables, not only at objects and entities.
  const Handle by_entry = add_xrecord(d, d.layers.get("0")->handle, {});

  // The result counts changed records, not dropped references: orphan loses an owner and a
  // reactor, half loses one reactor, which makes three references but a result of 2.
  EXPECT_EQ(release_dangling_object_owners(d, true), 2u);
  EXPECT_TRUE(d.get_object(orphan)->owner_handle.is_null());
  EXPECT_TRUE(d.get_object(orphan)->reactors.empty());
  EXPECT_EQ(d.get_object(half)->owner_handle, dictionary_handle);
  // A missing reactor is taken out of the list, not left in it as a null handle.
  EXPECT_EQ(d.get_object(half)->reactors, std::vector<Handle>{dictionary_handle});
  EXPECT_EQ(d.get_object(by_entity)->owner_handle, line_handle);
  EXPECT_EQ(d.get_object(by_table)->owner_handle, d.layers.handle);
  EXPECT_EQ(d.get_object(by_entry)->owner_handle, d.layers.get("0")->handle);
  // A second pass finds nothing left to do.
  EXPECT_EQ(release_dangling_object_owners(d, true), 0u);
}

// The second argument chooses the format: true for DXF, false for DWG. An object held in raw form
// counts as an existing owner for DWG and as a missing one for DXF.
TEST(DanglingOwners, AnOwnerKeptOnlyAsRawBytesIsMissingFromADxfFileOnly) {
  Document d = Document::with_version(zaruziru::CadVersion::AC1032);
  zaruziru::UnknownObject raw;
  raw.handle = d.allocate_handle();
  raw.form = zaruziru::UnknownObjectForm::Raw;
  const Handle raw_handle = raw.handle;
  d.insert_object(std::move(raw));
  const Handle record = add_xrecord(d, raw_handle, {raw_handle});

  // The release edits the document in place, so the DWG pass runs on a copy and the DXF pass still
  // starts from the untouched drawing.
  Document for_dwg = d;
  EXPECT_EQ(release_dangling_object_owners(for_dwg, false), 0u);
  EXPECT_EQ(for_dwg.get_object(record)->owner_handle, raw_handle);
  // Owner and reactor are both lost, yet they belong to one record and count once.
  EXPECT_EQ(release_dangling_object_owners(d, true), 1u);
  EXPECT_TRUE(d.get_object(record)->owner_handle.is_null());
  EXPECT_TRUE(d.get_object(record)->reactors.empty());
}

TEST(DanglingOwners, TheAssociationOfAnErasedDimensionLetsItGo) {
  Document d = Document::with_version(zaruziru::CadVersion::AC1032);
  const auto kept = d.add_entity(zaruziru::Line({0, 0, 0}, {1, 0, 0}));
  ASSERT_TRUE(kept.has_value());
  const auto add_association = [&d](Handle dimension) {
    zaruziru::AssociativeObject object;
    object.dxf_type_name = "DIMASSOC";
    object.data = zaruziru::DimAssoc{.dimension = dimension};
    object.handle = d.allocate_handle();
    const Handle handle = object.handle;
    d.insert_object(std::move(object));
    return handle;
  };
  // Looks the association up by handle on each call, so it shows the state after the release.
  const auto dimension_of = [&d](Handle association) {
    return std::get<zaruziru::DimAssoc>(d.get_object(association)->get_if<zaruziru::AssociativeObject>()->data).dimension;
  };
  const Handle of_erased = add_association(Handle{0xFFFF0});
  const Handle of_kept = add_association(*kept);
  // A cleared dimension handle adds to the same count as a cleared owner; the association of the
  // line that exists adds nothing.
  EXPECT_EQ(release_dangling_object_owners(d, true), 1u);
  EXPECT_TRUE(dimension_of(of_erased).is_null());
  EXPECT_EQ(dimension_of(of_kept), *kept);
}

// The data of an extension record may name records the file lost (a real drawing's index records
// name objects its program removed): a DXF save writes those handles empty, in place, and keeps
// every value; a DWG save keeps the record as read.
TEST(DanglingOwners, DataHandlesOfAnExtensionRecordThatNameNothingAreSavedEmptyInDxf) {
  Document d = Document::with_version(zaruziru::CadVersion::AC1032);
  const auto added = d.add_entity(zaruziru::Line({0, 0, 0}, {1, 0, 0}));
  ASSERT_TRUE(added.has_value());
  const Handle line = *added;
  const Handle missing{0xFFFF0};
  zaruziru::XRecord record;
  record.handle = d.allocate_handle();
  // Two missing handles stand around one that exists, with a text and a number at the ends, so a
  // value that is dropped or shifted shows up at its index.
  record.values = {{1, std::string("index")}, {330, missing}, {330, line}, {340, missing}, {70, std::int16_t{3}}};
  // The same three handles in the same order as in the values; both lists have to be emptied at
  // matching places.
  record.references = {{missing, zaruziru::ReferenceKind::SoftPointer},
                       {line, zaruziru::ReferenceKind::SoftPointer},
                       {missing, zaruziru::ReferenceKind::HardPointer}};
  const Handle handle = record.handle;
  d.insert_object(std::move(record));

  Document for_dwg = d;
  EXPECT_EQ(release_dangling_object_owners(for_dwg, false), 0u);
  EXPECT_EQ(*for_dwg.get_object_as<zaruziru::XRecord>(handle)->values[1].as_handle(), missing);

  // Two values and two references are emptied, all in one record, hence 1.
  EXPECT_EQ(release_dangling_object_owners(d, true), 1u);
  const auto* saved = d.get_object_as<zaruziru::XRecord>(handle);
  // The size is unchanged because handles are nulled where they stand, unlike missing reactors,
  // which leave their list.
  ASSERT_EQ(saved->values.size(), 5u);
  EXPECT_EQ(*saved->values[0].as_text(), "index");
  EXPECT_TRUE(saved->values[1].as_handle()->is_null());
  EXPECT_EQ(*saved->values[2].as_handle(), line);
  EXPECT_TRUE(saved->values[3].as_handle()->is_null());
  EXPECT_EQ(saved->values[3].code, 340);
  EXPECT_EQ(*saved->values[4].as_int16(), 3);
  ASSERT_EQ(saved->references.size(), 3u);
  EXPECT_TRUE(saved->references[0].handle.is_null());
  EXPECT_EQ(saved->references[1].handle, line);
  // The message's 2 counts the emptied handle values: both name the same missing handle, so it
  // does not count distinct handles, and the two references do not raise it to 4.
  const auto& notes = d.notifications.entries();
  ASSERT_FALSE(notes.empty());
  EXPECT_NE(notes.back().message.find("1 extension records named 2 records the drawing does not hold"), std::string::npos)
      << notes.back().message;
  // An emptied handle is not taken for a missing record, so a repeated release changes nothing.
  EXPECT_EQ(release_dangling_object_owners(d, true), 0u);
}

}  // namespace
}  // namespace vorn::io
