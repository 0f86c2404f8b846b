// The associative objects of view representations: view parameters, the hatch manager and the
// view-representation action body.
#include <array>

#include "zaruziru/io/dxf/reader/objects/families/assoc/assoc_kind_readers.hpp"

namespace zaruziru::object_reading {

namespace {

// The markers of the view parameter kinds, by kind number.
constexpr std::array<std::string_view, 4> kViewParamMarkers = {
    "AcDbAssocViewBorderActionParam", "AcDbAssocViewRepActionParam", "AcDbAssocViewSymbolActionParam",
    "AcDbAssocViewStyleActionParam"};

// The shared fields into a kind's record.
template <class Kind>
Kind read_view_param_base(const DxfSubclassPairs& pairs) {
  // The fields come from three base-class markers, and code 90 appears under more than one of
  // them. Looking each value up by marker keeps them apart.
  constexpr std::string_view kSingleDependency = "AcDbAssocSingleDependencyActionParam";
  // Any record type used here must have param, single_int32, single_pointer and object_int32
  // members.
  Kind p;
  p.param = read_assoc_action_param(pairs);
  p.single_int32 = pairs.nth_i32(kSingleDependency, 90, 0);
  p.single_pointer = pairs.nth_handle(kSingleDependency, 330, 0);
  p.object_int32 = pairs.nth_i32("AcDbAssocObjectActionParam", 90, 0);
  return p;
}

}  // namespace

AssocViewRepActionParam read_assoc_view_rep_action_param(const DxfSubclassPairs& pairs, std::uint8_t kind) {
  auto p = read_view_param_base<AssocViewRepActionParam>(pairs);
  // The bound check guards the array index: kind 2 reads the symbol marker, while kind 4 would
  // leave view_int16 at its default and still be recorded below.
  if (kind < kViewParamMarkers.size()) p.view_int16 = pairs.nth_i16(kViewParamMarkers[kind], 70, 0);
  p.view_param_kind = kind;
  return p;
}

AssocViewLabelActionParam read_assoc_view_label_action_param(const DxfSubclassPairs& pairs) {
  constexpr std::string_view kOwn = "AcDbAssocViewLabelActionParam";
  auto p = read_view_param_base<AssocViewLabelActionParam>(pairs);
  p.label_int16_1 = pairs.nth_i16(kOwn, 70, 0);
  // The last argument is a zero-based occurrence, so 1 takes the second 70 pair under this marker.
  p.label_int16_2 = pairs.nth_i16(kOwn, 70, 1);
  // Codes 210 and 220 are two separate reals in this record; the hatch parameter below reads its
  // 210 as the start of a point.
  p.label_real_1 = pairs.nth_f64(kOwn, 210, 0);
  p.label_real_2 = pairs.nth_f64(kOwn, 220, 0);
  // Only the low eight bits are kept, so 300 would be stored as 44.
  p.label_int8 = static_cast<std::uint8_t>(pairs.nth_i32(kOwn, 280, 0));
  return p;
}

AssocViewRepHatchActionParam read_assoc_view_rep_hatch_action_param(const DxfSubclassPairs& pairs) {
  constexpr std::string_view kOwn = "AcDbAssocViewRepHatchActionParam";
  auto p = read_view_param_base<AssocViewRepHatchActionParam>(pairs);
  p.hatch_int16 = pairs.nth_i16(kOwn, 70, 0);
  // The point is looked up on its own, so its place among the 70 and 90 pairs does not matter.
  p.hatch_point = pairs.nth_point(kOwn, 210, 0);
  p.hatch_int32_1 = pairs.nth_i32(kOwn, 90, 0);
  p.hatch_int32_2 = pairs.nth_i32(kOwn, 90, 1);
  return p;
}

// The compound base is looked up by marker, independently of the cursor. The manager's own values
// need a cursor because its entries repeat the same codes.
AssocViewRepHatchManager read_assoc_view_rep_hatch_manager(const DxfSubclassPairs& pairs) {
  AssocViewRepHatchManager m;
  m.compound = read_assoc_compound_action_param(pairs);
  DxfPairCursor c = DxfPairCursor::for_marker(pairs, "AcDbAssocViewRepHatchManager");
  m.manager_int16 = static_cast<std::int16_t>(c.next_i32(70));
  const std::size_t count = c.next_count(90);
  m.hatch_entries.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    ViewRepHatchEntry e;
    // Entries follow each other without a separator, so the four reads must keep this order: two
    // 160 values, a 90 and a 330. Skipping one would move every later entry.
    e.int64_1 = c.next_i64(160);
    e.int64_2 = c.next_i64(160);
    e.entry_int32 = c.next_i32(90);
    e.entry_pointer = c.next_handle(330);
    m.hatch_entries.push_back(e);
  }
  return m;
}

AssocViewRepActionBody read_assoc_view_rep_action_body(const DxfSubclassPairs& pairs) {
  constexpr std::string_view kOwn = "AcDbAssocViewRepActionBody";
  AssocViewRepActionBody b;
  // The version belongs to the base action-body marker; the other fields come from the kind's own
  // marker, where code 90 holds a different value.
  b.body_version = pairs.nth_i32("AcDbAssocActionBody", 90, 0);
  b.view_body_int16 = pairs.nth_i16(kOwn, 70, 0);
  b.view_body_owner = pairs.nth_handle(kOwn, 360, 0);
  b.view_body_int32 = pairs.nth_i32(kOwn, 90, 0);
  b.view_body_real = pairs.nth_f64(kOwn, 40, 0);
  return b;
}

}  // namespace zaruziru::object_reading
