/*
 * Reads vertices, faces and the heads of the polyline kinds, plus the self-contained LWPOLYLINE.
 * The heads carry counts but no vertices; the vertex and face readers are separate calls that a
 * caller makes for their own records. LWPOLYLINE instead holds all its vertices in one record, as
 * flag-selected fields, then the counts, then one array per property. In every function the order
 * of the reads is the order of the record.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/polyline_entities.hpp"

#include <algorithm>
#include <cmath>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_counts.hpp"

namespace zaruziru {

namespace {

// The owned-object count that closes every POLYLINE head from AC1018.
std::uint32_t read_owned_count(BitReader& d, std::uint8_t family) {
  // Below R2004 no bits are taken and the result is 0, which therefore does not show that a
  // polyline has no vertices.
  return since(family, R2004) ? d.read_bit_long() : 0;
}

}  // namespace

DwgVertex2d read_vertex_2d(DwgObjectReader& r, std::uint8_t family) {
  DwgVertex2d v;
  BitReader& d = r.data;
  v.flags = d.read_raw_char();
  v.point = d.read_point3();
  v.start_width = d.read_bit_double();
  // A negative start width stands for both widths.
  if (v.start_width < 0.0) {
    // A stored -2.5 gives 2.5 for both widths and the record holds no end width, so reading one
    // would take the bulge's bits. A start width of 0 is not negative and is still followed by its
    // end width.
    v.start_width = std::fabs(v.start_width);
    v.end_width = v.start_width;
  } else {
    v.end_width = d.read_bit_double();
  }
  v.bulge = d.read_bit_double();
  // The id lies between the bulge and the tangent direction, so the check cannot be moved to the
  // end of the function.
  if (since(family, R2010)) v.vertex_id = d.read_bit_long_signed();
  v.tangent_direction = d.read_bit_double();
  return v;
}

DwgVertex3d read_vertex_3d(DwgObjectReader& r) {
  DwgVertex3d v;
  v.flags = r.data.read_raw_char();
  v.point = r.data.read_point3();
  return v;
}

DwgPolyfaceFace read_polyface_face(DwgObjectReader& r) {
  DwgPolyfaceFace f;
  // The size of the indices array sets how many are read. They are read as signed, so a negative
  // index keeps its sign.
  for (auto& index : f.indices) index = r.data.read_bit_short_signed();
  return f;
}

DwgPolyline2d read_polyline_2d(DwgObjectReader& r, std::uint8_t family) {
  DwgPolyline2d p;
  BitReader& d = r.data;
  p.flags = d.read_bit_short();
  p.curve_type = d.read_bit_short();
  p.start_width = d.read_bit_double();
  p.end_width = d.read_bit_double();
  // Thickness and extrusion go through their own read functions here, while read_lwpolyline reads
  // a plain double and a plain point for them; the two codings are not interchangeable.
  p.thickness = d.read_thickness();
  p.elevation = d.read_bit_double();
  p.extrusion = d.read_extrusion();
  p.owned_count = read_owned_count(d, family);
  return p;
}

DwgPolyline3dFlags read_polyline_3d_flags(DwgObjectReader& r, std::uint8_t family) {
  DwgPolyline3dFlags p;
  p.curve_flags = r.data.read_raw_char();
  p.closed_flags = r.data.read_raw_char();
  p.owned_count = read_owned_count(r.data, family);
  return p;
}

DwgPolyfaceMesh read_polyface_mesh(DwgObjectReader& r, std::uint8_t family) {
  DwgPolyfaceMesh p;
  // These counts are only stored. Nothing here checks them against the owned count or reads that
  // many records.
  p.vertex_count = r.data.read_bit_short();
  p.face_count = r.data.read_bit_short();
  p.owned_count = read_owned_count(r.data, family);
  return p;
}

DwgPolygonMesh read_polygon_mesh(DwgObjectReader& r, std::uint8_t family) {
  DwgPolygonMesh p;
  BitReader& d = r.data;
  p.flags = d.read_bit_short();
  p.curve_type = d.read_bit_short();
  p.m_vertex_count = d.read_bit_short();
  p.n_vertex_count = d.read_bit_short();
  p.m_density = d.read_bit_short();
  p.n_density = d.read_bit_short();
  p.owned_count = read_owned_count(d, family);
  return p;
}

DwgLwPolyline read_lwpolyline(DwgObjectReader& r, std::uint8_t family, bool raw_points) {
  using namespace lwpolyline_flag;
  DwgLwPolyline p;
  BitReader& d = r.data;
  // The flags decide which later fields exist. A clear bit means that the field takes no space in
  // the record and its default stands.
  p.flags = d.read_bit_short();
  if (p.flags & kHasConstantWidth) p.constant_width = d.read_bit_double();
  if (p.flags & kHasElevation) p.elevation = d.read_bit_double();
  if (p.flags & kHasThickness) p.thickness = d.read_bit_double();
  if (p.flags & kHasNormal) p.normal = d.read_point3();

  const bool compressed = !raw_points && since(family, R2000);
  // After the first point a compressed point takes at least its two 2-bit DD codes.
  const std::size_t point_count =
      d.bounded_count(d.read_bit_long_signed(), kMaxListCount, compressed ? 2 * kMinDdBits : 2 * kRdBits);
  // All counts come before the first point, in the order points, bulges, ids, widths. A clear flag
  // means that the count itself is absent, and it is then taken as 0 without a read.
  const std::size_t bulge_count =
      (p.flags & kHasBulges) ? d.bounded_count(d.read_bit_long_signed(), kMaxListCount, kMinBdBits) : 0;
  const std::size_t id_count =
      (p.flags & kHasVertexIds) ? d.bounded_count(d.read_bit_long_signed(), kMaxListCount, kMinBlBits) : 0;
  const std::size_t width_count =
      (p.flags & kHasWidths) ? d.bounded_count(d.read_bit_long_signed(), kMaxListCount, 2 * kMinBdBits) : 0;

  // The vertices are created up front because the property loops below fill them by index.
  p.vertices.resize(point_count);
  for (std::size_t i = 0; i < point_count; ++i) {
    DwgLwVertex& v = p.vertices[i];
    // Each coordinate after the first point defaults to the one before it: after (10, 5), a point
    // (10, 8) can store its x as just a 2-bit code. The first point has no predecessor and is
    // always raw. Points must therefore be decoded in sequence.
    if (compressed && i > 0) {
      v.x = d.read_default_double(p.vertices[i - 1].x);
      v.y = d.read_default_double(p.vertices[i - 1].y);
    } else {
      v.x = d.read_raw_double();
      v.y = d.read_raw_double();
    }
  }
  for (std::size_t i = 0; i < std::min(bulge_count, point_count); ++i) p.vertices[i].bulge = d.read_bit_double();
  // Every counted id is read; those without a point are dropped.
  for (std::size_t i = 0; i < id_count; ++i) {
    const std::int32_t id = d.read_bit_long_signed();
    // With five ids and three points, the last two ids are read but not stored, which leaves the
    // reader at the first width.
    if (i < point_count) p.vertices[i].id = id;
  }
  // Widths come as start and end pairs per vertex, which is why their minimum size above is two
  // doubles.
  for (std::size_t i = 0; i < std::min(width_count, point_count); ++i) {
    p.vertices[i].start_width = d.read_bit_double();
    p.vertices[i].end_width = d.read_bit_double();
  }
  return p;
}

}  // namespace zaruziru
