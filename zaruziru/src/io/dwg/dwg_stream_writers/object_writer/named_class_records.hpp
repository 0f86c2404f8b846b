#pragma once

#include "objects/family_objects.hpp"

namespace zaruziru {

class DwgObjectWriter;

// Whether a render, view or index object known only through its class gives a record: a kind with
// a writer, whose fields the document keeps.
bool named_class_object_writable(const MiscObjectRecord& object);
// The fields of such an object after its common head, by its kind.
void write_named_class_body(DwgObjectWriter& w, const MiscObjectRecord& object);

}  // namespace zaruziru
