/*
 * Plain value records, one per object kind, are gathered here into a single variant that
 * RenderViewRepData wraps. A caller asks for a kind with get_if and gets null when another one is
 * held, while dxf_name turns the position of the held alternative into a type name. Records
 * contain their nested parts by value and name other drawing objects by Handle. Equality is member
 * by member down through the lists, so doubles must match exactly and a NaN makes a record unequal
 * to itself. Versions, flags and counts are ordinary fields that nothing here keeps in step with
 * the lists beside them.
 */
#pragma once

// The kinds of the render and view-representation object family: render settings and environments,
// backgrounds, sun and sun study, light lists, paths, device properties, view representations and
// their sources, detail and section view styles, point clouds, coordination models, section settings,
// indexes, the layer filter, data links and tables, the VBA project, the geographic map image, the
// context data manager and a few kinds without data. Each kind is one record; RenderViewRepData holds
// one of them. Values are kept as the file gives them: 0, 0.0, false, empty text or handle 0 where
// the file has none.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/embedded/compound_file/compound_file.hpp"
#include "zaruziru/objects/pers_subent_manager.hpp"

namespace zaruziru {

// A 16-byte identifier: 32-bit, two 16-bit parts and eight bytes.
struct Guid {
  // The integer parts are signed, so a part with its top bit set is held as a negative number:
  // 0xFFFF in data2 is -1. Cast to the unsigned type of the same width before formatting as
  // hexadecimal.
  std::int32_t data1 = 0;
  std::int16_t data2 = 0;
  std::int16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};
  bool operator==(const Guid&) const = default;
};

// A default stamp has month 0 and day 0, which is no calendar date, so test for it before
// converting to a date type. The fields have no range check.
struct DateTimeStamp {
  std::int16_t year = 0;
  std::int16_t month = 0;
  std::int16_t day = 0;
  std::int16_t hour = 0;
  std::int16_t minute = 0;
  std::int16_t second = 0;
  std::int16_t millisecond = 0;
  bool operator==(const DateTimeStamp&) const = default;
};

// --- Indexes, layer filter, document options ---------------------------------------------------

struct SpatialIndex {
  // The moment is split over two integers, so order two indexes by day first and by milliseconds
  // second. A day has 86,400,000 ms, which fits the 32-bit field.
  std::int32_t updated_day = 0;  // Julian day of the last update
  std::int32_t updated_ms = 0;   // milliseconds into that day
  std::array<double, 6> extents{};
  std::vector<Handle> indexed_objects;
  bool operator==(const SpatialIndex&) const = default;
};

struct LayerFilter {
  std::vector<std::string> names;
  bool operator==(const LayerFilter&) const = default;
};

struct PartialViewingEntry {
  Vector3 extents_min;
  Vector3 extents_max;
  Handle object;
  bool operator==(const PartialViewingEntry&) const = default;
};

struct PartialViewingIndex {
  // Stored apart from the list and compared with it: a record with true and no entries differs
  // from one with false and no entries. Code that edits entries has to update this flag too.
  bool has_entries = false;
  std::vector<PartialViewingEntry> entries;
  bool operator==(const PartialViewingIndex&) const = default;
};

struct CsacDocumentOptions {
  std::int16_t class_version = 0;
  // Equality includes these bytes, so an object read from a DWG file with options differs from the
  // same object read from a DXF file, where the list is empty.
  std::vector<std::uint8_t> options;  // DWG: the options as stored, which a DXF file does not hold
  bool operator==(const CsacDocumentOptions&) const = default;
};

// --- VBA project -------------------------------------------------------------------------------

struct VbaProject {
  CompoundFile project;
  // A defaulted comparison needs one on each member. If CompoundFile lost its own, this one would
  // become deleted and the variant that holds the project could no longer be compared.
  bool operator==(const VbaProject&) const = default;
};

// --- Section settings and manager ----------------------------------------------------------------

struct SectionManager {
  bool live = false;
  std::vector<Handle> sections;
  bool operator==(const SectionManager&) const = default;
};

// The ordinal names count fields of one C++ type, not positions in the record: six other fields
// stand between first_double and second_double.
struct SectionGeometrySettings {
  std::int32_t first_value = 0;
  std::int32_t second_value = 0;
  std::int32_t third_value = 0;
  // Colours in this header start as by-block rather than as a zero value, so an untouched record
  // equals one whose colour was set to by-block.
  Color color = Color::by_block();
  std::string layer;
  std::string linetype;
  double first_double = 0.0;
  std::string text_value;
  std::int32_t line_weight = 0;
  std::int16_t first_short = 0;
  std::int16_t second_short = 0;
  std::int16_t third_short = 0;
  std::string name;
  double second_double = 0.0;
  double third_double = 0.0;
  double fourth_double = 0.0;
  bool operator==(const SectionGeometrySettings&) const = default;
};

struct SectionTypeSettings {
  std::int32_t section_type = 0;
  std::int32_t second_value = 0;
  std::vector<Handle> sources;
  Handle destination_block;
  std::string destination_file;
  std::vector<SectionGeometrySettings> geometries;
  bool operator==(const SectionTypeSettings&) const = default;
};

// Settings nest three deep: each type entry has its own sources and geometries. The limit of 4 is
// not enforced by the vector, so code that appends must check it. Nor is current_type tied to a
// position in types; do not index with it unchecked.
struct SectionSettings {
  std::int32_t current_type = 0;
  std::vector<SectionTypeSettings> types;  // at most 4
  bool operator==(const SectionSettings&) const = default;
};

// --- Light list, paths, device properties ---------------------------------------------------------

struct LightListEntry {
  Handle handle;
  std::string name;
  bool operator==(const LightListEntry&) const = default;
};

// An entry keeps the light's name next to its handle, so the two can come to disagree, and
// equality needs both to match as well as the same order of lights.
struct LightList {
  std::int32_t class_version = 0;
  std::vector<LightListEntry> lights;
  bool operator==(const LightList&) const = default;
};

struct MotionPath {
  std::int32_t class_version = 0;
  Handle camera_path;
  Handle target_path;
  Handle view_table_record;
  // Both frame fields are 16-bit integers and start at 0. A duration worked out as frame_count /
  // frame_rate therefore needs a test for 0 and a floating-point division: 100 frames at rate 30
  // give 3 as integers, not 3.33.
  std::int16_t frame_count = 0;
  std::int16_t frame_rate = 0;
  bool corner_deceleration = false;
  bool operator==(const MotionPath&) const = default;
};

struct CurvePath {
  std::int32_t class_version = 0;
  Handle entity;
  bool operator==(const CurvePath&) const = default;
};

struct PointPath {
  // The version is 16 bits wide here and 32 bits in CurvePath, so code written for several records
  // must not assume one type for class_version.
  std::int16_t class_version = 0;
  Vector3 point;
  bool operator==(const PointPath&) const = default;
};

struct TvDeviceProperties {
  std::int32_t flags = 0;
  std::int16_t max_regen_threads = 0;
  std::int32_t palette_highlight_91 = 0;
  std::int64_t palette_highlight_160 = 0;
  std::int64_t palette_highlight_161 = 0;
  std::int64_t geometry_shader = 0;
  std::int32_t blending = 0;
  double antialiasing = 0.0;
  double reserved = 0.0;
  bool operator==(const TvDeviceProperties&) const = default;
};

// --- Sun and sun study ------------------------------------------------------------------------------

struct Sun {
  std::int32_t class_version = 0;
  bool status = false;
  Color color = Color::by_block();
  double intensity = 0.0;
  bool shadows = false;
  // Day and time are separate integers, the same pair that SunStudyDate uses. Unlike the
  // DateTimeStamp fields they need a conversion before they can be shown as a calendar date.
  std::int32_t julian_day = 0;
  std::int32_t time = 0;
  bool daylight_saving = false;
  std::int32_t shadow_type = 0;
  std::int16_t shadow_map_size = 0;
  std::uint8_t shadow_softness = 0;
  bool operator==(const Sun&) const = default;
};

struct SunStudyDate {
  std::int32_t julian_day = 0;
  std::int32_t time = 0;
  bool operator==(const SunStudyDate&) const = default;
};

struct SunStudy {
  std::int32_t class_version = 0;
  std::string setup_name;
  std::string description;
  std::int32_t output_type = 0;
  bool use_subset = false;
  std::string sheet_set_name;
  std::string sheet_subset_name;
  bool select_dates_from_calendar = false;
  // The list of dates and the start, end and interval fields sit side by side, each with its own
  // selection flag. Filling one does not clear the other, so both can hold values at once.
  std::vector<SunStudyDate> dates;
  bool select_range_of_dates = false;
  std::int32_t start_time = 0;
  std::int32_t end_time = 0;
  std::int32_t interval = 0;
  // A vector of bool packs its elements into bits, so indexing gives a proxy and not a bool
  // reference. Write bool h = hours[i]; with auto, h would still refer to the list and change with
  // it.
  std::vector<bool> hours;
  std::int32_t shade_plot_type = 0;
  std::int32_t views_per_page = 0;
  std::int32_t view_rows = 0;
  std::int32_t view_columns = 0;
  double spacing = 0.0;
  bool lock_viewports = false;
  bool label_viewports = false;
  Handle page_setup_wizard;
  Handle view;
  Handle visual_style;
  Handle text_style;
  bool operator==(const SunStudy&) const = default;
};

// --- Render settings ---------------------------------------------------------------------------------

struct RenderSettings {
  std::int32_t class_version = 0;
  std::string name;
  bool fog_enabled = false;
  bool fog_background_enabled = false;
  bool backfaces_enabled = false;
  bool environment_image_enabled = false;
  std::string environment_image_file_name;
  std::string description;
  std::int32_t display_index = 0;
  bool predefined = false;
  bool operator==(const RenderSettings&) const = default;
};

// The shared settings are a member, not a base class, so get_if<RenderSettings>() returns null for
// this kind. Ask for this type and go through base.
struct MentalRayRenderSettings {
  RenderSettings base;
  // Separate from base.class_version: the record carries one version for the shared part and one
  // for its own, and they need not be equal.
  std::int32_t class_version = 0;
  std::int32_t sampling_min = 0;
  std::int32_t sampling_max = 0;
  std::int16_t sampling_filter_type = 0;
  double filter_width = 0.0;
  double filter_height = 0.0;
  std::array<double, 4> sampling_contrast{};  // red, green, blue, alpha
  std::int16_t shadow_mode = 0;
  bool shadow_maps_enabled = false;
  bool ray_tracing_enabled = false;
  std::int32_t ray_trace_depth_reflections = 0;
  std::int32_t ray_trace_depth_refractions = 0;
  std::int32_t ray_trace_depth_max = 0;
  bool global_illumination_enabled = false;
  std::int32_t gi_sample_count = 0;
  bool gi_sample_radius_enabled = false;
  double gi_sample_radius = 0.0;
  std::int32_t gi_photons_per_light = 0;
  std::int32_t photon_trace_depth_reflections = 0;
  std::int32_t photon_trace_depth_refractions = 0;
  std::int32_t photon_trace_depth_max = 0;
  bool final_gathering_enabled = false;
  std::int32_t fg_ray_count = 0;
  // Each radius has an enable flag of its own and can hold a number while that flag is false, so
  // test the flag rather than comparing the radius with 0.0.
  bool fg_sample_radius_min_enabled = false;
  bool fg_sample_radius_max_enabled = false;
  bool fg_sample_radius_in_pixels = false;
  double fg_sample_radius_min = 0.0;
  double fg_sample_radius_max = 0.0;
  double light_luminance_scale = 0.0;
  std::int16_t diagnostic_mode = 0;
  std::int16_t diagnostic_grid_mode = 0;
  double diagnostic_grid_size = 0.0;
  std::int16_t diagnostic_photon_mode = 0;
  std::int16_t diagnostic_bsp_mode = 0;
  bool export_mi_enabled = false;
  std::string mr_description;
  std::int32_t tile_size = 0;
  std::int16_t tile_order = 0;
  std::int32_t memory_limit = 0;
  bool diagnostic_samples_mode = false;
  double energy_multiplier = 0.0;
  bool operator==(const MentalRayRenderSettings&) const = default;
};

// Built like MentalRayRenderSettings, with the shared part in base and a second class_version. The
// filter fields repeat names used there but are declared separately, so a change to one does not
// reach the other.
struct RapidRTRenderSettings {
  RenderSettings base;  // `predefined` comes from the RapidRT part
  std::int32_t class_version = 0;
  std::int32_t render_target = 0;
  std::int32_t render_level = 0;
  std::int32_t render_time = 0;
  std::int32_t lighting_model = 0;
  std::int32_t filter_type = 0;
  double filter_width = 0.0;
  double filter_height = 0.0;
  bool operator==(const RapidRTRenderSettings&) const = default;
};

// --- Render environment, global, entries -------------------------------------------------------------

struct RenderEnvironment {
  std::int32_t class_version = 0;
  bool fog_enabled = false;
  bool fog_background_enabled = false;
  // Colours take three forms in this header: separate bytes here, packed integers in the
  // backgrounds, and Color elsewhere. They need converting before they can be compared with each
  // other.
  std::array<std::uint8_t, 3> fog_color{};  // red, green, blue
  double fog_density_near = 0.0;
  double fog_density_far = 0.0;
  double near_distance = 0.0;
  double far_distance = 0.0;
  bool environment_image_enabled = false;
  std::string environment_image_file_name;
  bool operator==(const RenderEnvironment&) const = default;
};

struct RenderGlobal {
  std::int32_t class_version = 0;
  std::int32_t render_procedure = 0;
  std::int32_t render_destination = 0;
  bool save_enabled = false;
  std::string save_file_name;
  // Widen before multiplying the two sizes. An image of 50,000 by 50,000 has 2,500,000,000 pixels,
  // more than the 2,147,483,647 a signed 32-bit integer holds.
  std::int32_t image_width = 0;
  std::int32_t image_height = 0;
  bool predefined_presets_first = false;
  bool high_info_level = false;
  bool operator==(const RenderGlobal&) const = default;
};

struct RenderEntry {
  std::int32_t class_version = 0;
  std::string image_file_name;
  std::string preset_name;
  std::string view_name;
  std::int32_t dimension_x = 0;
  std::int32_t dimension_y = 0;
  DateTimeStamp start_time;
  DateTimeStamp end_time;
  // Stored as its own value and not worked out from start_time and end_time, so changing either
  // stamp leaves it as it was.
  double render_time = 0.0;
  std::int32_t memory_amount = 0;
  std::int32_t material_count = 0;
  std::int32_t light_count = 0;
  std::int32_t triangle_count = 0;
  std::int32_t display_index = 0;
  bool operator==(const RenderEntry&) const = default;
};

// --- Backgrounds (colours are packed 32-bit values as the file gives them) ---------------------------

struct SolidBackground {
  std::int32_t class_version = 0;
  // The packed value is signed, so one with its top bit set is negative. Shifting 0xC2000000 right
  // by 24 as signed gives -62 instead of 194; convert to an unsigned type first.
  std::int32_t color = 0;
  bool operator==(const SolidBackground&) const = default;
};

struct GradientBackground {
  std::int32_t class_version = 0;
  std::int32_t color_top = 0;
  std::int32_t color_middle = 0;
  std::int32_t color_bottom = 0;
  double horizon = 0.0;
  double height = 0.0;
  double rotation = 0.0;
  bool operator==(const GradientBackground&) const = default;
};

struct ImageBackground {
  std::int32_t class_version = 0;
  std::string file_name;
  bool fit_to_screen = false;
  bool maintain_aspect_ratio = false;
  bool use_tiling = false;
  double offset_x = 0.0;
  double offset_y = 0.0;
  // A default record has scales of 0.0, not 1.0, so code that builds a background from nothing has
  // to set both.
  double scale_x = 0.0;
  double scale_y = 0.0;
  bool operator==(const ImageBackground&) const = default;
};

struct GroundPlaneBackground {
  std::int32_t class_version = 0;
  std::int32_t color_sky_zenith = 0;
  std::int32_t color_sky_horizon = 0;
  std::int32_t color_underground_horizon = 0;
  std::int32_t color_underground_azimuth = 0;
  std::int32_t color_near = 0;
  std::int32_t color_far = 0;
  bool operator==(const GroundPlaneBackground&) const = default;
};

struct SkyBackground {
  std::int32_t class_version = 0;
  // The sky record has no colours of its own; it names the sun object by handle, so that object
  // has to be looked up separately, and handle 0 means there is none to look up.
  Handle sun;
  bool operator==(const SkyBackground&) const = default;
};

struct IBLBackground {
  std::int32_t class_version = 0;
  bool enabled = false;
  std::string image_name;
  double rotation = 0.0;
  bool display_image = false;
  // Names another background by handle. Code that follows such links should stop at handle 0 and
  // at a background it has already visited.
  Handle secondary_background;
  bool operator==(const IBLBackground&) const = default;
};

// --- Point clouds and coordination models -------------------------------------------------------------

struct PointCloudDefFields {
  std::int32_t version = 0;
  std::string file;
  bool loaded = false;
  std::int64_t point_count = 0;
  Vector3 extents_min;
  Vector3 extents_max;
  bool operator==(const PointCloudDefFields&) const = default;
};

// A type of its own over the shared fields, because the variant is searched by type: std::get_if
// compiles only when the type occurs exactly once among the alternatives. An alias for
// PointCloudDefFields here and in PointCloudDefEx would break that.
struct PointCloudDef : PointCloudDefFields {
  bool operator==(const PointCloudDef&) const = default;
};

struct PointCloudDefEx : PointCloudDefFields {
  bool operator==(const PointCloudDefEx&) const = default;
};

struct PointCloudDefReactor {
  std::int32_t version = 0;
  bool operator==(const PointCloudDefReactor&) const = default;
};

struct PointCloudDefReactorEx {
  std::int32_t version = 0;
  bool operator==(const PointCloudDefReactorEx&) const = default;
};

struct PointCloudColorRamp {
  std::int16_t version = 0;
  std::vector<std::string> entries;
  bool operator==(const PointCloudColorRamp&) const = default;
};

// The three defaults are texts, not positions, so inserting or removing a ramp does not renumber
// them. Both lists use the same ramp type, and only the list a ramp stands in tells its use.
struct PointCloudColorMap {
  std::int16_t version = 0;
  std::string default_intensity;
  std::string default_elevation;
  std::string default_classification;
  std::vector<PointCloudColorRamp> ramps;
  std::vector<PointCloudColorRamp> classification_ramps;
  bool operator==(const PointCloudColorMap&) const = default;
};

struct NavisworksModelDef {
  std::int16_t flags = 0;
  std::string path;
  bool status = false;
  Vector3 extents_min;
  Vector3 extents_max;
  bool host_visible = false;
  bool operator==(const NavisworksModelDef&) const = default;
};

// --- Context data manager, data link and table, persistent subentity manager, map image -------------

struct ContextDataEntry {
  Handle handle;
  std::string name;
  bool operator==(const ContextDataEntry&) const = default;
};

struct ContextDataSubManager {
  Handle handle;
  std::vector<ContextDataEntry> entries;
  bool operator==(const ContextDataSubManager&) const = default;
};

// Entries hang two levels down: the manager lists sub-managers, and each of these lists its own
// entries. A sub-manager without entries still counts in a comparison.
struct ContextDataManager {
  Handle object_context;
  std::vector<ContextDataSubManager> sub_managers;
  bool operator==(const ContextDataManager&) const = default;
};

// Positional braces take the text first here, but the handle first in LightListEntry and
// ContextDataEntry.
struct CustomDataEntry {
  std::string text;
  Handle handle;
  bool operator==(const CustomDataEntry&) const = default;
};

struct DataLink {
  std::string data_adapter;
  std::string description;
  std::string tooltip;
  std::string connection_string;
  std::int32_t option = 0;
  std::int32_t update_option = 0;
  std::int32_t flags = 0;
  DateTimeStamp update_time;
  std::int16_t path_option = 0;
  std::int32_t update_status = 0;
  std::string update_status_message;
  std::vector<CustomDataEntry> custom_data;
  Handle hard_owner;
  bool operator==(const DataLink&) const = default;
};

// A cell has a slot for each form of value instead of a variant, and the type stands once on the
// column. All four slots are compared, so a value left behind in an unused slot makes two cells
// unequal.
struct DataTableCell {
  std::int32_t int_value = 0;
  double double_value = 0.0;
  std::string text_value;
  // The record a cell of an object column names (DWG only; DXF has no group for it).
  Handle object;
  bool operator==(const DataTableCell&) const = default;
};

struct DataTableColumn {
  std::int32_t column_type = 0;
  std::string name;
  std::vector<DataTableCell> cells;
  bool operator==(const DataTableColumn&) const = default;
};

struct DataTable {
  std::int16_t flags = 0;
  // The table is stored by column: row r of column c is columns[c].cells[r]. Bound r by the size
  // of that cell list and not by this number. With a row_count of 5 and a column of 3 cells, rows
  // 3 and 4 do not exist there.
  std::int32_t row_count = 0;  // as read
  std::string name;
  std::vector<DataTableColumn> columns;
  bool operator==(const DataTable&) const = default;
};

// The persistent subentity manager; the DXF reader reads it with the associative family.
struct GeomapImage {
  std::int32_t class_version = 0;
  Vector3 origin;
  Vector2 size;  // width, height
  std::int16_t display_properties = 0;
  bool clipping_enabled = false;
  // These three are unsigned bytes, which a C++ output stream prints as characters; cast them to
  // int to print numbers.
  std::uint8_t brightness = 0;
  std::uint8_t contrast = 0;
  std::uint8_t fade = 0;
  bool operator==(const GeomapImage&) const = default;
};

// --- View styles ---------------------------------------------------------------------------------------

struct ModelDocViewStyle {
  std::int16_t base_version = 0;
  std::string description;
  bool modified = false;
  std::string display_name;
  std::int32_t base_flags = 0;
  bool operator==(const ModelDocViewStyle&) const = default;
};

struct DetailViewStyle {
  ModelDocViewStyle base;
  std::int32_t flags = 0;
  Handle identifier_style;
  Color identifier_color = Color::by_block();
  double identifier_height = 0.0;
  Handle arrow_symbol;
  Color arrow_color = Color::by_block();
  double arrow_size = 0.0;
  std::string identifier_excluded;
  double identifier_offset = 0.0;
  // One byte here, but a 32-bit integer in SectionViewStyle, so shared code for the two styles
  // must not bind both to one reference type.
  std::uint8_t identifier_placement = 0;
  Handle boundary_linetype;
  std::int32_t boundary_line_weight = 0;
  Color boundary_color = Color::by_block();
  Handle label_style;
  Color label_color = Color::by_block();
  double label_height = 0.0;
  std::int32_t label_attachment = 0;
  double label_offset = 0.0;
  std::int32_t label_alignment = 0;
  std::string label_pattern;
  std::int16_t version = 0;
  Handle connection_linetype;
  std::int32_t connection_line_weight = 0;
  Color connection_color = Color::by_block();
  Handle border_linetype;
  std::int32_t border_line_weight = 0;
  Color border_color = Color::by_block();
  std::uint8_t model_edge = 0;
  bool operator==(const DetailViewStyle&) const = default;
};

// Many fields carry the same names as in DetailViewStyle, but only base is really shared. A change
// to the identifier, arrow or label fields of one style has to be repeated in the other by hand.
struct SectionViewStyle {
  ModelDocViewStyle base;
  std::int32_t flags = 0;
  Handle identifier_style;
  Color identifier_color = Color::by_block();
  double identifier_height = 0.0;
  // The two ends of the arrow line have separate symbols but share one colour and one size.
  Handle arrow_start_symbol;
  Handle arrow_end_symbol;
  Color arrow_color = Color::by_block();
  double arrow_size = 0.0;
  std::string identifier_excluded;
  double arrow_extension = 0.0;
  std::int32_t identifier_placement = 0;
  double identifier_offset = 0.0;
  std::int32_t arrow_placement = 0;
  Handle plane_linetype;
  std::int32_t plane_line_weight = 0;
  Color plane_color = Color::by_block();
  Handle bend_linetype;
  std::int32_t bend_line_weight = 0;
  Color bend_color = Color::by_block();
  double bend_length = 0.0;
  double end_overshoot = 0.0;
  double end_length = 0.0;
  Handle label_style;
  Color label_color = Color::by_block();
  double label_height = 0.0;
  std::int32_t label_attachment = 0;
  double label_offset = 0.0;
  std::int32_t label_alignment = 0;
  std::string label_pattern;
  Color hatch_color = Color::by_block();
  Color hatch_background = Color::by_block();
  std::string hatch_pattern;
  double hatch_scale = 0.0;
  std::int32_t hatch_transparency = 0;
  std::vector<double> hatch_angles;
  std::int16_t version = 0;
  bool first_flag = false;
  bool second_flag = false;
  bool operator==(const SectionViewStyle&) const = default;
};

// --- Kinds without data of their own ----------------------------------------------------------------------

struct AcMeCommandHistory {
  // The three version-only records have identical contents. They stay separate types because the
  // alternative that is held is what tells the kinds apart.
  std::int16_t class_version = 0;
  bool operator==(const AcMeCommandHistory&) const = default;
};

struct AcMeScope {
  std::int16_t class_version = 0;
  bool operator==(const AcMeScope&) const = default;
};

struct AcMeStateMgr {
  std::int16_t class_version = 0;
  bool operator==(const AcMeStateMgr&) const = default;
};

// --- View-representation objects -------------------------------------------------------------------------

struct ViewRepSourceMgr {
  bool has_source = false;
  Handle source;
  std::int32_t status = 0;
  bool operator==(const ViewRepSourceMgr&) const = default;
};

struct ViewRepStandard {
  std::array<std::int32_t, 6> values{};
  bool operator==(const ViewRepStandard&) const = default;
};

// Without fields, two of these are always equal. The kind itself is the information, and it still
// differs from the monostate, which means that no kind was recorded.
struct ViewRepOrientationDef {
  bool operator==(const ViewRepOrientationDef&) const = default;
};

struct ViewRepOrientation {
  Vector3 camera;
  Vector3 target;
  Vector3 normal;
  bool operator==(const ViewRepOrientation&) const = default;
};

struct ViewRepSectionDefinition {
  std::int32_t version = 0;
  double depth = 0.0;
  // Integers rather than bool: a value such as 2 stays 2, where a bool would turn it into true.
  std::array<std::int32_t, 2> flags{};
  bool operator==(const ViewRepSectionDefinition&) const = default;
};

struct ViewRepModelSpaceViewSelSet {
  std::int32_t version = 0;
  std::vector<Handle> entities;
  bool operator==(const ViewRepModelSpaceViewSelSet&) const = default;
};

struct ViewRepModelSpaceSource {
  bool enabled = false;
  std::array<std::int32_t, 6> values{};
  // Starts as sixteen zeros, not as the identity. Applied as it stands it would send every point
  // to the origin, so set it before use.
  std::array<double, 16> transform{};
  std::int32_t source_version = 0;
  std::int32_t status = 0;
  Handle model;
  Guid guid;
  std::array<Handle, 2> references{};
  std::array<std::int32_t, 2> tail{};
  Handle orientation;
  bool operator==(const ViewRepModelSpaceSource&) const = default;
};

// --- The view representation ------------------------------------------------------------------------------

struct SketchMember {
  Handle entity;
  bool flag = false;
  bool operator==(const SketchMember&) const = default;
};

// Loop over entries.size() and never over count. A count of -3 gives no entries and a count of
// 250,000 gives 100,000, while the field itself keeps -3 or 250,000. Code that changes entries has
// to bring count into line.
template <class T>
struct CountedList {
  std::int32_t count = 0;  // as read
  std::int32_t first_extra = 0;
  std::int32_t second_extra = 0;
  std::vector<T> entries;  // as many as the count clamped to 0..100,000
  bool operator==(const CountedList&) const = default;
};

struct SketchThreePoints {
  // Starts at the number of this shape instead of 0, so a value built in memory already carries
  // its code. It has to keep matching the variant alternative that holds it.
  std::int32_t code = 11;
  std::array<Vector3, 3> points{};
  std::array<double, 4> values{};
  bool operator==(const SketchThreePoints&) const = default;
};

struct SketchTwoPoints {
  // Two codes share this layout, so the alternative held in SketchGeometry does not tell them
  // apart. Keep the code when copying field by field; a fresh value would turn a 23 into 19.
  std::int32_t code = 19;  // 19 or 23
  Vector3 first;
  Vector3 second;
  bool operator==(const SketchTwoPoints&) const = default;
};

struct SketchCountedLists {
  std::int32_t code = 42;
  std::array<bool, 2> flags{};
  std::int32_t value = 0;
  double real_value = 0.0;
  // Each of the three lists has its own count and extras, so their lengths can differ. Do not use
  // the size of one to index another.
  CountedList<double> first_reals;
  CountedList<double> second_reals;
  CountedList<Vector3> points;
  bool operator==(const SketchCountedLists&) const = default;
};

using SketchGeometry = std::variant<SketchThreePoints, SketchTwoPoints, SketchCountedLists>;

struct ViewRepSketch {
  std::array<std::int32_t, 2> leading_values{};
  std::vector<SketchMember> members;
  std::int32_t middle_value = 0;
  bool first_flag = false;
  // The optional is what expresses no geometry: a default SketchGeometry would already hold a
  // SketchThreePoints with code 11. Test the optional first, then ask the variant for the shape.
  std::optional<SketchGeometry> geometry;
  bool last_flag = false;
  bool operator==(const ViewRepSketch&) const = default;
};

struct SectionPath {
  std::string name;
  std::vector<Handle> handles;
  bool operator==(const SectionPath&) const = default;
};

struct BlockPathEntry {
  std::uint8_t first_byte = 0;
  std::uint8_t second_byte = 0;
  Handle target;
  bool operator==(const BlockPathEntry&) const = default;
};

struct BlockPath {
  std::string name;
  std::int32_t value = 0;
  std::vector<BlockPathEntry> entries;
  bool operator==(const BlockPath&) const = default;
};

// Sketches, section paths and the block path are contained by value, so copying the record copies
// them as well, while handles still name the same objects. Several values come with a separate
// flag, such as has_parent with parent, and both have to be set together.
struct ViewRep {
  std::array<std::int32_t, 5> header_values{};
  std::string name;
  std::int32_t scale = 0;
  std::int32_t status = 0;
  std::string description;
  std::int64_t source_id = 0;
  bool source_enabled = false;
  std::int32_t source_version = 0;
  // A plain integer and not a Handle, unlike model in ViewRepModelSpaceSource. Code that collects
  // or renumbers Handle fields will not see it.
  std::int64_t source_model = 0;
  Guid source_guid;
  std::uint8_t geometry_marker = 0;
  std::array<double, 16> transform{};
  std::int32_t transform_version = 0;
  std::int64_t database_id = 0;
  std::int32_t geometry_version = 0;
  std::int32_t geometry_marker_id = 0;
  std::vector<ViewRepSketch> sketches;
  std::array<Handle, 2> related{};
  Handle source_manager;
  std::array<Handle, 2> owned{};
  // An ordinary array of two handles despite the field's name. It always has both elements, and
  // handle 0 marks one that is not set.
  std::array<Handle, 2> optional{};
  Vector2 position;
  double rotation = 0.0;
  Handle orientation;
  bool active = false;
  std::int16_t projection = 0;
  std::array<Handle, 2> linked{};
  std::vector<SectionPath> section_paths;
  std::int32_t mode = 0;
  // An empty optional and a handle of 0 are different states here and compare unequal, so test for
  // presence before reading the handle.
  std::optional<Handle> action;
  bool has_parent = false;
  Handle parent;
  std::int32_t tail_version = 0;
  std::int32_t tail_state = 0;
  std::int64_t tail_id = 0;
  std::int32_t path_count = 0;  // as read; sizes no list
  std::int32_t block_path_version = 0;
  std::int64_t block_path_id = 0;
  bool block_path_enabled = false;
  // Independent of block_path_enabled, which can be true while no path is held. Check the optional
  // itself before using its entries.
  std::optional<BlockPath> block_path;
  Handle style;
  bool operator==(const ViewRep&) const = default;
};

// --- The union ---------------------------------------------------------------------------------------------

// One kind of the family. The alternatives stand in the order of MiscObjectKind, whose member 0
// (Other: no kind recorded) is the monostate.
using RenderViewRepVariant =
    std::variant<std::monostate, SpatialIndex, LayerFilter, PartialViewingIndex, VbaProject, SectionManager,
                 SectionSettings, LightList, Sun, RenderSettings, MentalRayRenderSettings, RapidRTRenderSettings,
                 GradientBackground, GroundPlaneBackground, IBLBackground, ImageBackground, SkyBackground,
                 SolidBackground, RenderEntry, RenderEnvironment, RenderGlobal, MotionPath, CurvePath, PointPath,
                 TvDeviceProperties, PointCloudDef, PointCloudDefEx, PointCloudDefReactor, PointCloudDefReactorEx,
                 PointCloudColorMap, NavisworksModelDef, ContextDataManager, SunStudy, DataTable, DataLink,
                 PersSubentManager, GeomapImage, DetailViewStyle, SectionViewStyle, AcMeCommandHistory, AcMeScope,
                 AcMeStateMgr, CsacDocumentOptions, ViewRepSourceMgr, ViewRepStandard, ViewRepOrientationDef,
                 ViewRepOrientation, ViewRepSectionDefinition, ViewRepModelSpaceViewSelSet, ViewRep,
                 ViewRepModelSpaceSource>;

// The variant takes at least the size of its largest alternative even when it holds a small one
// such as CurvePath, so pass this by reference.
struct RenderViewRepData {
  // A new kind has to go to the same position in the variant and in MiscObjectKind. With the
  // monostate at 0, Sun has index 8, and dxf_name casts that 8 straight to the enumeration. A
  // default record holds the monostate.
  RenderViewRepVariant value;

  // The DXF type name the kind reports (for some kinds not the name that was read: an
  // IBL_BACKGROUND reports RAPIDRTRENDERENVIRONMENT); the empty text for the monostate.
  std::string_view dxf_name() const;

  // The type must be an alternative itself: parts such as ModelDocViewStyle or PointCloudDefFields
  // do not compile here. The pointer leads into value and becomes invalid once another kind is
  // assigned.
  template <class T>
  const T* get_if() const {
    return std::get_if<T>(&value);
  }
  // Allows editing the held record in place. It cannot change the kind; assign to value for that.
  template <class T>
  T* get_if() {
    return std::get_if<T>(&value);
  }
  // Records of different kinds are unequal whatever their fields hold, and two monostates are
  // equal.
  bool operator==(const RenderViewRepData&) const = default;
};

}  // namespace zaruziru
