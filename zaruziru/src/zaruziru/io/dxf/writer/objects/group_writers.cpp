// GROUP and ACDBPLACEHOLDER records.
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"

namespace zaruziru {

// Writes a group's description, flags and members, and the placeholder record. No count precedes
// the members, so an empty group ends after 71.
void write_object_record(ObjectSection& o, const Group& group) {
  DxfStreamWriter& w = o.w;
  o.head("GROUP", group, ObjectHead::HeldLinks);
  w.write_string(100, "AcDbGroup");
  w.write_string(300, group.description);
  w.write_i16(70, group.unnamed ? 1 : 0);
  w.write_i16(71, group.selectable ? 1 : 0);
  for (Handle h : group.entities) w.write_handle(340, h);
}


// The head is the whole record: no marker or data follows.
void write_object_record(ObjectSection& o, const PlaceHolder& p) { o.head("ACDBPLACEHOLDER", p, ObjectHead::HeldLinks); }

}  // namespace zaruziru
