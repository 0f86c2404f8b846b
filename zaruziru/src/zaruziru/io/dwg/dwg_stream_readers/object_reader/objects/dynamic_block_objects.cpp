/*
 * Turns the record of a dynamic-block or evaluation-graph class into a typed value. The class name
 * is looked up in a table to give a form, and a switch on the form calls the reader for that
 * layout. Layouts nest: a member reader first calls the reader of the part it builds on, down to
 * the shared expression part, and then reads its own fields. All of them advance the same reader,
 * so the order of the reads is the format itself. Stored counts pass through a limiting helper
 * before memory is reserved for a list.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/dynamic_block_objects.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/family_lists.hpp"

namespace zaruziru {

namespace {

using namespace dwg;
using Form = EvalGraphForm;

// One row of the name table. Several rows may carry the same form, as some classes are known under
// two or more names.
struct NamedForm {
  std::string_view name;
  Form form;
};

// Names must be upper case here, because the looked-up name is upper-cased before the comparison.
// Forms stay distinct even where the layout is the same, so the caller can still tell a polar grip
// from a rotation grip.
constexpr auto kForms = std::to_array<NamedForm>({
    {"BLOCKREPRESENTATION", Form::RepresentationData},
    {"ACDB_BLOCKREPRESENTATION_DATA", Form::RepresentationData},
    {"DYNAMICBLOCKPURGEPREVENTER", Form::RepresentationData},
    {"ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION", Form::RepresentationData},
    {"DYNAMICBLOCKPROXYNODE", Form::ProxyNode},
    {"ACDB_DYNAMICBLOCKPROXYNODE", Form::ProxyNode},
    {"BLOCKGRIPLOCATIONCOMPONENT", Form::GripLocationComponent},
    {"BLOCKALIGNMENTGRIP", Form::AlignmentGrip},
    {"BLOCKFLIPGRIP", Form::FlipGrip},
    {"BLOCKLINEARGRIP", Form::LinearGrip},
    {"BLOCKLOOKUPGRIP", Form::LookupGrip},
    {"BLOCKPOLARGRIP", Form::PolarGrip},
    {"BLOCKROTATIONGRIP", Form::RotationGrip},
    {"BLOCKVISIBILITYGRIP", Form::VisibilityGrip},
    {"BLOCKXYGRIP", Form::XyGrip},
    {"BLOCKPROPERTIESTABLEGRIP", Form::PropertiesTableGrip},
    {"BLOCKALIGNMENTPARAMETER", Form::AlignmentParameter},
    {"BLOCKBASEPOINTPARAMETER", Form::BasePointParameter},
    {"BLOCKFLIPPARAMETER", Form::FlipParameter},
    {"BLOCKLINEARPARAMETER", Form::LinearParameter},
    {"BLOCKLOOKUPPARAMETER", Form::LookupParameter},
    {"BLOCKPOINTPARAMETER", Form::PointParameter},
    {"BLOCKPOLARPARAMETER", Form::PolarParameter},
    {"BLOCKROTATIONPARAMETER", Form::RotationParameter},
    {"BLOCKUSERPARAMETER", Form::UserParameter},
    {"BLOCKXYPARAMETER", Form::XyParameter},
    {"BLOCKANGULARCONSTRAINTPARAMETER", Form::AngularConstraintParameter},
    {"BLOCKDIAMETRICCONSTRAINTPARAMETER", Form::DiametricConstraintParameter},
    {"BLOCKRADIALCONSTRAINTPARAMETER", Form::RadialConstraintParameter},
    {"BLOCKALIGNEDCONSTRAINTPARAMETER", Form::AlignedConstraintParameter},
    {"BLOCKLINEARCONSTRAINTPARAMETER", Form::LinearConstraintParameter},
    {"BLOCKHORIZONTALCONSTRAINTPARAMETER", Form::HorizontalConstraintParameter},
    {"BLOCKVERTICALCONSTRAINTPARAMETER", Form::VerticalConstraintParameter},
    {"BLOCKANGULARCONSTRAINTPARAMETERENTITY", Form::AngularConstraintParameterEntity},
    {"BLOCKPARAMDEPENDENCYBODY", Form::ParamDependencyBody},
    {"ACDBBLOCKPARAMDEPENDENCYBODY", Form::ParamDependencyBody},
    {"BLOCKMOVEACTION", Form::MoveAction},
    {"BLOCKFLIPACTION", Form::FlipAction},
    {"BLOCKROTATEACTION", Form::RotateAction},
    {"BLOCKSCALEACTION", Form::ScaleAction},
    {"BLOCKARRAYACTION", Form::ArrayAction},
    {"BLOCKLOOKUPACTION", Form::LookupAction},
    {"BLOCKSTRETCHACTION", Form::StretchAction},
    {"BLOCKPOLARSTRETCHACTION", Form::PolarStretchAction},
    {"BLOCKPROPERTIESTABLE", Form::PropertiesTable},
    {"ACAD_EVALUATION_GRAPH", Form::EvaluationGraph},
    {"EVALUATION_GRAPH", Form::EvaluationGraph},
});

// Fewest data bits of one entry of the lists below.
constexpr std::uint32_t kIdNameBits = kMinBlBits;
// These sizes must follow the read loops below. A lookup entry is three pairs and two flags; with
// a BL of at least 2 bits that makes 3 * 2 + 2 = 8 bits. Too large a figure would cut off valid
// entries.
constexpr std::uint32_t kLookupEntryBits = 3 * kIdNameBits + 2;
// Covers the code and the count of its index list; the indexes may be absent, so they add nothing
// to the minimum.
constexpr std::uint32_t kStretchCodeEntryBits = kMinBlBits + kMinBsBits;
// Three values before the handle and four after it. The handle is left out because it is counted
// apart from the data bits.
constexpr std::uint32_t kGraphNodeBits = 7 * kMinBlBits;
// Five values and five further values, all BL.
constexpr std::uint32_t kGraphEdgeBits = 10 * kMinBlBits;

// Gives the form for a class name in any letter case, or no value when the name is not in the
// table. A new name shorter or longer than the bounds here would never be found until they are
// widened.
std::optional<Form> form_of(std::string_view class_name) {
  // Every name of the family is 11 to 39 characters long.
  if (class_name.size() < 11 || class_name.size() > 39) return std::nullopt;
  // The row pointer is null when no name matches; BlockMoveAction, for example, is upper-cased and
  // finds the move action row.
  const NamedForm* row = family_lists::row_named(kForms, ascii_upper(class_name));
  return row ? std::optional(row->form) : std::nullopt;
}

// The smallest repeated unit of these records: the number first, then the text. Its minimum size
// is kIdNameBits, which counts only the number.
IdName read_id_name(DwgObjectReader& r) {
  IdName pair;
  pair.id = r.data.read_bit_long_signed();
  pair.name = r.read_text();
  return pair;
}

// Reads exactly N pairs. The record stores no count for them, so N must match the layout of the
// calling class.
template <std::size_t N>
std::array<IdName, N> read_id_names(DwgObjectReader& r) {
  std::array<IdName, N> pairs;
  for (IdName& p : pairs) p = read_id_name(r);
  return pairs;
}

// The fixed-length counterpart of family_lists::read_texts, which takes a count. Calls to that one
// have to keep their qualifier.
template <std::size_t N>
std::array<std::string, N> read_texts(DwgObjectReader& r) {
  std::array<std::string, N> texts;
  for (std::string& t : texts) t = r.read_text();
  return texts;
}

// The points are raw doubles, not the compressed bit doubles used for most numbers here, so each
// one has the fixed size k2RdBits and the count can be checked against it.
std::vector<Vector2> read_raw_points(DwgObjectReader& r) {
  const std::size_t n = record_lists::data_count(r, r.data.read_bit_long_signed(), k2RdBits);
  std::vector<Vector2> points;
  points.reserve(n);
  for (std::size_t i = 0; i < n; ++i) points.push_back(r.data.read_raw_point2());
  return points;
}

// A list of indexes counted by a BS.
std::vector<std::int32_t> read_short_counted_indexes(DwgObjectReader& r) {
  // The stretch entries store this count as a BS, while most lists here use a BL. Reading the
  // wrong kind would misplace every later field.
  return family_lists::read_bl_list(r, r.data.read_bit_short_signed());
}

// Adds two flags to the element part; both the one-point and the two-point parameters start with
// this.
BlockParameter read_block_parameter(DwgObjectReader& r) {
  BlockParameter p;
  p.element = read_block_element(r);
  p.flag_280 = r.data.read_bit();
  p.flag_281 = r.data.read_bit();
  return p;
}

// The dependency handle comes after the whole two-point part and before the fields of the
// particular constraint.
BlockConstraintParameter read_block_constraint_parameter(DwgObjectReader& r) {
  BlockConstraintParameter p;
  p.two_point = read_block_2pt_parameter(r);
  p.dependency = r.read_handle();
  return p;
}

// One of the layouts that has no expression part: the record is just a number and a handle.
BlockRepresentationData read_representation_data(DwgObjectReader& r) {
  BlockRepresentationData d;
  d.value_70 = r.data.read_bit_short_signed();
  d.handle_340 = r.read_handle();
  return d;
}

BlockGripLocationComponent read_grip_location_component(DwgObjectReader& r) {
  BlockGripLocationComponent c;
  c.expr = read_eval_expr(r);
  c.value_91 = r.data.read_bit_long_signed();
  c.text_300 = r.read_text();
  return c;
}

// Serves both linear and alignment grips, which differ only in their form.
BlockVectorGrip read_vector_grip(DwgObjectReader& r) {
  BlockVectorGrip g;
  g.grip = read_block_grip(r);
  g.vector_140 = r.data.read_point3();
  return g;
}

BlockFlipGrip read_flip_grip(DwgObjectReader& r) {
  BlockFlipGrip g;
  g.grip = read_block_grip(r);
  // Not the same field as value_93 of the base grip, which read_block_grip has already consumed;
  // the record holds both.
  g.value_93 = r.data.read_bit_long_signed();
  g.vector_140 = r.data.read_point3();
  return g;
}

BlockAlignmentParameter read_alignment_parameter(DwgObjectReader& r) {
  BlockAlignmentParameter p;
  p.two_point = read_block_2pt_parameter(r);
  // A third flag, separate from the flag_280 that the nested block parameter already holds.
  p.flag_280 = r.data.read_bit();
  return p;
}

BlockBasePointParameter read_base_point_parameter(DwgObjectReader& r) {
  BlockBasePointParameter p;
  p.one_point = read_block_1pt_parameter(r);
  p.point_1011 = r.data.read_point3();
  p.point_1012 = r.data.read_point3();
  return p;
}

BlockFlipParameter read_flip_parameter(DwgObjectReader& r) {
  BlockFlipParameter p;
  p.two_point = read_block_2pt_parameter(r);
  p.texts = read_texts<4>(r);
  p.point_1012 = r.data.read_point3();
  p.value_96 = r.data.read_bit_long_signed();
  // Stored apart from the four texts above, after the point and the number, so it cannot be folded
  // into that array.
  p.text_309 = r.read_text();
  return p;
}

BlockLinearParameter read_linear_parameter(DwgObjectReader& r) {
  BlockLinearParameter p;
  p.two_point = read_block_2pt_parameter(r);
  p.text_305 = r.read_text();
  p.text_306 = r.read_text();
  p.value = r.data.read_bit_double();
  p.value_set = read_value_set(r);
  return p;
}

BlockLookupParameter read_lookup_parameter(DwgObjectReader& r) {
  BlockLookupParameter p;
  p.one_point = read_block_1pt_parameter(r);
  p.value_94 = r.data.read_bit_long_signed();
  p.text_303 = r.read_text();
  p.text_304 = r.read_text();
  p.text = r.read_text();
  return p;
}

BlockPointParameter read_point_parameter(DwgObjectReader& r) {
  BlockPointParameter p;
  p.one_point = read_block_1pt_parameter(r);
  p.text_303 = r.read_text();
  p.text_304 = r.read_text();
  p.point_1011 = r.data.read_point3();
  return p;
}

// One double is followed by two value sets. The XY parameter looks alike but has two doubles
// before its sets, so the two readers cannot be merged as they are.
BlockPolarParameter read_polar_parameter(DwgObjectReader& r) {
  BlockPolarParameter p;
  p.two_point = read_block_2pt_parameter(r);
  p.texts = read_texts<4>(r);
  p.value_140 = r.data.read_bit_double();
  p.first_value_set = read_value_set(r);
  p.second_value_set = read_value_set(r);
  return p;
}

BlockRotationParameter read_rotation_parameter(DwgObjectReader& r) {
  BlockRotationParameter p;
  p.two_point = read_block_2pt_parameter(r);
  // Here the point comes before the texts, whereas the point parameter stores its point after
  // them.
  p.point_1011 = r.data.read_point3();
  p.text_305 = r.read_text();
  p.text_306 = r.read_text();
  p.value_140 = r.data.read_bit_double();
  p.value_set = read_value_set(r);
  return p;
}

BlockUserParameter read_user_parameter(DwgObjectReader& r) {
  BlockUserParameter p;
  p.one_point = read_block_1pt_parameter(r);
  // A BS in this record, although value code 90 in read_eval_value stands for a BL.
  p.value_90 = r.data.read_bit_short_signed();
  p.handle_330 = r.read_handle();
  p.text_301 = r.read_text();
  p.value_code_70 = r.data.read_bit_short_signed();
  // The code just read decides what is consumed: 40 takes a bit double, 1 takes a text, and an
  // unlisted code takes nothing, so value_170 then follows the code directly.
  p.value = read_eval_value(r, p.value_code_70);
  p.value_170 = r.data.read_bit_short_signed();
  return p;
}

BlockXyParameter read_xy_parameter(DwgObjectReader& r) {
  BlockXyParameter p;
  p.two_point = read_block_2pt_parameter(r);
  p.texts = read_texts<4>(r);
  p.first_value = r.data.read_bit_double();
  p.second_value = r.data.read_bit_double();
  p.first_value_set = read_value_set(r);
  p.second_value_set = read_value_set(r);
  return p;
}

// Differs from the linear constraint layout by two points before the texts and a flag between the
// double and the value set.
BlockAngularConstraintParameter read_angular_constraint_parameter(DwgObjectReader& r) {
  BlockAngularConstraintParameter p;
  p.constraint = read_block_constraint_parameter(r);
  p.point_1011 = r.data.read_point3();
  p.point_1012 = r.data.read_point3();
  p.text_305 = r.read_text();
  p.text_306 = r.read_text();
  p.value_140 = r.data.read_bit_double();
  p.flag_280 = r.data.read_bit();
  p.value_set = read_value_set(r);
  return p;
}

// Has no expression or element part: the record starts directly with the class versions, and the
// text sits between the second and the third.
BlockParamDependencyBody read_param_dependency_body(DwgObjectReader& r) {
  BlockParamDependencyBody b;
  b.dependency_body_version = r.data.read_bit_short_signed();
  b.dim_dependency_body_version = r.data.read_bit_short_signed();
  b.text = r.read_text();
  b.parameter_dependency_body_version = r.data.read_bit_short_signed();
  return b;
}

BlockMoveAction read_move_action(DwgObjectReader& r) {
  BlockMoveAction a;
  a.action = read_block_action(r);
  a.first_pair = read_id_name(r);
  a.second_pair = read_id_name(r);
  a.value_140 = r.data.read_bit_double();
  a.value_141 = r.data.read_bit_double();
  a.trailing_byte = r.data.read_raw_char();
  return a;
}

BlockFlipAction read_flip_action(DwgObjectReader& r) {
  BlockFlipAction a;
  a.action = read_block_action(r);
  a.pairs = read_id_names<4>(r);
  return a;
}

BlockArrayAction read_array_action(DwgObjectReader& r) {
  BlockArrayAction a;
  a.action = read_block_action(r);
  a.pairs = read_id_names<4>(r);
  a.value_140 = r.data.read_bit_double();
  a.value_141 = r.data.read_bit_double();
  return a;
}

// Starts from the action with a base point, which already holds two pairs of its own; the pair
// read here is a third one.
BlockRotateAction read_rotate_action(DwgObjectReader& r) {
  BlockRotateAction a;
  a.base = read_block_action_with_base_point(r);
  a.pair = read_id_name(r);
  return a;
}

BlockScaleAction read_scale_action(DwgObjectReader& r) {
  BlockScaleAction a;
  a.base = read_block_action_with_base_point(r);
  a.pairs = read_id_names<3>(r);
  a.trailing_byte = r.data.read_raw_char();
  return a;
}

// The table's cell count: rows times columns as a 32-bit product that saturates.
std::int64_t lookup_cell_count(std::int32_t rows, std::int32_t columns) {
  // One factor is widened before the multiplication, so the product of two 32-bit values cannot
  // overflow. 100000 rows by 50000 columns give 5000000000, which is then held at 2147483647; 3 by
  // 2 simply gives 6.
  const std::int64_t product = std::int64_t{rows} * columns;
  return std::clamp<std::int64_t>(product, std::numeric_limits<std::int32_t>::min(),
                                  std::numeric_limits<std::int32_t>::max());
}

BlockLookupAction read_lookup_action(DwgObjectReader& r) {
  BlockLookupAction a;
  a.action = read_block_action(r);
  a.rows_92 = r.data.read_bit_long_signed();
  a.columns_93 = r.data.read_bit_long_signed();
  // One cell count drives two lists stored one after the other: a table of 3 rows and 2 columns
  // has 6 texts and then 6 entries, not text and entry in turn.
  const std::int64_t cells = lookup_cell_count(a.rows_92, a.columns_93);
  a.texts = family_lists::read_texts(r, cells);
  // Limited separately from the texts, by the size of an entry. The row and column fields keep
  // their stored numbers regardless, so code using the entries should go by the size of the list,
  // not by rows times columns.
  const std::size_t n = record_lists::data_count(r, cells, kLookupEntryBits);
  a.entries.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    BlockLookupEntry e;
    e.pairs = read_id_names<3>(r);
    e.flag_282 = r.data.read_bit();
    e.flag_281 = r.data.read_bit();
    a.entries.push_back(std::move(e));
  }
  a.flag_280 = r.data.read_bit();
  return a;
}

// The entities a stretch moves with the indexes of their points that move, then the indexes of the
// action's own nodes.
void read_stretch_entries(DwgObjectReader& r, std::vector<BlockStretchHandleEntry>& handle_entries,
                          std::vector<BlockStretchCodeEntry>& code_entries) {
  // Each entry needs a handle as well as data bits, so both are given to the limit; the data part
  // is at least the BS that counts the indexes.
  const std::size_t handles = family_lists::data_and_handle_count(r, r.data.read_bit_long_signed(), kMinBsBits);
  handle_entries.reserve(handles);
  for (std::size_t i = 0; i < handles; ++i) {
    BlockStretchHandleEntry e;
    e.handle = r.read_handle();
    // Every entry carries its own index count, so entries vary in length and can only be read one
    // after another.
    e.indexes = read_short_counted_indexes(r);
    handle_entries.push_back(std::move(e));
  }
  // This count lies behind the last handle entry and cannot be read any earlier.
  const std::size_t codes = record_lists::data_count(r, r.data.read_bit_long_signed(), kStretchCodeEntryBits);
  code_entries.reserve(codes);
  for (std::size_t i = 0; i < codes; ++i) {
    BlockStretchCodeEntry e;
    e.code = r.data.read_bit_long_signed();
    e.indexes = read_short_counted_indexes(r);
    code_entries.push_back(std::move(e));
  }
}

// The points come before the entry lists, and the two doubles and the closing byte after them.
BlockStretchAction read_stretch_action(DwgObjectReader& r) {
  BlockStretchAction a;
  a.action = read_block_action(r);
  a.first_pair = read_id_name(r);
  a.second_pair = read_id_name(r);
  a.points = read_raw_points(r);
  read_stretch_entries(r, a.handle_entries, a.code_entries);
  a.value_140 = r.data.read_bit_double();
  a.value_141 = r.data.read_bit_double();
  a.trailing_byte = r.data.read_raw_char();
  return a;
}

// Close to the stretch action but not interchangeable with it: six pairs instead of two, a list of
// handles between the points and the entries, three doubles at the end and no closing byte.
BlockPolarStretchAction read_polar_stretch_action(DwgObjectReader& r) {
  BlockPolarStretchAction a;
  a.action = read_block_action(r);
  a.pairs = read_id_names<6>(r);
  a.points = read_raw_points(r);
  a.rotated_handles = family_lists::read_handles(r, r.data.read_bit_long_signed());
  read_stretch_entries(r, a.handle_entries, a.code_entries);
  a.value_140 = r.data.read_bit_double();
  a.value_141 = r.data.read_bit_double();
  a.value_142 = r.data.read_bit_double();
  return a;
}

// The graph itself rather than a member of it, so there is no expression part. Two numbers come
// first, then all nodes, then all edges, each list with its own count.
EvaluationGraph read_evaluation_graph(DwgObjectReader& r) {
  EvaluationGraph g;
  g.value_96 = r.data.read_bit_long_signed();
  g.value_97 = r.data.read_bit_long_signed();
  const std::size_t nodes = family_lists::data_and_handle_count(r, r.data.read_bit_long_signed(), kGraphNodeBits);
  g.nodes.reserve(nodes);
  for (std::size_t i = 0; i < nodes; ++i) {
    EvalGraphNode node;
    // The handle splits the seven numbers of a node into three before and four after. A change to
    // either array size must also be made in kGraphNodeBits. The optional flag of the node is left
    // without a value.
    for (std::int32_t& v : node.values) v = r.data.read_bit_long_signed();
    node.object = r.read_handle();
    for (std::int32_t& v : node.values_92) v = r.data.read_bit_long_signed();
    g.nodes.push_back(node);
  }
  const std::size_t edges = record_lists::data_count(r, r.data.read_bit_long_signed(), kGraphEdgeBits);
  g.edges.reserve(edges);
  for (std::size_t i = 0; i < edges; ++i) {
    EvalGraphEdge edge;
    // Ten numbers in a row, kept in two arrays; together they match kGraphEdgeBits.
    for (std::int32_t& v : edge.values) v = r.data.read_bit_long_signed();
    for (std::int32_t& v : edge.further_values) v = r.data.read_bit_long_signed();
    g.edges.push_back(edge);
  }
  return g;
}

// Maps each form to the reader of its layout. The return type is taken from the data field of
// EvalGraphObject, so a new layout must first become one of the types that field can hold.
decltype(EvalGraphObject::data) read_form(DwgObjectReader& r, Form form) {
  switch (form) {
    case Form::RepresentationData: return read_representation_data(r);
    // A proxy node is the expression part and nothing more.
    case Form::ProxyNode: return DynamicBlockProxyNode{read_eval_expr(r)};
    case Form::GripLocationComponent: return read_grip_location_component(r);
    case Form::LinearGrip:
    case Form::AlignmentGrip: return read_vector_grip(r);
    case Form::FlipGrip: return read_flip_grip(r);
    case Form::LookupGrip:
    case Form::PolarGrip:
    case Form::RotationGrip:
    case Form::VisibilityGrip:
    case Form::XyGrip:
    // These grips add no fields to the common grip; only the form tells them apart.
    case Form::PropertiesTableGrip: return read_block_grip(r);
    case Form::AlignmentParameter: return read_alignment_parameter(r);
    case Form::BasePointParameter: return read_base_point_parameter(r);
    case Form::FlipParameter: return read_flip_parameter(r);
    case Form::LinearParameter: return read_linear_parameter(r);
    case Form::LookupParameter: return read_lookup_parameter(r);
    case Form::PointParameter: return read_point_parameter(r);
    case Form::PolarParameter: return read_polar_parameter(r);
    case Form::RotationParameter: return read_rotation_parameter(r);
    case Form::UserParameter: return read_user_parameter(r);
    case Form::XyParameter: return read_xy_parameter(r);
    case Form::DiametricConstraintParameter:
    case Form::RadialConstraintParameter:
    case Form::AlignedConstraintParameter:
    case Form::LinearConstraintParameter:
    case Form::HorizontalConstraintParameter:
    // Six constraint kinds share one layout; the angular ones have their own below.
    case Form::VerticalConstraintParameter: return read_block_linear_constraint_parameter(r);
    case Form::AngularConstraintParameter:
    case Form::AngularConstraintParameterEntity: return read_angular_constraint_parameter(r);
    case Form::ParamDependencyBody: return read_param_dependency_body(r);
    case Form::MoveAction: return read_move_action(r);
    case Form::FlipAction: return read_flip_action(r);
    case Form::RotateAction: return read_rotate_action(r);
    case Form::ScaleAction: return read_scale_action(r);
    case Form::ArrayAction: return read_array_action(r);
    case Form::LookupAction: return read_lookup_action(r);
    case Form::StretchAction: return read_stretch_action(r);
    case Form::PolarStretchAction: return read_polar_stretch_action(r);
    case Form::EvaluationGraph: return read_evaluation_graph(r);
    case Form::PropertiesTable:
    // A properties table yields an empty value and consumes nothing, so its own fields stay unread
    // in the stream.
    default: return BlockPropertiesTable{};
  }
}

}  // namespace

// Reads one value of the type its code selects. The alternative is named explicitly in each case,
// so a 16-bit and a 32-bit integer stay distinct types and are not left to conversion rules.
EvalValue read_eval_value(DwgObjectReader& r, std::int16_t code) {
  switch (code) {
    case 1: return EvalValue(std::in_place_type<std::string>, r.read_text());
    case 10:
    case 11: return EvalValue(std::in_place_type<Vector2>, r.data.read_raw_point2());
    case 40: return EvalValue(std::in_place_type<double>, r.data.read_bit_double());
    case 70: return EvalValue(std::in_place_type<std::int16_t>, r.data.read_bit_short_signed());
    case 90: return EvalValue(std::in_place_type<std::int32_t>, r.data.read_bit_long_signed());
    case 91: return EvalValue(std::in_place_type<Handle>, r.read_handle());
    // Consumes no bits and returns the empty alternative, so the caller goes on with the field
    // after the value.
    default: return EvalValue{};
  }
}

EvalExpr read_eval_expr(DwgObjectReader& r) {
  EvalExpr e;
  e.first_id = r.data.read_bit_long_signed();
  e.id_98 = r.data.read_bit_long_signed();
  e.id_99 = r.data.read_bit_long_signed();
  e.value_code = r.data.read_bit_short_signed();
  // The length of this value depends on the code, and node_id lies right behind it; a wrongly read
  // value would also spoil the node number and all that follows.
  e.value = read_eval_value(r, e.value_code);
  e.node_id = r.data.read_bit_long_signed();
  return e;
}

// The common start of parameters, grips and actions: the expression part, then a name and three
// numbers.
BlockElement read_block_element(DwgObjectReader& r) {
  BlockElement e;
  e.expr = read_eval_expr(r);
  e.name = r.read_text();
  e.value_98 = r.data.read_bit_long_signed();
  e.value_99 = r.data.read_bit_long_signed();
  e.value_1071 = r.data.read_bit_long_signed();
  return e;
}

// The two pair lists each bring their own count, so the position of the last number depends on
// both.
Block1PtParameter read_block_1pt_parameter(DwgObjectReader& r) {
  Block1PtParameter p;
  p.parameter = read_block_parameter(r);
  p.point = r.data.read_point3();
  p.list_170 = read_id_name_list(r);
  p.list_171 = read_id_name_list(r);
  p.value_93 = r.data.read_bit_long_signed();
  return p;
}

Block2PtParameter read_block_2pt_parameter(DwgObjectReader& r) {
  Block2PtParameter p;
  p.parameter = read_block_parameter(r);
  p.first_point = r.data.read_point3();
  p.second_point = r.data.read_point3();
  // All four lists come first and the four ids after them; the ids are not interleaved with the
  // lists, and no count is read for them.
  for (IdNameList& list : p.lists) list = read_id_name_list(r);
  for (std::int32_t& id : p.ids) id = r.data.read_bit_long_signed();
  p.value_177 = r.data.read_bit_short_signed();
  return p;
}

BlockLinearConstraintParameter read_block_linear_constraint_parameter(DwgObjectReader& r) {
  BlockLinearConstraintParameter p;
  p.constraint = read_block_constraint_parameter(r);
  p.text_305 = r.read_text();
  p.text_306 = r.read_text();
  p.value_140 = r.data.read_bit_double();
  p.value_set = read_value_set(r);
  return p;
}

BlockGrip read_block_grip(DwgObjectReader& r) {
  BlockGrip g;
  g.element = read_block_element(r);
  g.id_91 = r.data.read_bit_long_signed();
  g.id_92 = r.data.read_bit_long_signed();
  g.point = r.data.read_point3();
  g.flag_280 = r.data.read_bit();
  g.value_93 = r.data.read_bit_long_signed();
  return g;
}

BlockAction read_block_action(DwgObjectReader& r) {
  BlockAction a;
  a.element = read_block_element(r);
  a.point = r.data.read_point3();
  // The count is an argument of the call, so it is read before the first handle. The id list below
  // works the same way.
  a.handles = family_lists::read_handles(r, r.data.read_bit_long_signed());
  a.ids = family_lists::read_bl_list(r, r.data.read_bit_long_signed());
  return a;
}

// Extends the plain action; the two points are separated by two pairs and a flag.
BlockActionWithBasePt read_block_action_with_base_point(DwgObjectReader& r) {
  BlockActionWithBasePt a;
  a.action = read_block_action(r);
  a.base_point = r.data.read_point3();
  a.first_pair = read_id_name(r);
  a.second_pair = read_id_name(r);
  a.flag = r.data.read_bit();
  a.second_point = r.data.read_point3();
  return a;
}

IdNameList read_id_name_list(DwgObjectReader& r) {
  // The limit uses the number of each pair only, which is its smallest size in the data. A count
  // of 0 gives an empty list.
  const std::size_t n = record_lists::data_count(r, r.data.read_bit_long_signed(), kIdNameBits);
  IdNameList list;
  list.reserve(n);
  for (std::size_t i = 0; i < n; ++i) list.push_back(read_id_name(r));
  return list;
}

// The name stays empty, as the record has none to read.
ValueSet read_value_set(DwgObjectReader& r) {
  ValueSet set;
  set.flags = r.data.read_bit_long_signed();
  set.minimum = r.data.read_bit_double();
  set.maximum = r.data.read_bit_double();
  set.increment = r.data.read_bit_double();
  // The values are counted by a BS, unlike the lists of handles and ids in an action.
  set.values = family_lists::read_bd_list(r, r.data.read_bit_short_signed());
  return set;
}

// Entry point for the whole family. An unknown name returns no value before anything is read, so
// the caller can still try another reader from the same position. A properties table does give a
// value, though an empty one.
std::optional<EvalGraphObject> read_dynamic_block_object(DwgObjectReader& r, std::string_view class_name) {
  const std::optional<Form> form = form_of(class_name);
  if (!form) return std::nullopt;
  return EvalGraphObject{*form, read_form(r, *form)};
}

}  // namespace zaruziru
