// LEADER and TOLERANCE records; every group is written whatever its value.
#include "zaruziru/entities/records/leaders.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_writer.hpp"

namespace zaruziru {

void write_entity_record(DxfSectionWriter& s, const Leader& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  write_record_start(s, "LEADER", e, owner);
  w.write_string(100, "AcDbLeader");
  w.write_string(3, e.dimension_style.view());
  w.write_i16(71, e.arrowhead_enabled ? 1 : 0);
  w.write_i16(72, e.spline_path ? 1 : 0);
  w.write_i16(73, e.annotation_type);
  w.write_i16(74, e.hookline_direction ? 1 : 0);
  w.write_i16(75, e.has_hookline ? 1 : 0);
  w.write_double(40, e.text_height);
  w.write_double(41, e.text_width);
  write_count16(s, e, 76, e.vertices.size(), "vertices");
  for (const Vector3& v : e.vertices) w.write_point3(10, v);
  w.write_point3(210, e.normal);
  // The text, tolerance or block the leader points to, when the file holds it: other programs
  // move the leader with it.
  if (!e.annotation_handle.is_null() && s.passes(e.annotation_handle)) w.write_handle(340, e.annotation_handle);
  w.write_point3(211, e.horizontal_direction);
  w.write_point3(212, e.block_offset);
  w.write_point3(213, e.annotation_offset);
}


void write_entity_record(DxfSectionWriter& s, const Tolerance& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  write_record_start(s, "TOLERANCE", e, owner);
  w.write_string(100, "AcDbFcf");
  w.write_string(3, e.dimension_style.view());
  w.write_point3(10, e.insertion_point);
  w.write_point3(210, e.normal);
  w.write_point3(11, e.x_direction);
  w.write_string(1, e.text);
}

}  // namespace zaruziru
