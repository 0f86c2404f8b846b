#pragma once

// The builders of the associative kinds, each from the object's pairs by marker; none fails, and a
// missing marker or code gives the field's default.

#include <string_view>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/io/dxf/reader/objects/families/assoc/pair_cursor.hpp"
#include "zaruziru/io/dxf/reader/objects/families/subclass_pairs.hpp"
#include "zaruziru/objects/associative_records.hpp"

namespace zaruziru::object_reading {

// Actions, networks, variables and typed values.
AssocAction read_assoc_action(const DxfSubclassPairs& pairs);
// Passes an action's pairs as read_assoc_action reads them, keeping nothing.
void skip_assoc_action(DxfPairCursor& cursor);
AssocValueParam read_assoc_value_param(DxfPairCursor& cursor);
AssocValue read_assoc_value(DxfPairCursor& cursor);
// The alternative of AssocValue::value that read_assoc_value gives a value under this group code
// (0, no value, for a code of no value kind).
std::size_t assoc_value_alternative(std::int16_t code);
AssocNetwork read_assoc_network(const DxfSubclassPairs& pairs);
AssocVariable read_assoc_variable(const DxfSubclassPairs& pairs);

// Dependencies.
AssocDependency read_assoc_dependency(const DxfSubclassPairs& pairs);
AssocGeomDependency read_assoc_geom_dependency(const DxfSubclassPairs& pairs);
AssocValueDependency read_assoc_value_dependency(const DxfSubclassPairs& pairs);
AssocDimDependencyBody read_assoc_dim_dependency_body(const DxfSubclassPairs& pairs);

// Action parameters.
AssocActionParam read_assoc_action_param(const DxfSubclassPairs& pairs);
AssocCompoundActionParam read_assoc_compound_action_param(const DxfSubclassPairs& pairs);
AssocObjectActionParam read_assoc_object_action_param(const DxfSubclassPairs& pairs);
AssocFaceActionParam read_assoc_face_action_param(const DxfSubclassPairs& pairs);
AssocVertexActionParam read_assoc_vertex_action_param(const DxfSubclassPairs& pairs);
AssocAsmbodyActionParam read_assoc_asmbody_action_param(const DxfSubclassPairs& pairs);
AssocEdgeActionParam read_assoc_edge_action_param(const DxfSubclassPairs& pairs);
AssocPointRefActionParam read_assoc_point_ref_action_param(const DxfSubclassPairs& pairs);
AssocPathActionParam read_assoc_path_action_param(const DxfSubclassPairs& pairs);
AssocOsnapPointRefActionParam read_assoc_osnap_point_ref_action_param(const DxfSubclassPairs& pairs);

// View-representation objects; the parameter kind is 0 border, 1 view representation, 2 symbol,
// 3 style.
AssocViewRepActionParam read_assoc_view_rep_action_param(const DxfSubclassPairs& pairs, std::uint8_t kind);
AssocViewLabelActionParam read_assoc_view_label_action_param(const DxfSubclassPairs& pairs);
AssocViewRepHatchActionParam read_assoc_view_rep_hatch_action_param(const DxfSubclassPairs& pairs);
AssocViewRepHatchManager read_assoc_view_rep_hatch_manager(const DxfSubclassPairs& pairs);
AssocViewRepActionBody read_assoc_view_rep_action_body(const DxfSubclassPairs& pairs);

// Action bodies; the kinds are numbered as the records say.
AssocParamBasedActionBody read_assoc_param_based_action_body(const DxfSubclassPairs& pairs);
AssocActionBody read_assoc_action_body(const DxfSubclassPairs& pairs, std::uint8_t body_kind);
AssocPathBasedSurfaceActionBody read_assoc_surface_action_body(const DxfSubclassPairs& pairs,
                                                               std::uint8_t surface_kind);
AssocArrayActionBody read_assoc_array_action_body(const DxfSubclassPairs& pairs);
AssocArrayModifyActionBody read_assoc_array_modify_action_body(const DxfSubclassPairs& pairs);

// Array parameters, the dimension association, the subentity managers.
AssocArrayCommonParameters read_assoc_array_common_parameters(const DxfSubclassPairs& pairs);
// One item of array parameters from the cursor on.
AssocArrayItem read_array_item(DxfPairCursor& c);
DimAssoc read_dim_assoc(const DxfSubclassPairs& pairs);
PersSubentManager read_pers_subent_manager(const DxfSubclassPairs& pairs);
// A group 90 count and that many group 90 values after it (node ids, steps, subentities).
std::vector<std::int32_t> next_counted_values(DxfPairCursor& c);
AssocPersSubentManager read_assoc_pers_subent_manager(const DxfSubclassPairs& pairs);

// The 2D constraint group; nodes are laid out by the drawing's version.
ConstraintNodeData read_constraint_node_data(DxfPairCursor& cursor, std::string_view class_text);
ConstraintGroupNode read_constraint_node(DxfPairCursor& cursor, CadVersion version);
Assoc2dConstraintGroup read_assoc_2d_constraint_group(const DxfSubclassPairs& pairs, CadVersion version);

// The kind of a canonical name, built from the pairs; AssocUnrecognised outside the table.
AssocData read_assoc_data(std::string_view canonical_name, const DxfSubclassPairs& pairs, CadVersion version);

}  // namespace zaruziru::object_reading
