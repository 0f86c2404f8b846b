/*
 * Decodes VPORT and VIEW table entries by reading their fields one after another from the object's
 * bit stream. Both readers take the common entry head, then the shared view geometry, then their
 * own data, and last the handles. The bits carry no field names, so the statement order is the
 * file layout: one read too many or too few shifts the values after it. The family decides which
 * reads take place, and skipped fields keep the defaults of their struct.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/tables/view_entries.hpp"

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/tables/entry_head.hpp"

namespace zaruziru {

namespace {

DwgViewGeometry read_view_geometry(DwgObjectReader& r, std::uint8_t family) {
  BitReader& d = r.data;
  DwgViewGeometry v;
  v.view_height = d.read_bit_double();
  v.view_width = d.read_bit_double();
  v.view_center = d.read_raw_point2();
  v.view_target = d.read_point3();
  v.view_direction = d.read_point3();
  v.twist_angle = d.read_bit_double();
  v.lens_length = d.read_bit_double();
  v.front_clip = d.read_bit_double();
  v.back_clip = d.read_bit_double();
  for (bool& flag : v.view_mode_flags) flag = d.read_bit();
  // Before R2000 this stays empty, so a caller can tell a missing render mode from a stored 0.
  if (since(family, R2000)) v.render_mode = d.read_raw_char();
  if (since(family, R2007)) {
    v.use_default_lights = d.read_bit();
    v.default_lighting_type = d.read_raw_char();
    v.brightness = d.read_bit_double();
    v.contrast = d.read_bit_double();
    v.ambient_color = r.read_cmc_color();
  }
  return v;
}

}  // namespace

DwgVportEntry read_vport_entry(DwgObjectReader& r, std::uint8_t family) {
  BitReader& d = r.data;
  DwgVportEntry e;
  keep_entry_head(e, read_entry_head(r, family));
  e.view = read_view_geometry(r, family);
  e.lower_left = d.read_raw_point2();
  e.upper_right = d.read_raw_point2();
  e.ucs_follow = d.read_bit();
  e.circle_zoom = d.read_bit_short_signed();
  e.fast_zoom = d.read_bit();
  for (bool& flag : e.ucs_icon_flags) flag = d.read_bit();
  e.grid_on = d.read_bit();
  e.grid_spacing = d.read_raw_point2();
  e.snap_on = d.read_bit();
  e.snap_style = d.read_bit();
  e.snap_isopair = d.read_bit_short_signed();
  e.snap_rotation = d.read_bit_double();
  e.snap_base = d.read_raw_point2();
  e.snap_spacing = d.read_raw_point2();
  if (since(family, R2000)) {
    e.unnamed_flag = d.read_bit();
    e.ucs_per_viewport = d.read_bit();
    e.ucs_origin = d.read_point3();
    e.ucs_x_axis = d.read_point3();
    e.ucs_y_axis = d.read_point3();
    e.ucs_elevation = d.read_bit_double();
    e.ucs_orthographic_type = d.read_bit_short_signed();
  }
  if (since(family, R2007)) {
    e.grid_flags = d.read_bit_short_signed();
    e.grid_major_count = d.read_bit_short_signed();
  }
  e.xref_block = r.read_handle();
  if (since(family, R2007)) {
    e.background = r.read_handle();
    e.visual_style = r.read_handle();
    e.sun = r.read_handle();
  }
  if (since(family, R2000)) {
    // These two handles are read for R2000 and later whatever the flags say, named before base.
    // VIEW stores them the other way round and only under a condition.
    e.named_ucs = r.read_handle();
    e.base_ucs = r.read_handle();
  }
  return e;
}

DwgViewEntry read_view_entry(DwgObjectReader& r, std::uint8_t family) {
  BitReader& d = r.data;
  DwgViewEntry e;
  keep_entry_head(e, read_entry_head(r, family));
  e.view = read_view_geometry(r, family);
  e.paper_space = d.read_bit();
  if (since(family, R2000)) {
    e.associated_ucs = d.read_bit();
    if (e.associated_ucs) {
      e.ucs_origin = d.read_point3();
      e.ucs_x_axis = d.read_point3();
      e.ucs_y_axis = d.read_point3();
      e.ucs_elevation = d.read_bit_double();
      e.orthographic_view_type = d.read_bit_short_signed();
    }
  }
  // This bit lies outside the associated_ucs block, so it is read even when the view has no UCS.
  if (since(family, R2007)) e.camera_plottable = d.read_bit();
  e.xref_block = r.read_handle();
  if (since(family, R2007)) {
    e.background = r.read_handle();
    e.visual_style = r.read_handle();
    e.sun = r.read_handle();
  }
  // The flag stays false before R2000, so this test also covers the family. It must repeat the
  // condition under which the UCS values were read, or live_section would be taken from the wrong
  // handle.
  if (e.associated_ucs) {
    e.base_ucs = r.read_handle();
    e.named_ucs = r.read_handle();
  }
  if (since(family, R2007)) e.live_section = r.read_handle();
  return e;
}

}  // namespace zaruziru
