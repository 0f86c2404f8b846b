// The groups of the associative bodies where the record asks for something particular: parts left
// out, counts, conditions, markers spelled as the files spell them and the node layouts by version.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "../support/test_drawings.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "object_test_support.hpp"
#include "zaruziru/objects/object_names.hpp"

namespace zaruziru {
namespace {

using objects_test::after;
using objects_test::Pairs;
using writer_test::codes_of;
using writer_test::values_of;

using AssocBodyPair = std::pair<int, std::string>;

// The trimmed ASCII pairs of the object's record, written in the version.
Pairs assoc_body_record(std::string_view name, AssocData data, CadVersion version = CadVersion::AC1032,
                   std::string class_name = {}) {
  Document d = Document::with_version(version);
  AssociativeObject object;
  object.dxf_type_name = name;
  // An empty class_name argument means the class that belongs to the type name, or "AcDbObject"
  // when none is known. Passing a name overrides both, which the array test uses to see where the
  // closing marker gets its text.
  object.class_name = class_name.empty() ? std::string(assoc_class_name(name).value_or("AcDbObject")) : class_name;
  object.data = std::move(data);
  object.handle = d.allocate_handle();
  object.owner_handle = objects_test::kRoot;
  // The handle is copied out here because the object is moved from in the next statement.
  const Handle h = object.handle;
  d.insert_object(std::move(object));
  return objects_test::trimmed(objects_test::record_with_handle(objects_test::written_objects(d), h.to_hex()));
}

// The pairs after the head: from the first subclass marker on.
Pairs assoc_body_pairs(const Pairs& record) {
  // Skips the type, handle, reactor and owner pairs, so that the tests can compare bodies without
  // knowing the handle. A record with no marker gives an empty list, and the comparison then fails
  // instead of reading past the end.
  for (std::size_t i = 0; i < record.size(); ++i)
    if (record[i].first == 100) return Pairs(record.begin() + i, record.end());
  return {};
}

// Builds its object by hand, because assoc_body_record sets neither reactors nor an extension
// dictionary.
TEST(DxfAssocBodyGroups, HeadIsTheFullForm) {
  AssociativeObject object;
  Document d = Document::with_version(CadVersion::AC1032);
  object.dxf_type_name = "DIMASSOC";
  object.class_name = "AcDbDimAssoc";
  object.data = DimAssoc{};
  object.handle = d.allocate_handle();
  object.owner_handle = objects_test::kRoot;
  object.reactors = {Handle{0x51}};
  object.xdictionary_handle = Handle{0x52};
  const Handle h = object.handle;
  d.insert_object(std::move(object));
  const Pairs r = objects_test::trimmed(objects_test::record_with_handle(objects_test::written_objects(d), h.to_hex()));
  // Ten pairs: type and handle, three for the reactors, three for the dictionary, the owner and
  // the first marker. The 330 inside the braces is a reactor; the 330 after both groups is the
  // owner, so the order tells them apart.
  const Pairs head(r.begin(), r.begin() + 10);
  EXPECT_EQ(head, (Pairs{{0, "DIMASSOC"}, {5, h.to_hex()}, {102, "{ACAD_REACTORS"}, {330, "51"}, {102, "}"},
                         {102, "{ACAD_XDICTIONARY"}, {360, "52"}, {102, "}"}, {330, "C"}, {100, "AcDbDimAssoc"}}));
}

TEST(DxfAssocBodyGroups, ParameterBasedPartIsLeftOutWhenEmpty) {
  AssocPathBasedSurfaceActionBody b;
  b.body_version = 3;
  b.param_based.int32_3 = 5;  // alone it does not bring the part
  b.param_based.int32_4 = 6;
  b.surface_kind = 0;
  const Pairs body = assoc_body_pairs(assoc_body_record("ACDBASSOCPLANESURFACEACTIONBODY", b));
  // Guards the iterator arithmetic below, which would run past the end of a shorter body.
  ASSERT_GE(body.size(), 3u);
  EXPECT_EQ(Pairs(body.begin(), body.begin() + 3),
            (Pairs{{100, "AcDbAssocActionBody"}, {90, "3"}, {100, "AcDbAssocSurfaceActionBody"}}));

  // One handle and no value parameters: the part ends with the fallback value and reference.
  b.param_based.owned_handles = {Handle{0x44}};
  // This reference and int32_4 are the fallback pair: 6 and 45 close the part when there are no
  // value parameters.
  b.param_based.soft_pointer = Handle{0x45};
  const Pairs part =
      after(assoc_body_record("ACDBASSOCPLANESURFACEACTIONBODY", b), 100, "AcDbAssocParamBasedActionBody");
  // After two zeros come the handle count 1 with handle 44, then int32_3 as 5, the parameter count
  // 0, and the fallback 6 and 45. The next marker proves that nothing follows them.
  EXPECT_EQ(Pairs(part.begin(), part.begin() + 9), (Pairs{{90, "0"}, {90, "0"}, {90, "1"}, {360, "44"}, {90, "5"},
                                                          {90, "0"}, {90, "6"}, {330, "45"},
                                                          {100, "AcDbAssocSurfaceActionBody"}}));

  // With value parameters the part ends with the last parameter: no fallback.
  AssocValueParam param;
  param.name = "Height";
  // One value with its own handle. It is written as the value count 1, then 40 with 2.0 and 330
  // with 46.
  param.values = {AssocValueEntry{AssocValue{40, 2.0}, Handle{0x46}}};
  b.param_based.value_params = {param};
  const Pairs with_params =
      after(assoc_body_record("ACDBASSOCPLANESURFACEACTIONBODY", b), 100, "AcDbAssocParamBasedActionBody");
  // The parameter count is now 1 and the parameter runs from the 90 before its name to the 330
  // with 0. The 6 and 45 of the fallback are gone although both fields are still set. The fifteen
  // pairs reach one past the surface marker, which fixes where the part ends.
  EXPECT_EQ(Pairs(with_params.begin(), with_params.begin() + 15),
            (Pairs{{90, "0"}, {90, "0"}, {90, "1"}, {360, "44"}, {90, "5"}, {90, "1"}, {90, "0"}, {1, "Height"},
                   {90, "0"}, {90, "1"}, {40, "2.0"}, {330, "46"}, {330, "0"}, {100, "AcDbAssocSurfaceActionBody"},
                   {90, "0"}}));
}

// Each row gives the type name, the surface kind that has to go with it, the marker of its last
// part and the codes behind that marker. An empty list means that the marker is the last pair of
// the record.
TEST(DxfAssocBodyGroups, SurfaceKindsWriteTheirOwnGroups) {
  struct Row {
    std::string_view name;
    std::uint8_t kind;
    std::string_view marker;
    std::vector<int> codes;  // after the marker
  };
  const std::vector<Row> rows = {
      {"ACDBASSOCEDGECHAMFERACTIONBODY", 12, "AcDbAssocEdgeChamferActionBody", {}},
      {"ACDBASSOCEDGEFILLETACTIONBODY", 13, "AcDbAssocEdgeFilletActionBody", {}},
      {"ACDBASSOCBLENDSURFACEACTIONBODY", 8, "AcDbAssocBlendSurfaceActionBody", {90, 290, 291, 292, 72, 293, 294, 73}},
      {"ACDBASSOCFILLETSURFACEACTIONBODY", 10, "AcDbAssocFilletSurfaceActionBody", {90, 70, 10, 20, 10, 20}},
      {"ACDBASSOCTRIMSURFACEACTIONBODY", 7, "AcDbAssocTrimSurfaceActionBody", {90, 290, 290, 40}},
      {"ACDBASSOCEXTENDSURFACEACTIONBODY", 1, "AcDbAssocExtendSurfaceActionBody", {90, 280}},
      {"ACDBASSOCOFFSETSURFACEACTIONBODY", 5, "AcDbAssocOffsetSurfaceActionBody", {90, 290}},
      {"ACDBASSOCSWEPTSURFACEACTIONBODY", 11, "AcDbAssocSweptSurfaceActionBody", {90}},
  };
  for (const Row& row : rows) {
    AssocPathBasedSurfaceActionBody b;
    b.surface_kind = row.kind;
    const Pairs record = assoc_body_record(row.name, b);
    // The comparison covers everything from the marker to the end of the record, so an extra
    // trailing group fails as well as a missing one.
    EXPECT_EQ(codes_of(after(record, 100, row.marker)), row.codes) << row.name;
    // The codes that come before the kind's own are the same for all rows. The first 100 is a
    // marker between the shared parts and the last one is the row's own marker, so appending
    // row.codes gives the whole tail.
    std::vector<int> surface{90, 330, 290, 90, 290, 70, 100, 90, 100};
    surface.insert(surface.end(), row.codes.begin(), row.codes.end());
    EXPECT_EQ(codes_of(after(record, 100, "AcDbAssocSurfaceActionBody")), surface) << row.name;
  }
}

// The markers follow no common pattern: the aligned one repeats the upper-case type name, while
// the other three have no "AcDb" prefix and the ordinate one reads "Ordinated". They are compared
// exactly, so they must not be tidied up.
TEST(DxfAssocBodyGroups, AnnotationBodyMarkersAndEntries) {
  struct Row {
    std::string_view name;
    std::uint8_t kind;
    std::string_view marker;
  };
  const std::vector<Row> rows = {{"ACDBASSOCALIGNEDDIMACTIONBODY", 2, "ACDBASSOCALIGNEDDIMACTIONBODY"},
                                 {"ACDBASSOC3POINTANGULARDIMACTIONBODY", 3, "Assoc3PointAngularDimActionBody"},
                                 {"ACDBASSOCORDINATEDIMACTIONBODY", 4, "AssocOrdinatedDimActionBody"},
                                 {"ACDBASSOCROTATEDDIMACTIONBODY", 5, "AssocRotatedDimActionBody"}};
  for (const Row& row : rows) {
    AssocActionBody b;
    b.body_kind = row.kind;
    b.body_version = 2;
    b.body_int16 = 1;
    b.body_pointer = Handle{0x61};
    // All four kinds are given three handles, but two are expected except for kind 3, the
    // three-point angular dimension. For the others 66 must not appear.
    b.dim_pointers = {Handle{0x64}, Handle{0x65}, Handle{0x66}};
    Pairs expected{{100, "AcDbAssocActionBody"}, {90, "2"}, {90, "1"}, {330, "61"}, {100, std::string(row.marker)},
                   {90, "0"}, {330, "64"}, {330, "65"}};
    if (row.kind == 3) expected.push_back({330, "66"});
    EXPECT_EQ(assoc_body_pairs(assoc_body_record(row.name, b)), expected) << row.name;
  }

  AssocActionBody leader;
  leader.body_kind = 1;
  // An entry holds its handle first and its number second, but the number is written first: {62,
  // 5} becomes 90 with 5, then 330 with 62. The 2 before the entries is their count.
  leader.leader_entries = {{Handle{0x62}, 5}, {Handle{0x63}, 6}};
  EXPECT_EQ(after(assoc_body_record("ACDBASSOCMLEADERACTIONBODY", leader), 100, "AcDbAssocMLeaderActionBody"),
            (Pairs{{90, "0"}, {90, "2"}, {90, "5"}, {330, "62"}, {90, "6"}, {330, "63"}}));

  AssocActionBody restore;
  restore.body_kind = 0;
  // The 2 expected under the first marker comes from this field; body_version is not set in this
  // case.
  restore.restore_body_version = 2;
  restore.kind_int32 = 3;
  restore.restore_pointer = Handle{0x60};
  EXPECT_EQ(assoc_body_pairs(assoc_body_record("ACDBASSOCRESTOREENTITYSTATEACTIONBODY", restore)),
            (Pairs{{100, "AcDbAssocActionBody"}, {90, "2"}, {100, "AcDbAssocRestoreEntityStateActionBody"}, {90, "3"},
                   {330, "60"}}));
}

// The three items differ in what follows their five leading 90 groups: a point, one matrix with a
// handle, or two matrices with a handle.
TEST(DxfAssocBodyGroups, ArrayItemsAndClosingMarker) {
  AssocArrayCommonParameters p;
  AssocArrayItem by_point;
  // An item placed by a point writes 11, 21 and 31 in place of any matrix, and no 330.
  by_point.has_point = true;
  by_point.point = Vector3{1, 2, 3};
  AssocArrayItem second_absent;
  // With no second matrix the item writes one set of sixteen 40 groups and a 330. No handle was
  // set, so that 330 is "0".
  second_absent.item_flags = 0x10;
  AssocArrayItem relative;
  relative.item_flags = 0x2;
  // The second matrix is present though all its numbers are zero, so this item writes 32 groups of
  // code 40 before its handle 81.
  relative.matrix_2 = std::array<double, 16>{};
  relative.item_pointer_1 = Handle{0x81};
  p.items = {by_point, second_absent, relative};
  const Pairs common =
      after(assoc_body_record("ACDBASSOCARRAYPATHPARAMETERS", p), 100, "AcDbAssocArrayCommonParameters");
  std::vector<int> expected{90, 90, 1};
  for (int i = 0; i < 5; ++i) expected.push_back(90);
  expected.insert(expected.end(), {11, 21, 31});
  for (int i = 0; i < 5; ++i) expected.push_back(90);
  expected.insert(expected.end(), 16, 40);
  expected.push_back(330);
  for (int i = 0; i < 5; ++i) expected.push_back(90);
  expected.insert(expected.end(), 32, 40);
  expected.insert(expected.end(), {330, 90, 90, 90, 100});
  EXPECT_EQ(codes_of(common), expected);
  // Two handles for three items confirm that the item with a point writes none.
  EXPECT_EQ(values_of(common, 330), (std::vector<std::string>{"0", "81"}));
  // The second 90 is the number of items, here 3.
  EXPECT_EQ(values_of(common, 90)[1], "3");
  // The record closes with a marker that has nothing behind it.
  EXPECT_EQ(common.back(), (AssocBodyPair{100, "AcDbAssocArrayPathParameters"}));

  // The closing marker takes the object's class name and not one derived from its type: the same
  // data under "AcDbObject" ends with that text.
  const Pairs unknown = assoc_body_record("ACDBASSOCARRAYPATHPARAMETERS", p, CadVersion::AC1032, "AcDbObject");
  EXPECT_EQ(unknown.back(), (AssocBodyPair{100, "AcDbObject"}));
}

TEST(DxfAssocBodyGroups, ArrayBodiesMatrixAndModifiedItems) {
  AssocArrayModifyActionBody b;
  b.array_text = "A";
  b.modify_int16 = 2;
  b.modified_items = {{1, 2, 3}};
  const Pairs record = assoc_body_record("ACDBASSOCARRAYMODIFYACTIONBODY", b);
  // One 90, the text "A" in group 1, then a matrix as sixteen 40 groups. The 100 that follows
  // starts the modify part, whose codes are included up to the end of the record.
  std::vector<int> expected{90, 1};
  expected.insert(expected.end(), 16, 40);
  expected.insert(expected.end(), {100, 70, 90, 90, 90, 90});
  EXPECT_EQ(codes_of(after(record, 100, "AcDbAssocArrayActionBody")), expected);
  // After the 70 comes the number of modified items, 1, and then the three numbers of that item,
  // 1, 2 and 3.
  EXPECT_EQ(after(record, 100, "AcDbAssocArrayModifyActionBody"),
            (Pairs{{70, "2"}, {90, "1"}, {90, "1"}, {90, "2"}, {90, "3"}}));

  AssocViewRepActionBody view;
  view.body_version = 1;
  view.view_body_int16 = 2;
  view.view_body_owner = Handle{0x70};
  view.view_body_int32 = 3;
  view.view_body_real = 0.5;
  // The owner goes out as 360 between the 70 and the 90, so the fields cannot be grouped by code
  // when the writer changes.
  EXPECT_EQ(assoc_body_pairs(assoc_body_record("ACDBASSOCVIEWREPACTIONBODY", view)),
            (Pairs{{100, "AcDbAssocActionBody"}, {90, "1"}, {100, "AcDbAssocViewRepActionBody"}, {70, "2"},
                   {360, "70"}, {90, "3"}, {40, "0.5"}}));
}

TEST(DxfAssocBodyGroups, ConstraintGroupNodes) {
  Assoc2dConstraintGroup empty;
  const Pairs none = after(assoc_body_record("ACDBASSOC2DCONSTRAINTGROUP", empty), 100, "AcDbAssoc2dConstraintGroup");
  ASSERT_GE(none.size(), 5u);
  // Even with no nodes the group describes its own node: a node count of 1, id 0, no numbers, a
  // 290 of 0, and then 0 named nodes.
  EXPECT_EQ(Pairs(none.end() - 5, none.end()), (Pairs{{90, "1"}, {90, "0"}, {90, "0"}, {290, "0"}, {90, "0"}}));
  // The action part ends after its dependencies below class version 2.
  EXPECT_EQ(codes_of(after(assoc_body_record("ACDBASSOC2DCONSTRAINTGROUP", empty), 100, "AcDbAssocAction")),
            (std::vector<int>{90, 90, 330, 360, 90, 90, 90, 100, 90, 70, 10, 20, 30, 10, 20, 30, 10, 20, 30, 360,
                              90, 90, 90, 90, 290, 90}));

  Assoc2dConstraintGroup g;
  // The first entry of nodes has no class name and stands for the group itself. It is written
  // ahead of the list of named nodes.
  ConstraintGroupNode own;
  own.node_id = 4;
  own.node_ints = {7};
  own.node_byte = 2;
  ConstraintGroupNode first;
  first.class_name = "AcFixedConstraint";
  first.node_id = 1;
  first.node_byte = 1;
  first.node_ints = {2, 3};
  first.node_data = GeometricConstraint{.int32_1 = 5, .flag_1 = true, .flag_2 = false};
  ConstraintGroupNode second;
  second.class_name = "AcConstrainedImplicitPoint";
  second.node_id = 2;
  second.node_data = ConstrainedImplicitPoint{
      .soft_pointer = Handle{}, .int32_1 = 0, .point_1 = std::nullopt, .int8_1 = 3, .int32_2 = -1, .int32_3 = 1};
  // The third entry is blank and has to be dropped. That leaves the group's node and two named
  // ones, so the node count is 3, and this is the pair the searches below start from.
  g.nodes = {own, first, ConstraintGroupNode{}, second};

  const Pairs nodes_1024 = after(assoc_body_record("ACDBASSOC2DCONSTRAINTGROUP", g, CadVersion::AC1024), 90, "3");
  // The group's node gives id 4, one number 7, and its byte 2 as a 290 of 1. Then comes the count
  // 2 with a name and id for each named node, and after that the bodies in the same order. In
  // AC1024 a body has its id, the byte in 70, the counted numbers, and then the data of its class.
  EXPECT_EQ(nodes_1024, (Pairs{{90, "4"}, {90, "1"}, {90, "7"}, {290, "1"}, {90, "2"},
                               {1, "AcFixedConstraint"}, {90, "1"}, {1, "AcConstrainedImplicitPoint"}, {90, "2"},
                               {90, "1"}, {70, "1"}, {90, "2"}, {90, "2"}, {90, "3"}, {90, "5"}, {290, "1"}, {290, "0"},
                               {90, "2"}, {70, "0"}, {90, "0"}, {330, "0"}, {90, "0"}, {280, "3"}, {90, "-1"},
                               {90, "1"}}));
  const Pairs nodes_1027 = after(assoc_body_record("ACDBASSOC2DCONSTRAINTGROUP", g, CadVersion::AC1027), 90, "3");
  // The first nine pairs are the group's node and the list of names, so the first body starts at
  // index 9. In AC1027 the byte in 70 comes after the counted numbers 2 and 3 instead of before
  // them.
  EXPECT_EQ(Pairs(nodes_1027.begin() + 9, nodes_1027.begin() + 14),
            (Pairs{{90, "1"}, {90, "2"}, {90, "2"}, {90, "3"}, {70, "1"}}));
}

TEST(DxfAssocBodyGroups, SubentityManagersPlaceTheirFifthValue) {
  PersSubentManager manager;
  manager.class_version = 1;
  // One step is written as the count 1 and the value 8.
  manager.steps = {8};
  EXPECT_EQ(assoc_body_pairs(assoc_body_record("PERSUBENTMGR", manager)),
            (Pairs{{100, "AcDbPersSubentManager"}, {90, "1"}, {90, "0"}, {90, "0"}, {90, "0"}, {90, "0"}, {90, "1"},
                   {90, "8"}}));
  manager.subentities = {9};
  // The body grows from 8 pairs to 10 for a single subentity, so an empty list leaves out more
  // than its values.
  EXPECT_EQ(codes_of(assoc_body_pairs(assoc_body_record("PERSUBENTMGR", manager))).size(), 10u);

  AssocPersSubentManager assoc_manager;
  assoc_manager.values_1 = {8};
  assoc_manager.int32_5 = 21;
  // These numbers go out as they stand, with no count added: 21 is followed directly by 2, 5 and
  // 6. The fifth value, 21, belongs between the two lists.
  assoc_manager.values_2 = {2, 5, 6};
  EXPECT_EQ(assoc_body_pairs(assoc_body_record("ACDBASSOCPERSSUBENTMANAGER", assoc_manager)),
            (Pairs{{100, "AcDbAssocPersSubentManager"}, {90, "0"}, {90, "0"}, {90, "0"}, {90, "0"}, {90, "1"},
                   {90, "8"}, {90, "21"}, {90, "2"}, {90, "5"}, {90, "6"}, {290, "0"}}));
}

TEST(DxfAssocBodyGroups, DimensionAssociationSlots) {
  OsnapPointRef plain;
  plain.class_name = "AcDbOsnapPointRef";
  plain.main_objects = {Handle{0xC1}};
  plain.main_xrefs = {"1F"};  // left out with object snap 0
  // Copied after the external reference name was set, so this reference has it too. With object
  // snap 6 the name is written, as group 301.
  OsnapPointRef crossing = plain;
  crossing.osnap_type = 6;
  crossing.intersect_objects = {Handle{0xC3}};
  DimAssoc dim;
  dim.dimension = Handle{0xC0};
  // Binary 101: the bits of slots 0 and 2 are set and that of slot 1 is clear.
  dim.associativity = 5;
  dim.point_refs[0] = {plain, crossing, plain};
  dim.point_refs[1] = {plain};  // its bit is clear
  const Pairs body = assoc_body_pairs(assoc_body_record("DIMASSOC", dim));
  // Group 75 is 1 while another reference follows in the same slot. The three of slot 0 give 1, 1,
  // 0 and the default of slot 2 gives 0. A fifth value would mean that slot 1 had been written.
  EXPECT_EQ(values_of(body, 75), (std::vector<std::string>{"1", "1", "0", "0"}));
  // With object snap 0 a reference goes from its object in 331 straight to 40, without 73, 91 or
  // 301.
  EXPECT_EQ(codes_of(Pairs(body.begin(), body.begin() + 13)),
            (std::vector<int>{100, 330, 90, 70, 71, 1, 72, 331, 40, 10, 20, 30, 75}));
  // The intersection reference adds 73, 91 and 301 to its main object, and 332, 74 and 92 for the
  // crossing one. The plain third reference follows, then the default of slot 2, which has no 331
  // at all.
  EXPECT_EQ(codes_of(after(body, 72, "6")),
            (std::vector<int>{331, 73, 91, 301, 40, 10, 20, 30, 332, 74, 92, 75, 1, 72, 331, 40, 10, 20, 30, 75, 1, 72,
                              40, 10, 20, 30, 75}));
  // Slot 2 is set and empty: one default reference.
  EXPECT_EQ(Pairs(body.end() - 7, body.end()),
            (Pairs{{1, ""}, {72, "0"}, {40, "0.0"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}, {75, "0"}}));
}

// Written as AC1015, the nodes of a constraint group read from another program's AC1015 drawing
// are the pairs that drawing holds: each named where it stands, behind the group as its owner.
TEST(DxfAssocBodyGroups, ConstraintGroupNodesAsOtherProgramsOlderFilesHoldThem) {
  const auto path = test_support::testdata() / "peer-a" / "2000" / "Constraints.dxf";
  auto read = read_dxf_file(path);
  // Stops here on a failed read, because the result is dereferenced further down.
  ASSERT_TRUE(read.has_value());
  std::ifstream in(path, std::ios::binary);
  // The file's own bytes are kept as well, so the expected pairs do not pass through the reader
  // under test. The extra parentheses keep this from being parsed as a function declaration.
  const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The nodes: from the first class name to the end of the record.
  const auto nodes = [](const Pairs& record) {
    // The first group 1 in the record is taken as the first class name, and the slice starts two
    // pairs earlier to include what stands before the name. A record without a group 1 gives an
    // empty list.
    for (std::size_t i = 0; i < record.size(); ++i)
      if (record[i].first == 1) return objects_test::trimmed(Pairs(record.begin() + static_cast<std::ptrdiff_t>(i) - 2, record.end()));
    return Pairs{};
  };
  const Pairs theirs = nodes(objects_test::record_with_handle(objects_test::objects_section(original), "3E3"));
  // The same handle finds the record on both sides, so the reader and the writer have to keep it.
  const Pairs ours = nodes(objects_test::record_with_handle(objects_test::written_objects(read->document), "3E3"));
  // Without this, two empty lists would compare as equal and the test would pass with nothing
  // checked.
  ASSERT_GT(theirs.size(), 100u);
  ASSERT_EQ(ours.size(), theirs.size());
  // The sizes were asserted equal above, so one index serves both lists. Codes must match exactly,
  // while values are compared by same_value and not as plain text.
  for (std::size_t i = 0; i < ours.size(); ++i) {
    EXPECT_EQ(ours[i].first, theirs[i].first) << i;
    EXPECT_TRUE(objects_test::same_value(ours[i].second, theirs[i].second)) << i << ": " << ours[i].second << " / " << theirs[i].second;
  }
}

}  // namespace
}  // namespace zaruziru
