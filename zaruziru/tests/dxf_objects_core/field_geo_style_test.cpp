// FIELD with its typed values, FIELDLIST, GEODATA and VISUALSTYLE.
#include <gtest/gtest.h>

#include "zaruziru/io/dxf/reader/objects/field_readers.hpp"
#include "../support/record_reads.hpp"

namespace zaruziru::object_test {

using namespace test_support;
namespace {

using object_reading::read_field_value;

// Turns the short pair notation into the list that read_field_value walks, so that a value can be
// tested without a whole record. The cursor is an index into this list.
std::vector<RawGroupPair> entries(const PairList& pairs) {
  std::vector<RawGroupPair> out;
  for (const auto& [code, text] : pairs) out.push_back(RawGroupPair{code, text});
  return out;
}

// --- Field values ----------------------------------------------------------------------------------

TEST(FieldValue, NewLayoutWithUnitFormatAndDisplayText) {
  auto list = entries({{93, "0"}, {90, "2"}, {140, "2.5"}, {94, "0"}, {300, "F"}, {302, "S"}, {1, "next"}});
  std::size_t cursor = 0;
  FieldValue v = read_field_value(list, cursor, CadVersion::AC1027);
  EXPECT_EQ(v.flags, 0);
  EXPECT_EQ(v.data_type, 2u);
  // For a type that is a known single kind, data_kind repeats data_type.
  EXPECT_EQ(v.data_kind, 2u);
  EXPECT_EQ(v.real_value, 2.5);
  EXPECT_EQ(v.unit_type, 0);
  EXPECT_EQ(v.format, "F");
  EXPECT_EQ(v.value_string, "S");
  // The cursor stops on the code-1 pair, which belongs to whatever follows. A reader that went one
  // pair too far would make the caller lose it.
  EXPECT_EQ(cursor, 6u);
}

TEST(FieldValue, FlagsWithLowBitsSkipTheValuePairs) {
  auto list = entries({{93, "1"}, {90, "2"}, {140, "2.5"}, {94, "4"}});
  std::size_t cursor = 0;
  FieldValue v = read_field_value(list, cursor, CadVersion::AC1021);
  EXPECT_EQ(v.flags, 1);
  EXPECT_EQ(v.real_value, 0.0);
  // Only the 93 and 90 pairs are used up. The 140 pair is left at the cursor, and since it is no
  // unit pair, the 94 behind it is not reached and the unit type stays 0.
  EXPECT_EQ(cursor, 2u);
  EXPECT_EQ(v.unit_type, 0);
}

TEST(FieldValue, OldLayoutReadsNoUnitPairs) {
  auto list = entries({{93, "1"}, {90, "1"}, {91, "42"}, {94, "4"}, {300, "F"}});
  std::size_t cursor = 0;
  FieldValue v = read_field_value(list, cursor, CadVersion::AC1018);
  // In the older layout a 93 does not count as flags: its 1 is stepped over, flags stay 0 and the
  // value is read in spite of the low bit.
  EXPECT_EQ(v.flags, 0);
  // Type 1 takes its number from code 91 and stores it as a real.
  EXPECT_EQ(v.real_value, 42.0);
  EXPECT_EQ(v.unit_type, 0);
  EXPECT_TRUE(v.format.empty());
  // The cursor rests on the 94 pair, which the older layout leaves to the caller.
  EXPECT_EQ(cursor, 3u);
}

TEST(FieldValue, PointsTakeOnlyDirectNeighbours) {
  auto list = entries({{90, "16"}, {92, "0"}, {11, "1"}, {21, "2"}, {31, "3"}});
  std::size_t cursor = 0;
  // Type 16 is a point with two coordinates: z stays 0 although a 31 pair follows directly.
  EXPECT_EQ(read_field_value(list, cursor, CadVersion::AC1018).point, (Vector3{1, 2, 0}));
  // Only the type changes, from 16 to 32, and the same pairs now give z as well.
  list[0].text = "32";
  cursor = 0;
  EXPECT_EQ(read_field_value(list, cursor, CadVersion::AC1018).point, (Vector3{1, 2, 3}));
  // The code-1 pair parts 11 from 21, so y stays 0: coordinates are not searched for beyond a
  // foreign pair.
  list = entries({{90, "32"}, {92, "0"}, {11, "1"}, {1, "x"}, {21, "2"}});
  cursor = 0;
  EXPECT_EQ(read_field_value(list, cursor, CadVersion::AC1018).point, (Vector3{1, 0, 0}));
}

TEST(FieldValue, BytesFromHexadecimalChunks) {
  auto list = entries({{90, "8"}, {92, "4"}, {310, " 0A0B "}, {310, "0c0d"}, {310, "0G1"}, {1, "after"}});
  std::size_t cursor = 0;
  FieldValue v = read_field_value(list, cursor, CadVersion::AC1018);
  // The 92 number is kept as given. Here it agrees with the four bytes decoded.
  EXPECT_EQ(v.integer_92, 4);
  EXPECT_EQ(v.raw_bytes, (std::vector<std::uint8_t>{0x0A, 0x0B, 0x0C, 0x0D}));
  // The chunk "0G1" adds no bytes but is still used up, so the cursor moves past it to the pair
  // "after".
  EXPECT_EQ(cursor, 5u);
}

TEST(FieldValue, MissingTypeAndOtherKinds) {
  auto list = entries({{1, "a"}, {2, "b"}});
  std::size_t cursor = 0;
  FieldValue v = read_field_value(list, cursor, CadVersion::AC1032);
  EXPECT_EQ(v, FieldValue{});
  // Without a 90 pair the search for the type runs to the end of the list and the result is a
  // default value.
  EXPECT_EQ(cursor, 2u);

  // Type 6 is not one of the single kinds, so data_kind is 0 and only the type pair is used up;
  // the 91 pair stays for the caller.
  list = entries({{90, "6"}, {91, "5"}});
  cursor = 0;
  v = read_field_value(list, cursor, CadVersion::AC1018);
  EXPECT_EQ(v.data_kind, 0u);
  EXPECT_EQ(v.real_value, 0.0);
  EXPECT_EQ(cursor, 1u);

  // Three values in a row share one cursor, and each call starts where the one before stopped. The
  // bad handle "zz" gives a null handle but is used up, otherwise the second call would start on
  // it. A type of -1 reads as 0.
  list = entries({{90, "64"}, {330, "zz"}, {90, "512"}, {1, "t"}, {90, "-1"}});
  cursor = 0;
  v = read_field_value(list, cursor, CadVersion::AC1018);
  EXPECT_EQ(v.object_handle, Handle{});
  v = read_field_value(list, cursor, CadVersion::AC1018);
  EXPECT_EQ(v.string_value, "t");
  EXPECT_EQ(v.data_kind, 512u);
  v = read_field_value(list, cursor, CadVersion::AC1018);
  EXPECT_EQ(v.data_type, 0u);
}

TEST(FieldValue, LongTextJoinsItsPieces) {
  // Code 2 carries the leading pieces and code 1 the last one. They are joined without a
  // separator, so blanks at the ends of the pieces matter.
  auto list = entries({{90, "4"}, {2, "first "}, {2, "second "}, {1, "last"}, {94, "0"}, {302, "S"}});
  std::size_t cursor = 0;
  FieldValue v = read_field_value(list, cursor, CadVersion::AC1027);
  EXPECT_EQ(v.string_value, "first second last");
  EXPECT_EQ(v.value_string, "S");
  EXPECT_EQ(cursor, 6u);

  // Pieces without their last code-1 piece make no text.
  list = entries({{90, "512"}, {2, "piece"}});
  cursor = 0;
  // The pieces are dropped but still used up: the cursor ends at 2, behind them.
  EXPECT_TRUE(read_field_value(list, cursor, CadVersion::AC1018).string_value.empty());
  EXPECT_EQ(cursor, 2u);
}

TEST(FieldValue, UnitTwelveLeavesTheDisplayText) {
  auto list = entries({{90, "4"}, {1, "s"}, {94, "12"}, {302, "S"}});
  std::size_t cursor = 0;
  FieldValue v = read_field_value(list, cursor, CadVersion::AC1024);
  EXPECT_EQ(v.unit_type, 12);
  EXPECT_EQ(v.unit_kind, 0u);
  EXPECT_TRUE(v.value_string.empty());
  // With unit type 12 the value ends right after the 94 pair. The 302 stays at the cursor and is
  // not taken as display text.
  EXPECT_EQ(cursor, 3u);
}

// --- FIELD and FIELDLIST -----------------------------------------------------------------------------

TEST(Field, CodeChildrenObjectsAndValue) {
  // Code 93 has two roles here: before a 90 it holds a value's flags, before a 6 it is the number
  // of data entries. Likewise 90 is first the number of children and later a value's type, so the
  // reader depends on the order of the pairs.
  auto read = read_record("FIELD", {{5, "80"}, {102, "{ACAD_REACTORS"}, {330, "81"}, {102, "}"}, {330, "82"},
                                    {100, "AcDbField"}, {1, "AcVar"}, {2, "\\AcVar "}, {3, "Date"}, {3, " \\f"},
                                    {4, "fmt"}, {90, "2"}, {360, "A"}, {360, "B"}, {360, "C"}, {97, "1"},
                                    {331, "D"}, {91, "63"}, {92, "0"}, {94, "5"}, {95, "2"}, {96, "0"},
                                    {300, "err"}, {93, "0"}, {90, "4"}, {1, "text"}, {94, "0"}, {300, ""},
                                    {302, "shown"}, {93, "1"}, {6, "key"}, {93, "0"}, {90, "1"}, {91, "3"},
                                    {301, "%lu2"}, {98, "4"}},
                         CadVersion::AC1027);
  const Field& f = only_object<Field>(read);
  EXPECT_EQ(f.handle, Handle{0x80});
  // The first 330 is the owner even inside the reactors group; the free-standing 82 does not
  // replace it.
  EXPECT_EQ(f.owner_handle, Handle{0x81});
  EXPECT_EQ(f.evaluator_id, "AcVar");
  EXPECT_EQ(f.field_code, "\\AcVar Date \\f");
  // The 4 pair is not taken over in this version.
  EXPECT_TRUE(f.format.empty());
  // The count of 2 limits the children, so the third 360, C, is left out.
  EXPECT_EQ(f.child_fields, (std::vector<Handle>{Handle{0xA}, Handle{0xB}}));
  EXPECT_EQ(f.objects, std::vector<Handle>{Handle{0xD}});
  EXPECT_EQ(f.evaluation_options, 63);
  EXPECT_EQ(f.state_flags, 5);
  EXPECT_EQ(f.evaluation_status, 2);
  EXPECT_EQ(f.evaluation_error_message, "err");
  EXPECT_EQ(f.value.string_value, "text");
  EXPECT_EQ(f.value.value_string, "shown");
  ASSERT_EQ(f.data.size(), 1u);
  EXPECT_EQ(f.data[0].key, "key");
  // The entry's value has type 1, so its 91 pair gives 3 as a real.
  EXPECT_EQ(f.data[0].value.real_value, 3.0);
  EXPECT_EQ(f.value_format, "%lu2");
  EXPECT_EQ(f.value_format_length, 4);

  // The document also keeps an entry of each field under its handle, with the code already joined,
  // so a change to the reader has to fill both places.
  auto it = read.document.fields.find(Handle{0x80});
  ASSERT_NE(it, read.document.fields.end());
  EXPECT_EQ(it->second.evaluator_id, "AcVar");
  EXPECT_EQ(it->second.field_code, "\\AcVar Date \\f");
  EXPECT_EQ(it->second.object_handles, std::vector<Handle>{Handle{0xD}});
}

// The cached value and the data block in both orders: drawings write the data block first and the
// cached value after a 7 "ACFD_FIELD_VALUE" pair, each value closed by 304 "ACVALUE_END".
TEST(Field, CachedValueBeforeOrAfterTheDataBlock) {
  // Both counts, 90 for children and 97 for objects, are 0, so the fixed pairs follow at once and
  // the two blocks under test come directly after this head.
  const PairList head{{5, "80"}, {330, "81"}, {100, "AcDbField"}, {1, "AcVar"}, {2, "\\AcVar Filename"},
                      {90, "0"}, {97, "0"}, {91, "63"}, {92, "0"}, {94, "59"}, {95, "2"}, {96, "0"}, {300, ""}};
  const PairList tail{{301, "name.dxf"}, {98, "8"}};
  struct Layout {
    const char* name;
    CadVersion version;
    PairList value;  // the cached value's pairs
    PairList data;   // the data block's pairs
    bool data_first;
  };
  const PairList new_value{{93, "0"}, {90, "4"}, {2, "C:\\dir\\"}, {1, "name.dxf"}, {94, "0"}, {300, "%fn6"},
                           {302, ""}, {304, "ACVALUE_END"}};
  // The opening 93 counts the entries, while the 93 behind each key holds flags. Each value closes
  // with its own 304 pair, which must be passed over to reach the next key.
  const PairList new_data{{93, "2"}, {6, "Variable"}, {93, "0"}, {90, "4"}, {1, "Filename"}, {94, "0"}, {300, ""},
                          {302, ""}, {304, "ACVALUE_END"}, {6, "Count"}, {93, "0"}, {90, "1"}, {91, "7"},
                          {94, "0"}, {300, ""}, {302, ""}, {304, "ACVALUE_END"}};
  // In the older layout a value is just its type and content, without flags, unit pairs or an end
  // mark.
  const PairList old_value{{90, "4"}, {2, "C:\\dir\\"}, {1, "name.dxf"}};
  const PairList old_data{{93, "2"}, {6, "Variable"}, {90, "4"}, {1, "Filename"}, {6, "Count"}, {90, "1"}, {91, "7"}};
  const Layout layouts[] = {
      {"new_data_first", CadVersion::AC1027, new_value, new_data, true},
      {"new_value_first", CadVersion::AC1027, new_value, new_data, false},
      {"old_data_first", CadVersion::AC1018, old_value, old_data, true},
      {"old_value_first", CadVersion::AC1018, old_value, old_data, false},
  };
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.name);
    PairList pairs = head;
    const PairList& first = layout.data_first ? layout.data : layout.value;
    const PairList& second = layout.data_first ? layout.value : layout.data;
    pairs.insert(pairs.end(), first.begin(), first.end());
    // The marker pair is added only when the cached value comes second. In the other order the
    // value follows the head directly.
    if (layout.data_first) pairs.push_back({7, "ACFD_FIELD_VALUE"});
    pairs.insert(pairs.end(), second.begin(), second.end());
    // The format text and its length come last in both orders. Reading them correctly shows that
    // the reader ended both blocks at the right pair.
    pairs.insert(pairs.end(), tail.begin(), tail.end());
    auto f = read_one<Field>("FIELD", pairs, layout.version);
    EXPECT_EQ(f.value.data_type, 4u);
    EXPECT_EQ(f.value.string_value, "C:\\dir\\name.dxf");
    // The older pairs hold no value format, so there is nothing to compare before AC1021.
    if (layout.version >= CadVersion::AC1021) {
      EXPECT_EQ(f.value.format, "%fn6");
    }
    ASSERT_EQ(f.data.size(), 2u);
    EXPECT_EQ(f.data[0].key, "Variable");
    EXPECT_EQ(f.data[0].value.string_value, "Filename");
    EXPECT_EQ(f.data[1].key, "Count");
    EXPECT_EQ(f.data[1].value.real_value, 7.0);
    EXPECT_EQ(f.value_format, "name.dxf");
    // The 98 pair gives the length of the format text: "name.dxf" has 8 characters.
    EXPECT_EQ(f.value_format_length, 8);
  }
}

TEST(Field, FormatOnlyInOlderDrawings) {
  const PairList pairs{{1, "_text"}, {2, "code"}, {4, "fmt"}};
  EXPECT_EQ(read_one<Field>("ACDBFIELD", pairs, CadVersion::AC1018).format, "fmt");
  // An unknown version is treated like an older one, so the format is kept. From the newer version
  // it is dropped.
  EXPECT_EQ(read_one<Field>("ACDBFIELD", pairs, CadVersion::Unknown).format, "fmt");
  EXPECT_TRUE(read_one<Field>("ACDBFIELD", pairs, CadVersion::AC1027).format.empty());
}

TEST(Field, DataCountsReserveNothingBeyondThePairs) {
  auto f = read_one<Field>("FIELD", {{1, "_text"}, {90, "0"}, {97, "0"}, {91, "0"}, {92, "0"}, {94, "0"},
                                     {95, "0"}, {96, "0"}, {300, ""}, {90, "1"}, {91, "1"}, {93, "20000"},
                                     {6, "a"}, {90, "1"}, {91, "2"}},
                            CadVersion::AC1018);
  // The file announces 20000 entries, but only three pairs follow the count, and the list comes
  // out with three entries. Only the first has data; the last has an empty key.
  ASSERT_EQ(f.data.size(), 3u);
  EXPECT_EQ(f.data[0].key, "a");
  EXPECT_EQ(f.data[0].value.real_value, 2.0);
  EXPECT_TRUE(f.data[2].key.empty());
}

TEST(FieldList, HandlesUpToTheCount) {
  auto l = read_one<FieldList>("FIELDLIST", {{5, "90"}, {330, "91"}, {330, "92"}, {290, "1"}, {100, "AcDbIdSet"},
                                             {90, "1"}, {330, "93"}, {330, "94"}, {330, "95"}});
  EXPECT_EQ(l.owner_handle, Handle{0x91});
  // Handle 92 stands before the count and is no field. After the count of 1 only 93 is taken, and
  // 94 and 95 are left out.
  EXPECT_EQ(l.fields, std::vector<Handle>{Handle{0x93}});
  EXPECT_TRUE(l.flag);
  auto reactor = read_one<FieldList>("ACDBFIELDLIST", {{102, "{ACAD_REACTORS"}, {330, "7"}, {102, "}"}, {330, "8"},
                                                       {90, "5"}, {330, "9"}});
  // The owner comes from the reactors group, and 8, still before the count, is neither owner nor
  // field.
  EXPECT_EQ(reactor.owner_handle, Handle{7});
  // A count larger than the handles present is harmless to the result: five are announced and the
  // one given is stored.
  EXPECT_EQ(reactor.fields, std::vector<Handle>{Handle{9}});
}

// --- GEODATA ---------------------------------------------------------------------------------------

TEST(GeoData, TextThreeHundredThreeDependsOnTheVersion) {
  auto g = read_one<GeoData>("GEODATA", {{301, "GEOGCS["}, {303, "WGS84]"}});
  // Without a 90 pair the version is 2, and there the 303 text continues the 301 text.
  EXPECT_EQ(g.version, 2);
  EXPECT_EQ(g.coordinate_system, "GEOGCS[WGS84]");
  g = read_one<GeoData>("GEODATA", {{90, "1"}, {301, "a"}, {303, "b"}, {301, "c"}});
  // In version 1 a second 301 replaces the first instead of extending it, and 303 goes to a field
  // of its own.
  EXPECT_EQ(g.coordinate_system, "c");
  EXPECT_EQ(g.text_303, "b");
}

TEST(GeoData, MeshPointsAndFacesNeedTheirWholeGroups) {
  auto g = read_one<GeoData>("GEODATA", {{13, "1"}, {23, "2"}, {14, "3"}, {24, "4"}, {13, "5"}, {14, "6"},
                                         {24, "7"}, {97, "1"}, {98, "2"}, {99, "3"}, {99, "4"}, {97, "5"},
                                         {98, "x"}, {99, "6"}});
  ASSERT_EQ(g.mesh_points.size(), 1u);
  // A point needs 13, 23, 14 and 24. The second group lacks its 23 and is dropped as a whole,
  // rather than stored with a 0.
  EXPECT_EQ(g.mesh_points[0], (GeoMeshPoint{{1, 2}, {3, 4}}));
  // A face needs a readable 97, 98 and 99. The lone 99 with 4 starts nothing, and the "x" spoils
  // the group that begins with 5.
  EXPECT_EQ(g.mesh_faces, (std::vector<std::array<std::int32_t, 3>>{{1, 2, 3}}));
}

TEST(GeoData, CivilBlockChangesSomeCodes) {
  auto g = read_one<GeoData>("GEODATA", {{13, "1"}, {23, "2"}, {3, "CIVIL3D_DATA_BEGIN"}, {14, "5"}, {24, "6"},
                                         {15, "7"}, {93, "8"}, {292, "1"}, {140, "x"}, {10, "9"},
                                         {4, "CIVIL3D_DATA_END"}, {15, "10"}, {93, "11"}});
  EXPECT_TRUE(g.has_civil_data);
  // Inside the block, codes 14 and 24 belong to it, so they do not complete the mesh point begun
  // by the 13 and 23 before it.
  EXPECT_EQ(g.civil_14, (Vector2{5, 6}));
  EXPECT_EQ(g.civil_15, (Vector2{7, 0}));
  // The 93 and 15 pairs behind the end mark no longer reach the block's fields: 8 is not replaced
  // by 11, nor 7 by 10.
  EXPECT_EQ(g.civil_93, 8);
  EXPECT_TRUE(g.civil_292);
  EXPECT_EQ(g.civil_140, 0.0);
  // Code 10 keeps its usual meaning even inside the block.
  EXPECT_EQ(g.design_point.x, 9.0);
  EXPECT_TRUE(g.mesh_points.empty());
}

TEST(GeoData, OwnerHostBlockAndPlacement) {
  auto g = read_one<GeoData>("GEODATA", {{5, "A0"}, {102, "{ACAD_REACTORS"}, {330, "1"}, {102, "}"}, {330, "2"},
                                         {330, "3"}, {102, "{ACAD_XDICTIONARY"}, {360, "4"}, {102, "}"},
                                         {360, "5"}, {90, "3"}, {70, "2"}, {10, "1"}, {20, "2"}, {30, "3"},
                                         {11, "4"}, {21, "5"}, {31, "6"}, {40, "2"}, {91, "7"}, {41, "3"},
                                         {92, "8"}, {210, "0"}, {220, "0"}, {230, "1"}, {12, "0"}, {22, "1"},
                                         {95, "1"}, {141, "0.5"}, {294, "1"}, {142, "10"}, {143, "6371000"},
                                         {302, "rss"}, {304, "t4"}, {305, "from"}, {306, "to"}, {307, "cov"}});
  EXPECT_EQ(g.reactors, std::vector<Handle>{Handle{1}});
  // Outside the groups the first 330 is the owner and the second the host block; the 330 of the
  // reactors group is not counted among them.
  EXPECT_EQ(g.owner_handle, Handle{2});
  EXPECT_EQ(g.host_block, Handle{3});
  // Only the 360 inside its group sets this handle; the free-standing 5 does not replace it.
  EXPECT_EQ(g.xdictionary_handle, Handle{4});
  EXPECT_EQ(g.version, 3);
  EXPECT_EQ(g.coordinate_type, 2);
  EXPECT_EQ(g.design_point, (Vector3{1, 2, 3}));
  EXPECT_EQ(g.reference_point, (Vector3{4, 5, 6}));
  EXPECT_EQ(g.horizontal_unit_scale, 2.0);
  EXPECT_EQ(g.horizontal_units, 7);
  EXPECT_EQ(g.vertical_unit_scale, 3.0);
  EXPECT_EQ(g.vertical_units, 8);
  EXPECT_EQ(g.up_direction, (Vector3{0, 0, 1}));
  EXPECT_EQ(g.north_direction, (Vector2{0, 1}));
  EXPECT_EQ(g.scale_estimation_method, 1);
  EXPECT_EQ(g.user_scale_factor, 0.5);
  EXPECT_TRUE(g.sea_level_correction);
  EXPECT_EQ(g.sea_level_elevation, 10.0);
  EXPECT_EQ(g.coordinate_projection_radius, 6371000.0);
  EXPECT_EQ(g.geo_rss_tag, "rss");
  EXPECT_EQ(g.text_304, "t4");
  EXPECT_EQ(g.observation_coverage_tag, "cov");
  auto defaults = read_one<GeoData>("GEODATA", {});
  // Absent directions come out as zero vectors, not as unit axes, so code that normalises them has
  // to check the length first.
  EXPECT_EQ(defaults.up_direction, (Vector3{0, 0, 0}));
  EXPECT_EQ(defaults.north_direction, (Vector2{0, 0}));
  EXPECT_EQ(defaults.user_scale_factor, 1.0);
}

// --- VISUALSTYLE -----------------------------------------------------------------------------------

VisualStyleProperty property(auto value, std::int16_t operation) {
  // Callers pass the value in its exact type, since 9 in 16 bits and 9 in 32 bits are different
  // expectations.
  return VisualStyleProperty{VisualStylePropertyValue{value}, operation};
}

TEST(VisualStyle, NewerLayoutWithACountedList) {
  auto s = read_one<VisualStyle>("VISUALSTYLE", {{2, "Shaded"}, {70, "4"}, {177, "3"}, {291, "1"}, {70, "2"},
                                                 {90, "1"}, {176, "1"}, {90, "2"}, {176, "0"}, {40, "0.5"},
                                                 {176, "1"}});
  EXPECT_EQ(s.description, "Shaded");
  // The first 70 is the style type. The 70 after the 177 pair is the number of properties and does
  // not overwrite it.
  EXPECT_EQ(s.style_type, 4);
  EXPECT_EQ(s.value_177, 3);
  EXPECT_EQ(s.internal_use_only, 1);
  // Each property is a value followed by its 176 operation. The count of 2 ends the list, so the
  // 0.5 behind it is left out.
  EXPECT_EQ(s.properties, (std::vector<VisualStyleProperty>{property(std::int32_t{1}, 1),
                                                            property(std::int32_t{2}, 0)}));
  // The first two properties also fill these fixed fields, so list order carries meaning.
  EXPECT_EQ(s.face_lighting_model, 1);
  EXPECT_EQ(s.face_lighting_quality, 2);
}

TEST(VisualStyle, OlderLayoutWithItsOwnCodes) {
  auto s = read_one<VisualStyle>("VISUALSTYLE", {{2, "Old"}, {70, "1"}, {71, "2"}, {62, "3"}, {40, "0.6"},
                                                 {63, "5"}, {420, "16711680"}, {44, "2.7"}, {76, "9"},
                                                 {290, "1"}, {64, "x"}, {70, "8"}});
  EXPECT_EQ(s.face_lighting_model, 2);
  EXPECT_EQ(s.style_type, 1);
  // A record without a 177 is read in the older layout, where each property gets operation 1. The
  // 63 and the 420 after it make one colour, with the true colour winning; 2.7 is cut to 2; the
  // unreadable colour of code 64 becomes by layer. Codes 71, 62 and the late 70 add no property.
  EXPECT_EQ(s.properties,
            (std::vector<VisualStyleProperty>{property(0.6, 1), property(Color::rgb(255, 0, 0), 1),
                                              property(std::int32_t{2}, 1), property(std::int16_t{9}, 1),
                                              property(std::int8_t{1}, 1), property(Color::by_layer(), 1)}));
}

// A flag of group 290 keeps the whole byte the file gives, in the counted list and in the older layout.
TEST(VisualStyle, FlagsKeepTheirByte) {
  auto listed = read_one<VisualStyle>("VISUALSTYLE", {{70, "0"}, {177, "2"}, {70, "3"}, {290, "200"}, {176, "1"},
                                                      {290, "-1"}, {176, "1"}, {290, "0"}, {176, "1"}});
  // The byte is held signed: 200 becomes 200 - 256 = -56. The bits are unchanged, and reducing the
  // flag to 0 or 1 would lose them.
  EXPECT_EQ(listed.properties, (std::vector<VisualStyleProperty>{property(std::int8_t{-56}, 1),
                                                                 property(std::int8_t{-1}, 1),
                                                                 property(std::int8_t{0}, 1)}));
  auto older = read_one<VisualStyle>("VISUALSTYLE", {{70, "1"}, {290, "7"}});
  // The older layout keeps 7 as well, not 1.
  EXPECT_EQ(older.properties, (std::vector<VisualStyleProperty>{property(std::int8_t{7}, 1)}));
}

TEST(VisualStyle, PendingValuesAndLateSettings) {
  auto s = read_one<VisualStyle>("VISUALSTYLE", {{70, "0"}, {177, "2"}, {176, "1"}, {70, "3"}, {90, "7"},
                                                 {176, "1"}, {71, "4"}, {90, "9"}, {176, "1"}, {90, "5"}});
  // Code 71 after the count ends the property values: the fixed fields stay as read.
  EXPECT_EQ(s.properties, (std::vector<VisualStyleProperty>{property(std::int32_t{7}, 1),
                                                            property(std::int32_t{9}, 1)}));
  // The first property is 7, so filling the fixed fields from the list would put 7 here. The 4
  // read from code 71 has to win.
  EXPECT_EQ(s.face_lighting_model, 4);
  EXPECT_EQ(s.face_modifiers, 0);
  // A negative count gives an empty list, even with a complete value and operation behind it.
  auto cut = read_one<VisualStyle>("VISUALSTYLE", {{70, "0"}, {177, "2"}, {70, "-1"}, {90, "1"}, {176, "1"}});
  EXPECT_TRUE(cut.properties.empty());
}

TEST(VisualStyle, GroupsAndHandles) {
  auto s = read_one<VisualStyle>("VISUALSTYLE", {{5, "B0"}, {102, " {ACAD_REACTORS "}, {330, "1"}, {330, "2"},
                                                 {102, "}"}, {102, "{ACAD_XDICTIONARY"}, {360, "3"}, {102, "}"},
                                                 {330, "4"}, {330, "nope"}});
  EXPECT_EQ(s.handle, Handle{0xB0});
  // Blanks around the group name in " {ACAD_REACTORS " do not keep the group from being
  // recognised.
  EXPECT_EQ(s.reactors, (std::vector<Handle>{Handle{1}, Handle{2}}));
  EXPECT_EQ(s.xdictionary_handle, Handle{3});
  // The unreadable 330 at the end leaves the owner read before it.
  EXPECT_EQ(s.owner_handle, Handle{4});
  // Without a 177 pair the field holds 2.
  EXPECT_EQ(s.value_177, 2);
}

TEST(VisualStyle, UnclosedGroupEndsTheRecordWithANote) {
  auto read = read_objects({{0, "VISUALSTYLE"}, {5, "B2"}, {2, "Cut"}, {102, "{ACAD_XDICTIONARY"}, {360, "9"},
                            {0, "SCALE"}, {5, "B3"}, {0, "ENDSEC"}});
  ASSERT_TRUE(read.result);
  const auto* style = read.document.get_object_as<VisualStyle>(Handle{0xB2});
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->description, "Cut");
  // What was read before the record broke off is kept, including the handle inside the open group.
  EXPECT_EQ(style->xdictionary_handle, Handle{9});
  // The open group ends at the next 0 pair and must not swallow it, or the SCALE record would be
  // lost.
  EXPECT_TRUE(read.document.get_object_as<Scale>(Handle{0xB3}));
  // The read as a whole still succeeds; the damage shows only as this one warning.
  ASSERT_EQ(read.document.notifications.size(), 1u);
  EXPECT_EQ(read.document.notifications.entries()[0].kind, NotificationType::Warning);
}

}  // namespace
}  // namespace zaruziru::object_test
