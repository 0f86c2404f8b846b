// Action bodies: the parameter-based body, the annotation bodies (restore-state, multileader,
// dimensions), the surface and edge bodies and the array bodies.
#include <algorithm>
#include <array>

#include "zaruziru/io/dxf/reader/objects/families/assoc/assoc_kind_readers.hpp"

namespace zaruziru::object_reading {

namespace {

constexpr std::string_view kActionBody = "AcDbAssocActionBody";
constexpr std::string_view kArrayActionBody = "AcDbAssocArrayActionBody";
constexpr std::string_view kSurfaceActionBody = "AcDbAssocSurfaceActionBody";

// The own markers of the annotation bodies by body kind. The dimension bodies' markers are written
// without "AcDb" (the aligned one in upper case, the ordinate one as "Ordinated").
constexpr std::array<std::string_view, 6> kBodyMarkers = {
    "AcDbAssocRestoreEntityStateActionBody", "AcDbAssocMLeaderActionBody", "ACDBASSOCALIGNEDDIMACTIONBODY",
    "Assoc3PointAngularDimActionBody",       "AssocOrdinatedDimActionBody", "AssocRotatedDimActionBody"};
constexpr std::uint8_t kRestoreBody = 0;
constexpr std::uint8_t kMLeaderBody = 1;

// The own markers of the surface and edge bodies by surface kind.
constexpr std::array<std::string_view, 14> kSurfaceMarkers = {
    "AcDbAssocPlaneSurfaceActionBody",   "AcDbAssocExtendSurfaceActionBody", "AcDbAssocExtrudedSurfaceActionBody",
    "AcDbAssocLoftedSurfaceActionBody",  "AcDbAssocNetworkSurfaceActionBody", "AcDbAssocOffsetSurfaceActionBody",
    "AcDbAssocRevolvedSurfaceActionBody", "AcDbAssocTrimSurfaceActionBody",  "AcDbAssocBlendSurfaceActionBody",
    "AcDbAssocPatchSurfaceActionBody",   "AcDbAssocFilletSurfaceActionBody", "AcDbAssocSweptSurfaceActionBody",
    "AcDbAssocEdgeChamferActionBody",    "AcDbAssocEdgeFilletActionBody"};
enum SurfaceKind : std::uint8_t { kExtend = 1, kOffset = 5, kTrim = 7, kBlend = 8, kFillet = 10 };

bool flag_at(const DxfSubclassPairs& pairs, std::string_view marker, std::int32_t code, std::size_t n) {
  return pairs.nth_i32(marker, code, n) != 0;
}

// Entry i pairs the i-th 330 with the (i + 2)-th 90: the first two 90 values are the kind's value
// and the count.
std::vector<AssocLeaderEntry> leader_entries(const DxfSubclassPairs& pairs) {
  const std::string_view marker = kBodyMarkers[kMLeaderBody];
  const SubclassPairList* list = pairs.pairs_of(marker);
  const std::size_t count = bounded_count(pairs.nth_i32(marker, 90, 1), list ? list->size() : 0);
  const std::vector<std::string_view> handles = pairs.values_of(marker, 330);
  const std::vector<std::string_view> values = pairs.values_of(marker, 90);
  std::vector<AssocLeaderEntry> entries(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (i < handles.size()) entries[i].handle = parse_handle_text(handles[i]);
    if (i + 2 < values.size()) entries[i].value = read_i32_value(values[i + 2]).value_or(0);
  }
  return entries;
}

// From body version 2 the parameters the body holds follow their class name, and the body's transform
// follows their items (whose transforms are groups 40 as well).
void read_array_body_fields(const DxfSubclassPairs& pairs, AssocArrayActionBody& b) {
  b.param_based = read_assoc_param_based_action_body(pairs);
  b.body_version = pairs.nth_i32(kActionBody, 90, 0);
  b.array_int32 = pairs.nth_i32(kArrayActionBody, 90, 0);
  b.array_text = pairs.nth_text(kArrayActionBody, 1, 0);
  if (b.body_version >= 2) {
    DxfPairCursor c = DxfPairCursor::for_marker(pairs, kArrayActionBody);
    c.next_text(1);
    AssocArrayCommonParameters& p = b.parameters;
    p.array_version = c.next_i32(90);
    const std::size_t count = c.next_count(90);
    p.array_name = c.next_text(1);
    p.items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) p.items.push_back(read_array_item(c));
    for (double& v : b.matrix) v = c.next_f64(40);
    return;
  }
  const std::vector<std::string_view> matrix = pairs.values_of(kArrayActionBody, 40);
  for (std::size_t i = 0; i < b.matrix.size() && i < matrix.size(); ++i)
    b.matrix[i] = read_f64_value(matrix[i]).value_or(0.0);
}

}  // namespace

AssocParamBasedActionBody read_assoc_param_based_action_body(const DxfSubclassPairs& pairs) {
  AssocParamBasedActionBody b;
  DxfPairCursor c = DxfPairCursor::for_marker(pairs, "AcDbAssocParamBasedActionBody");
  b.int32_1 = c.next_i32(90);
  b.int32_2 = c.next_i32(90);
  const std::size_t owned = c.next_count(90);
  b.owned_handles.reserve(owned);
  for (std::size_t i = 0; i < owned; ++i) b.owned_handles.push_back(c.next_handle(360));
  b.int32_3 = c.next_i32(90);
  const std::int32_t params = c.next_i32(90);
  if (params >= 1) {
    const std::size_t count = bounded_count(params, c.remaining());
    b.value_params.reserve(count);
    for (std::size_t i = 0; i < count; ++i) b.value_params.push_back(read_assoc_value_param(c));
  } else {
    b.int32_4 = c.next_i32(90);
    b.soft_pointer = c.next_handle(330);
  }
  return b;
}

AssocActionBody read_assoc_action_body(const DxfSubclassPairs& pairs, std::uint8_t body_kind) {
  AssocActionBody b;
  b.body_kind = body_kind;
  if (body_kind >= kBodyMarkers.size()) return b;
  const std::string_view own = kBodyMarkers[body_kind];
  b.kind_int32 = pairs.nth_i32(own, 90, 0);
  if (body_kind == kRestoreBody) {
    b.restore_pointer = pairs.nth_handle(own, 330, 0);
    b.restore_body_version = pairs.nth_i32(kActionBody, 90, 0);
    return b;
  }
  b.body_pointer = pairs.nth_handle(kActionBody, 330, 0);
  b.body_version = pairs.nth_i32(kActionBody, 90, 0);
  b.body_int16 = pairs.nth_i16(kActionBody, 90, 1);
  if (body_kind == kMLeaderBody) {
    b.leader_entries = leader_entries(pairs);
    return b;
  }
  for (std::size_t i = 0; i < b.dim_pointers.size(); ++i) b.dim_pointers[i] = pairs.nth_handle(own, 330, i);
  return b;
}

AssocPathBasedSurfaceActionBody read_assoc_surface_action_body(const DxfSubclassPairs& pairs,
                                                               std::uint8_t surface_kind) {
  AssocPathBasedSurfaceActionBody b;
  b.param_based = read_assoc_param_based_action_body(pairs);
  b.surface_pointer = pairs.nth_handle(kSurfaceActionBody, 330, 0);
  b.surface_int32_1 = pairs.nth_i32(kSurfaceActionBody, 90, 0);
  b.surface_int32_2 = pairs.nth_i32(kSurfaceActionBody, 90, 1);
  b.surface_int16 = pairs.nth_i16(kSurfaceActionBody, 70, 0);
  b.surface_flag_1 = flag_at(pairs, kSurfaceActionBody, 290, 0);
  b.surface_flag_2 = flag_at(pairs, kSurfaceActionBody, 290, 1);
  b.body_version = pairs.nth_i32(kActionBody, 90, 0);
  b.path_int32 = pairs.nth_i32("AcDbAssocPathBasedSurfaceActionBody", 90, 0);
  b.surface_kind = surface_kind;
  if (surface_kind >= kSurfaceMarkers.size()) return b;
  const std::string_view own = kSurfaceMarkers[surface_kind];
  b.kind_int32 = pairs.nth_i32(own, 90, 0);
  switch (surface_kind) {
    case kExtend: b.kind_byte = static_cast<std::uint8_t>(pairs.nth_i32(own, 280, 0)); break;
    case kOffset: b.kind_flags[0] = flag_at(pairs, own, 290, 0); break;
    case kTrim:
      b.kind_flags[0] = flag_at(pairs, own, 290, 0);
      b.kind_flags[1] = flag_at(pairs, own, 290, 1);
      b.kind_real = pairs.nth_f64(own, 40, 0);
      break;
    case kBlend:
      for (std::size_t i = 0; i < b.kind_flags.size(); ++i)
        b.kind_flags[i] = flag_at(pairs, own, 290 + static_cast<std::int32_t>(i), 0);
      b.kind_int16_1 = pairs.nth_i16(own, 72, 0);
      b.kind_int16_2 = pairs.nth_i16(own, 73, 0);
      break;
    case kFillet:
      b.kind_int16_1 = pairs.nth_i16(own, 70, 0);
      for (std::size_t i = 0; i < b.kind_points.size(); ++i)
        b.kind_points[i] = Vector2{pairs.nth_f64(own, 10, i), pairs.nth_f64(own, 20, i)};
      break;
    default: break;
  }
  return b;
}

AssocArrayActionBody read_assoc_array_action_body(const DxfSubclassPairs& pairs) {
  AssocArrayActionBody b;
  read_array_body_fields(pairs, b);
  return b;
}

AssocArrayModifyActionBody read_assoc_array_modify_action_body(const DxfSubclassPairs& pairs) {
  AssocArrayModifyActionBody b;
  read_array_body_fields(pairs, b);
  DxfPairCursor c = DxfPairCursor::for_marker(pairs, "AcDbAssocArrayModifyActionBody");
  b.modify_int16 = static_cast<std::int16_t>(c.next_i32(70));
  const std::size_t count = c.next_count(90);
  b.modified_items.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::array<std::int32_t, 3> item{};
    for (std::int32_t& v : item) v = c.next_i32(90);
    b.modified_items.push_back(item);
  }
  return b;
}

}  // namespace zaruziru::object_reading
