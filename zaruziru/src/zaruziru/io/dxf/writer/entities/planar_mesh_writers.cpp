// SOLID (or TRACE), 3DFACE, MESH and MLINE records.
#include "zaruziru/entities/records/planar.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_writer.hpp"

namespace zaruziru {

namespace {

// The four corners as 10 to 13, in the order held.
void write_corners(DxfStreamWriter& w, const std::array<Vector3, 4>& corners) {
  // Point codes step by one per corner, so corner 0 goes to 10 and corner 3 to 13.
  for (std::int32_t i = 0; i < 4; ++i) w.write_point3(10 + i, corners[static_cast<std::size_t>(i)]);
}

// The DXF form holds vertex indices and the face list size in 32 bits.
std::int32_t low_32_bits(std::uint64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

}  // namespace

// The trace flag changes only the record name; both kinds share one subclass marker and one
// layout.
void write_entity_record(DxfSectionWriter& s, const Solid& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  write_record_start(s, e.trace ? "TRACE" : "SOLID", e, owner);
  w.write_string(100, "AcDbTrace");
  write_corners(w, e.corners);
  // A thickness of 0 writes no group.
  if (e.thickness != 0.0) w.write_double(39, e.thickness);
  s.write_extrusion(e.normal);
}

void write_entity_record(DxfSectionWriter& s, const Face3D& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  write_record_start(s, "3DFACE", e, owner);
  w.write_string(100, "AcDbFace");
  write_corners(w, e.corners);
  // The low four bits stand for the four edges and the rest are masked off. A value of 5 (1 + 4)
  // hides the first and third edges; 0 leaves the group out.
  if (e.invisible_edges != 0) w.write_i16(70, static_cast<std::int16_t>(e.invisible_edges & 15));
}

// The counts 92 to 95 each precede their list. Code 90 serves for face sizes, face indices and
// edge ends alike, so a reader depends on these counts to split the run.
void write_entity_record(DxfSectionWriter& s, const Mesh& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  write_record_start(s, "MESH", e, owner);
  w.write_string(100, "AcDbSubDMesh");
  w.write_i16(71, e.version);
  w.write_i16(72, e.blend_crease ? 1 : 0);
  w.write_i32(91, e.subdivision_level);
  w.write_i32(92, static_cast<std::int32_t>(e.vertices.size()));
  for (const Vector3& v : e.vertices) w.write_point3(10, v);
  // This is the number of 90 groups in the face list, not the number of faces: each face adds one
  // entry for its own size. A quad and a triangle give 5 + 4 = 9.
  std::uint64_t face_list_size = 0;
  for (const auto& face : e.faces) face_list_size += face.size() + 1;
  w.write_i32(93, low_32_bits(face_list_size));
  for (const auto& face : e.faces) {
    w.write_i32(90, static_cast<std::int32_t>(face.size()));
    for (std::int64_t index : face) w.write_i32(90, low_32_bits(static_cast<std::uint64_t>(index)));
  }
  // Counts edges, not indices: 94 = 2 is followed by four 90 groups.
  w.write_i32(94, static_cast<std::int32_t>(e.edges.size()));
  for (const MeshEdge& edge : e.edges) {
    w.write_i32(90, low_32_bits(static_cast<std::uint64_t>(edge.first)));
    w.write_i32(90, low_32_bits(static_cast<std::uint64_t>(edge.second)));
  }
  // The crease list runs parallel to the edge list, with the same count and order. An edge without
  // a crease must still write 0.0, or the later values would shift to the wrong edges.
  w.write_i32(95, static_cast<std::int32_t>(e.edges.size()));
  for (const MeshEdge& edge : e.edges) w.write_double(140, edge.crease.value_or(0.0));
  // No sub-entity carries overridden properties.
  w.write_i32(90, 0);
}

void write_entity_record(DxfSectionWriter& s, const MLine& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  write_record_start(s, "MLINE", e, owner);
  w.write_string(100, "AcDbMline");
  w.write_string(2, e.style_name.view());
  // The style is named twice, by name and by handle; a missing handle is written as 0 instead of
  // being left out.
  w.write_handle(340, e.style_handle.value_or(Handle{}));
  w.write_double(40, e.scale);
  w.write_i16(70, e.justification);
  w.write_i16(71, e.flags);
  write_count16(s, e, 72, e.vertices.size(), "vertices");
  w.write_i16(73, static_cast<std::int16_t>(e.style_element_count));
  w.write_point3(10, e.start_point);
  w.write_point3(210, e.normal);
  for (const MLineVertex& v : e.vertices) {
    w.write_point3(11, v.position);
    w.write_point3(12, v.direction);
    w.write_point3(13, v.miter_direction);
    // Elements carry no marker of their own. Each writes both counts, 74 and 75, even when they
    // are 0, so a reader can tell where the next element or vertex starts.
    for (const MLineElement& element : v.elements) {
      write_count16(s, e, 74, element.parameters.size(), "element parameters");
      for (double p : element.parameters) w.write_double(41, p);
      write_count16(s, e, 75, element.area_fill_parameters.size(), "area fill parameters");
      for (double p : element.area_fill_parameters) w.write_double(42, p);
    }
  }
}

}  // namespace zaruziru
