#pragma once

#include "zaruziru/objects/family_objects.hpp"

namespace zaruziru {

class DwgObjectWriter;

// Whether a database record of this kind has a record layout this writer makes.
bool database_record_writable(const DatabaseRecord& record);
// The body of an index, buffer, break or table-geometry record, after its common head.
void write_database_record_body(DwgObjectWriter& w, const DatabaseRecord& record);
// One cell style in the form of AC1024 and later, as CELLSTYLEMAP records and table styles hold it.
void write_map_cell_style(DwgObjectWriter& w, const MapCellStyle& s, Handle owner);

}  // namespace zaruziru
