// The solid-history kinds of the dynamic-block objects: the history record, and the node records of
// the primitives and operations a solid was built from (their node part, sweep base and embedded
// entities in solid_history_node.cpp).
#include <optional>
#include <variant>

#include <fmt/format.h>

#include "zaruziru/io/dxf/writer/objects/families/dynamic_block/dynamic_block_writer.hpp"
#include "zaruziru/io/dxf/writer/records/acis_text_writer.hpp"

namespace zaruziru {

namespace {

// Visitor that writes the solid-history kinds and returns true, or false with nothing written for
// a kind of another family. Most kinds go through node_kind, which puts out the shared node part
// and the markers, and then add their own values; sweep and extrusion leave the whole chain to
// write_sh_sweep_base. Codes such as 90 to 97 recur with other meanings from one subclass to the
// next, so the order of the writes is part of the format. The writer, the object and the notes are
// references into the record writer, which must outlive the visit.
struct SolidHistoryKinds {
  DynamicBlockRecordWriter& r;
  DxfStreamWriter& w;
  const DynamicBlockObject& object;
  NotificationList& notes;

  void node(const ShHistoryNode& n) const { write_sh_history_node(w, n); }
  void embedded(std::int32_t t, std::int32_t b, const ShEmbeddedEntity* entity) const {
    write_sh_embedded_entity(r, t, b, entity);
  }
  // Turns an empty optional into a null pointer, for which write_sh_embedded_entity still writes
  // zero groups in place of the entity.
  void embedded(std::int32_t t, std::int32_t b, const std::optional<ShEmbeddedEntity>& entity) const {
    write_sh_embedded_entity(r, t, b, entity ? &*entity : nullptr);
  }

  // The node, then the primitive marker when the kind has it, the kind's marker and its own 90, 91.
  template <class Kind>
  void node_kind(const Kind& k, bool primitive, std::string_view marker) const {
    // The node part has a 90 and a 91 of its own under its own marker, so it must be complete
    // before the kind's marker opens the next pair.
    node(k.node);
    if (primitive) w.write_string(100, kShPrimitiveMarker);
    w.write_string(100, marker);
    w.write_i32(90, k.value_90);
    w.write_i32(91, k.value_91);
  }


  // The history record is not a node: it has no evaluation expression and no node part, and starts
  // directly at its marker.
  bool operator()(const ShHistory& h) const {
    w.write_string(100, "AcDbShHistory");
    w.write_i32(90, h.value_90);
    w.write_i32(91, h.value_91);
    w.write_handle(360, h.handle_360);
    w.write_i32(92, h.value_92);
    w.write_byte(280, h.flag_280 ? 1 : 0);
    w.write_byte(281, h.flag_281 ? 1 : 0);
    return true;
  }
  // Shared by box and wedge, whose records differ only in the marker. The wedge needs its own
  // overload all the same, since the catch-all template would otherwise be the better match for
  // it.
  bool box(const ShBox& b, std::string_view marker) const {
    node_kind(b, true, marker);
    w.write_double(40, b.value_40);
    w.write_double(41, b.value_41);
    w.write_double(42, b.value_42);
    return true;
  }
  bool operator()(const ShBox& b) const { return box(b, "AcDbShBox"); }
  bool operator()(const ShWedge& b) const { return box(b, "AcDbShWedge"); }
  bool operator()(const ShSphere& s) const {
    node_kind(s, true, "AcDbShSphere");
    w.write_double(40, s.value_40);
    return true;
  }
  bool cylinder(const ShCylinder& c, std::string_view marker) const {
    node_kind(c, true, marker);
    w.write_double(40, c.value_40);
    w.write_double(41, c.value_41);
    w.write_double(42, c.value_42);
    w.write_double(43, c.value_43);
    return true;
  }
  bool operator()(const ShCylinder& c) const { return cylinder(c, "AcDbShCylinder"); }
  bool operator()(const ShCone& c) const { return cylinder(c, "AcDbShCone"); }
  bool operator()(const ShPyramid& p) const {
    node_kind(p, true, "AcDbShPyramid");
    w.write_double(40, p.value_40);
    w.write_i32(92, p.value_92);
    w.write_double(41, p.value_41);
    w.write_double(42, p.value_42);
    return true;
  }
  bool operator()(const ShTorus& t) const {
    node_kind(t, true, "AcDbShTorus");
    w.write_double(40, t.value_40);
    w.write_double(41, t.value_41);
    return true;
  }
  // Passes false for the primitive marker, as fillet and chamfer do: these are operations on
  // solids and not primitives.
  bool operator()(const ShBoolean& b) const {
    node_kind(b, false, "AcDbShBoolean");
    w.write_byte(280, b.operation_280);
    w.write_i32(92, b.value_92);
    w.write_i32(93, b.value_93);
    return true;
  }
  bool operator()(const ShBrep& b) const {
    node_kind(b, true, "AcDbShBrep");
    w.write_string(100, "AcDbModelerGeometry");
    const AcisTextForm form = write_coded_acis_text(w, b.acis);
    // Text that does not parse is still written, and the record still counts as handled; the
    // warning is the only sign of it.
    if (form == AcisTextForm::AsStored)
      notes.push(NotificationType::Warning,
                 fmt::format("{} {}: its ACIS text does not parse; it is written as stored", object.dxf_type_name,
                             object.handle.to_hex()));
    return true;
  }
  bool operator()(const ShFillet& f) const {
    node_kind(f, false, "AcDbShFillet");
    w.write_i32(92, f.value_92);
    w.write_i32(93, static_cast<std::int32_t>(f.values_94.size()));
    for (std::int32_t v : f.values_94) w.write_i32(94, v);
    w.write_i32(95, static_cast<std::int32_t>(f.values_41.size()));
    for (double v : f.values_41) w.write_double(41, v);
    // Both counts go out before either list, and the 43 list comes before the 42 list. With two
    // values in values_42 and three in values_43 the groups are 96 = 2, 97 = 3, three 43s, then
    // two 42s.
    w.write_i32(96, static_cast<std::int32_t>(f.values_42.size()));
    w.write_i32(97, static_cast<std::int32_t>(f.values_43.size()));
    for (double v : f.values_43) w.write_double(43, v);
    for (double v : f.values_42) w.write_double(42, v);
    return true;
  }
  bool operator()(const ShChamfer& c) const {
    node_kind(c, false, "AcDbShChamfer");
    w.write_i32(92, c.value_92);
    w.write_double(41, c.value_41);
    w.write_double(42, c.value_42);
    w.write_i32(93, static_cast<std::int32_t>(c.values_94.size()));
    for (std::int32_t v : c.values_94) w.write_i32(94, v);
    // Unlike the 95 of a fillet, this is a plain value and not the count of a list.
    w.write_i32(95, c.value_95);
    return true;
  }
  bool operator()(const ShSweep& s) const {
    // The base writes the node, the primitive marker, its own groups and last the marker passed
    // here, so a call to node_kind as well would write the node twice.
    write_sh_sweep_base(r, s.base, "AcDbShSweep");
    return true;
  }
  bool operator()(const ShExtrusion& s) const {
    write_sh_sweep_base(r, s.base, "AcDbShExtrusion");
    return true;
  }
  bool operator()(const ShLoft& l) const {
    node_kind(l, true, "AcDbShLoft");
    // Each entity list follows its own count, so an empty list leaves just a count of 0.
    w.write_i32(92, static_cast<std::int32_t>(l.entities_93.size()));
    for (const ShEmbeddedEntity& e : l.entities_93) embedded(93, 94, &e);
    w.write_i32(95, static_cast<std::int32_t>(l.entities_96.size()));
    for (const ShEmbeddedEntity& e : l.entities_96) embedded(96, 97, &e);
    // A single entity has no count: when it is absent, 98 and 99 are both written as 0 to hold its
    // place.
    embedded(98, 99, l.entity_98);
    for (const auto& [code, value] : {std::pair{41, l.value_41}, {42, l.value_42}, {43, l.value_43}, {44, l.value_44}})
      w.write_double(code, value);
    // The code follows the index: the flag at 0 goes under 290, the one at 2 under 292.
    for (std::size_t i = 0; i < l.flags_290.size(); ++i) w.write_bool(static_cast<std::int32_t>(290 + i), l.flags_290[i]);
    w.write_i16(70, static_cast<std::int16_t>(l.value_70));
    return true;
  }
  // The parameter hides the member r, but embedded is a member function and still reaches the
  // record writer.
  bool operator()(const ShRevolve& r) const {
    node_kind(r, true, "AcDbShRevolve");
    w.write_point3(10, r.point_10);
    // The x, y and z groups of one triple, written one by one because the record keeps them as
    // separate numbers.
    w.write_double(11, r.value_11);
    w.write_double(21, r.value_21);
    w.write_double(31, r.value_31);
    w.write_double(40, r.value_40);
    w.write_double(41, r.value_41);
    w.write_double(43, r.value_43);
    w.write_double(44, r.value_44);
    w.write_double(45, r.value_45);
    w.write_double(46, r.value_46);
    w.write_bool(290, r.flag_290);
    w.write_bool(291, r.flag_291);
    // Type code and bit count share code 90, type first. Without an entity a single 90 of 0 is
    // written, not two, because the codes are equal.
    embedded(90, 90, r.revolve_entity);
    return true;
  }

  // Takes the kinds that have no overload above; the false tells the caller that the record still
  // lacks its groups.
  template <class Other>
  bool operator()(const Other&) const {
    return false;
  }
};

}  // namespace

bool write_solid_history_kind(DynamicBlockRecordWriter& r) {
  return std::visit(SolidHistoryKinds{r, r.w, r.object, r.notes}, r.object.data);
}

}  // namespace zaruziru
