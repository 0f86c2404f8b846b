// Dynamic-block records: the parts the parameter records share (evaluation expression, block
// element, one- and two-point parameter, value set, grip, action), the visibility parameter
// object, the members of the dynamic-block object by kind and the angular constraint parameter
// entity.
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/dynamic_block_records.hpp"

#include <span>
#include <string>

#include <fmt/format.h>

#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/solid_history_records.hpp"

namespace zaruziru {

namespace {

// The stored value as the kind a type code names; a short and a long stand for each other, any other
// kind gives the fallback.
template <class T, class Value>
T value_as(const Value& value, T fallback) {
  // The fallback does double duty: its type fixes T, the kind that is looked for, so callers pass
  // std::int16_t{0} rather than a plain 0, which would look for a 32-bit value.
  return std::visit(
      [&](const auto& v) -> T {
        using V = std::decay_t<decltype(v)>;
        // The exact match is tested first, so a value of the named kind passes through
        // unconverted. The integer branch also needs T to be integral: a long of 12 under code 70
        // comes out as the short 12, while a real of 12.0 under code 70 gives the fallback, 0. The
        // tests have to be compile-time ones, since returning a string as a double, for instance,
        // would not compile.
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
  // Two streams are filled side by side: numbers and points go to the data stream, while a handle
  // goes to the handle stream and leaves nothing in the data stream. The order of writes within
  // each stream has to stay as it is, because a reader has no other way to tell the fields apart.
  BitWriter& d = w.record().data;
  switch (code) {
    case 1: w.write_text(value_as(value, std::string()), owner); break;
    case 10:
    case 11: {
      // The point is written as two raw doubles, not in the bit-coded form used for the reals of
      // code 40. The two codes 10 and 11 share this form.
      const Vector2 p = value_as(value, Vector2{});
      d.write_raw_point2(p.x, p.y);
      break;
    }
    case 40: d.write_bit_double(value_as(value, 0.0)); break;
    case 70: d.write_bit_short(value_as(value, std::int16_t{0})); break;
    case 90: d.write_bit_long(value_as(value, std::int32_t{0})); break;
    // The first argument is the reference code stored with the handle; 5 marks a hard pointer. A
    // stored value that is not a handle still writes a null handle, so that the handles after it
    // keep their places.
    case 91: w.record().handles.write_handle(5, value_as(value, Handle{})); break;
    // Nothing is written here, not even a zero, so the field that follows the value comes directly
    // after the type code.
    default: break;
  }
}

// An expression: the leading id, the two ids of 98 and 99, the value's type code, the value and
// the node id.
template <class Value>
void write_eval_expr(DwgObjectWriter& w, std::int32_t leading_id, std::int32_t node_id, std::int32_t id_98,
                     std::int32_t id_99, std::int16_t code, const Value& value, Handle owner) {
  // The value has no length or marker of its own, so the type code must go out before it and must
  // be the same code that picks its form. With code 40 and value 2.5 the data stream gets the
  // leading id, id_98, id_99, 40, 2.5 and the node id; with code 0 the node id follows the 0 at
  // once.
  BitWriter& d = w.record().data;
  d.write_bit_long(leading_id);
  d.write_bit_long(id_98);
  d.write_bit_long(id_99);
  d.write_bit_short(code);
  write_eval_value(w, code, value, owner);
  d.write_bit_long(node_id);
}

// This part is split from write_block_element because the angular constraint entity keeps these
// fields flat, without a BlockElement, and still has to write them in the same order.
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
  // The node id is passed second although it is written last. The first four numbers all have the
  // same type, so swapping two of them compiles and only shows in the written record.
  write_eval_expr(w, x.leading_id, x.node_id, x.value_98, x.value_99, x.value_type, x.value, owner);
  write_block_element_tail(w, e.name, e.value_98, e.value_99, e.value_1071, owner);
}

// Any entry type with an id and a name will do. The count comes first, so an empty list is written
// as a single 0 and the fields after it stay readable.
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
  // The element and the two flags are the sequence that write_parameter_flags writes for two-point
  // parameters; a change to one has to be made in the other as well.
  write_block_element(w, p.parameter.element, owner);
  d.write_bit(p.parameter.show_properties);
  d.write_bit(p.parameter.chain_actions);
  d.write_3bit_double(p.position);
  // The two lists are counted separately, so they cannot be joined into one even when one of them
  // is empty.
  write_connections(w, p.connections_91, owner);
  write_connections(w, p.connections_92, owner);
  d.write_bit_long(p.value_93);
}

void write_handle_list(DwgObjectWriter& w, const std::vector<Handle>& handles) {
  w.record().data.write_bit_long(static_cast<std::int32_t>(handles.size()));
  // The count sits in the data stream and the handles in the handle stream. Null handles are
  // written too: skipping one would leave the count too high, and a reader would take the next
  // field's handle for a member of this list. Code 4 marks a soft pointer.
  for (Handle h : handles) w.record().handles.write_handle(4, h);
}

// --- The members of the dynamic-block object ----------------------------------------------------------

void write_connection(DwgObjectWriter& w, const ConnectionEntry& c, Handle owner) {
  w.record().data.write_bit_long(c.id);
  w.write_text(c.name, owner);
}

// A fixed number of connections without a count: the stored ones, then empty ones up to the number.
void write_connections_fixed(DwgObjectWriter& w, std::span<const ConnectionEntry> list, std::size_t n, Handle owner) {
  // With one stored connection and n = 2, the stored one is followed by a default entry; with
  // three stored and n = 2, the third is left out. Since no count is written, n has to be the
  // number that belongs to the record's kind. The entry chosen here is a temporary copy that lives
  // until the call returns.
  for (std::size_t i = 0; i < n; ++i) write_connection(w, i < list.size() ? list[i] : ConnectionEntry{}, owner);
}

void write_parameter_flags(DwgObjectWriter& w, const BlockParameter& p, Handle owner) {
  write_block_element(w, p.element, owner);
  w.record().data.write_bit(p.show_properties);
  w.record().data.write_bit(p.chain_actions);
}

void write_block_2pt_parameter(DwgObjectWriter& w, const Block2PtParameter& p, Handle owner) {
  BitWriter& d = w.record().data;
  write_parameter_flags(w, p.parameter, owner);
  d.write_3bit_double(p.base_point);
  d.write_3bit_double(p.end_point);
  // Four lists follow one another, each with its own count, so an empty list still takes up its 0.
  write_connections(w, p.connections_92, owner);
  write_connections(w, p.connections_93, owner);
  write_connections(w, p.connections_94, owner);
  write_connections(w, p.connections_95, owner);
  // These ids go out without a count, unlike the lists above, so a reader must know their number
  // beforehand.
  for (std::int32_t id : p.ids_91) d.write_bit_long(id);
  d.write_bit_short(static_cast<std::int16_t>(p.value_177));
}

void write_block_constraint_parameter(DwgObjectWriter& w, const BlockConstraintParameter& p, Handle owner) {
  write_block_2pt_parameter(w, p.two_point, owner);
  // The dependency follows any handle the element's expression wrote under code 91. A handle
  // written earlier or later in the handle stream would shift the meaning of the ones around it.
  w.record().handles.write_handle(5, p.dependency);
}

void write_block_grip(DwgObjectWriter& w, const BlockGrip& g, Handle owner) {
  BitWriter& d = w.record().data;
  // The grip kinds build on this: several write nothing more, the others add their own fields
  // after it.
  write_block_element(w, g.element, owner);
  d.write_bit_long(g.value_91);
  d.write_bit_long(g.value_92);
  d.write_3bit_double(g.location);
  d.write_bit(g.flag_280);
  d.write_bit_long(g.value_93);
}

void write_block_action(DwgObjectWriter& w, const BlockAction& a, Handle owner) {
  BitWriter& d = w.record().data;
  write_block_element(w, a.element, owner);
  d.write_3bit_double(a.location);
  // The entities are referred to by handle and the nodes by number, so the first list is split
  // over both streams while the second lies wholly in the data stream. Each has its own count.
  write_handle_list(w, a.entity_handles);
  d.write_bit_long(static_cast<std::int32_t>(a.node_ids.size()));
  for (std::int32_t id : a.node_ids) d.write_bit_long(id);
}

// The action with a base point of the rotate and scale actions: the point, its two connections,
// the dependent flag and the second point.
void write_block_action_with_base_point(DwgObjectWriter& w, const BlockActionWithBasePt& a, Handle owner) {
  BitWriter& d = w.record().data;
  write_block_action(w, a.action, owner);
  d.write_3bit_double(a.base_point);
  // These two belong to the base point. The rotate and scale actions write further connections of
  // their own after the second point, one and three of them, which makes three and five in all.
  write_connections_fixed(w, a.connections, 2, owner);
  d.write_bit(a.flag_280);
  d.write_3bit_double(a.point_1012);
}

void write_value_set(DwgObjectWriter& w, const BlockParamValueSet& v) {
  BitWriter& d = w.record().data;
  d.write_bit_long(v.flags);
  d.write_bit_double(v.minimum);
  d.write_bit_double(v.maximum);
  d.write_bit_double(v.increment);
  // The count is a short here, whereas the connection and handle lists use a long, so the list
  // must hold at most 32767 values. It may be empty: a 0 then ends the set.
  d.write_bit_short(static_cast<std::int16_t>(v.values.size()));
  for (double x : v.values) d.write_bit_double(x);
}

// Six constraint kinds share this tail: linear, diametric, radial, aligned, horizontal and
// vertical. A field added here therefore changes the records of all six.
void write_linear_constraint(DwgObjectWriter& w, const BlockLinearConstraintParameter& p, Handle owner) {
  write_block_constraint_parameter(w, p.constraint, owner);
  w.write_text(p.text_305, owner);
  w.write_text(p.text_306, owner);
  w.record().data.write_bit_double(p.value_140);
  write_value_set(w, p.value_set);
}

// The cells of a lookup table are counted by its rows and columns, not by a count of their own: a
// table whose lists disagree with those is written with the lists cut or filled to the cell count.
constexpr std::int64_t kMaxLookupCells = 65536;

void write_lookup_action(DwgObjectWriter& w, const BlockLookupAction& a, Handle owner) {
  BitWriter& d = w.record().data;
  write_block_action(w, a.action, owner);
  std::int32_t rows = a.count_92;
  std::int32_t columns = a.count_93;
  // The product is taken in 64 bits because two 32-bit counts can exceed 32 bits: 70000 by 70000
  // is 4900000000.
  const std::int64_t product = std::int64_t{rows} * columns;
  // The signs are tested one by one because two negative counts have a positive product: -2 by -3
  // would pass as 6 cells. The limit itself is allowed, so 256 by 256 = 65536 cells are written,
  // while 300 by 300 = 90000 are not.
  if (rows < 0 || columns < 0 || product > kMaxLookupCells) {
    // The note has to come before the counts are cleared, or it would report 0 by 0.
    w.note(owner, fmt::format("a lookup table of {} by {} cells was written empty", rows, columns));
    rows = 0;
    columns = 0;
  }
  const auto cells = static_cast<std::size_t>(std::int64_t{rows} * columns);
  // For 2 rows and 3 columns both lists should hold 6 items; with 5 texts this is noted and the
  // sixth text is written empty. A table refused above has 0 cells by now, so if its lists hold
  // anything it gets this second note too.
  if (a.texts.size() != cells || a.entries.size() != cells)
    w.note(owner, fmt::format("a lookup table of {} cells holds {} texts and {} entries", cells, a.texts.size(),
                              a.entries.size()));
  // These are the corrected counts, and a reader works out the number of cells from them, so they
  // must match the loops below.
  d.write_bit_long(rows);
  d.write_bit_long(columns);
  // The texts of all cells come first and the entries of all cells after them; they are not
  // interleaved cell by cell.
  for (std::size_t i = 0; i < cells; ++i) w.write_text(i < a.texts.size() ? std::string_view(a.texts[i]) : "", owner);
  for (std::size_t i = 0; i < cells; ++i) {
    // A missing entry is replaced by a default one, so that its connections and both flags still
    // take up their places.
    const LookupActionEntry e = i < a.entries.size() ? a.entries[i] : LookupActionEntry{};
    for (const ConnectionEntry& c : e.connections) write_connection(w, c, owner);
    d.write_bit(e.flag_282);
    d.write_bit(e.flag_281);
  }
  d.write_bit(a.flag_280);
}

// The entities a stretch moves with the indexes of their moving points, then its node groups.
void write_stretch_entries(DwgObjectWriter& w, const std::vector<StretchEntityEntry>& entity_entries,
                           const std::vector<StretchNodeEntry>& node_entries) {
  BitWriter& d = w.record().data;
  d.write_bit_long(static_cast<std::int32_t>(entity_entries.size()));
  // An entity is named by a handle in the handle stream, while its indexes stay in the data stream
  // behind a short count. With entries of 2 and 1 indexes the data stream gets 2, 2, two indexes,
  // 1, one index.
  for (const StretchEntityEntry& e : entity_entries) {
    w.record().handles.write_handle(4, e.handle);
    d.write_bit_short(static_cast<std::int16_t>(e.indices.size()));
    for (std::int32_t i : e.indices) d.write_bit_long(i);
  }
  d.write_bit_long(static_cast<std::int32_t>(node_entries.size()));
  // The node groups have the same shape, but the id is a plain number in the data stream, so they
  // add nothing to the handle stream.
  for (const StretchNodeEntry& e : node_entries) {
    d.write_bit_long(e.id);
    d.write_bit_short(static_cast<std::int16_t>(e.indices.size()));
    for (std::int32_t i : e.indices) d.write_bit_long(i);
  }
}

void write_stretch_action(DwgObjectWriter& w, const BlockStretchAction& a, Handle owner) {
  BitWriter& d = w.record().data;
  write_block_action(w, a.action, owner);
  write_connections_fixed(w, a.connections, 2, owner);
  d.write_bit_long(static_cast<std::int32_t>(a.points.size()));
  for (const Vector2& p : a.points) d.write_raw_point2(p.x, p.y);
  write_stretch_entries(w, a.entity_entries, a.node_entries);
  d.write_bit_double(a.value_140);
  d.write_bit_double(a.value_141);
  d.write_byte(a.trailing_byte);
}

void write_polar_stretch_action(DwgObjectWriter& w, const BlockPolarStretchAction& a, Handle owner) {
  BitWriter& d = w.record().data;
  write_block_action(w, a.action, owner);
  for (const ConnectionEntry& c : a.connections) write_connection(w, c, owner);
  d.write_bit_long(static_cast<std::int32_t>(a.points.size()));
  for (const Vector2& p : a.points) d.write_raw_point2(p.x, p.y);
  d.write_bit_long(static_cast<std::int32_t>(a.rotated_handles.size()));
  // These handles stand after the action's entity handles and before those of the stretch entries.
  // The three groups are told apart only by their counts in the data stream, so their order must
  // not change.
  for (Handle h : a.rotated_handles) w.record().handles.write_handle(4, h);
  write_stretch_entries(w, a.entity_entries, a.node_entries);
  d.write_bit_double(a.value_140);
  d.write_bit_double(a.value_141);
  d.write_bit_double(a.value_142);
}

// No owner is needed, since the graph holds no text to write.
void write_eval_graph(DwgObjectWriter& w, const EvalGraph& g) {
  BitWriter& d = w.record().data;
  d.write_bit_long(g.value_96);
  d.write_bit_long(g.value_97);
  d.write_bit_long(static_cast<std::int32_t>(g.nodes.size()));
  for (const EvalGraphNode& n : g.nodes) {
    d.write_bit_long(n.node_id);
    d.write_bit_long(n.value_93);
    d.write_bit_long(n.value_95);
    // The graph owns the node's object: a hard owner, as the graphs of other programs' files hold it.
    w.record().handles.write_handle(3, n.object_handle);
    for (std::int32_t v : n.values_92) d.write_bit_long(v);
    // An unset flag writes no bit at all, and nothing here marks its absence, so the next field
    // then starts one bit earlier. Writing a 0 instead would shift everything after it.
    if (n.flag_290) d.write_bit(*n.flag_290);
  }
  d.write_bit_long(static_cast<std::int32_t>(g.edges.size()));
  for (const EvalGraphEdge& e : g.edges) {
    d.write_bit_long(e.value_92);
    d.write_bit_long(e.value_93);
    d.write_bit_long(e.value_94);
    d.write_bit_long(e.value_91);
    d.write_bit_long(e.second_91);
    // These values have no count of their own; the edge count above covers whole edges only.
    for (std::int32_t v : e.values_92) d.write_bit_long(v);
  }
}

template <class Grip>
void write_point_grip(DwgObjectWriter& w, const Grip& g, Handle owner) {
  write_block_grip(w, g.grip, owner);
  w.record().data.write_3bit_double(g.point_140);
}

// The tail of each member after the common head.
struct MemberTail {
  // Being a reference, the writer can be written through even though the call operators are const.
  DwgObjectWriter& w;
  Handle owner;

  // These two kinds are turned away by dynamic_block_object_gives_record, so there is nothing to
  // write for them here.
  void operator()(const UnrecognisedDynamicBlockObject&) const {}
  void operator()(const VisibilityParameterData&) const {}
  void operator()(const BlockRepresentationData& r) const {
    w.record().data.write_bit_short(static_cast<std::int16_t>(r.value_70));
    w.record().handles.write_handle(5, r.handle_340);
  }
  void operator()(const DynamicBlockProxyNode& n) const {
    const EvalExpr& x = n.expr;
    write_eval_expr(w, x.leading_id, x.node_id, x.value_98, x.value_99, x.value_type, x.value, owner);
  }
  // This kind has an expression but no block element, so it does not go through write_block_grip;
  // its name comes last, after the number.
  void operator()(const BlockGripExpr& g) const {
    const EvalExpr& x = g.eval_expr;
    write_eval_expr(w, x.leading_id, x.node_id, x.value_98, x.value_99, x.value_type, x.value, owner);
    w.record().data.write_bit_long(g.value_91);
    w.write_text(g.name, owner);
  }
  void operator()(const BlockAlignmentGrip& g) const { write_point_grip(w, g, owner); }
  void operator()(const BlockLinearGrip& g) const { write_point_grip(w, g, owner); }
  void operator()(const BlockFlipGrip& g) const {
    write_block_grip(w, g.grip, owner);
    // This is the flip grip's own value_93, not the one inside its grip part, which
    // write_block_grip has just written.
    w.record().data.write_bit_long(g.value_93);
    w.record().data.write_3bit_double(g.point_140);
  }
  void operator()(const BlockLookupGrip& g) const { write_block_grip(w, g.grip, owner); }
  void operator()(const BlockPolarGrip& g) const { write_block_grip(w, g.grip, owner); }
  void operator()(const BlockRotationGrip& g) const { write_block_grip(w, g.grip, owner); }
  void operator()(const BlockVisibilityGrip& g) const { write_block_grip(w, g.grip, owner); }
  void operator()(const BlockXYGrip& g) const { write_block_grip(w, g.grip, owner); }
  void operator()(const BlockPropertiesTableGrip& g) const { write_block_grip(w, g.grip, owner); }
  void operator()(const BlockAlignmentParameter& p) const {
    write_block_2pt_parameter(w, p.two_point, owner);
    w.record().data.write_bit(p.flag_280);
  }
  void operator()(const BlockBasepointParameter& p) const {
    write_block_1pt_parameter(w, p.one_point, owner);
    w.record().data.write_3bit_double(p.point_1011);
    w.record().data.write_3bit_double(p.point_1012);
  }
  void operator()(const BlockFlipParameter& p) const {
    write_block_2pt_parameter(w, p.two_point, owner);
    // The list holds pointers so that the strings are not copied; its order is the order in the
    // record.
    for (const std::string* t : {&p.text_305, &p.text_306, &p.text_307, &p.text_308}) w.write_text(*t, owner);
    w.record().data.write_3bit_double(p.point_1012);
    w.record().data.write_bit_long(p.value_96);
    w.write_text(p.text_309, owner);
  }
  void operator()(const BlockLinearParameter& p) const {
    write_block_2pt_parameter(w, p.two_point, owner);
    w.write_text(p.text_305, owner);
    w.write_text(p.text_306, owner);
    w.record().data.write_bit_double(p.value_140);
    write_value_set(w, p.value_set);
  }
  void operator()(const BlockLookupParameter& p) const {
    write_block_1pt_parameter(w, p.one_point, owner);
    w.record().data.write_bit_long(p.value_94);
    w.write_text(p.text_303, owner);
    w.write_text(p.text_304, owner);
    w.write_text(p.third_text, owner);
  }
  void operator()(const BlockPointParameter& p) const {
    write_block_1pt_parameter(w, p.one_point, owner);
    w.write_text(p.text_303, owner);
    w.write_text(p.text_304, owner);
    w.record().data.write_3bit_double(p.point_1011);
  }
  void operator()(const BlockPolarParameter& p) const {
    write_block_2pt_parameter(w, p.two_point, owner);
    for (const std::string* t : {&p.text_305, &p.text_306, &p.text_305_second, &p.text_306_second}) w.write_text(*t, owner);
    w.record().data.write_bit_double(p.value_140);
    // Each set carries its own count of values, so the second can follow the first with nothing
    // between them.
    write_value_set(w, p.value_set_96);
    write_value_set(w, p.value_set_97);
  }
  void operator()(const BlockRotationParameter& p) const {
    write_block_2pt_parameter(w, p.two_point, owner);
    w.record().data.write_3bit_double(p.point_1011);
    w.write_text(p.text_305, owner);
    w.write_text(p.text_306, owner);
    w.record().data.write_bit_double(p.value_140);
    write_value_set(w, p.value_set);
  }
  void operator()(const BlockUserParameter& p) const {
    BitWriter& d = w.record().data;
    write_block_1pt_parameter(w, p.one_point, owner);
    d.write_bit_short(p.value_90);
    w.record().handles.write_handle(5, p.handle_330);
    w.write_text(p.text_301, owner);
    d.write_bit_short(p.value_type);
    // The type code must be the one written just before, since it alone tells a reader what
    // follows. Unlike write_eval_expr this writes no ids around the value.
    write_eval_value(w, p.value_type, p.value, owner);
    d.write_bit_short(p.value_170);
  }
  void operator()(const BlockXYParameter& p) const {
    write_block_2pt_parameter(w, p.two_point, owner);
    for (const std::string* t : {&p.text_305, &p.text_306, &p.text_307, &p.text_308}) w.write_text(*t, owner);
    // value_142 goes before value_141 here, the reverse of their numbers; sorting them would swap
    // the two in the record.
    w.record().data.write_bit_double(p.value_142);
    w.record().data.write_bit_double(p.value_141);
    write_value_set(w, p.value_set_96);
    write_value_set(w, p.value_set_97);
  }
  void operator()(const BlockAngularConstraintParameter& p) const {
    BitWriter& d = w.record().data;
    // write_angular_constraint_entity_body writes the same sequence from flat fields, so a change
    // of order here is needed there as well.
    write_block_constraint_parameter(w, p.constraint, owner);
    d.write_3bit_double(p.point_1011);
    d.write_3bit_double(p.point_1012);
    w.write_text(p.text_305, owner);
    w.write_text(p.text_306, owner);
    d.write_bit_double(p.value_140);
    d.write_bit(p.flag_280);
    write_value_set(w, p.value_set);
  }
  void operator()(const BlockLinearConstraintParameter& p) const { write_linear_constraint(w, p, owner); }
  void operator()(const BlockDiametricConstraintParameter& p) const { write_linear_constraint(w, p, owner); }
  void operator()(const BlockRadialConstraintParameter& p) const { write_linear_constraint(w, p, owner); }
  void operator()(const BlockAlignedConstraintParameter& p) const { write_linear_constraint(w, p, owner); }
  void operator()(const BlockHorizontalConstraintParameter& p) const { write_linear_constraint(w, p, owner); }
  void operator()(const BlockVerticalConstraintParameter& p) const { write_linear_constraint(w, p, owner); }
  void operator()(const BlockParameterDependencyBody& b) const {
    w.record().data.write_bit_short(b.assoc_body_90);
    w.record().data.write_bit_short(b.dim_body_90);
    w.write_text(b.dim_body_text, owner);
    w.record().data.write_bit_short(b.parameter_body_90);
  }
  void operator()(const BlockMoveAction& a) const {
    write_block_action(w, a.action, owner);
    write_connections_fixed(w, a.connections, 2, owner);
    w.record().data.write_bit_double(a.value_140);
    w.record().data.write_bit_double(a.value_141);
    w.record().data.write_byte(a.trailing_byte);
  }
  void operator()(const BlockFlipAction& a) const {
    write_block_action(w, a.action, owner);
    for (const ConnectionEntry& c : a.connections) write_connection(w, c, owner);
  }
  void operator()(const BlockRotationAction& a) const {
    write_block_action_with_base_point(w, a.base, owner);
    // One more connection follows the two that belong to the base point.
    write_connections_fixed(w, a.connections, 1, owner);
  }
  void operator()(const BlockScaleAction& a) const {
    write_block_action_with_base_point(w, a.base, owner);
    write_connections_fixed(w, a.connections, 3, owner);
    w.record().data.write_byte(a.trailing_byte);
  }
  void operator()(const BlockArrayAction& a) const {
    write_block_action(w, a.action, owner);
    for (const ConnectionEntry& c : a.connections) write_connection(w, c, owner);
    w.record().data.write_bit_double(a.value_140);
    w.record().data.write_bit_double(a.value_141);
  }
  void operator()(const BlockLookupAction& a) const { write_lookup_action(w, a, owner); }
  void operator()(const BlockStretchAction& a) const { write_stretch_action(w, a, owner); }
  void operator()(const BlockPolarStretchAction& a) const { write_polar_stretch_action(w, a, owner); }
  void operator()(const BlockPropertiesTable&) const {}
  void operator()(const EvalGraph& g) const { write_eval_graph(w, g); }
  // The solid-history kinds are written by their own writer.
  template <class History>
  void operator()(const History&) const {}
};

}  // namespace

// The call goes to the eight-argument template above and not back to this function, as the number
// of arguments tells the two apart.
void write_eval_expr(DwgObjectWriter& w, const EvalExpr& x, Handle owner) {
  write_eval_expr(w, x.leading_id, x.node_id, x.value_98, x.value_99, x.value_type, x.value, owner);
}

bool dynamic_block_object_gives_record(const DynamicBlockObject& object) {
  if (std::holds_alternative<UnrecognisedDynamicBlockObject>(object.data) ||
      std::holds_alternative<VisibilityParameterData>(object.data))
    return false;
  // Kinds that are not solid histories pass at once; a solid history passes only if
  // solid_history_writable accepts its data. A flip grip gives true without that second test.
  return !is_solid_history(object.data) || solid_history_writable(object.data);
}

void write_dynamic_block_object_body(DwgObjectWriter& w, const DynamicBlockObject& object) {
  // Solid histories must be picked out before the visit, because the catch-all overload of
  // MemberTail would accept them and write nothing. For the same reason a new kind added to the
  // variant without an overload of its own compiles and gets an empty tail.
  if (is_solid_history(object.data))
    write_solid_history_tail(w, object.data, object.handle);
  else
    std::visit(MemberTail{w, object.handle}, object.data);
}

void write_visibility_parameter_body(DwgObjectWriter& w, const VisibilityParameterData& p) {
  BitWriter& d = w.record().data;
  // The parameter's own handle serves as the owner of its texts; it is not passed in as it is for
  // the angular constraint entity.
  const Handle owner = p.handle;
  write_block_1pt_parameter(w, p.one_point, owner);
  d.write_bit(p.flag_281);
  w.write_text(p.name, owner);
  w.write_text(p.description, owner);
  d.write_bit(p.flag_91);
  write_handle_list(w, p.entity_handles);
  d.write_bit_long(static_cast<std::int32_t>(p.states.size()));
  // With 3 block entities and one state of 2 entities and 1 parameter, the data stream gets the
  // counts 3, 1, 2 and 1, with the state's name before the 2, and the handle stream gets six
  // handles in a row. Only the counts tell which handle belongs to which list.
  for (const VisibilityState& s : p.states) {
    w.write_text(s.name, owner);
    write_handle_list(w, s.entity_handles);
    write_handle_list(w, s.parameter_handles);
  }
}

void write_angular_constraint_entity_body(DwgObjectWriter& w, const AngularConstraintParameterData& p, Handle owner) {
  BitWriter& d = w.record().data;
  // The two-point parameter.
  write_eval_expr(w, p.leading_id, p.node_id, p.eval_value_98, p.eval_value_99, p.value_type, p.value, owner);
  write_block_element_tail(w, p.element_name, p.element_value_98, p.element_value_99, p.element_value_1071, owner);
  d.write_bit(p.show_properties);
  d.write_bit(p.chain_actions);
  d.write_3bit_double(p.base_point);
  d.write_3bit_double(p.end_point);
  // Each list writes its own count, in the order in which the outer container holds them.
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
  // These reals have no count, in contrast to the list after them. They stand where
  // write_value_set puts the minimum, maximum and increment.
  for (double v : p.values_128) d.write_bit_double(v);
  d.write_bit_short(static_cast<std::int16_t>(p.values_131.size()));
  for (double v : p.values_131) d.write_bit_double(v);
}

}  // namespace zaruziru
