// The common record of the four array-parameter objects.
#include "zaruziru/io/dxf/reader/objects/families/assoc/assoc_kind_readers.hpp"

namespace zaruziru::object_reading {

namespace {

// Reads the record shared by the array-parameter kinds in one forward pass, so fields under the
// same code are told apart by order alone. The list reader takes version, count and name, hands
// the cursor to the item reader once per item, then takes three trailing values. Each item must
// consume exactly its own pairs, or later items and the trailing values shift.
constexpr std::int32_t kSecondMatrixBit = 0x2;
constexpr std::int32_t kSecondPointerBit = 0x10;

std::array<double, 16> next_matrix(DxfPairCursor& c) {
  std::array<double, 16> m{};
  for (double& v : m) v = c.next_f64(40);
  return m;
}

}  // namespace

AssocArrayItem read_array_item(DxfPairCursor& c) {
  AssocArrayItem item;
  item.item_int32_1 = c.next_i32(90);
  item.item_int32_2 = c.next_i32(90);
  item.item_int32_3 = c.next_i32(90);
  item.item_int32_4 = c.next_i32(90);
  item.item_flags = c.next_i32(90);
  // The code at the cursor, not a flag bit, decides between point and matrix; has_point records
  // which one was read.
  if (c.at_code(11)) {
    const double x = c.next_f64(11);
    const double y = c.next_f64(21);
    const double z = c.next_f64(31);
    item.point = Vector3{x, y, z};
    item.has_point = true;
  } else {
    item.matrix_1 = next_matrix(c);
  }
  if (item.item_flags & kSecondMatrixBit) item.matrix_2 = next_matrix(c);
  // Handles are shared out by the run length: with bit 0x10 set and a single 330 pair, 1 > 1 is
  // false, so that handle becomes item_pointer_2.
  const bool second_pointer = (item.item_flags & kSecondPointerBit) != 0;
  // A first pointer only when more 330 pairs stand here than the second one needs.
  if (c.run_length(330) > (second_pointer ? 1u : 0u)) item.item_pointer_1 = c.next_handle(330);
  if (second_pointer) item.item_pointer_2 = c.next_handle(330);
  return item;
}

AssocArrayCommonParameters read_assoc_array_common_parameters(const DxfSubclassPairs& pairs) {
  AssocArrayCommonParameters p;
  DxfPairCursor c = DxfPairCursor::for_marker(pairs, "AcDbAssocArrayCommonParameters");
  p.array_version = c.next_i32(90);
  const std::size_t count = c.next_count(90);
  p.array_name = c.next_text(1);
  p.items.reserve(count);
  for (std::size_t i = 0; i < count; ++i) p.items.push_back(read_array_item(c));
  p.int32_1 = c.next_i32(90);
  p.int32_2 = c.next_i32(90);
  p.int32_3 = c.next_i32(90);
  return p;
}

}  // namespace zaruziru::object_reading
