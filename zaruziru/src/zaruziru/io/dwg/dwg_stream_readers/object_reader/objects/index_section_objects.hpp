#pragma once

// The remaining named class objects: spatial and partial-viewing indexes and the layer filter, the
// section manager and section settings, the VBA project, data tables and data links, motion, curve
// and point paths, device properties, the context-data manager, the persistent sub-entity manager,
// and four objects that carry only a class version.

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "zaruziru/embedded/compound_file/compound_file.hpp"
#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/record_values.hpp"

namespace zaruziru {

struct DwgSpatialIndex {
  DwgJulianTimestamp timestamp;
  Vector3 extents_min;
  Vector3 extents_max;
  std::vector<Handle> objects;  // from the data stream

  bool operator==(const DwgSpatialIndex&) const = default;
};

struct DwgLayerFilter {
  std::vector<std::string> layer_names;  // DXF 8

  bool operator==(const DwgLayerFilter&) const = default;
};

struct DwgPartialViewingEntry {
  Vector3 extents_min;
  Vector3 extents_max;
  Handle handle;

  bool operator==(const DwgPartialViewingEntry&) const = default;
};

struct DwgPartialViewingIndex {
  std::int32_t entry_count = 0;  // DXF 90, as read
  bool has_entries = false;      // DXF 290, read only with entries
  std::vector<DwgPartialViewingEntry> entries;

  bool operator==(const DwgPartialViewingIndex&) const = default;
};

// The project's bytes, whole, as a compound file (or unparsed when they hold none).
struct DwgVbaProject {
  CompoundFile project;

  bool operator==(const DwgVbaProject&) const = default;
};

struct DwgSectionManager {
  bool live = false;  // DXF 70
  std::vector<Handle> sections;

  bool operator==(const DwgSectionManager&) const = default;
};

struct DwgSectionGeometrySetting {
  std::array<std::int32_t, 3> values{};  // DXF 90, 91, 92
  Color color;                            // DXF 62
  std::string layer;                      // DXF 8
  std::string linetype;                   // DXF 6
  double linetype_scale = 0.0;            // DXF 40
  std::string plot_style;                 // DXF 1
  std::int32_t line_weight = 0;           // DXF 370, from AC1015
  std::int16_t face_transparency = 0;     // DXF 70
  std::int16_t edge_transparency = 0;     // DXF 71
  std::int16_t hatch_pattern_type = 0;    // DXF 72
  std::string hatch_pattern_name;         // DXF 2
  double hatch_angle = 0.0;               // DXF 41
  double hatch_scale = 0.0;               // DXF 42
  double hatch_spacing = 0.0;             // DXF 43

  bool operator==(const DwgSectionGeometrySetting&) const = default;
};

struct DwgSectionTypeSetting {
  std::int32_t section_type = 0;        // DXF 90
  std::int32_t generation_options = 0;  // DXF 91
  std::vector<Handle> sources;
  Handle destination_block;
  std::string destination_file;
  std::vector<DwgSectionGeometrySetting> geometry_settings;

  bool operator==(const DwgSectionTypeSetting&) const = default;
};

struct DwgSectionSettings {
  std::int32_t current_type = 0;  // DXF 90
  std::vector<DwgSectionTypeSetting> type_settings;  // at most 4

  bool operator==(const DwgSectionSettings&) const = default;
};

// A cell of a column of a type other than those below: a type, a number and a text.
struct DwgDataTableCell {
  std::int32_t type = 0;  // DXF 93
  double number = 0.0;    // DXF 40
  std::string text;       // DXF 3

  bool operator==(const DwgDataTableCell&) const = default;
};

// A cell holds a value of its column's type: 1 an integer (DXF 93), 2 a real (40), 3 a text (3),
// 6 the handle of an object (360).
using DwgDataTableValue = std::variant<std::int32_t, double, std::string, Handle, DwgDataTableCell>;

struct DwgDataTableColumn {
  std::int32_t type = 0;  // DXF 92
  std::string name;       // DXF 2
  std::vector<DwgDataTableValue> cells;

  bool operator==(const DwgDataTableColumn&) const = default;
};

struct DwgDataTable {
  std::int16_t flags = 0;      // DXF 70
  std::int32_t row_count = 0;  // DXF 91, as read
  std::string name;            // DXF 1
  std::vector<DwgDataTableColumn> columns;

  bool operator==(const DwgDataTable&) const = default;
};

struct DwgDataLinkItem {
  Handle handle;
  std::string text;

  bool operator==(const DwgDataLinkItem&) const = default;
};

struct DwgDataLink {
  std::string data_adapter;       // DXF 1
  std::string description;        // DXF 300
  std::string tooltip;            // DXF 301
  std::string connection_string;  // DXF 302
  std::int32_t option = 0;        // DXF 90
  std::int32_t update_option = 0; // DXF 91
  std::int32_t flags = 0;         // DXF 92
  DwgDateTime last_update{};      // DXF 170 to 176
  std::int16_t path_option = 0;   // DXF 177
  std::int32_t status = 0;        // DXF 93
  std::string update_status;      // DXF 304
  std::vector<DwgDataLinkItem> custom_items;
  Handle owner;

  bool operator==(const DwgDataLink&) const = default;
};

struct DwgPersSubentManager {
  std::int32_t class_version = 0;
  std::array<std::int32_t, 2> reserved{};
  std::int32_t declared_steps = 0;     // as read, not a count
  std::int32_t declared_subents = 0;   // as read, not a count
  std::vector<std::int32_t> steps;
  std::vector<std::int32_t> subents;

  bool operator==(const DwgPersSubentManager&) const = default;
};

struct DwgContextDataEntry {
  Handle handle;
  std::string name;  // DXF 3

  bool operator==(const DwgContextDataEntry&) const = default;
};

struct DwgContextDataSubManager {
  Handle handle;
  std::vector<DwgContextDataEntry> entries;

  bool operator==(const DwgContextDataSubManager&) const = default;
};

struct DwgContextDataManager {
  Handle manager;
  std::vector<DwgContextDataSubManager> sub_managers;

  bool operator==(const DwgContextDataManager&) const = default;
};

struct DwgTvDeviceProperties {
  std::int32_t flags = 0;                 // DXF 90
  std::int16_t max_regen_threads = 0;     // DXF 70
  std::int32_t palette = 0;               // DXF 91
  std::array<std::uint64_t, 2> highlight{};  // DXF 160, 161
  std::uint64_t geometry_shader = 0;      // DXF 162
  std::int32_t blending = 0;              // DXF 92
  double anti_aliasing = 0.0;             // DXF 40
  double reserved = 0.0;                  // DXF 41

  bool operator==(const DwgTvDeviceProperties&) const = default;
};

struct DwgMotionPath {
  std::int32_t class_version = 0;
  Handle camera_path;
  Handle target_path;
  Handle view;
  std::int16_t frame_count = 0;
  std::int16_t frames_per_second = 0;
  bool corner_deceleration = false;

  bool operator==(const DwgMotionPath&) const = default;
};

struct DwgCurvePath {
  std::int32_t class_version = 0;
  Handle curve;

  bool operator==(const DwgCurvePath&) const = default;
};

struct DwgPointPath {
  std::int16_t class_version = 0;
  Vector3 point;

  bool operator==(const DwgPointPath&) const = default;
};

// Objects that keep only a class version.
struct DwgAcmeCommandHistory {
  std::int16_t class_version = 0;
  bool operator==(const DwgAcmeCommandHistory&) const = default;
};
struct DwgAcmeScope {
  std::int16_t class_version = 0;
  bool operator==(const DwgAcmeScope&) const = default;
};
struct DwgAcmeStateManager {
  std::int16_t class_version = 0;
  bool operator==(const DwgAcmeStateManager&) const = default;
};
// The options as the program stores them: a BS byte count and the bytes.
struct DwgCsacDocumentOptions {
  std::vector<std::uint8_t> options;
  bool operator==(const DwgCsacDocumentOptions&) const = default;
};

DwgSpatialIndex read_spatial_index(DwgObjectReader& r);
DwgLayerFilter read_layer_filter(DwgObjectReader& r);
DwgPartialViewingIndex read_partial_viewing_index(DwgObjectReader& r);
DwgVbaProject read_vba_project(DwgObjectReader& r);
DwgSectionManager read_section_manager(DwgObjectReader& r);
DwgSectionSettings read_section_settings(DwgObjectReader& r, std::uint8_t family);
DwgDataTable read_data_table(DwgObjectReader& r);
DwgDataLink read_data_link(DwgObjectReader& r);
DwgPersSubentManager read_acdb_pers_subent_manager(DwgObjectReader& r);
DwgContextDataManager read_context_data_manager(DwgObjectReader& r);
DwgTvDeviceProperties read_tv_device_properties(DwgObjectReader& r);
DwgMotionPath read_motion_path(DwgObjectReader& r);
DwgCurvePath read_curve_path(DwgObjectReader& r);
DwgPointPath read_point_path(DwgObjectReader& r);
DwgCsacDocumentOptions read_csac_document_options(DwgObjectReader& r);

}  // namespace zaruziru
