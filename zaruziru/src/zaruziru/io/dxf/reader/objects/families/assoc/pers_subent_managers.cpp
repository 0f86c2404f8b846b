// The two persistent subentity managers.
#include "zaruziru/io/dxf/reader/objects/families/assoc/assoc_kind_readers.hpp"

namespace zaruziru::object_reading {

std::vector<std::int32_t> next_counted_values(DxfPairCursor& c) {
  const std::size_t count = c.next_count(90);
  std::vector<std::int32_t> values;
  values.reserve(count);
  for (std::size_t i = 0; i < count; ++i) values.push_back(c.next_i32(90));
  return values;
}

// A flat list, which nothing nests: as many items as the clamped count declares, the ones past the
// pairs 0.
std::vector<std::int32_t> next_flat_values(DxfPairCursor& c) {
  const std::size_t count = clamped_count(c.next_i32(90));
  std::vector<std::int32_t> values;
  values.reserve(count);
  for (std::size_t i = 0; i < count; ++i) values.push_back(c.next_i32(90));
  return values;
}

PersSubentManager read_pers_subent_manager(const DxfSubclassPairs& pairs) {
  PersSubentManager m;
  DxfPairCursor c = DxfPairCursor::for_marker(pairs, "AcDbPersSubentManager");
  m.class_version = c.next_i32(90);
  m.reserved_1 = c.next_i32(90);
  m.reserved_2 = c.next_i32(90);
  m.steps_declared = c.next_i32(90);
  m.subentities_declared = c.next_i32(90);
  m.steps = next_flat_values(c);
  m.subentities = next_flat_values(c);
  return m;
}

AssocPersSubentManager read_assoc_pers_subent_manager(const DxfSubclassPairs& pairs) {
  constexpr std::string_view kMarker = "AcDbAssocPersSubentManager";
  AssocPersSubentManager m;
  const std::vector<std::string_view> texts = pairs.values_of(kMarker, 90);
  std::size_t at = 0;
  // The next text as a number; 0 beyond the end, which consumes nothing.
  auto next = [&]() -> std::int32_t { return at < texts.size() ? read_i32_value(texts[at++]).value_or(0) : 0; };
  m.int32_1 = next();
  m.int32_2 = next();
  m.int32_3 = next();
  m.int32_4 = next();
  // A flat list, which nothing nests: always as many items as the clamped count declares, the ones
  // past the texts 0.
  const std::size_t count = clamped_count(next());
  m.values_1.reserve(count);
  for (std::size_t i = 0; i < count; ++i) m.values_1.push_back(next());
  m.int32_5 = next();
  while (at < texts.size()) m.values_2.push_back(next());
  m.flag_1 = pairs.nth_i32(kMarker, 290, 0) != 0;
  return m;
}

}  // namespace zaruziru::object_reading
