/*
 * Decodes block references and viewports by reading untagged fields in stored order, with the
 * version family deciding which of them exist. A field the family lacks consumes no bits and keeps
 * its default. The multiple insert reuses the plain insert reader for its leading part, so a
 * change to that layout affects both.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/insert_viewport_entities.hpp"

#include <limits>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_counts.hpp"

namespace zaruziru {

namespace {

// From AC1015 a 2-bit form says which scale factors are stored, and how.
Vector3 read_scale(BitReader& d) {
  // The two bits choose the form: 0 stores x in full, with y and z read against x as their
  // default; 1 fixes x at 1 and reads y and z against 1; 2 stores one value for all three axes; 3
  // stores nothing and gives 1, 1, 1. With form 2 and a stored 2.5 the result is 2.5, 2.5, 2.5.
  switch (d.read_2bits()) {
    case 0: {
      const double x = d.read_raw_double();
      // y is read before z, as stored; both take x as default, not each other.
      const double y = d.read_default_double(x);
      return {x, y, d.read_default_double(x)};
    }
    case 1: {
      const double y = d.read_default_double(1.0);
      return {1.0, y, d.read_default_double(1.0)};
    }
    case 2: {
      const double x = d.read_raw_double();
      return {x, x, x};
    }
    default: return {1.0, 1.0, 1.0};
  }
}

}  // namespace

DwgInsert read_insert(DwgObjectReader& r, std::uint8_t family) {
  DwgInsert in;
  BitReader& d = r.data;
  in.insertion_point = d.read_point3();
  in.scale = family == R13 ? d.read_point3() : read_scale(d);
  in.rotation = d.read_bit_double();
  in.extrusion = d.read_point3();
  in.has_attributes = d.read_bit();
  // The count is present only when the attributes bit just read is set, so that bit must be read
  // first; otherwise the count stays 0.
  if (since(family, R2004) && in.has_attributes) in.owned_count = d.read_bit_long();
  in.block_header = r.read_handle();
  return in;
}

DwgMInsert read_minsert(DwgObjectReader& r, std::uint8_t family) {
  DwgMInsert m;
  // Must run first: the grid counts and spacings follow the insert's own data fields.
  m.insert = read_insert(r, family);
  BitReader& d = r.data;
  m.column_count = d.read_bit_short_signed();
  m.row_count = d.read_bit_short_signed();
  m.column_spacing = d.read_bit_double();
  m.row_spacing = d.read_bit_double();
  return m;
}

DwgViewport read_viewport(DwgObjectReader& r, std::uint8_t family) {
  DwgViewport v;
  BitReader& d = r.data;
  v.center = d.read_point3();
  v.width = d.read_bit_double();
  v.height = d.read_bit_double();
  // An AC1012 or AC1014 viewport holds its place and size only; its view is kept in its extended data
  // and, until that is read, looks down the z axis.
  if (family == R13) {
    v.view_direction = Vector3{0, 0, 1};
    // Leaves the frozen layer count at 0, along with the other defaults.
    return v;
  }
  v.view_target = d.read_point3();
  v.view_direction = d.read_point3();
  v.twist_angle = d.read_bit_double();
  v.view_height = d.read_bit_double();
  v.lens_length = d.read_bit_double();
  v.front_clip = d.read_bit_double();
  v.back_clip = d.read_bit_double();
  v.snap_angle = d.read_bit_double();
  v.view_center = d.read_raw_point2();
  v.snap_base = d.read_raw_point2();
  v.snap_spacing = d.read_raw_point2();
  v.grid_spacing = d.read_raw_point2();
  v.circle_zoom = d.read_bit_short_signed();
  if (since(family, R2007)) v.grid_major = d.read_bit_short_signed();
  // The builder reads this many handles; a count the record cannot hold would only read zeros.
  v.frozen_layer_count = static_cast<std::int32_t>(
      d.bounded_count(d.read_bit_long_signed(), std::numeric_limits<std::int32_t>::max(), kMinHandleBits));
  v.status_flags = d.read_bit_long_signed();
  v.style_sheet = r.read_text();
  v.render_mode = d.read_raw_char();
  v.ucs_at_origin = d.read_bit();
  v.ucs_per_viewport = d.read_bit();
  v.ucs_origin = d.read_point3();
  v.ucs_x_axis = d.read_point3();
  v.ucs_y_axis = d.read_point3();
  v.ucs_elevation = d.read_bit_double();
  v.ucs_ortho_type = d.read_bit_short_signed();
  if (since(family, R2004)) v.shade_plot_mode = d.read_bit_short_signed();
  // These five values end the viewport's data; earlier families keep the defaults.
  if (since(family, R2007)) {
    v.use_default_lights = d.read_bit();
    v.default_lighting_type = d.read_raw_char();
    v.brightness = d.read_bit_double();
    v.contrast = d.read_bit_double();
    v.ambient_color = r.read_cmc_color();
  }
  return v;
}

}  // namespace zaruziru
