// SCALE and DBCOLOR.
#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"

namespace zaruziru::object_reading {

// Reads scales and named colours by assigning each known group code to a field and ignoring the
// rest. The record functions wrap the finished value as a shared object for the name dispatch. A
// read error is returned in place of a partly filled object.
CadResult<Scale> read_scale_object(DxfStreamReader& stream) {
  // The unit-scale flag comes from the start values and a code-290 pair only, never from the units.
  Scale scale("1:1", 1.0, 1.0);
  // Codes that are absent leave the start values: a record with only 141 = 50 stays named "1:1"
  // with 1 paper unit to 50 drawing units.
  auto read = read_object_pairs(stream, scale.reactors, [&](const DxfPair& pair) {
    switch (pair.raw_code) {
      case 5: set_handle(scale.handle, pair); break;
      case 330: set_handle(scale.owner_handle, pair); break;
      case 70: set_int16(scale.flags, pair); break;
      case 300: scale.name = pair.value_text(); break;
      case 140: set_real(scale.paper_units, pair); break;
      case 141: set_real(scale.drawing_units, pair); break;
      case 290: set_bool(scale.is_unit_scale, pair); break;
      default: break;
    }
  });
  if (!read) return std::unexpected(std::move(read.error()));
  return scale;
}

CadResult<BookColor> read_named_color_object(DxfStreamReader& stream) {
  BookColor color;
  // Pairs may come in any order, and a repeated name code overwrites the earlier text.
  auto read = read_object_pairs(stream, color.reactors, [&](const DxfPair& pair) {
    switch (pair.raw_code) {
      case 5: set_handle(color.handle, pair); break;
      case 330: set_handle(color.owner_handle, pair); break;
      case 1: color.color_name = pair.value_text(); break;
      case 2: color.book_name = pair.value_text(); break;
      default: break;
    }
  });
  if (!read) return std::unexpected(std::move(read.error()));
  return color;
}

CadResult<ObjectPtr> read_scale_record(ObjectReadContext& context) {
  return share_result(read_scale_object(context.stream()));
}

CadResult<ObjectPtr> read_named_color_record(ObjectReadContext& context) {
  return share_result(read_named_color_object(context.stream()));
}

}  // namespace zaruziru::object_reading
