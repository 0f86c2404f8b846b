// Dynamic-block records: the parts the parameter records share (evaluation expression, block
// element, one- and two-point parameter, value set), the visibility parameter object and the
// angular constraint parameter entity.
#include "io/dwg/dwg_stream_writers/object_writer/dynamic_block_records.hpp"

#include "io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"

namespace zaruziru {

namespace {

// The stored value as the kind a type code names; a short and a long stand for each other, any other
// kind gives the fallback.
template <class T, class Value>
T value_as(const Value& value, T fallback) {
  return std::visit(
      [&](const auto& v) -> T {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, T>) return v;
        else if constexpr (std::is_integral_v<T> && (std::is_same_v<V, std::int16_t> || std::is_same_v<V, std::int32_t>))
          return static_cast<T>(v);
        else return fallback;
      },
      value);
}

// The value of an expression goes by its type code, which tells the reader what follows: a text
// (1), a point (10, 11), a real (40), a short (70), a long (90) or a handle (91); any other code
// has no value. A stored value of another kind than the code names is written as that kind's zero.
template <class Value>
void write_eval_value(DwgObjectWriter& w, std::int16_t code, const Value& value, Handle owner) {
  BitWriter& d = w.record().data;
  switch (code) {
    case 1: w.write_text(value_as(value, std::string()), owner); break;
    case 10:
    case 11: {
      const Vector2 p = value_as(value, Vector2{});
      d.write_raw_point2(p.x, p.y);
      break;
    }
    case 40: d.write_bit_double(value_as(value, 0.0)); break;
    case 70: d.write_bit_short(value_as(value, std::int16_t{0})); break;
    case 90: d.write_bit_long(value_as(value, std::int32_t{0})); break;
    case 91: w.record().handles.write_handle(5, value_as(value, Handle{})); break;
    default: break;
  }
}

// An expression: its node id (the record's leading id and its trailing one are the same node),
// the two ids of 98 and 99, the value's type code and the value.
template <class Value>
void write_eval_expr(DwgObjectWriter& w, std::int32_t node_id, std::int32_t id_98, std::int32_t id_99,
                     std::int16_t code, const Value& value, Handle owner) {
  BitWriter& d = w.record().data;
  d.write_bit_long(node_id);
  d.write_bit_long(id_98);
  d.write_bit_long(id_99);
  d.write_bit_short(code);
  write_eval_value(w, code, value, owner);
  d.write_bit_long(node_id);
}

void write_block_element_tail(DwgObjectWriter& w, std::string_view name, std::int32_t v98, std::int32_t v99,
                              std::int32_t v1071, Handle owner) {
  BitWriter& d = w.record().data;
  w.write_text(name, owner);
  d.write_bit_long(v98);
  d.write_bit_long(v99);
  d.write_bit_long(v1071);
}

void write_block_element(DwgObjectWriter& w, const BlockElement& e, Handle owner) {
  const EvalExpr& x = e.eval_expr;
  write_eval_expr(w, x.node_id, x.value_98, x.value_99, x.value_type, x.value, owner);
  write_block_element_tail(w, e.name, e.value_98, e.value_99, e.value_1071, owner);
}

template <class Entry>
void write_connections(DwgObjectWriter& w, const std::vector<Entry>& list, Handle owner) {
  w.record().data.write_bit_long(static_cast<std::int32_t>(list.size()));
  for (const Entry& c : list) {
    w.record().data.write_bit_long(c.id);
    w.write_text(c.name, owner);
  }
}

void write_block_1pt_parameter(DwgObjectWriter& w, const Block1PtParameter& p, Handle owner) {
  BitWriter& d = w.record().data;
  write_block_element(w, p.parameter.element, owner);
  d.write_bit(p.parameter.show_properties);
  d.write_bit(p.parameter.chain_actions);
  d.write_3bit_double(p.position);
  write_connections(w, p.connections_91, owner);
  write_connections(w, p.connections_92, owner);
  d.write_bit_long(p.value_93);
}

void write_handle_list(DwgObjectWriter& w, const std::vector<Handle>& handles) {
  w.record().data.write_bit_long(static_cast<std::int32_t>(handles.size()));
  for (Handle h : handles) w.record().handles.write_handle(4, h);
}

}  // namespace

void write_visibility_parameter_body(DwgObjectWriter& w, const VisibilityParameterData& p) {
  BitWriter& d = w.record().data;
  const Handle owner = p.handle;
  write_block_1pt_parameter(w, p.one_point, owner);
  d.write_bit(p.flag_281);
  w.write_text(p.name, owner);
  w.write_text(p.description, owner);
  d.write_bit(p.flag_91);
  write_handle_list(w, p.entity_handles);
  d.write_bit_long(static_cast<std::int32_t>(p.states.size()));
  for (const VisibilityState& s : p.states) {
    w.write_text(s.name, owner);
    write_handle_list(w, s.entity_handles);
    write_handle_list(w, s.parameter_handles);
  }
}

void write_angular_constraint_entity_body(DwgObjectWriter& w, const AngularConstraintParameterData& p, Handle owner) {
  BitWriter& d = w.record().data;
  // The two-point parameter.
  write_eval_expr(w, p.node_id, p.eval_value_98, p.eval_value_99, p.value_type, p.value, owner);
  write_block_element_tail(w, p.element_name, p.element_value_98, p.element_value_99, p.element_value_1071, owner);
  d.write_bit(p.show_properties);
  d.write_bit(p.chain_actions);
  d.write_3bit_double(p.base_point);
  d.write_3bit_double(p.end_point);
  for (const std::vector<BlockConnection>& list : p.connections) write_connections(w, list, owner);
  for (std::int32_t id : p.location_ids) d.write_bit_long(id);
  d.write_bit_short(p.value_177);
  // The constraint's dependency, then the angular fields.
  w.record().handles.write_handle(5, p.dependency_handle);
  d.write_3bit_double(p.point_1011);
  d.write_3bit_double(p.point_1012);
  w.write_text(p.texts_305[0], owner);
  w.write_text(p.texts_305[1], owner);
  d.write_bit_double(p.value_140);
  d.write_bit(p.flag_280);
  // The value set.
  d.write_bit_long(p.value_96);
  for (double v : p.values_128) d.write_bit_double(v);
  d.write_bit_short(static_cast<std::int16_t>(p.values_131.size()));
  for (double v : p.values_131) d.write_bit_double(v);
}

}  // namespace zaruziru
