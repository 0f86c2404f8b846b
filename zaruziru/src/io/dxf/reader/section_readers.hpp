#pragma once

#include "document/cad_error.hpp"
#include "io/dxf/reader/section_reader.hpp"

namespace zaruziru {

class Document;
struct TableEntity;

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

// Called right after the group 0 "BLOCK" pair: reads the block's header, its entities and its
// ENDBLK record into the document. True when the block was read through its ENDBLK record, false
// when the stream ended first.
CadResult<bool> read_block_definition(DxfStreamReader& stream, Document& document);

// Called right after the group 0 "TABLECONTENT" pair of the OBJECTS section: reads the object up to
// the next group 0 pair, which is pushed back. Notes about the record go to `notes` when given.
CadResult<TableEntity> read_table_content_object(DxfStreamReader& stream, NotificationList* notes = nullptr);

// Reads pairs up to and including a group 0 "ENDSEC" pair (exact text) or to the end of the stream.
CadResult<void> skip_to_endsec(DxfStreamReader& stream);

// The same, handing every other group 0 pair's text, the name of a record, to `record`, which reads
// the record (leaving the next group 0 pair for this loop) and returns CadResult<void>. Pairs outside
// records are dropped.
template <class Record>
CadResult<void> read_section_records(DxfStreamReader& stream, Record&& record) {
  for (;;) {
    auto next = stream.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    if (!*next) return {};
    const DxfPair& pair = **next;
    if (pair.raw_code != 0) continue;
    if (pair.value_text() == "ENDSEC") return {};
    auto done = record(pair.value_text());
    if (!done) return done;
  }
}

}  // namespace zaruziru
