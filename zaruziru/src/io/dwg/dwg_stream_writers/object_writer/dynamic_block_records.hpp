#pragma once

#include "entities/records/extended.hpp"
#include "objects/family_objects.hpp"

namespace zaruziru {

class DwgObjectWriter;

// The body of a BLOCKVISIBILITYPARAMETER record, after its common head: the one-point parameter,
// the visibility name and description, the block's entities and the visibility states.
void write_visibility_parameter_body(DwgObjectWriter& w, const VisibilityParameterData& parameter);
// The fields of a BLOCKANGULARCONSTRAINTPARAMETERENTITY record, after its common entity data.
void write_angular_constraint_entity_body(DwgObjectWriter& w, const AngularConstraintParameterData& parameter,
                                          Handle owner);

}  // namespace zaruziru
