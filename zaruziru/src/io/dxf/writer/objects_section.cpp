// The OBJECTS section. The writers of the non-graphical objects are still to come: the section is
// written with its frame only.
#include "document/document.hpp"
#include "io/dxf/writer/section_writer.hpp"

namespace zaruziru {

CadResult<void> DxfSectionWriter::write_objects(const Document&) {
  writer.write_string(0, "SECTION");
  writer.write_string(2, "OBJECTS");
  writer.write_string(0, "ENDSEC");
  return status();
}

}  // namespace zaruziru
