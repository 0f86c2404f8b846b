#pragma once

#include "zaruziru/entities/records/table_entity.hpp"

namespace zaruziru {

class DwgObjectWriter;

// The table content block that ACAD_TABLE records from AC1024 and TABLECONTENT objects share: the
// columns, rows and cells with their contents, styles and geometry, the field references, the
// table's cell style, the merged ranges and the table style.
void write_table_content(DwgObjectWriter& w, const TableEntity& table);
// The ACAD_TABLE record: a block reference head, then the table's own cell grid up to AC1021 or the
// table content block from AC1024.
void write_table_entity_record(DwgObjectWriter& w, const TableEntity& table);

}  // namespace zaruziru
