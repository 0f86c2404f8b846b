// SCALE and DBCOLOR records.
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"

namespace zaruziru {

// Writes two small records of one shape: the head with the links the file holds, a single subclass
// marker, then the stored values without conversion.
void write_object_record(ObjectSection& o, const Scale& scale) {
  DxfStreamWriter& w = o.w;
  o.head("SCALE", scale, ObjectHead::HeldLinks);
  w.write_string(100, "AcDbScale");
  w.write_i16(70, scale.flags);
  w.write_string(300, scale.name);
  w.write_double(140, scale.paper_units);
  w.write_double(141, scale.drawing_units);
  w.write_bool(290, scale.is_unit_scale);
}


void write_object_record(ObjectSection& o, const BookColor& c) {
  DxfStreamWriter& w = o.w;
  o.head("DBCOLOR", c, ObjectHead::HeldLinks);
  w.write_string(100, "AcDbColor");
  // An empty name leaves its group out, so a colour with neither name has no group after the
  // marker.
  if (!c.color_name.empty()) w.write_string(1, c.color_name);
  if (!c.book_name.empty()) w.write_string(2, c.book_name);
}

}  // namespace zaruziru
