/*
 * Declares one overload set that writes the body of each render and view-representation kind, plus
 * a narrowing helper for 16-bit groups. The family's record writer puts out the object head and
 * the first subclass marker, then calls the overload picked by the record's C++ type, which that
 * writer takes from the variant alternative at the kind's number. Bodies write to the stream in a
 * fixed order, and since many values share a group code, that order is part of the format. A kind
 * whose table row names a body needs a matching overload here, or the row does not compile.
 */
#pragma once

// The writers of the render and view-representation kinds, one per kind, reached through the
// family's record writer (render_family_writer.cpp). Each writes what follows the kind's first
// subclass marker; some groups depend on the output version.

#include <cstdint>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/io/dxf/writer/dxf_stream_writer.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"

namespace zaruziru {

// A value held in 32 bits under a 16-bit group code.
inline std::int16_t short_of(std::int32_t v) { return static_cast<std::int16_t>(v); }

// section_index_writers.cpp
void write_render_kind(DxfStreamWriter& w, CadVersion version, const SectionSettings& value);
void write_render_kind(DxfStreamWriter& w, CadVersion version, const SectionManager& value);
// The date comes before this body's own second marker, AcDbSpatialIndex, and the extents and
// objects after it.
void write_render_kind(DxfStreamWriter& w, CadVersion version, const SpatialIndex& value);
void write_render_kind(DxfStreamWriter& w, CadVersion version, const PartialViewingIndex& value);
void write_render_kind(DxfStreamWriter& w, CadVersion version, const LayerFilter& value);

// render_settings_writers.cpp
void write_render_kind(DxfStreamWriter& w, CadVersion version, const RenderSettings& value);
// Writes the shared render settings first, then the marker AcDbMentalRayRenderSettings and its own
// data. The preset flag within the shared part depends on the version: before AC1027 it is written
// only when set.
void write_render_kind(DxfStreamWriter& w, CadVersion version, const MentalRayRenderSettings& value);
// Uses the same shared part without the preset flag, which goes last instead and in every version,
// so the output does not vary with the version.
void write_render_kind(DxfStreamWriter& w, CadVersion version, const RapidRTRenderSettings& value);
void write_render_kind(DxfStreamWriter& w, CadVersion version, const RenderEnvironment& value);
void write_render_kind(DxfStreamWriter& w, CadVersion version, const RenderGlobal& value);
void write_render_kind(DxfStreamWriter& w, CadVersion version, const RenderEntry& value);
void write_render_kind(DxfStreamWriter& w, CadVersion version, const DataLink& value);
// Writes the stored row count, not one taken from the cells; the column count does come from the
// list.
void write_render_kind(DxfStreamWriter& w, CadVersion version, const DataTable& value);

// background_sun_writers.cpp
void write_render_kind(DxfStreamWriter& w, CadVersion version, const SolidBackground& value);
void write_render_kind(DxfStreamWriter& w, CadVersion version, const GradientBackground& value);
void write_render_kind(DxfStreamWriter& w, CadVersion version, const ImageBackground& value);
void write_render_kind(DxfStreamWriter& w, CadVersion version, const GroundPlaneBackground& value);
void write_render_kind(DxfStreamWriter& w, CadVersion version, const SkyBackground& value);
void write_render_kind(DxfStreamWriter& w, CadVersion version, const IBLBackground& value);
void write_render_kind(DxfStreamWriter& w, CadVersion version, const Sun& value);
// The family table calls this only when the object holds a SunStudy; otherwise the record ends at
// its first marker.
void write_render_kind(DxfStreamWriter& w, CadVersion version, const SunStudy& value);

// light_path_misc_writers.cpp
void write_render_kind(DxfStreamWriter& w, CadVersion version, const LightList& value);
// Also called with a default-constructed record when the object holds none of this kind, so the
// body has to cope with empty values.
void write_render_kind(DxfStreamWriter& w, CadVersion version, const MotionPath& value);
void write_render_kind(DxfStreamWriter& w, CadVersion version, const CurvePath& value);
void write_render_kind(DxfStreamWriter& w, CadVersion version, const PointPath& value);
void write_render_kind(DxfStreamWriter& w, CadVersion version, const TvDeviceProperties& value);
void write_render_kind(DxfStreamWriter& w, CadVersion version, const VbaProject& value);
void write_render_kind(DxfStreamWriter& w, CadVersion version, const GeomapImage& value);
void write_render_kind(DxfStreamWriter& w, CadVersion version, const ContextDataManager& value);
void write_render_kind(DxfStreamWriter& w, CadVersion version, const PersSubentManager& value);

// point_cloud_writers.cpp
void write_render_kind(DxfStreamWriter& w, CadVersion version, const PointCloudDef& value);
void write_render_kind(DxfStreamWriter& w, CadVersion version, const PointCloudDefEx& value);
void write_render_kind(DxfStreamWriter& w, CadVersion version, const PointCloudDefReactor& value);
void write_render_kind(DxfStreamWriter& w, CadVersion version, const PointCloudDefReactorEx& value);
void write_render_kind(DxfStreamWriter& w, CadVersion version, const PointCloudColorMap& value);
void write_render_kind(DxfStreamWriter& w, CadVersion version, const NavisworksModelDef& value);

// view_rep_writers.cpp
void write_render_kind(DxfStreamWriter& w, CadVersion version, const ViewRep& value);
void write_render_kind(DxfStreamWriter& w, CadVersion version, const ViewRepSourceMgr& value);
void write_render_kind(DxfStreamWriter& w, CadVersion version, const ViewRepStandard& value);
void write_render_kind(DxfStreamWriter& w, CadVersion version, const ViewRepOrientation& value);
// The family table gives this kind the marker AcDbViewRepCutDefinition, and the body opens with
// the more specific second one.
void write_render_kind(DxfStreamWriter& w, CadVersion version, const ViewRepSectionDefinition& value);
void write_render_kind(DxfStreamWriter& w, CadVersion version, const ViewRepModelSpaceViewSelSet& value);
void write_render_kind(DxfStreamWriter& w, CadVersion version, const ViewRepModelSpaceSource& value);

// view_style_writers.cpp
void write_render_kind(DxfStreamWriter& w, CadVersion version, const DetailViewStyle& value);
// Both view styles get the same first marker, AcDbModelDocViewStyle, from the family table, so
// that marker alone does not tell them apart.
void write_render_kind(DxfStreamWriter& w, CadVersion version, const SectionViewStyle& value);

}  // namespace zaruziru
