// Objects of the associative framework written as DWG and read back by our own reader, a table of
// one object per kind with a value in every field.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "../support/object_map_entries.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/bit_writer.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "zaruziru/io/dxf/writer/dxf_writer.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "round_trip_support.hpp"
#include "checksum_verifier.hpp"
#include "../support/dwg_drawing_sections.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace associative_records_test {

// The name becomes the object's DXF type name and so picks its class; the data picks the record
// layout. The view refers to string literals, which outlive the table.
struct AssocCase {
  std::string_view name;
  AssocData data;
};

// Builds an action whose integers differ from one another, with one reference of either ownership
// flag, the second of them to the null handle. Owned handles and value parameters are filled from
// action version 2 on, so a version 1 action in the table covers the form without them.
AssocAction action(std::int16_t version, Handle entity) {
  AssocAction a;
  a.version = version;
  a.int32_1 = 3;
  a.soft_pointer = entity;
  a.int32_2 = 4;
  a.int32_3 = 5;
  a.refs = {AssocHandleRef{entity, false}, AssocHandleRef{Handle{}, true}};
  if (version >= 2) {
    a.owned_handles = {entity};
    AssocValueParam p;
    p.int32_1 = 1;
    p.name = "Distance";
    p.int32_2 = 2;
    // The number beside a value is a DXF group code and agrees with the type held: 40 with a real
    // and 1 with a text. The second entry has a null handle, so the pair also covers a value that
    // refers to nothing.
    p.values = {AssocValueEntry{AssocValue{40, 2.5}, entity}, AssocValueEntry{AssocValue{1, std::string("x")}, Handle{}}};
    p.soft_pointer = entity;
    a.value_params = {p};
  }
  return a;
}

// Builds the dependency part that the plain, value and geometry dependencies of the table share.
// int32_2 is negative to cover the sign, and the name is set on request, so dependencies with and
// without one are both written.
AssocDependency dependency(Handle entity, bool named) {
  AssocDependency x;
  x.dependency_version = 2;
  x.int32_1 = 7;
  x.flag_1 = true;
  x.flag_3 = true;
  x.int32_2 = -1;
  x.soft_pointer_1 = entity;
  if (named) x.name = "dep";
  x.soft_pointer_3 = entity;
  x.int32_3 = 9;
  return x;
}

// The parameter version comes from the caller because it depends on the drawing's version. The
// tail is optional: with tail false it stays empty, and the record has to come back without one.
AssocCompoundActionParam compound(Handle entity, bool tail, std::int32_t param_version) {
  AssocCompoundActionParam c;
  c.param = AssocActionParam{2, param_version, "compound"};
  c.compound_version = 1;
  c.compound_int16 = 3;
  c.params = {entity, entity};
  if (tail) c.tail = AssocCompoundTail{4, 1, entity, entity, 6, Handle{}};
  return c;
}

// Builds the table for one version. The test compares what is read with what was put in, field by
// field, so an entry may hold only values that a record of that version can give back. That is why
// several entries below depend on the version; a field set for a version that doesn't store it
// would fail the comparison.
std::vector<AssocCase> cases(Handle entity, CadVersion version) {
  const std::int32_t param_version = version >= CadVersion::AC1027 ? 8 : 0;
  std::vector<AssocCase> out;
  out.push_back({"ACDBASSOCDEPENDENCY", dependency(entity, true)});
  // The inner dependency is unnamed, so the name d1 belongs to the value dependency itself and
  // can't be mistaken for the inner one.
  out.push_back({"ACDBASSOCVALUEDEPENDENCY", AssocValueDependency{dependency(entity, false), 3, "d1", AssocValue{90, std::int32_t{12}}}});
  {
    AssocGeomDependency g;
    g.dependency = dependency(entity, false);
    g.geom_int16 = 2;
    g.geom_flag = true;
    // The sub-entity id: before AC1027 its class text, from AC1027 a bit and a number for the class;
    // its values either way.
    if (version < CadVersion::AC1027) {
      g.subent_text = "edge";
    } else {
      g.subent_id_flag = true;
      g.subent_class_code = 7;
    }
    // The middle number is negative, so the values have to be read back with their sign.
    g.subent_values = {0, -1003, 3};
    g.subent_flag = true;
    out.push_back({"ACDBASSOCGEOMDEPENDENCY", g});
  }
  out.push_back({"ACDBASSOCDIMDEPENDENCYBODY", AssocDimDependencyBody{1, 2, "d2", 3}});
  out.push_back({"ACDBASSOCACTION", action(1, entity)});
  {
    AssocNetwork n;
    n.action = action(2, entity);
    n.network_version = 1;
    n.network_int32 = 6;
    n.actions = {AssocHandleRef{entity, true}};
    n.handles_330 = {entity};
    out.push_back({"ACDBASSOCNETWORK", n});
  }
  {
    AssocVariable v;
    v.action = action(2, entity);
    v.int32_1 = 1;
    v.text_1 = "d1";
    v.text_2 = "=10";
    // An empty text between filled ones: it still has to take its place, or the texts after it
    // would move up by one.
    v.text_3 = "";
    v.text_4 = "note";
    v.value = AssocValue{40, 10.0};
    v.flag_1 = true;
    v.text_5 = "fifth";
    v.flag_2 = true;
    v.int32_2 = 4;
    out.push_back({"ACDBASSOCVARIABLE", v});
  }
  out.push_back({"ACDBASSOCACTIONPARAM", AssocActionParam{1, param_version, "param"}});
  out.push_back({"ACDBASSOCCOMPOUNDACTIONPARAM", compound(entity, false, param_version)});
  {
    AssocCompoundActionParam c = compound(entity, true, param_version);
    out.push_back({"ACDBASSOCPOINTREFACTIONPARAM", AssocPointRefActionParam{c}});
    out.push_back({"ACDBASSOCOSNAPPOINTREFACTIONPARAM", AssocOsnapPointRefActionParam{c, 5, 6, 0.5}});
    // The two entries above hold their own copies of c with the tail. Dropping it afterwards gives
    // the path parameter and the hatch manager the form without one, so this line has to stay
    // between the two pairs.
    c.tail.reset();
    out.push_back({"ACDBASSOCPATHACTIONPARAM", AssocPathActionParam{c, 7}});
    out.push_back({"ACDBASSOCVIEWREPHATCHMANAGER", AssocViewRepHatchManager{c, 2, {ViewRepHatchEntry{1, 2, 3, entity}}}});
  }
  const AssocActionParam head{2, param_version, "single"};
  {
    AssocObjectActionParam p;
    p.param = head;
    p.single_int32 = 3;
    p.single_pointer = entity;
    p.kind_int32 = 4;
    out.push_back({"ACDBASSOCOBJECTACTIONPARAM", p});
    AssocFaceActionParam f;
    // Assigning through the base reference copies the shared single-dependency part of p and
    // leaves the fields of the derived type to the lines after it. The vertex, edge and body
    // parameters below are started in the same way.
    static_cast<AssocSingleDependencyParam&>(f) = p;
    f.face_int32 = 5;
    out.push_back({"ACDBASSOCFACEACTIONPARAM", f});
    AssocVertexActionParam v;
    static_cast<AssocSingleDependencyParam&>(v) = p;
    v.vertex_point = {1, 2, 3};
    out.push_back({"ACDBASSOCVERTEXACTIONPARAM", v});
    // Curve codes with a fixed geometry layout, a composite curve, one cut where the reading stopped
    // at a part of another kind (its count and the bits after the stop kept), one of another kind
    // with its bits, and none.
    const auto curve = [](std::int32_t code, std::vector<Vector3> points, std::vector<double> values,
                          std::vector<AssocEdgeCurve> parts = {}) {
      AssocEdgeCurve c;
      c.code = code;
      c.points = std::move(points);
      c.values = std::move(values);
      // The count is taken before parts is moved from on the next line; in the other order it
      // would describe a vector that has already given up its contents.
      c.part_count = static_cast<std::int32_t>(parts.size());
      c.parts = std::move(parts);
      return c;
    };
    // The bits argument tells how many bits of the bytes are meant, since the unread rest of a
    // curve need not end on a byte. The case with 17 bits below passes three bytes, of which the
    // third contributes a single bit.
    const auto geometry = [](AssocEdgeCurve c, std::vector<std::uint8_t> bytes = {}, std::uint64_t bits = 0) {
      AssocEdgeGeometry g;
      g.curve = std::move(c);
      g.unread_curve_bytes = std::move(bytes);
      g.unread_curve_bits = bits;
      return g;
    };
    const AssocEdgeCurve line = curve(23, {{1, 2, 0}, {0.5, 0.5, 0}}, {});
    // From AC1027 an arc holds one value more after its angles.
    const auto arc_values = [version](std::vector<double> values) {
      if (version >= CadVersion::AC1027) values.push_back(0.125);
      return values;
    };
    const AssocEdgeCurve arc = curve(11, {{5, 6, 0}, {0, 0, 1}, {1, 0, 0}}, arc_values({2.0, 0.5, 1.5}));
    const AssocEdgeCurve ellipse = curve(17, {{1, 1, 1}, {2, 0, 0}, {0, 1, 0}}, arc_values({2.0, 1.0, 0.25, 3.0}));
    // A composite that holds two parts, the second of a kind without geometry of its own. The
    // helper has set the count to 2, so the next line raises it to 3, the number the record
    // announces, to show that reading stopped before the third part.
    AssocEdgeCurve cut = curve(47, {}, {}, {line, curve(42, {}, {})});
    cut.part_count = 3;
    struct EdgeCase {
      std::uint8_t kind;
      AssocEdgeGeometry geometry;
    };
    // Pairs a curve kind with its geometry: 1 for the arc, 2 for the ellipse, 4 for the line, 5
    // for the curve kept as bits, and 0 for the composites and the empty curve.
    const EdgeCase edges[] = {
        {1, geometry(arc)},
        {2, geometry(ellipse)},
        {4, geometry(line)},
        {0, geometry(curve(47, {}, {}, {line, arc, ellipse}))},
        {0, geometry(cut, {0xC3, 0x5A, 0x80}, 17)},
        {5, geometry(curve(42, {}, {}), {0xA5, 0x40}, 10)},
        {0, geometry(curve(0, {}, {}))},
    };
    for (const EdgeCase& edge : edges) {
      AssocEdgeActionParam e;
      static_cast<AssocSingleDependencyParam&>(e) = p;
      e.edge_pointer = entity;
      e.edge_flag = true;
      // Repeats the code of the curve, so the number stored in the parameter and the geometry
      // agree in each of the cases.
      e.edge_int32 = edge.geometry.curve.code;
      e.curve_kind = edge.kind;
      e.geometry = edge.geometry;
      out.push_back({"ACDBASSOCEDGEACTIONPARAM", e});
    }
    // From AC1027 the record has no place for the body's ACIS data.
    AssocAsmbodyActionParam body;
    static_cast<AssocSingleDependencyParam&>(body) = p;
    if (version < CadVersion::AC1027) body.body.sat_text = "a b\n";
    // The wireframe is optional, so it has to be given a value before the lines below may reach
    // into it.
    body.wireframe = ModelerWireframe{};
    body.wireframe->present = true;
    body.wireframe->isoline_count = 2;
    body.wireframe->isolines_present = true;
    body.wireframe->wires = {ModelerWire{2, 1, 5, 0, {{1, 2, 3}}}};
    out.push_back({"ACDBASSOCASMBODYACTIONPARAM", body});
  }
  {
    AssocViewRepActionParam p;
    p.param = head;
    p.single_int32 = 1;
    p.single_pointer = entity;
    p.object_int32 = 2;
    p.view_int16 = 3;
    p.view_param_kind = 2;
    out.push_back({"ACDBASSOCVIEWSYMBOLACTIONPARAM", p});
    AssocViewLabelActionParam l;
    // The view label and the hatch parameter take over the shared view part of p and then set
    // their own fields, so a difference in one of those alone points at the derived part of the
    // record.
    static_cast<AssocViewParamBase&>(l) = p;
    l.label_int16_1 = 4;
    l.label_int16_2 = 5;
    l.label_real_1 = 0.5;
    l.label_real_2 = 1.5;
    l.label_int8 = 6;
    out.push_back({"ACDBASSOCVIEWLABELACTIONPARAM", l});
    AssocViewRepHatchActionParam h;
    static_cast<AssocViewParamBase&>(h) = p;
    h.hatch_int16 = 7;
    h.hatch_point = {0, 0, 1};
    h.hatch_int32_1 = 8;
    h.hatch_int32_2 = 9;
    out.push_back({"ACDBASSOCVIEWREPHATCHACTIONPARAM", h});
  }
  out.push_back({"ACDBASSOCVIEWREPACTIONBODY", AssocViewRepActionBody{2, 3, entity, 4, 0.25}});
  {
    DimAssoc a;
    a.dimension = entity;
    // Bits 0 and 2 are set, and they match the two slots filled below, point_refs[0] and
    // point_refs[2]. Changing the mask means changing the slots with it.
    a.associativity = 0b0101;
    a.rotated_dim_type = 2;
    OsnapPointRef first;
    first.class_name = "AcDbOsnapPointRef";
    first.osnap_type = 6;
    first.main_objects = {entity};
    first.main_subent_type = 1;
    first.main_gs_marker = 2;
    first.main_xrefs = {"x"};
    first.near_param = 0.5;
    first.osnap_point = {1, 2, 0};
    first.intersect_objects = {entity};
    first.intersect_gs_marker = 3;
    // The flag goes with the second reference that follows this one in point_refs[0]. The second
    // leaves the flag unset and so ends the chain.
    first.has_last_point_ref = true;
    OsnapPointRef second;
    second.class_name = "AcDbOsnapPointRef";
    second.osnap_point = {4, 5, 0};
    a.point_refs[0] = {first, second};
    a.point_refs[2] = {second};
    out.push_back({"DIMASSOC", a});
  }
  out.push_back({"ACDBASSOCPERSSUBENTMANAGER", AssocPersSubentManager{1, 2, 3, 4, {5, 6}, 7, {8, 9, 10}, true}});
  out.push_back({"PERSUBENTMGR", PersSubentManager{2, 0, 0, 3, 1, {1, 2, 3}, {4}}});
  // Surface action bodies: one without the kind's value, and kinds with their own fields.
  const auto surface_body = [&](std::uint8_t kind) {
    // Fills the fields common to the surface bodies. The callers set the fields of their kind on
    // top, starting each time from a fresh body, so nothing of one kind is carried into the next
    // entry.
    AssocPathBasedSurfaceActionBody b;
    b.surface_kind = kind;
    b.body_version = 1;
    b.surface_pointer = entity;
    b.surface_int32_1 = 2;
    b.surface_flag_1 = true;
    b.surface_int32_2 = 3;
    b.surface_int16 = 4;
    b.path_int32 = 5;
    return b;
  };
  // Kind 4 is the body without a value of its own; no kind field is set, and the defaults have to
  // come back.
  out.push_back({"ACDBASSOCNETWORKSURFACEACTIONBODY", surface_body(4)});
  {
    AssocPathBasedSurfaceActionBody b = surface_body(2);
    b.kind_int32 = 6;
    out.push_back({"ACDBASSOCEXTRUDEDSURFACEACTIONBODY", b});
    b = surface_body(7);
    b.kind_int32 = 7;
    b.kind_flags = {true, false, false, false, false};
    b.kind_real = 0.5;
    out.push_back({"ACDBASSOCTRIMSURFACEACTIONBODY", b});
    b = surface_body(8);
    b.kind_flags = {true, false, true, false, true};
    b.kind_int16_1 = 8;
    b.kind_int16_2 = 9;
    out.push_back({"ACDBASSOCBLENDSURFACEACTIONBODY", b});
    b = surface_body(10);
    b.kind_int16_1 = 2;
    // Two points, in step with the 2 in kind_int16_1.
    b.kind_points = {Vector2{1, 2}, Vector2{3, 4}};
    out.push_back({"ACDBASSOCFILLETSURFACEACTIONBODY", b});
  }
  // Annotation bodies: the body's own value is in AC1015 to AC1021 files and from AC1027.
  const bool own_value = version < CadVersion::AC1024 || version >= CadVersion::AC1027;
  {
    AssocActionBody restore;
    // Body kind 0 uses the restore fields in place of the body version and pointer that the other
    // three kinds set.
    restore.body_kind = 0;
    restore.restore_body_version = 1;
    restore.kind_int32 = 2;
    restore.restore_pointer = entity;
    out.push_back({"ACDBASSOCRESTOREENTITYSTATEACTIONBODY", restore});
    AssocActionBody leader;
    leader.body_kind = 1;
    leader.body_version = 2;
    leader.body_int16 = own_value ? 3 : 0;
    leader.body_pointer = entity;
    leader.kind_int32 = 4;
    leader.leader_entries = {AssocLeaderEntry{entity, 5}, AssocLeaderEntry{Handle{}, 6}};
    out.push_back({"ACDBASSOCMLEADERACTIONBODY", leader});
    // Starts as a copy of the leader and then trades its entries for the three dimension pointers.
    // The entries have to be cleared, since they belong to kind 1. The aligned dimension sets one
    // pointer and leaves two null; the angular one fills all three.
    AssocActionBody aligned = leader;
    aligned.body_kind = 2;
    aligned.leader_entries.clear();
    aligned.dim_pointers = {entity, Handle{}, Handle{}};
    out.push_back({"ACDBASSOCALIGNEDDIMACTIONBODY", aligned});
    AssocActionBody angular = aligned;
    angular.body_kind = 3;
    angular.dim_pointers = {entity, entity, entity};
    out.push_back({"ACDBASSOC3POINTANGULARDIMACTIONBODY", angular});
  }
  {
    AssocArrayActionBody a;
    a.body_version = 1;
    a.array_int32 = 2;
    a.array_text = "array";
    // Elements 0, 5, 10 and 15 are the diagonal of a 4 by 4 matrix, so this is the identity
    // transform.
    a.matrix[0] = a.matrix[5] = a.matrix[10] = a.matrix[15] = 1;
    out.push_back({"ACDBASSOCARRAYACTIONBODY", a});
    AssocArrayModifyActionBody m;
    static_cast<AssocArrayActionBody&>(m) = a;
    m.modify_int16 = 3;
    m.modified_items = {{1, 2, 3}, {4, 5, 6}};
    out.push_back({"ACDBASSOCARRAYMODIFYACTIONBODY", m});
    AssocArrayCommonParameters p;
    p.array_version = 1;
    p.array_name = "rect";
    AssocArrayItem plain;
    plain.item_int32_1 = 1;
    plain.item_int32_4 = 4;
    plain.matrix_1[0] = 1;
    AssocArrayItem full = plain;
    // 0x12 is 0x10 + 0x2: bit 0x2 goes with the second transform and bit 0x10 with the further
    // handle, both set on the next lines. The flags and the optional fields have to agree, or the
    // record would announce something the item doesn't have.
    full.item_flags = 0x12;
    full.matrix_2 = std::array<double, 16>{};
    (*full.matrix_2)[3] = 5;
    full.item_pointer_2 = entity;
    p.items = {plain, full};
    p.int32_1 = 7;
    p.int32_3 = 9;
    out.push_back({"ACDBASSOCARRAYRECTANGULARPARAMETERS", p});
  }
  return out;
}

// Puts the whole table into one drawing per version, saves and reads it, and looks the objects up
// again under the handles they were given. The line entity is there to give the references a
// handle that exists in the drawing.
TEST(AssociativeRecords, EveryWrittenKindComesBack) {
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1024,
                             CadVersion::AC1027, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    const Handle entity = *d.add_entity(Line(Vector3{0, 0, 0}, Vector3{1, 1, 0}));
    const std::vector<AssocCase> table = cases(entity, version);
    std::vector<Handle> handles;
    for (const AssocCase& c : table) {
      // The handle is allocated before the object is inserted and kept in the same order as the
      // table, so handles[i] belongs to table[i] in the checks below.
      AssociativeObject object;
      object.handle = d.allocate_handle();
      object.dxf_type_name = std::string(c.name);
      object.data = c.data;
      handles.push_back(object.handle);
      d.insert_object(std::make_shared<AssociativeObject>(object));
    }
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    // A note tells that something was left out or changed, so a single one fails the test even
    // when the objects compare equal.
    for (const auto& n : r.report.notes.entries()) ADD_FAILURE() << n.display();
    for (std::size_t i = 0; i < table.size(); ++i) {
      SCOPED_TRACE(std::string(table[i].name));
      const auto* back = r.document.get_object_as<AssociativeObject>(handles[i]);
      ASSERT_NE(back, nullptr);
      // Compares the kind held as well as its fields, so an object that came back as another kind
      // fails too.
      EXPECT_TRUE(back->data == table[i].data);
    }
  }
}

// An array item of each form: the point or the transform, with a second transform (flag 0x2), a
// first handle, and the further handle of flag 0x10 (0 when the item has none).
struct ArrayItemCase {
  // The flags are given beside the two booleans because bit 0x10 may be set while the item has no
  // further handle; one of the cases is exactly that.
  std::string_view name;
  bool point = false;
  std::int32_t flags = 0;
  bool first_handle = false;
  bool further_handle = false;
};

// The values are positional: point, flags, first handle, further handle. The DXF test below takes
// the case with index 4, the point with both handles, so a case inserted before it would change
// what that test covers.
constexpr ArrayItemCase kArrayItemCases[] = {
    {"transform", false, 0, false, false},
    {"point", true, 0, false, false},
    {"point and second transform", true, 0x2, false, false},
    {"transform and first handle", false, 0, true, false},
    {"point, both handles", true, 0x12, true, true},
    {"transform, flag 0x10 without its handle", false, 0x10, false, false},
    {"transform, second transform, both handles", false, 0x12, true, true},
};

// Makes the item of a case, its numbers derived from k. With k = 2 the integers are 2, 3 and -2,
// and the place is either the point (3, -2, 0.25) or a transform with 2 on its diagonal. The point
// and the transform exclude each other, as has_point says.
AssocArrayItem array_item(const ArrayItemCase& c, Handle entity, std::int32_t k) {
  AssocArrayItem item;
  item.item_int32_1 = k;
  item.item_int32_2 = k + 1;
  item.item_int32_4 = -k;
  item.item_flags = c.flags;
  item.has_point = c.point;
  if (c.point) item.point = Vector3{1.5 * k, -2, 0.25};
  else item.matrix_1[0] = item.matrix_1[5] = item.matrix_1[10] = item.matrix_1[15] = k;
  if (c.flags & 0x2) {
    // The optional gets a matrix of zeros first; the single 7 then shows the second transform
    // apart from the first one and from an empty matrix.
    item.matrix_2 = std::array<double, 16>{};
    (*item.matrix_2)[3] = 7;
  }
  if (c.first_handle) item.item_pointer_1 = entity;
  // The flag's handle is written whether the item has one or not, and read back.
  if (c.flags & 0x10) item.item_pointer_2 = c.further_handle ? entity : Handle{};
  return item;
}

// Two items of the same form, with k = 2 and k = 3, so that a form read with the wrong length also
// spoils the item after it. The result depends on the arguments alone, which lets a test call it
// again to get the expected value.
AssocArrayCommonParameters array_parameters(const ArrayItemCase& c, Handle entity) {
  AssocArrayCommonParameters p;
  p.array_version = 1;
  p.array_name = "grid";
  p.items = {array_item(c, entity, 2), array_item(c, entity, 3)};
  p.int32_1 = 4;
  p.int32_2 = 5;
  p.int32_3 = 6;
  return p;
}

// The data bits of array parameters as their layout gives them, from AC1021 without the name (it
// lies in the string stream).
std::vector<bool> array_parameter_bits(const AssocArrayCommonParameters& p, CadVersion version) {
  // Rebuilds the layout with the bit writer, independent of the code that writes whole records, so
  // a mistake made alike in writing and reading can't hide behind an equal round trip.
  BitWriter w(version_family(version), version, TextEncoding::Windows1252);
  w.write_bit_long(p.array_version);
  // The number of items stands before the name and the items, so the reader knows how many to
  // take.
  w.write_bit_long(static_cast<std::int32_t>(p.items.size()));
  if (version < CadVersion::AC1021) w.write_variable_text(p.array_name, true);  // with its NUL
  for (const AssocArrayItem& item : p.items) {
    for (std::int32_t v : {item.item_int32_1, item.item_int32_2, item.item_int32_3, item.item_int32_4, item.item_flags})
      w.write_bit_long(v);
    if (item.has_point) w.write_3bit_double(item.point);
    else for (double v : item.matrix_1) w.write_bit_double(v);
    // The second transform has no marker of its own in the data; the flags written among the five
    // integers above announce it.
    if (item.matrix_2) for (double v : *item.matrix_2) w.write_bit_double(v);
  }
  for (std::int32_t v : {p.int32_1, p.int32_2, p.int32_3}) w.write_bit_long(v);
  // The count is taken before the flush, so whatever fills up the last byte stays out of the
  // comparison.
  const std::uint64_t n = w.bit_count();
  w.flush();
  std::vector<bool> bits;
  // Bits are numbered from the top of each byte: bit 9 is byte 1 shifted right by 7 - 1 = 6.
  for (std::uint64_t i = 0; i < n; ++i) bits.push_back(((w.bytes()[i / 8] >> (7 - i % 8)) & 1) != 0);
  return bits;
}

// The data bits after the common object data and the handle references of the record of `handle`.
struct RecordBody {
  // Kept as single bits because a body need not start or end on a byte boundary, so bytes of two
  // files could not be compared directly.
  std::vector<bool> data;
  std::vector<HandleReference> handles;
  bool operator==(const RecordBody&) const = default;
};

// Declared here because the test below needs it, while the definition stands further down beside
// the one that takes a path.
RecordBody record_body(const std::vector<std::uint8_t>& bytes, Handle handle);

// Array parameters with items of each form come back as they were, their records laid out field by
// field: the point or the transform, the second transform, then in the handle stream each item's
// first handle and the handle of its flag 0x10.
TEST(AssociativeRecords, ArrayParameterItemsOfEveryFormComeBack) {
  // One version with the name among the data bits and one with it in the string stream;
  // array_parameter_bits handles the two differently.
  for (CadVersion version : {CadVersion::AC1018, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    const Handle entity = *d.add_entity(Line(Vector3{0, 0, 0}, Vector3{1, 1, 0}));
    std::vector<Handle> handles;
    for (const ArrayItemCase& c : kArrayItemCases)
      handles.push_back(test_support::add_family_object<AssociativeObject>(d, "ACDBASSOCARRAYRECTANGULARPARAMETERS",
                                                                           array_parameters(c, entity)));
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    for (const auto& n : r.report.notes.entries()) ADD_FAILURE() << n.display();
    for (std::size_t i = 0; i < std::size(kArrayItemCases); ++i) {
      const ArrayItemCase& c = kArrayItemCases[i];
      SCOPED_TRACE(std::string(c.name));
      const AssocArrayCommonParameters written = array_parameters(c, entity);
      const auto* back = r.document.get_object_as<AssociativeObject>(handles[i]);
      ASSERT_NE(back, nullptr);
      const auto* read = std::get_if<AssocArrayCommonParameters>(&back->data);
      ASSERT_NE(read, nullptr);
      EXPECT_EQ(*read, written);
      // The equality above shows that writer and reader agree with each other; this shows that the
      // record itself has the expected layout.
      const RecordBody body = record_body(r.bytes, handles[i]);
      EXPECT_EQ(body.data, array_parameter_bits(written, version));
      std::vector<HandleReference> expected;
      for (const AssocArrayItem& item : written.items) {
        // An absent first handle leaves no trace in the stream, whereas the further handle of flag
        // 0x10 is present even when null and is then expected as reference code 4 to handle 0. The
        // order is item by item, not all the first handles and then the others.
        if (item.item_pointer_1) expected.push_back({4, *item.item_pointer_1});
        if (item.item_pointer_2) expected.push_back({4, *item.item_pointer_2});
      }
      EXPECT_EQ(body.handles, expected);
    }
  }
}

// Array parameters read from a DXF file keep the point of their items and their first handles in a
// DWG save.
TEST(AssociativeRecords, ArrayParametersReadFromDxfKeepTheirPointsAndHandlesInDwg) {
  Document d = Document::with_version(CadVersion::AC1032);
  const Handle entity = *d.add_entity(Line(Vector3{0, 0, 0}, Vector3{1, 1, 0}));
  const AssocArrayCommonParameters p = array_parameters(kArrayItemCases[4], entity);
  const Handle h = test_support::add_family_object<AssociativeObject>(d, "ACDBASSOCARRAYPATHPARAMETERS", p);
  // The process id keeps test runs going on at the same time from using one another's file.
  const auto path = std::filesystem::temp_directory_path() / ("array-parameters-" + std::to_string(getpid()) + ".dxf");
  ASSERT_TRUE(write_dxf(DxfWriter{d}, path).has_value());
  auto dxf = read_dxf_file(path);
  // The file is removed before the result is asserted, so a failed read doesn't leave it behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(dxf.has_value());
  const auto* from_dxf = dxf->document.get_object_as<AssociativeObject>(h);
  ASSERT_NE(from_dxf, nullptr);
  // Checks the DXF reading on its own first. If a value is lost there, the test ends here and the
  // DWG writer isn't blamed for it.
  ASSERT_EQ(std::get<AssocArrayCommonParameters>(from_dxf->data), p);
  for (CadVersion version : {CadVersion::AC1018, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    // Works on a copy, so both versions are saved from the document as it was read from the DXF.
    Document saved = dxf->document;
    saved.version = version;
    const auto r = test_support::write_and_read(saved);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const auto* back = r.document.get_object_as<AssociativeObject>(h);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::get<AssocArrayCommonParameters>(back->data), p);
  }
}

// The 2D constraint group: up to AC1024 every node with its class name; from AC1027 the first node
// short, without class name or fields, and the class names in a table of their own.
TEST(AssociativeRecords, ConstraintGroupComesBack) {
  for (CadVersion version : {CadVersion::AC1018, CadVersion::AC1024, CadVersion::AC1027, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    // Names the layout from AC1027, with its class names in a table. It decides the form of the
    // first node, the fourth real of the arc and the spelling expected at the end.
    const bool listed = version >= CadVersion::AC1027;
    Document d = Document::with_version(version);
    const Handle entity = *d.add_entity(Line(Vector3{0, 0, 0}, Vector3{1, 1, 0}));
    Assoc2dConstraintGroup g;
    g.action = action(2, entity);
    g.group_int32 = 3;
    g.group_flag = true;
    g.points = {Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{0, 1, 0}};
    g.hard_owner = entity;
    g.owned_handles = {entity};
    const auto node = [](std::int32_t id, std::string name, ConstraintNodeData data) {
      ConstraintGroupNode n;
      n.node_id = id;
      n.node_byte = 1;
      // The integers come from the id, so they differ from node to node, and a node read into the
      // wrong place doesn't compare equal.
      n.node_ints = {id + 1, id + 2};
      n.class_name = std::move(name);
      n.node_data = std::move(data);
      return n;
    };
    ConstraintHeader header{4, true, false, entity, Handle{}};
    DistanceConstraint distance;
    // The distance and the angle constraint share the header; assigning through the base reference
    // leaves their own fields to be set separately.
    static_cast<ConstraintHeader&>(distance) = header;
    distance.int8_1 = 1;
    distance.point_1 = Vector3{2, 3, 0};
    AngleConstraint angle;
    static_cast<ConstraintHeader&>(angle) = header;
    angle.int8_1 = 2;
    ConstrainedArc arc;
    arc.soft_pointer = entity;
    arc.int32_1 = 5;
    arc.point_1 = {1, 1, 0};
    arc.point_2 = {0, 0, 1};
    arc.real_1 = 2;
    arc.real_2 = 0.5;
    arc.real_3 = 1.5;
    // The arc has this real from AC1027 on. Setting it for an older version would give a value
    // that the record can't return.
    if (listed) arc.real_4 = 3;
    arc.point_4 = {3, 1, 0};
    arc.point_5 = {1, 3, 0};
    ConstrainedBoundedEllipse ellipse;
    ellipse.int32_1 = 6;
    ellipse.point_1 = {1, 2, 3};
    ellipse.real_1 = 0.5;
    ellipse.point_4 = {4, 4, 4};
    // The nodes cover the constraint and geometry kinds, among them optional points present and
    // absent. In the listed layout the first node has to be empty of name and fields, because it
    // is the one stored short. Nodes 8 and 9 hold the same arc under names that differ in letter
    // case, and the two parallel constraints have opposite flags.
    g.nodes = {listed ? node(1, "", std::monostate{}) : node(1, "AcFixedConstraint", GeometricConstraint{7, true, true}),
               node(2, "AcDistanceConstraint", distance),
               node(3, "AcAngleConstraint", angle),
               node(4, "AcConstrainedPoint", ConstrainedPoint{entity, 8, Vector3{5, 5, 0}}),
               node(5, "AcConstrainedImplicitPoint", ConstrainedImplicitPoint{Handle{}, 9, std::nullopt, 1, 2, 3}),
               node(6, "AcConstrainedLine", ConstrainedLine{entity, 10, {0, 0, 0}, {1, 0, 0}}),
               node(7, "AcConstrainedBoundedLine", ConstrainedBoundedLine{entity, 11, {0, 0, 0}, {1, 0, 0}, true, {2, 0, 0}, {3, 0, 0}}),
               node(8, "AcConstrainedArc", arc),
               node(9, "ACCONSTRAINEDARC", arc),
               node(10, "AcConstrainedBoundedEllipse", ellipse),
               node(11, "AcParallelConstraint", ParallelConstraint{12, true, false, 13}),
               node(12, "AcParallelConstraint", ParallelConstraint{14, false, true, 0})};
    AssociativeObject object;
    object.handle = d.allocate_handle();
    object.dxf_type_name = "ACDBASSOC2DCONSTRAINTGROUP";
    object.data = g;
    const Handle h = object.handle;
    d.insert_object(std::make_shared<AssociativeObject>(object));
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    for (const auto& n : r.report.notes.entries()) ADD_FAILURE() << n.display();
    const auto* back = r.document.get_object_as<AssociativeObject>(h);
    ASSERT_NE(back, nullptr);
    const auto* group = std::get_if<Assoc2dConstraintGroup>(&back->data);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->action, g.action);
    EXPECT_EQ(group->points, g.points);
    EXPECT_EQ(group->owned_handles, g.owned_handles);
    // Names that differ only in letter case share the spelling of the first in the table.
    std::vector<ConstraintGroupNode> expected = g.nodes;
    // Index 8 is node 9, written as ACCONSTRAINEDARC. It comes back with the spelling of node 8,
    // the first to enter that name into the table.
    if (listed) expected[8].class_name = "AcConstrainedArc";
    // The sizes have to agree before the loop indexes both lists by the same number.
    ASSERT_EQ(group->nodes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(group->nodes[i], expected[i]) << i;
  }
}

// From AC1027 a constraint group whose only node is its short first one is written without nodes,
// and a note tells; before AC1027 the node is kept.
TEST(AssociativeRecords, ConstraintGroupOfItsShortNodeAloneIsNotedFromAc1027) {
  for (CadVersion version : {CadVersion::AC1024, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    Assoc2dConstraintGroup g;
    // A node with an id and an integer but neither class name nor fields, the form the listed
    // layout reserves for its first node.
    ConstraintGroupNode leading;
    leading.node_id = 4;
    leading.node_ints = {1};
    g.nodes = {leading};
    const Handle h = test_support::add_family_object<AssociativeObject>(d, "ACDBASSOC2DCONSTRAINTGROUP", g);
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const auto* back = r.document.get_object_as<AssociativeObject>(h);
    ASSERT_NE(back, nullptr);
    const auto* group = std::get_if<Assoc2dConstraintGroup>(&back->data);
    ASSERT_NE(group, nullptr);
    const bool listed = version >= CadVersion::AC1027;
    EXPECT_EQ(group->nodes.size(), listed ? 0u : 1u);
    // An assertion and not an expectation, because the line below reads entry 0, which doesn't
    // exist when there is no note.
    ASSERT_EQ(r.report.notes.entries().size(), listed ? 1u : 0u);
    if (listed)
      EXPECT_NE(r.report.notes.entries()[0].message.find("only node, its short first one, was left out"), std::string::npos);
  }
}

// A kind the document does not know gives a record of the head alone, numbered by its class; an
// object named without the prefix its class has in the drawing's list is numbered by that class.
TEST(AssociativeRecords, ObjectsAreNumberedByTheirClassesWhateverTheirKind) {
  for (CadVersion version : {CadVersion::AC1018, CadVersion::AC1027}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    const Handle unknown =
        test_support::add_family_object<AssociativeObject>(d, "ACDBASSOCUNHEARDOFACTIONPARAM", AssocUnrecognised{});
    DxfClass prefixed = DxfClass::new_named("ACDBASSOCACTION", "AcDbAssocAction");
    // The class is in the drawing's list before the object is added under the shorter name, so the
    // writer has a class to match it with.
    d.classes.push(prefixed);
    const Handle action_handle = test_support::add_family_object<AssociativeObject>(d, "ASSOCACTION", action(2, Handle{}));
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    for (const auto& n : r.report.notes.entries()) ADD_FAILURE() << n.message;
    const auto sections = test_support::drawing_sections_of_bytes(r.bytes, "assoc-classes.dwg");
    ASSERT_TRUE(sections.has_value());
    const ObjectsSection section{sections->objects, DwgObjectReader::read_object_map(sections->handles),
                                 sections->encoding(), sections->version};
    // Reads the type number straight from the written record, without the document reader. An
    // object missing from the map or an unreadable frame gives an empty result, which can't equal
    // a number.
    const auto type_of = [&](Handle h) -> std::optional<std::uint16_t> {
      const auto at = test_support::find_entry(section.object_map, h);
      if (at == section.object_map.end()) return std::nullopt;
      auto frame = DwgObjectReader::read_record_frame(section, at->second);
      if (!frame) return std::nullopt;
      return frame->type_code;
    };
    // Looks the number up in the classes of the document read back, as the file numbers them.
    const auto number_of = [&](std::string_view name) -> std::optional<std::uint16_t> {
      const DxfClass* c = r.document.classes.get(name);
      if (!c) return std::nullopt;
      return static_cast<std::uint16_t>(c->class_number);
    };
    // Asserted first because two empty results would compare equal: an absent class and an absent
    // record would otherwise pass the next line together.
    ASSERT_TRUE(number_of("ACDBASSOCUNHEARDOFACTIONPARAM").has_value());
    EXPECT_EQ(type_of(unknown), number_of("ACDBASSOCUNHEARDOFACTIONPARAM"));
    const RecordBody head_alone = record_body(r.bytes, unknown);
    EXPECT_TRUE(head_alone.data.empty());
    EXPECT_TRUE(head_alone.handles.empty());
    ASSERT_TRUE(number_of("ACDBASSOCACTION").has_value());
    EXPECT_EQ(type_of(action_handle), number_of("ACDBASSOCACTION"));
    // No second class was made for the shorter name; the object went to the class with the prefix.
    EXPECT_FALSE(number_of("ASSOCACTION").has_value());
    const auto* back = r.document.get_object_as<AssociativeObject>(action_handle);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(std::holds_alternative<AssocAction>(back->data));
  }
}

// The reference codes of the handles after the common object data of the record of `handle` in a
// file.
std::vector<std::uint8_t> body_reference_codes(const std::filesystem::path& path, Handle handle) {
  // Failures are recorded with EXPECT and an early return, since ASSERT can't be used in a
  // function that returns a value. The result is then empty or cut short, so a caller has to check
  // that the codes of the real file aren't empty before it compares.
  std::vector<std::uint8_t> codes;
  const auto s = test_support::drawing_sections(path);
  EXPECT_TRUE(s.has_value()) << path;
  if (!s) return codes;
  const ObjectsSection section{s->objects, DwgObjectReader::read_object_map(s->handles), s->encoding(), s->version};
  const auto at = test_support::find_entry(section.object_map, handle);
  EXPECT_NE(at, section.object_map.end());
  if (at == section.object_map.end()) return codes;
  auto frame = DwgObjectReader::read_record_frame(section, at->second);
  EXPECT_TRUE(frame.has_value());
  if (!frame) return codes;
  DwgObjectReader& r = frame->reader;
  // Reads past the common data, including the handles that belong to it, so the handle reader
  // stands at the first reference of the body.
  r.read_common_object_data(section, frame->type_code);
  // Less than a byte left is the padding of the stream.
  while (r.handle_reader().bits_left() >= 8) codes.push_back(r.read_handle_reference().code);
  EXPECT_FALSE(frame->reader.ran_over());
  return codes;
}

// A plane-surface action body of another program's drawing, saved in its own version, keeps the
// reference codes of its handles: the owned dependencies (hard owners) and the surface's own
// pointer, a soft pointer.
TEST(AssociativeRecords, SurfaceActionBodyHandlesAsOtherProgramsFilesHoldThem) {
  const auto real_path = test_support::testdata() / "peer-a" / "2004" / "Surface.dwg";
  const auto real = read_dwg_file(real_path);
  ASSERT_TRUE(real.has_value());
  std::vector<Handle> bodies;
  for (const auto& [handle, object] : real->document.objects) {
    const auto* assoc = dynamic_cast<const AssociativeObject*>(object.get());
    // Objects of another class give a null pointer from the cast and are passed over; the second
    // test picks the surface bodies out of the associative objects.
    if (assoc && std::holds_alternative<AssocPathBasedSurfaceActionBody>(assoc->data)) bodies.push_back(handle);
  }
  // Without a body the loop below would check nothing and the test would pass, so an empty list
  // ends it here.
  ASSERT_FALSE(bodies.empty());
  const auto r = test_support::write_and_read(real->document);
  test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
  const std::filesystem::path written = std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-surface-body.dwg");
  {
    // The inner block closes the stream, and so writes out what it buffers, before
    // body_reference_codes opens the file.
    std::ofstream out(written, std::ios::binary);
    out.write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
  }
  for (Handle h : bodies) {
    SCOPED_TRACE(h.value);
    const auto theirs = body_reference_codes(real_path, h);
    ASSERT_FALSE(theirs.empty());
    // The surface's own pointer is the last reference of the body, and code 4 marks a soft
    // pointer.
    EXPECT_EQ(theirs.back(), 4);
    // Compares the codes in order and not the handles behind them, so a pointer written with the
    // wrong ownership is found although it still leads to the right object.
    EXPECT_EQ(body_reference_codes(written, h), theirs);
    const auto* back = r.document.get_object_as<AssociativeObject>(h);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->data == dynamic_cast<const AssociativeObject*>(real->document.get_object(h))->data);
  }
  std::filesystem::remove(written);
}

// The surface action bodies of an AC1018 drawing, one of them without value parameters (the plane
// surface), read from the DWG file as its DXF twin gives them: the parameter-based part ends with
// its parameters whatever their number, and the value and soft pointer after it are the surface
// body's own. Saved in its own version, each record keeps its bytes.
TEST(AssociativeRecords, SurfaceActionBodiesWithoutValueParametersReadAsTheirDxfTwin) {
  const auto dwg = read_dwg_file(test_support::testdata() / "peer-a" / "2004" / "Surface.dwg");
  const auto dxf = read_dxf_file(test_support::testdata() / "peer-a" / "2004" / "Surface.dxf");
  ASSERT_TRUE(dwg.has_value());
  ASSERT_TRUE(dxf.has_value());
  ASSERT_EQ(dwg->document.version, CadVersion::AC1018);
  std::size_t without_parameters = 0;
  for (const auto& [handle, object] : dxf->document.objects) {
    const auto* twin_object = dynamic_cast<const AssociativeObject*>(object.get());
    // Gives null both for other classes and for associative objects of other kinds, and the next
    // line skips either. The DXF side leads the walk, so a surface body missing from the DWG fails
    // the assertion below.
    const auto* twin = twin_object ? std::get_if<AssocPathBasedSurfaceActionBody>(&twin_object->data) : nullptr;
    if (!twin) continue;
    SCOPED_TRACE(handle.value);
    const auto* read_object = dwg->document.get_object_as<AssociativeObject>(handle);
    ASSERT_NE(read_object, nullptr);
    const auto* read = std::get_if<AssocPathBasedSurfaceActionBody>(&read_object->data);
    ASSERT_NE(read, nullptr);
    // Counts the bodies without value parameters. The check after the loop makes sure that the
    // case this test is about did occur.
    without_parameters += twin->param_based.value_params.empty() ? 1 : 0;
    EXPECT_EQ(read->param_based.owned_handles, twin->param_based.owned_handles);
    EXPECT_EQ(read->param_based.value_params.size(), twin->param_based.value_params.size());
    // These fields stand after the parameter-based part. If that part were read too long or too
    // short, they would hold bits of their neighbours and differ from the twin.
    EXPECT_EQ(read->surface_int32_1, twin->surface_int32_1);
    EXPECT_EQ(read->surface_pointer, twin->surface_pointer);
    EXPECT_EQ(read->surface_int32_2, twin->surface_int32_2);
    EXPECT_EQ(read->surface_int16, twin->surface_int16);
    EXPECT_EQ(read->kind_int32, twin->kind_int32);
  }
  EXPECT_GE(without_parameters, 1u);
}

// The dependencies of other programs' drawings, saved in their own version, keep the reference codes
// of their handles: the object depended on and two further pointers soft, the dependency body a
// hard owner.
TEST(AssociativeRecords, DependencyHandlesAsOtherProgramsFilesHoldThem) {
  for (const char* name : {"example_2000.dwg", "example_2018.dwg", "2004/Surface.dwg"}) {
    SCOPED_TRACE(name);
    const auto real_path = test_support::testdata() / "peer-a" / name;
    auto real = read_dwg_file(real_path);
    ASSERT_TRUE(real.has_value());
    std::vector<Handle> dependencies;
    for (const auto& [handle, object] : real->document.objects) {
      const auto* assoc = dynamic_cast<const AssociativeObject*>(object.get());
      // Takes plain and geometry dependencies alike, since both begin with the same dependency
      // part and so with the same first references.
      if (assoc && (std::holds_alternative<AssocDependency>(assoc->data) ||
                    std::holds_alternative<AssocGeomDependency>(assoc->data)))
        dependencies.push_back(handle);
    }
    ASSERT_FALSE(dependencies.empty());
    // Saves in the version the file was read from; in another version the record could hold other
    // references, and the comparison of codes would mean nothing.
    real->document.version = *real->document.source_version;
    const auto r = test_support::write_and_read(real->document);
    const std::filesystem::path written =
        std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-dependencies.dwg");
    {
      std::ofstream out(written, std::ios::binary);
      out.write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
    }
    for (Handle h : dependencies) {
      SCOPED_TRACE(h.value);
      const auto theirs = body_reference_codes(real_path, h);
      // The codes at places 0 and 3 are read next, so at least four have to be there.
      ASSERT_GE(theirs.size(), 4u);
      EXPECT_EQ(theirs[0], 4);
      // Code 3 is a hard owner: the fourth reference is the dependency body. The first, with code
      // 4, is the object depended on, held softly.
      EXPECT_EQ(theirs[3], 3);
      EXPECT_EQ(body_reference_codes(written, h), theirs);
    }
    std::filesystem::remove(written);
  }
}

// The path parameters of a drawing of another program, saved in its own version, name the
// parameters they own as hard owners, with the reference codes of the original record.
TEST(AssociativeRecords, PathParameterHandlesAsOtherProgramsFilesHoldThem) {
  const auto real_path = test_support::testdata() / "peer-a" / "2004" / "Surface.dwg";
  auto real = read_dwg_file(real_path);
  ASSERT_TRUE(real.has_value());
  std::vector<Handle> parameters;
  for (const auto& [handle, object] : real->document.objects) {
    const auto* assoc = dynamic_cast<const AssociativeObject*>(object.get());
    if (assoc && std::holds_alternative<AssocPathActionParam>(assoc->data)) parameters.push_back(handle);
  }
  ASSERT_GE(parameters.size(), 5u);
  const auto r = test_support::write_and_read(real->document);
  const std::filesystem::path written = std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-path-params.dwg");
  {
    std::ofstream out(written, std::ios::binary);
    out.write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
  }
  std::size_t owned = 0;
  for (Handle h : parameters) {
    SCOPED_TRACE(h.value);
    const auto theirs = body_reference_codes(real_path, h);
    // Counts the hard owner codes over the parameters of the real file. The floor after the loop
    // keeps the test from passing on a drawing whose parameters own nothing.
    owned += static_cast<std::size_t>(std::count(theirs.begin(), theirs.end(), std::uint8_t{3}));
    EXPECT_EQ(body_reference_codes(written, h), theirs);
  }
  EXPECT_GE(owned, 5u);  // seven of the nine parameters own one
  std::filesystem::remove(written);
}

// Takes sections already split, so a caller with many records from one drawing splits it once. On
// a failure it records the failure and returns an empty body; two empty bodies are equal, so
// equality alone doesn't show that a record was found.
RecordBody record_body_of(const std::optional<test_support::DwgSections>& s, Handle handle) {
  RecordBody out;
  EXPECT_TRUE(s.has_value());
  if (!s) return out;
  const ObjectsSection section{s->objects, DwgObjectReader::read_object_map(s->handles), s->encoding(), s->version};
  const auto at = test_support::find_entry(section.object_map, handle);
  EXPECT_NE(at, section.object_map.end());
  if (at == section.object_map.end()) return out;
  auto frame = DwgObjectReader::read_record_frame(section, at->second);
  EXPECT_TRUE(frame.has_value());
  if (!frame) return out;
  DwgObjectReader& r = frame->reader;
  // Moves both streams past the common part. What is then left up to data_end, and in the handle
  // stream, is the body alone, which makes bodies comparable even where the common data differ.
  r.read_common_object_data(section, frame->type_code);
  while (r.data.position() < r.data_end) out.data.push_back(r.data.read_bit());
  while (r.handle_reader().bits_left() >= 8) out.handles.push_back(r.read_handle_reference());
  return out;
}

RecordBody record_body(const std::filesystem::path& path, Handle handle) {
  return record_body_of(test_support::drawing_sections(path), handle);
}

// The same for a drawing in memory; the text given with the bytes serves in place of a file name.
RecordBody record_body(const std::vector<std::uint8_t>& bytes, Handle handle) {
  return record_body_of(test_support::drawing_sections_of_bytes(bytes, "assoc-record.dwg"), handle);
}

// The 2-D constraint group of another program's drawing, saved in its own version, is the record it
// was: before AC1021 each node's class name counts and holds its terminating NUL; from AC1027 the
// head counts the nodes after the short first one. (The AC1032 twin's group is a record the reader
// keeps as it was read.)
TEST(AssociativeRecords, ConstraintGroupOfOtherProgramsFilesIsTheRecordItWas) {
  for (std::string_view year : {"2000", "2004", "2007", "2010", "2013"}) {
    SCOPED_TRACE(std::string(year));
    const auto real_path = test_support::testdata() / "peer-a" / year / "Constraints.dwg";
    const auto real = read_dwg_file(real_path);
    ASSERT_TRUE(real.has_value());
    std::vector<Handle> groups;
    for (const auto& [handle, object] : real->document.objects) {
      const auto* assoc = dynamic_cast<const AssociativeObject*>(object.get());
      if (assoc && std::holds_alternative<Assoc2dConstraintGroup>(assoc->data)) groups.push_back(handle);
    }
    ASSERT_FALSE(groups.empty());
    const auto r = test_support::write_and_read(real->document);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const std::filesystem::path written =
        std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-constraint-group.dwg");
    {
      std::ofstream out(written, std::ios::binary);
      out.write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
    }
    for (Handle h : groups) {
      SCOPED_TRACE(h.value);
      const RecordBody theirs = record_body(real_path, h);
      // An empty body would also be the answer for a record that wasn't found, so this makes sure
      // there is something to compare.
      EXPECT_FALSE(theirs.data.empty());
      // Stricter than the comparison of data below: it holds the record to the same bits and
      // references, including parts that the decoded group might not show.
      EXPECT_TRUE(record_body(written, h) == theirs);
      const auto* back = r.document.get_object_as<AssociativeObject>(h);
      ASSERT_NE(back, nullptr);
      EXPECT_TRUE(back->data == dynamic_cast<const AssociativeObject*>(real->document.get_object(h))->data);
    }
    std::filesystem::remove(written);
  }
}

// The DXF of a drawing before AC1027 names each node of a constraint group where it stands. Read
// from it, the group is the group of the same drawing's DWG (values aside, which the DXF rounds),
// and written in the drawing's version it is the DWG's record in size and references. Written from
// AC1027 on, an empty short node leads and every named node follows with its fields.
TEST(AssociativeRecords, ConstraintGroupReadFromOlderDxfIsTheDwgRecord) {
  // Finds the first constraint group of a document, or a null handle and pointer when there is
  // none. The pointer leads into the document given, which has to outlive it; that is why the
  // documents are kept in named variables below.
  const auto group_of = [](const Document& d) -> std::pair<Handle, const Assoc2dConstraintGroup*> {
    for (const auto& [handle, object] : d.objects)
      if (const auto* assoc = dynamic_cast<const AssociativeObject*>(object.get()))
        if (const auto* g = std::get_if<Assoc2dConstraintGroup>(&assoc->data)) return {handle, g};
    return {Handle{}, nullptr};
  };
  for (std::string_view year : {"2000", "2004", "2007", "2010"}) {
    SCOPED_TRACE(std::string(year));
    const auto dir = test_support::testdata() / "peer-a" / year;
    const auto real = read_dwg_file(dir / "Constraints.dwg");
    auto dxf = read_dxf_file(dir / "Constraints.dxf");
    ASSERT_TRUE(real.has_value());
    ASSERT_TRUE(dxf.has_value());
    const auto [h, theirs] = group_of(real->document);
    const auto [dxf_h, ours] = group_of(dxf->document);
    ASSERT_NE(theirs, nullptr);
    ASSERT_NE(ours, nullptr);
    // The twin files share their handles, so the group found in one is the group of the other and
    // the comparison node by node makes sense.
    ASSERT_EQ(dxf_h, h);
    ASSERT_EQ(ours->nodes.size(), theirs->nodes.size());
    for (std::size_t i = 0; i < ours->nodes.size(); ++i) {
      SCOPED_TRACE(i);
      const ConstraintGroupNode& a = ours->nodes[i];
      const ConstraintGroupNode& b = theirs->nodes[i];
      EXPECT_EQ(a.class_name, b.class_name);
      EXPECT_EQ(a.node_id, b.node_id);
      EXPECT_EQ(a.node_byte, b.node_byte);
      EXPECT_EQ(a.node_ints, b.node_ints);
      // Compares which kind of fields the nodes hold, not the values, because of the rounding in
      // the DXF.
      EXPECT_EQ(a.node_data.index(), b.node_data.index());
      // Index 0 is what a node without fields holds, so this makes sure that the fields were read
      // and that the two sides aren't equal merely by both lacking them.
      EXPECT_NE(a.node_data.index(), 0u);
    }

    const auto r = test_support::write_and_read(dxf->document);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const std::filesystem::path written =
        std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-dxf-constraint-group.dwg");
    {
      std::ofstream out(written, std::ios::binary);
      out.write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
    }
    const RecordBody real_record = record_body(dir / "Constraints.dwg", h);
    const RecordBody our_record = record_body(written, h);
    std::filesystem::remove(written);
    // The rounded values change bits but not the layout, so the number of bits is compared here
    // and not the bits themselves. The references aren't rounded and have to be the same.
    EXPECT_EQ(our_record.data.size(), real_record.data.size());
    EXPECT_TRUE(our_record.handles == real_record.handles);
    const auto [back_h, back] = group_of(r.document);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->nodes == ours->nodes);

    // A copy, because ours points into the DXF document and is still compared below after the
    // version has changed.
    Document listed = dxf->document;
    listed.version = CadVersion::AC1032;
    const auto l = test_support::write_and_read(listed);
    test_support::expect_clean_read(l, test_support::verify_checksums(l.bytes));
    const auto [listed_h, listed_back] = group_of(l.document);
    ASSERT_NE(listed_back, nullptr);
    // One node more than was read: the empty short node put in front. Node i of the source is
    // therefore node i + 1 here, which leaves none of the named nodes to be shortened.
    ASSERT_EQ(listed_back->nodes.size(), ours->nodes.size() + 1);
    EXPECT_EQ(listed_back->nodes.front(), ConstraintGroupNode{});
    for (std::size_t i = 0; i < ours->nodes.size(); ++i) {
      SCOPED_TRACE(i);
      const ConstraintGroupNode& a = listed_back->nodes[i + 1];
      const ConstraintGroupNode& b = ours->nodes[i];
      EXPECT_EQ(a.class_name, b.class_name);
      EXPECT_EQ(a.node_id, b.node_id);
      EXPECT_EQ(a.node_ints, b.node_ints);
      EXPECT_EQ(a.node_data.index(), b.node_data.index());
    }
  }
}

// Every associative record of the test drawings, each drawing saved in its own version, is the
// record it was: the same bits of data and the same references with their codes. Among them the
// geometry dependencies with the values of their subentity ids, before AC1027 and after.
TEST(AssociativeRecords, RecordsOfTheTestDrawingsAreTheRecordsTheyWere) {
  std::map<std::string, std::pair<std::size_t, std::size_t>> by_class;  // records, records that differ, by class
  std::vector<std::string> differences;
  for (const auto& path : test_support::all_dwg_files()) {
    auto real = read_dwg_file(path);
    // Files that can't be read, or whose own version isn't known, are passed over. The floors at
    // the end of the test keep this from emptying it.
    if (!real || !real->document.source_version) continue;
    std::vector<std::pair<Handle, std::string>> records;
    for (const auto& [handle, object] : real->document.objects)
      if (const auto* assoc = dynamic_cast<const AssociativeObject*>(object.get()))
        records.emplace_back(handle, assoc->dxf_type_name);
    if (records.empty()) continue;
    SCOPED_TRACE(path.string());
    real->document.version = *real->document.source_version;
    const auto r = test_support::write_and_read(real->document);
    // Both files are split into sections once, outside the loop over the records.
    const auto theirs_sections = test_support::drawing_sections(path);
    const auto ours_sections = test_support::drawing_sections_of_bytes(r.bytes, "assoc-walk.dwg");
    for (const auto& [h, name] : records) {
      // Binds to the counters inside the map; a class met for the first time starts with both at
      // 0.
      auto& [count, differ] = by_class[name];
      ++count;
      const RecordBody theirs = record_body_of(theirs_sections, h);
      const RecordBody ours = record_body_of(ours_sections, h);
      if (theirs == ours) continue;
      ++differ;
      // Finds the first bit that differs. If one body is the beginning of the other, this stops at
      // the length of the shorter one, so the message gives the place where it ends.
      std::size_t bit = 0;
      while (bit < theirs.data.size() && bit < ours.data.size() && theirs.data[bit] == ours.data[bit]) ++bit;
      std::string refs;
      // References are compared up to the shorter list; a difference in number shows from the two
      // counts in the message.
      for (std::size_t i = 0; i < std::min(theirs.handles.size(), ours.handles.size()); ++i)
        if (!(theirs.handles[i] == ours.handles[i]))
          refs += fmt::format(" ref {}: {}/{:X} written {}/{:X}", i, theirs.handles[i].code, theirs.handles[i].handle.value,
                              ours.handles[i].code, ours.handles[i].handle.value);
      differences.push_back(fmt::format("{} 0x{:X} {}: {} data bits, written {} (first difference at {}); {} references, written {}{}",
                                        path.filename().string(), h.value, name, theirs.data.size(), ours.data.size(), bit,
                                        theirs.handles.size(), ours.handles.size(), refs));
    }
  }
  // The differences are reported after the walk, so one bad record doesn't hide those in later
  // drawings.
  for (const auto& d : differences) ADD_FAILURE() << d;
  // These floors make sure that the walk met enough geometry dependencies and enough different
  // classes for its result to mean something.
  EXPECT_GE(by_class["ACDBASSOCGEOMDEPENDENCY"].first, 15u);
  EXPECT_GE(by_class.size(), 15u);
}

}  // namespace associative_records_test
}  // namespace zaruziru
