#pragma once

#include "objects/family_objects.hpp"

namespace zaruziru {

class DwgObjectWriter;

// Whether an object of the associative framework gives a record: a kind with a writer.
bool associative_object_writable(const AssociativeObject& object);
// The fields of such an object after its common head, by its kind.
void write_associative_body(DwgObjectWriter& w, const AssociativeObject& object);

}  // namespace zaruziru
