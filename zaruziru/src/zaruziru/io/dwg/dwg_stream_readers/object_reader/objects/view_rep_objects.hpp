#pragma once

// Drawing views of model documentation: the view representation (ACDBVIEWREP) with its model-space
// source, source manager, standard, orientations, section definition and selection set, and the
// detail and section view styles. The source manager, standard, orientation, section definition and
// selection set are read straight into the document's kinds.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"

namespace zaruziru {

// BL, BS, BS and a 64-bit last part read as eight RC, the first the least significant
// (DXF 90, 70, 70 and eight 280).
struct DwgGuid {
  std::uint32_t first = 0;
  std::uint16_t second = 0;
  std::uint16_t third = 0;
  std::uint64_t last = 0;

  bool operator==(const DwgGuid&) const = default;
};

// A 4 x 4 matrix, in reading order.
using DwgTransform = std::array<double, 16>;

struct DwgSketchPair {
  Handle handle;
  bool flag = false;

  bool operator==(const DwgSketchPair&) const = default;
};

struct DwgSketchNurbs {
  bool first_flag = false;
  bool second_flag = false;
  std::int16_t degree = 0;
  double value = 0.0;
  std::array<std::int32_t, 3> counts{};  // of the three lists, as read
  std::array<std::int32_t, 2> knot_values{};
  std::vector<double> knots;
  std::array<std::int32_t, 2> second_list_values{};
  std::vector<double> second_list;
  std::array<std::int32_t, 2> control_point_values{};
  std::vector<Vector3> control_points;

  bool operator==(const DwgSketchNurbs&) const = default;
};

// The curve of a sketch entry by its type: 11 thirteen doubles, 19 and 23 six doubles, 42 a NURBS
// curve, any other type nothing.
using DwgSketchGeometry = std::variant<std::monostate, std::array<double, 13>, std::array<double, 6>, DwgSketchNurbs>;

struct DwgSketchEntry {
  std::array<std::int32_t, 2> values{};
  std::vector<DwgSketchPair> pairs;
  std::int32_t value = 0;
  bool flag = false;
  std::int32_t curve_type = 0;
  DwgSketchGeometry geometry;
  bool final_flag = false;

  bool operator==(const DwgSketchEntry&) const = default;
};

struct DwgSectionPath {
  std::string name;
  std::vector<Handle> handles;  // one more than the count stored

  bool operator==(const DwgSectionPath&) const = default;
};

struct DwgBlockPathEntry {
  std::array<std::uint8_t, 2> bytes{};
  Handle handle;

  bool operator==(const DwgBlockPathEntry&) const = default;
};

struct DwgBlockPath {
  std::string name;
  std::int32_t value = 0;
  std::vector<DwgBlockPathEntry> entries;

  bool operator==(const DwgBlockPath&) const = default;
};

struct DwgViewRep {
  std::array<std::int32_t, 5> header{};
  std::string name;
  std::int32_t scale = 0;
  std::int32_t status = 0;
  std::string description;
  std::uint64_t source_id = 0;
  bool source_enabled = false;
  std::int32_t source_version = 0;
  std::uint64_t model = 0;
  DwgGuid source_guid;
  std::uint8_t geometry_marker_byte = 0;
  DwgTransform transform{};
  std::int32_t transform_version = 0;
  std::uint64_t database = 0;
  std::int32_t geometry_version = 0;
  std::int32_t geometry_marker = 0;
  std::vector<DwgSketchEntry> sketches;
  std::array<Handle, 2> related_objects;
  Handle source_manager;
  std::array<Handle, 2> owned_objects;
  std::array<Handle, 2> optional_objects;
  Vector2 placement;  // raw doubles
  double placement_rotation = 0.0;
  Handle orientation;
  bool active = false;
  std::int16_t projection = 0;
  std::array<Handle, 2> linked_objects;
  std::vector<DwgSectionPath> section_paths;
  std::int32_t action_mode = 0;
  std::optional<Handle> action;  // only with an action mode
  bool has_parent = false;
  Handle parent;
  std::int32_t tail_version = 0;
  std::int32_t tail_state = 0;
  std::uint64_t tail_id = 0;
  std::int32_t block_path_count = 0;
  std::int32_t block_path_version = 0;
  std::uint64_t block_path_id = 0;
  bool block_path_enabled = false;
  std::optional<DwgBlockPath> block_path;  // only when enabled
  Handle style;

  bool operator==(const DwgViewRep&) const = default;
};

struct DwgViewRepModelSpaceSource {
  bool enabled = false;
  std::array<std::int32_t, 6> values{};
  DwgTransform transform{};
  std::int32_t source_version = 0;
  std::int32_t status = 0;
  Handle model;  // from the data stream
  DwgGuid guid;
  std::array<Handle, 2> references;
  std::array<std::int32_t, 2> tail_values{};
  Handle orientation;

  bool operator==(const DwgViewRepModelSpaceSource&) const = default;
};

// The label under a detail or section view, as both view styles describe it.
struct DwgViewLabel {
  Handle text_style;
  Color text_color;
  double text_height = 0.0;
  std::int32_t attachment = 0;
  double offset = 0.0;
  std::int32_t alignment = 0;
  std::string pattern;  // DXF 300

  bool operator==(const DwgViewLabel&) const = default;
};

// Both view styles start with the document's ModelDocViewStyle.

struct DwgDetailViewStyle {
  ModelDocViewStyle base;
  std::int16_t class_version = 0;
  std::int32_t flags = 0;
  Handle identifier_text_style;
  Color identifier_color;
  double identifier_height = 0.0;
  std::string identifier_excluded_characters;
  double identifier_offset = 0.0;
  std::uint8_t identifier_placement = 0;
  Handle arrow_symbol_block;
  Color arrow_symbol_color;
  double arrow_symbol_size = 0.0;
  Handle boundary_linetype;
  std::int32_t boundary_line_weight = 0;
  Color boundary_line_color;
  DwgViewLabel view_label;
  Handle connection_linetype;
  std::int32_t connection_line_weight = 0;
  Color connection_line_color;
  Handle border_linetype;
  std::int32_t border_line_weight = 0;
  Color border_line_color;
  std::uint8_t model_edge = 0;

  bool operator==(const DwgDetailViewStyle&) const = default;
};

struct DwgSectionViewStyle {
  ModelDocViewStyle base;
  std::int16_t class_version = 0;
  std::int32_t flags = 0;
  Handle identifier_text_style;
  Color identifier_color;
  double identifier_height = 0.0;
  Handle arrow_start_symbol_block;
  Handle arrow_end_symbol_block;
  Color arrow_symbol_color;
  double arrow_symbol_size = 0.0;
  std::string identifier_excluded_characters;
  double arrow_symbol_extension_length = 0.0;
  Handle cutting_plane_linetype;
  std::int32_t cutting_plane_line_weight = 0;
  Color cutting_plane_line_color;
  Handle bend_linetype;
  std::int32_t bend_line_weight = 0;
  Color bend_line_color;
  std::array<double, 2> bend_line_lengths{};
  DwgViewLabel view_label;
  Color hatch_color;
  Color hatch_background_color;
  std::string hatch_pattern_name;
  double hatch_scale = 0.0;
  std::int32_t hatch_transparency = 0;
  std::array<bool, 2> reserved_flags{};
  std::int32_t identifier_position = 0;  // not written to DXF
  double identifier_offset = 0.0;        // not written to DXF
  std::int32_t arrow_position = 0;       // not written to DXF
  double end_line_overshoot = 0.0;       // not written to DXF
  std::vector<double> hatch_angles;

  bool operator==(const DwgSectionViewStyle&) const = default;
};

DwgGuid read_guid(DwgObjectReader& r);
DwgViewRep read_view_rep(DwgObjectReader& r);
DwgViewRepModelSpaceSource read_view_rep_model_space_source(DwgObjectReader& r);
ViewRepSourceMgr read_view_rep_source_manager(DwgObjectReader& r);
ViewRepStandard read_view_rep_standard(DwgObjectReader& r);
ViewRepOrientation read_view_rep_orientation(DwgObjectReader& r);
ViewRepSectionDefinition read_view_rep_section_definition(DwgObjectReader& r);
ViewRepModelSpaceViewSelSet read_model_space_view_selection_set(DwgObjectReader& r);
ModelDocViewStyle read_model_doc_view_style(DwgObjectReader& r, CadVersion version);
DwgDetailViewStyle read_detail_view_style(DwgObjectReader& r, CadVersion version);
DwgSectionViewStyle read_section_view_style(DwgObjectReader& r, CadVersion version);

}  // namespace zaruziru
