// The associative action parameters. Every kind opens with the "AcDbAssocActionParam" part; the
// single-dependency kinds go on with the dependency they read and their own subclass, the compound
// kinds with the parameters they own.
#include "zaruziru/io/dxf/writer/objects/families/assoc/assoc_kind_writers.hpp"

#include <string_view>

#include "zaruziru/io/dxf/writer/dxf_stream_writer.hpp"
#include "zaruziru/io/dxf/writer/records/acis_text_writer.hpp"

namespace zaruziru {

namespace {

// Shared by the object parameter and by write_assoc_view_param_base, which both write this
// subclass part.
constexpr std::string_view kObjectParamMarker = "AcDbAssocObjectActionParam";

// The opening part of every parameter kind. Both numbers use code 90, so when the second is left
// out the name in group 1 directly follows the first.
void write_action_param(DxfStreamWriter& w, CadVersion version, const AssocActionParam& param) {
  w.write_string(100, "AcDbAssocActionParam");
  w.write_i32(90, param.int32_1);
  // Files before AC1027 do not have the second number; the reader takes one whenever it is there,
  // so one that is set goes out in every version rather than being lost.
  if (version >= CadVersion::AC1027 || param.int32_2 != 0) w.write_i32(90, param.int32_2);
  w.write_escaped_string(1, param.name);
}

// Takes the fields one by one so that it also serves AssocViewParamBase, which is not passed as an
// AssocSingleDependencyParam. It ends after the version number of the kind's own subclass, so a
// caller adds the remaining groups of that subclass right behind it, with no further marker.
void write_single_dependency(DxfStreamWriter& w, CadVersion version, const AssocActionParam& param,
                             std::int32_t single_version, Handle dependency, std::string_view own_marker,
                             std::int32_t own_version) {
  write_action_param(w, version, param);
  w.write_string(100, "AcDbAssocSingleDependencyActionParam");
  w.write_i32(90, single_version);
  w.write_handle(330, dependency);
  w.write_string(100, own_marker);
  w.write_i32(90, own_version);
}

// Unpacks the common structure for the overload above; kind_int32 becomes the version number that
// follows the kind's own marker.
void write_single_dependency(DxfStreamWriter& w, CadVersion version, const AssocSingleDependencyParam& p,
                             std::string_view own_marker) {
  write_single_dependency(w, version, p.param, p.single_int32, p.single_pointer, own_marker, p.kind_int32);
}

void write_compound(DxfStreamWriter& w, CadVersion version, const AssocCompoundActionParam& p) {
  write_action_param(w, version, p.param);
  w.write_string(100, "AcDbAssocCompoundActionParam");
  w.write_i32(90, p.compound_version);
  w.write_i32(90, p.compound_int16);
  // The number of owned parameters comes before their handles, and an empty list still writes 0.
  // Code 360 marks the handles as owning, in contrast to the 330 pointers of the tail.
  w.write_i32(90, static_cast<std::int32_t>(p.params.size()));
  for (Handle h : p.params) w.write_handle(360, h);
  // Without a tail the part ends at the last owned handle; nothing is written in its place.
  if (!p.tail) return;
  const AssocCompoundTail& t = *p.tail;
  w.write_i32(90, t.int16);
  w.write_i32(90, t.int32_1);
  w.write_handle(330, t.soft_pointer_1);
  // int32_1 decides how long the tail is. At 0 it ends after the first pointer, giving two 90
  // groups and one 330; at any other value a pointer, a number and a third pointer follow. The
  // second and third pointers are therefore not written when int32_1 is 0, whatever they hold.
  if (t.int32_1 == 0) return;
  w.write_handle(330, t.soft_pointer_2);
  w.write_i32(90, t.int32_2);
  w.write_handle(330, t.soft_pointer_3);
}

}  // namespace

// Gives the same sequence of groups as an object parameter, with object_int32 as the number after
// the marker.
void write_assoc_view_param_base(DxfStreamWriter& w, CadVersion version, const AssocViewParamBase& p) {
  write_single_dependency(w, version, p.param, p.single_int32, p.single_pointer, kObjectParamMarker, p.object_int32);
}

// For a parameter that has nothing beyond the common opening part.
void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocActionParam& param) {
  write_action_param(w, version, param);
}

void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocEdgeActionParam& p) {
  write_single_dependency(w, version, p, "AcDbAssocEdgeActionParam");
  // These three groups continue the edge subclass that the call above opened, so they must come
  // straight after it.
  w.write_handle(330, p.edge_pointer);
  w.write_bool(290, p.edge_flag);
  w.write_i32(90, p.edge_int32);
}

void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocObjectActionParam& p) {
  write_single_dependency(w, version, p, kObjectParamMarker);
}

void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocFaceActionParam& p) {
  write_single_dependency(w, version, p, "AcDbAssocFaceActionParam");
  w.write_i32(90, p.face_int32);
}

void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocVertexActionParam& p) {
  write_single_dependency(w, version, p, "AcDbAssocVertexActionParam");
  w.write_point3(10, p.vertex_point);
}

// The geometry is a subclass part of its own, behind the parameter's groups. The form that the
// ACIS writer reports is handed on to the caller, which is why this function has its own name and
// result instead of being one more write_assoc_param_body overload.
AcisTextForm write_assoc_asmbody_param_body(DxfStreamWriter& w, CadVersion version, const AssocAsmbodyActionParam& p) {
  write_single_dependency(w, version, p, "AcDbAssocAsmbodyActionParam");
  w.write_string(100, "AcDbModelerGeometry");
  return write_coded_acis_text(w, p.body);
}

void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocCompoundActionParam& p) {
  write_compound(w, version, p);
}

// Adds no marker of its own: the record body is that of a plain compound parameter.
void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocPointRefActionParam& p) {
  write_compound(w, version, p.compound);
}

void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocOsnapPointRefActionParam& p) {
  write_compound(w, version, p.compound);
  // Files write this marker in upper case.
  w.write_string(100, "ACDBASSOCOSNAPPOINTREFACTIONPARAM");
  // The narrower integers are also written as 32-bit 90 groups, so their order is what
  // distinguishes them.
  w.write_i32(90, p.osnap_int16);
  w.write_i32(90, p.osnap_int8);
  w.write_double(40, p.osnap_real);
}

void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocPathActionParam& p) {
  // The compound part, with its optional tail, must be finished before the path marker opens the
  // next subclass.
  write_compound(w, version, p.compound);
  w.write_string(100, "AcDbAssocPathActionParam");
  w.write_i32(90, p.path_int32);
}

}  // namespace zaruziru
