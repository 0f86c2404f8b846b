/*
 * Decodes the bodies of simple geometric entities, moving the shared bit position in r.data
 * forward field by field. The statement order is therefore the record layout: swapping two reads
 * shifts every value after them. The caller must already have read the common entity data, so that
 * the position stands at the body. Only read_line and read_3dface branch on the family, since
 * their layout changes at R2000.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/basic_entities.hpp"

namespace zaruziru {

DwgPoint read_point(DwgObjectReader& r) {
  DwgPoint p;
  p.position = r.data.read_point3();
  p.thickness = r.data.read_thickness();
  p.extrusion = r.data.read_extrusion();
  p.x_axis_angle = r.data.read_bit_double();
  return p;
}

DwgLine read_line(DwgObjectReader& r, std::uint8_t family) {
  DwgLine line;
  BitReader& d = r.data;
  // From R2000 the values are interleaved by axis: both x, then both y, then both z. The older
  // layout holds two whole points.
  if (since(family, R2000)) {
    // A single bit covers both ends. When it is set no z is stored, and both keep the z that
    // Vector3 starts with.
    const bool z_is_zero = d.read_bit();
    line.start.x = d.read_raw_double();
    // The start coordinate serves as the default, so it has to be read first.
    line.end.x = d.read_default_double(line.start.x);
    line.start.y = d.read_raw_double();
    line.end.y = d.read_default_double(line.start.y);
    if (!z_is_zero) {
      line.start.z = d.read_raw_double();
      line.end.z = d.read_default_double(line.start.z);
    }
  } else {
    line.start = d.read_point3();
    line.end = d.read_point3();
  }
  line.thickness = d.read_thickness();
  line.extrusion = d.read_extrusion();
  return line;
}

DwgCircle read_circle(DwgObjectReader& r) {
  DwgCircle c;
  c.center = r.data.read_point3();
  c.radius = r.data.read_bit_double();
  c.thickness = r.data.read_thickness();
  c.extrusion = r.data.read_extrusion();
  return c;
}

DwgArc read_arc(DwgObjectReader& r) {
  // An arc record begins with the same fields as a circle, so a change to read_circle also moves
  // the two angles read below.
  const DwgCircle c = read_circle(r);
  DwgArc a;
  a.center = c.center;
  a.radius = c.radius;
  a.thickness = c.thickness;
  a.extrusion = c.extrusion;
  a.start_angle = r.data.read_bit_double();
  a.end_angle = r.data.read_bit_double();
  return a;
}

DwgEllipse read_ellipse(DwgObjectReader& r) {
  DwgEllipse e;
  e.center = r.data.read_point3();
  e.major_axis = r.data.read_point3();
  e.normal = r.data.read_point3();
  e.axis_ratio = r.data.read_bit_double();
  e.start_parameter = r.data.read_bit_double();
  e.end_parameter = r.data.read_bit_double();
  return e;
}

DwgRay read_ray(DwgObjectReader& r) {
  DwgRay ray;
  ray.base_point = r.data.read_point3();
  ray.direction = r.data.read_point3();
  return ray;
}

DwgSolid read_solid(DwgObjectReader& r) {
  DwgSolid s;
  s.thickness = r.data.read_thickness();
  s.elevation = r.data.read_bit_double();
  // The corners are plain x and y pairs; their common z is the elevation read once above.
  for (auto& corner : s.corners) corner = r.data.read_raw_point2();
  s.extrusion = r.data.read_extrusion();
  return s;
}

Dwg3dFace read_3dface(DwgObjectReader& r, std::uint8_t family) {
  Dwg3dFace f;
  BitReader& d = r.data;
  if (since(family, R2000)) {
    // Both flag bits come before the coordinates, although the first one matters only at the end
    // of the record.
    const bool no_flags = d.read_bit();
    const bool z_is_zero = d.read_bit();
    f.corners[0].x = d.read_raw_double();
    f.corners[0].y = d.read_raw_double();
    // This bit spares only the first corner's z. The later corners still read a z, with the
    // previous corner's as default.
    if (!z_is_zero) f.corners[0].z = d.read_raw_double();
    // Each further corner is stored against the one before it.
    for (int i = 1; i < 4; ++i) {
      const Vector3& previous = f.corners[i - 1];
      f.corners[i].x = d.read_default_double(previous.x);
      f.corners[i].y = d.read_default_double(previous.y);
      f.corners[i].z = d.read_default_double(previous.z);
    }
    // With no_flags set nothing is stored and invisible_edges stays 0.
    if (!no_flags) f.invisible_edges = d.read_bit_short();
  } else {
    for (auto& corner : f.corners) corner = d.read_point3();
    f.invisible_edges = d.read_bit_short();
  }
  return f;
}

DwgShape read_shape(DwgObjectReader& r) {
  DwgShape s;
  BitReader& d = r.data;
  s.insertion_point = d.read_point3();
  s.scale = d.read_bit_double();
  s.rotation = d.read_bit_double();
  s.width_factor = d.read_bit_double();
  s.oblique_angle = d.read_bit_double();
  // Thickness and normal are read here as a plain double and a plain point, not through
  // read_thickness and read_extrusion as in the line or circle.
  s.thickness = d.read_bit_double();
  s.shape_number = d.read_bit_short_signed();
  s.normal = d.read_point3();
  s.style = r.read_handle();
  return s;
}

}  // namespace zaruziru
