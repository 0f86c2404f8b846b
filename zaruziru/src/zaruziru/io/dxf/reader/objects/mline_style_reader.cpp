// MLINESTYLE records.
#include <numbers>

#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"
#include "zaruziru/io/dxf/reader/objects/style_object_readers.hpp"

namespace zaruziru::object_reading {

namespace {

// The file's degrees as value x pi / 180.
double degrees_to_radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

}  // namespace

CadResult<MLineStyle> read_mline_style_object(DxfStreamReader& stream) {
  MLineStyle style;
  auto read = read_object_pairs(stream, style.reactors, [&](const DxfPair& pair) {
    MLineStyleElement* last = style.elements.empty() ? nullptr : &style.elements.back();
    switch (pair.raw_code) {
      case 2: style.name = pair.text(); break;
      case 3: style.description = pair.text(); break;
      case 5: set_handle(style.handle, pair); break;
      case 330: set_handle(style.owner_handle, pair); break;
      case 70: set_int32(style.flags, pair); break;
      case 49:
        // Each element starts at its offset; the colour and linetype pairs after it are its own.
        if (pair.value.is_double())
          style.elements.push_back(MLineStyleElement{"BYLAYER", pair.value.real, Color::by_layer()});
        break;
      case 62:
        if (auto aci = pair.value.as_i16()) (last ? last->color : style.fill_color) = Color::from_aci(*aci);
        break;
      case 6:
        if (last) last->linetype = pair.text();
        break;
      case 51:
        if (pair.value.is_double()) style.start_angle = degrees_to_radians(pair.value.real);
        break;
      case 52:
        if (pair.value.is_double()) style.end_angle = degrees_to_radians(pair.value.real);
        break;
      default: break;
    }
  });
  if (!read) return std::unexpected(std::move(read.error()));
  return style;
}

CadResult<ObjectPtr> read_mline_style_record(ObjectReadContext& context) {
  return share_result(read_mline_style_object(context.stream()));
}

}  // namespace zaruziru::object_reading
