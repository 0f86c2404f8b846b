#pragma once

// The conversions of the render-settings and view-representation records that the DWG decoder
// reads in layouts of their own, one overload per form, which the named-class dispatch picks by the
// form it holds.

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/point_cloud_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/render_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/view_rep_objects.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"

namespace zaruziru {

// --- Render settings -----------------------------------------------------------------------------

RenderSettings convert_named(const DwgRenderSettings& in);
MentalRayRenderSettings convert_named(const DwgMentalRayRenderSettings& in);
RapidRTRenderSettings convert_named(const DwgRapidRtRenderSettings& in);

// --- View representations ----------------------------------------------------------------------

ViewRep convert_named(const DwgViewRep& in);
ViewRepModelSpaceSource convert_named(const DwgViewRepModelSpaceSource& in);

// The document's view representation has no place for the curve of a sketch whose type is none of
// 0 (no curve), 11, 19, 23 and 42.
bool holds_all_values(const DwgViewRep& in);

}  // namespace zaruziru
