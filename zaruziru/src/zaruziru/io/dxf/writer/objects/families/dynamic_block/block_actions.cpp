// The action kinds of the dynamic-block objects, each after the family head: move, flip, rotate,
// scale, array, lookup, stretch and polar stretch.
#include <variant>

#include "zaruziru/io/dxf/writer/objects/families/dynamic_block/dynamic_block_writer.hpp"

namespace zaruziru {

namespace {

// Visitor over the object's data. An overload for an action kind writes its layers from the base
// outwards, each opened by its 100 marker, and returns true; the template at the end returns false
// without writing, so the caller can try the next group. The stored object is kept for the kinds
// that share a body and take their marker from it.
struct ActionKinds {
  DxfStreamWriter& w;
  const DynamicBlockObject& object;

  bool operator()(const BlockMoveAction& a) const {
    write_block_action(w, a.action);
    w.write_string(100, "AcDbBlockMoveAction");
    // Two connections are written whatever the list holds: ids under 92 and 93, then names under
    // 301 and 302. A missing one goes out empty and a third would be dropped.
    write_block_connections(w, a.connections, 2, 92, 301);
    w.write_double(140, a.value_140);
    w.write_double(141, a.value_141);
    // A constant, not a stored value.
    w.write_byte(280, 1);
    return true;
  }
  bool operator()(const BlockFlipAction& a) const {
    write_block_action(w, a.action);
    w.write_string(100, "AcDbBlockFlipAction");
    // All stored connections are written, with no count before them; the codes rise by one per
    // entry, so the list length decides which codes appear.
    write_block_connections(w, a.connections, a.connections.size(), 92, 301);
    return true;
  }
  // Shared by rotation and scale, which differ only in the stored marker. The base layer numbers
  // its own connections from 92 and 301, so with two of them there these continue at 94 and 303.
  bool with_base_point(const BlockActionWithBasePt& base, const std::vector<ConnectionEntry>& connections) const {
    write_block_action_with_base_point(w, base);
    w.write_string(100, object.subclass_marker);
    write_block_connections(w, connections, connections.size(), 94, 303);
    return true;
  }
  bool operator()(const BlockRotationAction& a) const { return with_base_point(a.base, a.connections); }
  bool operator()(const BlockScaleAction& a) const { return with_base_point(a.base, a.connections); }
  bool operator()(const BlockArrayAction& a) const {
    write_block_action(w, a.action);
    w.write_string(100, "AcDbBlockArrayAction");
    write_block_connections(w, a.connections, a.connections.size(), 92, 301);
    w.write_double(140, a.value_140);
    w.write_double(141, a.value_141);
    return true;
  }
  bool operator()(const BlockLookupAction& a) const {
    write_block_action(w, a.action);
    w.write_string(100, "AcDbBlockLookupAction");
    // Both counts go out as stored; they are not worked out from the texts or the entries, so
    // whoever changes those lists must keep the counts in step.
    w.write_i32(92, a.count_92);
    w.write_i32(93, a.count_93);
    for (const std::string& text : a.texts) w.write_string(302, text);
    w.write_string(301, "");
    // The codes start again at 94 and 303 for each entry, so only the order of the groups tells
    // one entry from the next, and 282 and 281 close an entry.
    for (const LookupActionEntry& e : a.entries) {
      write_block_connections(w, e.connections, e.connections.size(), 94, 303);
      w.write_byte(282, e.flag_282 ? 1 : 0);
      w.write_byte(281, e.flag_281 ? 1 : 0);
    }
    w.write_byte(280, a.flag_280 ? 1 : 0);
    return true;
  }
  // The entities a stretch moves, each with the indexes of its moving points, then the node groups;
  // the indexes under `index_code` and the node ids under `node_code`.
  void write_stretch_entries(const std::vector<StretchEntityEntry>& entity_entries,
                             const std::vector<StretchNodeEntry>& node_entries, std::int32_t index_code,
                             std::int32_t node_code) const {
    // The counts are narrowed to 16 bits, so a list must stay within 32767 entries for its count
    // to be right.
    w.write_i16(73, short_count(entity_entries.size()));
    for (const StretchEntityEntry& e : entity_entries) {
      w.write_handle(331, e.handle);
      w.write_i16(74, short_count(e.indices.size()));
      for (std::int32_t i : e.indices) w.write_i32(index_code, i);
    }
    w.write_i16(75, short_count(node_entries.size()));
    for (const StretchNodeEntry& e : node_entries) {
      w.write_i32(node_code, e.id);
      w.write_i16(76, short_count(e.indices.size()));
      // These use the same code as the entities' indexes above; the counts under 74 and 76 and the
      // order of writing keep the two apart.
      for (std::int32_t i : e.indices) w.write_i32(index_code, i);
    }
  }
  bool operator()(const BlockStretchAction& a) const {
    write_block_action(w, a.action);
    w.write_string(100, "AcDbBlockStretchAction");
    // Like the move action, fixed at two connections, which keeps 92 and 93 clear of the 94 and 95
    // used for the indexes and node ids below.
    write_block_connections(w, a.connections, 2, 92, 301);
    w.write_i16(72, short_count(a.points.size()));
    for (const Vector2& p : a.points) w.write_point2(1011, p);
    write_stretch_entries(a.entity_entries, a.node_entries, 94, 95);
    w.write_double(140, a.value_140);
    w.write_double(141, a.value_141);
    return true;
  }
  // As a stretch action, with the entities that only turn after the node groups; its six connections
  // take the codes 92 to 97, its indexes and node ids go under 98 and 99.
  bool operator()(const BlockPolarStretchAction& a) const {
    write_block_action(w, a.action);
    w.write_string(100, "AcDbBlockPolarStretchAction");
    write_block_connections(w, a.connections, a.connections.size(), 92, 301);
    w.write_i16(72, short_count(a.points.size()));
    // The points go under 10 here, but under 1011 in the plain stretch action.
    for (const Vector2& p : a.points) w.write_point2(10, p);
    write_stretch_entries(a.entity_entries, a.node_entries, 98, 99);
    w.write_i16(77, short_count(a.rotated_handles.size()));
    for (Handle h : a.rotated_handles) w.write_handle(332, h);
    w.write_double(140, a.value_140);
    w.write_double(141, a.value_141);
    w.write_double(142, a.value_142);
    return true;
  }

  // Overload resolution prefers the exact overloads above, so this takes just the types that have
  // none. A new action kind without its own overload would land here and be reported as not an
  // action.
  template <class Other>
  bool operator()(const Other&) const {
    return false;
  }
};

}  // namespace

// False means that the data belongs to another group and that nothing has been written.
bool write_block_action_kind(DynamicBlockRecordWriter& r) {
  return std::visit(ActionKinds{r.w, r.object}, r.object.data);
}

}  // namespace zaruziru
