// Dynamic-block and solid-history records of a DWG file as the document's dynamic-block kinds, with
// the fields the DXF reader fills for the same objects, and the values the DXF form has no group for
// (the lookup parameter's third text, the byte that ends move, scale and stretch actions, the
// expression's leading id, a B-rep node's revision fields); a value set read from DWG has no name.
#include "zaruziru/io/dwg/dwg_document_builder/dynamic_block_conversion.hpp"

#include <algorithm>
#include <utility>

#include "zaruziru/io/dwg/dwg_document_builder/entity_body_conversions.hpp"

namespace zaruziru {

namespace {

using Form = EvalGraphForm;

// --- Shared layers ---------------------------------------------------------------------------------

EvalExpr convert_expr(const dwg::EvalExpr& in) {
  // Elements and history nodes both start from this conversion, and parameters, grips and actions
  // reach it through convert_element, so a value left out here is missing from all of those kinds.
  EvalExpr out;
  out.leading_id = in.first_id;
  out.node_id = in.node_id;
  out.value_type = in.value_code;
  // The visit copies whichever alternative the record holds, an absent value included, so the
  // document's variant must accept each alternative of the DWG one or this line does not compile.
  // The type code above is copied on its own; nothing here checks that it agrees with the
  // alternative held.
  std::visit([&out](const auto& v) { out.value = v; }, in.value);
  out.value_98 = in.id_98;
  out.value_99 = in.id_99;
  return out;
}

// The entry is filled by position, with the name before the id.
ConnectionEntry convert_pair(const dwg::IdName& in) { return ConnectionEntry{in.name, in.id}; }

// The size is part of both types, so a record and its document kind have to agree on the number of
// pairs at compile time. Pairs without a name are copied too, so that pair i of the record remains
// entry i.
template <std::size_t N>
std::array<ConnectionEntry, N> convert_pairs(const std::array<dwg::IdName, N>& in) {
  std::array<ConnectionEntry, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = convert_pair(in[i]);
  return out;
}

// Takes a fixed or a growing container of pairs, for the document members that are vectors. Order
// and empty pairs are kept, as in convert_pairs.
template <class Pairs>
std::vector<ConnectionEntry> connection_list(const Pairs& in) {
  std::vector<ConnectionEntry> out;
  out.reserve(in.size());
  for (const dwg::IdName& pair : in) out.push_back(convert_pair(pair));
  return out;
}

// The 98 and 99 values given here are the element's own. The expression inside has another pair
// under the same numbers, which convert_expr fills from id_98 and id_99, so the two must not be
// exchanged.
BlockElement convert_element(const dwg::BlockElement& in) {
  return BlockElement{convert_expr(in.expr), in.name, in.value_98, in.value_99, in.value_1071};
}

BlockParameter convert_parameter(const dwg::BlockParameter& in) {
  return BlockParameter{convert_element(in.element), in.flag_280, in.flag_281};
}

// The list names shift between the two sides: list_170 becomes connections_91 and list_171 becomes
// connections_92.
Block1PtParameter convert_1pt(const dwg::Block1PtParameter& in) {
  Block1PtParameter out;
  out.parameter = convert_parameter(in.parameter);
  out.position = in.point;
  out.connections_91 = connection_list(in.list_170);
  out.connections_92 = connection_list(in.list_171);
  out.value_93 = in.value_93;
  return out;
}

// List i goes to the connections member numbered 92 + i, so lists[2] ends up in connections_94.
// Number 91 is taken by the plain ids, which are not name and id pairs.
Block2PtParameter convert_2pt(const dwg::Block2PtParameter& in) {
  Block2PtParameter out;
  out.parameter = convert_parameter(in.parameter);
  out.base_point = in.first_point;
  out.end_point = in.second_point;
  out.ids_91 = in.ids;
  out.connections_92 = connection_list(in.lists[0]);
  out.connections_93 = connection_list(in.lists[1]);
  out.connections_94 = connection_list(in.lists[2]);
  out.connections_95 = connection_list(in.lists[3]);
  out.value_177 = in.value_177;
  return out;
}

// A constraint parameter is a two-point parameter with a dependency added. The angular conversion
// and the linear_constraint template both build on this layer.
BlockConstraintParameter convert_constraint(const dwg::BlockConstraintParameter& in) {
  return BlockConstraintParameter{convert_2pt(in.two_point), in.dependency};
}

// Filled by position, so a change in the member order of BlockParamValueSet has to be followed
// here. Minimum, maximum and increment stand next to each other, and an exchange among them would
// be hard to notice.
BlockParamValueSet convert_value_set(const dwg::ValueSet& in) {
  return BlockParamValueSet{in.name, in.flags, in.minimum, in.maximum, in.increment, in.values};
}

// Filled by position: the element, the two ids, the point, the flag, and value_93 last. The grip
// kinds below all wrap this layer.
BlockGrip convert_grip(const dwg::BlockGrip& in) {
  return BlockGrip{convert_element(in.element), in.id_91, in.id_92, in.point, in.flag_280, in.value_93};
}

BlockAction convert_action(const dwg::BlockAction& in) {
  return BlockAction{convert_element(in.element), in.point, in.handles, in.ids};
}

// The layer that rotate and scale actions share. The record holds its two pairs as separate
// members; the document holds them as one list, first pair first. The record's second point
// becomes point_1012.
BlockActionWithBasePt convert_action_with_base_point(const dwg::BlockActionWithBasePt& in) {
  BlockActionWithBasePt out;
  out.action = convert_action(in.action);
  out.base_point = in.base_point;
  out.connections = {convert_pair(in.first_pair), convert_pair(in.second_pair)};
  out.flag_280 = in.flag;
  out.point_1012 = in.second_point;
  return out;
}

// --- Grips -----------------------------------------------------------------------------------------

template <class Grip>
DynamicBlockData point_grip(const dwg::BlockVectorGrip& in) {
  // Works for a document kind that has the members grip and point_140. The record type is the same
  // for alignment and linear grips, so the caller names the kind and convert_shared picks it by
  // form.
  Grip out;
  out.grip = convert_grip(in.grip);
  out.point_140 = in.vector_140;
  return out;
}

// Like point_grip with one more value. The value_93 set here is the flip grip's own, apart from
// the value_93 that convert_grip stores inside the grip layer. The record has a layout of its own,
// so no form is needed to recognise it.
DynamicBlockData flip_grip(const dwg::BlockFlipGrip& in) {
  BlockFlipGrip out;
  out.grip = convert_grip(in.grip);
  out.point_140 = in.vector_140;
  out.value_93 = in.value_93;
  return out;
}

// For grip kinds that take nothing beyond the common grip layer: the document type alone tells
// them apart, and it has to be given by the caller.
template <class Grip>
DynamicBlockData plain_grip(const dwg::BlockGrip& in) {
  Grip out;
  out.grip = convert_grip(in);
  return out;
}

// Six grip kinds arrive as the same dwg::BlockGrip, so the type of the data cannot say which one
// it is and the form has to.
std::optional<DynamicBlockData> convert_grip_form(Form form, const dwg::BlockGrip& in) {
  switch (form) {
    case Form::LookupGrip: return plain_grip<BlockLookupGrip>(in);
    case Form::PolarGrip: return plain_grip<BlockPolarGrip>(in);
    case Form::RotationGrip: return plain_grip<BlockRotationGrip>(in);
    case Form::VisibilityGrip: return plain_grip<BlockVisibilityGrip>(in);
    case Form::XyGrip: return plain_grip<BlockXYGrip>(in);
    case Form::PropertiesTableGrip: return plain_grip<BlockPropertiesTableGrip>(in);
    // A form that does not go with this layout gives no object instead of one of the wrong kind. A
    // further grip kind with this layout needs a case above, or its records end here.
    default: return std::nullopt;
  }
}

// --- Parameters ------------------------------------------------------------------------------------

DynamicBlockData convert_parameter_form(const dwg::BlockLinearParameter& in) {
  // The first of the convert_parameter_form overloads. convert_dynamic_block_object finds them by
  // asking whether the call compiles for the record type, so adding an overload is enough to
  // connect a record type that has a layout to itself.
  BlockLinearParameter out;
  out.two_point = convert_2pt(in.two_point);
  out.text_305 = in.text_305;
  out.text_306 = in.text_306;
  out.value_140 = in.value;
  out.value_set = convert_value_set(in.value_set);
  return out;
}

DynamicBlockData convert_parameter_form(const dwg::BlockRotationParameter& in) {
  BlockRotationParameter out;
  out.two_point = convert_2pt(in.two_point);
  out.text_305 = in.text_305;
  out.text_306 = in.text_306;
  out.value_140 = in.value_140;
  out.value_set = convert_value_set(in.value_set);
  out.point_1011 = in.point_1011;
  return out;
}

// The two reals and value sets come in the order of their DXF codes 142 and 141, 96 and 97.
DynamicBlockData convert_parameter_form(const dwg::BlockXyParameter& in) {
  // The four texts map in order to 305 through 308, while the reals do not follow their numbers:
  // the first goes to value_142 and the second to value_141.
  BlockXYParameter out;
  out.two_point = convert_2pt(in.two_point);
  out.text_305 = in.texts[0];
  out.text_306 = in.texts[1];
  out.text_307 = in.texts[2];
  out.text_308 = in.texts[3];
  out.value_142 = in.first_value;
  out.value_141 = in.second_value;
  out.value_set_96 = convert_value_set(in.first_value_set);
  out.value_set_97 = convert_value_set(in.second_value_set);
  return out;
}

// The texts here are two pairs with the same numbers, so texts[2] and texts[3] go to the second
// 305 and 306, not to 307 and 308 as for the XY and flip parameters. There are two value sets but
// a single real.
DynamicBlockData convert_parameter_form(const dwg::BlockPolarParameter& in) {
  BlockPolarParameter out;
  out.two_point = convert_2pt(in.two_point);
  out.text_305 = in.texts[0];
  out.text_306 = in.texts[1];
  out.text_305_second = in.texts[2];
  out.text_306_second = in.texts[3];
  out.value_140 = in.value_140;
  out.value_set_96 = convert_value_set(in.first_value_set);
  out.value_set_97 = convert_value_set(in.second_value_set);
  return out;
}

// The four texts take 305 to 308 in order; the fifth, text_309, is a separate member of the
// record.
DynamicBlockData convert_parameter_form(const dwg::BlockFlipParameter& in) {
  BlockFlipParameter out;
  out.two_point = convert_2pt(in.two_point);
  out.text_305 = in.texts[0];
  out.text_306 = in.texts[1];
  out.text_307 = in.texts[2];
  out.text_308 = in.texts[3];
  out.point_1012 = in.point_1012;
  out.value_96 = in.value_96;
  out.text_309 = in.text_309;
  return out;
}

DynamicBlockData convert_parameter_form(const dwg::BlockAlignmentParameter& in) {
  return BlockAlignmentParameter{convert_2pt(in.two_point), in.flag_280};
}

DynamicBlockData convert_parameter_form(const dwg::BlockPointParameter& in) {
  return BlockPointParameter{convert_1pt(in.one_point), in.text_303, in.text_304, in.point_1011};
}

DynamicBlockData convert_parameter_form(const dwg::BlockBasePointParameter& in) {
  return BlockBasepointParameter{convert_1pt(in.one_point), in.point_1011, in.point_1012};
}

// The last argument is the third text, which the record calls just text. It has to stay behind
// text_303 and text_304, since the members are filled by position.
DynamicBlockData convert_parameter_form(const dwg::BlockLookupParameter& in) {
  return BlockLookupParameter{convert_1pt(in.one_point), in.value_94, in.text_303, in.text_304, in.text};
}

DynamicBlockData convert_parameter_form(const dwg::BlockUserParameter& in) {
  BlockUserParameter out;
  out.one_point = convert_1pt(in.one_point);
  out.value_90 = in.value_90;
  out.handle_330 = in.handle_330;
  out.text_301 = in.text_301;
  out.value_type = in.value_code_70;
  // This value is the parameter's own, with its type in value_type. It is separate from the value
  // of the expression inside one_point, which convert_expr has already copied in the same way.
  std::visit([&out](const auto& v) { out.value = v; }, in.value);
  out.value_170 = in.value_170;
  return out;
}

// Has its own record type because of the two points and the flag, which the six constraint kinds
// sharing linear_constraint do not take.
DynamicBlockData convert_parameter_form(const dwg::BlockAngularConstraintParameter& in) {
  BlockAngularConstraintParameter out;
  out.constraint = convert_constraint(in.constraint);
  out.point_1011 = in.point_1011;
  out.point_1012 = in.point_1012;
  out.text_305 = in.text_305;
  out.text_306 = in.text_306;
  out.value_140 = in.value_140;
  out.flag_280 = in.flag_280;
  out.value_set = convert_value_set(in.value_set);
  return out;
}

// The document kinds made here have the same member names and differ in type only, so one body
// serves all six.
template <class Record>
DynamicBlockData linear_constraint(const dwg::BlockLinearConstraintParameter& in) {
  Record out;
  out.constraint = convert_constraint(in.constraint);
  out.text_305 = in.text_305;
  out.text_306 = in.text_306;
  out.value_140 = in.value_140;
  out.value_set = convert_value_set(in.value_set);
  return out;
}

// The linear, aligned, horizontal, vertical, radial and diametric constraints share one record
// layout, and the form decides among them. As with the grips, a form outside this list gives no
// object.
std::optional<DynamicBlockData> convert_linear_constraint(Form form, const dwg::BlockLinearConstraintParameter& in) {
  switch (form) {
    case Form::LinearConstraintParameter: return linear_constraint<BlockLinearConstraintParameter>(in);
    case Form::AlignedConstraintParameter: return linear_constraint<BlockAlignedConstraintParameter>(in);
    case Form::HorizontalConstraintParameter: return linear_constraint<BlockHorizontalConstraintParameter>(in);
    case Form::VerticalConstraintParameter: return linear_constraint<BlockVerticalConstraintParameter>(in);
    case Form::RadialConstraintParameter: return linear_constraint<BlockRadialConstraintParameter>(in);
    case Form::DiametricConstraintParameter: return linear_constraint<BlockDiametricConstraintParameter>(in);
    default: return std::nullopt;
  }
}

// Not built on the parameter layers: no expression, element or point is converted. It belongs to
// this overload set so that the dispatch finds it. The text stands between the second and the
// third version number, an order the positional fill depends on.
DynamicBlockData convert_parameter_form(const dwg::BlockParamDependencyBody& in) {
  return BlockParameterDependencyBody{in.dependency_body_version, in.dim_dependency_body_version, in.text,
                                      in.parameter_dependency_body_version};
}

// --- Actions ---------------------------------------------------------------------------------------

DynamicBlockData convert_action_form(const dwg::BlockMoveAction& in) {
  // The inner braces gather the record's two separate pairs into the connections, first pair
  // first. The trailing byte is passed on unchanged.
  return BlockMoveAction{convert_action(in.action), {convert_pair(in.first_pair), convert_pair(in.second_pair)},
                         in.value_140, in.value_141, in.trailing_byte};
}

DynamicBlockData convert_action_form(const dwg::BlockFlipAction& in) {
  return BlockFlipAction{convert_action(in.action), convert_pairs(in.pairs)};
}

// A rotate action carries three pairs in all: two inside the base layer, filled by
// convert_action_with_base_point, and this one of its own.
DynamicBlockData convert_action_form(const dwg::BlockRotateAction& in) {
  return BlockRotationAction{convert_action_with_base_point(in.base), {convert_pair(in.pair)}};
}

// The base layer already holds two pairs; the ones listed here are further pairs of the scale
// action itself.
DynamicBlockData convert_action_form(const dwg::BlockScaleAction& in) {
  return BlockScaleAction{convert_action_with_base_point(in.base), connection_list(in.pairs), in.trailing_byte};
}

DynamicBlockData convert_action_form(const dwg::BlockArrayAction& in) {
  return BlockArrayAction{convert_action(in.action), convert_pairs(in.pairs), in.value_140, in.value_141};
}

DynamicBlockData convert_action_form(const dwg::BlockLookupAction& in) {
  BlockLookupAction out;
  out.action = convert_action(in.action);
  // Both counts are copied as read. They are neither derived from the number of entries nor
  // compared with it, so code that walks the entries by row and column has to check that they
  // agree.
  out.count_92 = in.rows_92;
  out.count_93 = in.columns_93;
  out.entries.reserve(in.entries.size());
  // Each entry takes flag_282 before flag_281. Entries stay in record order.
  for (const dwg::BlockLookupEntry& e : in.entries)
    out.entries.push_back(LookupActionEntry{convert_pairs(e.pairs), e.flag_282, e.flag_281});
  out.texts = in.texts;
  out.flag_280 = in.flag_280;
  return out;
}

// The entities a stretch moves and its node groups, as the document lists them.
void convert_stretch_entries(const std::vector<dwg::BlockStretchHandleEntry>& handle_entries,
                             const std::vector<dwg::BlockStretchCodeEntry>& code_entries,
                             std::vector<StretchEntityEntry>& entity_entries, std::vector<StretchNodeEntry>& node_entries) {
  // Appends to the two lists and reserves for the new entries alone, so it expects them empty.
  // Both callers pass the lists of an action they have just created. Each entry keeps its own list
  // of indexes beside the handle or code.
  entity_entries.reserve(handle_entries.size());
  for (const dwg::BlockStretchHandleEntry& e : handle_entries) entity_entries.push_back(StretchEntityEntry{e.handle, e.indexes});
  node_entries.reserve(code_entries.size());
  for (const dwg::BlockStretchCodeEntry& e : code_entries) node_entries.push_back(StretchNodeEntry{e.code, e.indexes});
}

// The pairs come as two members and become one list, as in the move action; the handle and code
// entries go through the helper shared with the polar stretch.
DynamicBlockData convert_action_form(const dwg::BlockStretchAction& in) {
  BlockStretchAction out;
  out.action = convert_action(in.action);
  out.connections = {convert_pair(in.first_pair), convert_pair(in.second_pair)};
  out.points = in.points;
  convert_stretch_entries(in.handle_entries, in.code_entries, out.entity_entries, out.node_entries);
  out.value_140 = in.value_140;
  out.value_141 = in.value_141;
  out.trailing_byte = in.trailing_byte;
  return out;
}

// Differs from the plain stretch in its fixed array of pairs, the rotated handles and a third
// real, value_142. It sets no trailing byte.
DynamicBlockData convert_action_form(const dwg::BlockPolarStretchAction& in) {
  BlockPolarStretchAction out;
  out.action = convert_action(in.action);
  out.connections = convert_pairs(in.pairs);
  out.points = in.points;
  out.rotated_handles = in.rotated_handles;
  convert_stretch_entries(in.handle_entries, in.code_entries, out.entity_entries, out.node_entries);
  out.value_140 = in.value_140;
  out.value_141 = in.value_141;
  out.value_142 = in.value_142;
  return out;
}

// --- Evaluation graph and the other members --------------------------------------------------------

DynamicBlockData convert_graph(const dwg::EvaluationGraph& in) {
  // Nodes and edges are copied one for one in record order, so an index into either list means the
  // same before and after. The values 96 and 97 are copied as read, not worked out from the lists.
  EvalGraph out;
  out.nodes.reserve(in.nodes.size());
  // A node's three leading values are spread over separate members, followed by the object it
  // stands for, its group 92 values and its flag.
  for (const dwg::EvalGraphNode& n : in.nodes)
    out.nodes.push_back(EvalGraphNode{n.values[0], n.values[1], n.values[2], n.object, n.values_92, n.flag_290});
  out.edges.reserve(in.edges.size());
  // Five leading values become members of their own; what the record holds beyond them stays
  // together as the last member.
  for (const dwg::EvalGraphEdge& e : in.edges)
    out.edges.push_back(EvalGraphEdge{e.values[0], e.values[1], e.values[2], e.values[3], e.values[4], e.further_values});
  out.value_96 = in.value_96;
  out.value_97 = in.value_97;
  return out;
}

// --- Solid history ---------------------------------------------------------------------------------

ShHistoryNode convert_node(const dwg::ShHistoryNode& in) {
  // Filled by position in the record's order, with the matrix and colour between value_91 and
  // value_92. The value_90 and value_91 here belong to the node and are not those of the subclass
  // pair that node_kind sets on the object around it.
  return ShHistoryNode{convert_expr(in.expr), in.value_90,   in.value_91, in.matrix,   in.color,
                       in.color_name,          in.book_name, in.value_92, in.handle_347};
}

// A byte of a node: the low 16 bits as a signed number, limited to 0 .. 255.
std::uint8_t history_byte(std::int16_t value) { return static_cast<std::uint8_t>(std::clamp<std::int16_t>(value, 0, 255)); }

ShEmbeddedEntity convert_entity(const dwg::ShEntity& in) {
  ShEmbeddedEntity out;
  // The type code is derived from the alternative held, so it is set for raw and for decoded
  // entities alike.
  out.object_type = dwg::embedded_type_code(in.entity);
  out.bit_count = in.bit_count;
  // An entity that was not decoded is held as raw bytes and leaves the entity member empty, so a
  // user of the result must test for that. A decoded one fills entity and keeps its original bytes
  // apart in bytes_as_read.
  if (const auto* raw = std::get_if<dwg::RawEmbeddedEntity>(&in.entity))
    out.bytes = raw->bytes;
  else {
    // Reached only once the raw alternative is ruled out, so there is a decoded entity to hand
    // over.
    out.entity.reset(dwg::embedded_entity_pointer(in.entity));
    out.bytes_as_read = in.bytes;
  }
  return out;
}

// An absent entity stays absent instead of becoming an empty one. The dereferenced value selects
// the overload above, so this one does not call itself.
std::optional<ShEmbeddedEntity> convert_entity(const std::optional<dwg::ShEntity>& in) {
  if (!in) return std::nullopt;
  return convert_entity(*in);
}

// Keeps the order of the record, so cross-section i of a loft is still entry i.
std::vector<ShEmbeddedEntity> convert_entities(const std::vector<dwg::ShEntity>& in) {
  std::vector<ShEmbeddedEntity> out;
  out.reserve(in.size());
  for (const dwg::ShEntity& e : in) out.push_back(convert_entity(e));
  return out;
}

// A node kind with its node part and its subclass pair.
template <class Kind, class Dwg>
Kind node_kind(const Dwg& in) {
  // Returns the concrete kind, not the variant, so that the caller can go on filling it. It works
  // for records that have both a node and a pair. The sweep keeps its pair one level deeper, and
  // the loft conversion copies none, so those two fill the node themselves.
  Kind out;
  out.node = convert_node(in.node);
  out.value_90 = in.pair.value_90;
  out.value_91 = in.pair.value_91;
  return out;
}

// Serves box and wedge, which share the record type dwg::ShBox; convert_shared names the kind.
template <class Kind>
DynamicBlockData box(const dwg::ShBox& in) {
  auto out = node_kind<Kind>(in);
  out.value_40 = in.value_40;
  out.value_41 = in.value_41;
  out.value_42 = in.value_42;
  return out;
}

// Serves cylinder and cone. Value i goes to the member numbered 40 + i, so values[3] becomes
// value_43.
template <class Kind>
DynamicBlockData cylinder(const dwg::ShCylinder& in) {
  auto out = node_kind<Kind>(in);
  out.value_40 = in.values[0];
  out.value_41 = in.values[1];
  out.value_42 = in.values[2];
  out.value_43 = in.values[3];
  return out;
}

DynamicBlockData convert_history_form(const dwg::ShSphere& in) {
  auto out = node_kind<ShSphere>(in);
  out.value_40 = in.value_40;
  return out;
}

// The integer value_92 sits between the reals in the record; second_value and third_value are the
// reals 41 and 42.
DynamicBlockData convert_history_form(const dwg::ShPyramid& in) {
  auto out = node_kind<ShPyramid>(in);
  out.value_40 = in.value_40;
  out.value_92 = in.value_92;
  out.value_41 = in.second_value;
  out.value_42 = in.third_value;
  return out;
}

DynamicBlockData convert_history_form(const dwg::ShTorus& in) {
  auto out = node_kind<ShTorus>(in);
  out.value_40 = in.value_40;
  out.value_41 = in.value_41;
  return out;
}

// The record's value_280 is stored as operation_280, unchanged and without a range check.
DynamicBlockData convert_history_form(const dwg::ShBoolean& in) {
  auto out = node_kind<ShBoolean>(in);
  out.operation_280 = in.value_280;
  out.value_92 = in.value_92;
  out.value_93 = in.value_93;
  return out;
}

// The solid as the DXF form gives it: SAT text with its lines normalised; binary data is kept as
// such.
DynamicBlockData convert_history_form(const dwg::ShBrep& in) {
  auto out = node_kind<ShBrep>(in);
  out.revision = in.revision;
  // A node without a solid is still a result: it keeps its node part, pair and revision, and its
  // ACIS data stays at the default.
  if (!in.solid) return out;
  // Text decides: if there is any, it is used and the binary flag stays at its default; without
  // text the solid is taken as binary.
  if (!in.solid->sat_text.empty()) {
    out.acis.sat_text = normalize_sat_text(in.solid->sat_text);
  } else {
    out.acis.sab_bytes = in.solid->sab_bytes;
    out.acis.binary = true;
  }
  return out;
}

// The lists in the order of their DXF codes: p 94, q 41, r 42 (its values read last), s 43.
DynamicBlockData convert_history_form(const dwg::ShFillet& in) {
  auto out = node_kind<ShFillet>(in);
  out.value_92 = in.value_92;
  out.values_94 = in.p_list;
  out.values_41 = in.q_list;
  out.values_42 = in.r_list;
  out.values_43 = in.s_list;
  return out;
}

// The two distances go to 41 and 42, the edge list to 94 and the closing value to 95, the same
// member that no other history kind here sets.
DynamicBlockData convert_history_form(const dwg::ShChamfer& in) {
  auto out = node_kind<ShChamfer>(in);
  out.value_92 = in.value;
  out.value_41 = in.first_distance;
  out.value_42 = in.second_distance;
  out.values_94 = in.edges;
  out.value_95 = in.last_value;
  return out;
}

// Builds the part that extrusion and sweep share; convert_shared then wraps it in the kind the
// form names. The subclass pair comes from the inner sweep record and not from in itself, which is
// why node_kind is not used.
ShSweepBase convert_sweep(const dwg::ShSweep& in) {
  const dwg::ShSweepBase& s = in.sweep;
  ShSweepBase out;
  out.node = convert_node(in.node);
  out.value_90 = s.pair.value_90;
  out.value_91 = s.pair.value_91;
  out.point_10 = s.direction;
  out.entity_92 = convert_entity(s.first_entity);
  out.entity_93 = convert_entity(s.second_entity);
  // The six reals skip two numbers: values[0] to values[3] go to 42 through 45, values[4] and
  // values[5] to 48 and 49. Numbers 46 and 47 belong to the two matrices.
  out.value_42 = s.values[0];
  out.value_43 = s.values[1];
  out.value_44 = s.values[2];
  out.value_45 = s.values[3];
  out.value_48 = s.values[4];
  out.value_49 = s.values[5];
  out.matrix_46 = s.first_matrix;
  out.matrix_47 = s.second_matrix;
  // The limit comes before the narrowing to a byte: 1 stays 1, -3 becomes 0 and 300 becomes 255,
  // where a bare cast would turn 300 into 44.
  out.value_70 = history_byte(s.value_70);
  out.value_71 = history_byte(s.value_71);
  out.flag_290 = s.flag_290;
  // flag_290 is a member of its own, and flag i of the array goes to the number 292 + i, so
  // flags[4] is 296. There is no 291 in this kind.
  out.flag_292 = s.flags[0];
  out.flag_293 = s.flags[1];
  out.flag_294 = s.flags[2];
  out.flag_295 = s.flags[3];
  out.flag_296 = s.flags[4];
  out.point_11 = s.point_11;
  out.point_11_z_code_3 = s.point_11_z_code_3;
  return out;
}

// Cross sections and guides are lists, while the path is a single entity under 98. The four draft
// values go to 41 through 44 in order.
DynamicBlockData convert_history_form(const dwg::ShLoft& in) {
  ShLoft out;
  out.node = convert_node(in.node);
  out.entities_93 = convert_entities(in.cross_sections);
  out.entities_96 = convert_entities(in.guides);
  out.entity_98 = convert_entity(in.path);
  out.value_41 = in.draft_values[0];
  out.value_42 = in.draft_values[1];
  out.value_43 = in.draft_values[2];
  out.value_44 = in.draft_values[3];
  out.flags_290 = in.flags;
  out.value_70 = in.lofting_type;
  return out;
}

DynamicBlockData convert_history_form(const dwg::ShRevolve& in) {
  auto out = node_kind<ShRevolve>(in);
  out.point_10 = in.axis_point;
  // The axis direction is spread over three numbers, 11, 21 and 31, while the axis point above
  // stays one point.
  out.value_11 = in.axis_vector.x;
  out.value_21 = in.axis_vector.y;
  out.value_31 = in.axis_vector.z;
  // The reals skip 42: values[0] and values[1] go to 40 and 41, values[2] to values[5] go to 43
  // through 46.
  out.value_40 = in.values[0];
  out.value_41 = in.values[1];
  out.value_43 = in.values[2];
  out.value_44 = in.values[3];
  out.value_45 = in.values[4];
  out.value_46 = in.values[5];
  out.flag_290 = in.first_flag;
  out.flag_291 = in.second_flag;
  out.revolve_entity = convert_entity(in.profile);
  return out;
}

// The history object is not a node: it has no expression and no node part, just its own values and
// a handle. It shares the overload name so that the dispatch finds it.
DynamicBlockData convert_history_form(const dwg::ShHistory& in) {
  return ShHistory{in.value_90, in.value_91, in.handle_360, in.value_92, in.flag_280, in.flag_281};
}

// --- Dispatch by form ------------------------------------------------------------------------------

// The forms whose layout several kinds share, told apart by the form.
std::optional<DynamicBlockData> convert_shared(Form form, const dwg::BlockVectorGrip& in) {
  // Overloads named convert_shared receive the form as well as the data. Here just two forms fit
  // the layout, and another form gives no object.
  if (form == Form::AlignmentGrip) return point_grip<BlockAlignmentGrip>(in);
  if (form == Form::LinearGrip) return point_grip<BlockLinearGrip>(in);
  return std::nullopt;
}
std::optional<DynamicBlockData> convert_shared(Form form, const dwg::BlockGrip& in) {
  return convert_grip_form(form, in);
}
std::optional<DynamicBlockData> convert_shared(Form form, const dwg::BlockLinearConstraintParameter& in) {
  return convert_linear_constraint(form, in);
}
// Unlike the grips, this has no failing case: each form other than ShWedge gives a box. A new kind
// with this layout has to be tested for here, or it silently becomes a box.
std::optional<DynamicBlockData> convert_shared(Form form, const dwg::ShBox& in) {
  if (form == Form::ShWedge) return box<ShWedge>(in);
  return box<ShBox>(in);
}
// Follows the same rule as the box, with cylinder as the kind for forms other than ShCone.
std::optional<DynamicBlockData> convert_shared(Form form, const dwg::ShCylinder& in) {
  if (form == Form::ShCone) return cylinder<ShCone>(in);
  return cylinder<ShCylinder>(in);
}
// The shared sweep part is built the same way for both; only the type around it depends on the
// form.
std::optional<DynamicBlockData> convert_shared(Form form, const dwg::ShSweep& in) {
  if (form == Form::ShExtrusion) return ShExtrusion{convert_sweep(in)};
  return ShSweep{convert_sweep(in)};
}
// The form is not looked at, since this layout leads to one kind. The parameter is there so that
// the call matches the other convert_shared overloads.
std::optional<DynamicBlockData> convert_shared(Form, const dwg::BlockRepresentationData& in) {
  return BlockRepresentationData{in.value_70, in.handle_340};
}

// The expression's value as the typed value the visibility data keeps: a point with z 0, no value
// as an empty text.
GroupValue group_value_of(const EvalExpr& expr) {
  // Starts from a default value and overwrites it only if the expression has one, so the code is
  // set even when there is no value.
  GroupValue out;
  out.code = expr.value_type;
  std::visit(
      [&out](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        // The target has no two-coordinate alternative, so (3, 4) is widened to (3, 4, 0). The
        // remaining types are assigned as they are.
        if constexpr (std::is_same_v<T, Vector2>)
          out.value = Vector3{value.x, value.y, 0.0};
        else if constexpr (!std::is_same_v<T, std::monostate>)
          out.value = value;
      },
      expr.value);
  return out;
}

}  // namespace

// Takes the record by value so that its names and lists can be moved out instead of copied. The
// handle and owner are not read from the record; the caller supplies them.
VisibilityParameterData convert_visibility_parameter(DwgBlockVisibilityParameter in, Handle handle, Handle owner) {
  VisibilityParameterData out;
  out.handle = handle;
  out.owner_handle = owner;
  out.one_point = convert_1pt(in.one_point);
  // Reads the converted one_point, so it has to follow the line above. The evaluation value and
  // the base point below repeat what one_point holds, and code that changes one later must change
  // the other.
  out.evaluation_value = group_value_of(out.one_point.parameter.element.eval_expr);
  out.base_point = out.one_point.position;
  out.name = std::move(in.visibility_name);
  out.description = std::move(in.visibility_description);
  out.flag_281 = in.flag_281;
  out.flag_91 = in.flag_91;
  out.entity_handles = std::move(in.block_entities);
  out.states.reserve(in.states.size());
  // States keep their order. The loop variable is a non-const reference because each state's name
  // and lists are moved away, which leaves the record's states spent.
  for (DwgVisibilityState& s : in.states)
    out.states.push_back(VisibilityState{std::move(s.name), std::move(s.entities), std::move(s.parameters)});
  return out;
}

// The variant's alternative picks the conversion at compile time, and the form matters only where
// a layout is shared. The result is none only when a convert_shared overload rejects the form.
std::optional<DynamicBlockData> convert_dynamic_block_object(const EvalGraphObject& object) {
  return std::visit(
      [&object](const auto& in) -> std::optional<DynamicBlockData> {
        using T = std::decay_t<decltype(in)>;
        // The tests run in order and just the first that holds is compiled for a record type. The
        // shared layouts come first because they need the form, which the later overload sets do
        // not receive.
        if constexpr (requires { convert_shared(object.form, in); }) {
          return convert_shared(object.form, in);
        } else if constexpr (requires { convert_parameter_form(in); }) {
          return convert_parameter_form(in);
        } else if constexpr (requires { convert_action_form(in); }) {
          return convert_action_form(in);
        } else if constexpr (requires { convert_history_form(in); }) {
          return convert_history_form(in);
        } else if constexpr (std::is_same_v<T, dwg::BlockFlipGrip>) {
          // The types from here on have no overload under the names tried above, so they are
          // matched by type.
          return flip_grip(in);
        } else if constexpr (std::is_same_v<T, dwg::BlockGripLocationComponent>) {
          return BlockGripExpr{convert_expr(in.expr), in.value_91, in.text_300};
        } else if constexpr (std::is_same_v<T, dwg::DynamicBlockProxyNode>) {
          return DynamicBlockProxyNode{convert_expr(in.expr)};
        } else if constexpr (std::is_same_v<T, dwg::EvaluationGraph>) {
          return convert_graph(in);
        } else {
          // Stops the build when the variant gains a record type that none of the branches above
          // handles, so a new type cannot slip through unnoticed at run time.
          static_assert(std::is_same_v<T, dwg::BlockPropertiesTable>, "every decoded form has its kind");
          return BlockPropertiesTable{};
        }
      },
      object.data);
}

}  // namespace zaruziru
