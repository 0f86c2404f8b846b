// Associative records of a DWG file as the document's associative kinds. A DWG record holds fewer
// values than some DXF forms (the parallel constraint's second value, the edge parameter's curve
// geometry is kept apart); such fields keep their defaults.
#include "io/dwg/dwg_document_builder/assoc_object_conversion.hpp"

#include <utility>

namespace zaruziru {

namespace {

namespace node_kind = dwg::constraint_node_kind;

// The value is assigned by its own type and not by its index in the variant, so the order in which
// the DWG side lists its alternatives does not matter here. A new alternative that cannot be
// assigned to the target stops the build.
AssocValue convert_value(const dwg::AssocValue& in) {
  AssocValue out;
  out.code = in.group_code;
  std::visit([&out](const auto& v) { out.value = v; }, in.value);
  return out;
}

// Each value stays paired with its own handle, in record order; the handle of the parameter itself
// goes to soft_pointer.
AssocValueParam convert_value_param(const dwg::AssocValueParam& in) {
  AssocValueParam out;
  out.int32_1 = in.first_value;
  out.name = in.name;
  out.int32_2 = in.second_value;
  out.values.reserve(in.values.size());
  for (const dwg::AssocValueAndHandle& v : in.values) out.values.push_back({convert_value(v.value), v.handle});
  out.soft_pointer = in.handle;
  return out;
}

// Keeps count and order, so an index into the DWG list is valid in the result too. Actions and
// parameter-based bodies both convert their lists here.
std::vector<AssocValueParam> convert_value_params(const std::vector<dwg::AssocValueParam>& in) {
  std::vector<AssocValueParam> out;
  out.reserve(in.size());
  for (const dwg::AssocValueParam& p : in) out.push_back(convert_value_param(p));
  return out;
}

// The owned flag travels with the handle, because the handle alone does not tell an owned object
// from one that is merely referred to.
std::vector<AssocHandleRef> convert_refs(const std::vector<dwg::AssocDependencyRef>& in) {
  std::vector<AssocHandleRef> out;
  out.reserve(in.size());
  for (const dwg::AssocDependencyRef& r : in) out.push_back({r.handle, r.owned});
  return out;
}

// Converts the action part that stands alone as a plain action record and is also embedded in
// networks, variables and constraint groups. A change here therefore reaches all four.
AssocAction convert_action(const dwg::AssocActionData& in) {
  AssocAction out;
  out.version = in.class_version;
  out.int32_1 = in.first_value;
  out.soft_pointer = in.soft_pointer;
  out.hard_owner = in.owned;
  out.int32_2 = in.second_value;
  out.int32_3 = in.third_value;
  out.refs = convert_refs(in.dependencies);
  out.owned_handles = in.owned_handles;
  out.value_params = convert_value_params(in.value_params);
  return out;
}

// The network has a version and a value of its own, which are kept apart from the version and
// values of the action nested in it.
AssocNetwork convert_network(const dwg::AssocNetwork& in) {
  AssocNetwork out;
  out.network_version = in.network_class_version;
  out.network_int32 = in.network_value;
  out.actions = convert_refs(in.actions);
  out.handles_330 = in.handles;
  // The embedded action goes through the same conversion as a free-standing one, with its own
  // dependencies and owned handles; `actions` above is a separate list.
  out.action = convert_action(in.action);
  return out;
}

// The name becomes text_1, so the numbered texts of the record line up with text_2 to text_5.
AssocVariable convert_variable(const dwg::AssocVariable& in) {
  AssocVariable out;
  out.int32_1 = in.first_value;
  out.text_1 = in.name;
  out.text_2 = in.second_text;
  out.text_3 = in.third_text;
  out.text_4 = in.fourth_text;
  out.value = convert_value(in.value);
  // The record has no field for this flag. It is derived from the fifth text: true when that text
  // has at least one character, false when it is empty, so the two agree in the result.
  out.flag_1 = !in.fifth_text.empty();
  out.text_5 = in.fifth_text;
  out.flag_2 = in.flag;
  out.int32_2 = in.last_value;
  out.action = convert_action(in.action);
  return out;
}

// The common part of dependencies: it is the whole result for a plain one and the nested
// `dependency` of geometry and value dependencies. The four flags and the four handles are matched
// by position, so their order must be kept.
AssocDependency convert_dependency(const dwg::AssocDependencyData& in) {
  AssocDependency out;
  out.dependency_version = in.class_version;
  out.int32_1 = in.first_value;
  out.flag_1 = in.flags[0];
  out.flag_2 = in.flags[1];
  out.flag_3 = in.flags[2];
  out.flag_4 = in.flags[3];
  out.int32_2 = in.second_value;
  out.soft_pointer_1 = in.first_handle;
  out.name = in.name;
  out.soft_pointer_2 = in.second_handle;
  out.soft_pointer_3 = in.third_handle;
  out.hard_owner = in.fourth_handle;
  out.int32_3 = in.closing_value;
  return out;
}

// class_version here belongs to the geometry part; the version of the general part is already
// inside out.dependency.
AssocGeomDependency convert_geom_dependency(const dwg::AssocGeomDependency& in) {
  AssocGeomDependency out;
  out.dependency = convert_dependency(in.dependency);
  out.geom_int16 = in.class_version;
  out.geom_flag = in.first_flag;
  out.subent_text = in.text;
  out.subent_flag = in.second_flag;
  return out;
}

// The braces fill the target in the order its members are declared. Reordering those members could
// swap values without an error wherever the types still fit, so change both together.
AssocValueDependency convert_value_dependency(const dwg::AssocValueDependency& in) {
  return AssocValueDependency{convert_dependency(in.dependency), in.number, in.name, convert_value(in.value)};
}

// Both class versions are kept, first then second, and are matched by position like the rest of
// this initializer.
AssocDimDependencyBody convert_dim_dependency_body(const dwg::AssocDimDependencyBody& in) {
  return AssocDimDependencyBody{in.first_class_version, in.second_class_version, in.name, in.closing_value};
}

// --- Action parameters -----------------------------------------------------------------------

AssocActionParam convert_param(const dwg::AssocParamData& in) {
  return AssocActionParam{in.class_version, in.value, in.name};
}

// Fills the part shared by the edge, body, face, vertex and object parameters. Kind needs no
// common base, just members with these four names; a caller then adds what is particular to its
// kind.
template <class Kind>
Kind single_dependency(const dwg::AssocDependencyParamData& in) {
  Kind out;
  out.param = convert_param(in.head);
  out.single_int32 = in.value;
  out.single_pointer = in.dependency;
  out.kind_int32 = in.closing_value;
  return out;
}

// Serves plain compound parameters and also those nested in point reference, osnap, path and hatch
// manager records.
AssocCompoundActionParam convert_compound(const dwg::AssocCompoundParamData& in) {
  AssocCompoundActionParam out;
  out.compound_version = in.first_value;
  out.compound_int16 = in.second_value;
  out.params = in.handles;
  // The tail is set when the record has one and otherwise keeps its default, so a consumer can
  // tell a compound without a point reference from one whose values are all zero.
  if (in.point_ref) {
    const dwg::AssocPointRefTail& t = *in.point_ref;
    out.tail = AssocCompoundTail{t.value, t.count_value, t.first_handle, t.second_handle, t.second_value, t.third_handle};
  }
  out.param = convert_param(in.head);
  return out;
}

// The common part comes first, then the edge's own handle, flag and kind. Of the curve, the code
// alone is taken over.
AssocEdgeActionParam convert_edge_param(const dwg::AssocEdgeParam& in) {
  auto out = single_dependency<AssocEdgeActionParam>(in.param);
  out.edge_int32 = in.curve.code;
  out.edge_pointer = in.handle;
  out.edge_flag = in.flag;
  out.curve_kind = in.curve_kind;
  return out;
}

// Text, bytes and the binary marker are copied together and unparsed, so the result has the same
// combination of the three as the record.
AssocAsmbodyActionParam convert_asm_body_param(const dwg::AssocAsmBodyParam& in) {
  auto out = single_dependency<AssocAsmbodyActionParam>(in.param);
  out.body.sat_text = in.modeler.sat_text;
  out.body.sab_bytes = in.modeler.sab_bytes;
  out.body.binary = in.modeler.binary;
  return out;
}

// Reads the same record part as single_dependency, but the closing value goes to object_int32
// instead of kind_int32. The view, label and hatch targets name that member differently, which is
// why the two templates are separate.
template <class Kind>
Kind view_param_base(const dwg::AssocDependencyParamData& in) {
  Kind out;
  out.param = convert_param(in.head);
  out.single_int32 = in.value;
  out.single_pointer = in.dependency;
  out.object_int32 = in.closing_value;
  return out;
}

// Adds the value and kind of the view to the shared part; the kind is passed on as stored, without
// choosing a different result type.
AssocViewRepActionParam convert_view_param(const dwg::AssocViewParam& in) {
  auto out = view_param_base<AssocViewRepActionParam>(in.param);
  out.view_int16 = in.value;
  out.view_param_kind = in.kind;
  return out;
}

// The target has no point member, so x and y are stored as two separate reals: a point (3, 7)
// gives label_real_1 = 3 and label_real_2 = 7.
AssocViewLabelActionParam convert_view_label_param(const dwg::AssocViewLabelParam& in) {
  auto out = view_param_base<AssocViewLabelActionParam>(in.param);
  out.label_int16_1 = in.first_short;
  out.label_int16_2 = in.second_short;
  out.label_real_1 = in.point.x;
  out.label_real_2 = in.point.y;
  out.label_int8 = in.byte_value;
  return out;
}

// Unlike the label parameter, this target keeps its point whole.
AssocViewRepHatchActionParam convert_view_rep_hatch_param(const dwg::AssocViewRepHatchParam& in) {
  auto out = view_param_base<AssocViewRepHatchActionParam>(in.param);
  out.hatch_int16 = in.short_value;
  out.hatch_point = in.point;
  out.hatch_int32_1 = in.first_value;
  out.hatch_int32_2 = in.second_value;
  return out;
}

// The compound part may bring a point reference tail with it, as for any other compound. The
// entries follow in record order.
AssocViewRepHatchManager convert_view_rep_hatch_manager(const dwg::AssocViewRepHatchManager& in) {
  AssocViewRepHatchManager out;
  out.compound = convert_compound(in.compound);
  out.manager_int16 = in.value;
  out.hatch_entries.reserve(in.entries.size());
  // The first two numbers of an entry are cast explicitly because the target holds 64-bit signed
  // integers and brace initialization rejects implicit narrowing.
  for (const dwg::ViewRepHatchEntry& e : in.entries)
    out.hatch_entries.push_back(ViewRepHatchEntry{static_cast<std::int64_t>(e.first), static_cast<std::int64_t>(e.second),
                                                  e.value, e.handle});
  return out;
}

// --- Action bodies ---------------------------------------------------------------------------

AssocParamBasedActionBody convert_param_based(const dwg::AssocActionBodyData& in) {
  // The base that annotation, array and surface bodies have in common. Those converters store it
  // in `param_based` and put their own values beside it.
  AssocParamBasedActionBody out;
  out.int32_1 = in.first_value;
  out.int32_2 = in.second_value;
  out.owned_handles = in.handles;
  out.int32_3 = in.third_value;
  out.value_params = convert_value_params(in.value_params);
  return out;
}

// One record type covers all annotation bodies, and its kind decides which of two sets of fields
// is filled. body_kind and kind_int32 are set on both paths.
AssocActionBody convert_annotation_body(const dwg::AssocAnnotationActionBody& in) {
  AssocActionBody out;
  out.body_kind = in.kind;
  // A body that restores an entity state has no parameter-based part. It returns early, leaving
  // param_based, the leader entries and the dimension pointers at their defaults; its version goes
  // to restore_body_version and not to body_version.
  if (in.kind == dwg::annotation_body_kind::kRestoreEntityState) {
    out.restore_body_version = in.first_value;
    out.kind_int32 = in.second_value;
    out.restore_pointer = in.state_handle;
    return out;
  }
  out.param_based = convert_param_based(in.body);
  // The class version wins unless it is zero, in which case body_value stands in: versions 0 and 2
  // give 2, while 1 and 2 give 1.
  out.body_version = in.class_version != 0 ? in.class_version : in.body_value;
  // The target is 16 bits wide, so the cast keeps the low 16 bits of the value.
  out.body_int16 = static_cast<std::int16_t>(in.own_value);
  out.body_pointer = in.body_handle;
  out.kind_int32 = in.second_value;
  out.leader_entries.reserve(in.leader_entries.size());
  for (const dwg::AssocLeaderEntry& e : in.leader_entries) out.leader_entries.push_back({e.handle, e.value});
  // All three handles are stored without testing whether they are set, so that the position still
  // tells which one it is.
  out.dim_pointers = {in.first_handle, in.second_handle, in.third_handle};
  return out;
}

// Writes into an existing object instead of returning one, so that the modify body, which is
// passed here as an array body, can have its array part filled by the same code.
void fill_array_body(const dwg::AssocArrayActionBody& in, AssocArrayActionBody& out) {
  out.param_based = convert_param_based(in.body);
  out.matrix = in.transform;
  out.body_version = in.class_version;
  out.array_int32 = in.value;
  out.array_text = in.name;
}

AssocArrayActionBody convert_array_body(const dwg::AssocArrayActionBody& in) {
  AssocArrayActionBody out;
  fill_array_body(in, out);
  return out;
}

// The array part must be filled through `in.array`; the value and the list of modified items
// belong to the modify body itself.
AssocArrayModifyActionBody convert_array_modify_body(const dwg::AssocArrayModifyActionBody& in) {
  AssocArrayModifyActionBody out;
  fill_array_body(in.array, out);
  out.modify_int16 = in.value;
  out.modified_items = in.modified_items;
  return out;
}

// Each item has four integers, flags, two transforms and a handle. The two transforms are distinct
// and keep their order, and the items keep theirs, so positions in the list stay meaningful.
AssocArrayCommonParameters convert_array_parameters(const dwg::AssocArrayParameters& in) {
  AssocArrayCommonParameters out;
  out.array_version = in.class_version;
  out.array_name = in.name;
  out.items.reserve(in.items.size());
  for (const dwg::AssocArrayItem& i : in.items) {
    AssocArrayItem item;
    item.item_int32_1 = i.values[0];
    item.item_int32_2 = i.values[1];
    item.item_int32_3 = i.values[2];
    item.item_int32_4 = i.values[3];
    item.item_flags = i.flags;
    item.matrix_1 = i.transform;
    item.matrix_2 = i.second_transform;
    item.item_pointer_2 = i.handle;
    out.items.push_back(std::move(item));
  }
  // These three values close the record after the items; they belong to the array as a whole and
  // not to its last item.
  out.int32_1 = in.closing_values[0];
  out.int32_2 = in.closing_values[1];
  out.int32_3 = in.closing_values[2];
  return out;
}

// Matched by position: the real comes last and the handle stands between the short value and the
// second integer.
AssocViewRepActionBody convert_view_rep_body(const dwg::AssocViewRepActionBody& in) {
  return AssocViewRepActionBody{in.first_value, in.short_value, in.handle, in.second_value, in.real};
}

// One target type serves all the surface kinds, with surface_kind telling them apart.
AssocPathBasedSurfaceActionBody convert_surface_body(const dwg::AssocSurfaceActionBody& in) {
  AssocPathBasedSurfaceActionBody out;
  out.param_based = convert_param_based(in.body);
  out.surface_pointer = in.handle;
  out.surface_int32_1 = in.surface_value;
  out.surface_int32_2 = in.second_surface_value;
  out.surface_int16 = in.short_value;
  out.surface_flag_1 = in.first_flag;
  out.surface_flag_2 = in.second_flag;
  // The version of this body comes from the record's own first_value; the first_value of the
  // nested body has already gone to param_based.
  out.body_version = in.first_value;
  out.path_int32 = in.path_value;
  out.kind_int32 = in.extra_value;
  out.surface_kind = in.kind;
  // The values particular to a kind are copied without looking at the kind. Consult surface_kind
  // before giving a meaning to the flags, points or shorts below.
  const dwg::AssocSurfaceKindValues& k = in.kind_values;
  out.kind_flags = k.flags;
  out.kind_byte = k.byte_value;
  out.kind_real = k.real;
  out.kind_points = {k.first_point, k.second_point};
  out.kind_int16_1 = k.first_short;
  out.kind_int16_2 = k.second_short;
  return out;
}

// --- Dimension association and subentity managers ---------------------------------------------

OsnapPointRef convert_point_ref(const dwg::DimAssocPointRef& in) {
  // Fields from the record's first group go to the main_ members and those from its second group
  // to the intersect_ members; the two must not be mixed, as their types are the same.
  OsnapPointRef out;
  out.class_name = in.class_name;
  out.osnap_type = in.point_type;
  out.main_objects = in.first_handles;
  out.main_subent_type = in.first_value_1;
  out.main_gs_marker = in.first_value_2;
  out.main_xrefs = in.first_names;
  // Four doubles hold two things: {0.5, 10, 20, 0} gives a near_param of 0.5 and the point (10,
  // 20, 0).
  out.near_param = in.doubles[0];
  out.osnap_point = Vector3{in.doubles[1], in.doubles[2], in.doubles[3]};
  out.intersect_objects = in.second_handles;
  out.intersect_subent_type = in.second_value_1;
  out.intersect_gs_marker = in.second_value_2;
  out.intersect_xrefs = in.second_names;
  out.has_last_point_ref = in.more_follows;
  return out;
}

// The flags, the space flag and the type are copied as stored; the number of references is not
// checked against the association flags.
DimAssoc convert_dim_assoc(const dwg::DimAssoc& in) {
  DimAssoc out;
  out.dimension = in.handle;
  out.associativity = in.association_flags;
  out.trans_space = in.flag;
  out.rotated_dim_type = in.type;
  // The slot number is kept, so a reference in slot 2 stays there even when slots 0 and 1 are
  // empty. A slot may hold several references, which are appended in order. The target is indexed
  // and not grown, so it needs at least as many slots as the record.
  for (std::size_t slot = 0; slot < in.point_refs.size(); ++slot)
    for (const dwg::DimAssocPointRef& r : in.point_refs[slot]) out.point_refs[slot].push_back(convert_point_ref(r));
  return out;
}

// The fifth value stands between the two lists here, whereas in the next function all five values
// come before them.
AssocPersSubentManager convert_assoc_pers_subent_manager(const dwg::AssocPersSubentManager& in) {
  return AssocPersSubentManager{in.values[0], in.values[1],  in.values[2], in.values[3],
                                in.first_list, in.fifth_value, in.second_list, in.flag};
}

// Five values, then both lists. There is no closing flag, unlike in the associative manager above.
PersSubentManager convert_pers_subent_manager(const dwg::PersSubentManager& in) {
  return PersSubentManager{in.values[0], in.values[1], in.values[2], in.values[3], in.values[4],
                           in.first_list, in.second_list};
}

// --- 2D constraint groups --------------------------------------------------------------------

ConstraintHeader constraint_header(const dwg::ExplicitConstraint& in) {
  // Joins the three head values with the two handles, which the record keeps outside its head.
  return ConstraintHeader{in.head.value, in.head.first_flag, in.head.second_flag, in.first_handle, in.second_handle};
}

// Kind must derive from ConstraintHeader. The cast makes the assignment replace that base part and
// leaves the members Kind adds untouched. The point of the record is not copied here; the distance
// constraint adds it afterwards.
template <class Kind>
Kind explicit_constraint(const dwg::ExplicitConstraint& in) {
  Kind out;
  static_cast<ConstraintHeader&>(out) = constraint_header(in);
  out.int8_1 = in.byte_value;
  return out;
}

// Takes the target by reference so that an arc, which is passed here as a circle, gets its shared
// fields from the same code. The arc's two extra points are set by the caller.
void fill_circle(const dwg::ConstrainedCircle& in, ConstrainedCircle& out) {
  out.soft_pointer = in.geometry;
  out.int32_1 = in.geometry_value;
  out.point_1 = in.points[0];
  out.point_2 = in.points[1];
  out.point_3 = in.points[2];
  out.real_1 = in.values[0];
  out.real_2 = in.values[1];
  out.real_3 = in.values[2];
  out.real_4 = in.values[3];
}

// Plays the same part for full and bounded ellipses. The first fields come from a constraint head
// here, not from a geometry handle and value as for the circle.
void fill_ellipse(const dwg::ConstrainedEllipse& in, ConstrainedEllipse& out) {
  out.int32_1 = in.head.value;
  out.flag_1 = in.head.first_flag;
  out.flag_2 = in.head.second_flag;
  out.point_1 = in.first_point;
  out.point_2 = in.second_point;
  out.real_1 = in.value;
}

// Chooses the result first by the type of values the record holds and then, where one type serves
// several constraints, by the node kind. A kind that is not named in a branch gets that branch's
// general form.
ConstraintNodeData convert_node_data(std::uint8_t kind, const dwg::ConstraintNodeValues& values) {
  if (const auto* head = std::get_if<dwg::ConstraintHead>(&values)) {
    // The trailing 0 is the second value that the head does not supply. Other kinds with just a
    // head become a GeometricConstraint.
    if (kind == node_kind::kParallelConstraint) return ParallelConstraint{head->value, head->first_flag, head->second_flag, 0};
    return GeometricConstraint{head->value, head->first_flag, head->second_flag};
  }
  if (const auto* e = std::get_if<dwg::ExplicitConstraint>(&values)) {
    if (kind == node_kind::kAngleConstraint) return explicit_constraint<AngleConstraint>(*e);
    if (kind == node_kind::kRadiusDiameterConstraint) return explicit_constraint<RadiusDiameterConstraint>(*e);
    // Explicit constraints that are neither angle nor radius or diameter end here, and this is the
    // one form that keeps the point.
    auto distance = explicit_constraint<DistanceConstraint>(*e);
    distance.point_1 = e->point;
    return distance;
  }
  if (const auto* p = std::get_if<dwg::ConstrainedPoint>(&values)) {
    // An implicit point has a byte and two more values. For a point of another kind those three
    // are dropped.
    if (kind == node_kind::kImplicitPoint)
      return ConstrainedImplicitPoint{p->geometry, p->geometry_value, p->point, p->byte_value, p->first_value,
                                      p->second_value};
    return ConstrainedPoint{p->geometry, p->geometry_value, p->point};
  }
  if (const auto* l = std::get_if<dwg::ConstrainedLine>(&values)) {
    // The six numbers are two vectors, one after the other: indexes 0 to 2 make the first and 3 to
    // 5 the second.
    const auto& v = l->values;
    return ConstrainedLine{l->geometry, l->geometry_value, Vector3{v[0], v[1], v[2]}, Vector3{v[3], v[4], v[5]}};
  }
  if (const auto* l = std::get_if<dwg::ConstrainedBoundedLine>(&values))
    return ConstrainedBoundedLine{l->geometry,    l->geometry_value, l->first_point, l->second_point,
                                  l->flag,        l->third_point,    l->fourth_point};
  if (const auto* c = std::get_if<dwg::ConstrainedCircle>(&values)) {
    // The presence of the two extra points, not the node kind, decides between arc and circle.
    if (c->arc_points) {
      ConstrainedArc arc;
      fill_circle(*c, arc);
      arc.point_4 = (*c->arc_points)[0];
      arc.point_5 = (*c->arc_points)[1];
      return arc;
    }
    ConstrainedCircle circle;
    fill_circle(*c, circle);
    return circle;
  }
  if (const auto* e = std::get_if<dwg::ConstrainedEllipse>(&values)) {
    // As with arcs, the bound points decide. They become points 3 and 4 because the shared part
    // has already taken 1 and 2.
    if (e->bound_points) {
      ConstrainedBoundedEllipse bounded;
      fill_ellipse(*e, bounded);
      bounded.point_3 = (*e->bound_points)[0];
      bounded.point_4 = (*e->bound_points)[1];
      return bounded;
    }
    ConstrainedEllipse ellipse;
    fill_ellipse(*e, ellipse);
    return ellipse;
  }
  // Values that match no branch give an empty alternative. The node itself still stays in the
  // group with its id, connections and class name.
  return std::monostate{};
}

// The version matters just for the byte of the leading node; everything else is converted alike
// for all versions.
Assoc2dConstraintGroup convert_constraint_group(const dwg::Assoc2dConstraintGroup& in, CadVersion version) {
  Assoc2dConstraintGroup out;
  out.group_int32 = in.class_version;
  out.group_flag = in.flag;
  out.points = in.points;
  out.hard_owner = in.handle;
  out.owned_handles = in.handles;
  out.nodes.reserve(in.nodes.size());
  // Counts by index because the first node is treated differently. Nodes keep their record order.
  for (std::size_t i = 0; i < in.nodes.size(); ++i) {
    const dwg::ConstraintNode& n = in.nodes[i];
    ConstraintGroupNode node;
    node.node_id = n.id;
    node.node_ints = n.connections;
    // From AC1027 the leading node carries a flag where the others carry their byte.
    const bool leading = i == 0 && version >= CadVersion::AC1027;
    // A set flag becomes 1 and a clear one 0. Before AC1027, and for nodes after the first, the
    // stored byte is used.
    node.node_byte = leading ? static_cast<std::uint8_t>(n.flag) : n.node_byte;
    node.class_name = n.class_name;
    node.node_data = convert_node_data(n.kind, n.values);
    out.nodes.push_back(std::move(node));
  }
  out.action = convert_action(in.action);
  return out;
}

}  // namespace

// The single entry point of these conversions. The type of data held selects the converter; `form`
// is consulted for compound parameters and `version` for constraint groups.
AssocData convert_assoc_data(const AssocObject& in, CadVersion version) {
  using F = AssocForm;
  // The lambda names its return type because the branches return different types, and a visitor
  // must give one result type for all alternatives.
  return std::visit(
      [&](const auto& d) -> AssocData {
        using T = std::decay_t<decltype(d)>;
        // The chain is resolved at compile time for each alternative. Its last `else` takes
        // whatever is left as a constraint group, so a new record type needs a branch of its own
        // before that one.
        if constexpr (std::is_same_v<T, dwg::AssocActionData>) return convert_action(d);
        else if constexpr (std::is_same_v<T, dwg::AssocNetwork>) return convert_network(d);
        else if constexpr (std::is_same_v<T, dwg::AssocVariable>) return convert_variable(d);
        else if constexpr (std::is_same_v<T, dwg::AssocDependencyData>) return convert_dependency(d);
        else if constexpr (std::is_same_v<T, dwg::AssocValueDependency>) return convert_value_dependency(d);
        else if constexpr (std::is_same_v<T, dwg::AssocGeomDependency>) return convert_geom_dependency(d);
        else if constexpr (std::is_same_v<T, dwg::AssocDimDependencyBody>) return convert_dim_dependency_body(d);
        else if constexpr (std::is_same_v<T, dwg::DimAssoc>) return convert_dim_assoc(d);
        else if constexpr (std::is_same_v<T, dwg::AssocPersSubentManager>) return convert_assoc_pers_subent_manager(d);
        else if constexpr (std::is_same_v<T, dwg::PersSubentManager>) return convert_pers_subent_manager(d);
        else if constexpr (std::is_same_v<T, dwg::AssocAnnotationActionBody>) return convert_annotation_body(d);
        else if constexpr (std::is_same_v<T, dwg::AssocArrayActionBody>) return convert_array_body(d);
        else if constexpr (std::is_same_v<T, dwg::AssocArrayModifyActionBody>) return convert_array_modify_body(d);
        else if constexpr (std::is_same_v<T, dwg::AssocArrayParameters>) return convert_array_parameters(d);
        else if constexpr (std::is_same_v<T, dwg::AssocViewRepActionBody>) return convert_view_rep_body(d);
        else if constexpr (std::is_same_v<T, dwg::AssocSurfaceActionBody>) return convert_surface_body(d);
        else if constexpr (std::is_same_v<T, dwg::AssocParamData>) return convert_param(d);
        else if constexpr (std::is_same_v<T, dwg::AssocCompoundParamData>) {
          // Point reference and plain compound parameters share one record type, so the type
          // cannot tell them apart and the form has to.
          if (in.form == F::PointRefParam) return AssocPointRefActionParam{convert_compound(d)};
          return convert_compound(d);
        } else if constexpr (std::is_same_v<T, dwg::AssocOsnapPointRefParam>) {
          // The compound part is nested first, then the osnap values follow in member order.
          return AssocOsnapPointRefActionParam{convert_compound(d.compound), d.short_value, d.byte_value, d.real};
        } else if constexpr (std::is_same_v<T, dwg::AssocPathParam>) {
          return AssocPathActionParam{convert_compound(d.compound), d.value};
        } else if constexpr (std::is_same_v<T, dwg::AssocEdgeParam>) return convert_edge_param(d);
        else if constexpr (std::is_same_v<T, dwg::AssocFaceParam>) {
          // Face and vertex parameters are the common part plus one field each, so they are
          // completed here without a converter of their own.
          auto out = single_dependency<AssocFaceActionParam>(d.param);
          out.face_int32 = d.value;
          return out;
        } else if constexpr (std::is_same_v<T, dwg::AssocDependencyParamData>) {
          // An object parameter is exactly the common part, with nothing to add.
          return single_dependency<AssocObjectActionParam>(d);
        } else if constexpr (std::is_same_v<T, dwg::AssocVertexParam>) {
          auto out = single_dependency<AssocVertexActionParam>(d.param);
          out.vertex_point = d.point;
          return out;
        } else if constexpr (std::is_same_v<T, dwg::AssocAsmBodyParam>) return convert_asm_body_param(d);
        else if constexpr (std::is_same_v<T, dwg::AssocViewParam>) return convert_view_param(d);
        else if constexpr (std::is_same_v<T, dwg::AssocViewRepHatchParam>) return convert_view_rep_hatch_param(d);
        else if constexpr (std::is_same_v<T, dwg::AssocViewLabelParam>) return convert_view_label_param(d);
        else if constexpr (std::is_same_v<T, dwg::AssocViewRepHatchManager>) return convert_view_rep_hatch_manager(d);
        else return convert_constraint_group(d, version);
      },
      in.data);
}

}  // namespace zaruziru
