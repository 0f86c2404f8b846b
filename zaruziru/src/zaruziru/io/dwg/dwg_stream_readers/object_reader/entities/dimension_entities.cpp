/*
 * Decodes dimension bodies in two steps: read_dimension_common takes the part shared by the kinds,
 * then the reader of the kind takes its own points and angles from the same r.data. The common
 * part must come first and be read in full, because the kind's fields start at the bit where it
 * ends. The family decides which common fields are present; the kind-specific parts have one
 * layout for all families.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/dimension_entities.hpp"

namespace zaruziru {

DwgDimensionCommon read_dimension_common(DwgObjectReader& r, std::uint8_t family) {
  DwgDimensionCommon c;
  BitReader& d = r.data;
  // Below R2010 there is no such byte, so reading it there would shift the whole record; version
  // then stays 0.
  if (since(family, R2010)) c.version = d.read_raw_char();
  c.extrusion = d.read_point3();
  c.text_midpoint = d.read_raw_point2();
  c.elevation = d.read_bit_double();
  c.flags = d.read_raw_char();
  // Text goes through r rather than d, which leaves it to the object reader where the string is
  // stored.
  c.user_text = r.read_text();
  c.text_rotation = d.read_bit_double();
  c.horizontal_direction = d.read_bit_double();
  c.insertion_scale = d.read_point3();
  c.insertion_rotation = d.read_bit_double();
  // Older records end this group early and keep the struct defaults, such as line spacing style 1
  // and factor 1.0.
  if (since(family, R2000)) {
    c.attachment_point = d.read_bit_short();
    c.line_spacing_style = d.read_bit_short();
    c.line_spacing_factor = d.read_bit_double();
    c.actual_measurement = d.read_bit_double();
  }
  if (since(family, R2007)) {
    for (bool& flag : c.flag_bits) flag = d.read_bit();
  }
  c.clone_insertion_point = d.read_raw_point2();
  // Handles are taken in stored order, the style before the block; swapped, each field would get
  // the other's reference.
  c.dimension_style = r.read_handle();
  c.block = r.read_handle();
  return c;
}

DwgOrdinateDimension read_ordinate_dimension(DwgObjectReader& r, std::uint8_t family) {
  DwgOrdinateDimension dim;
  dim.common = read_dimension_common(r, family);
  dim.definition_point = r.data.read_point3();
  dim.feature_location = r.data.read_point3();
  dim.leader_end_point = r.data.read_point3();
  // The comparison is with the whole byte, not with its lowest bit: 1 gives true, while 0 and 3
  // give false.
  dim.x_type = r.data.read_raw_char() == 1;
  return dim;
}

DwgLinearDimension read_linear_dimension(DwgObjectReader& r, std::uint8_t family) {
  DwgLinearDimension dim;
  dim.common = read_dimension_common(r, family);
  dim.first_extension_point = r.data.read_point3();
  dim.second_extension_point = r.data.read_point3();
  dim.definition_point = r.data.read_point3();
  dim.oblique_angle = r.data.read_bit_double();
  // This last angle is what sets the linear layout apart from the aligned one, which ends after
  // the oblique angle.
  dim.rotation = r.data.read_bit_double();
  return dim;
}

DwgAlignedDimension read_aligned_dimension(DwgObjectReader& r, std::uint8_t family) {
  DwgAlignedDimension dim;
  dim.common = read_dimension_common(r, family);
  dim.first_extension_point = r.data.read_point3();
  dim.second_extension_point = r.data.read_point3();
  dim.definition_point = r.data.read_point3();
  dim.oblique_angle = r.data.read_bit_double();
  return dim;
}

DwgAngular3PointDimension read_angular_3point_dimension(DwgObjectReader& r, std::uint8_t family) {
  DwgAngular3PointDimension dim;
  dim.common = read_dimension_common(r, family);
  dim.definition_point = r.data.read_point3();
  dim.point_13 = r.data.read_point3();
  dim.point_14 = r.data.read_point3();
  dim.point_15 = r.data.read_point3();
  return dim;
}

DwgAngular2LineDimension read_angular_2line_dimension(DwgObjectReader& r, std::uint8_t family) {
  DwgAngular2LineDimension dim;
  dim.common = read_dimension_common(r, family);
  // The arc point comes first and as a raw 2-D pair, unlike the 3-D points after it; read as a 3-D
  // point it would misplace all four.
  dim.arc_point = r.data.read_raw_point2();
  dim.point_13 = r.data.read_point3();
  dim.point_14 = r.data.read_point3();
  dim.point_15 = r.data.read_point3();
  dim.point_16 = r.data.read_point3();
  return dim;
}

DwgRadialDimension read_radial_dimension(DwgObjectReader& r, std::uint8_t family) {
  DwgRadialDimension dim;
  dim.common = read_dimension_common(r, family);
  dim.definition_point = r.data.read_point3();
  dim.chord_point = r.data.read_point3();
  dim.leader_length = r.data.read_bit_double();
  return dim;
}

DwgLargeRadialDimension read_large_radial_dimension(DwgObjectReader& r, std::uint8_t family) {
  DwgLargeRadialDimension dim;
  dim.common = read_dimension_common(r, family);
  // The jog angle (DXF 40) stands between the chord point and the two last points.
  dim.points[0] = r.data.read_point3();
  dim.points[1] = r.data.read_point3();
  dim.last_value = r.data.read_bit_double();
  dim.points[2] = r.data.read_point3();
  dim.points[3] = r.data.read_point3();
  return dim;
}

DwgArcDimension read_arc_dimension(DwgObjectReader& r, std::uint8_t family) {
  DwgArcDimension dim;
  dim.common = read_dimension_common(r, family);
  BitReader& d = r.data;
  for (auto& p : dim.points) p = d.read_point3();
  // The flag does not make the two parameters optional: both are read whether it is set or not.
  dim.partial = d.read_bit();
  dim.arc_start_parameter = d.read_bit_double();
  dim.arc_end_parameter = d.read_bit_double();
  // The leader points are likewise stored even when this bit is clear, so they are read
  // regardless, and callers need has_leader to know whether they count.
  dim.has_leader = d.read_bit();
  dim.first_leader_point = d.read_point3();
  dim.second_leader_point = d.read_point3();
  return dim;
}

}  // namespace zaruziru
