#pragma once

#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/build_state.hpp"

namespace zaruziru {

// Places what the record decoding could only gather: POLYLINE heads with their vertices and
// sequence end, INSERT attributes, MLINE style names, GROUP names, XRECORD names and advanced
// materials, raster image file names. Empties the pending pieces.
void run_post_pass(DwgBuildState& state, Document& document);

}  // namespace zaruziru
