#pragma once

#include "io/dwg/dwg_document_builder/build_state.hpp"

namespace zaruziru {

// Locates every handle of the object map in the objects data and reads its record type, on the
// work pool; fills `state.catalog` in handle order. A handle that cannot be located or typed is
// noted once, counted in `catalog_failures` and seen by no later pass.
void build_record_catalog(DwgBuildState& state);

}  // namespace zaruziru
