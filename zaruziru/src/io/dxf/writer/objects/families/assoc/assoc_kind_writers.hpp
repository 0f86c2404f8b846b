#pragma once

// The writers of the associative bodies that write_assoc_body_record dispatches to: the action
// bodies and array parameters, then the constraint groups, the subentity managers and the
// dimension associations. Each writes the groups that follow the object's head.

#include <array>
#include <cstdint>
#include <string_view>

#include "document/cad_version.hpp"
#include "objects/associative_records.hpp"

namespace zaruziru {

class DxfStreamWriter;

// A 4 x 4 matrix as sixteen 40 groups in stored order.
void write_assoc_matrix(DxfStreamWriter& w, const std::array<double, 16>& matrix);

void write_surface_action_body(DxfStreamWriter& w, const AssocPathBasedSurfaceActionBody& body);
void write_entity_action_body(DxfStreamWriter& w, const AssocActionBody& body);
void write_array_action_body(DxfStreamWriter& w, const AssocArrayActionBody& body);
void write_array_modify_action_body(DxfStreamWriter& w, const AssocArrayModifyActionBody& body);
void write_view_rep_action_body(DxfStreamWriter& w, const AssocViewRepActionBody& body);
// The common parameters, then the closing marker `class_name`.
void write_array_common_parameters(DxfStreamWriter& w, const AssocArrayCommonParameters& parameters,
                                   std::string_view class_name);

// The nodes' layout depends on the output version.
void write_constraint_group(DxfStreamWriter& w, CadVersion version, const Assoc2dConstraintGroup& group);
void write_assoc_pers_subent_manager(DxfStreamWriter& w, const AssocPersSubentManager& manager);
void write_pers_subent_mgr(DxfStreamWriter& w, const PersSubentManager& manager);
void write_dim_assoc(DxfStreamWriter& w, const DimAssoc& dim_assoc);

}  // namespace zaruziru
