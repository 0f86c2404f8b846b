#pragma once

// The typed records of the dynamic-block family: the layers its kinds share (evaluation
// expression, block element, parameter, one- and two-point parameter, constraint, grip, action)
// and the records of the parameters, grips, actions, the evaluation graph and the other members.
// A field named after its group code carries that code's value, which the readers store without
// interpreting it; they are kept for display and for writing the object back.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"

namespace zaruziru {

// The value of an evaluation expression, in this order: Empty, Real, Point, Text, Int32, Handle,
// Int16.
using EvalValue = std::variant<std::monostate, double, Vector2, std::string, std::int32_t, Handle, std::int16_t>;

struct EvalExpr {
  std::int32_t node_id = 0;     // the first 90
  std::int16_t value_type = 0;  // the first 70: the group code that carries the value
  EvalValue value;
  std::int32_t value_98 = 0;
  std::int32_t value_99 = 0;
  // The id a DWG record holds before 98 and 99 (-1 in other programs' files); the DXF form has no
  // group for it.
  std::int32_t leading_id = -1;

  bool operator==(const EvalExpr&) const = default;
};

struct BlockElement {
  EvalExpr eval_expr;
  std::string name;  // 300
  std::int32_t value_98 = 0;
  std::int32_t value_99 = 0;
  std::int32_t value_1071 = 0;

  bool operator==(const BlockElement&) const = default;
};

struct BlockParameter {
  BlockElement element;
  bool show_properties = false;  // 280
  bool chain_actions = false;    // 281

  bool operator==(const BlockParameter&) const = default;
};

// One entry of a connection list: a name and an id.
struct ConnectionEntry {
  std::string name;
  std::int32_t id = 0;

  bool operator==(const ConnectionEntry&) const = default;
};

struct Block1PtParameter {
  BlockParameter parameter;
  Vector3 position;  // 1010
  std::vector<ConnectionEntry> connections_91;  // 91 with 301
  std::vector<ConnectionEntry> connections_92;  // 92 with 302
  std::int32_t value_93 = 0;

  bool operator==(const Block1PtParameter&) const = default;
};

struct Block2PtParameter {
  BlockParameter parameter;
  Vector3 base_point;  // 1010
  Vector3 end_point;   // 1011
  std::array<std::int32_t, 4> ids_91{};
  std::vector<ConnectionEntry> connections_92;  // 92 with 301
  std::vector<ConnectionEntry> connections_93;  // 93 with 302
  std::vector<ConnectionEntry> connections_94;  // 94 with 303
  std::vector<ConnectionEntry> connections_95;  // 95 with 304
  std::int32_t value_177 = 0;

  bool operator==(const Block2PtParameter&) const = default;
};

struct BlockConstraintParameter {
  Block2PtParameter two_point;
  Handle dependency;  // 330

  bool operator==(const BlockConstraintParameter&) const = default;
};

struct BlockGrip {
  BlockElement element;
  std::int32_t value_91 = 0;
  std::int32_t value_92 = 0;
  Vector3 location;  // 1010
  bool flag_280 = false;
  std::int32_t value_93 = 0;

  bool operator==(const BlockGrip&) const = default;
};

// The value set of a parameter: a name, flags, a range with its increment and a list of values.
struct BlockParamValueSet {
  std::string name;
  std::int32_t flags = 0;
  double minimum = 0.0;
  double maximum = 0.0;
  double increment = 0.0;
  std::vector<double> values;

  bool operator==(const BlockParamValueSet&) const = default;
};

// --- Two-point parameters --------------------------------------------------------------------------

struct BlockLinearParameter {
  Block2PtParameter two_point;
  std::string text_305;
  std::string text_306;
  double value_140 = 0.0;
  BlockParamValueSet value_set;  // flags 96, 141 to 144, name 307

  bool operator==(const BlockLinearParameter&) const = default;
};

struct BlockRotationParameter : BlockLinearParameter {
  Vector3 point_1011;  // of the rotation subclass, apart from the two-point end point

  bool operator==(const BlockRotationParameter&) const = default;
};

struct BlockXYParameter {
  Block2PtParameter two_point;
  std::string text_305;
  std::string text_306;
  std::string text_307;
  std::string text_308;
  double value_142 = 0.0;
  double value_141 = 0.0;
  BlockParamValueSet value_set_96;  // flags 96, 142 to 145, name 410
  BlockParamValueSet value_set_97;  // flags 97, 146 to 149, name 309

  bool operator==(const BlockXYParameter&) const = default;
};

struct BlockPolarParameter {
  Block2PtParameter two_point;
  std::string text_305;  // the first 305
  std::string text_306;  // the first 306
  std::string text_305_second;
  std::string text_306_second;
  double value_140 = 0.0;
  BlockParamValueSet value_set_96;
  BlockParamValueSet value_set_97;

  bool operator==(const BlockPolarParameter&) const = default;
};

struct BlockFlipParameter {
  Block2PtParameter two_point;
  std::string text_305;
  std::string text_306;
  std::string text_307;
  std::string text_308;
  Vector3 point_1012;
  std::int32_t value_96 = 0;
  std::string text_309;

  bool operator==(const BlockFlipParameter&) const = default;
};

struct BlockAlignmentParameter {
  Block2PtParameter two_point;
  bool flag_280 = false;

  bool operator==(const BlockAlignmentParameter&) const = default;
};

// --- One-point parameters --------------------------------------------------------------------------

struct BlockPointParameter {
  Block1PtParameter one_point;
  std::string text_303;
  std::string text_304;
  Vector3 point_1011;

  bool operator==(const BlockPointParameter&) const = default;
};

struct BlockBasepointParameter {
  Block1PtParameter one_point;
  Vector3 point_1011;
  Vector3 point_1012;

  bool operator==(const BlockBasepointParameter&) const = default;
};

struct BlockLookupParameter {
  Block1PtParameter one_point;
  std::int32_t value_94 = 0;
  std::string text_303;
  std::string text_304;
  std::string third_text;  // DWG only: the DXF form has no group for it

  bool operator==(const BlockLookupParameter&) const = default;
};

struct BlockUserParameter {
  Block1PtParameter one_point;
  std::int16_t value_90 = 0;  // the first 90
  Handle handle_330;
  std::string text_301;
  std::int16_t value_type = 0;  // the first 70
  EvalValue value;
  std::int16_t value_170 = 0;

  bool operator==(const BlockUserParameter&) const = default;
};

// --- Constraint parameters -------------------------------------------------------------------------

// The linear, aligned, horizontal and vertical kinds read this record from the linear subclass; the
// radial and diametric kinds have its shape, read from their own subclass.
struct BlockLinearConstraintParameter {
  BlockConstraintParameter constraint;
  std::string text_305;
  std::string text_306;
  double value_140 = 0.0;
  BlockParamValueSet value_set;  // flags 96, 128 to 131, name 307

  bool operator==(const BlockLinearConstraintParameter&) const = default;
};

struct BlockAlignedConstraintParameter : BlockLinearConstraintParameter {
  bool operator==(const BlockAlignedConstraintParameter&) const = default;
};
struct BlockHorizontalConstraintParameter : BlockLinearConstraintParameter {
  bool operator==(const BlockHorizontalConstraintParameter&) const = default;
};
struct BlockVerticalConstraintParameter : BlockLinearConstraintParameter {
  bool operator==(const BlockVerticalConstraintParameter&) const = default;
};
struct BlockRadialConstraintParameter : BlockLinearConstraintParameter {
  bool operator==(const BlockRadialConstraintParameter&) const = default;
};
struct BlockDiametricConstraintParameter : BlockLinearConstraintParameter {
  bool operator==(const BlockDiametricConstraintParameter&) const = default;
};

struct BlockAngularConstraintParameter {
  BlockConstraintParameter constraint;
  Vector3 point_1011;
  Vector3 point_1012;
  std::string text_305;
  std::string text_306;
  double value_140 = 0.0;
  bool flag_280 = false;
  BlockParamValueSet value_set;

  bool operator==(const BlockAngularConstraintParameter&) const = default;
};

// --- Grips -----------------------------------------------------------------------------------------

// The alignment and linear grips: the grip and a point of codes 140, 150, 160.
struct BlockPointGrip {
  BlockGrip grip;
  Vector3 point_140;

  bool operator==(const BlockPointGrip&) const = default;
};

struct BlockAlignmentGrip : BlockPointGrip {
  bool operator==(const BlockAlignmentGrip&) const = default;
};
struct BlockLinearGrip : BlockPointGrip {
  bool operator==(const BlockLinearGrip&) const = default;
};

struct BlockFlipGrip : BlockPointGrip {
  std::int32_t value_93 = 0;  // of the flip grip's subclass, apart from the grip's own 93

  bool operator==(const BlockFlipGrip&) const = default;
};

// The grips that read nothing beyond the grip layer.
struct BlockPlainGrip {
  BlockGrip grip;

  bool operator==(const BlockPlainGrip&) const = default;
};

struct BlockLookupGrip : BlockPlainGrip {
  bool operator==(const BlockLookupGrip&) const = default;
};
struct BlockPolarGrip : BlockPlainGrip {
  bool operator==(const BlockPolarGrip&) const = default;
};
struct BlockRotationGrip : BlockPlainGrip {
  bool operator==(const BlockRotationGrip&) const = default;
};
struct BlockVisibilityGrip : BlockPlainGrip {
  bool operator==(const BlockVisibilityGrip&) const = default;
};
struct BlockXYGrip : BlockPlainGrip {
  bool operator==(const BlockXYGrip&) const = default;
};
struct BlockPropertiesTableGrip : BlockPlainGrip {
  bool operator==(const BlockPropertiesTableGrip&) const = default;
};

// The grip location component: an expression node, not a grip.
struct BlockGripExpr {
  EvalExpr eval_expr;
  std::int32_t value_91 = 0;
  std::string name;  // 300

  bool operator==(const BlockGripExpr&) const = default;
};

// --- Actions ---------------------------------------------------------------------------------------

struct BlockAction {
  BlockElement element;
  Vector3 location;                  // 1010
  std::vector<Handle> entity_handles;  // every 330
  std::vector<std::int32_t> node_ids;  // every 91

  bool operator==(const BlockAction&) const = default;
};

struct BlockActionWithBasePt {
  BlockAction action;
  Vector3 base_point;  // 1011
  std::vector<ConnectionEntry> connections;  // 2 entries: 92, 93 with 301, 302
  bool flag_280 = false;
  Vector3 point_1012;

  bool operator==(const BlockActionWithBasePt&) const = default;
};

struct BlockMoveAction {
  BlockAction action;
  std::vector<ConnectionEntry> connections;  // 2 entries
  double value_140 = 0.0;
  double value_141 = 0.0;
  std::uint8_t trailing_byte = 0;  // DWG only: the record ends with it; the DXF form has no group for it

  bool operator==(const BlockMoveAction&) const = default;
};

struct BlockFlipAction {
  BlockAction action;
  std::array<ConnectionEntry, 4> connections{};

  bool operator==(const BlockFlipAction&) const = default;
};

struct BlockRotationAction {
  BlockActionWithBasePt base;
  std::vector<ConnectionEntry> connections;  // 1 entry: 94 with 303

  bool operator==(const BlockRotationAction&) const = default;
};

struct BlockScaleAction {
  BlockActionWithBasePt base;
  std::vector<ConnectionEntry> connections;  // 3 entries: 94 to 96 with 303 to 305
  std::uint8_t trailing_byte = 0;            // DWG only, as the move action's

  bool operator==(const BlockScaleAction&) const = default;
};

struct BlockArrayAction {
  BlockAction action;
  std::array<ConnectionEntry, 4> connections{};
  double value_140 = 0.0;
  double value_141 = 0.0;

  bool operator==(const BlockArrayAction&) const = default;
};

struct LookupActionEntry {
  std::array<ConnectionEntry, 3> connections{};  // 94 to 96 with 303 to 305
  bool flag_282 = false;
  bool flag_281 = false;

  bool operator==(const LookupActionEntry&) const = default;
};

struct BlockLookupAction {
  BlockAction action;
  std::int32_t count_92 = 0;
  std::int32_t count_93 = 0;
  std::vector<LookupActionEntry> entries;
  std::vector<std::string> texts;  // 302
  bool flag_280 = false;

  bool operator==(const BlockLookupAction&) const = default;
};

struct StretchEntityEntry {
  Handle handle;
  std::vector<std::int32_t> indices;

  bool operator==(const StretchEntityEntry&) const = default;
};

struct StretchNodeEntry {
  std::int32_t id = 0;
  std::vector<std::int32_t> indices;

  bool operator==(const StretchNodeEntry&) const = default;
};

struct BlockStretchAction {
  BlockAction action;
  std::vector<ConnectionEntry> connections;  // 2 entries
  std::vector<Vector2> points;                // 1011 with 1021
  std::vector<StretchEntityEntry> entity_entries;
  std::vector<StretchNodeEntry> node_entries;
  double value_140 = 0.0;
  double value_141 = 0.0;
  std::uint8_t trailing_byte = 0;  // DWG only, as the move action's

  bool operator==(const BlockStretchAction&) const = default;
};

// A stretch action that also turns: the entities it stretches as a stretch action lists them, and
// the entities that only turn.
struct BlockPolarStretchAction {
  BlockAction action;
  std::array<ConnectionEntry, 6> connections{};
  std::vector<Vector2> points;         // 10 with 20
  std::vector<Handle> rotated_handles;  // 332
  std::vector<StretchEntityEntry> entity_entries;
  std::vector<StretchNodeEntry> node_entries;
  double value_140 = 0.0;
  double value_141 = 0.0;
  double value_142 = 0.0;

  bool operator==(const BlockPolarStretchAction&) const = default;
};

// --- Evaluation graph and the other members --------------------------------------------------------

struct EvalGraphNode {
  std::int32_t node_id = 0;  // 91
  std::int32_t value_93 = 0;
  std::int32_t value_95 = 0;
  Handle object_handle;  // 360
  std::array<std::int32_t, 4> values_92{};
  std::optional<bool> flag_290;  // never read from DXF

  bool operator==(const EvalGraphNode&) const = default;
};

struct EvalGraphEdge {
  std::int32_t value_92 = 0;
  std::int32_t value_93 = 0;
  std::int32_t value_94 = 0;
  std::int32_t value_91 = 0;
  std::int32_t second_91 = 0;
  std::array<std::int32_t, 5> values_92{};

  bool operator==(const EvalGraphEdge&) const = default;
};

struct EvalGraph {
  std::vector<EvalGraphNode> nodes;
  std::vector<EvalGraphEdge> edges;
  std::int32_t value_96 = 0;
  std::int32_t value_97 = 0;

  bool operator==(const EvalGraph&) const = default;
};

struct BlockPropertiesTable {
  bool operator==(const BlockPropertiesTable&) const = default;
};

// The representation data and the purge-preventer version object; the object's class name tells them
// apart.
struct BlockRepresentationData {
  std::int32_t value_70 = 0;
  Handle handle_340;

  bool operator==(const BlockRepresentationData&) const = default;
};

struct DynamicBlockProxyNode {
  EvalExpr expr;

  bool operator==(const DynamicBlockProxyNode&) const = default;
};

struct BlockParameterDependencyBody {
  std::int16_t assoc_body_90 = 0;
  std::int16_t dim_body_90 = 0;
  std::string dim_body_text;
  std::int16_t parameter_body_90 = 0;

  bool operator==(const BlockParameterDependencyBody&) const = default;
};

// An object name outside the family's table: nothing is read.
struct UnrecognisedDynamicBlockObject {
  bool operator==(const UnrecognisedDynamicBlockObject&) const = default;
};

}  // namespace zaruziru
