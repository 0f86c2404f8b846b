// The stub kinds, GROUP, ACDBPLACEHOLDER, SPATIAL_FILTER and SORTENTSTABLE.
#include <gtest/gtest.h>

#include "../support/record_reads.hpp"

namespace zaruziru::object_test {

using namespace test_support;
namespace {

// --- Stub objects ----------------------------------------------------------------------------------

TEST(StubObject, KindComesFromTheUpperCasedName) {
  // One record type serves many object names, and record_kind is what tells them apart afterwards.
  EXPECT_EQ(read_one<DatabaseRecord>("IDBUFFER", {}).record_kind, DatabaseRecordKind::IdBuffer);
  EXPECT_EQ(read_one<DatabaseRecord>("PARTIAL_VIEWING_FILTER", {}).record_kind,
            DatabaseRecordKind::PartialViewingFilter);
  EXPECT_EQ(read_one<DatabaseRecord>("TABLEGEOMETRY", {}).dxf_name(), "TABLEGEOMETRY");
}

// The 330 code means different things by position. Inside the reactors group it adds a reactor,
// the first one after the group is the owner, and the next one, 14, is dropped because a DUMMY
// keeps no list of handles.
TEST(StubObject, DummyKeepsHandleReactorsAndOwner) {
  auto s = read_one<DatabaseRecord>("DUMMY", {{5, "10"}, {102, "{ACAD_REACTORS"}, {330, "11"}, {330, "12"},
                                              {102, "}"}, {330, "13"}, {330, "14"}, {90, "5"}});
  EXPECT_EQ(s.handle, Handle{0x10});
  EXPECT_EQ(s.reactors, (std::vector<Handle>{Handle{0x11}, Handle{0x12}}));
  EXPECT_EQ(s.owner_handle, Handle{0x13});
  EXPECT_TRUE(s.object_handles.empty());
}

TEST(StubObject, LaterHandlesOverwriteAndInvalidOnesGiveZero) {
  // The reader alone: the section would give the object without a handle a fresh one.
  auto stub = read_record_with(
      [](DxfSectionReader& r) { return object_reading::read_stub_object(r.stream, "DUMMY"); },
      {{5, "10"}, {5, "nothex"}});
  ASSERT_TRUE(stub.has_value());
  // The second 5 replaces 0x10 even though it cannot be parsed. A bad handle is stored as null
  // here; the earlier good one is not kept.
  EXPECT_EQ(stub->handle, Handle{});
}

// The first 330 is the owner and all later ones go into the list. The unreadable zz stays in the
// list as a null handle, so the entries keep their count and positions.
TEST(StubObject, IdBufferListsTheHandlesAfterItsOwner) {
  auto s = read_one<DatabaseRecord>("IDBUFFER", {{330, "1"}, {100, "AcDbIdBuffer"}, {330, "A"}, {330, "B"},
                                                 {330, "zz"}});
  EXPECT_EQ(s.owner_handle, Handle{1});
  EXPECT_EQ(s.object_handles, (std::vector<Handle>{Handle{0xA}, Handle{0xB}, Handle{}}));
  auto in_group = read_one<DatabaseRecord>("IDBUFFER", {{102, "{ACAD_XDICTIONARY"}, {330, "7"}, {360, "8"},
                                                        {102, "}"}, {330, "9"}});
  // Unlike the reactors group, the dictionary group does not shield its 330: the 7 inside it
  // becomes the owner, so the 9 after the group is already the first listed handle.
  EXPECT_EQ(in_group.owner_handle, Handle{7});
  EXPECT_EQ(in_group.xdictionary_handle, Handle{8});
  EXPECT_EQ(in_group.object_handles, std::vector<Handle>{Handle{9}});
}

// The text of one 40 value with the whole day and the milliseconds within that day that it must
// give.
struct StampCase {
  const char* text;
  std::int32_t day;
  std::int32_t ms;
};

const StampCase kStampCases[] = {
    {"2451545.25", 2451545, 21'600'000}, {"-1.5", -2, 43'200'000}, {"1e300", INT32_MAX, 0},
    {"nan", 0, 0},                       {"0.0000000057870370", 0, 0},
};

TEST(StubObject, IndexTimeStampFromAJulianDate) {
  for (const auto& c : kStampCases) {
    auto s = read_one<DatabaseRecord>("INDEX", {{40, c.text}});
    EXPECT_EQ(s.julian_day, c.day) << c.text;
    EXPECT_EQ(s.milliseconds, c.ms) << c.text;
  }
  // Half a millisecond rounds away from zero.
  EXPECT_EQ(read_one<DatabaseRecord>("INDEX", {{40, "0.0000000057870371"}}).milliseconds, 1);
}

// A 360 makes an entry with the latest name, and a following 90 gives that entry its count. The
// first 90 after the layer marker is passed over, so N1 keeps 0 although 5 follows it, while N2
// gets its 7.
TEST(StubObject, LayerIndexEntriesSkipTheFirstCount) {
  auto s = read_one<DatabaseRecord>("LAYER_INDEX", {{100, "AcDbIndex"}, {40, "2451545.5"}, {100, "AcDbLayerIndex"},
                                                    {8, "N1"}, {360, "A"}, {90, "5"}, {8, "N2"}, {360, "B"},
                                                    {90, "7"}});
  ASSERT_EQ(s.layer_entries.size(), 2u);
  EXPECT_EQ(s.layer_entries[0], (LayerIndexEntry{"N1", Handle{0xA}, 0}));
  EXPECT_EQ(s.layer_entries[1], (LayerIndexEntry{"N2", Handle{0xB}, 7}));
  EXPECT_EQ(s.julian_day, 2451545);
  // The 40 under the earlier AcDbIndex marker is read too: the half day of 2451545.5 is 43,200,000
  // milliseconds.
  EXPECT_EQ(s.milliseconds, 43'200'000);
}

// Here the first 90, with 3, is the one passed over. The 4 comes before any 360 and leaves no
// trace, then 6 reaches entry A. The 360 after the Other marker makes no entry, since entries are
// read only under the layer marker.
TEST(StubObject, LayerIndexCountsBeforeNamesAndOtherMarkers) {
  auto s = read_one<DatabaseRecord>("LAYER_INDEX", {{100, "AcDbLayerIndex"}, {90, "3"}, {8, "A"}, {90, "4"},
                                                    {360, "1"}, {90, "6"}, {100, "Other"}, {360, "2"}});
  ASSERT_EQ(s.layer_entries.size(), 1u);
  EXPECT_EQ(s.layer_entries[0], (LayerIndexEntry{"A", Handle{1}, 6}));
  auto unnamed = read_one<DatabaseRecord>("LAYER_INDEX", {{100, "AcDbLayerIndex"}, {360, "3"}, {90, "1"}, {90, "x"}});
  ASSERT_EQ(unnamed.layer_entries.size(), 1u);
  // A 360 without a name before it still makes an entry. The 1 is passed over as the first count,
  // and the unreadable x gives 0.
  EXPECT_EQ(unnamed.layer_entries[0], (LayerIndexEntry{"", Handle{3}, 0}));
}

// Each AcDbBreakPointRef marker opens a new break point, and the point and value codes after it
// fill that one. The 10 with 9 stands before any such marker and so ends up in no break point.
TEST(StubObject, BreakDataReferencesFollowTheirMarkers) {
  auto s = read_one<DatabaseRecord>(
      "BREAKDATA", {{330, "1"}, {10, "9"}, {100, "AcDbBreakData"}, {70, "2"}, {331, "40"},
                    {100, "AcDbBreakPointRef"}, {10, "1"}, {20, "2"}, {30, "3"}, {72, "4"},
                    {100, "AcDbBreakPointRef"}, {10, "x"}, {21, "5"}, {71, "6"}, {91, "7"}, {72, "8"}, {330, "41"}});
  EXPECT_EQ(s.break_count, 2);
  // The 330 at the very end, although it follows the second break point's marker, belongs to the
  // whole record and decides this field; the 331 with 40 does not last.
  EXPECT_EQ(s.associated_object, Handle{0x41});
  ASSERT_EQ(s.break_points.size(), 2u);
  EXPECT_EQ(s.break_points[0].first_point, (Vector3{1, 2, 3}));
  EXPECT_EQ(s.break_points[0].value_72, 4);
  // An unreadable coordinate leaves its axis at 0 and does not discard the point.
  EXPECT_EQ(s.break_points[1].first_point, (Vector3{0, 0, 0}));
  // Only code 21 was given, so just y is set and the other two axes keep their zeros.
  EXPECT_EQ(s.break_points[1].second_point, (Vector3{0, 5, 0}));
  EXPECT_EQ(s.break_points[1].value_71, 6);
  EXPECT_EQ(s.break_points[1].value_91, 7);
  EXPECT_EQ(s.break_points[1].value_72, 8);
}

// The same marker that opens a break point inside BREAKDATA must not do so when the record itself
// is a BREAKPOINTREF.
TEST(StubObject, StandAloneBreakPointRefKeepsOnlyCommonData) {
  auto s = read_one<DatabaseRecord>("BREAKPOINTREF", {{5, "3"}, {100, "AcDbBreakPointRef"}, {10, "1"}, {72, "2"}});
  EXPECT_EQ(s.handle, Handle{3});
  EXPECT_TRUE(s.break_points.empty());
}

// --- GROUP and ACDBPLACEHOLDER ------------------------------------------------------------------------

TEST(Group, EntitiesFlagsAndDescription) {
  // The pairs mix repeats, a reactors group and a bad handle. The 330 inside the group must not
  // become the owner, and of the two descriptions the later one stays.
  auto g = read_one<Group>("GROUP", {{5, "20"}, {102, "{ACAD_REACTORS"}, {330, "21"}, {102, "}"}, {330, "22"},
                                     {100, "AcDbGroup"}, {300, "old"}, {300, "doors"}, {70, "1"}, {71, "0"},
                                     {340, "30"}, {340, "nope"}, {340, "31"}, {340, "30"}});
  EXPECT_EQ(g.handle, Handle{0x20});
  EXPECT_EQ(g.owner_handle, Handle{0x22});
  EXPECT_EQ(g.description, "doors");
  EXPECT_TRUE(g.unnamed);
  EXPECT_FALSE(g.selectable);
  // The bad handle is dropped, where IDBUFFER would keep a null one. The repeated 30 stays,
  // because the list follows the file and is not made unique.
  EXPECT_EQ(g.entities, (std::vector<Handle>{Handle{0x30}, Handle{0x31}, Handle{0x30}}));
  // No pair of the record gives a name, and reading it alone leaves the field empty.
  EXPECT_TRUE(g.name.empty());
  // The reactors group is skipped as a whole, so its handle 21 is kept nowhere.
  EXPECT_TRUE(g.reactors.empty());
}

// A group is selectable by default, and a later 71 that is not a whole number does not turn that
// off. For code 70, 99999 is not zero but leaves the flag unset, so not every nonzero number
// counts as true.
TEST(Group, SelectableUnlessSaidOtherwise) {
  EXPECT_TRUE(read_one<Group>("GROUP", {}).selectable);
  EXPECT_TRUE(read_one<Group>("GROUP", {{71, "1"}, {71, "1.5"}}).selectable);
  EXPECT_FALSE(read_one<Group>("GROUP", {{70, "99999"}}).unnamed);
}

TEST(Placeholder, OnlyHandleAndLastOwner) {
  auto p = read_one<PlaceHolder>("ACDBPLACEHOLDER", {{5, "9"}, {102, "{ACAD_REACTORS"}, {330, "1"}, {102, "}"},
                                                     {330, "2"}, {100, "AcDbPlaceHolder"}, {330, "q"}});
  EXPECT_EQ(p.handle, Handle{9});
  // The unreadable q does not overwrite the owner read before it, unlike the bad handle in the
  // DUMMY test. The handle in the reactors group is not taken as owner either.
  EXPECT_EQ(p.owner_handle, Handle{2});
  EXPECT_TRUE(p.reactors.empty());
}

// --- SPATIAL_FILTER --------------------------------------------------------------------------------

PairList forties(int count, int first = 1) {
  // Makes consecutive whole numbers under code 40, so that a value found in a matrix tells its
  // position in the file: forties(25, 100) runs from 100 to 124.
  PairList out;
  for (int i = 0; i < count; ++i) out.emplace_back(40, std::to_string(first + i));
  return out;
}

// Takes the first list by value, so it can be extended and returned while the caller's own list
// stays as it was. The order matters to the tests, as a flag must come before the values it
// governs.
PairList concat(PairList a, const PairList& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A 20 completes a point only while an x is waiting. (1, 2) is stored, 9 finds no x and is
// dropped, the waiting 3 is replaced by 4, and (4, 5) is stored. The unreadable x leaves nothing
// waiting, so 6 is dropped too.
TEST(SpatialFilter, BoundaryPointsNeedAnXFirst) {
  auto f = read_one<SpatialFilter>("SPATIAL_FILTER", {{10, "1"}, {20, "2"}, {20, "9"}, {10, "3"}, {10, "4"},
                                                      {20, "5"}, {10, "x"}, {20, "6"}});
  EXPECT_EQ(f.boundary, (std::vector<Vector2>{{1, 2}, {4, 5}}));
}

// All the 40 values arrive as one run and are told apart by position. With 72 set, the first of
// the 25 is the front distance, the next 12 fill the inverse block transform and the last 12 the
// clip transform.
TEST(SpatialFilter, FrontClipThenBothTransforms) {
  auto f = read_one<SpatialFilter>("SPATIAL_FILTER", concat({{72, "1"}}, forties(25, 100)));
  ASSERT_TRUE(f.front_clip);
  EXPECT_EQ(*f.front_clip, 100.0);
  EXPECT_EQ(f.inverse_block_transform.m[0][0], 101.0);
  // Rows are filled from left to right with four values each, so row 2, column 3 is the twelfth:
  // 101 + 11 = 112.
  EXPECT_EQ(f.inverse_block_transform.m[2][3], 112.0);
  // The file gives three rows only; the fourth keeps its identity values.
  EXPECT_EQ(f.inverse_block_transform.m[3][3], 1.0);
  EXPECT_EQ(f.clip_transform.m[0][0], 113.0);
  EXPECT_EQ(f.clip_transform.m[2][3], 124.0);
}

// Without the front distance the matrices start at the first value, so the same cell holds the 5th
// value in one and the 12 + 5 = 17th in the other.
TEST(SpatialFilter, NoFrontClipWithoutItsFlag) {
  auto f = read_one<SpatialFilter>("SPATIAL_FILTER", concat({{72, "0"}}, forties(24)));
  EXPECT_FALSE(f.front_clip);
  EXPECT_EQ(f.inverse_block_transform.m[1][0], 5.0);
  EXPECT_EQ(f.clip_transform.m[1][0], 17.0);
  auto twelve = read_one<SpatialFilter>("SPATIAL_FILTER", forties(12));
  EXPECT_EQ(twelve.inverse_block_transform.m[0][1], 2.0);
  // Twelve values are enough for the first matrix alone, and the second stays at identity.
  EXPECT_EQ(twelve.clip_transform, Matrix4::identity());
  auto few = read_one<SpatialFilter>("SPATIAL_FILTER", forties(11));
  // Eleven values do not make a matrix, and a partly filled one must not be left behind.
  EXPECT_EQ(few.inverse_block_transform, Matrix4::identity());
  // The flag comes after a collected value: the front distance stays absent.
  auto late = read_one<SpatialFilter>("SPATIAL_FILTER", concat(concat(forties(1), {{72, "1"}}), forties(1)));
  EXPECT_FALSE(late.front_clip);
}

TEST(SpatialFilter, PlaneDisplayBackClipAndOwner) {
  auto f = read_one<SpatialFilter>("SPATIAL_FILTER", {{5, "7"}, {330, "1"}, {330, "2"}, {100, "AcDbFilter"},
                                                      {71, "0"}, {11, "1"}, {21, "2"}, {31, "3"}, {210, "0"},
                                                      {220, "1"}, {230, "0"}, {73, "0"}, {41, "-4.5"}});
  // The owner is the last 330 read, not the first as in the stub objects.
  EXPECT_EQ(f.owner_handle, Handle{2});
  EXPECT_FALSE(f.display_boundary);
  EXPECT_EQ(f.origin, (Vector3{1, 2, 3}));
  EXPECT_EQ(f.normal, (Vector3{0, 1, 0}));
  // The distance under 41 is kept although the 73 before it is 0, whereas the front distance
  // depends on its flag.
  EXPECT_EQ(f.back_clip, -4.5);
  EXPECT_TRUE(read_one<SpatialFilter>("SPATIAL_FILTER", {}).display_boundary);
  // An unreadable 71 puts the default of true back; the 0 read just before it does not survive.
  EXPECT_TRUE(read_one<SpatialFilter>("SPATIAL_FILTER", {{71, "0"}, {71, "x"}}).display_boundary);
}

// --- SORTENTSTABLE ---------------------------------------------------------------------------------

TEST(SortEntitiesTable, EntriesPairEntitiesWithSortHandles) {
  // After the marker, 331 names an entity and the next 5 its sort handle. S1 is no handle and
  // makes no entry, A then pairs with 52, and 53 has no entity waiting and is dropped. The bad zz
  // does not push out B, which pairs with 54.
  auto t = read_one<SortEntitiesTable>("SORTENTSTABLE", {{5, "50"}, {102, "{ACAD_REACTORS"}, {330, "51"},
                                                         {102, "}"}, {330, "51"}, {100, "AcDbSortentsTable"},
                                                         {330, "1F"}, {331, "A"}, {5, "S1"}, {331, "A"}, {5, "52"},
                                                         {5, "53"}, {331, "B"}, {331, "zz"}, {5, "54"}},
                                       CadVersion::AC1018);
  // The later 5 pairs are sort handles and must not overwrite the object's own handle, which came
  // before the marker.
  EXPECT_EQ(t.handle, Handle{0x50});
  // The 330 after the marker wins over the 51 read earlier.
  EXPECT_EQ(t.owner_handle, Handle{0x1F});
  // The version is not among the pairs; it is the one passed to the read, kept as its number.
  EXPECT_EQ(t.source_version, static_cast<std::uint8_t>(CadVersion::AC1018));
  ASSERT_EQ(t.entries.size(), 2u);
  EXPECT_EQ(t.entries[0], (SortEntitiesTable::Entry{Handle{0xA}, Handle{0x52}}));
  EXPECT_EQ(t.entries[1], (SortEntitiesTable::Entry{Handle{0xB}, Handle{0x54}}));
  ASSERT_TRUE(t.raw_pairs);
  // The raw list holds every pair given, including the group markers and the values that could not
  // be used, so nothing dropped from the entries is lost.
  EXPECT_EQ(t.raw_pairs->size(), 15u);
  EXPECT_EQ(t.raw_pairs->front(), (RawGroupPair{5, "50"}));
  EXPECT_EQ((*t.raw_pairs)[1], (RawGroupPair{102, "{ACAD_REACTORS"}));
  EXPECT_EQ(t.raw_pairs->back(), (RawGroupPair{5, "54"}));
}

}  // namespace
}  // namespace zaruziru::object_test
