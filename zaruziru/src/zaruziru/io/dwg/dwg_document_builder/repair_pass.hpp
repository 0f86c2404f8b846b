#pragma once

// The last mending of a DWG drawing: table entries and dimension styles that carry handles of other
// records, space block records the header names but the table lacks, and the annotation scale that
// the file keeps only as a dictionary variable.

#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/build_state.hpp"

namespace zaruziru {

// Table entries that are no record of their table but carry the handle of another record of the
// file get new handles; the header's references follow them.
void repair_table_entry_handles(const DwgBuildState& state, Document& document);
// Dimension styles that share a handle with a block record get new handles.
void repair_dimstyles_on_block_handles(Document& document);
// Makes the "*Model_Space" and "*Paper_Space" block records the header names and the table lacks;
// true when it made one (the owners are then decided again).
bool ensure_space_block_records(Document& document);
// CANNOSCALE and its value from the CANNOSCALE dictionary variable and its SCALE object.
void restore_annotation_scale_header(Document& document);

// The four repairs in order, with the ownership assignment again after a space block record was
// made.
void run_repair_pass(const DwgBuildState& state, Document& document);


}  // namespace zaruziru
