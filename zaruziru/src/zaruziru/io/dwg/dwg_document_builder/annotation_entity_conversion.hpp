#pragma once

// ACAD_TABLE and MULTILEADER records as document entities. The table content conversion also
// serves the TABLECONTENT objects that hold a table of their own.

#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/builder_types.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/multileader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/table_entity.hpp"

namespace zaruziru {

TableEntity convert_table_entity(DwgTableEntity in, CadVersion version, const TableNameMaps& names);

// The columns, rows, cells, merged ranges, name, description and style of a table content.
void take_table_content(TableEntity& table, DwgTableContent content, const TableNameMaps& names);

MultiLeader convert_multileader(DwgMultiLeader in, const TableNameMaps& names);
MLeaderContext convert_mleader_context(DwgMLeaderContext in);

}  // namespace zaruziru
