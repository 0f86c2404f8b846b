// The render and view-representation family (indexes, filters, sections, the VBA project, rendering,
// paths, point clouds, data tables and links, view representations and view styles): one record
// shape whose kind alone chooses the DXF name, the first subclass marker and the body.
#include <array>
#include <cstddef>
#include <string_view>
#include <variant>

#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/families/render/render_writers.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"

namespace zaruziru {

namespace {

using K = MiscObjectKind;

// The record type of a kind: the alternative of the typed data at the kind's number.
template <K kind>
using KindRecord = std::variant_alternative_t<static_cast<std::size_t>(kind), RenderViewRepVariant>;

template <K kind>
const KindRecord<kind>* held_record(const MiscObjectRecord& object) {
  const RenderViewRepData* data = object.value.data.get();
  return data ? data->get_if<KindRecord<kind>>() : nullptr;
}

// The body of a kind when the object holds the kind's record; nothing otherwise.
template <K kind>
void write_held(DxfStreamWriter& w, CadVersion version, const MiscObjectRecord& object) {
  if (const auto* record = held_record<kind>(object)) write_render_kind(w, version, *record);
}

// The body of a kind from the object's record of the kind; an object that holds none (none at all,
// or one of another kind) is written from the kind's empty record, so that its file record keeps the
// shape of its kind.
template <K kind>
void write_held_or_empty(DxfStreamWriter& w, CadVersion version, const MiscObjectRecord& object) {
  static const KindRecord<kind> empty{};
  const auto* record = held_record<kind>(object);
  write_render_kind(w, version, record ? *record : empty);
}

using BodyWriter = void (*)(DxfStreamWriter&, CadVersion, const MiscObjectRecord&);

struct NamedClassRow {
  MiscObjectKind kind;
  // Group 100 right after the owner; empty for the kinds that have none. A kind with a second
  // marker has its body write it where its data puts it.
  std::string_view marker;
  // What follows the marker; none when the head is the whole record.
  BodyWriter body;
};

// One row per kind, in the order of MiscObjectKind. The DXF names are the kinds' own
// (misc_object_dxf_name); note RAPIDRTRENDERENVIRONMENT with the marker AcDbIBLBackground.
constexpr std::array<NamedClassRow, kMiscObjectKindCount> kNamedClassRows{{
    {K::Other, "", nullptr},
    {K::SpatialIndex, "AcDbIndex", &write_held<K::SpatialIndex>},
    {K::LayerFilter, "AcDbLayerFilter", &write_held<K::LayerFilter>},
    {K::PartialViewingIndex, "OdDbPartialViewingIndex", &write_held<K::PartialViewingIndex>},
    {K::VbaProject, "AcDbVbaProject", &write_held<K::VbaProject>},
    {K::SectionManager, "AcDbSectionManager", &write_held<K::SectionManager>},
    {K::SectionSettings, "AcDbSectionSettings", &write_held<K::SectionSettings>},
    {K::LightList, "AcDbLightList", &write_held<K::LightList>},
    {K::Sun, "AcDbSun", &write_held<K::Sun>},
    {K::RenderSettings, "AcDbRenderSettings", &write_held<K::RenderSettings>},
    {K::MentalRayRenderSettings, "AcDbRenderSettings", &write_held<K::MentalRayRenderSettings>},
    {K::RapidRtRenderSettings, "AcDbRenderSettings", &write_held<K::RapidRtRenderSettings>},
    {K::GradientBackground, "AcDbGradientBackground", &write_held<K::GradientBackground>},
    {K::GroundPlaneBackground, "AcDbGroundPlaneBackground", &write_held<K::GroundPlaneBackground>},
    {K::RapidRtRenderEnvironment, "AcDbIBLBackground", &write_held<K::RapidRtRenderEnvironment>},
    {K::ImageBackground, "AcDbImageBackground", &write_held<K::ImageBackground>},
    {K::SkylightBackground, "AcDbSkyBackground", &write_held<K::SkylightBackground>},
    {K::SolidBackground, "AcDbSolidBackground", &write_held<K::SolidBackground>},
    {K::RenderEntry, "AcDbRenderEntry", &write_held<K::RenderEntry>},
    {K::RenderEnvironment, "AcDbRenderEnvironment", &write_held<K::RenderEnvironment>},
    {K::RenderGlobal, "AcDbRenderGlobal", &write_held<K::RenderGlobal>},
    {K::MotionPath, "AcDbMotionPath", &write_held_or_empty<K::MotionPath>},
    {K::CurvePath, "AcDbCurvePath", &write_held_or_empty<K::CurvePath>},
    {K::PointPath, "AcDbPointPath", &write_held_or_empty<K::PointPath>},
    {K::TvDeviceProperties, "AcDbTvDeviceProperties", &write_held_or_empty<K::TvDeviceProperties>},
    {K::PointCloudDef, "AcDbPointCloudDef", &write_held_or_empty<K::PointCloudDef>},
    {K::PointCloudDefEx, "AcDbPointCloudDefEx", &write_held_or_empty<K::PointCloudDefEx>},
    {K::PointCloudDefReactor, "AcDbPointCloudDefReactor", &write_held_or_empty<K::PointCloudDefReactor>},
    {K::PointCloudDefReactorEx, "AcDbPointCloudDefReactorEx", &write_held_or_empty<K::PointCloudDefReactorEx>},
    {K::PointCloudColorMap, "AcDbPointCloudColorMap", &write_held_or_empty<K::PointCloudColorMap>},
    {K::NavisworksModelDef, "AcDbNavisworksModelDef", &write_held_or_empty<K::NavisworksModelDef>},
    {K::ContextDataManager, "AcDbContextDataManager", &write_held_or_empty<K::ContextDataManager>},
    {K::SunStudy, "AcDbSunStudy", &write_held<K::SunStudy>},
    {K::DataTable, "AcDbDataTable", &write_held_or_empty<K::DataTable>},
    {K::DataLink, "AcDbDataLink", &write_held_or_empty<K::DataLink>},
    {K::PersSubentManager, "AcDbPersSubentManager", &write_held_or_empty<K::PersSubentManager>},
    {K::GeomapImage, "AcDbGeomapImage", &write_held_or_empty<K::GeomapImage>},
    {K::DetailViewStyle, "AcDbModelDocViewStyle", &write_held_or_empty<K::DetailViewStyle>},
    {K::SectionViewStyle, "AcDbModelDocViewStyle", &write_held_or_empty<K::SectionViewStyle>},
    {K::CommandHistory, "AcMeCommandHistory", nullptr},
    {K::Scope, "AcMeScope", nullptr},
    {K::StateManager, "AcMeStateMgr", nullptr},
    {K::DocumentOptions, "", nullptr},
    {K::ViewRepSourceManager, "AcDbViewRepSourceMgr", &write_held_or_empty<K::ViewRepSourceManager>},
    {K::ViewRepStandard, "AcDbViewRepStandard", &write_held_or_empty<K::ViewRepStandard>},
    {K::ViewRepOrientationDef, "AcDbViewRepOrientationDef", nullptr},
    {K::ViewRepOrientation, "AcDbViewRepOrientation", &write_held_or_empty<K::ViewRepOrientation>},
    {K::ViewRepSectionDefinition, "AcDbViewRepCutDefinition", &write_held_or_empty<K::ViewRepSectionDefinition>},
    {K::ModelSpaceViewSelectionSet, "AcDbViewRepModelSpaceViewSelSet", &write_held_or_empty<K::ModelSpaceViewSelectionSet>},
    {K::ViewRep, "AcDbViewRep", &write_held_or_empty<K::ViewRep>},
    {K::ViewRepModelSpaceSource, "AcDbViewRepSource", &write_held_or_empty<K::ViewRepModelSpaceSource>},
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

}  // namespace

void write_object_record(ObjectSection& o, const MiscObjectRecord& object) {
  const NamedClassRow& row = row_of(object.value.kind);
  // The family's head: the full object head under the kind's DXF name, then the first marker.
  o.head(object.dxf_name(), object, ObjectHead::Full);
  if (!row.marker.empty()) o.w.write_string(100, row.marker);
  if (row.body) row.body(o.w, o.section.version, object);
}

}  // namespace zaruziru
