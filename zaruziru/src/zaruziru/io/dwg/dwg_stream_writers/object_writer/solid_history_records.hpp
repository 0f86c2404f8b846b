#pragma once

#include "zaruziru/objects/family_objects.hpp"

namespace zaruziru {

class DwgObjectWriter;

// Whether a member of the dynamic-block family is a solid history or one of its nodes.
bool is_solid_history(const DynamicBlockData& data);
// Whether that member's record is written: the nodes that keep entities or modeler data are not yet.
bool solid_history_writable(const DynamicBlockData& data);
// The body of a solid history or history node after its common head.
void write_solid_history_tail(DwgObjectWriter& w, const DynamicBlockData& data, Handle owner);

}  // namespace zaruziru
