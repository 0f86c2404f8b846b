#pragma once

// The readers of the four extended object families of the OBJECTS section: render and
// view-representation objects, dynamic-block objects (with solid history), the associative network
// and the linestyle definitions. The section's dispatch asks find_family_reader after its own core
// names; each family reader reads one whole record and returns it for the section to store.
//
// Adding a family's reader: its entry point below is defined in the family's own folder
// (families/<family>/); the name tables that choose the family live in family_dispatch.cpp.

#include <string_view>

#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"

namespace zaruziru::object_reading {

enum class ObjectFamily : std::uint8_t { None, Associative, RenderAndViewRep, DynamicBlock, Linestyle };

// The family that reads a record name, asked in this order: the associative names (by their
// canonical form), the render and view-representation names (exact), the dynamic-block names
// (exact), the linestyle names (compared upper-cased). None for every other name.
ObjectFamily object_family_of(std::string_view name);

// The reader of the name's family; null when no family reads it.
ObjectReaderFn find_family_reader(std::string_view name);

CadResult<ObjectPtr> read_render_and_viewrep_family_record(ObjectReadContext& context);
CadResult<ObjectPtr> read_dynamic_block_family_record(ObjectReadContext& context);
CadResult<ObjectPtr> read_assoc_family_record(ObjectReadContext& context);
CadResult<ObjectPtr> read_linestyle_family_record(ObjectReadContext& context);

// What a family object sets in the drawing beside itself when the section stores it (records are
// read on many threads; the drawing changes only in file order): a section view style replaces the
// drawing's section line style, and a visibility parameter enters the drawing's map of them.
void store_family_side_tables(Document& document, const CadObject& object);

}  // namespace zaruziru::object_reading
