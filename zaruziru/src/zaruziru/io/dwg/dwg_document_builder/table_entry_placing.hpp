#pragma once

#include <string>

#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/build_state.hpp"

namespace zaruziru {

// The second half of pass 1: makes duplicate block names unique, drops the standard space block
// records of a new document, finds the transparency application, and converts every entry of
// `table_records` into a document table entry placed by its table's rule.
void place_table_entries(DwgBuildState& state, Document& document);

// The index number of a dimension-style colour: 256 by layer, 0 by block, the palette index, the
// nearest palette index of an RGB colour, 257 otherwise.
std::int16_t dimension_color_number(const Color& color);

}  // namespace zaruziru
