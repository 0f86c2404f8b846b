// The layers the dynamic-block kinds share: expression, element, parameter, one- and two-point
// parameter, constraint, grip, value set and action.
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dxf/reader/objects/families/dynamic_block/dynamic_block_reader.hpp"
#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"

namespace zaruziru::object_reading {

namespace {

// Builds the shared layers as nested records, each layer reading its values under its own subclass
// marker. The expression sits inside the element, the element inside the parameter, grip and
// action, and the parameter inside the one- and two-point kinds; the constraint layer wraps the
// two-point one. Nothing is kept between calls and the pairs are only read, so the order of the
// lookups does not affect the result.
constexpr std::string_view kEvalExpr = "AcDbEvalExpr";
constexpr std::string_view kBlockElement = "AcDbBlockElement";
constexpr std::string_view kBlockParameter = "AcDbBlockParameter";
constexpr std::string_view kOnePoint = "AcDbBlock1PtParameter";
constexpr std::string_view kTwoPoint = "AcDbBlock2PtParameter";
constexpr std::string_view kConstraint = "AcDbBlockConstraintParameter";
constexpr std::string_view kGrip = "AcDbBlockGrip";
constexpr std::string_view kAction = "AcDbBlockAction";

// The optional keeps a text that does not parse apart from a real type 0.
std::optional<std::int16_t> i16_of(std::string_view text) { return parse_int16_text(trim_unicode_whitespace(text)); }

// The braces fill the members by position, so the two flags must stay in the order of the fields
// of BlockParameter.
BlockParameter read_block_parameter(const DxfSubclassPairs& p) {
  return {read_block_element(p), last_flag(p, kBlockParameter, 280), last_flag(p, kBlockParameter, 281)};
}

}  // namespace

EvalExpr read_eval_expr(const DxfSubclassPairs& p) {
  EvalExpr e;
  const ValueTexts types = p.values_of(kEvalExpr, 70);
  // The type is the first 70, not the last, since a second 70 can be the value. When the first
  // does not parse, no later 70 is tried and the value keeps its default.
  if (const auto type = types.empty() ? std::nullopt : i16_of(types[0])) {
    e.value_type = *type;
    switch (*type) {
      case 40: e.value = last_f64(p, kEvalExpr, 40); break;
      case 10:
      // The type is also the code of x: type 10 reads codes 10 and 20, type 11 reads 11 and 21.
      case 11: e.value = Vector2{last_f64(p, kEvalExpr, *type), last_f64(p, kEvalExpr, *type + 10)}; break;
      case 1: e.value = std::string(last_text(p, kEvalExpr, 1)); break;
      case 90: e.value = last_i32(p, kEvalExpr, 90); break;
      case 91: e.value = last_handle(p, kEvalExpr, 91); break;
      // Code 70 carries both: the first value is the type, the second the value.
      case 70: e.value = types.size() > 1 ? i16_of(types[1]).value_or(0) : std::int16_t{0}; break;
      // An unlisted type is still kept in value_type; only the value stays at its default.
      default: break;
    }
  }
  e.value_98 = last_i32(p, kEvalExpr, 98);
  e.value_99 = last_i32(p, kEvalExpr, 99);
  // Code 90 can hold both the node id and a value of type 90. The id takes the first occurrence
  // and the value the last: 5 then 12 gives id 5 and value 12, while a single 90 gives both.
  e.node_id = p.nth_i32(kEvalExpr, 90, 0);
  return e;
}

BlockElement read_block_element(const DxfSubclassPairs& p) {
  BlockElement e;
  e.eval_expr = read_eval_expr(p);
  e.name = last_text(p, kBlockElement, 300);
  e.value_98 = last_i32(p, kBlockElement, 98);
  e.value_99 = last_i32(p, kBlockElement, 99);
  e.value_1071 = last_i32(p, kBlockElement, 1071);
  return e;
}

Block1PtParameter read_block_1pt_parameter(const DxfSubclassPairs& p) {
  Block1PtParameter b;
  b.parameter = read_block_parameter(p);
  b.position = last_point(p, kOnePoint, 1010);
  b.connections_91 = connection_list(p, kOnePoint, 91, 301);
  b.connections_92 = connection_list(p, kOnePoint, 92, 302);
  b.value_93 = last_i32(p, kOnePoint, 93);
  return b;
}

Block2PtParameter read_block_2pt_parameter(const DxfSubclassPairs& p) {
  Block2PtParameter b;
  // Repeated 91 codes are told apart by occurrence, and the size of ids_91 sets how many are
  // taken.
  for (std::size_t k = 0; k < b.ids_91.size(); ++k) b.ids_91[k] = p.nth_i32(kTwoPoint, 91, k);
  b.parameter = read_block_parameter(p);
  b.base_point = last_point(p, kTwoPoint, 1010);
  b.end_point = last_point(p, kTwoPoint, 1011);
  // The name codes start at 301 for id code 92 here, whereas the one-point layer pairs 301 with
  // 91.
  b.connections_92 = connection_list(p, kTwoPoint, 92, 301);
  b.connections_93 = connection_list(p, kTwoPoint, 93, 302);
  b.connections_94 = connection_list(p, kTwoPoint, 94, 303);
  b.connections_95 = connection_list(p, kTwoPoint, 95, 304);
  b.value_177 = last_i32(p, kTwoPoint, 177);
  return b;
}

BlockConstraintParameter read_block_constraint_parameter(const DxfSubclassPairs& p) {
  return {read_block_2pt_parameter(p), last_handle(p, kConstraint, 330)};
}

BlockGrip read_block_grip(const DxfSubclassPairs& p) {
  BlockGrip g;
  g.element = read_block_element(p);
  g.value_91 = last_i32(p, kGrip, 91);
  g.value_92 = last_i32(p, kGrip, 92);
  g.location = last_point(p, kGrip, 1010);
  g.flag_280 = last_flag(p, kGrip, 280);
  g.value_93 = last_i32(p, kGrip, 93);
  return g;
}

BlockParamValueSet read_block_param_value_set(const DxfSubclassPairs& p, std::string_view marker, std::int32_t f,
                                              std::int32_t m, std::int32_t n) {
  BlockParamValueSet s;
  s.name = last_text(p, marker, n);
  // The flags are stored as read and do not decide which of the other values are looked up.
  s.flags = last_i32(p, marker, f);
  s.minimum = last_f64(p, marker, m);
  s.maximum = last_f64(p, marker, m + 1);
  s.increment = last_f64(p, marker, m + 2);
  s.values = parse_f64_list(p.values_of(marker, m + 3));
  return s;
}

BlockAction read_block_action(const DxfSubclassPairs& p) {
  BlockAction a;
  a.element = read_block_element(p);
  a.location = last_point(p, kAction, 1010);
  a.entity_handles = parse_handle_list(p.values_of(kAction, 330));
  // Unreadable ids are dropped, so "4", "x", "7" gives 4 and 7, while entity_handles keeps a zero
  // in place. An index into node_ids therefore need not match the position of the pair.
  a.node_ids = parse_i32_list(p.values_of(kAction, 91));
  return a;
}

}  // namespace zaruziru::object_reading
