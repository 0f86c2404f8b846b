// LWPOLYLINE records.
#include "zaruziru/entities/records/polylines.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_writer.hpp"

namespace zaruziru {

namespace {

// LWPOLYLINE flag bits.
constexpr std::int16_t kLwClosed = 1;
// Combined with the closed bit by OR: a closed polyline with plinegen set is written as 1 + 128 =
// 129.
constexpr std::int16_t kLwContinuousLinetype = 128;

}  // namespace

void write_entity_record(DxfSectionWriter& s, const LwPolyline& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  write_record_start(s, "LWPOLYLINE", e, owner);
  w.write_string(100, "AcDbPolyline");
  // Announces how many vertices follow. Each of them starts at its 10 group, so x must stay first
  // in the loop.
  w.write_i32(90, static_cast<std::int32_t>(e.vertices.size()));
  w.write_i16(70, static_cast<std::int16_t>((e.closed ? kLwClosed : 0) | (e.plinegen ? kLwContinuousLinetype : 0)));
  w.write_double(38, e.elevation);
  if (e.thickness != 0.0) w.write_double(39, e.thickness);
  if (e.constant_width != 0.0) w.write_double(43, e.constant_width);
  for (const LwVertex& v : e.vertices) {
    w.write_double(10, v.x);
    w.write_double(20, v.y);
    w.write_double(40, v.start_width);
    w.write_double(41, v.end_width);
    w.write_double(42, v.bulge);
    // An id of 0 counts as none and writes no group, so vertices may differ in their number of
    // groups.
    if (v.id != 0) w.write_i32(91, v.id);
  }
  // Comes after the last vertex, outside the repeated vertex groups.
  s.write_extrusion(e.normal);
}

}  // namespace zaruziru
