// POLYLINE with its VERTEX and SEQEND records: the point, 2-D and 3-D polylines, the polyface mesh
// (its vertices, then its face records) and the polygon mesh (its M x N vertices). The VERTEX and
// SEQEND records exist only in the file: they are made from the polyline while it is written, most
// of them under handles the document never held.
#include "zaruziru/entities/records/polylines.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_writer.hpp"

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

// POLYLINE flag bits of the two meshes and the VERTEX bits of their records.
constexpr std::int16_t kPolygonMeshFlag = 16;
constexpr std::int16_t kPolyfaceMeshFlag = 64;
constexpr std::int16_t kMeshVertexFlags = 64 | 128;
constexpr std::int16_t kFaceRecordFlag = 128;

void write_face_record(DxfSectionWriter& s, const PolyfaceFace& face, Handle mesh) {
  DxfStreamWriter& w = s.writer;
  w.write_string(0, "VERTEX");
  w.write_handle(5, s.record_handle(&face, face.common.handle));
  w.write_handle(330, mesh);
  w.write_string(100, "AcDbEntity");
  w.write_string(8, face.common.layer.view());
  if (face.color) {
    if (face.color->is_rgb()) {
      w.write_i32(420, static_cast<std::int32_t>(face.color->true_color_value()));
    } else {
      w.write_color(62, *face.color);
    }
  }
  w.write_string(100, "AcDbFaceRecord");
  w.write_point3(10, Vector3{});
  w.write_i16(70, static_cast<std::int16_t>(face.flags | kFaceRecordFlag));
  w.write_i16(71, face.vertex_indices[0]);
  w.write_i16(72, face.vertex_indices[1]);
  w.write_i16(73, face.vertex_indices[2]);
  if (face.vertex_indices[3] != 0) w.write_i16(74, face.vertex_indices[3]);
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
      write_vertex_head(s, s.record_handle(&v, v.handle.value_or(Handle{})), handle, e.common.layer.view(),
                        e.common.color, "AcDb2dVertex", v.location);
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

void write_entity_record(DxfSectionWriter& s, const PolyfaceMesh& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  // Flag 64 always: without it a mesh with no vertices would come back as a 2-D polyline.
  const auto flags = static_cast<std::int16_t>(e.flags | kPolyfaceMeshFlag);
  const Handle handle = write_polyline_head(s, e, owner, "AcDbPolyFaceMesh", e.elevation, flags);
  write_count16(s, e, 71, e.vertices.size(), "vertices");
  write_count16(s, e, 72, e.faces.size(), "faces");
  finish_polyline(s, e, handle, [&] {
    for (const PolyfaceMeshVertex& v : e.vertices) {
      write_vertex_head(s, s.record_handle(&v, v.common.handle), handle, v.common.layer.view(), Color::by_layer(),
                        "AcDbPolyFaceMeshVertex", v.location);
      w.write_i16(70, static_cast<std::int16_t>(v.flags | kMeshVertexFlags));
    }
    for (const PolyfaceFace& face : e.faces) write_face_record(s, face, handle);
  }, &e.seqend_handle);
}

void write_entity_record(DxfSectionWriter& s, const PolygonMesh& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  // The elevation goes in the dummy point's z as for the other polylines: it is the mesh's own value.
  const Handle handle = write_polyline_head(s, e, owner, "AcDbPolygonMesh", e.elevation,
                                            static_cast<std::int16_t>(e.flags | kPolygonMeshFlag));
  w.write_i16(71, e.m_count);
  w.write_i16(72, e.n_count);
  w.write_i16(73, e.m_density);
  w.write_i16(74, e.n_density);
  w.write_i16(75, e.smooth_surface_type);
  s.write_extrusion(e.normal);
  finish_polyline(s, e, handle, [&] {
    for (const PolygonMeshVertex& v : e.vertices) {
      write_vertex_head(s, s.record_handle(&v, v.common.handle), handle, v.common.layer.view(), e.common.color,
                        "AcDbPolygonMeshVertex", v.location);
      if (v.flags != 0) w.write_i16(70, v.flags);
    }
  });
}

}  // namespace zaruziru
