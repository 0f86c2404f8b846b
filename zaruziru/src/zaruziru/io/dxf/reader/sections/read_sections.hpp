#pragma once

#include <utility>
#include <vector>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dxf/reader/dxf_section_reader.hpp"
#include "zaruziru/objects/cad_object.hpp"

namespace zaruziru {

class Document;

// The readers of the DXF sections (those of ENTITIES and OBJECTS are entities/entity_section.hpp and
// objects/object_section.hpp). Each starts after the section's name pair, reads up to and
// including the section's group 0 "ENDSEC" pair (or to the end of the stream), counts its records in
// the DxfSectionReader and returns success or the first read error.

CadResult<void> read_dxf_header(DxfSectionReader& reader, Document& document);
CadResult<void> read_dxf_classes(DxfSectionReader& reader, Document& document);
CadResult<void> read_dxf_tables(DxfSectionReader& reader, Document& document);
CadResult<void> read_dxf_blocks(DxfSectionReader& reader, Document& document);
CadResult<void> read_acds_data(DxfSectionReader& reader, Document& document);

// The entries of a VPORT or STYLE table up to and including its group 0 "ENDTAB" pair.
CadResult<void> read_vport_table(DxfSectionReader& reader, Document& document);
CadResult<void> read_style_table(DxfSectionReader& reader, Document& document);

// After the last section: block records that the file gave no handle (its BLOCK_RECORD entries
// without group 5) get one, so that their entities can name them as owner: the handle that the
// record's LAYOUT names for its block when nothing else holds it, else for a space the header's
// handle for that space when free, else a new one. The header's space handles follow.
void give_block_records_handles(Document& document);

// After the last section: a drawing whose block record table names no model space (or no paper
// space) but holds a record whose dynamic-block true name in its extended data is "*MODEL_SPACE"
// ("*PAPER_SPACE") has that record as the space: some programs write the spaces of an R14 drawing as
// "*U" records with the space's name kept there. The record takes the space's name in its place in
// the table, and the header's space handles and the layouts follow; a note names it.
void name_spaces_by_their_true_names(Document& document);

// After the last section: a drawing whose STYLE table took the place of the new document's standard
// text style (the style of handle `standard`) keeps a style of text that its standard records name
// instead: its "Standard", else its current style, else its first style of text, else (a file whose
// table holds no style of text) a new "Standard". That style takes a new handle when the file gave
// it none (the STYLE entries of AC1009 and older files carry none). The records of the drawing keep
// naming styles it holds, and every text of the drawing has a style to fall back on.
void keep_a_standard_text_style(Document& document, Handle standard);

// The objects a new document makes for itself (its dictionaries, styles and layouts), taken before a
// file is read into it.
using OwnObjects = std::vector<std::pair<Handle, ObjectPtr>>;

// After the last section, before the block records are given handles: those of the document's own
// objects that the file left as they were and whose handles a record of the file holds (or the place
// of a block record the file left out, right before its block) move to new handles above all others,
// with every reference to them. The file's records keep the handles they carry.
void move_own_objects_off_file_handles(Document& document, OwnObjects own);

}  // namespace zaruziru
