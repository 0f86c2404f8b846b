#pragma once

// Dimension associations (DIMASSOC): up to four chains of point references from a dimension to the
// geometry it measures; and the two forms of the persistent sub-entity manager.

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/objects/associative_records.hpp"

namespace zaruziru {

// At most six point references are read over all slots together.
DimAssoc read_dim_assoc(DwgObjectReader& r);
// ASSOCPERSSUBENTMANAGER.
AssocPersSubentManager read_assoc_pers_subent_manager(DwgObjectReader& r);
// ACDBPERSSUBENTMANAGER, the short form.
PersSubentManager read_pers_subent_manager(DwgObjectReader& r);

}  // namespace zaruziru
