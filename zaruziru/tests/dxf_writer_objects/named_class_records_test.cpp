// The groups of named-class records where the format asks for something particular: each kind's
// name and first marker, the head's optional groups, version gates and groups written only under a
// condition.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/embedded/compound_file/byte_chunk.hpp"
#include "object_test_support.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"

namespace zaruziru {
namespace {

using objects_test::Pairs;
using writer_test::codes_of;
using writer_test::values_of;

// The record as written in ASCII, untrimmed; without data the record has no typed record.
Pairs named_class_written(MiscObjectKind kind, const RenderViewRepData* data = nullptr,
                          CadVersion version = CadVersion::AC1032, std::vector<Handle> reactors = {}) {
  Document d = Document::with_version(version);
  MiscObjectRecord record;
  record.value.kind = kind;
  // Without data the record keeps only its kind, which is how tests get the bare head and first
  // marker.
  if (data) record.value.data = RenderViewRepDataBox(*data);
  record.handle = d.allocate_handle();
  record.owner_handle = objects_test::kRoot;
  record.reactors = std::move(reactors);
  // The handle is copied out before the record is moved into the document, because the lookup in
  // the written text needs it afterwards.
  const Handle h = record.handle;
  d.insert_object(std::move(record));
  // The record is found by its handle, not its name, so a wrong name still reaches the caller and
  // can be compared. An empty result means that the writer left the object out.
  return objects_test::record_with_handle(objects_test::written_objects(d), h.to_hex());
}

// The trimmed record of a typed value.
Pairs named_class_pairs(RenderViewRepVariant value, CadVersion version = CadVersion::AC1032) {
  const RenderViewRepData data{std::move(value)};
  // The kind is the index of the alternative held, so the variant must list its alternatives in
  // the order of MiscObjectKind's values. If the two orders drift apart, a record is written under
  // another kind's name. The index is read from data, since value has been moved from by now.
  const auto kind = static_cast<MiscObjectKind>(data.value.index());
  return objects_test::trimmed(named_class_written(kind, &data, version));
}

// The codes of the first n pairs.
std::vector<int> named_class_codes(const Pairs& pairs, std::size_t from, std::size_t to) {
  // The range is half open: from 7 to 15 gives the eight codes at positions 7 to 14. The caller
  // must keep from no greater than to.
  const std::vector<int> all = codes_of(pairs);
  // A record shorter than the range gives back all its codes, from the first one on, so the failed
  // comparison prints the whole record instead of reading past its end.
  if (to > all.size()) return all;
  return std::vector<int>(all.begin() + static_cast<std::ptrdiff_t>(from),
                          all.begin() + static_cast<std::ptrdiff_t>(to));
}

// The pairs after the head's marker.
Pairs named_class_body(const Pairs& record) {
  // Only the first marker is cut off. Later markers stay in the body, as the spatial index test
  // shows with its second one. A record without a marker has an empty body.
  for (std::size_t i = 0; i < record.size(); ++i)
    if (record[i].first == 100) return Pairs(record.begin() + i + 1, record.end());
  return {};
}

// One expected record opening. An empty marker stands for a kind whose record ends after the owner
// handle.
struct NamedClassHeadRow {
  MiscObjectKind kind;
  std::string_view name;
  std::string_view marker;
};

using NamedKind = MiscObjectKind;

// The marker is the first one in the record, not always the one that belongs to the kind alone.
// The mental-ray and RapidRT rows therefore repeat the marker of the plain render settings, whose
// groups come first, and the detail and section view styles share one too.
constexpr NamedClassHeadRow kNamedClassHeadRows[] = {
    {NamedKind::SpatialIndex, "SPATIAL_INDEX", "AcDbIndex"},
    {NamedKind::LayerFilter, "LAYERFILTER", "AcDbLayerFilter"},
    {NamedKind::PartialViewingIndex, "PARTIAL_VIEWING_INDEX", "OdDbPartialViewingIndex"},
    {NamedKind::VbaProject, "VBA_PROJECT", "AcDbVbaProject"},
    {NamedKind::SectionManager, "SECTION_MANAGER", "AcDbSectionManager"},
    {NamedKind::SectionSettings, "SECTION_SETTINGS", "AcDbSectionSettings"},
    {NamedKind::LightList, "LIGHTLIST", "AcDbLightList"},
    {NamedKind::Sun, "SUN", "AcDbSun"},
    {NamedKind::RenderSettings, "RENDERSETTINGS", "AcDbRenderSettings"},
    {NamedKind::MentalRayRenderSettings, "MENTALRAYRENDERSETTINGS", "AcDbRenderSettings"},
    {NamedKind::RapidRtRenderSettings, "RAPIDRTRENDERSETTINGS", "AcDbRenderSettings"},
    {NamedKind::GradientBackground, "GRADIENT_BACKGROUND", "AcDbGradientBackground"},
    {NamedKind::GroundPlaneBackground, "GROUND_PLANE_BACKGROUND", "AcDbGroundPlaneBackground"},
    {NamedKind::RapidRtRenderEnvironment, "RAPIDRTRENDERENVIRONMENT", "AcDbIBLBackground"},
    {NamedKind::ImageBackground, "IMAGE_BACKGROUND", "AcDbImageBackground"},
    {NamedKind::SkylightBackground, "SKYLIGHT_BACKGROUND", "AcDbSkyBackground"},
    {NamedKind::SolidBackground, "SOLID_BACKGROUND", "AcDbSolidBackground"},
    {NamedKind::RenderEntry, "RENDERENTRY", "AcDbRenderEntry"},
    {NamedKind::RenderEnvironment, "RENDERENVIRONMENT", "AcDbRenderEnvironment"},
    {NamedKind::RenderGlobal, "RENDERGLOBAL", "AcDbRenderGlobal"},
    {NamedKind::MotionPath, "ACDBMOTIONPATH", "AcDbMotionPath"},
    {NamedKind::CurvePath, "ACDBCURVEPATH", "AcDbCurvePath"},
    {NamedKind::PointPath, "ACDBPOINTPATH", "AcDbPointPath"},
    {NamedKind::TvDeviceProperties, "TVDEVICEPROPERTIES", "AcDbTvDeviceProperties"},
    {NamedKind::PointCloudDef, "ACDBPOINTCLOUDDEF", "AcDbPointCloudDef"},
    {NamedKind::PointCloudDefEx, "ACDBPOINTCLOUDDEFEX", "AcDbPointCloudDefEx"},
    {NamedKind::PointCloudDefReactor, "ACDBPOINTCLOUDDEF_REACTOR", "AcDbPointCloudDefReactor"},
    {NamedKind::PointCloudDefReactorEx, "ACDBPOINTCLOUDDEF_REACTOR_EX", "AcDbPointCloudDefReactorEx"},
    {NamedKind::PointCloudColorMap, "ACDBPOINTCLOUDCOLORMAP", "AcDbPointCloudColorMap"},
    {NamedKind::NavisworksModelDef, "NAVISWORKSMODELDEF", "AcDbNavisworksModelDef"},
    {NamedKind::ContextDataManager, "CONTEXTDATAMANAGER", "AcDbContextDataManager"},
    {NamedKind::SunStudy, "SUNSTUDY", "AcDbSunStudy"},
    {NamedKind::DataTable, "DATATABLE", "AcDbDataTable"},
    {NamedKind::DataLink, "DATALINK", "AcDbDataLink"},
    {NamedKind::PersSubentManager, "ACDBPERSSUBENTMANAGER", "AcDbPersSubentManager"},
    {NamedKind::GeomapImage, "GEOMAPIMAGE", "AcDbGeomapImage"},
    {NamedKind::DetailViewStyle, "ACDBDETAILVIEWSTYLE", "AcDbModelDocViewStyle"},
    {NamedKind::SectionViewStyle, "ACDBSECTIONVIEWSTYLE", "AcDbModelDocViewStyle"},
    {NamedKind::CommandHistory, "ACMECOMMANDHISTORY", "AcMeCommandHistory"},
    {NamedKind::Scope, "ACMESCOPE", "AcMeScope"},
    {NamedKind::StateManager, "ACMESTATEMGR", "AcMeStateMgr"},
    {NamedKind::DocumentOptions, "CSACDOCUMENTOPTIONS", ""},
    {NamedKind::ViewRepSourceManager, "ACDBVIEWREPSOURCEMGR", "AcDbViewRepSourceMgr"},
    {NamedKind::ViewRepStandard, "ACDBVIEWREPSTANDARD", "AcDbViewRepStandard"},
    {NamedKind::ViewRepOrientationDef, "ACDBVIEWREPORIENTATIONDEF", "AcDbViewRepOrientationDef"},
    {NamedKind::ViewRepOrientation, "ACDBVIEWREPORIENTATION", "AcDbViewRepOrientation"},
    {NamedKind::ViewRepSectionDefinition, "ACDBVIEWREPSECTIONDEFINITION", "AcDbViewRepCutDefinition"},
    {NamedKind::ModelSpaceViewSelectionSet, "ACDBSYMODELSPACEVIEWSELSET", "AcDbViewRepModelSpaceViewSelSet"},
    {NamedKind::ViewRep, "ACDBVIEWREP", "AcDbViewRep"},
    {NamedKind::ViewRepModelSpaceSource, "ACDBVIEWREPMODELSPACESOURCE", "AcDbViewRepSource"},
};
// One kind has no name and so no row, hence the minus one. A kind added to the enumeration stops
// the build until it gets a row here. Only the number is checked: a row entered twice in place of
// another would pass.
static_assert(std::size(kNamedClassHeadRows) == kMiscObjectKindCount - 1, "every kind with a name");

TEST(NamedClassRecords, EveryKindOpensWithItsNameAndFirstMarker) {
  for (const NamedClassHeadRow& row : kNamedClassHeadRows) {
    const Pairs record = named_class_written(row.kind);
    // The size is asserted before the pairs are indexed. A failed assertion leaves the whole test,
    // so the rows after it are not tried.
    ASSERT_GE(record.size(), 3u) << row.name;
    EXPECT_EQ(record[0], (std::pair<int, std::string>{0, std::string(row.name)}));
    // Name, handle and owner: with no reactors there is no group 102 between the handle and the
    // owner.
    EXPECT_EQ(named_class_codes(record, 0, 3), (std::vector<int>{0, 5, 330})) << row.name;
    if (row.marker.empty()) {
      // The size must be exact here, since a stray marker or body group would otherwise go
      // unnoticed.
      EXPECT_EQ(record.size(), 3u) << row.name;
    } else {
      ASSERT_GE(record.size(), 4u) << row.name;
      EXPECT_EQ(record[3], (std::pair<int, std::string>{100, std::string(row.marker)})) << row.name;
    }
  }
}

TEST(NamedClassRecords, HeadCarriesReactorsAndKindsWithoutBodyStopThere) {
  // The reactors sit between their two 102 groups, ahead of the owner. Both use code 330, so of
  // the four 330 groups only the one after the closing brace is the owner.
  const Pairs with_reactors =
      named_class_written(NamedKind::CommandHistory, nullptr, CadVersion::AC1032,
                          {Handle{0x20}, Handle{0x21}, Handle{0x22}});
  EXPECT_EQ(codes_of(with_reactors), (std::vector<int>{0, 5, 102, 330, 330, 330, 102, 330, 100}));
  EXPECT_EQ(values_of(with_reactors, 102), (std::vector<std::string>{"{ACAD_REACTORS", "}"}));
  for (NamedKind kind :
       {NamedKind::CommandHistory, NamedKind::Scope, NamedKind::StateManager, NamedKind::ViewRepOrientationDef})
    EXPECT_EQ(codes_of(named_class_written(kind)), (std::vector<int>{0, 5, 330, 100}));
  EXPECT_EQ(codes_of(named_class_written(NamedKind::DocumentOptions)), (std::vector<int>{0, 5, 330}));
}

TEST(NamedClassRecords, ObjectOfNoKindIsLeftOutWithANote) {
  Document d = Document::with_version(CadVersion::AC1032);
  // The kind is left at its default, the one that has no row in the table above.
  MiscObjectRecord record;
  record.handle = d.allocate_handle();
  record.owner_handle = objects_test::kRoot;
  const Handle h = record.handle;
  d.insert_object(std::move(record));
  EXPECT_TRUE(objects_test::record_with_handle(objects_test::written_objects(d), h.to_hex()).empty());
  EXPECT_TRUE(writer_test::any_note_contains(writer_test::notes_of(d), "no known kind"));
}

// Typed data of another kind than the record's is not written under the record's name.
TEST(NamedClassRecords, DataOfAnotherKindIsNotWritten) {
  // The kind is passed by hand because named_class_pairs would take it from the data and the two
  // could never differ. The result is the same as for a Sun without data: head and marker, no
  // body.
  const RenderViewRepData light_list{LightList{1, {{Handle{0x20}, "Spot"}}}};
  const Pairs record = objects_test::trimmed(named_class_written(NamedKind::Sun, &light_list));
  EXPECT_EQ(codes_of(record), (std::vector<int>{0, 5, 330, 100}));
}

TEST(NamedClassRecords, SpatialIndexUpdateTimeIsAJulianDate) {
  SpatialIndex index;
  // Day and milliseconds are joined into one number: 43,200,000 of the 86,400,000 milliseconds in
  // a day is 0.5, which gives 2460000.5. The second marker ends the record, as no extents or
  // indexed objects are set.
  index.updated_day = 2460000;
  index.updated_ms = 43'200'000;
  EXPECT_EQ(named_class_body(named_class_pairs(index)),
            (Pairs{{40, "2460000.5"}, {100, "AcDbSpatialIndex"}}));
}

TEST(NamedClassRecords, VbaProjectBytesInChunks) {
  // 300 bytes are written as 127 + 127 + 46.
  const std::vector<std::uint8_t> bytes(300, 0x41);
  const Pairs record = named_class_pairs(VbaProject{CompoundFile{split_byte_chunks(bytes), {}, std::nullopt}});
  EXPECT_EQ(values_of(record, 90), std::vector<std::string>{"300"});
  std::vector<std::size_t> sizes;
  // The chunks are hexadecimal text with two characters for each byte, so half the text length is
  // the number of bytes.
  for (const std::string& chunk : values_of(record, 310)) sizes.push_back(chunk.size() / 2);
  EXPECT_EQ(sizes, (std::vector<std::size_t>{127, 127, 46}));
  // An empty project still writes its length, 0, but no data group.
  const Pairs empty = named_class_pairs(VbaProject{});
  EXPECT_EQ(named_class_body(empty), (Pairs{{90, "0"}}));
}

TEST(NamedClassRecords, SectionSettingsTypeWithoutGeometry) {
  SectionSettings settings;
  // One type with default values, so without sources or geometries. The type must still be closed
  // by its end text in group 3.
  settings.types.resize(1);
  const Pairs body = named_class_body(named_class_pairs(settings));
  EXPECT_EQ(codes_of(body), (std::vector<int>{90, 91, 1, 90, 91, 92, 331, 1, 93, 3}));
  EXPECT_EQ(body.back().second, "SectionTypeSettingsEnd");
}

TEST(NamedClassRecords, SectionManagerFlagIsASixWideNumber) {
  const RenderViewRepData data{SectionManager{true, {}}};
  // The record is taken untrimmed, because named_class_pairs drops the leading blanks that are
  // checked here: five blanks and the digit make six characters.
  const Pairs record = named_class_written(NamedKind::SectionManager, &data);
  EXPECT_EQ(values_of(record, 70), std::vector<std::string>{"     1"});
}

TEST(NamedClassRecords, RenderSettingsPresetFlagByVersion) {
  struct Case {
    CadVersion version;
    bool predefined;
    int last_code;
  };
  // Before AC1027 the record ends with the display index, unless the flag is set: our reader takes
  // it in every version.
  constexpr Case cases[] = {
      {CadVersion::AC1024, false, 90}, {CadVersion::AC1027, false, 290},
      {CadVersion::AC1032, false, 290}, {CadVersion::AC1024, true, 290},
  };
  // All else stays at its default, so the last code shows whether the flag was written. For AC1024
  // it is 90 with the flag off and 290 with it on; from AC1027 on it is 290 even when off.
  for (const Case& c : cases) {
    RenderSettings settings;
    settings.predefined = c.predefined;
    const Pairs record = named_class_pairs(settings, c.version);
    EXPECT_EQ(record.back().first, c.last_code) << code_text(c.version);
  }
  // In a mental-ray record the base groups come first and the kind's own marker follows. The base
  // part must therefore close with the flag, and the pair just before the second marker is the one
  // to look at.
  MentalRayRenderSettings mental;
  const Pairs record = named_class_pairs(mental, CadVersion::AC1027);
  const Pairs second = objects_test::after(record, 100, "AcDbRenderSettings");
  auto marker =
      std::find(second.begin(), second.end(), std::pair<int, std::string>{100, "AcDbMentalRayRenderSettings"});
  ASSERT_NE(marker, second.end());
  EXPECT_EQ((marker - 1)->first, 290);
  // RapidRT settings place the flag differently: the base part ends with the display index, 90,
  // and the flag is the last pair of the whole record. It is set to true so that the text "1" can
  // be compared, and both versions must agree.
  for (CadVersion version : {CadVersion::AC1024, CadVersion::AC1032}) {
    RapidRTRenderSettings rapid;
    rapid.base.predefined = true;
    const Pairs base = objects_test::after(named_class_pairs(rapid, version), 100, "AcDbRenderSettings");
    auto rt = std::find(base.begin(), base.end(), std::pair<int, std::string>{100, "AcDbRapidRTRenderSettings"});
    ASSERT_NE(rt, base.end());
    EXPECT_EQ((rt - 1)->first, 90) << code_text(version);
    EXPECT_EQ(base.back(), (std::pair<int, std::string>{290, "1"}));
  }
}

TEST(NamedClassRecords, SunStudyConditionalGroups) {
  SunStudy study;
  // With output type 1 the sheet groups 290, 3 and 4 are left out and 291 follows 70 directly;
  // with 0, below, they come in between.
  study.output_type = 1;
  const Pairs no_sheets = named_class_body(named_class_pairs(study));
  EXPECT_EQ(named_class_codes(no_sheets, 0, 9),
            (std::vector<int>{90, 1, 2, 70, 291, 91, 292, 91, 74}));
  study.output_type = 0;
  const Pairs sheets = named_class_body(named_class_pairs(study));
  EXPECT_EQ(named_class_codes(sheets, 0, 7),
            (std::vector<int>{90, 1, 2, 70, 290, 3, 4}));
  // The study still has output type 0, so seven codes come before position 7. From there follow
  // 291, the date count in 91, two 90 groups for the one date, 292, and then 93, 94 and 95, which
  // are written only because the range is selected. Without it, 292 is followed by 91, as in the
  // first case.
  study.select_range_of_dates = true;
  study.dates = {{1, 2}};
  const Pairs range = named_class_body(named_class_pairs(study));
  EXPECT_EQ(named_class_codes(range, 7, 15),
            (std::vector<int>{291, 91, 90, 90, 292, 93, 94, 95}));
}

TEST(NamedClassRecords, RenderEntryAndLightListCounts) {
  const Pairs entry = named_class_pairs(RenderEntry{});
  // An entry with default values writes all its 70 groups. Fourteen is what two times of seven
  // parts each come to.
  EXPECT_EQ(values_of(entry, 70).size(), 14u);
  // Both groups have code 90, so their order matters: the first is the class version, 3, and the
  // second the number of lights, 0.
  EXPECT_EQ(named_class_body(named_class_pairs(LightList{3, {}})), (Pairs{{90, "3"}, {90, "0"}}));
}

TEST(NamedClassRecords, SunShadowTypeIsASixWideNumber) {
  Sun sun;
  sun.shadow_type = 2;
  // Again untrimmed, as the width of the number field is the point.
  const RenderViewRepData data{sun};
  EXPECT_EQ(values_of(named_class_written(NamedKind::Sun, &data), 70), std::vector<std::string>{"     2"});
}

}  // namespace
}  // namespace zaruziru
