#pragma once

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/objects/family_objects.hpp"

namespace zaruziru {

class DwgObjectWriter;

// Whether a render, view or index object known only through its class gives a record in a file of
// `version`: a kind with a class name, whose fields the document keeps (a VBA project from AC1015).
bool named_class_object_writable(const MiscObjectRecord& object, CadVersion version);
// The fields of such an object after its common head, by its kind.
void write_named_class_body(DwgObjectWriter& w, const MiscObjectRecord& object);

}  // namespace zaruziru
