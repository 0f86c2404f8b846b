#pragma once

#include <string>

#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/build_state.hpp"

namespace zaruziru {

// The second half of pass 1: makes duplicate block names unique, drops the standard space block
// records of a new document, finds the transparency application, and converts every entry of
// `table_records` into a document table entry placed by its table's rule.
void place_table_entries(DwgBuildState& state, Document& document);

// A key for a table entry whose own key is taken: the upper-cased name, a NUL character and the
// handle in hexadecimal (the entry count when the handle is 0), then the decimal handle and a
// counter until the key is free. The NUL keeps these keys apart from every name a file can hold.
template <class T>
std::string unique_table_key(const SymbolTable<T>& table, const std::string& key, Handle handle);

// The index number of a dimension-style colour: 256 by layer, 0 by block, the palette index, the
// nearest palette index of an RGB colour, 257 otherwise.
std::int16_t dimension_color_number(const Color& color);

}  // namespace zaruziru
