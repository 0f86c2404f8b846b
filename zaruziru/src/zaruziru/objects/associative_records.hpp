#pragma once

// The typed records of the associative-network family: actions and networks, variables,
// dependencies, action parameters, action bodies, array parameters, the dimension association, the
// persistent subentity managers and the 2D constraint group. The numbered fields (`int32_1`,
// `flag_2`, ...) keep values whose meaning the drawing does not tell; they are stored as read.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/embedded/acis/acis_model.hpp"
#include "zaruziru/entities/records/modeler_wireframe.hpp"
#include "zaruziru/objects/pers_subent_manager.hpp"

namespace zaruziru {

// One entry of a handle list that may hold either a soft pointer (330) or a hard owner (360).
struct AssocHandleRef {
  Handle handle;
  bool owned = false;  // the pair's code was 360
  bool operator==(const AssocHandleRef&) const = default;
};

// A typed value with the group code it came with; the code decides the kind.
struct AssocValue {
  std::int16_t code = 0;
  // None, Double, Int32, Int16, Int8, Text, Handle.
  std::variant<std::monostate, double, std::int32_t, std::int16_t, std::uint8_t, std::string, Handle> value;
  bool operator==(const AssocValue&) const = default;
};

struct AssocValueEntry {
  AssocValue value;
  Handle handle;  // the 330 after the value
  bool operator==(const AssocValueEntry&) const = default;
};

struct AssocValueParam {
  std::int32_t int32_1 = 0;
  std::string name;
  std::int32_t int32_2 = 0;
  std::vector<AssocValueEntry> values;
  Handle soft_pointer;
  bool operator==(const AssocValueParam&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Actions, networks and variables

struct AssocAction {
  std::int16_t version = 0;
  std::int32_t int32_1 = 0;
  Handle soft_pointer;
  Handle hard_owner;
  std::int32_t int32_2 = 0;
  std::int32_t int32_3 = 0;
  std::vector<AssocHandleRef> refs;
  std::vector<Handle> owned_handles;           // version 2 and later
  std::vector<AssocValueParam> value_params;  // version 2 and later
  bool operator==(const AssocAction&) const = default;
};

struct AssocNetwork {
  std::int16_t network_version = 0;
  std::int32_t network_int32 = 0;
  std::vector<AssocHandleRef> actions;
  std::vector<Handle> handles_330;
  AssocAction action;
  bool operator==(const AssocNetwork&) const = default;
};

struct AssocVariable {
  std::int32_t int32_1 = 0;
  std::string text_1;
  std::string text_2;
  std::string text_3;
  std::string text_4;
  AssocValue value;
  bool flag_1 = false;
  std::string text_5;  // only when flag_1 is set
  bool flag_2 = false;
  std::int32_t int32_2 = 0;
  AssocAction action;
  bool operator==(const AssocVariable&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Dependencies

struct AssocDependency {
  std::int16_t dependency_version = 0;
  std::int32_t int32_1 = 0;
  bool flag_1 = false;
  bool flag_2 = false;
  bool flag_3 = false;
  bool flag_4 = false;
  std::int32_t int32_2 = 0;
  Handle soft_pointer_1;
  std::optional<std::string> name;  // present when its gate flag is set
  Handle soft_pointer_2;
  Handle soft_pointer_3;
  Handle hard_owner;
  std::int32_t int32_3 = 0;
  bool operator==(const AssocDependency&) const = default;
};

// The subentity a geometry dependency names: the class of its id (a DXF text, and before AC1027 the
// DWG record's text too; from AC1027 the record holds a bit and a number for it instead) and the
// id's values.
struct AssocGeomDependency {
  AssocDependency dependency;
  std::int16_t geom_int16 = 0;
  bool geom_flag = false;
  std::string subent_text;
  // From AC1027, the bit the DWG record holds in place of the text, and the number that stands
  // for the id's class, when a DWG record of those versions gave them.
  bool subent_id_flag = false;
  std::optional<std::int32_t> subent_class_code;
  // The id's values, after its class (the DXF form's 90 groups after the text).
  std::vector<std::int32_t> subent_values;
  bool subent_flag = false;
  bool operator==(const AssocGeomDependency&) const = default;
};

struct AssocValueDependency {
  AssocDependency dependency;
  std::int32_t value_int32 = 0;
  std::string value_name;
  AssocValue value;
  bool operator==(const AssocValueDependency&) const = default;
};

struct AssocDimDependencyBody {
  std::int16_t body_version = 0;
  std::int16_t dim_base_version = 0;
  std::string dim_text;
  std::int16_t dim_body_version = 0;
  bool operator==(const AssocDimDependencyBody&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Action parameters

struct AssocActionParam {
  std::int32_t int32_1 = 0;
  std::int32_t int32_2 = 0;
  std::string name;
  bool operator==(const AssocActionParam&) const = default;
};

// The values after the owned parameters of a compound parameter, when any pair follows them.
struct AssocCompoundTail {
  std::int16_t int16 = 0;
  std::int32_t int32_1 = 0;
  Handle soft_pointer_1;
  Handle soft_pointer_2;  // the last three only when int32_1 is not 0
  std::int32_t int32_2 = 0;
  Handle soft_pointer_3;
  bool operator==(const AssocCompoundTail&) const = default;
};

struct AssocCompoundActionParam {
  std::int16_t compound_version = 0;
  std::int16_t compound_int16 = 0;
  std::vector<Handle> params;
  std::optional<AssocCompoundTail> tail;
  AssocActionParam param;
  bool operator==(const AssocCompoundActionParam&) const = default;
};

// The fields every single-dependency parameter shares.
struct AssocSingleDependencyParam {
  AssocActionParam param;
  std::int32_t single_int32 = 0;
  Handle single_pointer;
  std::int32_t kind_int32 = 0;  // code 90 of the kind's own marker
  bool operator==(const AssocSingleDependencyParam&) const = default;
};

struct AssocObjectActionParam : AssocSingleDependencyParam {
  bool operator==(const AssocObjectActionParam&) const = default;
};

struct AssocFaceActionParam : AssocSingleDependencyParam {
  std::int32_t face_int32 = 0;
  bool operator==(const AssocFaceActionParam&) const = default;
};

struct AssocVertexActionParam : AssocSingleDependencyParam {
  Vector3 vertex_point;
  bool operator==(const AssocVertexActionParam&) const = default;
};

struct AssocAsmbodyActionParam : AssocSingleDependencyParam {
  AcisData body;  // SAT text only
  // What a DWG record holds after the ACIS data: the wireframe, and with SAB data a handle. A
  // parameter read from DXF has neither: it is saved with an absent wireframe and a null handle.
  std::optional<ModelerWireframe> wireframe;
  Handle body_handle;
  ModelerRevision revision;  // the fields after the ACIS block from AC1027; no DXF group
  bool operator==(const AssocAsmbodyActionParam&) const = default;
};

// The geometry of an edge as a DWG record keeps it after its curve code: the curve's points and
// values in record order (a circular arc: centre, normal, reference vector, then radius, start and
// end angle; an elliptical arc: centre, major and minor axis, then the two radii and the two angles;
// a line segment: a point and a vector), or, for a composite curve, its parts.
struct AssocEdgeCurve {
  std::int32_t code = 0;
  std::vector<Vector3> points;
  std::vector<double> values;
  std::vector<AssocEdgeCurve> parts;
  // A composite curve's count of parts as stored: more than `parts` holds when the reading stopped
  // inside one of them.
  std::int32_t part_count = 0;
  bool operator==(const AssocEdgeCurve&) const = default;
};

// An edge's curve as read from DWG: the curve, and from the first curve of a kind whose layout is
// not known (or nested too deep) to the end of the record's data, the bits as they are stored.
struct AssocEdgeGeometry {
  AssocEdgeCurve curve;
  std::vector<std::uint8_t> unread_curve_bytes;
  std::uint64_t unread_curve_bits = 0;
  bool operator==(const AssocEdgeGeometry&) const = default;
};

// The curve kind an edge parameter keeps for its curve code, whichever file it was read from: 1 to 6
// for the codes 11, 17, 19, 23, 42 and 27; 0 for any other code.
constexpr std::uint8_t edge_curve_kind(std::int32_t curve_code) {
  switch (curve_code) {
    case 11: return 1;
    case 17: return 2;
    case 19: return 3;
    case 23: return 4;
    case 42: return 5;
    case 27: return 6;
    default: return 0;
  }
}

struct AssocEdgeActionParam : AssocSingleDependencyParam {
  std::int32_t edge_int32 = 0;
  Handle edge_pointer;
  bool edge_flag = false;
  std::uint8_t curve_kind = 0;  // from edge_int32
  // The curve's geometry, from a DWG record (the DXF form keeps none).
  std::optional<AssocEdgeGeometry> geometry;
  bool operator==(const AssocEdgeActionParam&) const = default;
};

struct AssocPointRefActionParam {
  AssocCompoundActionParam compound;
  bool operator==(const AssocPointRefActionParam&) const = default;
};

struct AssocPathActionParam {
  AssocCompoundActionParam compound;
  std::int32_t path_int32 = 0;
  bool operator==(const AssocPathActionParam&) const = default;
};

struct AssocOsnapPointRefActionParam {
  AssocCompoundActionParam compound;
  std::int16_t osnap_int16 = 0;
  std::uint8_t osnap_int8 = 0;
  double osnap_real = 0.0;
  bool operator==(const AssocOsnapPointRefActionParam&) const = default;
};

// ---------------------------------------------------------------------------------------------
// View-representation parameters and bodies

// The fields the view parameters share (those of the object parameter).
struct AssocViewParamBase {
  AssocActionParam param;
  std::int32_t single_int32 = 0;
  Handle single_pointer;
  std::int32_t object_int32 = 0;
  bool operator==(const AssocViewParamBase&) const = default;
};

// Border 0, view representation 1, symbol 2, style 3.
struct AssocViewRepActionParam : AssocViewParamBase {
  std::int16_t view_int16 = 0;
  std::uint8_t view_param_kind = 0;
  bool operator==(const AssocViewRepActionParam&) const = default;
};

struct AssocViewLabelActionParam : AssocViewParamBase {
  std::int16_t label_int16_1 = 0;
  std::int16_t label_int16_2 = 0;
  double label_real_1 = 0.0;
  double label_real_2 = 0.0;
  std::uint8_t label_int8 = 0;
  bool operator==(const AssocViewLabelActionParam&) const = default;
};

struct AssocViewRepHatchActionParam : AssocViewParamBase {
  std::int16_t hatch_int16 = 0;
  Vector3 hatch_point;
  std::int32_t hatch_int32_1 = 0;
  std::int32_t hatch_int32_2 = 0;
  bool operator==(const AssocViewRepHatchActionParam&) const = default;
};

struct ViewRepHatchEntry {
  std::int64_t int64_1 = 0;
  std::int64_t int64_2 = 0;
  std::int32_t entry_int32 = 0;
  Handle entry_pointer;
  bool operator==(const ViewRepHatchEntry&) const = default;
};

struct AssocViewRepHatchManager {
  AssocCompoundActionParam compound;
  std::int16_t manager_int16 = 0;
  std::vector<ViewRepHatchEntry> hatch_entries;
  bool operator==(const AssocViewRepHatchManager&) const = default;
};

struct AssocViewRepActionBody {
  std::int32_t body_version = 0;
  std::int16_t view_body_int16 = 0;
  Handle view_body_owner;
  std::int32_t view_body_int32 = 0;
  double view_body_real = 0.0;
  bool operator==(const AssocViewRepActionBody&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Action bodies

struct AssocParamBasedActionBody {
  std::int32_t int32_1 = 0;
  std::int32_t int32_2 = 0;
  std::vector<Handle> owned_handles;
  std::int32_t int32_3 = 0;
  std::vector<AssocValueParam> value_params;
  std::int32_t int32_4 = 0;  // only without value parameters
  Handle soft_pointer;        // only without value parameters
  bool operator==(const AssocParamBasedActionBody&) const = default;
};

struct AssocLeaderEntry {
  Handle handle;
  std::int32_t value = 0;
  bool operator==(const AssocLeaderEntry&) const = default;
};

// Restore-state 0, multileader 1, aligned 2, three-point angular 3, ordinate 4, rotated dimension 5.
struct AssocActionBody {
  AssocParamBasedActionBody param_based;  // never filled from DXF
  Handle body_pointer;
  std::int32_t body_version = 0;
  std::int16_t body_int16 = 0;
  std::vector<AssocLeaderEntry> leader_entries;
  Handle restore_pointer;
  std::array<Handle, 3> dim_pointers{};
  std::int32_t restore_body_version = 0;
  std::int32_t kind_int32 = 0;
  std::uint8_t body_kind = 0;
  bool operator==(const AssocActionBody&) const = default;
};

// Plane 0, extend 1, extruded 2, lofted 3, network 4, offset 5, revolved 6, trim 7, blend 8, patch 9,
// fillet 10, swept 11, edge chamfer 12, edge fillet 13.
struct AssocPathBasedSurfaceActionBody {
  AssocParamBasedActionBody param_based;
  Handle surface_pointer;
  std::int32_t surface_int32_1 = 0;
  std::int32_t surface_int32_2 = 0;
  std::int16_t surface_int16 = 0;
  bool surface_flag_1 = false;
  bool surface_flag_2 = false;
  std::int32_t body_version = 0;
  std::int32_t path_int32 = 0;
  std::int32_t kind_int32 = 0;
  std::uint8_t surface_kind = 0;
  std::array<bool, 5> kind_flags{};
  std::uint8_t kind_byte = 0;
  double kind_real = 0.0;
  std::array<Vector2, 2> kind_points{};
  std::int16_t kind_int16_1 = 0;
  std::int16_t kind_int16_2 = 0;
  bool operator==(const AssocPathBasedSurfaceActionBody&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Array parameters

struct AssocArrayItem {
  std::int32_t item_int32_1 = 0;
  std::int32_t item_int32_2 = 0;
  std::int32_t item_int32_3 = 0;
  std::int32_t item_int32_4 = 0;
  std::int32_t item_flags = 0;
  Vector3 point;                                   // the point form
  std::array<double, 16> matrix_1{};               // the matrix form
  std::optional<std::array<double, 16>> matrix_2;  // flag bit 0x2
  std::optional<Handle> item_pointer_1;
  std::optional<Handle> item_pointer_2;  // flag bit 0x10
  bool has_point = false;
  bool operator==(const AssocArrayItem&) const = default;
};

struct AssocArrayCommonParameters {
  std::int32_t array_version = 0;
  std::string array_name;
  std::vector<AssocArrayItem> items;
  std::int32_t int32_1 = 0;
  std::int32_t int32_2 = 0;
  std::int32_t int32_3 = 0;
  bool operator==(const AssocArrayCommonParameters&) const = default;
};

struct AssocArrayActionBody {
  AssocParamBasedActionBody param_based;
  std::array<double, 16> matrix{};
  std::int32_t body_version = 0;
  std::int32_t array_int32 = 0;
  std::string array_text;  // the class name of the array's parameters
  // From body version 2 the body holds its parameters after their class name: the parameters' own
  // record without its three closing values (which stay 0).
  AssocArrayCommonParameters parameters;
  bool operator==(const AssocArrayActionBody&) const = default;
};

struct AssocArrayModifyActionBody : AssocArrayActionBody {
  std::int16_t modify_int16 = 0;
  std::vector<std::array<std::int32_t, 3>> modified_items;
  bool operator==(const AssocArrayModifyActionBody&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Dimension association

struct OsnapPointRef {
  std::string class_name;
  std::uint8_t osnap_type = 0;
  std::vector<Handle> main_objects;
  std::int32_t main_subent_type = 0;
  std::int32_t main_gs_marker = 0;
  std::vector<std::string> main_xrefs;
  double near_param = 0.0;
  Vector3 osnap_point;
  std::vector<Handle> intersect_objects;  // osnap types 6 and 11
  std::int32_t intersect_subent_type = 0;
  std::int32_t intersect_gs_marker = 0;
  std::vector<std::string> intersect_xrefs;
  bool has_last_point_ref = false;  // another reference follows in the same slot
  bool operator==(const OsnapPointRef&) const = default;
};

struct DimAssoc {
  Handle dimension;
  std::int32_t associativity = 0;  // bits 0x1 to 0x8: the slots present
  bool trans_space = false;
  std::uint8_t rotated_dim_type = 0;
  std::array<std::vector<OsnapPointRef>, 4> point_refs{};
  bool operator==(const DimAssoc&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Persistent subentity managers

struct AssocPersSubentManager {
  std::int32_t int32_1 = 0;
  std::int32_t int32_2 = 0;
  std::int32_t int32_3 = 0;
  std::int32_t int32_4 = 0;
  std::vector<std::int32_t> values_1;
  std::int32_t int32_5 = 0;
  std::vector<std::int32_t> values_2;
  bool flag_1 = false;
  bool operator==(const AssocPersSubentManager&) const = default;
};

// ---------------------------------------------------------------------------------------------
// 2D constraint group

struct GeometricConstraint {
  std::int32_t int32_1 = 0;
  bool flag_1 = false;
  bool flag_2 = false;
  bool operator==(const GeometricConstraint&) const = default;
};

// The values that angle, distance and radius-diameter constraints begin with.
struct ConstraintHeader {
  std::int32_t int32_1 = 0;
  bool flag_1 = false;
  bool flag_2 = false;
  Handle hard_pointer_1;
  Handle hard_pointer_2;
  bool operator==(const ConstraintHeader&) const = default;
};

struct AngleConstraint : ConstraintHeader {
  std::uint8_t int8_1 = 0;
  bool operator==(const AngleConstraint&) const = default;
};

struct ParallelConstraint {
  std::int32_t int32_1 = 0;
  bool flag_1 = false;       // the option's flag: a DWG record holds the option only when it is set
  bool flag_2 = false;
  std::int32_t int32_2 = 0;  // the option
  bool operator==(const ParallelConstraint&) const = default;
};

struct DistanceConstraint : ConstraintHeader {
  std::uint8_t int8_1 = 0;
  std::optional<Vector3> point_1;  // only when int8_1 is not 0
  bool operator==(const DistanceConstraint&) const = default;
};

struct RadiusDiameterConstraint : ConstraintHeader {
  std::uint8_t int8_1 = 0;
  bool operator==(const RadiusDiameterConstraint&) const = default;
};

struct ConstrainedImplicitPoint {
  Handle soft_pointer;
  std::int32_t int32_1 = 0;
  std::optional<Vector3> point_1;
  std::uint8_t int8_1 = 0;
  std::int32_t int32_2 = 0;
  std::int32_t int32_3 = 0;
  bool operator==(const ConstrainedImplicitPoint&) const = default;
};

struct ConstrainedPoint {
  Handle soft_pointer;
  std::int32_t int32_1 = 0;
  std::optional<Vector3> point_1;
  bool operator==(const ConstrainedPoint&) const = default;
};

struct ConstrainedLine {
  Handle soft_pointer;
  std::int32_t int32_1 = 0;
  Vector3 point_1;
  Vector3 point_2;
  bool operator==(const ConstrainedLine&) const = default;
};

struct ConstrainedBoundedLine {
  Handle soft_pointer;
  std::int32_t int32_1 = 0;
  Vector3 point_1;
  Vector3 point_2;
  bool flag_1 = false;
  Vector3 point_3;
  Vector3 point_4;
  bool operator==(const ConstrainedBoundedLine&) const = default;
};

struct ConstrainedCircle {
  Handle soft_pointer;
  std::int32_t int32_1 = 0;
  Vector3 point_1;
  Vector3 point_2;
  Vector3 point_3;
  double real_1 = 0.0;
  double real_2 = 0.0;
  double real_3 = 0.0;
  double real_4 = 0.0;
  bool operator==(const ConstrainedCircle&) const = default;
};

struct ConstrainedArc : ConstrainedCircle {
  Vector3 point_4;
  Vector3 point_5;
  bool operator==(const ConstrainedArc&) const = default;
};

struct ConstrainedEllipse {
  std::int32_t int32_1 = 0;
  bool flag_1 = false;
  bool flag_2 = false;
  Vector3 point_1;
  Vector3 point_2;
  double real_1 = 0.0;
  bool operator==(const ConstrainedEllipse&) const = default;
};

struct ConstrainedBoundedEllipse : ConstrainedEllipse {
  Vector3 point_3;
  Vector3 point_4;
  bool operator==(const ConstrainedBoundedEllipse&) const = default;
};

// NoData, then the constraint and constrained-geometry kinds.
using ConstraintNodeData =
    std::variant<std::monostate, GeometricConstraint, AngleConstraint, ParallelConstraint, DistanceConstraint,
                 RadiusDiameterConstraint, ConstrainedImplicitPoint, ConstrainedPoint, ConstrainedLine,
                 ConstrainedBoundedLine, ConstrainedCircle, ConstrainedArc, ConstrainedEllipse,
                 ConstrainedBoundedEllipse>;

struct ConstraintGroupNode {
  std::int32_t node_id = 0;
  std::uint8_t node_byte = 0;
  std::vector<std::int32_t> node_ints;
  std::string class_name;  // empty for unnamed nodes
  ConstraintNodeData node_data;
  std::uint8_t reserved_byte = 0;
  bool operator==(const ConstraintGroupNode&) const = default;
};

struct Assoc2dConstraintGroup {
  std::int32_t group_int32 = 0;
  bool group_flag = false;
  std::array<Vector3, 3> points{};
  Handle hard_owner;
  std::vector<Handle> owned_handles;
  std::vector<ConstraintGroupNode> nodes;
  AssocAction action;
  // DWG only: the node count an AC1027 or later record's head held, when it is not the count of the
  // nodes after the short first one (other programs' files hold larger counts).
  std::optional<std::int32_t> listed_node_count;
  bool operator==(const Assoc2dConstraintGroup&) const = default;
};

// ---------------------------------------------------------------------------------------------

// The data of a name outside the family's table: nothing is read.
struct AssocUnrecognised {
  bool operator==(const AssocUnrecognised&) const = default;
};

// The kind of an associative object, chosen by its canonical name.
using AssocData =
    std::variant<AssocUnrecognised, AssocDependency, AssocValueDependency, AssocGeomDependency,
                 AssocPathBasedSurfaceActionBody, AssocAction, AssocNetwork, AssocActionBody, AssocPersSubentManager,
                 AssocEdgeActionParam, Assoc2dConstraintGroup, AssocVariable, AssocActionParam,
                 AssocCompoundActionParam, AssocOsnapPointRefActionParam, AssocPointRefActionParam,
                 AssocObjectActionParam, AssocPathActionParam, AssocDimDependencyBody, AssocFaceActionParam,
                 AssocVertexActionParam, AssocAsmbodyActionParam, AssocArrayCommonParameters, AssocArrayActionBody,
                 AssocArrayModifyActionBody, DimAssoc, PersSubentManager, AssocViewRepActionBody,
                 AssocViewRepActionParam, AssocViewRepHatchManager, AssocViewRepHatchActionParam,
                 AssocViewLabelActionParam>;

}  // namespace zaruziru
