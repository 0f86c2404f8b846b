/*
 * Declares the structs that the two style decoders fill, and the decoders themselves. Numbers
 * start at zero and flags at false, so a field that a record's version does not store keeps that
 * value after reading.
 */
#pragma once

// MLINESTYLE and MLEADERSTYLE records: the styles of multilines and multileaders.

#include <cstdint>
#include <string>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

struct DwgMLineStyleElement {
  double offset = 0.0;
  Color color;
  // Before AC1032 the linetype's index, read as a signed 16-bit value (0x7FFF stands for ByLayer);
  // from AC1032 the linetype's handle value.
  std::int64_t linetype = 0;

  // Compares the linetype as a bare number. An index and a handle value are different things, so
  // equality says something only for elements read from the same side of AC1032.
  bool operator==(const DwgMLineStyleElement&) const = default;
};

struct DwgMLineStyle {
  std::string name;
  std::string description;
  std::int16_t flags = 0;
  Color fill_color;
  double start_angle = 0.0;
  double end_angle = 0.0;
  std::vector<DwgMLineStyleElement> elements;
};

// The member order is not quite the record's order: annotative is read before
// overwrite_property_value, though it is declared after it. Take the layout from
// read_mleader_style and not from here.
struct DwgMLeaderStyle {
  std::int16_t content_type = 0;
  std::int16_t draw_mleader_order = 0;
  std::int16_t draw_leader_order = 0;
  std::int32_t max_leader_points = 0;
  double first_segment_angle = 0.0;
  double second_segment_angle = 0.0;
  std::int16_t leader_type = 0;
  Color leader_line_color;
  Handle leader_linetype;
  std::int32_t leader_line_weight = 0;  // as read
  bool enable_landing = false;
  double landing_gap = 0.0;
  bool enable_dogleg = false;
  double landing_distance = 0.0;
  std::string description;
  Handle arrow_head_block;
  double arrow_head_size = 0.0;
  std::string default_text;
  Handle text_style;
  std::int16_t left_attachment = 0;
  std::int16_t right_attachment = 0;
  std::int16_t text_angle_type = 0;
  std::int16_t text_alignment_type = 0;
  Color text_color;
  double text_height = 0.0;
  bool text_frame = false;
  bool always_align_text_left = false;
  double align_space = 0.0;
  Handle block_content;
  Color block_color;
  Vector3 block_scale;
  bool enable_block_scale = false;
  double block_rotation = 0.0;
  bool enable_block_rotation = false;
  std::int16_t block_connection_type = 0;
  double scale = 0.0;
  bool overwrite_property_value = false;
  bool annotative = false;
  double break_gap_size = 0.0;
  // A 0 here does not show whether the record stored it or was too old to have the field.
  std::int16_t attachment_direction = 0;  // from AC1024
  std::int16_t bottom_attachment = 0;
  std::int16_t top_attachment = 0;
  bool unnamed_flag = false;  // from AC1027
};

DwgMLineStyle read_mline_style(DwgObjectReader& r, CadVersion version);
// Needs both arguments, since some fields depend on the family and the last flag on the exact
// version.
DwgMLeaderStyle read_mleader_style(DwgObjectReader& r, std::uint8_t family, CadVersion version);

}  // namespace zaruziru
