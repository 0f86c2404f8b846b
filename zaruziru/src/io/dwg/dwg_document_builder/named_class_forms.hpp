#pragma once

// The conversions of the render and view-representation records that the DWG decoder read, one
// overload per form, which the named-class dispatch picks by the form it holds.

#include "io/dwg/dwg_stream_readers/object_reader/objects/point_cloud_objects.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/render_objects.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/view_rep_objects.hpp"
#include "objects/render_viewrep_records.hpp"

namespace zaruziru {

// --- Render settings, environments, entries and backgrounds ------------------------------------

RenderSettings convert_named(const DwgRenderSettings& in);
MentalRayRenderSettings convert_named(const DwgMentalRayRenderSettings& in);
RapidRTRenderSettings convert_named(const DwgRapidRtRenderSettings& in);
RenderEnvironment convert_named(const DwgRenderEnvironment& in);
RenderEntry convert_named(const DwgRenderEntry& in);
RenderGlobal convert_named(const DwgRenderGlobal& in);
SolidBackground convert_named(const DwgSolidBackground& in);
GradientBackground convert_named(const DwgGradientBackground& in);
GroundPlaneBackground convert_named(const DwgGroundPlaneBackground& in);
ImageBackground convert_named(const DwgImageBackground& in);
SkyBackground convert_named(const DwgSkylightBackground& in);
IBLBackground convert_named(const DwgRapidRtRenderEnvironment& in);

// --- View representations ----------------------------------------------------------------------

ViewRep convert_named(const DwgViewRep& in);
ViewRepModelSpaceSource convert_named(const DwgViewRepModelSpaceSource& in);
ViewRepSourceMgr convert_named(const DwgViewRepSourceManager& in);
ViewRepStandard convert_named(const DwgViewRepStandard& in);
ViewRepOrientationDef convert_named(const DwgViewRepOrientationDef& in);
ViewRepOrientation convert_named(const DwgViewRepOrientation& in);
ViewRepSectionDefinition convert_named(const DwgViewRepSectionDefinition& in);
ViewRepModelSpaceViewSelSet convert_named(const DwgModelSpaceViewSelectionSet& in);

// The document's view representation has no place for the curve of a sketch whose type is none of
// 0 (no curve), 11, 19, 23 and 42.
bool holds_all_values(const DwgViewRep& in);

}  // namespace zaruziru
