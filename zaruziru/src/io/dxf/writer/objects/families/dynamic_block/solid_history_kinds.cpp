// The solid-history kinds of the dynamic-block objects: the history record, and the node records of
// the primitives and operations a solid was built from, some with entities embedded in DWG form.
#include <algorithm>
#include <variant>

#include <fmt/format.h>

#include "io/dxf/writer/objects/families/dynamic_block/dynamic_block_writer.hpp"
#include "io/dxf/writer/records/acis_text_writer.hpp"
#include "io/dxf/writer/records/embedded_entity_writer.hpp"

namespace zaruziru {

namespace {

// Shared by node_kind and sweep_base, which place it at the same point, right after the node.
constexpr std::string_view kPrimitive = "AcDbShPrimitive";

struct SolidHistoryKinds {
  DxfStreamWriter& w;
  // Read for the record's data kind by the caller; in here it only supplies the type name and
  // handle for the warnings.
  const DynamicBlockObject& object;
  CadVersion version;
  NotificationList& notes;

  // Writes the layer that the node kinds start with. Its 90, 91 and 92 belong to the node marker;
  // the kinds reuse these codes under their own markers, so the node has to be complete before the
  // next marker.
  void node(const ShHistoryNode& n) const {
    write_eval_expr(w, eval_expr_part(n.expr));
    w.write_string(100, "AcDbShHistoryNode");
    w.write_i32(90, n.value_90);
    w.write_i32(91, n.value_91);
    for (double v : n.matrix) w.write_double(40, v);
    w.write_color(62, n.color);
    // Group 62 is written for every colour, and 420 is added only for an RGB one, to carry the
    // value that an index cannot hold.
    if (n.color.is_rgb()) w.write_i32(420, static_cast<std::int32_t>(n.color.true_color_value()));
    w.write_i32(92, n.value_92);
    w.write_handle(347, n.handle_347);
  }
  // The node, then the primitive marker when the kind has it, the kind's marker and its own 90, 91.
  template <class Kind>
  void node_kind(const Kind& k, bool primitive, std::string_view marker) const {
    node(k.node);
    if (primitive) w.write_string(100, kPrimitive);
    w.write_string(100, marker);
    w.write_i32(90, k.value_90);
    w.write_i32(91, k.value_91);
  }

  // An embedded entity: T with its DWG type code, B with its size in bits, its bytes under 310.
  // Without an entity T is 0, and B is 0 too when it has a code of its own: the reader counts the
  // B groups of a record by position.
  void embedded(std::int32_t t, std::int32_t b, const ShEmbeddedEntity* entity) const {
    // Stays empty when there is no entity and also when the encoding yields nothing; both cases
    // end in the zero groups below.
    std::optional<dwg::EncodedEmbeddedEntity> encoded;
    if (entity) {
      // A version without a known DWG generation is encoded as generation 4.
      const std::uint8_t generation = dwg_version_generation(version).value_or(4);
      EmbeddedSourceEncoding encoding = encode_embedded_source(*entity, generation, version);
      // The warning does not end the record: the groups after the entity are still written, so the
      // kind keeps its layout.
      if (encoding.unsupported)
        notes.push(NotificationType::Warning,
                   fmt::format("{} {}: its embedded {} cannot be written as DWG bits and is left out",
                               object.dxf_type_name, object.handle.to_hex(), encoding.unsupported->entity_type()));
      encoded = std::move(encoding.encoded);
    }
    if (!encoded) {
      w.write_i32(t, 0);
      // With codes 92 and 90 an absent entity gives 92 = 0 and 90 = 0. With 90 for both, a single
      // 90 = 0 is enough.
      if (b != t) w.write_i32(b, 0);
      return;
    }
    // The entities of a record share one run of bytes: each takes exactly the bytes its bits fill.
    // A bit count beyond the bytes held (kept bits of a made-up size) is cut to them, as the reader
    // cuts it.
    const std::uint64_t bits = std::min<std::uint64_t>(encoded->bit_count, std::uint64_t{encoded->bytes.size()} * 8);
    // Rounds up to whole bytes: 16 bits keep 2 bytes and 17 bits keep 3. After the cut above this
    // can only shorten the buffer, so no padding gets in.
    encoded->bytes.resize(static_cast<std::size_t>(bits / 8 + (bits % 8 != 0)));
    w.write_i32(t, static_cast<std::int32_t>(encoded->type_code));
    // A count above 2147483647 keeps its 32-bit pattern and appears as a negative number.
    w.write_i32(b, static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)));
    w.write_binary_chunks(310, encoded->bytes);
  }
  void embedded(std::int32_t t, std::int32_t b, const std::optional<ShEmbeddedEntity>& entity) const {
    // The argument is a plain pointer, so this picks the overload above and does not call itself.
    embedded(t, b, entity ? &*entity : nullptr);
  }

  bool operator()(const ShHistory& h) const {
    // The history record has no node layer and begins directly with its own marker.
    w.write_string(100, "AcDbShHistory");
    w.write_i32(90, h.value_90);
    w.write_i32(91, h.value_91);
    w.write_handle(360, h.handle_360);
    w.write_i32(92, h.value_92);
    w.write_byte(280, h.flag_280 ? 1 : 0);
    w.write_byte(281, h.flag_281 ? 1 : 0);
    return true;
  }
  bool box(const ShBox& b, std::string_view marker) const {
    node_kind(b, true, marker);
    w.write_double(40, b.value_40);
    w.write_double(41, b.value_41);
    w.write_double(42, b.value_42);
    return true;
  }
  bool operator()(const ShBox& b) const { return box(b, "AcDbShBox"); }
  // The wedge shares the box's layout but needs its own overload. Without it the catch-all
  // template would be a closer match than the ShBox overload, and the record would end after its
  // head. The cone is in the same position beside the cylinder.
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
    // The 32-bit 92 sits between 40 and 41, not after the doubles.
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
  bool operator()(const ShBoolean& b) const {
    // Booleans, fillets and chamfers pass false, so they go from the node to their own marker
    // without the primitive one.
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
    // The text has already been written at this point; the check only adds a notification.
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
    // These two lists differ from the ones before: both counts come first, then the 43 values,
    // then the 42 values. Two 42 values and one 43 value give 96 = 2, 97 = 1, 43, 42, 42.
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
    // A plain value here, whereas the fillet uses 95 as a count.
    w.write_i32(95, c.value_95);
    return true;
  }
  bool sweep_base(const ShSweepBase& s, std::string_view marker) const {
    // node_kind does not fit, because 90 and 91 belong to the sweep-base marker and the kind's own
    // marker comes last, with nothing after it.
    node(s.node);
    w.write_string(100, kPrimitive);
    w.write_string(100, "AcDbShSweepBase");
    w.write_i32(90, s.value_90);
    w.write_i32(91, s.value_91);
    w.write_point3(10, s.point_10);
    // Both entities put their size under 90, after the 90 already written above, so position alone
    // identifies them. If just the second exists, with 40 bits, the groups are 92 = 0, 90 = 0, 93
    // with its type, 90 = 40 and five bytes under 310.
    embedded(92, 90, s.entity_92);
    embedded(93, 90, s.entity_93);
    w.write_double(42, s.value_42);
    w.write_double(43, s.value_43);
    w.write_double(44, s.value_44);
    w.write_double(45, s.value_45);
    w.write_double(48, s.value_48);
    w.write_double(49, s.value_49);
    for (double v : s.matrix_46) w.write_double(46, v);
    for (double v : s.matrix_47) w.write_double(47, v);
    w.write_i16(70, s.value_70);
    w.write_i16(71, s.value_71);
    w.write_bool(290, s.flag_290);
    w.write_bool(292, s.flag_292);
    w.write_bool(293, s.flag_293);
    w.write_bool(294, s.flag_294);
    w.write_bool(295, s.flag_295);
    w.write_bool(296, s.flag_296);
    w.write_point3(11, s.point_11);
    w.write_string(100, marker);
    return true;
  }
  bool operator()(const ShSweep& s) const { return sweep_base(s.base, "AcDbShSweep"); }
  bool operator()(const ShExtrusion& s) const { return sweep_base(s.base, "AcDbShExtrusion"); }
  bool operator()(const ShLoft& l) const {
    node_kind(l, true, "AcDbShLoft");
    // Each list has its own count and its own pair of codes: 93 and 94 for the first, 96 and 97
    // for the second.
    w.write_i32(92, static_cast<std::int32_t>(l.entities_93.size()));
    for (const ShEmbeddedEntity& e : l.entities_93) embedded(93, 94, &e);
    w.write_i32(95, static_cast<std::int32_t>(l.entities_96.size()));
    for (const ShEmbeddedEntity& e : l.entities_96) embedded(96, 97, &e);
    return true;
  }
  bool operator()(const ShRevolve& r) const {
    node_kind(r, true, "AcDbShRevolve");
    w.write_point3(10, r.point_10);
    w.write_double(11, r.value_11);
    w.write_double(21, r.value_21);
    // The third coordinate is a constant and not read from the record.
    w.write_double(31, 0.0);
    w.write_double(40, r.value_40);
    w.write_double(41, r.value_41);
    w.write_double(43, r.value_43);
    w.write_double(44, r.value_44);
    w.write_double(45, r.value_45);
    w.write_double(46, r.value_46);
    w.write_bool(290, r.flag_290);
    w.write_bool(291, r.flag_291);
    // Type and size share code 90 here: a present entity writes it twice, an absent one once.
    embedded(90, 90, r.revolve_entity);
    return true;
  }

  template <class Other>
  bool operator()(const Other&) const {
    return false;
  }
};

}  // namespace

bool write_solid_history_kind(DynamicBlockRecordWriter& r) {
  // False means that the data is not a solid-history kind and that nothing was written.
  return std::visit(SolidHistoryKinds{r.w, r.object, r.version, r.notes}, r.object.data);
}

}  // namespace zaruziru
