// The CLASSES section: the document's class list as it stands.
#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"

namespace zaruziru {

CadResult<void> DxfSectionWriter::write_classes(const Document& document) {
  DxfStreamWriter& w = writer;
  w.write_string(0, "SECTION");
  w.write_string(2, "CLASSES");
  // An empty class list still gives a section, with nothing between its name and ENDSEC.
  for (const DxfClass& c : document.classes) {
    w.write_string(0, "CLASS");
    w.write_string(1, c.dxf_name);
    w.write_string(2, c.cpp_class_name);
    w.write_string(3, c.application_name);
    w.write_i32(90, c.proxy_flags);
    w.write_i32(91, c.instance_count);
    w.write_byte(280, c.was_a_proxy ? 1 : 0);
    w.write_byte(281, c.is_an_entity ? 1 : 0);
    // Checked once per class, so a failure stops the list after the class it occurred in and skips
    // ENDSEC.
    if (!w.ok()) return status();
  }
  w.write_string(0, "ENDSEC");
  return status();
}

}  // namespace zaruziru
