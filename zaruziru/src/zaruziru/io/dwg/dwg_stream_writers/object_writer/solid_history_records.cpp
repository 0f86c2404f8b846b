// The records of a solid's construction history: the history object and its nodes, each node with
// the node part (expression, version, transform, colour, step and material) and the fields of its
// primitive or operation.
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/solid_history_records.hpp"

#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/dynamic_block_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/modeler_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/surface_records.hpp"

namespace zaruziru {

namespace {

// The handle goes to the record's handle stream and the rest to its data stream, so only the order
// within each stream shapes the record. The expression goes first, and a history object itself has
// no such part.
void write_node(DwgObjectWriter& w, const ShHistoryNode& n, Handle owner) {
  BitWriter& d = w.record().data;
  write_eval_expr(w, n.expr, owner);
  d.write_bit_long(n.value_90);
  d.write_bit_long(n.value_91);
  // The matrix goes out in its stored order with no count before it, so its element count is part
  // of the layout.
  for (double v : n.matrix) d.write_bit_double(v);
  w.write_named_cmc_color(n.color, n.color_name, n.book_name, owner);
  d.write_bit_long(n.value_92);
  w.record().handles.write_handle(5, n.handle_347);
}

// The node part and the pair of versions every node kind begins with.
template <class Kind>
BitWriter& write_node_head(DwgObjectWriter& w, const Kind& k, Handle owner) {
  // The template needs only the members node, value_90 and value_91 of a kind. It returns the data
  // stream so that the caller goes on right after the version pair.
  BitWriter& d = w.record().data;
  write_node(w, k.node, owner);
  d.write_bit_long(k.value_90);
  d.write_bit_long(k.value_91);
  return d;
}

// The count precedes the values, so an empty list is the single value 0 and {7, 9} goes out as 2,
// 7, 9.
void write_int_list(BitWriter& d, const std::vector<std::int32_t>& values) {
  d.write_bit_long(static_cast<std::int32_t>(values.size()));
  for (std::int32_t v : values) d.write_bit_long(v);
}

// Visitor over the family's variant. Its operators are const yet write, since the writer is held
// by reference. An exact overload wins over the catch-all template at the end, so a new history
// kind needs both its own overload here and an entry in kHistoryKind; without the overload it
// compiles and writes no body.
struct HistoryTail {
  DwgObjectWriter& w;
  Handle owner;

  // The history object is not a node: it has no expression or node part, and the owner goes unused
  // here.
  void operator()(const ShHistory& h) const {
    BitWriter& d = w.record().data;
    d.write_bit_long(h.value_90);
    d.write_bit_long(h.value_91);
    // A hard owner, as the histories of other programs' files hold it.
    w.record().handles.write_handle(3, h.handle_360);
    d.write_bit_long(h.value_92);
    d.write_bit(h.flag_280);
    d.write_bit(h.flag_281);
  }
  // Shared by the box and the wedge, whose bodies have the same layout.
  void box(const ShBox& b) const {
    BitWriter& d = write_node_head(w, b, owner);
    d.write_bit_double(b.value_40);
    d.write_bit_double(b.value_41);
    d.write_bit_double(b.value_42);
  }
  void operator()(const ShBox& b) const { box(b); }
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
    // This integer stands between the first and second doubles. Fields carry no tags in the
    // record, so the order of the calls is the format.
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
    // A whole byte, unlike the bit-coded integers after it.
    d.write_byte(b.operation_280);
    d.write_bit_long(b.value_92);
    d.write_bit_long(b.value_93);
  }
  // Both counts of the last two lists come before either list, and the list of 42 comes last.
  void operator()(const ShFillet& f) const {
    BitWriter& d = write_node_head(w, f, owner);
    d.write_bit_long(f.value_92);
    write_int_list(d, f.values_94);
    // This list has its count directly before it, unlike the two below. With two values in
    // values_41, one in values_42 and three in values_43, the order is 2, the two of 41, 1, 3, the
    // three of 43, the one of 42.
    d.write_bit_long(static_cast<std::int32_t>(f.values_41.size()));
    for (double v : f.values_41) d.write_bit_double(v);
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
  void operator()(const ShBrep& b) const {
    write_node_head(w, b, owner);
    // The block writer takes the whole object writer, so the stream returned by the head is not
    // needed. The wireframe passed is a default one.
    write_object_acis_block(w, b.acis, ModelerWireframe{}, b.revision);
  }
  // A place without an entity holds its type code 0 alone.
  void entity(const std::optional<ShEmbeddedEntity>& e) const {
    // Static and const, so that the choice below binds a reference to one of two existing objects
    // and copies no entity.
    static const ShEmbeddedEntity kNone;
    write_embedded_source(w, e ? *e : kNone, owner, AbsentEmbeddedEntity::TypeOnly);
  }
  void entities(const std::vector<ShEmbeddedEntity>& list) const {
    // An empty list is its count 0 alone, whereas an absent single entity still writes a type
    // code.
    w.record().data.write_bit_long(static_cast<std::int32_t>(list.size()));
    for (const ShEmbeddedEntity& e : list) write_embedded_source(w, e, owner, AbsentEmbeddedEntity::TypeOnly);
  }
  // The sweep's values, flags, point and transforms come before its two entities.
  void sweep(const ShSweepBase& s) const {
    BitWriter& d = w.record().data;
    // The node and its version pair are written out here in the same order as write_node_head
    // gives them.
    write_node(w, s.node, owner);
    d.write_bit_long(s.value_90);
    d.write_bit_long(s.value_91);
    d.write_3bit_double(s.point_10);
    for (double v : {s.value_42, s.value_43, s.value_44, s.value_45, s.value_48, s.value_49}) d.write_bit_double(v);
    d.write_bit(s.flag_290);
    d.write_bit_short(s.value_70);
    d.write_bit_short(s.value_71);
    for (bool flag : {s.flag_292, s.flag_293, s.flag_294, s.flag_295, s.flag_296}) d.write_bit(flag);
    // Written by component because z alone has a flag that selects its coding; point_10 above goes
    // out in one call.
    d.write_bit_double(s.point_11.x);
    d.write_bit_double(s.point_11.y);
    d.write_bit_double_or_code_3(s.point_11.z, s.point_11_z_code_3);
    for (double v : s.matrix_46) d.write_bit_double(v);
    for (double v : s.matrix_47) d.write_bit_double(v);
    entity(s.entity_92);
    entity(s.entity_93);
  }
  void operator()(const ShSweep& s) const { sweep(s.base); }
  void operator()(const ShExtrusion& s) const { sweep(s.base); }
  // A loft has no subclass pair: its lists, its path and its options follow the node part.
  void operator()(const ShLoft& l) const {
    // No version pair follows the node, so write_node is called directly and the first list's
    // count comes next.
    BitWriter& d = w.record().data;
    write_node(w, l.node, owner);
    entities(l.entities_93);
    entities(l.entities_96);
    entity(l.entity_98);
    for (double v : {l.value_41, l.value_42, l.value_43, l.value_44}) d.write_bit_double(v);
    for (bool flag : l.flags_290) d.write_bit(flag);
    d.write_bit_long(l.value_70);
  }
  void operator()(const ShRevolve& r) const {
    BitWriter& d = write_node_head(w, r, owner);
    d.write_3bit_double(r.point_10);
    // Three separate fields are joined so that they are coded the same way as the point before
    // them.
    d.write_3bit_double(Vector3{r.value_11, r.value_21, r.value_31});
    for (double v : {r.value_40, r.value_41, r.value_43, r.value_44, r.value_45, r.value_46}) d.write_bit_double(v);
    d.write_bit(r.flag_290);
    d.write_bit(r.flag_291);
    entity(r.revolve_entity);
  }
  // Every other kind is not a history.
  template <class Other>
  void operator()(const Other&) const {}
};

// The test is for the exact type, so kinds that share a body, such as the box and wedge, are each
// named.
template <class T>
constexpr bool kHistoryKind =
    std::is_same_v<T, ShHistory> || std::is_same_v<T, ShBox> || std::is_same_v<T, ShWedge> ||
    std::is_same_v<T, ShSphere> || std::is_same_v<T, ShCylinder> || std::is_same_v<T, ShCone> ||
    std::is_same_v<T, ShPyramid> || std::is_same_v<T, ShTorus> || std::is_same_v<T, ShBoolean> ||
    std::is_same_v<T, ShFillet> || std::is_same_v<T, ShChamfer> || std::is_same_v<T, ShBrep> ||
    std::is_same_v<T, ShSweep> || std::is_same_v<T, ShExtrusion> || std::is_same_v<T, ShLoft> ||
    std::is_same_v<T, ShRevolve>;

}  // namespace

bool is_solid_history(const DynamicBlockData& data) {
  // The decay removes the const and reference of the visited value; with them no comparison in
  // kHistoryKind would match.
  return std::visit([](const auto& v) { return kHistoryKind<std::decay_t<decltype(v)>>; }, data);
}

// Each history kind has a body in HistoryTail, those with entities or modeler data included, so
// the answer equals is_solid_history.
bool solid_history_writable(const DynamicBlockData& data) { return is_solid_history(data); }

// For a member that is no history this writes nothing and reports nothing, so a caller that needs
// to know asks is_solid_history first.
void write_solid_history_tail(DwgObjectWriter& w, const DynamicBlockData& data, Handle owner) {
  std::visit(HistoryTail{w, owner}, data);
}

}  // namespace zaruziru
