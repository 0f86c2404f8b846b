#pragma once

#include "objects/family_objects.hpp"

namespace zaruziru {

class DwgObjectWriter;

// Whether a database record of this kind has a record layout this writer makes.
bool database_record_writable(const DatabaseRecord& record);
// The body of an index, buffer, break or table-geometry record, after its common head.
void write_database_record_body(DwgObjectWriter& w, const DatabaseRecord& record);

}  // namespace zaruziru
