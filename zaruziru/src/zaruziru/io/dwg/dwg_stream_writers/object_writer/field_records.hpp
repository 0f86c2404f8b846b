#pragma once

#include "zaruziru/objects/field_objects.hpp"

namespace zaruziru {

class DwgObjectWriter;

// One typed value (of a FIELD, its data pairs or a table cell). `allow_general` tells whether the
// type bit 512 may be written.
void write_cell_value(DwgObjectWriter& w, const FieldValue& value, bool allow_general);
// The bodies of FIELD and FIELDLIST records, after their common head.
void write_field_body(DwgObjectWriter& w, const Field& field);
void write_field_list_body(DwgObjectWriter& w, const FieldList& list);

}  // namespace zaruziru
