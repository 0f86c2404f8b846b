#pragma once

#include "zaruziru/objects/family_objects.hpp"

namespace zaruziru {

class DwgObjectWriter;

// Whether a context-data object has a record layout (the generic kind has none a reader knows).
bool context_data_writable(const ObjectContextData& context);
// The body of an annotation context-data record, after its common head: class version, default
// flag, scale and the kind's own part.
void write_context_data_body(DwgObjectWriter& w, const ObjectContextData& context);

}  // namespace zaruziru
