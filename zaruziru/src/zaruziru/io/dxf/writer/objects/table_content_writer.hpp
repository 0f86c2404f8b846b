#pragma once

// The linked and formatted table data of a TABLECONTENT record: columns, rows and cells with their
// contents, custom data and formats, the merged ranges and the table style.

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/io/dxf/writer/dxf_stream_writer.hpp"

namespace zaruziru {

struct TableEntity;

// Everything after the record's head, from 100 "AcDbLinkedData" to the table style of
// "AcDbTableContent".
void write_table_content_data(DxfStreamWriter& w, CadVersion version, const TableEntity& table);

}  // namespace zaruziru
