#pragma once

// The bodies of the associative kinds that are written apart from the family's dispatch: the action
// bodies, the array parameters, the 2D constraint groups, the subentity managers and the dimension
// associations. Each writes what follows the object's head for the kinds of its group.

namespace zaruziru {

class ObjectSection;
class AssociativeObject;

void write_assoc_body_record(ObjectSection& o, const AssociativeObject& object);

}  // namespace zaruziru
