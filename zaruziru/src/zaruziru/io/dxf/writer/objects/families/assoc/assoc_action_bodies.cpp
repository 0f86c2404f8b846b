// Action bodies: the parameter-based part, the surface and edge bodies, the annotation bodies and the
// array bodies.
#include <array>

#include "zaruziru/io/dxf/writer/dxf_stream_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/families/assoc/assoc_kind_writers.hpp"

namespace zaruziru {

namespace {

// Surface and edge bodies by surface kind.
constexpr auto kSurfaceMarkers = std::to_array<std::string_view>({
    "AcDbAssocPlaneSurfaceActionBody", "AcDbAssocExtendSurfaceActionBody", "AcDbAssocExtrudedSurfaceActionBody",
    "AcDbAssocLoftedSurfaceActionBody", "AcDbAssocNetworkSurfaceActionBody", "AcDbAssocOffsetSurfaceActionBody",
    "AcDbAssocRevolvedSurfaceActionBody", "AcDbAssocTrimSurfaceActionBody", "AcDbAssocBlendSurfaceActionBody",
    "AcDbAssocPatchSurfaceActionBody", "AcDbAssocFilletSurfaceActionBody", "AcDbAssocSweptSurfaceActionBody",
    "AcDbAssocEdgeChamferActionBody", "AcDbAssocEdgeFilletActionBody",
});
// The values are indexes into kSurfaceMarkers, so the two must keep the same order: 7 is the trim
// surface body in both. Just the kinds that write_surface_action_body treats specially have a name
// here.
enum SurfaceKind : std::uint8_t {
  kExtendSurface = 1, kOffsetSurface = 5, kTrimSurface = 7, kBlendSurface = 8, kFilletSurface = 10,
  kEdgeChamfer = 12, kEdgeFillet = 13,
};

// Annotation bodies by body kind; the dimension markers are spelled as the files spell them.
constexpr auto kEntityBodyMarkers = std::to_array<std::string_view>({
    "AcDbAssocRestoreEntityStateActionBody", "AcDbAssocMLeaderActionBody", "ACDBASSOCALIGNEDDIMACTIONBODY",
    "Assoc3PointAngularDimActionBody", "AssocOrdinatedDimActionBody", "AssocRotatedDimActionBody",
});
// Indexes into kEntityBodyMarkers. The unnamed kinds 2, 4 and 5 are the dimension bodies that
// write two pointers, while kThreePointAngularDim writes three.
enum EntityBodyKind : std::uint8_t { kRestoreEntityState = 0, kMLeaderBody = 1, kThreePointAngularDim = 3 };

// Left out entirely when it holds nothing the reader would tell apart from an absent part.
void write_param_based_body(DxfStreamWriter& w, const AssocParamBasedActionBody& part) {
  // int32_3 and int32_4 take no part in this test: a part where nothing else is set is not
  // written.
  const bool present = part.int32_1 != 0 || part.int32_2 != 0 || !part.owned_handles.empty() ||
                       !part.soft_pointer.is_null() || !part.value_params.empty();
  if (!present) return;
  w.write_string(100, "AcDbAssocParamBasedActionBody");
  w.write_i32(90, part.int32_1);
  w.write_i32(90, part.int32_2);
  w.write_i32(90, count_of(part.owned_handles.size()));
  for (Handle h : part.owned_handles) w.write_handle(360, h);
  w.write_i32(90, part.int32_3);
  w.write_i32(90, count_of(part.value_params.size()));
  // The count just written decides what follows. With two value parameters, both are written and
  // the part ends there; with a count of 0, int32_4 and the soft pointer take their place. The two
  // forms exclude each other, so a part with value parameters does not carry its soft pointer.
  if (!part.value_params.empty()) {
    for (const AssocValueParam& param : part.value_params) write_assoc_value_param(w, param);
    return;
  }
  w.write_i32(90, part.int32_4);
  w.write_handle(330, part.soft_pointer);
}

}  // namespace

// The version is an argument rather than read from a body because the restore-state body keeps its
// own in restore_body_version.
void write_action_body_head(DxfStreamWriter& w, std::int32_t body_version) {
  w.write_string(100, "AcDbAssocActionBody");
  w.write_i32(90, body_version);
}

// Sixteen groups of the same code 40, in array order. The position alone tells the elements apart.
void write_assoc_matrix(DxfStreamWriter& w, const std::array<double, 16>& matrix) {
  for (double v : matrix) w.write_double(40, v);
}

// The parts go from general to specific: head, parameter-based part, surface, path-based surface,
// then the part of the one kind. Codes 90 and 290 repeat within a part, so a value is known by its
// place and the order of these calls must not change.
void write_surface_action_body(DxfStreamWriter& w, const AssocPathBasedSurfaceActionBody& body) {
  write_action_body_head(w, body.body_version);
  write_param_based_body(w, body.param_based);
  w.write_string(100, "AcDbAssocSurfaceActionBody");
  w.write_i32(90, body.surface_int32_1);
  w.write_handle(330, body.surface_pointer);
  w.write_bool(290, body.surface_flag_1);
  w.write_i32(90, body.surface_int32_2);
  w.write_bool(290, body.surface_flag_2);
  w.write_i16(70, body.surface_int16);
  w.write_string(100, "AcDbAssocPathBasedSurfaceActionBody");
  w.write_i32(90, body.path_int32);
  // A kind beyond the table has no marker to write, so the body ends after the path-based part.
  // The test also guards the index below: the last valid kind is 13.
  if (body.surface_kind >= kSurfaceMarkers.size()) return;
  w.write_string(100, kSurfaceMarkers[body.surface_kind]);
  // The two edge bodies consist of their marker alone, without even kind_int32.
  if (body.surface_kind == kEdgeChamfer || body.surface_kind == kEdgeFillet) return;
  w.write_i32(90, body.kind_int32);
  const auto& flags = body.kind_flags;
  // Kinds without a case, such as the plane surface (0), end with kind_int32. The kind_ fields are
  // shared between kinds: flags[0] goes out for offset, trim and blend surfaces, and kind_int16_1
  // is group 72 for a blend but 70 for a fillet.
  switch (body.surface_kind) {
    case kExtendSurface: w.write_byte(280, body.kind_byte); break;
    case kOffsetSurface: w.write_bool(290, flags[0]); break;
    case kTrimSurface:
      w.write_bool(290, flags[0]);
      w.write_bool(290, flags[1]);
      w.write_double(40, body.kind_real);
      break;
    case kBlendSurface:
      // Each blend flag has its own code, 290 to 294, unlike the trim flags, which both use 290.
      // The two integers stand among them, after the third and the fifth flag.
      w.write_bool(290, flags[0]);
      w.write_bool(291, flags[1]);
      w.write_bool(292, flags[2]);
      w.write_i16(72, body.kind_int16_1);
      w.write_bool(293, flags[3]);
      w.write_bool(294, flags[4]);
      w.write_i16(73, body.kind_int16_2);
      break;
    case kFilletSurface:
      w.write_i16(70, body.kind_int16_1);
      // Both points use code 10, so the first one written is the first one read.
      w.write_point2(10, body.kind_points[0]);
      w.write_point2(10, body.kind_points[1]);
      break;
    default: break;
  }
}

void write_entity_action_body(DxfStreamWriter& w, const AssocActionBody& body) {
  // This kind has its own version and pointer fields and leaves out the body_int16 and
  // body_pointer groups that the other kinds put between head and marker.
  if (body.body_kind == kRestoreEntityState) {
    write_action_body_head(w, body.restore_body_version);
    w.write_string(100, kEntityBodyMarkers[kRestoreEntityState]);
    w.write_i32(90, body.kind_int32);
    w.write_handle(330, body.restore_pointer);
    return;
  }
  write_action_body_head(w, body.body_version);
  w.write_i32(90, body.body_int16);
  w.write_handle(330, body.body_pointer);
  // For an unknown kind the body stops after the common groups, and kEntityBodyMarkers is not
  // indexed out of range.
  if (body.body_kind >= kEntityBodyMarkers.size()) return;
  w.write_string(100, kEntityBodyMarkers[body.body_kind]);
  w.write_i32(90, body.kind_int32);
  if (body.body_kind == kMLeaderBody) {
    // The count is that of the entries, each of which gives a 90 and 330 pair: three entries make
    // a count of 3 and six groups.
    w.write_i32(90, count_of(body.leader_entries.size()));
    for (const AssocLeaderEntry& entry : body.leader_entries) {
      w.write_i32(90, entry.value);
      w.write_handle(330, entry.handle);
    }
    return;
  }
  // No count is written for these pointers; their number follows from the marker above.
  const std::size_t dims = body.body_kind == kThreePointAngularDim ? 3 : 2;
  for (std::size_t i = 0; i < dims; ++i) w.write_handle(330, body.dim_pointers[i]);
}

void write_array_action_body(DxfStreamWriter& w, const AssocArrayActionBody& body) {
  write_action_body_head(w, body.body_version);
  write_param_based_body(w, body.param_based);
  w.write_string(100, "AcDbAssocArrayActionBody");
  w.write_i32(90, body.array_int32);
  w.write_string(1, body.array_text);
  // From body version 2 the parameters the body holds follow their class name.
  if (body.body_version >= 2) {
    // The item count goes out before the array's name, and the items themselves after it. Below
    // version 2 this whole block is absent and the matrix directly follows array_text.
    const AssocArrayCommonParameters& p = body.parameters;
    w.write_i32(90, p.array_version);
    w.write_i32(90, count_of(p.items.size()));
    w.write_string(1, p.array_name);
    for (const AssocArrayItem& item : p.items) write_array_item(w, item);
  }
  write_assoc_matrix(w, body.matrix);
}

// Writes the complete array body first, its matrix included, and then adds its own subclass part.
void write_array_modify_action_body(DxfStreamWriter& w, const AssocArrayModifyActionBody& body) {
  write_array_action_body(w, body);
  w.write_string(100, "AcDbAssocArrayModifyActionBody");
  w.write_i16(70, body.modify_int16);
  // Counts the items, not the numbers in them; the loop below writes the numbers of all items as
  // one flat run of 90 groups.
  w.write_i32(90, count_of(body.modified_items.size()));
  for (const auto& item : body.modified_items)
    for (std::int32_t v : item) w.write_i32(90, v);
}

}  // namespace zaruziru
