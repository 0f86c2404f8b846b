#pragma once

// The values of the dynamic-block objects: the typed value and the expression part that every
// evaluation-graph member starts with, the parts that parameters, grips and actions build on, and
// the layout of each member class.
//
// The types live in namespace `dwg`: the document model has its own records of these families
// under similar names, and the document builder includes both.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"

namespace zaruziru::dwg {

// A value selected by its 16-bit code: 1 text, 10 or 11 a 2-D point, 40 a double, 70 a 16-bit
// integer, 90 a 32-bit integer, 91 a handle; any other code gives no value.
using EvalValue = std::variant<std::monostate, std::string, Vector2, double, std::int16_t, std::int32_t, Handle>;

// The expression part of every evaluation-graph member.
struct EvalExpr {
  std::int32_t first_id = 0;    // not written to DXF
  std::int32_t id_98 = 0;
  std::int32_t id_99 = 0;
  std::int16_t value_code = 0;  // 70
  EvalValue value;
  std::int32_t node_id = 0;     // 90

  bool operator==(const EvalExpr&) const = default;
};

struct IdName {
  std::int32_t id = 0;
  std::string name;

  bool operator==(const IdName&) const = default;
};

using IdNameList = std::vector<IdName>;

// The allowed values of a parameter. DWG keeps no name for it.
struct ValueSet {
  std::string name;
  std::int32_t flags = 0;
  double minimum = 0.0;
  double maximum = 0.0;
  double increment = 0.0;
  std::vector<double> values;

  bool operator==(const ValueSet&) const = default;
};

struct BlockElement {
  EvalExpr expr;
  std::string name;  // 300
  std::int32_t value_98 = 0;
  std::int32_t value_99 = 0;
  std::int32_t value_1071 = 0;

  bool operator==(const BlockElement&) const = default;
};

struct BlockParameter {
  BlockElement element;
  bool flag_280 = false;
  bool flag_281 = false;

  bool operator==(const BlockParameter&) const = default;
};

struct Block1PtParameter {
  BlockParameter parameter;
  Vector3 point;          // 1010
  IdNameList list_170;    // 91 / 301
  IdNameList list_171;    // 92 / 302
  std::int32_t value_93 = 0;

  bool operator==(const Block1PtParameter&) const = default;
};

struct Block2PtParameter {
  BlockParameter parameter;
  Vector3 first_point;                 // 1010
  Vector3 second_point;                // 1011
  std::array<IdNameList, 4> lists;     // 171 to 174
  std::array<std::int32_t, 4> ids{};   // four 91 after a 170 of 4
  std::int16_t value_177 = 0;

  bool operator==(const Block2PtParameter&) const = default;
};

struct BlockConstraintParameter {
  Block2PtParameter two_point;
  Handle dependency;  // 330

  bool operator==(const BlockConstraintParameter&) const = default;
};

struct BlockGrip {
  BlockElement element;
  std::int32_t id_91 = 0;
  std::int32_t id_92 = 0;
  Vector3 point;  // 1010
  bool flag_280 = false;
  std::int32_t value_93 = 0;

  bool operator==(const BlockGrip&) const = default;
};

struct BlockAction {
  BlockElement element;
  Vector3 point;                  // 1010
  std::vector<Handle> handles;    // 71, then 330 each
  std::vector<std::int32_t> ids;  // 70, then 91 each

  bool operator==(const BlockAction&) const = default;
};

struct BlockActionWithBasePt {
  BlockAction action;
  Vector3 base_point;
  IdName first_pair;
  IdName second_pair;
  bool flag = false;
  Vector3 second_point;

  bool operator==(const BlockActionWithBasePt&) const = default;
};

// --- member layouts ---------------------------------------------------------------------------

// Block representation data and the purge preventer.
struct BlockRepresentationData {
  std::int16_t value_70 = 0;
  Handle handle_340;

  bool operator==(const BlockRepresentationData&) const = default;
};

struct DynamicBlockProxyNode {
  EvalExpr expr;

  bool operator==(const DynamicBlockProxyNode&) const = default;
};

struct BlockGripLocationComponent {
  EvalExpr expr;
  std::int32_t value_91 = 0;
  std::string text_300;

  bool operator==(const BlockGripLocationComponent&) const = default;
};

// Linear and alignment grips.
struct BlockVectorGrip {
  BlockGrip grip;
  Vector3 vector_140;

  bool operator==(const BlockVectorGrip&) const = default;
};

struct BlockFlipGrip {
  BlockGrip grip;
  std::int32_t value_93 = 0;
  Vector3 vector_140;

  bool operator==(const BlockFlipGrip&) const = default;
};

struct BlockAlignmentParameter {
  Block2PtParameter two_point;
  bool flag_280 = false;

  bool operator==(const BlockAlignmentParameter&) const = default;
};

struct BlockBasePointParameter {
  Block1PtParameter one_point;
  Vector3 point_1011;
  Vector3 point_1012;

  bool operator==(const BlockBasePointParameter&) const = default;
};

struct BlockFlipParameter {
  Block2PtParameter two_point;
  std::array<std::string, 4> texts;  // 305 to 308
  Vector3 point_1012;
  std::int32_t value_96 = 0;
  std::string text_309;

  bool operator==(const BlockFlipParameter&) const = default;
};

struct BlockLinearParameter {
  Block2PtParameter two_point;
  std::string text_305;
  std::string text_306;
  double value = 0.0;
  ValueSet value_set;

  bool operator==(const BlockLinearParameter&) const = default;
};

struct BlockLookupParameter {
  Block1PtParameter one_point;
  std::int32_t value_94 = 0;
  std::string text_303;
  std::string text_304;
  std::string text;

  bool operator==(const BlockLookupParameter&) const = default;
};

struct BlockPointParameter {
  Block1PtParameter one_point;
  std::string text_303;
  std::string text_304;
  Vector3 point_1011;

  bool operator==(const BlockPointParameter&) const = default;
};

struct BlockPolarParameter {
  Block2PtParameter two_point;
  std::array<std::string, 4> texts;  // 305, 306, 305, 306
  double value_140 = 0.0;
  ValueSet first_value_set;
  ValueSet second_value_set;

  bool operator==(const BlockPolarParameter&) const = default;
};

struct BlockRotationParameter {
  Block2PtParameter two_point;
  Vector3 point_1011;
  std::string text_305;
  std::string text_306;
  double value_140 = 0.0;
  ValueSet value_set;

  bool operator==(const BlockRotationParameter&) const = default;
};

struct BlockUserParameter {
  Block1PtParameter one_point;
  std::int16_t value_90 = 0;
  Handle handle_330;
  std::string text_301;
  std::int16_t value_code_70 = 0;
  EvalValue value;
  std::int16_t value_170 = 0;

  bool operator==(const BlockUserParameter&) const = default;
};

struct BlockXyParameter {
  Block2PtParameter two_point;
  std::array<std::string, 4> texts;  // 305 to 308
  double first_value = 0.0;
  double second_value = 0.0;
  ValueSet first_value_set;
  ValueSet second_value_set;

  bool operator==(const BlockXyParameter&) const = default;
};

// The linear, aligned, horizontal, vertical, radial and diametric constraint parameters.
struct BlockLinearConstraintParameter {
  BlockConstraintParameter constraint;
  std::string text_305;
  std::string text_306;
  double value_140 = 0.0;
  ValueSet value_set;

  bool operator==(const BlockLinearConstraintParameter&) const = default;
};

struct BlockAngularConstraintParameter {
  BlockConstraintParameter constraint;
  Vector3 point_1011;
  Vector3 point_1012;
  std::string text_305;
  std::string text_306;
  double value_140 = 0.0;
  bool flag_280 = false;
  ValueSet value_set;

  bool operator==(const BlockAngularConstraintParameter&) const = default;
};

// The class versions of the three dependency-body classes it derives from, and a text.
struct BlockParamDependencyBody {
  std::int16_t dependency_body_version = 0;      // 90 of AcDbAssocDependencyBody
  std::int16_t dim_dependency_body_version = 0;  // 90 of AcDbImpAssocDimDependencyBodyBase
  std::string text;                              // 1
  std::int16_t parameter_dependency_body_version = 0;  // 90 of AcDbBlockParameterDependencyBody

  bool operator==(const BlockParamDependencyBody&) const = default;
};

struct BlockMoveAction {
  BlockAction action;
  IdName first_pair;
  IdName second_pair;  // 92, 301
  double value_140 = 0.0;
  double value_141 = 0.0;
  std::uint8_t trailing_byte = 0;  // the record ends with it

  bool operator==(const BlockMoveAction&) const = default;
};

struct BlockFlipAction {
  BlockAction action;
  std::array<IdName, 4> pairs;

  bool operator==(const BlockFlipAction&) const = default;
};

struct BlockArrayAction {
  BlockAction action;
  std::array<IdName, 4> pairs;
  double value_140 = 0.0;
  double value_141 = 0.0;

  bool operator==(const BlockArrayAction&) const = default;
};

struct BlockRotateAction {
  BlockActionWithBasePt base;
  IdName pair;

  bool operator==(const BlockRotateAction&) const = default;
};

struct BlockScaleAction {
  BlockActionWithBasePt base;
  std::array<IdName, 3> pairs;
  std::uint8_t trailing_byte = 0;  // the record ends with it

  bool operator==(const BlockScaleAction&) const = default;
};

struct BlockLookupEntry {
  std::array<IdName, 3> pairs;  // 94, 303 each
  bool flag_282 = false;
  bool flag_281 = false;

  bool operator==(const BlockLookupEntry&) const = default;
};

struct BlockLookupAction {
  BlockAction action;
  std::int32_t rows_92 = 0;
  std::int32_t columns_93 = 0;
  std::vector<std::string> texts;  // 302 each
  std::vector<BlockLookupEntry> entries;
  bool flag_280 = false;

  bool operator==(const BlockLookupAction&) const = default;
};

struct BlockStretchHandleEntry {
  Handle handle;                      // 331
  std::vector<std::int32_t> indexes;  // 74, then 94 each

  bool operator==(const BlockStretchHandleEntry&) const = default;
};

struct BlockStretchCodeEntry {
  std::int32_t code = 0;              // 95
  std::vector<std::int32_t> indexes;  // 76, then 94 each

  bool operator==(const BlockStretchCodeEntry&) const = default;
};

struct BlockStretchAction {
  BlockAction action;
  IdName first_pair;
  IdName second_pair;
  std::vector<Vector2> points;  // 72, then the points
  std::vector<BlockStretchHandleEntry> handle_entries;  // 73
  std::vector<BlockStretchCodeEntry> code_entries;      // 75
  double value_140 = 0.0;
  double value_141 = 0.0;
  std::uint8_t trailing_byte = 0;  // the record ends with it

  bool operator==(const BlockStretchAction&) const = default;
};

// A stretch action that also turns: beside the stretched entities it names the entities that only
// turn.
struct BlockPolarStretchAction {
  BlockAction action;
  std::array<IdName, 6> pairs;
  std::vector<Vector2> points;                           // the stretch frame
  std::vector<Handle> rotated_handles;                   // the entities that only turn
  std::vector<BlockStretchHandleEntry> handle_entries;   // the stretched entities, as a stretch action's
  std::vector<BlockStretchCodeEntry> code_entries;
  double value_140 = 0.0;
  double value_141 = 0.0;
  double value_142 = 0.0;

  bool operator==(const BlockPolarStretchAction&) const = default;
};

struct BlockPropertiesTable {
  bool operator==(const BlockPropertiesTable&) const = default;
};

struct EvalGraphNode {
  std::array<std::int32_t, 3> values{};     // 91, 93, 95
  Handle object;                            // 360
  std::array<std::int32_t, 4> values_92{};  // 92 each
  std::optional<bool> flag_290;             // DWG does not hold it

  bool operator==(const EvalGraphNode&) const = default;
};

struct EvalGraphEdge {
  std::array<std::int32_t, 5> values{};          // 92, 93, 94, 91, 91
  std::array<std::int32_t, 5> further_values{};  // 92 each

  bool operator==(const EvalGraphEdge&) const = default;
};

struct EvaluationGraph {
  std::int32_t value_96 = 0;
  std::int32_t value_97 = 0;
  std::vector<EvalGraphNode> nodes;
  std::vector<EvalGraphEdge> edges;

  bool operator==(const EvaluationGraph&) const = default;
};

}  // namespace zaruziru::dwg
