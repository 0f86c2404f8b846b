#pragma once

#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/build_state.hpp"

namespace zaruziru {

// Locates every handle of the object map in the objects data and reads its record type, on the
// work pool; fills `state.catalog` in handle order. A handle that cannot be located or typed is
// noted once, counted in `catalog_failures` and seen by no later pass. A handle that the map lists
// for two records keeps both: the later record takes a new handle from the document, with a note.
void build_record_catalog(DwgBuildState& state, Document& document);

}  // namespace zaruziru
