// The layers the dynamic-block kinds share: expression, element, parameter, one- and two-point
// parameter, constraint, grip, value set and action; the chains the entities and the objects both
// write, and the views of the objects' stored layers that those chains take.
#include "zaruziru/io/dxf/writer/objects/families/dynamic_block/element_bases.hpp"

#include <type_traits>

#include "zaruziru/io/dxf/writer/objects/families/dynamic_block/dynamic_block_writer.hpp"

namespace zaruziru {

// The innermost layer of the elements, parameters, grips and actions. It writes the fixed fields,
// then the value under a code picked by the variant's alternative. Codes 90 and 70 may therefore
// occur twice, and the fixed ones have to come first.
void write_eval_expr(DxfStreamWriter& w, const EvalExprPart& part) {
  w.write_string(100, "AcDbEvalExpr");
  w.write_i32(90, part.node_id);
  w.write_i32(98, part.value_98);
  w.write_i32(99, part.value_99);
  // The parts hold the type unsigned, and this cast brings a negative one back: a stored -1
  // becomes 65535 in the part and goes out as -1 again.
  w.write_i16(70, static_cast<std::int16_t>(part.value_type));
  // An alternative without a branch writes nothing, and the layer then ends with the type.
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, double>) {
          w.write_double(40, v);
        } else if constexpr (std::is_same_v<T, Vector2>) {
          // A point keeps the stored type as its code only when that is 10 or 11; with any other
          // type, say 40, it goes under 10.
          const std::int32_t code = part.value_type == 10 || part.value_type == 11 ? part.value_type : 10;
          w.write_point2(code, v);
        } else if constexpr (std::is_same_v<T, std::string>) {
          w.write_string(1, v);
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
          w.write_i32(90, v);
        } else if constexpr (std::is_same_v<T, Handle>) {
          w.write_handle(91, v);
        } else if constexpr (std::is_same_v<T, std::int16_t>) {
          w.write_i16(70, v);
        }
      },
      part.value);
}

void write_block_element(DxfStreamWriter& w, const BlockElementPart& part) {
  write_eval_expr(w, part.expression);
  // Once the stream has failed, the layers further out stop here instead of adding their marker
  // and fields. The parameter, two-point and constraint layers make the same test after their
  // inner layer.
  if (!w.ok()) return;
  w.write_string(100, "AcDbBlockElement");
  w.write_string(300, part.name);
  w.write_i32(98, part.value_98);
  w.write_i32(99, part.value_99);
  w.write_i32(1071, part.value_1071);
}

// Each layer calls the one it builds on before writing its own marker, so the output runs from the
// expression outwards. Codes such as 280 recur in later layers and are told apart by the marker
// they follow.
void write_block_parameter(DxfStreamWriter& w, const BlockParameterPart& part) {
  write_block_element(w, part.element);
  if (!w.ok()) return;
  w.write_string(100, "AcDbBlockParameter");
  w.write_byte(280, part.flag_280 ? 1 : 0);
  w.write_byte(281, part.flag_281 ? 1 : 0);
}

void write_block_2pt_parameter(DxfStreamWriter& w, const Block2PtParameterPart& part) {
  write_block_parameter(w, part.parameter);
  if (!w.ok()) return;
  w.write_string(100, "AcDbBlock2PtParameter");
  w.write_point3(1010, part.first_point);
  w.write_point3(1011, part.second_point);
  // Fixed at four rather than taken from the ids, so the part is expected to hold exactly four of
  // them.
  w.write_i16(170, 4);
  for (std::int32_t id : part.ids) w.write_i32(91, id);
  // The connections come in two forms, the entities' vectors and the objects' spans. The generic
  // lambda handles both, as it needs only indexing and a list that write_counted_connections
  // accepts.
  std::visit(
      [&](const auto& lists) {
        // The codes move with the list's position: list 0 uses 171, 92 and 301, and list 3 uses
        // 174, 95 and 304. Reordering the lists in a part would thus change the codes they get.
        for (std::int32_t list = 0; list < 4; ++list)
          write_counted_connections(w, 171 + list, 92 + list, 301 + list, lists[static_cast<std::size_t>(list)]);
      },
      part.connections);
  w.write_i16(177, part.value_177);
}

void write_block_constraint_parameter(DxfStreamWriter& w, const BlockConstraintParameterPart& part) {
  write_block_2pt_parameter(w, part.two_point);
  if (!w.ok()) return;
  w.write_string(100, "AcDbBlockConstraintParameter");
  w.write_handle(330, part.dependency);
}

// The caller supplies the codes because they differ by kind and one record can hold two sets. With
// first_real_code 128 the reals take 128 to 131, so those four must be free in the caller's
// record. The description goes out first, ahead of the flags.
void write_block_param_value_set(DxfStreamWriter& w, const BlockParamValueSetPart& set, std::int32_t flags_code,
                                 std::int32_t first_real_code, std::int32_t count_code, std::int32_t description_code) {
  w.write_string(description_code, set.description);
  w.write_i32(flags_code, set.flags);
  w.write_double(first_real_code, set.minimum);
  w.write_double(first_real_code + 1, set.maximum);
  w.write_double(first_real_code + 2, set.increment);
  // Written even when it is zero; the values after it all share one code, so this count tells how
  // many follow.
  w.write_i16(count_code, static_cast<std::int16_t>(set.values.size()));
  for (double v : set.values) w.write_double(first_real_code + 3, v);
}

// Holds only the values that follow the marker; the caller writes the constraint layer and the
// kind's marker first.
void write_block_angular_constraint_values(DxfStreamWriter& w, const BlockAngularConstraintPart& part) {
  w.write_point3(1011, part.point_1011);
  w.write_point3(1012, part.point_1012);
  w.write_string(305, part.text_305);
  w.write_string(306, part.text_306);
  w.write_double(140, part.value_140);
  w.write_byte(280, part.flag_280 ? 1 : 0);
  write_block_param_value_set(w, part.value_set, 96, 128, 175, 307);
}

namespace {

// The two variants are separate types, so the value is unpacked and converted one alternative at a
// time. An unset value becomes a default-constructed EvalValue; any other is passed on as it is.
EvalValue eval_value_of(const EvalExprValue& value) {
  return std::visit(
      [](const auto& v) -> EvalValue {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
          return {};
        else
          return v;
      },
      value);
}

}  // namespace

// Builds the nested parts from one flat structure, so that it goes through the same chain writers
// as the layered objects. The connections are a span over d, so d has to outlive the returned
// part.
BlockConstraintParameterPart constraint_parameter_part(const AngularConstraintParameterData& d) {
  return BlockConstraintParameterPart{
      .two_point =
          Block2PtParameterPart{
              .parameter = BlockParameterPart{.element = BlockElementPart{.expression =
                                                                              EvalExprPart{.node_id = d.node_id,
                                                                                           .value_98 = d.eval_value_98,
                                                                                           .value_99 = d.eval_value_99,
                                                                                           .value_type = static_cast<std::uint16_t>(d.value_type),
                                                                                           .value = eval_value_of(d.value)},
                                                                          .name = d.element_name,
                                                                          .value_98 = d.element_value_98,
                                                                          .value_99 = d.element_value_99,
                                                                          .value_1071 = d.element_value_1071},
                                              .flag_280 = d.show_properties,
                                              .flag_281 = d.chain_actions},
              .first_point = d.base_point,
              .second_point = d.end_point,
              .ids = d.location_ids,
              .connections = std::span<const std::vector<BlockConnection>, 4>(d.connections),
              .value_177 = d.value_177},
      .dependency = d.dependency_handle};
}

// --- The object kinds' layers

EvalExprPart eval_expr_part(const EvalExpr& expr) {
  // The type is made unsigned here to fit the part shared with the entities; write_eval_expr turns
  // it back to signed.
  return EvalExprPart{.node_id = expr.node_id,
                      .value_98 = expr.value_98,
                      .value_99 = expr.value_99,
                      .value_type = static_cast<std::uint16_t>(expr.value_type),
                      .value = expr.value};
}

BlockElementPart block_element_part(const BlockElement& element) {
  return BlockElementPart{.expression = eval_expr_part(element.eval_expr),
                          .name = element.name,
                          .value_98 = element.value_98,
                          .value_99 = element.value_99,
                          .value_1071 = element.value_1071};
}

// The view functions nest as the writers do: each converts its own fields and calls the view of
// the layer beneath.
BlockParameterPart block_parameter_part(const BlockParameter& parameter) {
  return BlockParameterPart{.element = block_element_part(parameter.element),
                            .flag_280 = parameter.show_properties,
                            .flag_281 = parameter.chain_actions};
}

// The position in the array fixes the codes: connections_92 is list 0 and gets 92 + 0, and
// connections_95 is list 3 and gets 92 + 3. The spans refer to the lists in p, so p must stay
// alive while the part is in use.
Block2PtParameterPart block_2pt_parameter_part(const Block2PtParameter& p) {
  return Block2PtParameterPart{
      .parameter = block_parameter_part(p.parameter),
      .first_point = p.base_point,
      .second_point = p.end_point,
      .ids = p.ids_91,
      .connections = std::array<std::span<const ConnectionEntry>, 4>{p.connections_92, p.connections_93,
                                                                     p.connections_94, p.connections_95},
      // 177 carries a 16-bit value.
      .value_177 = static_cast<std::int16_t>(p.value_177)};
}

BlockConstraintParameterPart block_constraint_parameter_part(const BlockConstraintParameter& p) {
  return BlockConstraintParameterPart{.two_point = block_2pt_parameter_part(p.two_point), .dependency = p.dependency};
}

BlockParamValueSetPart block_value_set_part(const BlockParamValueSet& set) {
  return BlockParamValueSetPart{.description = set.name,
                                .flags = set.flags,
                                .minimum = set.minimum,
                                .maximum = set.maximum,
                                .increment = set.increment,
                                .values = set.values};
}

// The count n is the caller's choice, not the list's length. With one connection, n = 2, a = 92
// and b = 301, the output is the id under 92, a default id under 93, the name under 301 and a
// default name under 302. With n below the length, the rest is left out. No count is written.
void write_block_connections(DxfStreamWriter& w, std::span<const ConnectionEntry> connections, std::size_t n,
                             std::int32_t a, std::int32_t b) {
  // Static, so that the reference the lambda returns for a missing entry stays valid after the
  // lambda has ended.
  static const ConnectionEntry kEmpty;
  auto at = [&](std::size_t i) -> const ConnectionEntry& { return i < connections.size() ? connections[i] : kEmpty; };
  for (std::size_t i = 0; i < n; ++i) w.write_i32(a + static_cast<std::int32_t>(i), at(i).id);
  for (std::size_t i = 0; i < n; ++i) w.write_string(b + static_cast<std::int32_t>(i), at(i).name);
}

void write_block_1pt_parameter(DxfStreamWriter& w, const Block1PtParameter& p) {
  write_block_parameter(w, block_parameter_part(p.parameter));
  w.write_string(100, "AcDbBlock1PtParameter");
  w.write_point3(1010, p.position);
  w.write_i32(93, p.value_93);
  // Each list has its own count, id and name codes: 170, 91 and 301 for the first, 171, 92 and 302
  // for the second. Code 93 is therefore written ahead of them as a separate value.
  write_counted_connections(w, 170, 91, 301, p.connections_91);
  write_counted_connections(w, 171, 92, 302, p.connections_92);
}

// Builds directly on the element layer, without the parameter layer, so a grip record has no
// AcDbBlockParameter marker. The flip grip writes 93 again after its own marker.
void write_block_grip(DxfStreamWriter& w, const BlockGrip& g) {
  write_block_element(w, block_element_part(g.element));
  w.write_string(100, "AcDbBlockGrip");
  w.write_i32(91, g.value_91);
  w.write_i32(92, g.value_92);
  w.write_point3(1010, g.location);
  w.write_byte(280, g.flag_280 ? 1 : 0);
  w.write_i32(93, g.value_93);
}

// Also sits directly on the element layer. Both lists are preceded by a count, 70 for the node ids
// and 71 for the handles, and the counts go out as zero for empty lists.
void write_block_action(DxfStreamWriter& w, const BlockAction& a) {
  write_block_element(w, block_element_part(a.element));
  w.write_string(100, "AcDbBlockAction");
  w.write_i16(70, short_count(a.node_ids.size()));
  for (std::int32_t id : a.node_ids) w.write_i32(91, id);
  w.write_i16(71, short_count(a.entity_handles.size()));
  for (Handle h : a.entity_handles) w.write_handle(330, h);
  w.write_point3(1010, a.location);
}

void write_block_action_with_base_point(DxfStreamWriter& w, const BlockActionWithBasePt& a) {
  write_block_action(w, a.action);
  w.write_string(100, "AcDbBlockActionWithBasePt");
  // These connections belong to the base-point layer; the kind built on it writes its own list
  // later under other codes. They are written before the points and without a count.
  write_block_connections(w, a.connections, a.connections.size(), 92, 301);
  w.write_point3(1011, a.base_point);
  w.write_byte(280, a.flag_280 ? 1 : 0);
  w.write_point3(1012, a.point_1012);
}

// Ends with the linear constraint's values, so the linear kind needs nothing more, while the
// aligned, horizontal and vertical kinds add just their marker after it.
void write_block_linear_constraint_parameter(DxfStreamWriter& w, const BlockLinearConstraintParameter& p) {
  write_block_constraint_parameter(w, block_constraint_parameter_part(p.constraint));
  w.write_string(100, "AcDbBlockLinearConstraintParameter");
  w.write_string(305, p.text_305);
  w.write_string(306, p.text_306);
  w.write_double(140, p.value_140);
  write_block_param_value_set(w, block_value_set_part(p.value_set), 96, 128, 175, 307);
}

}  // namespace zaruziru
