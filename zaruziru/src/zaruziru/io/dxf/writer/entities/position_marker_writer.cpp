// The geographic position marker class, with its embedded MTEXT label.
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/entities/extended_entity_writer.hpp"

namespace zaruziru {

// Writes the marker's own groups and then, if it has one, its text label as a second part under a
// marker of its own. Groups 40 and 290 each come twice in the first part, so their order carries
// the meaning.
void write_extended_class(const ExtendedClassWriter& x, const PositionMarkerData& d) {
  x.w.write_string(100, "AcDbGeoPositionMarker");
  x.w.write_i32(90, d.type);
  x.w.write_point3(10, d.position);
  x.w.write_double(40, d.scale);
  x.w.write_string(1, d.notes);
  x.w.write_double(40, d.landing_gap);
  x.w.write_bool(290, d.first_flag);
  x.w.write_byte(280, d.text_alignment);
  x.w.write_bool(290, d.second_flag);
  // A marker without a label ends here, with no embedded part at all.
  if (!d.label) return;
  const MText& label = *d.label;
  x.w.write_string(100, "AcDbMTextObjectEmbedded");
  x.w.write_point3(10, label.insertion_point);
  x.w.write_point3(210, label.normal);
  x.w.write_double(40, label.height);
  x.w.write_double(41, label.rectangle_width);
  x.w.write_string(1, label.value);
  x.w.write_string(7, label.style.view());
}
}  // namespace zaruziru
