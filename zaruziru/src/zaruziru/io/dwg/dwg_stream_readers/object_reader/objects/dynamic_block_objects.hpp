#pragma once

// The class objects of dynamic blocks (parameters, actions, grips, constraint parameters, the
// evaluation graph and their companions) and, in the same value type, the solid-history objects.
// None has a type code of its own: the DXF name of the record's class selects the layout.

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/dynamic_block_forms.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/solid_history_forms.hpp"

namespace zaruziru {

// One form per recognised class (classes that share a form are listed with it).
enum class EvalGraphForm : std::uint8_t {
  // Dynamic blocks.
  RepresentationData,  // BLOCKREPRESENTATION, ACDB_BLOCKREPRESENTATION_DATA, DYNAMICBLOCKPURGEPREVENTER,
                       // ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION
  ProxyNode,           // DYNAMICBLOCKPROXYNODE, ACDB_DYNAMICBLOCKPROXYNODE
  GripLocationComponent,
  AlignmentGrip,
  FlipGrip,
  LinearGrip,
  LookupGrip,
  PolarGrip,
  RotationGrip,
  VisibilityGrip,
  XyGrip,
  PropertiesTableGrip,
  AlignmentParameter,
  BasePointParameter,
  FlipParameter,
  LinearParameter,
  LookupParameter,
  PointParameter,
  PolarParameter,
  RotationParameter,
  UserParameter,
  XyParameter,
  AngularConstraintParameter,
  DiametricConstraintParameter,
  RadialConstraintParameter,
  AlignedConstraintParameter,
  LinearConstraintParameter,
  HorizontalConstraintParameter,
  VerticalConstraintParameter,
  AngularConstraintParameterEntity,
  ParamDependencyBody,  // BLOCKPARAMDEPENDENCYBODY, ACDBBLOCKPARAMDEPENDENCYBODY
  MoveAction,
  FlipAction,
  RotateAction,
  ScaleAction,
  ArrayAction,
  LookupAction,
  StretchAction,
  PolarStretchAction,
  PropertiesTable,
  EvaluationGraph,  // ACAD_EVALUATION_GRAPH, EVALUATION_GRAPH
  // Solid history, in the order of their subclasses, then the history itself.
  ShBox,
  ShWedge,
  ShSphere,
  ShCylinder,
  ShCone,
  ShPyramid,
  ShTorus,
  ShBoolean,
  ShBrep,
  ShFillet,
  ShChamfer,
  ShSweep,
  ShExtrusion,
  ShLoft,
  ShRevolve,
  ShHistory,
};

// The decoded record of a dynamic-block or solid-history class: its form and the values of the
// form's layout. Forms that share a layout share the alternative (XYGRIP and POLARGRIP hold a
// BlockGrip, BOX and WEDGE an ShBox, ...).
struct EvalGraphObject {
  EvalGraphForm form = EvalGraphForm::PropertiesTable;
  std::variant<dwg::BlockRepresentationData, dwg::DynamicBlockProxyNode, dwg::BlockGripLocationComponent,
               dwg::BlockGrip, dwg::BlockVectorGrip, dwg::BlockFlipGrip, dwg::BlockAlignmentParameter,
               dwg::BlockBasePointParameter, dwg::BlockFlipParameter, dwg::BlockLinearParameter,
               dwg::BlockLookupParameter, dwg::BlockPointParameter, dwg::BlockPolarParameter,
               dwg::BlockRotationParameter, dwg::BlockUserParameter, dwg::BlockXyParameter,
               dwg::BlockLinearConstraintParameter, dwg::BlockAngularConstraintParameter,
               dwg::BlockParamDependencyBody, dwg::BlockMoveAction, dwg::BlockFlipAction, dwg::BlockRotateAction,
               dwg::BlockScaleAction, dwg::BlockArrayAction, dwg::BlockLookupAction, dwg::BlockStretchAction,
               dwg::BlockPolarStretchAction, dwg::BlockPropertiesTable, dwg::EvaluationGraph, dwg::ShBox,
               dwg::ShSphere, dwg::ShCylinder, dwg::ShPyramid, dwg::ShTorus, dwg::ShBoolean, dwg::ShBrep,
               dwg::ShFillet, dwg::ShChamfer, dwg::ShSweep, dwg::ShLoft, dwg::ShRevolve, dwg::ShHistory>
      data;

  bool operator==(const EvalGraphObject&) const = default;
};

// Decodes a dynamic-block class record, the reader standing after the common object data. The
// class name is compared whole after upper-casing its ASCII letters; for a name that is not one of
// the family's (BLOCKVISIBILITYPARAMETER is not) nothing is read and nothing is returned.
std::optional<EvalGraphObject> read_dynamic_block_object(DwgObjectReader& r, std::string_view class_name);

// The parts the member layouts share.
dwg::EvalValue read_eval_value(DwgObjectReader& r, std::int16_t code);
dwg::EvalExpr read_eval_expr(DwgObjectReader& r);
dwg::BlockElement read_block_element(DwgObjectReader& r);
dwg::Block1PtParameter read_block_1pt_parameter(DwgObjectReader& r);
dwg::Block2PtParameter read_block_2pt_parameter(DwgObjectReader& r);
dwg::BlockLinearConstraintParameter read_block_linear_constraint_parameter(DwgObjectReader& r);
dwg::BlockGrip read_block_grip(DwgObjectReader& r);
dwg::BlockAction read_block_action(DwgObjectReader& r);
dwg::BlockActionWithBasePt read_block_action_with_base_point(DwgObjectReader& r);
dwg::IdNameList read_id_name_list(DwgObjectReader& r);
dwg::ValueSet read_value_set(DwgObjectReader& r);

}  // namespace zaruziru
