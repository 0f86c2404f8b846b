#pragma once

#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dwg/dwg_build_input.hpp"

namespace zaruziru {

// Turns the object records of one DWG file into the content of the document: catalogs every record
// of the object map, reads the symbol-table records, decodes all other records in parallel slices,
// places every entity in its block record and repairs what the file leaves inconsistent. Never fails
// as a whole: a record that cannot be located, framed or decoded becomes one note and is skipped.
// The document arrives with its header variables, its classes and the standard content of a new
// document; the result carries the notes of the build and the counts of records placed and skipped.
DwgBuildResult build_document(DwgBuildInput input, Document& document);

}  // namespace zaruziru
