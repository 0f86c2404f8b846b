// The kinds of the render and view-representation family read from hand-written objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/record_reads.hpp"
#include "zaruziru/io/dxf/reader/objects/families/render/render_builders.hpp"
#include "zaruziru/objects/remap_handles.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"

namespace zaruziru::object_test {

using namespace test_support;

namespace {

// The kind record of one object read through the OBJECTS section.
template <class T>
T read_kind(std::string_view name, const PairList& pairs) {
  // The handle keeps the object from being given a fresh one, and both pairs stand before the
  // caller's pairs, ahead of any marker.
  PairList with_handle{{5, "A0"}, {330, "1"}};
  with_handle.insert(with_handle.end(), pairs.begin(), pairs.end());
  const auto object = read_one<MiscObjectRecord>(name, with_handle);
  const RenderViewRepData* data = object.value.data.get();
  if (!data || !data->get_if<T>()) {
    // The failure is recorded and a default record returned, so the calling test goes on with its
    // other checks instead of dereferencing null.
    ADD_FAILURE() << name << " read as another kind";
    return T{};
  }
  return *data->get_if<T>();
}

PairList marked(std::string_view marker, PairList pairs) {
  // The marker goes to the front because a value belongs to the marker that precedes it; pairs
  // added before it would be filed under the empty marker.
  pairs.insert(pairs.begin(), {100, std::string(marker)});
  return pairs;
}

// Values of one code are read strictly in order, so tests use runs of equal values to fill the
// fields that come before the one under test.
PairList repeated(int code, std::string_view value, int times) {
  PairList out;
  for (int i = 0; i < times; ++i) out.emplace_back(code, std::string(value));
  return out;
}

PairList joined(std::initializer_list<PairList> parts) {
  PairList out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// --- Dispatch and names --------------------------------------------------------------------------

struct NameCase {
  const char* read;
  const char* reported;
  MiscObjectKind kind;
};

const NameCase kNameCases[] = {
    {"IBL_BACKGROUND", "RAPIDRTRENDERENVIRONMENT", MiscObjectKind::RapidRtRenderEnvironment},
    {"COORDINATION_MODEL_DEFINITION", "NAVISWORKSMODELDEF", MiscObjectKind::NavisworksModelDef},
    {"MOTIONPATH", "ACDBMOTIONPATH", MiscObjectKind::MotionPath},
    {"DATATABLE", "DATATABLE", MiscObjectKind::DataTable},
    {"ACDBDATATABLE", "DATATABLE", MiscObjectKind::DataTable},
    {"SECTIONVIEWSTYLE", "ACDBSECTIONVIEWSTYLE", MiscObjectKind::SectionViewStyle},
    {"POINTCLOUDDEF_REACTOR_EX", "ACDBPOINTCLOUDDEF_REACTOR_EX", MiscObjectKind::PointCloudDefReactorEx},
};

TEST(RenderFamily, NamesSelectKindsAndReportTheirOwnName) {
  for (const auto& c : kNameCases) {
    // The object has a handle and nothing else, so the kind can come from its name alone.
    const auto object = read_one<MiscObjectRecord>(c.read, {{5, "A0"}});
    EXPECT_EQ(object.value.kind, c.kind) << c.read;
    EXPECT_EQ(object.dxf_name(), c.reported) << c.read;
    ASSERT_NE(object.value.data.get(), nullptr);
    EXPECT_EQ(object.value.data.get()->dxf_name(), c.reported);
  }
}

TEST(RenderFamily, NameCaseDoesNotMatterToTheReader) {
  Snippet s(record_text(PairList{{100, "AcDbSun"}, {90, "4"}}));
  // Calls the reader directly. The dispatch to families compares render names exactly and would
  // not route "sUn" here, so a read through the section would not exercise this rule.
  auto object = object_reading::read_render_and_viewrep_objects(s.stream, "sUn");
  ASSERT_TRUE(object.has_value());
  EXPECT_EQ(object->value.data.get()->get_if<Sun>()->class_version, 4);
}

TEST(RenderFamily, MarkerOnlyKindsKeepTheirCommonDataOnly) {
  for (const char* name : {"ACMESCOPE", "ACMESTATEMGR", "ACMECOMMANDHISTORY", "CSACDOCUMENTOPTIONS",
                           "ACDBVIEWREPORIENTATIONDEF"}) {
    const auto object = read_one<MiscObjectRecord>(
        name, {{5, "B1"}, {330, "2"}, {102, "{ACAD_REACTORS"}, {330, "3"}, {102, "}"}, {100, "AcDbX"}, {70, "9"}});
    EXPECT_EQ(object.handle, Handle{0xB1});
    EXPECT_EQ(object.owner_handle, Handle{2});
    EXPECT_EQ(object.reactors, (std::vector<Handle>{Handle{3}}));
  }
  // The 70 pair has no marker before it and must not end up in the version field of the record.
  EXPECT_EQ(read_kind<AcMeScope>("ACMESCOPE", {{70, "9"}}).class_version, 0);
}

TEST(RenderFamily, ValuesUnderAnotherMarkerAreDropped) {
  auto s = read_kind<RenderSettings>("RENDERSETTINGS", marked("AcDbSun", {{90, "5"}, {1, "x"}}));
  // Codes 90 and 1 are in common use among these kinds, so only the foreign marker keeps their
  // values out. Comparing with a default record covers each field at once.
  EXPECT_EQ(s, RenderSettings{});
}

// --- Traps ---------------------------------------------------------------------------------------

struct JulianCase {
  double date;
  std::int32_t day;
  std::int32_t ms;
};

// The day is rounded down and the rest becomes milliseconds: 0.75 of 86,400,000 is 64,800,000, and
// -0.25 is day -1 plus 0.75 of a day. Days outside the 32-bit range clamp to its ends with 0 ms,
// and NaN gives zeros. The lowest integer is written as a subtraction because 2147483648 does not
// fit an int.
const JulianCase kJulianCases[] = {
    {2451545.75, 2451545, 64'800'000},
    {-0.25, -1, 64'800'000},
    {0.0, 0, 0},
    {1.5, 1, 43'200'000},
    {1e12, 2147483647, 0},
    {-1e12, -2147483647 - 1, 0},
    {std::numeric_limits<double>::quiet_NaN(), 0, 0},
};

TEST(RenderFamilyTraps, JulianUpdateTimeSplitsIntoDayAndMilliseconds) {
  for (const auto& c : kJulianCases) {
    auto split = object_reading::split_julian_date(c.date);
    EXPECT_EQ(split.day, c.day) << c.date;
    EXPECT_EQ(split.ms, c.ms) << c.date;
  }
  auto index = read_kind<SpatialIndex>("SPATIAL_INDEX", marked("AcDbIndex", {{40, "2451545.75"}}));
  EXPECT_EQ(index.updated_day, 2451545);
  EXPECT_EQ(index.updated_ms, 64'800'000);
}

TEST(RenderFamilyTraps, IdentifierIsSixteenBytesPaddedWithZeros) {
  // Eight 280 bytes of which only three are present; values above 255 keep their low 8 bits.
  auto source = read_kind<ViewRepModelSpaceSource>(
      "ACDBVIEWREPMODELSPACESOURCE",
      marked("AcDbViewRepModelSpaceSource",
             joined({repeated(90, "0", 8), {{90, "-2"}, {70, "300"}, {70, "-1"}, {280, "256"}, {280, "511"},
                                            {280, "7"}}})));
  // The eight zeros in front fill the earlier code 90 fields, so -2 is the ninth value of that
  // code. A field added to or removed from that run in the reader would shift this one.
  EXPECT_EQ(source.guid.data1, -2);
  EXPECT_EQ(source.guid.data2, 300);
  EXPECT_EQ(source.guid.data3, -1);
  // 256 keeps 0 in its low byte and 511 keeps 255; the five bytes without a pair stay 0.
  EXPECT_EQ(source.guid.data4, (std::array<std::uint8_t, 8>{0, 255, 7, 0, 0, 0, 0, 0}));
}

TEST(RenderFamilyTraps, ByteFieldsKeepTheLowEightBits) {
  auto image = read_kind<GeomapImage>("GEOMAPIMAGE",
                                      marked("AcDbGeomapImage", {{280, "2"}, {281, "300"}, {282, "-1"}, {283, "7"}}));
  EXPECT_TRUE(image.clipping_enabled);
  // 300 minus 256 leaves 44, and -1 has all low bits set, which gives 255. The values wrap; they
  // are not clamped to the range.
  EXPECT_EQ(image.brightness, 44);
  EXPECT_EQ(image.contrast, 255);
  EXPECT_EQ(image.fade, 7);
  auto env = read_kind<RenderEnvironment>("RENDERENVIRONMENT",
                                          marked("AcDbRenderEnvironment", {{280, "300"}, {280, "-1"}, {280, "9"}}));
  EXPECT_EQ(env.fog_color, (std::array<std::uint8_t, 3>{44, 255, 9}));
  EXPECT_EQ(read_kind<Sun>("SUN", marked("AcDbSun", {{280, "300"}})).shadow_softness, 44);
}

TEST(RenderFamilyTraps, RightAlignedNumbersAreRead) {
  auto sun = read_kind<Sun>("SUN", marked("AcDbSun", {{90, "     7"}, {63, "   256"}, {40, "  2.5 "}}));
  // Blanks on both sides have to be stripped before conversion, since the strict number parser
  // used by the subclass map rejects texts such as " 1" and "1 ".
  EXPECT_EQ(sun.class_version, 7);
  EXPECT_EQ(sun.color, Color::by_layer());
  EXPECT_EQ(sun.intensity, 2.5);
  // Without a 63 pair the colour is by block, so the by-layer result above can only come from the
  // padded 256.
  EXPECT_EQ(read_kind<Sun>("SUN", {}).color, Color::by_block());
}

// --- Bounded counts --------------------------------------------------------------------------------

TEST(RenderFamilyCounts, SunStudyListsClampToTenThousand) {
  auto study = read_kind<SunStudy>("SUNSTUDY", marked("AcDbSunStudy", {{91, "20000"}, {91, "-5"}}));
  // A stated count above the limit is cut to 10,000 and the list is filled with zero entries, as
  // the input holds no dates at all. The second 91 value is the count of hours, and a negative
  // count gives an empty list.
  EXPECT_EQ(study.dates.size(), 10'000u);
  EXPECT_TRUE(study.hours.empty());
  auto three = read_kind<SunStudy>(
      "SUNSTUDY", marked("AcDbSunStudy", {{90, "1"}, {91, "3"}, {90, "10"}, {90, "11"}, {90, "12"}, {90, "13"}}));
  // The first 90 value is used before the dates. The four left over make two full pairs, and the
  // third date, for which the file has no values, is zero.
  EXPECT_EQ(three.dates, (std::vector<SunStudyDate>{{10, 11}, {12, 13}, {0, 0}}));
}

TEST(RenderFamilyCounts, SunStudyOutputTypeDecidesTheSheetFields) {
  auto study = read_kind<SunStudy>(
      "SUNSTUDY", marked("AcDbSunStudy", {{70, "1"}, {290, "1"}, {3, "sheets"}, {91, "0"}, {91, "2"}}));
  // With output type 1 the subset flag and the sheet set name are not taken, although 290 and 3
  // pairs are present. The 290 value therefore stays in its queue and becomes the first hour; had
  // the flag consumed it, the hours would read false, false.
  EXPECT_FALSE(study.use_subset);
  EXPECT_EQ(study.sheet_set_name, "");
  EXPECT_EQ(study.hours, (std::vector<bool>{true, false}));
}

TEST(RenderFamilyCounts, DataTableRowsTimesColumns) {
  auto table = read_kind<DataTable>("DATATABLE", marked("AcDbDataTable", {{90, "2"}, {91, "3"}}));
  ASSERT_EQ(table.columns.size(), 2u);
  EXPECT_EQ(table.columns[1].cells.size(), 3u);
  // No cell values are given, yet the stated rows exist and hold default cells.
  EXPECT_EQ(table.columns[1].cells[2], DataTableCell{});
  auto no_rows = read_kind<DataTable>("DATATABLE", marked("AcDbDataTable", {{90, "2"}, {91, "-1"}}));
  // The stated row count is kept as read, even when it is negative, and only the number of cells
  // is limited. Code that walks the cells must use the size of the vector and not row_count.
  EXPECT_EQ(no_rows.row_count, -1);
  EXPECT_TRUE(no_rows.columns[0].cells.empty());
  EXPECT_EQ(read_kind<DataTable>("DATATABLE", marked("AcDbDataTable", {{90, "200000"}})).columns.size(), 100'000u);
  // 100,000 columns of 100,000 rows would be ten thousand million cells: the object's entry budget
  // stops the cells long before that.
  auto huge = read_kind<DataTable>("DATATABLE", marked("AcDbDataTable", {{90, "100000"}, {91, "100000"}}));
  std::size_t cells = 0;
  for (const auto& column : huge.columns) cells += column.cells.size();
  // The columns and cells share one budget per object, so separate limits on each count are not
  // enough. The sum is compared because columns use up entries as well.
  EXPECT_LE(cells + huge.columns.size(), object_reading::EntryBudget::kBase + 4);
  EXPECT_EQ(huge.row_count, 100000);
}

TEST(RenderFamilyCounts, SectionSettingsTypesAndGeometries) {
  auto settings = read_kind<SectionSettings>(
      "SECTION_SETTINGS",
      marked("AcDbSectionSettings", {{90, "1"}, {91, "7"}, {1, "SectionTypeSettings"}, {1, "out.dwg"},
                                     {93, "1"}, {1, "geometry text"}, {2, "SectionGeometrySettings"}, {2, "g"}}));
  // The input describes one type, but four come out; the others are filled with defaults and have
  // no geometries.
  ASSERT_EQ(settings.types.size(), 4u);
  // The code 1 queue starts with the text "SectionTypeSettings", which has to be taken and dropped
  // first. Without that step it would be stored as the destination file, and "out.dwg" would slip
  // into the geometry. The code 2 queue begins in the same way.
  EXPECT_EQ(settings.types[0].destination_file, "out.dwg");
  ASSERT_EQ(settings.types[0].geometries.size(), 1u);
  EXPECT_EQ(settings.types[0].geometries[0].text_value, "geometry text");
  EXPECT_EQ(settings.types[0].geometries[0].name, "g");
  EXPECT_EQ(settings.types[0].geometries[0].color, Color::by_block());
  EXPECT_TRUE(settings.types[1].geometries.empty());
  auto manager = read_kind<SectionManager>(
      "SECTION_MANAGER", marked("AcDbSectionManager", {{70, "1"}, {90, "2"}, {330, "A"}, {330, "B"}, {330, "C"}}));
  EXPECT_TRUE(manager.live);
  // The count of 2 decides how many handles are read; the third one, C, is left over.
  EXPECT_EQ(manager.sections, (std::vector<Handle>{Handle{0xA}, Handle{0xB}}));
}

TEST(RenderFamilyCounts, ViewRepresentationNestedLists) {
  // One sketch with two members and a geometry of type 42 whose first list states 200,000 reals.
  auto rep = read_kind<ViewRep>(
      "ACDBVIEWREP",
      marked("AcDbViewRep", joined({repeated(90, "0", 5 + 2 + 1 + 4),
                                    {{90, "1"}, {90, "0"}, {90, "0"}, {90, "2"}, {330, "A"}, {330, "B"},
                                     {90, "0"}, {90, "42"}, {90, "0"}, {90, "200000"}, {90, "0"}, {90, "0"},
                                     {90, "0"}, {90, "0"}, {90, "0"}, {90, "0"}, {90, "0"}, {90, "0"}}})));
  // The twelve zeros in front fill the fixed code 90 fields, which makes the next value, 1, the
  // sketch count. Each later value in the list depends on that position, so a change to the fixed
  // fields must be matched in the number of zeros.
  ASSERT_EQ(rep.sketches.size(), 1u);
  const ViewRepSketch& sketch = rep.sketches[0];
  ASSERT_EQ(sketch.members.size(), 2u);
  EXPECT_EQ(sketch.members[1].entity, Handle{0xB});
  ASSERT_TRUE(sketch.geometry.has_value());
  // The geometry type selects one alternative of a variant, and get_if gives null for any other.
  // Type 42 has to lead to the counted lists.
  const auto* lists = std::get_if<SketchCountedLists>(&*sketch.geometry);
  ASSERT_NE(lists, nullptr);
  // As with table rows, the stated count is stored unchanged while the list itself stops at
  // 100,000 entries.
  EXPECT_EQ(lists->first_reals.count, 200000);
  EXPECT_EQ(lists->first_reals.entries.size(), 100'000u);
  EXPECT_TRUE(lists->points.entries.empty());
}

TEST(RenderFamilyCounts, SectionPathCountIsTheLastIndex) {
  // 90 values: 5 header, scale, status, source version, identifier, transform version, geometry
  // version, marker id, sketch count 0, then section path count 2; the identifier and the projection
  // take the first three 70 values.
  auto rep = read_kind<ViewRep>(
      "ACDBVIEWREP", marked("AcDbViewRep", joined({repeated(90, "0", 13),
                                                   {{90, "2"}, {1, "n"}, {1, "d"}, {1, "p1"}, {70, "0"}, {70, "0"}, {70, "0"}, {70, "20000"},
                                                    {1, "p2"}, {360, "5"}, {360, "6"}, {360, "7"},
                                                    {340, "1"}, {340, "2"}, {340, "3"}}})));
  ASSERT_EQ(rep.section_paths.size(), 2u);
  EXPECT_EQ(rep.section_paths[0].name, "p1");
  // The stated last index of 20000 is cut to 10,000, and indexes 0 to 10,000 make 10,001 handles.
  EXPECT_EQ(rep.section_paths[0].handles.size(), 10'001u);
  // The second path finds no 70 value left and reads 0, which as a last index still means one
  // handle.
  EXPECT_EQ(rep.section_paths[1].handles.size(), 1u);
  EXPECT_EQ(rep.mode, 0);
  EXPECT_FALSE(rep.action.has_value());
  EXPECT_FALSE(rep.block_path.has_value());
  // The first two 340 values belong to fields read earlier, so the style gets the third.
  EXPECT_EQ(rep.style, Handle{3});
}

TEST(RenderFamilyCounts, ContextDataManagerEntriesRunAcrossSubManagers) {
  auto manager = read_kind<ContextDataManager>(
      "CONTEXTDATAMANAGER",
      marked("AcDbContextDataManager", {{340, "1"}, {90, "2"}, {340, "2"}, {91, "2"}, {91, "1"}, {340, "3"},
                                        {350, "A"}, {3, "a"}, {350, "B"}, {3, "b"}, {350, "C"}, {3, "c"}}));
  ASSERT_EQ(manager.sub_managers.size(), 2u);
  // The entry counts 2 and 1 are read per sub-manager, but the 350 and 3 values come from queues
  // common to both. The first sub-manager takes A and B, which leaves C for the second; reading
  // them in another order would mix up the owners.
  EXPECT_EQ(manager.sub_managers[0].entries.size(), 2u);
  EXPECT_EQ(manager.sub_managers[1].entries, (std::vector<ContextDataEntry>{{Handle{0xC}, "c"}}));
  EXPECT_EQ(manager.sub_managers[1].handle, Handle{3});
}

struct ListCountCase {
  const char* count;
  std::size_t entries;
};

// The counts cover a normal value, a negative one, one above the limit of 100,000, and a text that
// is not a number and so reads as 0.
const ListCountCase kListCountCases[] = {{"2", 2}, {"-4", 0}, {"150000", 100'000}, {"x", 0}};

TEST(RenderFamilyCounts, LightListAndSelectionSetClamp) {
  for (const auto& c : kListCountCases) {
    // The first 90 value is taken by another field, so the count under test has to be the second.
    auto lights = read_kind<LightList>("LIGHTLIST", marked("AcDbLightList", {{90, "1"}, {90, c.count},
                                                                           {5, "1F"}, {1, "lamp"}}));
    EXPECT_EQ(lights.lights.size(), c.entries) << c.count;
    auto set = read_kind<ViewRepModelSpaceViewSelSet>(
        "ACDBSYMODELSPACEVIEWSELSET", marked("AcDbViewRepModelSpaceViewSelSet", {{90, "1"}, {90, c.count}}));
    EXPECT_EQ(set.entities.size(), c.entries) << c.count;
  }
  auto lights = read_kind<LightList>("LIGHTLIST", marked("AcDbLightList", {{90, "1"}, {90, "2"}, {5, "1F"},
                                                                         {1, "lamp"}}));
  // The list has the stated length of 2 even though one light is given; the missing one gets a
  // null handle and an empty name.
  EXPECT_EQ(lights.lights, (std::vector<LightListEntry>{{Handle{0x1F}, "lamp"}, {Handle{}, ""}}));
}

TEST(RenderFamilyCounts, ColorMapRampsShareTheirQueues) {
  auto map = read_kind<PointCloudColorMap>(
      "POINTCLOUDCOLORMAP", marked("AcDbPointCloudColorMap", {{1, "i"}, {1, "e"}, {1, "c"}, {90, "2"}, {70, "3"},
                                                              {90, "1"}, {1, "r"}}));
  ASSERT_EQ(map.ramps.size(), 2u);
  // The ramp count 2 and the entry count 1 come from the same code 90 queue. The first ramp uses
  // up the 1 and the text "r", so the second reads a count of 0, and so does the list of
  // classification ramps.
  EXPECT_EQ(map.ramps[0].entries, (std::vector<std::string>{"r"}));
  EXPECT_TRUE(map.ramps[1].entries.empty());
  EXPECT_TRUE(map.classification_ramps.empty());
}

// --- Kinds -------------------------------------------------------------------------------------------

TEST(RenderFamilyKinds, RenderSettingsPredefinedFlag) {
  auto five = read_kind<RenderSettings>("RENDERSETTINGS", marked("AcDbRenderSettings", repeated(290, "1", 5)));
  // The fifth 290 value holds the flag: five of them set it, while four are used up by the fields
  // before it and leave it false.
  EXPECT_TRUE(five.predefined);
  auto four = read_kind<RenderSettings>("RENDERSETTINGS", marked("AcDbRenderSettings", repeated(290, "1", 4)));
  EXPECT_FALSE(four.predefined);
  auto rapid = read_kind<RapidRTRenderSettings>(
      "RAPIDRTRENDERSETTINGS",
      joined({marked("AcDbRenderSettings", repeated(290, "0", 5)), marked("AcDbRapidRTRenderSettings", {{290, "1"}})}));
  // The five base values are zero here, so the true result shows that this kind takes the flag
  // from its own marker section.
  EXPECT_TRUE(rapid.base.predefined);
  auto mental = read_kind<MentalRayRenderSettings>(
      "MENTALRAYRENDERSETTINGS", marked("AcDbMentalRayRenderSettings", {{90, "1"}, {90, "2"}, {90, "3"}}));
  // The first 90 value goes to an earlier field, 2 and 3 fill the sampling limits, and the depth
  // finds its queue empty and stays 0.
  EXPECT_EQ(mental.sampling_min, 2);
  EXPECT_EQ(mental.sampling_max, 3);
  EXPECT_EQ(mental.ray_trace_depth_reflections, 0);
}

TEST(RenderFamilyKinds, RenderEntryStampsAndTexts) {
  auto entry = read_kind<RenderEntry>(
      "RENDERENTRY", marked("AcDbRenderEntry", joined({{{1, "img"}, {1, "preset"}, {1, "view"}, {1, "extra"}},
                                                       repeated(70, "5", 7)})));
  EXPECT_EQ(entry.view_name, "view");
  // The seven values of 5 exactly fill the start time, down to its milliseconds, so nothing is
  // left for the end time. In the same way the fourth text, "extra", lies beyond the three texts
  // used up to the view name.
  EXPECT_EQ(entry.start_time.millisecond, 5);
  EXPECT_EQ(entry.end_time, DateTimeStamp{});
}

TEST(RenderFamilyKinds, Backgrounds) {
  auto gradient = read_kind<GradientBackground>("GRADIENT_BACKGROUND", marked("AcDbGradientBackground", {{90, "1"}}));
  // The single 90 value is consumed before the colours, so the top colour must not show a 1.
  EXPECT_EQ(gradient.color_top, 0);
  auto image = read_kind<ImageBackground>(
      "IMAGE_BACKGROUND", marked("AcDbImageBackground", {{140, "0.5"}, {141, "0.25"}, {142, "2.0"}, {143, "3.0"}}));
  EXPECT_EQ(image.offset_x, 0.5);
  EXPECT_EQ(image.scale_y, 3.0);
  const PairList ibl = marked("AcDbIBLBackground", {{90, "2"}, {290, "2"}, {1, "sky.hdr"}, {340, "1C"}});
  // Both names must lead to the same reader and give equal records from equal pairs.
  EXPECT_EQ(read_kind<IBLBackground>("IBL_BACKGROUND", ibl), read_kind<IBLBackground>("RAPIDRTRENDERENVIRONMENT", ibl));
  // A flag is true for any value other than zero, here 2, and not just for 1.
  EXPECT_TRUE(read_kind<IBLBackground>("IBL_BACKGROUND", ibl).enabled);
}

TEST(RenderFamilyKinds, PathsAndDeviceProperties) {
  auto motion = read_kind<MotionPath>("MOTIONPATH", marked("AcDbMotionPath", {{90, "1"}, {90, "40000"}, {90, "30"}}));
  // 40000 does not fit the 16-bit field and reads as 0, but it is still consumed; otherwise it
  // would be tried again as the frame rate and the 30 would be lost.
  EXPECT_EQ(motion.frame_count, 0);
  EXPECT_EQ(motion.frame_rate, 30);
  auto point = read_kind<PointPath>("POINTPATH", marked("AcDbPointPath", {{90, "70000"}, {10, "1"}, {20, "2"}}));
  EXPECT_EQ(point.class_version, 0);
  EXPECT_EQ(point.point, (Vector3{1, 2, 0}));
  auto device = read_kind<TvDeviceProperties>("TVDEVICEPROPERTIES",
                                              marked("AcDbTvDeviceProperties", {{160, "-9000000000"}}));
  // The value lies far outside the 32-bit range, so a narrower read would not return it.
  EXPECT_EQ(device.palette_highlight_160, -9'000'000'000);
}

TEST(RenderFamilyKinds, DataLinkCustomData) {
  auto link = read_kind<DataLink>(
      "DATALINK", marked("AcDbDataLink", {{1, "adapter"}, {304, "status"}, {94, "2"}, {330, "1A"}, {304, "T1"},
                                          {330, "2B"}, {304, "T2"}, {1, "DATAMAP_BEGIN"}}));
  EXPECT_EQ(link.data_adapter, "adapter");
  // The 304 queue holds the status message first and the entry names after it. The message must be
  // taken before the custom data, or the names would move by one and "status" would be paired with
  // handle 1A.
  EXPECT_EQ(link.update_status_message, "status");
  EXPECT_EQ(link.custom_data, (std::vector<CustomDataEntry>{{"T1", Handle{0x1A}}, {"T2", Handle{0x2B}}}));
}

TEST(RenderFamilyKinds, ViewStylesAndTheSectionLineStyle) {
  auto detail = read_kind<DetailViewStyle>(
      "ACDBDETAILVIEWSTYLE",
      joined({marked("AcDbModelDocViewStyle", {{70, "1"}, {3, "desc"}}),
              marked("AcDbDetailViewStyle", {{71, "0"}, {90, "5"}, {71, "1"}, {340, "A"}, {62, "3"}, {40, "2.5"}})}));
  // The description stands under the base style's marker and the other values under the detail
  // style's own, so the reader has to draw on both sections.
  EXPECT_EQ(detail.base.description, "desc");
  EXPECT_EQ(detail.flags, 5);
  EXPECT_EQ(detail.identifier_color, Color::index(3));
  EXPECT_EQ(detail.identifier_height, 2.5);

  auto read = read_record("ACDBSECTIONVIEWSTYLE",
                          {{5, "C0"},
                           {100, "AcDbSectionViewStyle"},
                           {90, "42"},
                           {40, "1"},
                           {40, "3"},
                           {40, "4"},
                           {90, "3"},
                           {40, "5"},
                           {90, "6"},
                           {90, "3"},
                           {40, "9"},
                           {40, "8"},
                           {40, "7"}});
  // Reading a section view style also fills this record on the document, next to the object
  // itself, so changes to the style's reader can affect both.
  ASSERT_TRUE(read.document.section_line_style.has_value());
  const SectionLineStyle& line = *read.document.section_line_style;
  EXPECT_EQ(line.identifier_height, 1.0);
  EXPECT_EQ(line.arrow_size, 3.0);
  EXPECT_EQ(line.arrow_extension, 4.0);
  // The 40 values are taken in order. The 9 that follows this 5 goes to the bend length, which is
  // not checked here, and so the overshoot is 8 and the end length 7.
  EXPECT_EQ(line.identifier_offset, 5.0);
  EXPECT_EQ(line.identifier_placement, 3);
  EXPECT_EQ(line.arrow_placement, 6);
  EXPECT_EQ(line.end_overshoot, 8.0);
  EXPECT_EQ(line.end_length, 7.0);
  // The flags value 42 is 32 + 8 + 2, so exactly these three bits are set.
  EXPECT_TRUE(line.flag_value_2);
  EXPECT_TRUE(line.flag_value_8);
  EXPECT_TRUE(line.flag_value_32);
  EXPECT_TRUE(line.no_arrow_symbols);
}

TEST(RenderFamilyKinds, SectionViewStyleHatchAngles) {
  // Ten fixed rows take 40 values (identifier height, arrow size, arrow extension, identifier offset,
  // bend length, end overshoot, end length, label height, label offset, hatch scale); the eleventh
  // goes to the angles.
  PairList pairs = repeated(40, "1", 10);
  pairs.emplace_back(40, "0.5");
  // Eight zeros fill the fixed code 90 fields, and the 3 added after them becomes the number of
  // angles. A single 40 value is left by then, so the other two angles are 0.
  const PairList zeros = repeated(90, "0", 8);
  pairs.insert(pairs.end(), zeros.begin(), zeros.end());
  pairs.emplace_back(90, "3");
  auto style = read_kind<SectionViewStyle>("SECTIONVIEWSTYLE", marked("AcDbSectionViewStyle", pairs));
  EXPECT_EQ(style.hatch_angles, (std::vector<double>{0.5, 0.0, 0.0}));
}

TEST(RenderFamilyKinds, VbaProjectDecodesItsChunks) {
  // Blanks around a chunk are ignored, and hex digits count in either letter case.
  EXPECT_EQ(object_reading::decode_hex_chunks({"D0CF", " 11e0 "}), (std::vector<std::uint8_t>{0xD0, 0xCF, 0x11, 0xE0}));
  // Digits are taken two at a time. The pair "4G" is not hexadecimal and is dropped, and decoding
  // goes on with "41".
  EXPECT_EQ(object_reading::decode_hex_chunks({"4G41"}), (std::vector<std::uint8_t>{0x41}));
  // A lone digit at the end of a chunk is dropped.
  EXPECT_EQ(object_reading::decode_hex_chunks({"414"}), (std::vector<std::uint8_t>{0x41}));
  // Chunks are decoded one by one. The halves "4" and "1" are not joined into 0x41, so each is a
  // lone digit and nothing comes out.
  EXPECT_TRUE(object_reading::decode_hex_chunks({"4", "1"}).empty());
  auto vba = read_kind<VbaProject>("VBA_PROJECT", marked("AcDbVbaProject", {{90, "99"}, {310, "0102"}}));
  // Two bytes are too few for a compound file, so there is no tree, yet the record still equals
  // what parsing those bytes gives.
  EXPECT_FALSE(vba.project.tree.has_value());
  EXPECT_EQ(vba.project, CompoundFile::parse(std::vector<std::uint8_t>{1, 2}));
  auto none = read_kind<VbaProject>("VBA_PROJECT", {{310, "0102"}});
  // Without the marker the 310 data is not picked up, and the project equals one parsed from no
  // bytes.
  EXPECT_EQ(none.project, CompoundFile::parse(std::vector<std::uint8_t>{}));
}

TEST(RenderFamilyKinds, PointCloudsReadOnlyTheirOwnMarker) {
  const PairList ex = marked("AcDbPointCloudDefEx", {{90, "2"}, {1, "scan.rcp"}, {280, "1"}, {160, "123456789012"}});
  // The pairs are the same in both reads and only the marker tells the kinds apart, so the plain
  // definition must stay at its defaults.
  EXPECT_EQ(read_kind<PointCloudDef>("POINTCLOUDDEF", ex), PointCloudDef{});
  auto def = read_kind<PointCloudDefEx>("ACDBPOINTCLOUDDEFEX", ex);
  EXPECT_EQ(def.file, "scan.rcp");
  // The point count is above the 32-bit range and needs a 64-bit field.
  EXPECT_EQ(def.point_count, 123456789012);
  auto model = read_kind<NavisworksModelDef>("COORDINATION_MODEL_DEFINITION",
                                             marked("AcDbNavisworksModelDef", {{1, "m.nwd"}, {290, "1"}, {290, "0"}}));
  EXPECT_EQ(model.path, "m.nwd");
  // The two 290 values are told apart by order alone: the first is the status, the second the host
  // visibility.
  EXPECT_TRUE(model.status);
  EXPECT_FALSE(model.host_visible);
}

TEST(RenderFamilyKinds, ViewRepOrientationAndIndexes) {
  auto orientation = read_kind<ViewRepOrientation>(
      "ACDBVIEWREPORIENTATION", marked("AcDbViewRepOrientation", {{10, "1"}, {20, "2"}, {30, "3"}}));
  EXPECT_EQ(orientation.camera, (Vector3{1, 2, 3}));
  // One point is given and the camera takes it, so the target has to be zero and not a second
  // copy.
  EXPECT_EQ(orientation.target, Vector3{});
  auto filter = read_kind<LayerFilter>("LAYERFILTER", marked("AcDbLayerFilter", {{90, "2"}, {8, "A"}, {8, "B"},
                                                                                 {8, "C"}}));
  EXPECT_EQ(filter.names, (std::vector<std::string>{"A", "B"}));
  // This marker starts with OdDb, unlike the others in these tests. Markers are matched exactly,
  // so the usual prefix would find no values and leave the entry list empty.
  auto partial = read_kind<PartialViewingIndex>("PARTIAL_VIEWING_INDEX", marked("OdDbPartialViewingIndex", {{90, "1"}}));
  ASSERT_EQ(partial.entries.size(), 1u);
  EXPECT_EQ(partial.entries[0], PartialViewingEntry{});
}

TEST(RenderFamilyRecords, CopiesAreDeepAndReferencesFollowMovedHandles) {
  MiscObjectRecord original;
  original.value.kind = MiscObjectKind::SectionManager;
  original.value.data = RenderViewRepDataBox(RenderViewRepData{SectionManager{true, {Handle{0x10}, Handle{0x11}}}});
  auto copy = original.clone();
  HandleMap moved;
  // Only 0x11 is in the map. The handle 0x10 has no entry and must stay as it is, since remapping
  // may not clear references to objects that did not move.
  moved.insert(Handle{0x11}, Handle{0x99});
  remap_object_references(*copy, moved);
  const auto* copied = copy->get_if<MiscObjectRecord>()->value.data.get()->get_if<SectionManager>();
  EXPECT_EQ(copied->sections, (std::vector<Handle>{Handle{0x10}, Handle{0x99}}));
  // The record data sits in a box. If clone shared the box instead of copying its contents,
  // remapping the copy would have changed this handle as well.
  EXPECT_EQ(original.value.data.get()->get_if<SectionManager>()->sections[1], Handle{0x11});
  EXPECT_FALSE(original.value == copy->get_if<MiscObjectRecord>()->value);
}

}  // namespace
}  // namespace zaruziru::object_test
