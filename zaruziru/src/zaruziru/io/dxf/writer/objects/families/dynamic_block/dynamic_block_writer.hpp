#pragma once

// The records of the dynamic-block family of objects (DynamicBlockObject): what each kind writes
// after the family head, and the subclass writers that the parameters, grips and actions are built
// from. The chains they share with the dynamic-block entities are in element_bases.hpp.

#include <cstdint>
#include <span>
#include <string_view>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/document/notifications.hpp"
#include "zaruziru/io/dxf/writer/objects/families/dynamic_block/element_bases.hpp"
#include "zaruziru/objects/family_objects.hpp"

namespace zaruziru {

class ObjectSection;

// --- Views of the stored layers, for the shared chain writers ----------------------------------------

EvalExprPart eval_expr_part(const EvalExpr& expr);
BlockElementPart block_element_part(const BlockElement& element);
BlockParameterPart block_parameter_part(const BlockParameter& parameter);
Block2PtParameterPart block_2pt_parameter_part(const Block2PtParameter& parameter);
BlockConstraintParameterPart block_constraint_parameter_part(const BlockConstraintParameter& parameter);
BlockParamValueSetPart block_value_set_part(const BlockParamValueSet& set);

// --- Subclass writers of the object kinds ------------------------------------------------------------

// A count under a code of the 16-bit class.
inline std::int16_t short_count(std::size_t n) { return static_cast<std::int16_t>(n); }

// For i < n: group a + i with the i-th connection's id; then for i < n: group b + i with its name. An
// entry beyond the list is written empty.
void write_block_connections(DxfStreamWriter& w, std::span<const ConnectionEntry> connections, std::size_t n,
                             std::int32_t a, std::int32_t b);
void write_block_1pt_parameter(DxfStreamWriter& w, const Block1PtParameter& parameter);
void write_block_grip(DxfStreamWriter& w, const BlockGrip& grip);
void write_block_action(DxfStreamWriter& w, const BlockAction& action);
void write_block_action_with_base_point(DxfStreamWriter& w, const BlockActionWithBasePt& action);
void write_block_linear_constraint_parameter(DxfStreamWriter& w, const BlockLinearConstraintParameter& parameter);

// --- Kinds -----------------------------------------------------------------------------------------

// What a kind writer is given: the stream, the object (for its stored name and marker), the output
// version (for the embedded entities of the solid-history kinds) and the write's notes.
struct DynamicBlockRecordWriter {
  DxfStreamWriter& w;
  const DynamicBlockObject& object;
  CadVersion version = CadVersion::Unknown;
  NotificationList& notes;
};

// True when the record's data is one of the kinds of the writer's group, after writing what follows
// the family head: the parameters (block_parameters.cpp), grips (block_grips.cpp), actions
// (block_actions.cpp), the evaluation graph and the other members (eval_graph.cpp) and the
// solid-history kinds (solid_history_kinds.cpp).
bool write_block_parameter_kind(DynamicBlockRecordWriter& r);
bool write_block_grip_kind(DynamicBlockRecordWriter& r);
bool write_block_action_kind(DynamicBlockRecordWriter& r);
bool write_eval_graph_kind(DynamicBlockRecordWriter& r);
bool write_solid_history_kind(DynamicBlockRecordWriter& r);

// The visibility parameter's own record; its head has no reactors and no extension dictionary.
void write_block_visibility_parameter(ObjectSection& o, const CadObject& object, const VisibilityParameterData& d);

// --- Parts of the solid-history kinds (solid_history_node.cpp) -----------------------------------

// The marker of the primitive kinds and the sweep base.
inline constexpr std::string_view kShPrimitiveMarker = "AcDbShPrimitive";

// The expression part, then "AcDbShHistoryNode" with the node's values.
void write_sh_history_node(DxfStreamWriter& w, const ShHistoryNode& node);
// An embedded entity: T with its DWG type code, B with its size in bits, its bytes under 310.
// Without an entity T is 0, and B is 0 too when it has a code of its own.
void write_sh_embedded_entity(DynamicBlockRecordWriter& r, std::int32_t t, std::int32_t b,
                              const ShEmbeddedEntity* entity);
// The node, the primitive marker, the sweep base and then the kind's marker.
void write_sh_sweep_base(DynamicBlockRecordWriter& r, const ShSweepBase& base, std::string_view marker);

}  // namespace zaruziru
