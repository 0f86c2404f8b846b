#pragma once

// The writers of the associative kinds, reached through the family's record writer
// (assoc_object_writer.cpp). Each writes the groups that follow the object's head.

#include <array>
#include <cstdint>
#include <string_view>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/io/dxf/writer/records/acis_text_writer.hpp"
#include "zaruziru/objects/associative_records.hpp"

namespace zaruziru {

class DxfStreamWriter;

// --- Actions, networks, variables and typed values (assoc_actions.cpp) ---------------------------

// One group for a value, none for no value. The value goes out under its own group code when the
// DXF reader gives a value under that code the same type; otherwise (code 0 among them) under the
// usual code of its type: 40 real, 90 32-bit, 70 16-bit, 280 byte, 1 text, 320 handle. A 16-bit
// value under code 70 is preceded by the type tag 70 70, so that its number is never taken for the
// tag of the group after it.
void write_assoc_typed_value(DxfStreamWriter& w, const AssocValue& value);
// As above, knowing the code of the group the record writes next (0 when the subclass ends): the
// tag is written only when the value's number would be taken for a tag of that group.
void write_assoc_typed_value_before(DxfStreamWriter& w, const AssocValue& value, std::int32_t next_code);

void write_assoc_value_param(DxfStreamWriter& w, const AssocValueParam& param);

// The "AcDbAssocAction" subclass: from class version 2 on with the owned parameters and the value
// parameters.
void write_assoc_action(DxfStreamWriter& w, const AssocAction& action);
void write_assoc_network(DxfStreamWriter& w, const AssocNetwork& network);
void write_assoc_variable(DxfStreamWriter& w, const AssocVariable& variable);

// --- Dependencies (assoc_dependencies.cpp) ------------------------------------------------------

void write_assoc_dependency(DxfStreamWriter& w, const AssocDependency& dependency);
void write_assoc_dependency(DxfStreamWriter& w, const AssocValueDependency& dependency);
void write_assoc_dependency(DxfStreamWriter& w, const AssocGeomDependency& dependency);
// A dependency body, not a dependency: no "AcDbAssocDependency" part.
void write_assoc_dependency(DxfStreamWriter& w, const AssocDimDependencyBody& body);

// --- Action parameters (assoc_action_params.cpp; the view parameters in assoc_view_rep_objects.cpp) -

void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocActionParam& param);
void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocEdgeActionParam& param);
void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocObjectActionParam& param);
void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocFaceActionParam& param);
void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocVertexActionParam& param);
void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocCompoundActionParam& param);
void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocPointRefActionParam& param);
void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocOsnapPointRefActionParam& param);
void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocPathActionParam& param);
// The solid-body parameter; tells how its ACIS text went out, for the caller's notes.
AcisTextForm write_assoc_asmbody_param_body(DxfStreamWriter& w, CadVersion version, const AssocAsmbodyActionParam& param);
// The part every view parameter opens with: an object parameter whose own subclass follows.
void write_assoc_view_param_base(DxfStreamWriter& w, CadVersion version, const AssocViewParamBase& base);

// --- View representations (assoc_view_rep_objects.cpp) ------------------------------------------

void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocViewRepActionParam& param);
void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocViewRepHatchActionParam& param);
void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocViewLabelActionParam& param);
void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocViewRepHatchManager& param);
void write_view_rep_action_body(DxfStreamWriter& w, const AssocViewRepActionBody& body);

// --- Action bodies (assoc_action_bodies.cpp) ----------------------------------------------------

// "AcDbAssocActionBody" and its version: the part every action body opens with.
void write_action_body_head(DxfStreamWriter& w, std::int32_t body_version);
// A 4 x 4 matrix as sixteen 40 groups in stored order.
void write_assoc_matrix(DxfStreamWriter& w, const std::array<double, 16>& matrix);
void write_surface_action_body(DxfStreamWriter& w, const AssocPathBasedSurfaceActionBody& body);
void write_entity_action_body(DxfStreamWriter& w, const AssocActionBody& body);
void write_array_action_body(DxfStreamWriter& w, const AssocArrayActionBody& body);
void write_array_modify_action_body(DxfStreamWriter& w, const AssocArrayModifyActionBody& body);

// --- The rest ---------------------------------------------------------------------------------

// One item of array parameters: its values, its point or transform and its references
// (assoc_array_parameters.cpp).
void write_array_item(DxfStreamWriter& w, const AssocArrayItem& item);
// The common parameters, then the closing marker `class_name` (assoc_array_parameters.cpp).
void write_array_common_parameters(DxfStreamWriter& w, const AssocArrayCommonParameters& parameters,
                                   std::string_view class_name);
// The nodes' layout depends on the output version (constraint_group.cpp).
void write_constraint_group(DxfStreamWriter& w, CadVersion version, Handle handle, const Assoc2dConstraintGroup& group);
// pers_subent_managers.cpp
void write_assoc_pers_subent_manager(DxfStreamWriter& w, const AssocPersSubentManager& manager);
void write_pers_subent_mgr(DxfStreamWriter& w, const PersSubentManager& manager);
// dim_assoc.cpp
void write_dim_assoc(DxfStreamWriter& w, const DimAssoc& dim_assoc);

}  // namespace zaruziru
