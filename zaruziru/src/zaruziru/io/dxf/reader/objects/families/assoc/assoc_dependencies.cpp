// Dependencies: the dependency record and the geometry, value and dimension dependency kinds.
#include "zaruziru/io/dxf/reader/objects/families/assoc/assoc_kind_readers.hpp"

namespace zaruziru::object_reading {

namespace {

constexpr std::string_view kPersSubentId = "AcDbAssocPersSubentId";
constexpr std::string_view kAsmBasedSubentId = "AcDbAssocAsmBasedEntityPersSubentId";

std::int16_t int16_of(std::int32_t value) { return static_cast<std::int16_t>(value); }

}  // namespace

AssocDependency read_assoc_dependency(const DxfSubclassPairs& pairs) {
  AssocDependency d;
  DxfPairCursor c = DxfPairCursor::for_marker(pairs, "AcDbAssocDependency");
  d.dependency_version = int16_of(c.next_i32(90));
  d.int32_1 = c.next_i32(90);
  d.flag_1 = c.next_i32(290) != 0;
  d.flag_2 = c.next_i32(290) != 0;
  d.flag_3 = c.next_i32(290) != 0;
  d.flag_4 = c.next_i32(290) != 0;
  d.int32_2 = c.next_i32(90);
  d.soft_pointer_1 = c.next_handle(330);
  if (c.next_i32(290) != 0) d.name = c.next_text(1);
  d.soft_pointer_2 = c.next_handle(330);
  d.soft_pointer_3 = c.next_handle(330);
  d.hard_owner = c.next_handle(360);
  d.int32_3 = c.next_i32(90);
  return d;
}

// The values of a sub-entity id: the code-90 values right after its class text.
std::vector<std::int32_t> subent_values_after_text(DxfPairCursor c) {
  std::vector<std::int32_t> values;
  (void)c.next_text(1);
  while (c.at_code(90)) values.push_back(c.next_i32(90));
  return values;
}

AssocGeomDependency read_assoc_geom_dependency(const DxfSubclassPairs& pairs) {
  AssocGeomDependency g;
  g.dependency = read_assoc_dependency(pairs);
  DxfPairCursor c = DxfPairCursor::for_marker(pairs, "AcDbAssocGeomDependency");
  g.geom_int16 = int16_of(c.next_i32(90));
  g.geom_flag = c.next_i32(290) != 0;
  if (pairs.pairs_of(kPersSubentId) || pairs.pairs_of(kAsmBasedSubentId)) {
    // The id's own marker, unless its text is empty and the other marker's is not.
    const bool other = pairs.nth_text(kPersSubentId, 1, 0).empty() && !pairs.nth_text(kAsmBasedSubentId, 1, 0).empty();
    const std::string_view marker = other ? kAsmBasedSubentId : kPersSubentId;
    g.subent_text = pairs.nth_text(marker, 1, 0);
    g.subent_values = subent_values_after_text(DxfPairCursor::for_marker(pairs, marker));
    g.subent_flag = pairs.nth_i32(kPersSubentId, 290, 0) != 0 || pairs.nth_i32(kAsmBasedSubentId, 290, 0) != 0;
    return g;
  }
  // The files of other programs hold the id after the two values, under the same marker: its
  // class text, its values, and the flag that closes it.
  if (c.at_code(1)) {
    g.subent_text = c.next_text(1);
    while (c.at_code(90)) g.subent_values.push_back(c.next_i32(90));
    g.subent_flag = c.next_i32(290) != 0;
  }
  return g;
}

AssocValueDependency read_assoc_value_dependency(const DxfSubclassPairs& pairs) {
  AssocValueDependency v;
  v.dependency = read_assoc_dependency(pairs);
  DxfPairCursor c = DxfPairCursor::for_marker(pairs, "AcDbAssocValueDependency");
  v.value_int32 = c.next_i32(90);
  v.value_name = c.next_text(1);
  v.value = read_assoc_value(c);
  return v;
}

AssocDimDependencyBody read_assoc_dim_dependency_body(const DxfSubclassPairs& pairs) {
  AssocDimDependencyBody b;
  b.body_version = int16_of(pairs.nth_i32("AcDbAssocDependencyBody", 90, 0));
  b.dim_base_version = int16_of(pairs.nth_i32("AcDbImpAssocDimDependencyBodyBase", 90, 0));
  b.dim_text = pairs.nth_text("AcDbImpAssocDimDependencyBodyBase", 1, 0);
  b.dim_body_version = int16_of(pairs.nth_i32("AcDbAssocDimDependencyBody", 90, 0));
  return b;
}

}  // namespace zaruziru::object_reading
