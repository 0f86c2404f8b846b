#pragma once

// Bodies of block references (INSERT, MINSERT; also the start of ACAD_TABLE) and of paper-space
// viewport entities (VIEWPORT). The viewport's handles (frozen layers and the rest) follow in the
// handle stream and are read by the builder.

#include <cstdint>
#include <string>

#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

struct DwgInsert {
  Vector3 insertion_point;
  Vector3 scale{1, 1, 1};
  double rotation = 0.0;
  Vector3 extrusion{0, 0, 1};
  bool has_attributes = false;
  // From AC1018, a reference with attributes counts the objects it owns (its ATTRIB records; their
  // handles and the SEQEND's follow in the handle stream, read by record_lists::read_owned_records).
  std::uint32_t owned_count = 0;
  Handle block_header;

  bool operator==(const DwgInsert&) const = default;
};

struct DwgMInsert {
  DwgInsert insert;
  std::int16_t column_count = 0;
  std::int16_t row_count = 0;
  double column_spacing = 0.0;
  double row_spacing = 0.0;

  bool operator==(const DwgMInsert&) const = default;
};

struct DwgViewport {
  Vector3 center;
  double width = 0.0;
  double height = 0.0;
  Vector3 view_target;
  Vector3 view_direction;
  double twist_angle = 0.0;
  double view_height = 0.0;
  double lens_length = 0.0;
  double front_clip = 0.0;
  double back_clip = 0.0;
  double snap_angle = 0.0;
  Vector2 view_center;
  Vector2 snap_base;
  Vector2 snap_spacing;
  Vector2 grid_spacing;
  std::int16_t circle_zoom = 0;
  std::int16_t grid_major = 0;  // from AC1021
  // How many frozen-layer handles lead the handle stream's viewport handles; bounded by what the
  // record can hold.
  std::int32_t frozen_layer_count = 0;
  std::int32_t status_flags = 0;
  std::string style_sheet;
  std::uint8_t render_mode = 0;
  bool ucs_at_origin = false;
  bool ucs_per_viewport = false;
  Vector3 ucs_origin;
  Vector3 ucs_x_axis;
  Vector3 ucs_y_axis;
  double ucs_elevation = 0.0;
  std::int16_t ucs_ortho_type = 0;
  std::int16_t shade_plot_mode = 0;  // from AC1018
  // Lighting, from AC1021.
  bool use_default_lights = false;
  std::uint8_t default_lighting_type = 0;
  double brightness = 0.0;
  double contrast = 0.0;
  Color ambient_color = Color::by_block();

  bool operator==(const DwgViewport&) const = default;
};

// AC1012/AC1014 store three full scale factors; from AC1018 an owned-object count follows the
// attributes bit when it is set.
DwgInsert read_insert(DwgObjectReader& r, std::uint8_t family);
DwgMInsert read_minsert(DwgObjectReader& r, std::uint8_t family);
DwgViewport read_viewport(DwgObjectReader& r, std::uint8_t family);

}  // namespace zaruziru
