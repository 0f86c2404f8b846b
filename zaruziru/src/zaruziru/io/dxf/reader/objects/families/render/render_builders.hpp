#pragma once

// The builders of the render and view-representation kinds: each takes its values out of the
// object's DxfSubclassMap in a fixed order (a take removes the value it reads, so a code read several
// times receives the file's occurrences in file order) and never fails.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/io/dxf/reader/objects/dxf_subclass_map.hpp"
#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/io/dxf/reader/dxf_stream_reader.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"

namespace zaruziru::object_reading {

// Bounds the list entries one object may create. Lists keep the clamped counts the file states,
// entries missing from the file taking their defaults; nested counts could still multiply into
// billions of default entries, so every list entry is granted from one budget per object that grows
// with the values the object holds.
class EntryBudget {
 public:
  static constexpr std::size_t kBase = 200'000;
  explicit EntryBudget(std::size_t values_held) : left_(kBase + 2 * values_held) {}
  EntryBudget() : left_(kBase) {}

  // How many of `wanted` entries may be created; those are taken from the budget.
  std::size_t grant(std::size_t wanted) {
    const std::size_t n = std::min(wanted, left_);
    left_ -= n;
    return n;
  }

 private:
  std::size_t left_;
};

// A count clamped to 0..max (a negative count gives 0).
constexpr std::size_t clamp_count(std::int64_t count, std::int64_t max) {
  return static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, max));
}

inline constexpr std::int64_t kCountLimit = 100'000;

// The Julian date of an update time split into its whole day (the largest whole number not above the
// date) and the milliseconds into that day, rounded half away from zero; each saturated to 32 bits, a
// value that is not a number giving 0.
struct JulianSplit {
  std::int32_t day = 0;
  std::int32_t ms = 0;
};
JulianSplit split_julian_date(double date);

// The lenient hexadecimal decoding of binary chunk lines: each line trimmed, then read two
// characters at a time; a pair that is not two hexadecimal digits adds nothing, an odd last
// character is ignored, and pairs never span lines.
std::vector<std::uint8_t> decode_hex_chunks(const std::vector<std::string>& texts);

// Takes values of (marker, code) until one differs from `skip`; empty text when none is left.
std::string take_text_skipping(DxfSubclassMap& map, std::int32_t code, std::string_view skip);

// The value kinds the builders share.
inline bool take_flag(DxfSubclassMap& map, std::string_view marker, std::int32_t code) {
  return map.take_i32(marker, code) != 0;
}
// The low 8 bits of a 16-bit take.
inline std::uint8_t take_byte16(DxfSubclassMap& map, std::string_view marker, std::int32_t code) {
  return static_cast<std::uint8_t>(static_cast<std::uint16_t>(map.take_i16(marker, code)) & 0xFF);
}
// The low 8 bits of a 32-bit take.
inline std::uint8_t take_byte32(DxfSubclassMap& map, std::string_view marker, std::int32_t code) {
  return static_cast<std::uint8_t>(static_cast<std::uint32_t>(map.take_i32(marker, code)) & 0xFF);
}
inline Color take_color(DxfSubclassMap& map, std::string_view marker, std::int32_t code) {
  return Color::from_aci(map.take_i16(marker, code));
}
// 90, 70, 70 and eight 280 bytes.
Guid take_guid(DxfSubclassMap& map, std::string_view marker);

// Views and view representations.
ViewRep build_view_rep(DxfSubclassMap& map, EntryBudget& budget);
ViewRepSourceMgr build_view_rep_source_mgr(DxfSubclassMap& map);
ViewRepStandard build_view_rep_standard(DxfSubclassMap& map);
ViewRepOrientation build_view_rep_orientation(DxfSubclassMap& map);
ViewRepSectionDefinition build_view_rep_section_definition(DxfSubclassMap& map);
ViewRepModelSpaceViewSelSet build_view_rep_model_space_view_sel_set(DxfSubclassMap& map, EntryBudget& budget);
ViewRepModelSpaceSource build_view_rep_model_space_source(DxfSubclassMap& map);
DetailViewStyle build_detail_view_style(DxfSubclassMap& map);
SectionViewStyle build_section_view_style(DxfSubclassMap& map, EntryBudget& budget);

// Point clouds and coordination models.
PointCloudDefFields read_point_cloud_definition(DxfSubclassMap& map, std::string_view marker);
std::vector<PointCloudColorRamp> read_color_ramps(DxfSubclassMap& map, EntryBudget& budget);
PointCloudColorMap build_point_cloud_color_map(DxfSubclassMap& map, EntryBudget& budget);
NavisworksModelDef build_navisworks_model_def(DxfSubclassMap& map);

// Sections, indexes, filters.
SectionSettings build_section_settings(DxfSubclassMap& map, EntryBudget& budget);
SectionManager build_section_manager(DxfSubclassMap& map, EntryBudget& budget);
SpatialIndex build_spatial_index(DxfSubclassMap& map, EntryBudget& budget);
PartialViewingIndex build_partial_viewing_index(DxfSubclassMap& map, EntryBudget& budget);
LayerFilter build_layer_filter(DxfSubclassMap& map, EntryBudget& budget);

// Render settings, environments, backgrounds, sun.
RenderSettings read_render_settings_base(DxfSubclassMap& map, bool take_predefined);
RenderSettings build_render_settings(DxfSubclassMap& map);
MentalRayRenderSettings build_mental_ray_render_settings(DxfSubclassMap& map);
RapidRTRenderSettings build_rapid_rt_render_settings(DxfSubclassMap& map);
RenderEnvironment build_render_environment(DxfSubclassMap& map);
RenderGlobal build_render_global(DxfSubclassMap& map);
RenderEntry build_render_entry(DxfSubclassMap& map);
SolidBackground build_solid_background(DxfSubclassMap& map);
GradientBackground build_gradient_background(DxfSubclassMap& map);
ImageBackground build_image_background(DxfSubclassMap& map);
GroundPlaneBackground build_ground_plane_background(DxfSubclassMap& map);
SkyBackground build_sky_background(DxfSubclassMap& map);
IBLBackground build_ibl_background(DxfSubclassMap& map);
Sun build_sun(DxfSubclassMap& map);
SunStudy build_sun_study(DxfSubclassMap& map, EntryBudget& budget);

// Data, lights, paths, devices, the VBA project and the rest.
DataLink build_data_link(DxfSubclassMap& map, EntryBudget& budget);
DataTable build_data_table(DxfSubclassMap& map, EntryBudget& budget);
LightList build_light_list(DxfSubclassMap& map, EntryBudget& budget);
MotionPath build_motion_path(DxfSubclassMap& map);
CurvePath build_curve_path(DxfSubclassMap& map);
PointPath build_point_path(DxfSubclassMap& map);
TvDeviceProperties build_tv_device_properties(DxfSubclassMap& map);
VbaProject build_vba_project(DxfSubclassMap& map);
GeomapImage build_geomap_image(DxfSubclassMap& map);
ContextDataManager build_context_data_manager(DxfSubclassMap& map, EntryBudget& budget);

// The kind of an object name (compared upper-cased), built from the map; the monostate for a name
// outside the family.
RenderViewRepData build_render_viewrep_data(std::string_view name, DxfSubclassMap& map, EntryBudget& budget);

// Reads one object of the family after its group 0 pair: the pairs up to the next group 0 pair
// (pushed back), the common data by the family's rules, the kind by the name. Fails only with the
// stream's read error.
CadResult<RenderViewRepObject> read_render_and_viewrep_objects(DxfStreamReader& stream, std::string_view name);

}  // namespace zaruziru::object_reading
