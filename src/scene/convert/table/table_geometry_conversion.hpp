#pragma once

// The ACAD_TABLE case of the conversion by kind: every stored cell's borders and its first content's
// text as point runs, without merges, fragments, fills or styles.

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/table_entity.hpp"
#include "scene/convert/entity_geometry.hpp"

namespace vorn::entities {

// Absent for a table without rows or columns.
convert::OptionalGeometry convert_table_entity(const zaruziru::TableEntity& table, const zaruziru::Document& document);

}  // namespace vorn::entities
