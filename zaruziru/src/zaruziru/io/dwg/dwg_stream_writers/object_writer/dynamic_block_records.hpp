#pragma once

#include "zaruziru/entities/records/extended.hpp"
#include "zaruziru/objects/family_objects.hpp"

namespace zaruziru {

class DwgObjectWriter;

// The body of a BLOCKVISIBILITYPARAMETER record, after its common head: the one-point parameter,
// the visibility name and description, the block's entities and the visibility states.
void write_visibility_parameter_body(DwgObjectWriter& w, const VisibilityParameterData& parameter);
// Whether a member of the dynamic-block family gives a record: not an unrecognised member, nor a
// visibility parameter (the document keeps those as objects of their own).
bool dynamic_block_object_gives_record(const DynamicBlockObject& object);
// The body of a member of the dynamic-block family after its common head, by its kind.
void write_dynamic_block_object_body(DwgObjectWriter& w, const DynamicBlockObject& object);
// An evaluation expression: its node id, the ids of 98 and 99, the value's type code, the value and
// the node id again.
void write_eval_expr(DwgObjectWriter& w, const EvalExpr& expr, Handle owner);
// The fields of a BLOCKANGULARCONSTRAINTPARAMETERENTITY record, after its common entity data.
void write_angular_constraint_entity_body(DwgObjectWriter& w, const AngularConstraintParameterData& parameter,
                                          Handle owner);

}  // namespace zaruziru
