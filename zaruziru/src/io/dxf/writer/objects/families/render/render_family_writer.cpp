// The named-class object family (indexes, filters, sections, the VBA project, rendering, paths,
// point clouds, data tables and links, view representations and view styles): one record shape whose
// kind alone chooses the DXF name, the first subclass marker and the body.
#include <array>
#include <cstddef>
#include <string_view>

#include "io/dxf/writer/dxf_section_writer.hpp"
#include "io/dxf/writer/objects/families/render/named_class_bodies.hpp"
#include "io/dxf/writer/objects/families/render/render_writers.hpp"
#include "io/dxf/writer/objects/object_writer.hpp"

namespace zaruziru {

namespace {

// Who writes what follows the first marker.
enum class NamedClassBody : std::uint8_t {
  None,  // the head is the whole record
  IndexAndSection,
  Render,
  PointCloudAndMap,
  ViewRepAndStyle,
  DataObject,
};

struct NamedClassRow {
  MiscObjectKind kind;
  // Group 100 right after the owner; empty for the kinds that have none. A kind with a second
  // marker has its body write it where its data puts it.
  std::string_view marker;
  NamedClassBody body;
};

using K = MiscObjectKind;
using B = NamedClassBody;

// One row per kind, in the order of MiscObjectKind. The DXF names are the kinds' own
// (misc_object_dxf_name); note RAPIDRTRENDERENVIRONMENT with the marker AcDbIBLBackground.
constexpr std::array<NamedClassRow, kMiscObjectKindCount> kNamedClassRows{{
    {K::Other, "", B::None},
    {K::SpatialIndex, "AcDbIndex", B::IndexAndSection},
    {K::LayerFilter, "AcDbLayerFilter", B::IndexAndSection},
    {K::PartialViewingIndex, "OdDbPartialViewingIndex", B::IndexAndSection},
    {K::VbaProject, "AcDbVbaProject", B::IndexAndSection},
    {K::SectionManager, "AcDbSectionManager", B::IndexAndSection},
    {K::SectionSettings, "AcDbSectionSettings", B::IndexAndSection},
    {K::LightList, "AcDbLightList", B::Render},
    {K::Sun, "AcDbSun", B::Render},
    {K::RenderSettings, "AcDbRenderSettings", B::Render},
    {K::MentalRayRenderSettings, "AcDbRenderSettings", B::Render},
    {K::RapidRtRenderSettings, "AcDbRenderSettings", B::Render},
    {K::GradientBackground, "AcDbGradientBackground", B::Render},
    {K::GroundPlaneBackground, "AcDbGroundPlaneBackground", B::Render},
    {K::RapidRtRenderEnvironment, "AcDbIBLBackground", B::Render},
    {K::ImageBackground, "AcDbImageBackground", B::Render},
    {K::SkylightBackground, "AcDbSkyBackground", B::Render},
    {K::SolidBackground, "AcDbSolidBackground", B::Render},
    {K::RenderEntry, "AcDbRenderEntry", B::Render},
    {K::RenderEnvironment, "AcDbRenderEnvironment", B::Render},
    {K::RenderGlobal, "AcDbRenderGlobal", B::Render},
    {K::MotionPath, "AcDbMotionPath", B::DataObject},
    {K::CurvePath, "AcDbCurvePath", B::DataObject},
    {K::PointPath, "AcDbPointPath", B::DataObject},
    {K::TvDeviceProperties, "AcDbTvDeviceProperties", B::DataObject},
    {K::PointCloudDef, "AcDbPointCloudDef", B::PointCloudAndMap},
    {K::PointCloudDefEx, "AcDbPointCloudDefEx", B::PointCloudAndMap},
    {K::PointCloudDefReactor, "AcDbPointCloudDefReactor", B::PointCloudAndMap},
    {K::PointCloudDefReactorEx, "AcDbPointCloudDefReactorEx", B::PointCloudAndMap},
    {K::PointCloudColorMap, "AcDbPointCloudColorMap", B::PointCloudAndMap},
    {K::NavisworksModelDef, "AcDbNavisworksModelDef", B::PointCloudAndMap},
    {K::ContextDataManager, "AcDbContextDataManager", B::DataObject},
    {K::SunStudy, "AcDbSunStudy", B::Render},
    {K::DataTable, "AcDbDataTable", B::DataObject},
    {K::DataLink, "AcDbDataLink", B::DataObject},
    {K::PersSubentManager, "AcDbPersSubentManager", B::DataObject},
    {K::GeomapImage, "AcDbGeomapImage", B::PointCloudAndMap},
    {K::DetailViewStyle, "AcDbModelDocViewStyle", B::ViewRepAndStyle},
    {K::SectionViewStyle, "AcDbModelDocViewStyle", B::ViewRepAndStyle},
    {K::CommandHistory, "AcMeCommandHistory", B::None},
    {K::Scope, "AcMeScope", B::None},
    {K::StateManager, "AcMeStateMgr", B::None},
    {K::DocumentOptions, "", B::None},
    {K::ViewRepSourceManager, "AcDbViewRepSourceMgr", B::ViewRepAndStyle},
    {K::ViewRepStandard, "AcDbViewRepStandard", B::ViewRepAndStyle},
    {K::ViewRepOrientationDef, "AcDbViewRepOrientationDef", B::None},
    {K::ViewRepOrientation, "AcDbViewRepOrientation", B::ViewRepAndStyle},
    {K::ViewRepSectionDefinition, "AcDbViewRepCutDefinition", B::ViewRepAndStyle},
    {K::ModelSpaceViewSelectionSet, "AcDbViewRepModelSpaceViewSelSet", B::ViewRepAndStyle},
    {K::ViewRep, "AcDbViewRep", B::ViewRepAndStyle},
    {K::ViewRepModelSpaceSource, "AcDbViewRepSource", B::ViewRepAndStyle},
}};

constexpr bool rows_in_kind_order() {
  for (std::size_t i = 0; i < kNamedClassRows.size(); ++i)
    if (static_cast<std::size_t>(kNamedClassRows[i].kind) != i) return false;
  return true;
}
static_assert(rows_in_kind_order(), "one row per kind, in the kinds' order");

const NamedClassRow& row_of(MiscObjectKind kind) {
  const auto i = static_cast<std::size_t>(kind);
  return kNamedClassRows[i < kNamedClassRows.size() ? i : 0];
}

// The family's head: the full object head under the kind's DXF name, then the first marker.
void write_named_class_head(ObjectSection& o, const MiscObjectRecord& object, std::string_view marker) {
  o.head(object.dxf_name(), object, ObjectHead::Full);
  if (!marker.empty()) o.w.write_string(100, marker);
}

// The record's typed data when it is of the record's kind; an object built without it (or with data
// of another kind) is written as its head and markers alone.
const RenderViewRepData* typed_data_of(const MiscObjectRecord& object) {
  const RenderViewRepData* data = object.value.data.get();
  if (!data || data->value.index() != static_cast<std::size_t>(object.value.kind)) return nullptr;
  return data;
}

}  // namespace

void write_object_record(ObjectSection& o, const MiscObjectRecord& object) {
  const NamedClassRow& row = row_of(object.value.kind);
  write_named_class_head(o, object, row.marker);
  const RenderViewRepData* data = typed_data_of(object);
  switch (row.body) {
    case B::None: return;
    case B::IndexAndSection:
      if (data) write_index_and_section_body(o.w, data->value);
      return;
    case B::Render:
      if (data) write_render_body(o.w, o.section.version, data->value);
      return;
    case B::PointCloudAndMap: write_point_cloud_and_map_body(o, object); return;
    case B::ViewRepAndStyle: write_view_rep_and_style_body(o, object); return;
    case B::DataObject: write_data_object_body(o, object); return;
  }
}

}  // namespace zaruziru
