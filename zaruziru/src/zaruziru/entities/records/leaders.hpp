#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/basic_types/short_string.hpp"
#include "zaruziru/entities/any_entity.hpp"

namespace zaruziru {

// LEADER.
struct Leader : EntityRecord<EntityKind::Leader, Leader> {
  ShortString dimension_style{"Standard"};  // DXF 3
  std::vector<Vector3> vertices;            // DXF 10
  double text_height = 2.5;                 // DXF 40
  double text_width = 0.0;                  // DXF 41
  bool arrowhead_enabled = true;            // DXF 71
  bool spline_path = false;                 // DXF 72
  std::uint8_t annotation_type = 0;         // DXF 73: 0 text, 1 tolerance, 2 block reference, 3 none
  bool hookline_direction = false;          // DXF 74
  bool has_hookline = false;                // DXF 75
  Vector3 normal{0, 0, 1};                  // DXF 210
  Vector3 horizontal_direction{1, 0, 0};    // DXF 211
  Vector3 block_offset;                     // DXF 212
  Vector3 annotation_offset;                // DXF 213
  Handle annotation_handle;                 // DXF 340, 0 for none
  // Values a DWG record holds without a DXF group; 0 or false for a leader made otherwise.
  bool first_flag = false;
  // The end-point projection; (0, 0, 0) stands for the first vertex.
  Vector3 plane_origin;
  double dimension_gap = 0.0;               // AC1012 and AC1014 records only
  double arrowhead_size = 0.0;              // AC1012 and AC1014 records only
  std::int16_t arrowhead_type = 0;          // AC1012 and AC1014 records only
  std::int16_t extra_value = 0;
  std::int16_t by_block_color = 0;          // AC1012 and AC1014 records only
  std::array<bool, 2> r13_flags{};          // AC1012 and AC1014 records only
  std::array<bool, 2> trailing_flags{};

  Leader() = default;
};

struct BreakSegment {
  Vector3 start;
  Vector3 end;

  bool operator==(const BreakSegment&) const = default;
};

struct LineBreakGroup {
  std::vector<BreakSegment> segments;
  std::int32_t index = 0;

  bool operator==(const LineBreakGroup&) const = default;
};

// One "LEADER_LINE{" block of a multileader context.
struct MLeaderLine {
  std::optional<Handle> line_type;          // DXF 340
  std::optional<Handle> arrowhead;          // DXF 341
  std::vector<Vector3> vertices;            // DXF 10
  std::vector<BreakSegment> first_breaks;
  std::vector<LineBreakGroup> break_groups;
  double arrow_size = 0.18;                 // DXF 40
  LineWeight line_weight;                   // DXF 171
  Color color = Color::by_block();          // DXF 92
  std::int32_t index = 0;                   // DXF 91
  std::int32_t first_break_index = 0;
  std::int32_t break_group_count = 0;
  std::int32_t integer_93 = 0;              // DXF 93
  std::uint16_t leader_type = 1;            // DXF 170

  bool operator==(const MLeaderLine&) const = default;
};

// One "LEADER{" block (leader root) of a multileader context.
struct MLeaderBranch {
  std::vector<BreakSegment> breaks;         // DXF 12 / 13
  std::vector<MLeaderLine> lines;
  Vector3 connection_point;                 // DXF 10, the last leader-line point
  Vector3 dogleg_vector{1, 0, 0};           // DXF 11
  double dogleg_length = 0.36;              // DXF 40
  std::int32_t branch_index = 0;            // DXF 90
  std::uint16_t direction_271 = 0;          // DXF 271
  bool has_connection_point = true;         // DXF 290
  bool has_dogleg_vector = true;            // DXF 291

  bool operator==(const MLeaderBranch&) const = default;
};

// The annotation context of a multileader ("CONTEXT_DATA{").
struct MLeaderContext {
  std::optional<Handle> text_style;         // DXF 340
  std::optional<Handle> block_content;      // DXF 341
  std::vector<MLeaderBranch> leaders;
  std::string text_contents;                // DXF 304
  std::vector<double> column_heights;       // DXF 144
  double content_scale = 1.0;               // DXF 40
  Vector3 content_base_point;               // DXF 10
  Vector3 text_normal{0, 0, 1};             // DXF 11
  Vector3 text_location;                    // DXF 12
  Vector3 text_direction{1, 0, 0};          // DXF 13
  double text_rotation = 0.0;               // DXF 42
  double text_height = 0.18;                // DXF 41
  double text_width = 0.0;                  // DXF 43
  double text_boundary_height = 0.0;        // DXF 44
  double line_spacing_factor = 1.0;         // DXF 45
  Vector3 block_normal{0, 0, 1};            // DXF 14
  Vector3 block_position;                   // DXF 15
  Vector3 block_scale{1, 1, 1};             // DXF 16
  double block_rotation = 0.0;              // DXF 46
  double column_width = 0.0;                // DXF 142
  double column_gutter = 0.0;               // DXF 143
  double background_scale = 1.5;            // DXF 141
  Vector3 plane_origin;                     // DXF 110
  Vector3 plane_x_axis{1, 0, 0};            // DXF 111
  Vector3 plane_y_axis{0, 1, 0};            // DXF 112
  double arrowhead_size = 0.18;             // DXF 140
  double landing_gap = 0.09;                // DXF 145
  std::array<double, 16> block_matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // DXF 47
  Color text_color = Color::by_block();         // DXF 90
  Color block_color = Color::by_block();        // DXF 93
  Color background_color = Color::by_block();   // DXF 91
  std::int32_t background_transparency = 0;     // DXF 92
  std::int16_t line_spacing_style = 1;      // DXF 170
  std::int16_t kind_177 = 0;                // DXF 177
  std::int16_t text_attachment = 2;         // DXF 171
  std::int16_t text_align = 0;              // DXF 176
  std::int16_t flow_direction = 1;          // DXF 172
  std::int16_t left_attachment = 2;         // DXF 174
  std::int16_t right_attachment = 2;        // DXF 175
  std::int16_t top_attachment = 9;          // DXF 273
  std::int16_t bottom_attachment = 9;       // DXF 272
  std::int16_t column_type = 0;             // DXF 173
  bool has_text = false;                    // DXF 290
  bool background_color_on = false;         // DXF 291
  bool background_fill_on = false;          // DXF 292
  bool auto_height = false;                 // DXF 293
  bool column_flow_reversed = false;        // DXF 294
  bool word_break = true;                   // DXF 295
  bool has_block = false;                   // DXF 296
  bool plane_normal_reversed = false;       // DXF 297
  // DWG only, without a DXF group: the bit after a text content's word-break flag, and the form in
  // which a context-data object counted its roots (a zero count, five bits, then one or two bits for
  // zero, one or two roots).
  bool extra_text_flag = false;
  bool object_form = false;
  std::uint8_t object_form_bits = 0;

  bool operator==(const MLeaderContext&) const = default;
};

struct MLeaderArrowhead {
  std::int32_t index = 0;           // DXF 94
  bool index_is_zero = false;
  std::optional<Handle> handle;     // DXF 345

  bool operator==(const MLeaderArrowhead&) const = default;
};

struct MLeaderBlockAttribute {
  std::optional<Handle> handle;     // DXF 330, the attribute definition
  std::int16_t index = 0;           // DXF 177
  double width = 0.0;               // DXF 44
  std::string text;                 // DXF 302

  bool operator==(const MLeaderBlockAttribute&) const = default;
};

// MULTILEADER: the entity's own values and its annotation context.
struct MultiLeader : EntityRecord<EntityKind::MultiLeader, MultiLeader> {
  MLeaderContext context;
  std::optional<Handle> leader_style;           // DXF 340
  std::int32_t property_override_flags = 0;     // DXF 90
  std::int16_t leader_line_type = 1;            // DXF 170
  Color leader_line_color = Color::by_block();  // DXF 91
  std::optional<Handle> leader_line_type_handle;  // DXF 341
  LineWeight leader_line_weight;                // DXF 171
  bool enable_landing = true;                   // DXF 290
  bool enable_dogleg = true;                    // DXF 291
  double dogleg_length = 0.36;                  // DXF 41
  std::optional<Handle> arrowhead;              // DXF 342
  double arrowhead_size = 0.18;                 // DXF 42
  double default_text_height = 0.18;            // not written to DXF
  std::int16_t content_type = 2;                // DXF 172
  std::optional<Handle> text_style;             // DXF 343
  std::int16_t text_left_attachment = 2;        // DXF 173
  std::int16_t text_right_attachment = 2;       // DXF 95
  std::int16_t text_angle_type = 1;             // DXF 174
  std::int16_t text_alignment_type = 0;         // DXF 175
  Color text_color = Color::by_block();         // DXF 92
  bool enable_frame_text = false;               // DXF 292
  std::optional<Handle> block_content;          // DXF 344
  Color block_content_color = Color::by_block();  // DXF 93
  Vector3 block_content_scale{1, 1, 1};         // DXF 10
  double block_content_rotation = 0.0;          // DXF 43
  double scale = 1.0;                           // DXF 45
  std::int16_t block_content_connection_type = 0;  // DXF 176
  bool enable_annotation_scale = false;         // DXF 293
  std::vector<MLeaderArrowhead> arrowheads;
  std::vector<MLeaderBlockAttribute> block_attributes;
  double value_44 = 0.18;                       // DXF 44 outside a block attribute
  bool text_direction_negative = false;         // DXF 294
  std::int16_t text_align_in_ipe = 0;           // DXF 178
  std::int16_t text_attachment_point = 2;       // DXF 179
  std::int16_t version = 2;                     // DXF 270
  std::int16_t text_attachment_direction = 0;   // DXF 271
  std::int16_t text_bottom_attachment = 9;      // DXF 272
  std::int16_t text_top_attachment = 9;         // DXF 273
  bool flag_295 = false;                        // DXF 295
  bool extended_to_text = false;
  std::string text_contents;

  MultiLeader() = default;
};

}  // namespace zaruziru
