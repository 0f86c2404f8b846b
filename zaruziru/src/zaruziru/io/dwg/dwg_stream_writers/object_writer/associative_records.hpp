#pragma once

#include <string_view>

#include "zaruziru/classes/dxf_class.hpp"
#include "zaruziru/objects/family_objects.hpp"

namespace zaruziru {

class DwgObjectWriter;

// The class an object of the associative framework is numbered by: its own class name when the
// drawing lists it, else "ACDB" and the name's canonical form when the drawing lists that (the
// name a DXF file gives may lack the prefix), else its own name.
std::string_view associative_record_class(const AssociativeObject& object, const DxfClassList& drawing_classes);
// The fields of such an object after its common head, by its kind; nothing for a kind the document
// does not know, whose record is the head alone.
void write_associative_body(DwgObjectWriter& w, const AssociativeObject& object);

}  // namespace zaruziru
