// MLINESTYLE records.
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"

namespace zaruziru {

namespace {

// Multiline styles hold index colours only: a true colour is written as ByLayer.
std::int16_t mline_color_number(Color c) { return c.is_rgb() ? 256 : c.to_aci(); }

}  // namespace

// The angles are held in radians and the record takes degrees, so a start angle of pi/2 goes out
// as 90.
void write_object_record(ObjectSection& o, const MLineStyle& style) {
  DxfStreamWriter& w = o.w;
  o.head("MLINESTYLE", style, ObjectHead::HeldLinks);
  w.write_string(100, "AcDbMlineStyle");
  w.write_string(2, style.name);
  w.write_i16(70, static_cast<std::int16_t>(style.flags));
  w.write_string(3, style.description);
  w.write_i16(62, mline_color_number(style.fill_color));
  w.write_double(51, style.start_angle * dxf_record_values::kDegreesPerRadian);
  w.write_double(52, style.end_angle * dxf_record_values::kDegreesPerRadian);
  // The element count comes before the elements, and each element opens with its 49. A group 62
  // ahead of the count is therefore the fill colour, and one after a 49 is that element's colour.
  w.write_i16(71, static_cast<std::int16_t>(style.elements.size()));
  for (const MLineStyleElement& e : style.elements) {
    w.write_double(49, e.offset);
    w.write_i16(62, mline_color_number(e.color));
    w.write_string(6, e.linetype);
  }
}

}  // namespace zaruziru
