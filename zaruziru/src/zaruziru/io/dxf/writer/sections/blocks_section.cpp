// The BLOCKS section: one definition per block record (block_definition.cpp), then the empty ones
// of the dimensions whose block the drawing lacks. Model space and the main paper space are empty
// definitions here; their entities belong to the ENTITIES section.
#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"

namespace zaruziru {

CadResult<void> DxfSectionWriter::write_blocks(const Document& document) {
  DxfStreamWriter& w = writer;
  w.write_string(0, "SECTION");
  w.write_string(2, "BLOCKS");
  for (std::size_t i = 0; i < document.block_records.size(); ++i)
    if (auto r = write_block_definition(document, i); !r) return r;
  for (const StandInBlock& block : stand_in_blocks())
    if (auto r = write_stand_in_block(block); !r) return r;
  w.write_string(0, "ENDSEC");
  return status();
}

}  // namespace zaruziru
