#pragma once

// MULTILEADER records and the annotation context that holds most of a multileader: its leader
// roots and lines, its text or block content and its placement. The context reader also serves
// the multileader context-data objects, where the context stands alone.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

struct DwgLeaderBreak {
  Vector3 start;
  Vector3 end;

  bool operator==(const DwgLeaderBreak&) const = default;
};

struct DwgLeaderLine {
  std::vector<Vector3> vertices;
  // The segment index and breaks of the line's first break group; the other groups are not kept.
  std::int32_t segment_index = 0;
  std::vector<DwgLeaderBreak> breaks;
  std::int32_t line_index = 0;
  std::uint8_t leader_type = 1;  // 0 none, 1 straight, 2 spline
  Color line_color = Color::by_block();
  Handle line_type;
  LineWeight line_weight = LineWeight::by_block();
  double arrowhead_size = 0.0;
  Handle arrowhead_block;
  std::int32_t override_flags = 0;

  bool operator==(const DwgLeaderLine&) const = default;
};

struct DwgLeaderRoot {
  bool content_valid = false;
  bool second_flag = false;
  Vector3 connection_point;
  Vector3 direction;
  std::vector<DwgLeaderBreak> breaks;
  std::int32_t leader_index = 0;
  double landing_distance = 0.0;
  std::vector<DwgLeaderLine> lines;
  bool attachment_direction = false;  // the value 1 (from AC1024)

  bool operator==(const DwgLeaderRoot&) const = default;
};

struct DwgMLeaderText {
  std::string label;
  Vector3 normal;
  Handle text_style;
  Vector3 location;
  Vector3 direction;
  double rotation = 0.0;
  double boundary_width = 0.0;
  double boundary_height = 0.0;
  double line_spacing_factor = 0.0;
  std::int16_t line_spacing_style = 1;  // 2 as read, anything else 1
  Color color;
  std::int16_t alignment = 2;           // 1 and 3 as read, anything else 2
  std::int16_t flow_direction = 1;      // 5 and 3 as read, anything else 1
  Color background_color;
  double background_scale_factor = 1.5;
  std::int32_t background_transparency = 0;
  bool background_fill = false;
  bool background_mask_fill = false;
  std::int16_t column_type = 0;
  bool text_height_automatic = false;
  double column_width = 0.0;
  double column_gutter = 0.0;
  bool column_flow_reversed = false;
  std::vector<double> column_sizes;
  bool word_break = false;
  bool further_flag = false;

  bool operator==(const DwgMLeaderText&) const = default;
};

struct DwgMLeaderBlock {
  Handle block_record;
  Vector3 normal;
  Vector3 location;
  Vector3 scale;
  double rotation = 0.0;
  Color color;
  std::array<double, 16> transform{};  // in reading order

  bool operator==(const DwgMLeaderBlock&) const = default;
};

struct DwgMLeaderContext {
  std::vector<DwgLeaderRoot> roots;
  double overall_scale = 0.0;
  Vector3 content_base_point;
  double text_height = 0.0;
  double arrowhead_size = 0.0;
  double landing_gap = 0.0;
  std::int16_t text_left_attachment = 2;   // 0 to 10, any other value 2
  std::int16_t text_right_attachment = 2;  // 0 to 10, any other value 2
  std::int16_t text_alignment_type = 0;    // 0, 1 or 2, any other value 0
  bool attachment_type = false;            // the value 1
  std::optional<DwgMLeaderText> text;
  std::optional<DwgMLeaderBlock> block;
  Vector3 base_point;
  Vector3 base_direction;
  Vector3 base_vertical;
  bool normal_reversed = false;
  std::int16_t text_top_attachment = 9;     // DXF 273
  std::int16_t text_bottom_attachment = 9;  // DXF 272
  // A standalone context whose root count was 0 or less stores its roots in a compact form.
  bool compact_form = false;
  std::uint8_t compact_value = 0;  // its five bits, the first read the lowest

  bool operator==(const DwgMLeaderContext&) const = default;
};

struct DwgMLeaderArrowhead {
  bool is_default = false;
  Handle arrowhead;
  std::int32_t position = 0;  // in the list

  bool operator==(const DwgMLeaderArrowhead&) const = default;
};

struct DwgMLeaderBlockLabel {
  Handle attribute_definition;
  std::string text;
  std::int16_t ui_index = 0;
  double width = 0.0;

  bool operator==(const DwgMLeaderBlockLabel&) const = default;
};

struct DwgMultiLeader {
  std::int16_t class_version = 2;
  DwgMLeaderContext context;
  Handle leader_style;
  std::int32_t property_override_flags = 0;
  std::int16_t leader_type = 0;
  Color leader_line_color;
  Handle leader_line_type;
  std::int32_t leader_line_weight = 0;
  bool landing_enabled = false;
  bool dogleg_enabled = false;
  double landing_distance = 0.0;
  Handle arrowhead_block;
  double arrowhead_size = 0.0;
  std::int16_t content_type = 0;
  Handle text_style;
  std::int16_t text_left_attachment = 0;
  std::int16_t text_right_attachment = 0;
  std::int16_t text_angle_type = 0;
  std::int16_t text_alignment_type = 0;
  Color text_color;
  bool text_frame = false;
  Handle block_content;
  Color block_color;
  Vector3 block_scale;
  double block_rotation = 0.0;
  std::int16_t block_connection_type = 0;
  bool annotative_scale = false;
  std::vector<DwgMLeaderArrowhead> arrowheads;  // before AC1024
  std::vector<DwgMLeaderBlockLabel> block_labels;
  bool text_direction_negative = false;
  std::int16_t ipe_alignment = 0;
  std::int16_t justification = 0;
  double scale_factor = 0.0;
  std::int32_t attachment_direction = 0;      // from AC1024
  std::int16_t text_bottom_attachment = 9;    // DXF 272, from AC1024
  std::int16_t text_top_attachment = 9;       // DXF 273, from AC1024
  bool extended_to_text = false;              // from AC1027

  bool operator==(const DwgMultiLeader&) const = default;
};

// Version family: 0 AC1012/AC1014, 1 AC1015, 2 AC1018, 3 AC1021, 4 AC1024 and later.
DwgMultiLeader read_multileader(DwgObjectReader& r, std::uint8_t family, CadVersion version);

// `standalone`: the context is a record of its own (a context-data object), not part of a
// MULTILEADER; only then may its roots come in the compact form.
DwgMLeaderContext read_mleader_context(DwgObjectReader& r, std::uint8_t family, bool standalone);

}  // namespace zaruziru
