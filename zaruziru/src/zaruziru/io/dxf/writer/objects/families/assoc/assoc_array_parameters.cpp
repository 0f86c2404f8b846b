// The common record of the rectangular, polar, path and modify array parameters.
#include "zaruziru/io/dxf/writer/dxf_stream_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/families/assoc/assoc_kind_writers.hpp"

namespace zaruziru {

namespace {

// The flag bit that ties the item's second reference to it.
constexpr std::int32_t kSecondReferenceBit = 0x10;

}  // namespace

// The order is fixed: four 90 values, the flags, then a point or a matrix, an optional second
// matrix and the references. Groups share codes here, so position is what tells them apart.
void write_array_item(DxfStreamWriter& w, const AssocArrayItem& item) {
  w.write_i32(90, item.item_int32_1);
  w.write_i32(90, item.item_int32_2);
  w.write_i32(90, item.item_int32_3);
  w.write_i32(90, item.item_int32_4);
  w.write_i32(90, item.item_flags);
  // One of the two goes out in either case: a single point under 11, or the sixteen 40 groups of
  // matrix_1.
  if (item.has_point)
    w.write_point3(11, item.point);
  else
    write_assoc_matrix(w, item.matrix_1);
  if (item.matrix_2) write_assoc_matrix(w, *item.matrix_2);
  if (item.item_pointer_1) w.write_handle(330, *item.item_pointer_1);
  // The flag bit decides here, not whether a handle is held. With item_flags 0x11 the 330 goes out
  // even when item_pointer_2 is empty, as a default Handle; with 0x01 a held handle is left out.
  if (item.item_flags & kSecondReferenceBit) w.write_handle(330, item.item_pointer_2.value_or(Handle{}));
}

void write_array_common_parameters(DxfStreamWriter& w, const AssocArrayCommonParameters& parameters,
                                   std::string_view class_name) {
  w.write_string(100, "AcDbAssocArrayCommonParameters");
  w.write_i32(90, parameters.array_version);
  // The count goes ahead of the array name, and the items follow only after that name.
  w.write_i32(90, static_cast<std::int32_t>(parameters.items.size()));
  w.write_string(1, parameters.array_name);
  for (const AssocArrayItem& item : parameters.items) write_array_item(w, item);
  w.write_i32(90, parameters.int32_1);
  w.write_i32(90, parameters.int32_2);
  w.write_i32(90, parameters.int32_3);
  w.write_string(100, class_name);
}

}  // namespace zaruziru
