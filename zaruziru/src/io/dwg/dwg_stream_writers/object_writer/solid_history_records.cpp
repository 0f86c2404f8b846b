// The records of a solid's construction history: the history object and its nodes, each node with
// the node part (expression, version, transform, colour, step and material) and the fields of its
// primitive or operation.
#include "io/dwg/dwg_stream_writers/object_writer/solid_history_records.hpp"

#include "io/dwg/dwg_stream_writers/object_writer/dynamic_block_records.hpp"
#include "io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"

namespace zaruziru {

namespace {

// Writes the part shared by all nodes: the expression first, then the node's own fields. The data
// bits carry no field names, so this order is the layout itself.
void write_node(DwgObjectWriter& w, const ShHistoryNode& n, Handle owner) {
  BitWriter& d = w.record().data;
  write_eval_expr(w, n.expr, owner);
  d.write_bit_long(n.value_90);
  d.write_bit_long(n.value_91);
  // The matrix goes out without a count, so a reader has to know its length beforehand.
  for (double v : n.matrix) d.write_bit_double(v);
  d.write_cmc_color(n.color);
  d.write_bit_long(n.value_92);
  // Handles go to a stream of their own. Their order there matters, but their place among the data
  // writes does not.
  w.record().handles.write_handle(5, n.handle_347);
}

// The node part and the pair of versions every node kind begins with.
template <class Kind>
BitWriter& write_node_head(DwgObjectWriter& w, const Kind& k, Handle owner) {
  // Returns the data writer so that a caller can append the fields of its kind straight after the
  // head.
  BitWriter& d = w.record().data;
  write_node(w, k.node, owner);
  d.write_bit_long(k.value_90);
  d.write_bit_long(k.value_91);
  return d;
}

// The count comes first; an empty list is a single zero count.
void write_int_list(BitWriter& d, const std::vector<std::int32_t>& values) {
  d.write_bit_long(static_cast<std::int32_t>(values.size()));
  for (std::int32_t v : values) d.write_bit_long(v);
}

// Visitor that `std::visit` calls with the exact type held in the variant. `w` is kept by
// reference, so the visitor must not outlive the writer.
struct HistoryTail {
  DwgObjectWriter& w;
  Handle owner;

  // The history object is not a node: it has neither the expression nor the node head, and `owner`
  // is not used for it.
  void operator()(const ShHistory& h) const {
    BitWriter& d = w.record().data;
    d.write_bit_long(h.value_90);
    d.write_bit_long(h.value_91);
    w.record().handles.write_handle(4, h.handle_360);
    d.write_bit_long(h.value_92);
    d.write_bit(h.flag_280);
    d.write_bit(h.flag_281);
  }
  void box(const ShBox& b) const {
    BitWriter& d = write_node_head(w, b, owner);
    d.write_bit_double(b.value_40);
    d.write_bit_double(b.value_41);
    d.write_bit_double(b.value_42);
  }
  void operator()(const ShBox& b) const { box(b); }
  // This overload is needed although it writes the same as a box: without it the template below
  // would match ShWedge exactly, win over the conversion to ShBox and write nothing. The same
  // holds for ShCone.
  void operator()(const ShWedge& b) const { box(b); }
  void operator()(const ShSphere& s) const { write_node_head(w, s, owner).write_bit_double(s.value_40); }
  void cylinder(const ShCylinder& c) const {
    BitWriter& d = write_node_head(w, c, owner);
    for (double v : {c.value_40, c.value_41, c.value_42, c.value_43}) d.write_bit_double(v);
  }
  void operator()(const ShCylinder& c) const { cylinder(c); }
  void operator()(const ShCone& c) const { cylinder(c); }
  void operator()(const ShPyramid& p) const {
    BitWriter& d = write_node_head(w, p, owner);
    d.write_bit_double(p.value_40);
    // The long stands between the doubles, so the three doubles cannot be gathered into one loop.
    d.write_bit_long(p.value_92);
    d.write_bit_double(p.value_41);
    d.write_bit_double(p.value_42);
  }
  void operator()(const ShTorus& t) const {
    BitWriter& d = write_node_head(w, t, owner);
    d.write_bit_double(t.value_40);
    d.write_bit_double(t.value_41);
  }
  void operator()(const ShBoolean& b) const {
    BitWriter& d = write_node_head(w, b, owner);
    // A full byte, not one of the bit-coded numbers used for the other fields.
    d.write_byte(b.operation_280);
    d.write_bit_long(b.value_92);
    d.write_bit_long(b.value_93);
  }
  // Both counts of the last two lists come before either list, and the list of 42 comes last.
  void operator()(const ShFillet& f) const {
    BitWriter& d = write_node_head(w, f, owner);
    d.write_bit_long(f.value_92);
    write_int_list(d, f.values_94);
    d.write_bit_long(static_cast<std::int32_t>(f.values_41.size()));
    for (double v : f.values_41) d.write_bit_double(v);
    // With two values in `values_42` and one in `values_43` the bits hold 2, 1, the value of 43,
    // then both values of 42.
    d.write_bit_long(static_cast<std::int32_t>(f.values_42.size()));
    d.write_bit_long(static_cast<std::int32_t>(f.values_43.size()));
    for (double v : f.values_43) d.write_bit_double(v);
    for (double v : f.values_42) d.write_bit_double(v);
  }
  void operator()(const ShChamfer& c) const {
    BitWriter& d = write_node_head(w, c, owner);
    d.write_bit_long(c.value_92);
    d.write_bit_double(c.value_41);
    d.write_bit_double(c.value_42);
    write_int_list(d, c.values_94);
    d.write_bit_long(c.value_95);
  }
  // Not written yet (see `solid_history_writable`); every other kind is not a history.
  template <class Other>
  void operator()(const Other&) const {}
};

// Must list the same types as the overloads of HistoryTail. A type with an overload but no entry
// here is reported as not writable; one with an entry but no overload falls to the empty template.
template <class T>
constexpr bool kWrittenHistoryKind =
    std::is_same_v<T, ShHistory> || std::is_same_v<T, ShBox> || std::is_same_v<T, ShWedge> ||
    std::is_same_v<T, ShSphere> || std::is_same_v<T, ShCylinder> || std::is_same_v<T, ShCone> ||
    std::is_same_v<T, ShPyramid> || std::is_same_v<T, ShTorus> || std::is_same_v<T, ShBoolean> ||
    std::is_same_v<T, ShFillet> || std::is_same_v<T, ShChamfer>;

// Adds the history kinds that are recognised but have no overload in HistoryTail.
template <class T>
constexpr bool kHistoryKind = kWrittenHistoryKind<T> || std::is_same_v<T, ShBrep> || std::is_same_v<T, ShSweep> ||
                              std::is_same_v<T, ShExtrusion> || std::is_same_v<T, ShLoft> ||
                              std::is_same_v<T, ShRevolve>;

}  // namespace

// Decides by the type held, not by its contents.
bool is_solid_history(const DynamicBlockData& data) {
  return std::visit([](const auto& v) { return kHistoryKind<std::decay_t<decltype(v)>>; }, data);
}

// False both for unwritten history kinds and for data that is no history; `is_solid_history` tells
// the two apart. For ShSweep it gives true and this gives false.
bool solid_history_writable(const DynamicBlockData& data) {
  return std::visit([](const auto& v) { return kWrittenHistoryKind<std::decay_t<decltype(v)>>; }, data);
}

// Writes nothing and reports nothing for a kind without an overload, so ask
// `solid_history_writable` first.
void write_solid_history_tail(DwgObjectWriter& w, const DynamicBlockData& data, Handle owner) {
  std::visit(HistoryTail{w, owner}, data);
}

}  // namespace zaruziru
