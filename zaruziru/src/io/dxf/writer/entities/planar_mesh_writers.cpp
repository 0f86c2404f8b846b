// SOLID (or TRACE), 3DFACE, RAY and XLINE records.
#include "entities/records/curves.hpp"
#include "entities/records/planar.hpp"
#include "io/dxf/writer/entities/entity_dispatch.hpp"
#include "io/dxf/writer/entities/entity_writer.hpp"

namespace zaruziru {

namespace {

// The four corners as 10 to 13, in the order held.
void write_corners(DxfStreamWriter& w, const std::array<Vector3, 4>& corners) {
  // The code follows from the index, so corner 0 goes under 10 and corner 3 under 13. Callers must
  // hold the corners in the order the record expects.
  for (std::int32_t i = 0; i < 4; ++i) w.write_point3(10 + i, corners[static_cast<std::size_t>(i)]);
}

// The direction goes out as held, not normalised.
template <class Kind>
void write_infinite_line(DxfSectionWriter& s, const Kind& e, Handle owner, std::string_view record_name,
                         std::string_view subclass) {
  write_record_start(s, record_name, e, owner);
  s.writer.write_string(100, subclass);
  s.writer.write_point3(10, e.base_point);
  s.writer.write_point3(11, e.direction);
}

}  // namespace

void write_entity_record(DxfSectionWriter& s, const Solid& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  // Both records carry the same AcDbTrace marker, so group 0 alone keeps a trace from coming back
  // as a solid.
  write_record_start(s, e.trace ? "TRACE" : "SOLID", e, owner);
  w.write_string(100, "AcDbTrace");
  write_corners(w, e.corners);
  // Zero is the default thickness in DXF, so leaving the group out loses nothing.
  if (e.thickness != 0.0) w.write_double(39, e.thickness);
  s.write_extrusion(e.normal);
}

void write_entity_record(DxfSectionWriter& s, const Face3D& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  write_record_start(s, "3DFACE", e, owner);
  w.write_string(100, "AcDbFace");
  write_corners(w, e.corners);
  // Only the low four bits go out, one for each edge: 21 is written as 5. The test looks at the
  // whole value, so 16 still writes the group, with 0.
  if (e.invisible_edges != 0) w.write_i16(70, static_cast<std::int16_t>(e.invisible_edges & 15));
}

void write_entity_record(DxfSectionWriter& s, const Ray& e, Handle owner) {
  write_infinite_line(s, e, owner, "RAY", "AcDbRay");
}

void write_entity_record(DxfSectionWriter& s, const XLine& e, Handle owner) {
  // Differs from RAY only in the record name and marker; the base point and direction use the same
  // groups.
  write_infinite_line(s, e, owner, "XLINE", "AcDbXline");
}

}  // namespace zaruziru
