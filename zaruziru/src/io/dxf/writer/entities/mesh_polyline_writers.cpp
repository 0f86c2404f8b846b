// The two meshes that DXF stores as a POLYLINE: the polyface mesh (its vertices, then its face
// records, then SEQEND) and the polygon mesh (its M x N vertices, then SEQEND).
#include "entities/records/polylines.hpp"
#include "io/dxf/writer/entities/entity_dispatch.hpp"
#include "io/dxf/writer/entities/entity_writer.hpp"

namespace zaruziru {

namespace {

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
  });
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
