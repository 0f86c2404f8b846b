#pragma once

// Non-graphical objects recognised by their class's DXF name alone: fifty families of rendering,
// view representation, point cloud, index, section, data and other objects, each read into its own
// form of one value type.

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/index_section_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/point_cloud_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/render_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/view_rep_objects.hpp"

namespace zaruziru {

// One form per family, in the order of their DXF names (named_class_dxf_name); form 0, the empty
// name, is never read from a DWG record.
// Where the record holds exactly the values of the document's kind, the form is that kind.
using NamedClassForm = std::variant<
    std::monostate, DwgSpatialIndex, DwgLayerFilter, DwgPartialViewingIndex, DwgVbaProject, DwgSectionManager,
    DwgSectionSettings, DwgLightList, DwgSun, DwgRenderSettings, DwgMentalRayRenderSettings, DwgRapidRtRenderSettings,
    GradientBackground, GroundPlaneBackground, IBLBackground, ImageBackground, SkyBackground, SolidBackground,
    RenderEntry, RenderEnvironment, RenderGlobal, DwgMotionPath, DwgCurvePath, DwgPointPath, DwgTvDeviceProperties,
    DwgPointCloudDef, DwgPointCloudDefEx, PointCloudDefReactor, PointCloudDefReactorEx, DwgPointCloudColorMap,
    NavisworksModelDef, DwgContextDataManager, DwgSunStudy, DwgDataTable, DwgDataLink, DwgPersSubentManager,
    DwgGeoMapImage, DwgDetailViewStyle, DwgSectionViewStyle, DwgAcmeCommandHistory, DwgAcmeScope,
    DwgAcmeStateManager, DwgCsacDocumentOptions, ViewRepSourceMgr, ViewRepStandard, ViewRepOrientationDef,
    ViewRepOrientation, ViewRepSectionDefinition, ViewRepModelSpaceViewSelSet, DwgViewRep,
    DwgViewRepModelSpaceSource>;

inline constexpr std::size_t kNamedClassFormCount = std::variant_size_v<NamedClassForm>;

// The DXF name of form `index` ("" for form 0, "SPATIAL_INDEX", ... "ACDBVIEWREPMODELSPACESOURCE").
std::string_view named_class_dxf_name(std::size_t index);

struct NamedClassObject {
  NamedClassForm form;

  // The form's DXF name, not the class name that was read ("IBL_BACKGROUND" gives
  // "RAPIDRTRENDERENVIRONMENT").
  std::string_view dxf_name() const { return named_class_dxf_name(form.index()); }
  bool operator==(const NamedClassObject&) const = default;
};

// Reads the record (positioned after the common object data) when its class name, upper-cased, is
// one of the sixty-three recognised names; VBA_PROJECT only from AC1015 (family 1) on. Any other
// name gives no value and reads nothing.
std::optional<NamedClassObject> read_named_class_object(DwgObjectReader& r, std::string_view class_name,
                                                        std::uint8_t family, CadVersion version);

}  // namespace zaruziru
