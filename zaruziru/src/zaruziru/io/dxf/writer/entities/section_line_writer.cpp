// SECTIONLINE and DRAWINGVIEW records.
#include "zaruziru/entities/records/views.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_writer.hpp"

namespace zaruziru {

// Writes the SECTIONLINE and DRAWINGVIEW records, each from its start through its subclass parts.
// Several values share a code, such as group 70 in both parts of a section line, so the order of
// the calls is what tells them apart.
void write_entity_record(DxfSectionWriter& s, const SectionLine& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  write_record_start(s, "SECTIONLINE", e, owner);
  w.write_string(100, "AcDbViewSymbol");
  w.write_i16(70, e.view_flags[0]);
  w.write_handle(340, e.view_handle_a);
  w.write_double(40, e.view_real);
  w.write_handle(330, e.view_handle_b);
  w.write_i16(70, e.view_flags[1]);
  w.write_string(100, "AcDbSectionSymbol");
  w.write_i16(70, e.symbol_flags);
  // The counts go out as held; none is worked out from the vertices below.
  for (std::int32_t count : e.counts) w.write_i32(90, count);
  // Each vertex is one run of five groups that begins with its point.
  for (const SectionLineVertex& v : e.vertices) {
    w.write_point3(10, v.point);
    w.write_double(40, v.value);
    w.write_string(1, v.label);
    w.write_point3(11, v.second_point);
    w.write_i16(280, v.flag);
  }
}

void write_entity_record(DxfSectionWriter& s, const DrawingView& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  write_record_start(s, "DRAWINGVIEW", e, owner);
  w.write_string(100, "AcDbViewBorder");
  w.write_i16(70, e.flags);
  w.write_point2(10, e.first_corner);
  // Both corners use code 10, the first corner first.
  w.write_point2(10, e.second_corner);
  w.write_handle(330, e.handle_a);
  for (double r : e.reals) w.write_double(40, r);
  w.write_handle(340, e.handle_b);
}

}  // namespace zaruziru
