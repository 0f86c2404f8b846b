// The RTEXT, ARCALIGNEDTEXT, SECTIONOBJECT, OLEFRAME and coordination-model classes.
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/entities/extended_entity_writer.hpp"

namespace zaruziru {

// The rotation goes out as stored, without the degree conversion that hatch arcs get.
void write_extended_class(const ExtendedClassWriter& x, const RTextData& d) {
  x.w.write_string(100, "AcDbRText");
  x.w.write_point3(10, d.insertion_point);
  x.w.write_point3(210, d.normal);
  x.w.write_double(50, d.rotation);
  x.w.write_double(40, d.text_height);
  x.w.write_string(7, d.style_name);
  x.w.write_i16(70, d.type_flags);
  x.w.write_string(1, d.contents);
}

// No group code repeats within this subclass, so each value is identified by its code alone. A
// group added here needs a code that is still free after the marker.
void write_extended_class(const ExtendedClassWriter& x, const ArcAlignedTextData& d) {
  x.w.write_string(100, "AcDbArcAlignedText");
  x.w.write_string(1, d.text);
  x.w.write_string(2, d.font_name);
  x.w.write_string(3, d.big_font_name);
  x.w.write_string(7, d.style_name);
  x.w.write_point3(10, d.center);
  x.w.write_double(40, d.arc_radius);
  x.w.write_double(41, d.width_factor);
  x.w.write_double(42, d.text_height);
  x.w.write_double(43, d.character_spacing);
  x.w.write_double(44, d.offset_from_arc);
  x.w.write_double(45, d.right_offset);
  // The right offset takes 45 and the left one 46; swapping them would still give a well-formed
  // record, with the text shifted.
  x.w.write_double(46, d.left_offset);
  x.w.write_double(50, d.start_angle);
  x.w.write_double(51, d.end_angle);
  x.w.write_i16(70, d.reversed_character_order ? 1 : 0);
  x.w.write_i16(71, d.direction);
  x.w.write_i16(72, d.alignment);
  x.w.write_i16(73, d.side);
  x.w.write_i16(74, d.bold ? 1 : 0);
  x.w.write_i16(75, d.italic ? 1 : 0);
  x.w.write_i16(76, d.underline ? 1 : 0);
  x.w.write_i16(77, d.character_set);
  x.w.write_i16(78, d.pitch_and_family);
  x.w.write_i16(79, d.shx_font ? 1 : 0);
  x.w.write_i32(90, d.color_value);
  x.w.write_point3(210, d.normal);
  x.w.write_byte(280, d.wizard_flag ? 1 : 0);
  // The common head uses 330 for the owner. This one comes after the subclass marker, which is
  // what makes it the reference to the arc.
  x.w.write_handle(330, d.arc_handle);
}

// Each vertex list follows its own count: three vertices give 92 with 3 and then three points
// under 11. An empty list still writes its count, as 0, and no points.
void write_extended_class(const ExtendedClassWriter& x, const SectionObjectData& d) {
  x.w.write_string(100, "AcDbSection");
  x.w.write_i32(90, d.state);
  x.w.write_i32(91, d.flags);
  x.w.write_string(1, d.name);
  // Group 10 carries a direction here, not a position.
  x.w.write_point3(10, d.vertical_direction);
  x.w.write_double(40, d.top_height);
  x.w.write_double(41, d.bottom_height);
  x.w.write_i16(70, d.indicator_transparency);
  // Standing after the marker, this 62 is the indicator's colour and not the entity's own; it is
  // written for ByLayer too, unlike the colour of a vertex.
  x.w.write_color(62, d.indicator_color);
  x.w.write_i32(92, count_of(d.vertices.size()));
  for (const Vector3& v : d.vertices) x.w.write_point3(11, v);
  x.w.write_i32(93, count_of(d.back_line_vertices.size()));
  for (const Vector3& v : d.back_line_vertices) x.w.write_point3(12, v);
  x.w.write_handle(360, d.geometry_settings_handle);
}

void write_extended_class(const ExtendedClassWriter& x, const OleFrameData& d) {
  x.w.write_string(100, "AcDbOleFrame");
  x.w.write_i16(70, d.ole_version);
  x.w.write_i16(71, d.value_71);
  // The length counts bytes, not chunks: 300 bytes give 90 with 300, however many 310 groups they
  // are split into.
  x.w.write_i32(90, count_of(d.ole_data.bytes.size()));
  x.w.write_binary_chunks(310, d.ole_data.bytes);
}

void write_extended_class(const ExtendedClassWriter& x, const CoordinationModelData& d) {
  x.w.write_string(100, "AcDbNavisworksModel");
  x.w.write_i16(70, d.flags);
  x.w.write_handle(340, d.definition_handle);
  for (double v : d.transform) x.w.write_double(40, v);
  // The unit factor shares group 40 with the transform, so only its place after the last transform
  // value tells it apart. Writing it earlier would shift the whole matrix for a reader.
  x.w.write_double(40, d.unit_factor);
}
}  // namespace zaruziru
