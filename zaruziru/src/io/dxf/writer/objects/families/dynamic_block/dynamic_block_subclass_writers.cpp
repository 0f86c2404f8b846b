// The subclass writers that the dynamic-block object kinds are built from, and the views of their
// stored layers that the chains shared with the entities take.
#include "io/dxf/writer/objects/families/dynamic_block/dynamic_block_writer.hpp"

namespace zaruziru {

EvalExprPart eval_expr_part(const EvalExpr& expr) {
  // Designated initialisers must follow the order in which the part declares its members, and a
  // member left out silently takes its default.
  return EvalExprPart{.node_id = expr.node_id,
                      .value_98 = expr.value_98,
                      .value_99 = expr.value_99,
                      .value_type = static_cast<std::uint16_t>(expr.value_type),
                      .value = expr.value};
}

// The layers nest as the stored ones do: a parameter part holds an element part, which holds the
// expression part. Each function converts its own layer and leaves the inner one to the function
// above.
BlockElementPart block_element_part(const BlockElement& element) {
  return BlockElementPart{.expression = eval_expr_part(element.eval_expr),
                          .name = element.name,
                          .value_98 = element.value_98,
                          .value_99 = element.value_99,
                          .value_1071 = element.value_1071};
}

BlockParameterPart block_parameter_part(const BlockParameter& parameter) {
  // The part names its flags by group code: show_properties becomes flag_280 and chain_actions
  // becomes flag_281. Swapping them would still compile.
  return BlockParameterPart{.element = block_element_part(parameter.element),
                            .flag_280 = parameter.show_properties,
                            .flag_281 = parameter.chain_actions};
}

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
  // The set's name is what the part calls its description.
  return BlockParamValueSetPart{.description = set.name,
                                .flags = set.flags,
                                .minimum = set.minimum,
                                .maximum = set.maximum,
                                .increment = set.increment,
                                .values = set.values};
}

// Writes the ids of n connections under consecutive codes from `a`, then their names under
// consecutive codes from `b`. With n = 2, a = 92 and b = 301 the groups are 92, 93, 301, 302. A
// list shorter than n is filled up with empty entries, and entries past n are not written.
void write_block_connections(DxfStreamWriter& w, std::span<const ConnectionEntry> connections, std::size_t n,
                             std::int32_t a, std::int32_t b) {
  // Static, so that the reference returned by `at` stays valid after the lambda returns.
  static const ConnectionEntry kEmpty;
  auto at = [&](std::size_t i) -> const ConnectionEntry& { return i < connections.size() ? connections[i] : kEmpty; };
  for (std::size_t i = 0; i < n; ++i) w.write_i32(a + static_cast<std::int32_t>(i), at(i).id);
  for (std::size_t i = 0; i < n; ++i) w.write_string(b + static_cast<std::int32_t>(i), at(i).name);
}

void write_block_1pt_parameter(DxfStreamWriter& w, const Block1PtParameter& p) {
  // The inner layers go out first, then this layer's marker and its own groups. The other writers
  // here keep the same order from the base outward.
  write_block_parameter(w, block_parameter_part(p.parameter));
  w.write_string(100, "AcDbBlock1PtParameter");
  w.write_point3(1010, p.position);
  w.write_i32(93, p.value_93);
  write_counted_connections(w, 170, 91, 301, p.connections_91);
  write_counted_connections(w, 171, 92, 302, p.connections_92);
}

void write_block_grip(DxfStreamWriter& w, const BlockGrip& g) {
  write_block_element(w, block_element_part(g.element));
  w.write_string(100, "AcDbBlockGrip");
  w.write_i32(91, g.value_91);
  w.write_i32(92, g.value_92);
  w.write_point3(1010, g.location);
  w.write_byte(280, g.flag_280 ? 1 : 0);
  w.write_i32(93, g.value_93);
}

void write_block_action(DxfStreamWriter& w, const BlockAction& a) {
  write_block_element(w, block_element_part(a.element));
  w.write_string(100, "AcDbBlockAction");
  // Both counts go into 16-bit groups, and each comes directly before the list it counts.
  w.write_i16(70, short_count(a.node_ids.size()));
  for (std::int32_t id : a.node_ids) w.write_i32(91, id);
  w.write_i16(71, short_count(a.entity_handles.size()));
  for (Handle h : a.entity_handles) w.write_handle(330, h);
  w.write_point3(1010, a.location);
}

void write_block_action_with_base_point(DxfStreamWriter& w, const BlockActionWithBasePt& a) {
  write_block_action(w, a.action);
  w.write_string(100, "AcDbBlockActionWithBasePt");
  // Passing the list's own size means nothing is padded or cut. Three connections take 92 to 94
  // for the ids and 301 to 303 for the names.
  write_block_connections(w, a.connections, a.connections.size(), 92, 301);
  w.write_point3(1011, a.base_point);
  w.write_byte(280, a.flag_280 ? 1 : 0);
  w.write_point3(1012, a.point_1012);
}

void write_block_linear_constraint_parameter(DxfStreamWriter& w, const BlockLinearConstraintParameter& p) {
  write_block_constraint_parameter(w, block_constraint_parameter_part(p.constraint));
  w.write_string(100, "AcDbBlockLinearConstraintParameter");
  w.write_string(305, p.text_305);
  w.write_string(306, p.text_306);
  w.write_double(140, p.value_140);
  // The four numbers are the group codes this parameter uses for its value set.
  write_block_param_value_set(w, block_value_set_part(p.value_set), 96, 128, 175, 307);
}

}  // namespace zaruziru
