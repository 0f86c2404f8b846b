// The objects of the associative framework: actions and networks with their dependencies,
// variables, action parameters, the 2D constraint group, the dimension association and the
// persistent-subentity managers.
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/associative_records.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/objects/object_names.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/assoc_action_bodies.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/constraint_groups.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/modeler_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"

namespace zaruziru {

namespace {

namespace surface = dwg::surface_body_kind;
namespace annotation = dwg::annotation_body_kind;
// Array item flags.
constexpr std::int32_t kArrayItemSecondTransform = 0x2;
constexpr std::int32_t kArrayItemFurtherHandle = 0x10;
// The array body version from which a body holds its parameters.
constexpr std::int32_t kBodyWithArrayParameters = 2;

// What follows an edge parameter's curve code: a fixed number of points (3BD) and values (BD) for a
// circular arc (11), an elliptical arc (17) and a line segment (23), an arc one value more from
// AC1027; a count of parts for a composite curve (47), each part its code and what follows that;
// nothing for any other code.
struct EdgeCurveLayout {
  int points = 0;
  int values = 0;
  bool composite = false;
};

constexpr EdgeCurveLayout edge_curve_layout(std::int32_t code, CadVersion version) {
  const int arc_value = version >= CadVersion::AC1027 ? 1 : 0;
  switch (code) {
    case 11: return {3, 3 + arc_value, false};
    case 17: return {3, 4 + arc_value, false};
    case 23: return {2, 0, false};
    case 47: return {0, 0, true};
    default: return {};
  }
}

// The curve's geometry as its code lays it out: the points and values kept (zeros for those
// missing, so that a reader finds every field the code announces), the parts of a composite curve.
// Where the reading stopped inside the curve (`cut`), the bits kept after it hold the parts not
// read, and a composite curve's stored count goes out. A composite curve deeper than a reader
// follows one is left to those bits.
constexpr int kMaxCurveDepth = 8;

void write_edge_curve(BitWriter& d, CadVersion version, const AssocEdgeCurve& curve, bool cut, int depth = 0) {
  const EdgeCurveLayout layout = edge_curve_layout(curve.code, version);
  if (layout.composite && depth >= kMaxCurveDepth) return;
  for (int i = 0; i < layout.points; ++i)
    d.write_3bit_double(static_cast<std::size_t>(i) < curve.points.size() ? curve.points[i] : Vector3{});
  for (int i = 0; i < layout.values; ++i)
    d.write_bit_double(static_cast<std::size_t>(i) < curve.values.size() ? curve.values[i] : 0.0);
  if (!layout.composite) return;
  d.write_bit_long(cut ? curve.part_count : static_cast<std::int32_t>(curve.parts.size()));
  for (const AssocEdgeCurve& part : curve.parts) {
    d.write_bit_long(part.code);
    write_edge_curve(d, version, part, cut, depth + 1);
  }
}

// Bits kept as stored, the first `count` bits of the bytes.
void write_kept_bits(BitWriter& d, std::span<const std::uint8_t> bytes, std::uint64_t count) {
  count = std::min<std::uint64_t>(count, std::uint64_t{bytes.size()} * 8);
  d.write_bytes(bytes.first(static_cast<std::size_t>(count / 8)));
  for (std::uint64_t i = count / 8 * 8; i < count; ++i) d.write_bit((bytes[i / 8] >> (7 - i % 8)) & 1);
}

struct AssocFields {
  DwgObjectWriter& w;
  Handle owner;

  BitWriter& d() const { return w.record().data; }
  BitWriter& h() const { return w.record().handles; }

  // The value without its type code.
  // A handle value goes out with the reference code its group code names: 330s soft pointers,
  // 340s hard pointers, 350s soft owners, 360s hard owners, the other handle codes hard pointers.
  static std::uint8_t value_handle_code(std::int16_t group_code) {
    if (group_code >= 330 && group_code <= 339) return 4;
    if (group_code >= 350 && group_code <= 359) return 2;
    if (group_code >= 360 && group_code <= 369) return 3;
    return 5;
  }
  void value_only(const AssocValue& v) const {
    std::visit(
        [this, &v](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, double>) d().write_bit_double(x);
          else if constexpr (std::is_same_v<T, std::int32_t>) d().write_bit_long(x);
          else if constexpr (std::is_same_v<T, std::int16_t>) d().write_bit_short(x);
          else if constexpr (std::is_same_v<T, std::uint8_t>) d().write_byte(x);
          else if constexpr (std::is_same_v<T, std::string>) w.write_text(x, owner);
          else if constexpr (std::is_same_v<T, Handle>) h().write_handle(value_handle_code(v.code), x);
        },
        v.value);
  }
  void typed_value(const AssocValue& v) const {
    d().write_bit_short(v.code);
    value_only(v);
  }
  // The parameters without their count (the caller writes it).
  void value_params(const std::vector<AssocValueParam>& params) const {
    for (const AssocValueParam& p : params) {
      d().write_bit_long(p.int32_1);
      w.write_text(p.name, owner);
      d().write_bit_long(p.int32_2);
      d().write_bit_long(static_cast<std::int32_t>(p.values.size()));
      for (const AssocValueEntry& e : p.values) {
        d().write_bit_short(e.value.code);
        value_only(e.value);
        h().write_handle(4, e.handle);
      }
      h().write_handle(4, p.soft_pointer);
    }
  }
  void refs(const std::vector<AssocHandleRef>& list) const {
    d().write_bit_long(static_cast<std::int32_t>(list.size()));
    for (const AssocHandleRef& r : list) {
      d().write_bit(r.owned);
      h().write_handle(r.owned ? 3 : 4, r.handle);
    }
  }
  void handle_list(const std::vector<Handle>& list, std::uint8_t code) const {
    d().write_bit_long(static_cast<std::int32_t>(list.size()));
    for (Handle x : list) h().write_handle(code, x);
  }
  void int_list(const std::vector<std::int32_t>& list) const {
    d().write_bit_long(static_cast<std::int32_t>(list.size()));
    for (std::int32_t v : list) d().write_bit_long(v);
  }
  void action(const AssocAction& a) const {
    d().write_bit_short(a.version);
    d().write_bit_long(a.int32_1);
    h().write_handle(4, a.soft_pointer);
    h().write_handle(3, a.hard_owner);
    d().write_bit_long(a.int32_2);
    d().write_bit_long(a.int32_3);
    refs(a.refs);
    if (a.version < 2) return;
    d().write_bit_short(0);
    handle_list(a.owned_handles, 3);
    d().write_bit_short(0);
    d().write_bit_long(static_cast<std::int32_t>(a.value_params.size()));
    value_params(a.value_params);
  }
  void dependency(const AssocDependency& x) const {
    d().write_bit_short(x.dependency_version);
    d().write_bit_long(x.int32_1);
    for (bool flag : {x.flag_1, x.flag_2, x.flag_3, x.flag_4}) d().write_bit(flag);
    d().write_bit_long(x.int32_2);
    // The object depended on and the two further pointers are soft pointers, the dependency body
    // a hard owner, as every dependency of the drawings of other programs holds them.
    h().write_handle(4, x.soft_pointer_1);
    d().write_bit(x.name.has_value());
    if (x.name) w.write_text(*x.name, owner);
    h().write_handle(4, x.soft_pointer_2);
    h().write_handle(4, x.soft_pointer_3);
    h().write_handle(3, x.hard_owner);
    d().write_bit_long(x.int32_3);
  }
  void param(const AssocActionParam& p) const {
    d().write_bit_short(static_cast<std::int16_t>(p.int32_1));
    if (w.version() >= CadVersion::AC1027) d().write_bit_long(p.int32_2);
    w.write_text(p.name, owner);
  }
  // The point-reference parameters carry the part after the owned parameters, the plain compound
  // parameter does not.
  void compound(const AssocCompoundActionParam& c, bool with_tail) const {
    param(c.param);
    d().write_bit_short(c.compound_version);
    d().write_bit_short(c.compound_int16);
    // The parameters are owned: hard owners, as the drawings of other programs hold them.
    handle_list(c.params, 3);
    if (!with_tail) return;
    const AssocCompoundTail t = c.tail.value_or(AssocCompoundTail{});
    d().write_bit_short(t.int16);
    d().write_bit_long(t.int32_1);
    // A soft pointer, as the drawings of other programs hold it.
    h().write_handle(4, t.soft_pointer_1);
    if (t.int32_1 == 0) return;
    h().write_handle(3, t.soft_pointer_2);
    d().write_bit_long(t.int32_2);
    h().write_handle(3, t.soft_pointer_3);
  }
  void single(const AssocActionParam& p, std::int32_t value, Handle dependency, std::int32_t closing) const {
    param(p);
    d().write_bit_long(value);
    h().write_handle(4, dependency);
    d().write_bit_long(closing);
  }
  void single(const AssocSingleDependencyParam& p) const { single(p.param, p.single_int32, p.single_pointer, p.kind_int32); }
  void view(const AssocViewParamBase& p) const { single(p.param, p.single_int32, p.single_pointer, p.object_int32); }

  void operator()(const AssocDependency& x) const { dependency(x); }
  void operator()(const AssocValueDependency& x) const {
    dependency(x.dependency);
    d().write_bit_long(x.value_int32);
    w.write_text(x.value_name, owner);
    typed_value(x.value);
  }
  // The subentity's id: before AC1027 its class name and values; from AC1027 a bit, the number
  // that stands for the class and the values. A dependency that holds no such number (read from a
  // DXF file or a record of an earlier version) has no values there.
  void operator()(const AssocGeomDependency& x) const {
    dependency(x.dependency);
    d().write_bit_short(x.geom_int16);
    d().write_bit(x.geom_flag);
    const bool coded = w.version() >= CadVersion::AC1027;
    if (coded) {
      d().write_bit(x.subent_id_flag);
    } else {
      w.write_text(x.subent_text, owner);
    }
    if (!coded || x.subent_class_code) {
      if (coded) d().write_bit_long(*x.subent_class_code);
      for (std::int32_t v : x.subent_values) d().write_bit_long(v);
    }
    d().write_bit(x.subent_flag);
  }
  void operator()(const AssocDimDependencyBody& b) const {
    d().write_bit_short(b.body_version);
    d().write_bit_short(b.dim_base_version);
    w.write_text(b.dim_text, owner);
    d().write_bit_short(b.dim_body_version);
  }
  void operator()(const AssocAction& a) const { action(a); }
  void operator()(const AssocNetwork& n) const {
    action(n.action);
    d().write_bit_short(n.network_version);
    d().write_bit_long(n.network_int32);
    refs(n.actions);
    handle_list(n.handles_330, 4);
  }
  // The fifth text is there when its flag is set.
  void operator()(const AssocVariable& v) const {
    action(v.action);
    d().write_bit_long(v.int32_1);
    for (const std::string* t : {&v.text_1, &v.text_2, &v.text_3, &v.text_4}) w.write_text(*t, owner);
    typed_value(v.value);
    d().write_bit(v.flag_1);
    if (v.flag_1) w.write_text(v.text_5, owner);
    d().write_bit(v.flag_2);
    d().write_bit_long(v.int32_2);
  }
  void operator()(const AssocActionParam& p) const { param(p); }
  void operator()(const AssocCompoundActionParam& c) const { compound(c, false); }
  void operator()(const AssocPointRefActionParam& p) const { compound(p.compound, true); }
  void operator()(const AssocOsnapPointRefActionParam& p) const {
    compound(p.compound, true);
    d().write_bit_short(p.osnap_int16);
    d().write_byte(p.osnap_int8);
    d().write_bit_double(p.osnap_real);
  }
  void operator()(const AssocPathActionParam& p) const {
    compound(p.compound, false);
    d().write_bit_long(p.path_int32);
  }
  void operator()(const AssocObjectActionParam& p) const { single(p); }
  void operator()(const AssocFaceActionParam& p) const {
    single(p);
    d().write_bit_long(p.face_int32);
  }
  void operator()(const AssocVertexActionParam& p) const {
    single(p);
    d().write_3bit_double(p.vertex_point);
  }
  // The wireframe read with the parameter, else an absent one; the handle after the ACIS block comes
  // with SAB data only.
  void operator()(const AssocAsmbodyActionParam& p) const {
    single(p);
    static const ModelerWireframe kAbsent;
    if (write_object_acis_block(w, p.body, p.wireframe ? *p.wireframe : kAbsent, p.revision))
      h().write_handle(4, p.body_handle);
  }
  // The curve code is followed by the curve's geometry: the geometry read with the parameter, or,
  // for a parameter without it (one read from DXF, or one whose code was changed), a curve of its
  // code with zero points and values and no parts.
  void operator()(const AssocEdgeActionParam& p) const {
    single(p);
    // A soft pointer, as the drawings of other programs hold it.
    h().write_handle(4, p.edge_pointer);
    d().write_bit(p.edge_flag);
    d().write_bit_long(p.edge_int32);
    if (p.geometry && p.geometry->curve.code == p.edge_int32) {
      write_edge_curve(d(), w.version(), p.geometry->curve, p.geometry->unread_curve_bits != 0);
      write_kept_bits(d(), p.geometry->unread_curve_bytes, p.geometry->unread_curve_bits);
    } else {
      AssocEdgeCurve zero;
      zero.code = p.edge_int32;
      write_edge_curve(d(), w.version(), zero, false);
    }
  }
  void operator()(const AssocViewRepActionParam& p) const {
    view(p);
    d().write_bit_short(p.view_int16);
  }
  void operator()(const AssocViewRepHatchActionParam& p) const {
    view(p);
    d().write_bit_short(p.hatch_int16);
    d().write_3bit_double(p.hatch_point);
    d().write_bit_long(p.hatch_int32_1);
    d().write_bit_long(p.hatch_int32_2);
  }
  void operator()(const AssocViewLabelActionParam& p) const {
    view(p);
    d().write_bit_short(p.label_int16_1);
    d().write_bit_short(p.label_int16_2);
    d().write_raw_point2(p.label_real_1, p.label_real_2);
    d().write_byte(p.label_int8);
  }
  void operator()(const AssocViewRepHatchManager& m) const {
    compound(m.compound, false);
    d().write_bit_short(m.manager_int16);
    d().write_bit_long(static_cast<std::int32_t>(m.hatch_entries.size()));
    for (const ViewRepHatchEntry& e : m.hatch_entries) {
      w.write_long_long(static_cast<std::uint64_t>(e.int64_1), owner);
      w.write_long_long(static_cast<std::uint64_t>(e.int64_2), owner);
      d().write_bit_long(e.entry_int32);
      h().write_handle(4, e.entry_pointer);
    }
  }
  // The parameter-based part of an action body, which files from AC1027 do not carry.
  void action_body_base(const AssocParamBasedActionBody& b) const {
    if (w.version() >= CadVersion::AC1027) return;
    d().write_bit_long(b.int32_1);
    d().write_bit_long(b.int32_2);
    handle_list(b.owned_handles, 3);
    d().write_bit_long(b.int32_3);
    d().write_bit_long(static_cast<std::int32_t>(b.value_params.size()));
    value_params(b.value_params);
  }
  // Network, patch, edge chamfer and edge fillet bodies end before the kind's own value.
  void operator()(const AssocPathBasedSurfaceActionBody& b) const {
    d().write_bit_long(b.body_version);
    action_body_base(b.param_based);
    d().write_bit_long(b.surface_int32_1);
    // A soft pointer, as the drawings of other programs hold it.
    h().write_handle(4, b.surface_pointer);
    d().write_bit(b.surface_flag_1);
    d().write_bit_long(b.surface_int32_2);
    d().write_bit(b.surface_flag_2);
    d().write_bit_short(b.surface_int16);
    d().write_bit_long(b.path_int32);
    if (b.surface_kind == surface::kNetwork || b.surface_kind == surface::kPatch || b.surface_kind == surface::kEdgeChamfer ||
        b.surface_kind == surface::kEdgeFillet)
      return;
    d().write_bit_long(b.kind_int32);
    switch (b.surface_kind) {
      case surface::kExtend: d().write_byte(b.kind_byte); break;
      case surface::kOffset:
      case surface::kRevolved: d().write_bit(b.kind_flags[0]); break;
      case surface::kTrim:
        d().write_bit(b.kind_flags[0]);
        d().write_bit(b.kind_flags[1]);
        d().write_bit_double(b.kind_real);
        break;
      case surface::kBlend:
        d().write_bit(b.kind_flags[0]);
        d().write_bit(b.kind_flags[1]);
        d().write_bit(b.kind_flags[2]);
        d().write_bit_short(b.kind_int16_1);
        d().write_bit(b.kind_flags[3]);
        d().write_bit(b.kind_flags[4]);
        d().write_bit_short(b.kind_int16_2);
        break;
      case surface::kFillet:
        d().write_bit_short(b.kind_int16_1);
        d().write_raw_point2(b.kind_points[0].x, b.kind_points[0].y);
        d().write_raw_point2(b.kind_points[1].x, b.kind_points[1].y);
        break;
      default: break;
    }
  }
  // The restore-state body and the multileader and dimension bodies.
  void operator()(const AssocActionBody& b) const {
    if (b.body_kind == annotation::kRestoreEntityState) {
      d().write_bit_long(b.restore_body_version);
      d().write_bit_long(b.kind_int32);
      h().write_handle(5, b.restore_pointer);
      return;
    }
    // From AC1024 the version is a BS and the body's value follows from AC1027 only.
    if (since(w.family(), R2010)) {
      d().write_bit_short(static_cast<std::int16_t>(b.body_version));
      if (w.version() >= CadVersion::AC1027) d().write_bit_long(b.body_int16);
    } else {
      d().write_bit_long(b.body_version);
      action_body_base(b.param_based);
      d().write_bit_long(b.body_int16);
    }
    // A soft pointer, as the drawings of other programs hold it.
    h().write_handle(4, b.body_pointer);
    if (b.body_kind == annotation::k3PointAngularDim || b.body_kind == annotation::kRotatedDim)
      d().write_bit_short(static_cast<std::int16_t>(b.kind_int32));
    else
      d().write_bit_long(b.kind_int32);
    if (b.body_kind == annotation::kMLeader) {
      d().write_bit_long(static_cast<std::int32_t>(b.leader_entries.size()));
      for (const AssocLeaderEntry& e : b.leader_entries) {
        d().write_bit_long(e.value);
        h().write_handle(5, e.handle);
      }
      return;
    }
    h().write_handle(4, b.dim_pointers[0]);
    h().write_handle(4, b.dim_pointers[1]);
    if (b.body_kind == annotation::k3PointAngularDim) h().write_handle(5, b.dim_pointers[2]);
  }
  // From body version 2 the body holds its parameters after their class name, without their
  // closing values.
  void array_body(const AssocArrayActionBody& b) const {
    d().write_bit_long(b.body_version);
    action_body_base(b.param_based);
    d().write_bit_long(b.array_int32);
    w.write_text(b.array_text, owner);
    if (b.body_version >= kBodyWithArrayParameters) array_parameters_head(b.parameters);
    for (double v : b.matrix) d().write_bit_double(v);
  }
  void operator()(const AssocArrayActionBody& b) const { array_body(b); }
  void operator()(const AssocArrayModifyActionBody& b) const {
    array_body(b);
    d().write_bit_short(b.modify_int16);
    d().write_bit_long(static_cast<std::int32_t>(b.modified_items.size()));
    for (const auto& item : b.modified_items)
      for (std::int32_t v : item) d().write_bit_long(v);
  }
  // The version, the items and their name. Each item: four values, the flags, the point or the
  // transform, the second transform (flag 0x2), the first handle when the item has one and the
  // further handle (flag 0x10).
  void array_parameters_head(const AssocArrayCommonParameters& p) const {
    d().write_bit_long(p.array_version);
    d().write_bit_long(static_cast<std::int32_t>(p.items.size()));
    w.write_text(p.array_name, owner);
    for (const AssocArrayItem& item : p.items) {
      for (std::int32_t v : {item.item_int32_1, item.item_int32_2, item.item_int32_3, item.item_int32_4, item.item_flags})
        d().write_bit_long(v);
      if (item.has_point)
        d().write_3bit_double(item.point);
      else
        for (double v : item.matrix_1) d().write_bit_double(v);
      if (item.item_flags & kArrayItemSecondTransform)
        for (double v : item.matrix_2.value_or(std::array<double, 16>{})) d().write_bit_double(v);
      if (item.item_pointer_1) h().write_handle(4, *item.item_pointer_1);
      if (item.item_flags & kArrayItemFurtherHandle) h().write_handle(4, item.item_pointer_2.value_or(Handle{}));
    }
  }
  void operator()(const AssocArrayCommonParameters& p) const {
    array_parameters_head(p);
    for (std::int32_t v : {p.int32_1, p.int32_2, p.int32_3}) d().write_bit_long(v);
  }
  void operator()(const AssocViewRepActionBody& b) const {
    d().write_bit_long(b.body_version);
    d().write_bit_short(b.view_body_int16);
    h().write_handle(3, b.view_body_owner);
    d().write_bit_long(b.view_body_int32);
    d().write_bit_double(b.view_body_real);
  }
  void point_ref(const OsnapPointRef& p, bool more) const {
    w.write_text(p.class_name, owner);
    d().write_byte(p.osnap_type);
    handle_list(p.main_objects, 4);
    if (p.osnap_type != 0) {
      d().write_bit_long(p.main_subent_type);
      d().write_bit_long(p.main_gs_marker);
      d().write_bit_long(static_cast<std::int32_t>(p.main_xrefs.size()));
      for (const std::string& x : p.main_xrefs) w.write_text(x, owner);
    }
    d().write_bit_double(p.near_param);
    d().write_3bit_double(p.osnap_point);
    if (p.osnap_type == 6 || p.osnap_type == 11) {
      // Soft pointers, as the main objects and as other programs' files hold them.
      handle_list(p.intersect_objects, 4);
      d().write_bit_long(p.intersect_subent_type);
      d().write_bit_long(p.intersect_gs_marker);
      d().write_bit_long(static_cast<std::int32_t>(p.intersect_xrefs.size()));
      for (const std::string& x : p.intersect_xrefs) w.write_text(x, owner);
    }
    d().write_bit(more);
  }
  // The slots the flags name, in order; a named slot without references still writes an empty one.
  void operator()(const DimAssoc& a) const {
    d().write_bit_long(a.associativity);
    d().write_bit(a.trans_space);
    d().write_byte(a.rotated_dim_type);
    h().write_handle(4, a.dimension);
    for (std::size_t slot = 0; slot < a.point_refs.size(); ++slot) {
      if ((a.associativity & (1 << slot)) == 0) continue;
      const std::vector<OsnapPointRef>& list = a.point_refs[slot];
      if (list.empty()) point_ref(OsnapPointRef{}, false);
      for (std::size_t i = 0; i < list.size(); ++i) point_ref(list[i], i + 1 < list.size());
    }
  }
  // The second list has no count of its own: it runs to the closing flag.
  void operator()(const AssocPersSubentManager& m) const {
    for (std::int32_t v : {m.int32_1, m.int32_2, m.int32_3, m.int32_4}) d().write_bit_long(v);
    int_list(m.values_1);
    d().write_bit_long(m.int32_5);
    for (std::int32_t v : m.values_2) d().write_bit_long(v);
    d().write_bit(m.flag_1);
  }
  void operator()(const PersSubentManager& m) const {
    for (std::int32_t v : {m.class_version, m.reserved_1, m.reserved_2, m.steps_declared, m.subentities_declared})
      d().write_bit_long(v);
    int_list(m.steps);
    if (m.subentities_declared != 0 || !m.subentities.empty()) int_list(m.subentities);
  }
  // --- The 2D constraint group ------------------------------------------------------------------

  void constraint_head(std::int32_t value, bool first, bool second) const {
    d().write_bit_long(value);
    d().write_bit(first);
    d().write_bit(second);
  }
  // The two handles are hard pointers, as other programs' files hold them.
  void explicit_constraint(const ConstraintHeader& c, std::uint8_t byte) const {
    constraint_head(c.int32_1, c.flag_1, c.flag_2);
    h().write_handle(5, c.hard_pointer_1);
    h().write_handle(5, c.hard_pointer_2);
    d().write_byte(byte);
  }
  // The point of a constrained point stands only beside a geometry handle.
  template <class Point>
  void constrained_point(const Point& p) const {
    h().write_handle(4, p.soft_pointer);
    d().write_bit_long(p.int32_1);
    if (!p.soft_pointer.is_null()) d().write_3bit_double(p.point_1.value_or(Vector3{}));
  }
  // Circles and arcs carry a fourth value from AC1027.
  void circle(const ConstrainedCircle& c) const {
    h().write_handle(4, c.soft_pointer);
    d().write_bit_long(c.int32_1);
    for (const Vector3* p : {&c.point_1, &c.point_2, &c.point_3}) d().write_3bit_double(*p);
    for (double v : {c.real_1, c.real_2, c.real_3}) d().write_bit_double(v);
    if (w.version() >= CadVersion::AC1027) d().write_bit_double(c.real_4);
  }
  void ellipse(const ConstrainedEllipse& e) const {
    constraint_head(e.int32_1, e.flag_1, e.flag_2);
    d().write_3bit_double(e.point_1);
    d().write_3bit_double(e.point_2);
    d().write_bit_double(e.real_1);
  }
  // `datum_parallel`: a horizontal or vertical constraint, which holds its datum line's id always.
  void node_data(const ConstraintNodeData& data, bool datum_parallel) const {
    std::visit(
        [this, datum_parallel](const auto& n) {
          using T = std::decay_t<decltype(n)>;
          if constexpr (std::is_same_v<T, GeometricConstraint>) {
            constraint_head(n.int32_1, n.flag_1, n.flag_2);
          } else if constexpr (std::is_same_v<T, ParallelConstraint>) {
            constraint_head(n.int32_1, n.flag_1, n.flag_2);
            // The option, only when its flag (the first) is set; a datum line's id always.
            if (n.flag_1 || datum_parallel) d().write_bit_long(n.int32_2);
          } else if constexpr (std::is_same_v<T, AngleConstraint> || std::is_same_v<T, RadiusDiameterConstraint>) {
            explicit_constraint(n, n.int8_1);
          } else if constexpr (std::is_same_v<T, DistanceConstraint>) {
            explicit_constraint(n, n.int8_1);
            if (n.int8_1 != 0) d().write_3bit_double(n.point_1.value_or(Vector3{}));
          } else if constexpr (std::is_same_v<T, ConstrainedImplicitPoint>) {
            constrained_point(n);
            d().write_byte(n.int8_1);
            d().write_bit_long(n.int32_2);
            d().write_bit_long(n.int32_3);
          } else if constexpr (std::is_same_v<T, ConstrainedPoint>) {
            constrained_point(n);
          } else if constexpr (std::is_same_v<T, ConstrainedLine>) {
            h().write_handle(4, n.soft_pointer);
            d().write_bit_long(n.int32_1);
            d().write_3bit_double(n.point_1);
            d().write_3bit_double(n.point_2);
          } else if constexpr (std::is_same_v<T, ConstrainedBoundedLine>) {
            h().write_handle(4, n.soft_pointer);
            d().write_bit_long(n.int32_1);
            d().write_3bit_double(n.point_1);
            d().write_3bit_double(n.point_2);
            d().write_bit(n.flag_1);
            d().write_3bit_double(n.point_3);
            d().write_3bit_double(n.point_4);
          } else if constexpr (std::is_same_v<T, ConstrainedArc>) {
            circle(n);
            d().write_3bit_double(n.point_4);
            d().write_3bit_double(n.point_5);
          } else if constexpr (std::is_same_v<T, ConstrainedCircle>) {
            circle(n);
          } else if constexpr (std::is_same_v<T, ConstrainedBoundedEllipse>) {
            ellipse(n);
            d().write_3bit_double(n.point_3);
            d().write_3bit_double(n.point_4);
          } else if constexpr (std::is_same_v<T, ConstrainedEllipse>) {
            ellipse(n);
          }
        },
        data);
  }
  // The node's id, its byte (before its list up to AC1024, behind it from AC1027), its list and
  // the fields of its kind.
  void node_body(const ConstraintGroupNode& n) const {
    d().write_bit_long(n.node_id);
    if (w.version() <= CadVersion::AC1024) d().write_byte(n.node_byte);
    int_list(n.node_ints);
    if (w.version() >= CadVersion::AC1027) d().write_byte(n.node_byte);
    node_data(n.node_data,
              constraint_node_kind_of(n.class_name) == dwg::constraint_node_kind::kDatumParallelConstraint);
  }
  // Up to AC1024 each node leads with its class name. From AC1027 the first node is written short
  // (its id, its list and whether its byte is set), then the class names of the other nodes once
  // each (letter case aside), an index record per other node and the other nodes; the count in
  // the head is that of the other nodes, as other programs' files have it.
  void operator()(const Assoc2dConstraintGroup& g) const {
    action(g.action);
    d().write_bit_long(g.group_int32);
    d().write_bit(g.group_flag);
    for (const Vector3& p : g.points) d().write_3bit_double(p);
    h().write_handle(3, g.hard_owner);
    handle_list(g.owned_handles, 3);
    const bool listed = w.version() >= CadVersion::AC1027;
    // A group read from an older layout has no short first node: every node is named, and each
    // goes into the index behind an empty first node.
    const bool first_short = g.nodes.empty() || g.nodes.front().class_name.empty();
    // From AC1027 the count is that of the indexed nodes, the short first node aside.
    const auto count = static_cast<std::int32_t>(g.nodes.size() - (listed && first_short && !g.nodes.empty() ? 1 : 0));
    d().write_bit_long(listed && count > 0 ? g.listed_node_count.value_or(count) : count);
    if (count == 0) {
      // A group of its short node alone has no place for it from AC1027.
      if (!g.nodes.empty()) w.note(owner, "a constraint group's only node, its short first one, was left out");
      return;
    }
    if (!listed) {
      d().write_bit_long(count);
      for (const ConstraintGroupNode& n : g.nodes) {
        w.write_text(n.class_name, owner);
        node_body(n);
      }
      return;
    }
    const ConstraintGroupNode& first = g.nodes.front();
    const std::size_t from = first_short ? 1 : 0;
    d().write_bit_long(first_short ? first.node_id : 0);
    int_list(first_short ? first.node_ints : std::vector<std::int32_t>{});
    d().write_bit(first_short && first.node_byte != 0);
    std::vector<std::string_view> names;
    std::vector<std::int32_t> positions;
    for (std::size_t i = from; i < g.nodes.size(); ++i) {
      const std::string_view name = g.nodes[i].class_name;
      auto it = std::find_if(names.begin(), names.end(), [&](std::string_view n) { return ascii_iequals(n, name); });
      if (it == names.end()) it = names.insert(names.end(), name);
      positions.push_back(static_cast<std::int32_t>(it - names.begin()) + 1);
    }
    d().write_bit_long(static_cast<std::int32_t>(names.size()));
    for (std::string_view name : names) w.write_text(name, owner);
    d().write_bit_long(count);
    for (std::size_t i = from; i < g.nodes.size(); ++i) {
      d().write_bit(false);
      d().write_bit_long(positions[i - from]);
      d().write_bit_long(g.nodes[i].node_id);
    }
    for (std::size_t i = from; i < g.nodes.size(); ++i) node_body(g.nodes[i]);
  }
  // A kind the document does not know: the record is the head alone.
  void operator()(const AssocUnrecognised&) const {}
};

}  // namespace

std::string_view associative_record_class(const AssociativeObject& object, const DxfClassList& drawing_classes) {
  if (drawing_classes.get(object.dxf_type_name)) return object.dxf_type_name;
  if (const DxfClass* prefixed = drawing_classes.get("ACDB" + canonical_object_name(object.dxf_type_name)))
    return prefixed->dxf_name;
  return object.dxf_type_name;
}

void write_associative_body(DwgObjectWriter& w, const AssociativeObject& object) {
  std::visit(AssocFields{w, object.handle}, object.data);
}

}  // namespace zaruziru
