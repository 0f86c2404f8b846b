// The associative family's names, its pair lookups and cursors, and the reading of whole objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "zaruziru/io/dxf/reader/objects/families/assoc/assoc_object_reader.hpp"
#include "zaruziru/io/dxf/reader/objects/families/assoc/pair_cursor.hpp"
#include "zaruziru/objects/object_names.hpp"
#include "../support/dxf_snippets.hpp"
#include "assoc_test_support.hpp"

namespace zaruziru::assoc_test {
namespace {

using object_reading::DxfPairCursor;
using object_reading::read_assoc_object_family;
using test_support::Snippet;

// Canonical names are wholly upper case while class names keep their mixed case, and the test
// compares both exactly, so a change of letter case in either column is a failure.
struct ClassRow {
  std::string_view canonical;
  std::string_view class_name;
};

// The family's whole table: canonical name and class name.
constexpr ClassRow kClassTable[] = {
    {"ASSOCACTION", "AcDbAssocAction"},
    {"ASSOCNETWORK", "AcDbAssocNetwork"},
    {"ASSOCVARIABLE", "AcDbAssocVariable"},
    {"ASSOCDEPENDENCY", "AcDbAssocDependency"},
    {"ASSOCGEOMDEPENDENCY", "AcDbAssocGeomDependency"},
    {"ASSOCVALUEDEPENDENCY", "AcDbAssocValueDependency"},
    {"ASSOCDIMDEPENDENCYBODY", "AcDbAssocDimDependencyBody"},
    {"ASSOCACTIONPARAM", "AcDbAssocActionParam"},
    {"ASSOCOBJECTACTIONPARAM", "AcDbAssocObjectActionParam"},
    {"ASSOCEDGEACTIONPARAM", "AcDbAssocEdgeActionParam"},
    {"ASSOCFACEACTIONPARAM", "AcDbAssocFaceActionParam"},
    {"ASSOCVERTEXACTIONPARAM", "AcDbAssocVertexActionParam"},
    {"ASSOCASMBODYACTIONPARAM", "AcDbAssocAsmbodyActionParam"},
    {"ASSOCCOMPOUNDACTIONPARAM", "AcDbAssocCompoundActionParam"},
    {"ASSOCPOINTREFACTIONPARAM", "AcDbAssocPointRefActionParam"},
    {"ASSOCOSNAPPOINTREFACTIONPARAM", "AcDbAssocOsnapPointRefActionParam"},
    {"ASSOCPATHACTIONPARAM", "AcDbAssocPathActionParam"},
    {"ASSOCVIEWBORDERACTIONPARAM", "AcDbAssocViewBorderActionParam"},
    {"ASSOCVIEWREPACTIONPARAM", "AcDbAssocViewRepActionParam"},
    {"ASSOCVIEWSYMBOLACTIONPARAM", "AcDbAssocViewSymbolActionParam"},
    {"ASSOCVIEWSTYLEACTIONPARAM", "AcDbAssocViewStyleActionParam"},
    {"ASSOCVIEWLABELACTIONPARAM", "AcDbAssocViewLabelActionParam"},
    {"ASSOCVIEWREPHATCHACTIONPARAM", "AcDbAssocViewRepHatchActionParam"},
    {"ASSOCVIEWREPHATCHMANAGER", "AcDbAssocViewRepHatchManager"},
    {"ASSOCVIEWREPACTIONBODY", "AcDbAssocViewRepActionBody"},
    {"ASSOCRESTOREENTITYSTATEACTIONBODY", "AcDbAssocRestoreEntityStateActionBody"},
    {"ASSOCMLEADERACTIONBODY", "AcDbAssocMLeaderActionBody"},
    {"ASSOCALIGNEDDIMACTIONBODY", "AcDbAssocAlignedDimActionBody"},
    {"ASSOC3POINTANGULARDIMACTIONBODY", "AcDbAssoc3PointAngularDimActionBody"},
    {"ASSOCORDINATEDIMACTIONBODY", "AcDbAssocOrdinateDimActionBody"},
    {"ASSOCROTATEDDIMACTIONBODY", "AcDbAssocRotatedDimActionBody"},
    {"ASSOCPLANESURFACEACTIONBODY", "AcDbAssocPlaneSurfaceActionBody"},
    {"ASSOCEXTENDSURFACEACTIONBODY", "AcDbAssocExtendSurfaceActionBody"},
    {"ASSOCEXTRUDEDSURFACEACTIONBODY", "AcDbAssocExtrudedSurfaceActionBody"},
    {"ASSOCLOFTEDSURFACEACTIONBODY", "AcDbAssocLoftedSurfaceActionBody"},
    {"ASSOCNETWORKSURFACEACTIONBODY", "AcDbAssocNetworkSurfaceActionBody"},
    {"ASSOCOFFSETSURFACEACTIONBODY", "AcDbAssocOffsetSurfaceActionBody"},
    {"ASSOCREVOLVEDSURFACEACTIONBODY", "AcDbAssocRevolvedSurfaceActionBody"},
    {"ASSOCTRIMSURFACEACTIONBODY", "AcDbAssocTrimSurfaceActionBody"},
    {"ASSOCBLENDSURFACEACTIONBODY", "AcDbAssocBlendSurfaceActionBody"},
    {"ASSOCPATCHSURFACEACTIONBODY", "AcDbAssocPatchSurfaceActionBody"},
    {"ASSOCFILLETSURFACEACTIONBODY", "AcDbAssocFilletSurfaceActionBody"},
    {"ASSOCSWEPTSURFACEACTIONBODY", "AcDbAssocSweptSurfaceActionBody"},
    {"ASSOCEDGECHAMFERACTIONBODY", "AcDbAssocEdgeChamferActionBody"},
    {"ASSOCEDGEFILLETACTIONBODY", "AcDbAssocEdgeFilletActionBody"},
    {"ASSOCARRAYACTIONBODY", "AcDbAssocArrayActionBody"},
    {"ASSOCARRAYMODIFYACTIONBODY", "AcDbAssocArrayModifyActionBody"},
    {"ASSOCARRAYPATHPARAMETERS", "AcDbAssocArrayPathParameters"},
    {"ASSOCARRAYPOLARPARAMETERS", "AcDbAssocArrayPolarParameters"},
    {"ASSOCARRAYRECTANGULARPARAMETERS", "AcDbAssocArrayRectangularParameters"},
    {"ASSOCARRAYMODIFYPARAMETERS", "AcDbAssocArrayModifyParameters"},
    {"DIMASSOC", "AcDbDimAssoc"},
    {"PERSUBENTMGR", "AcDbPersSubentManager"},
    {"ASSOCPERSSUBENTMANAGER", "AcDbAssocPersSubentManager"},
    {"ASSOC2DCONSTRAINTGROUP", "AcDbAssoc2dConstraintGroup"},
};

TEST(AssocNames, EveryCanonicalNameHasItsClassAndItsKind) {
  // Fixes the row count at compile time, so dropping or adding a row here stops the build until
  // the number is changed on purpose.
  static_assert(std::size(kClassTable) == 55);
  const auto kinds = object_reading::assoc_kind_names();
  // Equal sizes, together with the search for each row at the end of the loop, make the two lists
  // the same set, because the names in the table are all distinct. A kind added to the reader
  // alone fails on this line.
  EXPECT_EQ(kinds.size(), std::size(kClassTable));
  for (const ClassRow& row : kClassTable) {
    // A canonical name must map to itself, so running the mapping twice gives the same result as
    // running it once.
    EXPECT_EQ(canonical_object_name(row.canonical), row.canonical);
    EXPECT_EQ(assoc_class_name(row.canonical), row.class_name) << row.canonical;
    EXPECT_TRUE(is_associative_class_name(row.canonical)) << row.canonical;
    // The class name written as a DXF name reaches the same row.
    EXPECT_EQ(assoc_class_name(row.class_name), row.class_name) << row.class_name;
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), row.canonical), kinds.end()) << row.canonical;
  }
}

// The AcDb prefix is dropped in either letter case and small letters are raised. Three results are
// not mechanical: ACDBDIMASSOC loses only its prefix and gains no ASSOC, the plain persistent
// manager becomes the short PERSUBENTMGR, and the spelling with one D in ALIGNEDIM is mended to
// two. A leading blank is not trimmed, so that name comes back as it went in.
TEST(AssocNames, CanonicalForms) {
  const std::pair<std::string_view, std::string_view> rows[] = {
      {"AcDbAssocNetwork", "ASSOCNETWORK"},
      {"ACDBASSOCNETWORK", "ASSOCNETWORK"},
      {"assocnetwork", "ASSOCNETWORK"},
      {"ACDBDIMASSOC", "DIMASSOC"},
      {"AcDbDimAssoc", "DIMASSOC"},
      {"ACDBPERSSUBENTMANAGER", "PERSUBENTMGR"},
      {"ACDBASSOCPERSSUBENTMANAGER", "ASSOCPERSSUBENTMANAGER"},
      {"ASSOCALIGNEDIMACTIONBODY", "ASSOCALIGNEDDIMACTIONBODY"},
      {"ACDBASSOCALIGNEDIMACTIONBODY", "ASSOCALIGNEDDIMACTIONBODY"},
      {" ASSOCACTION", " ASSOCACTION"},
      {"", ""},
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(canonical_object_name(in), out) << in;
  // The blank that survives above also keeps the name out of the family, so a caller has to trim
  // before asking.
  EXPECT_FALSE(is_associative_class_name(" ASSOCACTION"));
  // Starting with ASSOC is not enough; the name has to be one the family knows. The next check
  // shows that an alias counts as known too.
  EXPECT_FALSE(is_associative_class_name("ASSOCSOMETHING"));
  EXPECT_TRUE(is_associative_class_name("ACDBPERSSUBENTMANAGER"));
}

// The last argument counts occurrences of one code under one marker, from 0, and skips the other
// codes. Index 2 of code 90 therefore reaches "+3", although that is the fifth pair in the list.
TEST(AssocLookups, IndexedValuesAreTrimmedAndCountedByOccurrence) {
  const auto map = under("M", {{90, " 7 "}, {40, "x"}, {90, "8"}, {1, " a "}, {90, "+3"}, {90, "-"}});
  EXPECT_EQ(map.nth_i32("M", 90, 0), 7);
  EXPECT_EQ(map.nth_i32("M", 90, 1), 8);
  EXPECT_EQ(map.nth_i32("M", 90, 2), 3);
  // Text that is no number gives 0, and so does an index past the last occurrence on the next
  // line, so the result alone can't tell a bad value from an absent one. The bad value still holds
  // its place, which is why values_of counts four.
  EXPECT_EQ(map.nth_i32("M", 90, 3), 0);
  EXPECT_EQ(map.nth_i32("M", 90, 4), 0);
  EXPECT_EQ(map.nth_f64("M", 40, 0), 0.0);
  // Only numbers are trimmed; text keeps its blanks.
  EXPECT_EQ(map.nth_text("M", 1, 0), " a ");
  // Markers are compared with their letter case, so "m" finds nothing that was stored under "M".
  EXPECT_EQ(map.nth_text("m", 1, 0), "");
  EXPECT_EQ(map.values_of("M", 90).size(), 4u);
}

TEST(AssocCursor, ReadsScanForwardAndStayAtTheEnd) {
  const auto map = under("M", {{90, "1"}, {330, "A"}, {90, "3"}});
  auto c = DxfPairCursor::for_marker(map, "M");
  EXPECT_EQ(c.next_i32(90), 1);
  // The position counts the pairs consumed so far, so it stands just past the pair that was
  // returned.
  EXPECT_EQ(c.position(), 1u);
  // The scan passes over the 330 pair to reach the second 90. A skipped pair is gone for this
  // cursor, so values must be asked for in the order in which they are stored.
  EXPECT_EQ(c.next_i32(90), 3);
  // A search that finds nothing runs to the end and returns 0; it does not step back to where it
  // started.
  EXPECT_EQ(c.next_i32(90), 0);
  EXPECT_TRUE(c.at_end());

  const auto run = under("M", {{40, "1"}, {301, "a"}, {301, "b"}, {40, "2"}});
  auto r = DxfPairCursor::for_marker(run, "M");
  // Unlike the next_ reads, text_run does not scan. It takes only the unbroken run that starts at
  // the current position, so with a 40 in front it returns nothing and does not move.
  EXPECT_TRUE(r.text_run(301).empty());
  EXPECT_EQ(r.position(), 0u);
  // Steps over the one pair in front, the 40, which puts the cursor at the first 301.
  r.pass();
  EXPECT_EQ(r.text_run(301), (std::vector<std::string>{"a", "b"}));
  // The run ends at the first pair of another code and leaves that pair unread for the next call.
  EXPECT_TRUE(r.at_code(40));

  // A marker without pairs gives a cursor that is already at its end, and reads from it return
  // defaults, so callers need no separate check for a missing marker.
  auto missing = DxfPairCursor::for_marker(map, "Other");
  EXPECT_TRUE(missing.at_end());
  EXPECT_EQ(missing.next_handle(330), Handle{});
}

// A count from the file is held between 0 and 100000 and then cut to the number of pairs left. So
// 250000 with a million pairs left gives 100000, and 2000000000 with 4 left gives 4, which keeps a
// bad count from driving a huge loop or allocation.
TEST(AssocCursor, CountsAreClampedAndBoundedByThePairsLeft) {
  EXPECT_EQ(object_reading::bounded_count(-5, 10), 0u);
  EXPECT_EQ(object_reading::bounded_count(0, 10), 0u);
  EXPECT_EQ(object_reading::bounded_count(3, 10), 3u);
  EXPECT_EQ(object_reading::bounded_count(250000, 1000000), 100000u);
  EXPECT_EQ(object_reading::bounded_count(2000000000, 4), 4u);
}

// The text built here has a 0 NEXT pair after the given ones, so the reader meets the start of
// another record. The end-of-stream test calls dxf_text directly to do without it.
std::string assoc_record(std::initializer_list<std::pair<int, std::string_view>> pairs) {
  return test_support::record_text(test_support::dxf_text(pairs));
}

TEST(AssocObject, CommonDataByTheFamilysRules) {
  Snippet s(assoc_record({{5, "10"},
                          {102, "{ACAD_XDICTIONARY"},
                          {330, "AA"},
                          {360, "D1"},
                          {102, "}"},
                          {102, "{ACAD_REACTORS"},
                          {330, "A1"},
                          {330, "zz"},
                          {102, "}"},
                          {330, "0B"},
                          {330, "0C"},
                          {100, "AcDbAssocAction"},
                          {5, "2F"},
                          {90, "1"}}));
  auto object = read_assoc_object_family(s.stream, "AcDbAssocAction", CadVersion::AC1032);
  ASSERT_TRUE(object);
  // The last 5 wins, even when it comes after the marker: 2F replaces the earlier 10.
  EXPECT_EQ(object->handle, h(0x2F));
  // The first 330 outside the braced groups is the owner, so 0B is taken and 0C is passed over.
  // The AA inside the dictionary group is neither owner nor reactor.
  EXPECT_EQ(object->owner_handle, h(0xB));
  // An unreadable reactor stays in the list as a null handle, so the list is as long as the group
  // in the file.
  EXPECT_EQ(object->reactors, (std::vector<Handle>{h(0xA1), h(0)}));
  EXPECT_EQ(object->xdictionary_handle, h(0xD1));
  // The type name is kept as it was passed in, not turned into the canonical form.
  EXPECT_EQ(object->dxf_type_name, "AcDbAssocAction");
  EXPECT_EQ(object->class_name, "AcDbAssocAction");
  EXPECT_EQ(object->state_byte, 255);
  ASSERT_TRUE(std::holds_alternative<AssocAction>(object->data));
  EXPECT_EQ(std::get<AssocAction>(object->data).version, 1);
  // The reader must leave the 0 pair of the next record in the stream; if it consumed that pair,
  // the caller would lose the following object.
  EXPECT_EQ(s.next(), (std::pair<int, std::string>{0, "NEXT"}));
}

// Once a 100 has been read, a 330 belongs to the kind's own data. Here it becomes the edge pointer
// and the owner stays null, even though no owner was given earlier.
TEST(AssocObject, OwnerIsNeverTakenAfterAMarker) {
  Snippet s(assoc_record({{100, "AcDbAssocEdgeActionParam"}, {330, "1"}}));
  auto object = read_assoc_object_family(s.stream, "ASSOCEDGEACTIONPARAM", CadVersion::AC1032);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->owner_handle, Handle{});
  EXPECT_EQ(std::get<AssocEdgeActionParam>(object->data).edge_pointer, h(1));
}

TEST(AssocObject, NamesChooseKindAndClass) {
  struct Row {
    std::string_view name;
    // This is the position of the type in the data variant, so inserting or reordering
    // alternatives there means changing the numbers below.
    std::size_t variant;
    std::string_view class_name;
  };
  const Row rows[] = {
      {"AcDbAssocNetwork", 6, "AcDbAssocNetwork"},
      {"ASSOCNETWORK", 6, "AcDbAssocNetwork"},
      {"ACDBASSOCNETWORK", 6, "AcDbAssocNetwork"},
      {"ACDBPERSSUBENTMANAGER", 26, "AcDbPersSubentManager"},
      {"ACDBASSOCPERSSUBENTMANAGER", 8, "AcDbAssocPersSubentManager"},
      {"ACDBDIMASSOC", 25, "AcDbDimAssoc"},
      {"ACDBASSOCALIGNEDIMACTIONBODY", 7, "AcDbAssocAlignedDimActionBody"},
      {"ASSOCALIGNEDDIMACTIONBODY", 7, "AcDbAssocAlignedDimActionBody"},
      {"ASSOCWHATEVER", 0, "AcDbObject"},
  };
  // The two persistent manager names lead to different kinds, 26 and 8, so they must not be
  // merged. An unknown name still gives an object, with its handle read, that holds alternative 0
  // and the class AcDbObject.
  for (const Row& row : rows) {
    Snippet s(assoc_record({{5, "1"}}));
    auto object = read_assoc_object_family(s.stream, row.name, CadVersion::AC1032);
    ASSERT_TRUE(object) << row.name;
    EXPECT_EQ(object->data.index(), row.variant) << row.name;
    EXPECT_EQ(object->class_name, row.class_name) << row.name;
    EXPECT_EQ(object->dxf_type_name, row.name);
    EXPECT_EQ(object->handle, h(1));
  }
}

// No 0 pair follows these, so the stream runs out in the middle of the record; what was gathered
// up to there is still built and returned. The middle member has no pair of its own and is 0.
TEST(AssocObject, EndOfStreamEndsTheObject) {
  Snippet s(test_support::dxf_text({{5, "3"}, {100, "AcDbAssocActionParam"}, {90, "2"}, {1, "p"}}));
  auto object = read_assoc_object_family(s.stream, "ASSOCACTIONPARAM", CadVersion::AC1032);
  ASSERT_TRUE(object);
  EXPECT_EQ(std::get<AssocActionParam>(object->data), (AssocActionParam{2, 0, "p"}));
}

}  // namespace
}  // namespace zaruziru::assoc_test
