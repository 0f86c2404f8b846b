/*
 * Emits the TABLES section as its opening pair, its name and ENDSEC, without reading the document.
 */
#include "document/document.hpp"
#include "io/dxf/writer/section_writer.hpp"

namespace zaruziru {

CadResult<void> DxfSectionWriter::write_tables(const Document&) {
  writer.write_string(0, "SECTION");
  writer.write_string(2, "TABLES");
  writer.write_string(0, "ENDSEC");
  return status();
}

}  // namespace zaruziru
