#pragma once

#include "document/cad_error.hpp"
#include "io/dxf/reader/dxf_section_reader.hpp"

namespace zaruziru {

class Document;

// The readers of the DXF sections. Each starts after the section's name pair, reads up to and
// including the section's group 0 "ENDSEC" pair (or to the end of the stream), counts its records in
// the DxfSectionReader and returns success or the first read error.

CadResult<void> read_dxf_header(DxfSectionReader& reader, Document& document);
CadResult<void> read_dxf_classes(DxfSectionReader& reader, Document& document);
CadResult<void> read_dxf_tables(DxfSectionReader& reader, Document& document);
CadResult<void> read_dxf_blocks(DxfSectionReader& reader, Document& document);
CadResult<void> read_dxf_entities(DxfSectionReader& reader, Document& document);
CadResult<void> read_dxf_objects(DxfSectionReader& reader, Document& document);
CadResult<void> read_acds_data(DxfSectionReader& reader, Document& document);

// The entries of a VPORT or STYLE table up to and including its group 0 "ENDTAB" pair.
CadResult<void> read_vport_table(DxfSectionReader& reader, Document& document);
CadResult<void> read_style_table(DxfSectionReader& reader, Document& document);

// After the last section: block records that the file gave no handle (its BLOCK_RECORD entries
// without group 5) get one, so that their entities can name them as owner: the handle that the
// record's LAYOUT names for its block when nothing else holds it, else for a space the header's
// handle for that space when free, else a new one. The header's space handles follow.
void give_block_records_handles(Document& document);

// Called right after the group 0 "BLOCK" pair: reads the block's header, its entities and its
// ENDBLK record into the document. True when the block was read through its ENDBLK record, false
// when the stream ended first.
CadResult<bool> read_block_definition(DxfStreamReader& stream, Document& document);

}  // namespace zaruziru
