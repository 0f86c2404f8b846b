#pragma once

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/io/dxf/reader/dxf_section_reader.hpp"

namespace zaruziru {

class Document;

// The reader of the ENTITIES section, as the other section readers (sections/read_sections.hpp) run:
// it starts after the section's name pair, reads up to and including the section's group 0 "ENDSEC"
// pair (or to the end of the stream), counts its records in the DxfSectionReader and returns success
// or the first read error.
CadResult<void> read_dxf_entities(DxfSectionReader& reader, Document& document);

}  // namespace zaruziru
