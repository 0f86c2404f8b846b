// POLYLINE with its VERTEX and SEQEND records for the point, 2-D and 3-D polylines, and LWPOLYLINE.
// The VERTEX and SEQEND records exist only in the file: they are made from the polyline while it is
// written, most of them under handles the document never held.
#include "entities/records/polylines.hpp"
#include "io/dxf/writer/entities/entity_dispatch.hpp"
#include "io/dxf/writer/entities/entity_writer.hpp"

namespace zaruziru {

namespace {

// POLYLINE flag bits.
constexpr std::int16_t kClosed = 1;
constexpr std::int16_t kCurveFit = 4;
constexpr std::int16_t kPolyline3D = 8;
constexpr std::int16_t kClosedInN = 32;
constexpr std::int16_t kContinuousLinetype = 128;
// The flags of every VERTEX of a point polyline: a vertex of a 3-D polyline.
constexpr std::int16_t kVertex3D = 32;

// A vertex width goes out unless both it and the polyline's default are 0: a vertex without one
// takes the default when read back.
void write_vertex_width(DxfStreamWriter& w, std::int32_t code, double width, double polyline_default) {
  if (width != 0.0 || polyline_default != 0.0) w.write_double(code, width);
}

}  // namespace

void write_entity_record(DxfSectionWriter& s, const Polyline& e, Handle owner) {
  const Handle handle = write_polyline_head(s, e, owner, "AcDb3dPolyline", 0.0,
                                            static_cast<std::int16_t>(kPolyline3D | (e.closed ? kClosed : 0)));
  bool widths_or_bulges = false;
  finish_polyline(s, e, handle, [&] {
    for (const PolylineVertex& v : e.vertices) {
      write_vertex_head(s, s.fresh_handle(), handle, e.common.layer.view(), e.common.color, "AcDb3dPolylineVertex",
                        v.location);
      s.writer.write_i16(70, kVertex3D);
      widths_or_bulges = widths_or_bulges || v.start_width != 0.0 || v.end_width != 0.0 || v.bulge != 0.0;
    }
  });
  if (widths_or_bulges)
    note_partly_written(s, e, "written as a 3-D polyline, without the widths and bulges of its vertices");
}

void write_entity_record(DxfSectionWriter& s, const Polyline2D& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  const Handle handle = write_polyline_head(s, e, owner, "AcDb2dPolyline", e.elevation, e.flags);
  if (e.thickness != 0.0) w.write_double(39, e.thickness);
  if (e.default_start_width != 0.0) w.write_double(40, e.default_start_width);
  if (e.default_end_width != 0.0) w.write_double(41, e.default_end_width);
  // The vertices lie in the plane of the normal: without it they would come back in another one.
  s.write_extrusion(e.normal);
  finish_polyline(s, e, handle, [&] {
    for (const Vertex2D& v : e.vertices) {
      write_vertex_head(s, s.fresh_handle(), handle, e.common.layer.view(), e.common.color, "AcDb2dVertex",
                        v.location);
      write_vertex_width(w, 40, v.start_width, e.default_start_width);
      write_vertex_width(w, 41, v.end_width, e.default_end_width);
      if (v.bulge != 0.0) w.write_double(42, v.bulge);
      w.write_i16(70, v.flags);
    }
  });
}

void write_entity_record(DxfSectionWriter& s, const Polyline3D& e, Handle owner) {
  const std::int16_t flags = static_cast<std::int16_t>(kPolyline3D | (e.closed ? kClosed : 0) |
                                                       (e.curve_fit ? kCurveFit : 0) | (e.closed_n ? kClosedInN : 0) |
                                                       (e.plinegen ? kContinuousLinetype : 0));
  const Handle handle = write_polyline_head(s, e, owner, "AcDb3dPolyline", e.elevation, flags);
  finish_polyline(s, e, handle, [&] {
    for (const Vertex3D& v : e.vertices) {
      write_vertex_head(s, s.record_handle(&v, v.handle.value_or(Handle{})), handle, v.layer.view(), e.common.color,
                        "AcDb3dPolylineVertex", v.location);
      s.writer.write_i16(70, static_cast<std::int16_t>(v.flags));
    }
  });
}

void write_entity_record(DxfSectionWriter& s, const LwPolyline& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  write_record_start(s, "LWPOLYLINE", e, owner);
  w.write_string(100, "AcDbPolyline");
  w.write_i32(90, static_cast<std::int32_t>(e.vertices.size()));
  w.write_i16(70, static_cast<std::int16_t>((e.closed ? kClosed : 0) | (e.plinegen ? kContinuousLinetype : 0)));
  w.write_double(38, e.elevation);
  if (e.thickness != 0.0) w.write_double(39, e.thickness);
  if (e.constant_width != 0.0) w.write_double(43, e.constant_width);
  for (const LwVertex& v : e.vertices) {
    w.write_double(10, v.x);
    w.write_double(20, v.y);
    w.write_double(40, v.start_width);
    w.write_double(41, v.end_width);
    w.write_double(42, v.bulge);
    if (v.id != 0) w.write_i32(91, v.id);
  }
  s.write_extrusion(e.normal);
}

}  // namespace zaruziru
