// Named-class objects: the record name, the full head and the kind's first subclass marker, then
// the kind's body.
#include <array>

#include "io/dxf/writer/named_class_bodies.hpp"
#include "io/dxf/writer/object_writers.hpp"
#include "io/dxf/writer/stream_writer.hpp"

namespace zaruziru {

namespace {

// The first subclass marker of each kind, in the order of MiscObjectKind.
constexpr std::array<std::string_view, kMiscObjectKindCount> kFirstMarkers = {
    "",
    "AcDbIndex",
    "AcDbLayerFilter",
    "OdDbPartialViewingIndex",
    "AcDbVbaProject",
    "AcDbSectionManager",
    "AcDbSectionSettings",
    "AcDbLightList",
    "AcDbSun",
    "AcDbRenderSettings",
    "AcDbRenderSettings",
    "AcDbRenderSettings",
    "AcDbGradientBackground",
    "AcDbGroundPlaneBackground",
    "AcDbIBLBackground",
    "AcDbImageBackground",
    "AcDbSkyBackground",
    "AcDbSolidBackground",
    "AcDbRenderEntry",
    "AcDbRenderEnvironment",
    "AcDbRenderGlobal",
    "AcDbMotionPath",
    "AcDbCurvePath",
    "AcDbPointPath",
    "AcDbTvDeviceProperties",
    "AcDbPointCloudDef",
    "AcDbPointCloudDefEx",
    "AcDbPointCloudDefReactor",
    "AcDbPointCloudDefReactorEx",
    "AcDbPointCloudColorMap",
    "AcDbNavisworksModelDef",
    "AcDbContextDataManager",
    "AcDbSunStudy",
    "AcDbDataTable",
    "AcDbDataLink",
    "AcDbPersSubentManager",
    "AcDbGeomapImage",
    "AcDbModelDocViewStyle",
    "AcDbModelDocViewStyle",
    "AcMeCommandHistory",
    "AcMeScope",
    "AcMeStateMgr",
    "",
    "AcDbViewRepSourceMgr",
    "AcDbViewRepStandard",
    "AcDbViewRepOrientationDef",
    "AcDbViewRepOrientation",
    "AcDbViewRepCutDefinition",
    "AcDbViewRepModelSpaceViewSelSet",
    "AcDbViewRep",
    "AcDbViewRepSource",
};

}  // namespace

// The three body functions run one after another for every kind, with no choice made here, so a
// body function must itself leave alone the kinds that are not its own.
void write_object_record(ObjectSection& o, const MiscObjectRecord& object) {
  // The number of the kind is the row in kFirstMarkers: kind 1 gives "AcDbIndex". A kind added in
  // the middle of MiscObjectKind therefore needs its row at the same place. If the table has fewer
  // rows than kMiscObjectKindCount, it still compiles, and the last rows are empty.
  const auto kind = static_cast<std::size_t>(object.value.kind);
  o.head(object.dxf_name(), object, ObjectHead::Full);
  // The range test must come first, because it keeps an unknown kind number from indexing past the
  // table. Such a kind, or one with an empty row such as kind 0, gets its head without a marker.
  if (kind < kFirstMarkers.size() && !kFirstMarkers[kind].empty()) o.w.write_string(100, kFirstMarkers[kind]);
  write_point_cloud_and_map_body(o, object);
  write_view_rep_and_style_body(o, object);
  write_data_object_body(o, object);
}

}  // namespace zaruziru
