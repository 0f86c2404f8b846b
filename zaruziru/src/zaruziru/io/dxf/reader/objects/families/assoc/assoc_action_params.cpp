// Action parameters: the plain and compound bases, the single-dependency kinds and the compound
// kinds.
#include <string>

#include "zaruziru/embedded/acis/acis_model.hpp"
#include "zaruziru/io/dxf/reader/objects/families/assoc/assoc_kind_readers.hpp"
#include "zaruziru/io/dxf/reader/records/acis_text_lines.hpp"

namespace zaruziru::object_reading {

namespace {

constexpr std::string_view kSingleDependency = "AcDbAssocSingleDependencyActionParam";
constexpr std::string_view kModelerGeometry = "AcDbModelerGeometry";

// The shared fields into a kind's record.
template <class Kind>
Kind read_single_dependency(const DxfSubclassPairs& pairs, std::string_view own_marker) {
  Kind p;
  p.param = read_assoc_action_param(pairs);
  p.single_int32 = pairs.nth_i32(kSingleDependency, 90, 0);
  p.single_pointer = pairs.nth_handle(kSingleDependency, 330, 0);
  p.kind_int32 = pairs.nth_i32(own_marker, 90, 0);
  return p;
}

// The SAT text of the modeler-geometry lines: each code-1 line with its code-3 continuations.
AcisData modeler_geometry_body(const DxfSubclassPairs& pairs) {
  AcisTextLines lines;
  if (const SubclassPairList* list = pairs.pairs_of(kModelerGeometry))
    for (const SubclassPair& pair : *list) lines.add(pair.code, pair.text);
  return lines.data(pairs.nth_i16(kModelerGeometry, 70, 0));
}

}  // namespace

AssocActionParam read_assoc_action_param(const DxfSubclassPairs& pairs) {
  AssocActionParam p;
  DxfPairCursor c = DxfPairCursor::for_marker(pairs, "AcDbAssocActionParam");
  p.int32_1 = c.next_i32(90);
  if (c.at_code(90)) p.int32_2 = c.next_i32(90);
  p.name = c.next_text(1);
  return p;
}

AssocCompoundActionParam read_assoc_compound_action_param(const DxfSubclassPairs& pairs) {
  AssocCompoundActionParam p;
  DxfPairCursor c = DxfPairCursor::for_marker(pairs, "AcDbAssocCompoundActionParam");
  p.compound_version = static_cast<std::int16_t>(c.next_i32(90));
  p.compound_int16 = static_cast<std::int16_t>(c.next_i32(90));
  const std::size_t count = c.next_count(90);
  p.params.reserve(count);
  for (std::size_t i = 0; i < count; ++i) p.params.push_back(c.next_handle(360));
  if (!c.at_end()) {
    AssocCompoundTail& t = p.tail.emplace();
    t.int16 = static_cast<std::int16_t>(c.next_i32(90));
    t.int32_1 = c.next_i32(90);
    t.soft_pointer_1 = c.next_handle(330);
    if (t.int32_1 != 0) {
      t.soft_pointer_2 = c.next_handle(330);
      t.int32_2 = c.next_i32(90);
      t.soft_pointer_3 = c.next_handle(330);
    }
  }
  p.param = read_assoc_action_param(pairs);
  return p;
}

AssocObjectActionParam read_assoc_object_action_param(const DxfSubclassPairs& pairs) {
  return read_single_dependency<AssocObjectActionParam>(pairs, "AcDbAssocObjectActionParam");
}

AssocFaceActionParam read_assoc_face_action_param(const DxfSubclassPairs& pairs) {
  constexpr std::string_view kOwn = "AcDbAssocFaceActionParam";
  auto p = read_single_dependency<AssocFaceActionParam>(pairs, kOwn);
  p.face_int32 = pairs.nth_i32(kOwn, 90, 1);
  return p;
}

AssocVertexActionParam read_assoc_vertex_action_param(const DxfSubclassPairs& pairs) {
  constexpr std::string_view kOwn = "AcDbAssocVertexActionParam";
  auto p = read_single_dependency<AssocVertexActionParam>(pairs, kOwn);
  p.vertex_point = pairs.nth_point(kOwn, 10, 0);
  return p;
}

AssocAsmbodyActionParam read_assoc_asmbody_action_param(const DxfSubclassPairs& pairs) {
  auto p = read_single_dependency<AssocAsmbodyActionParam>(pairs, "AcDbAssocAsmbodyActionParam");
  p.body = modeler_geometry_body(pairs);
  return p;
}

AssocEdgeActionParam read_assoc_edge_action_param(const DxfSubclassPairs& pairs) {
  constexpr std::string_view kOwn = "AcDbAssocEdgeActionParam";
  auto p = read_single_dependency<AssocEdgeActionParam>(pairs, kOwn);
  p.edge_int32 = pairs.nth_i32(kOwn, 90, 1);
  p.edge_pointer = pairs.nth_handle(kOwn, 330, 0);
  p.edge_flag = pairs.nth_i32(kOwn, 290, 0) != 0;
  p.curve_kind = edge_curve_kind(p.edge_int32);
  return p;
}

AssocPointRefActionParam read_assoc_point_ref_action_param(const DxfSubclassPairs& pairs) {
  return AssocPointRefActionParam{read_assoc_compound_action_param(pairs)};
}

AssocPathActionParam read_assoc_path_action_param(const DxfSubclassPairs& pairs) {
  AssocPathActionParam p;
  p.compound = read_assoc_compound_action_param(pairs);
  p.path_int32 = pairs.nth_i32("AcDbAssocPathActionParam", 90, 0);
  return p;
}

AssocOsnapPointRefActionParam read_assoc_osnap_point_ref_action_param(const DxfSubclassPairs& pairs) {
  // Files write this marker in upper case.
  constexpr std::string_view kOwn = "ACDBASSOCOSNAPPOINTREFACTIONPARAM";
  AssocOsnapPointRefActionParam p;
  p.compound = read_assoc_compound_action_param(pairs);
  p.osnap_int16 = static_cast<std::int16_t>(pairs.nth_i32(kOwn, 90, 0));
  p.osnap_int8 = static_cast<std::uint8_t>(pairs.nth_i32(kOwn, 90, 1));
  p.osnap_real = pairs.nth_f64(kOwn, 40, 0);
  return p;
}

}  // namespace zaruziru::object_reading
