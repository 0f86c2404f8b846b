#pragma once

#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/build_state.hpp"

namespace zaruziru {

// Pass 1: reads every symbol-table record and table control object of the catalog, in catalog
// order, on the calling thread; fills the name maps, `table_records`, the owner links and the
// document's tables (placing: place_table_entries), and empties the document's object map so that
// the file's objects replace the standard ones of a new document.
void run_table_record_pass(DwgBuildState& state, Document& document);

// True for the kinds pass 1 reads: the symbol-table records and their control objects.
inline bool is_table_record_kind(dwg::ObjectKind kind) {
  return kind >= dwg::object_kind::kBlockControl && kind <= dwg::object_kind::kVpEntHdr;
}

}  // namespace zaruziru
