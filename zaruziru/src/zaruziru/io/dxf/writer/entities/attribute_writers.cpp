// ATTDEF and ATTRIB records: the text groups of a TEXT, then the attribute's own subclass. An
// attribute is always written in its single-line form.
#include "zaruziru/entities/extended_data.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_writer.hpp"
#include "zaruziru/io/dxf/writer/records/extended_data_writer.hpp"

namespace zaruziru {

namespace {

// The AcDbText groups, every one whatever its value.
void write_attribute_text(DxfStreamWriter& w, const AttributeText& a, std::string_view text) {
  // The caller passes the text because the two records keep it in different members: ATTRIB its
  // value, ATTDEF its default value.
  w.write_string(100, "AcDbText");
  w.write_point3(10, a.insertion_point);
  w.write_double(40, a.height);
  w.write_string(1, text);
  // Angles are held in radians and written in degrees, here and in group 51: a quarter turn, about
  // 1.5708, becomes 90.
  w.write_double(50, a.rotation * kDegreesPerRadian);
  w.write_double(41, a.width_factor);
  w.write_double(51, a.oblique_angle * kDegreesPerRadian);
  w.write_string(7, a.style.view());
  w.write_i16(71, a.generation_flags);
  w.write_i16(72, a.horizontal_alignment);
  w.write_point3(11, a.alignment_point);
  w.write_point3(210, a.normal);
}

// The subclass, 2 tag, 70 flags, 73 field length and 74 vertical alignment.
void write_attribute_part(DxfStreamWriter& w, const AttributeText& a, std::string_view subclass) {
  w.write_string(100, subclass);
  w.write_string(2, a.tag);
  // The flags are independent bits: an invisible attribute that is to be verified gives 1 | 4 = 5.
  // The highest bit, 128, still fits the 16-bit group.
  w.write_i16(70, static_cast<std::int16_t>((a.invisible ? 1 : 0) | (a.constant ? 2 : 0) | (a.verify ? 4 : 0) |
                                            (a.preset ? 8 : 0) | (a.flag_16 ? 16 : 0) | (a.flag_128 ? 128 : 0)));
  w.write_i16(73, a.field_length);
  w.write_i16(74, a.vertical_alignment);
}

// Adds a note just for attributes that have a multi-line kind; the groups written are the same
// either way.
void note_multiline(DxfSectionWriter& s, const AnyEntity& e, const AttributeText& a) {
  if (a.multiline_kind) note_partly_written(s, e, "a multi-line attribute written in its single-line form");
}

}  // namespace

// The entity serves twice: as the record's head and, through its AttributeText part, as the source
// of the text and attribute groups. Extended data comes after both subclasses, as it closes a DXF
// record.
void write_attribute_record(DxfSectionWriter& s, const AttributeEntity& e, Handle owner) {
  write_record_start(s, "ATTRIB", e, owner);
  write_attribute_text(s.writer, e, e.value);
  write_attribute_part(s.writer, e, "AcDbAttribute");
  write_extended_data(s.writer, e.common.extra().extended_data.records);
  note_multiline(s, e, e);
}

// An attribute reached through the entity overloads takes the same path, so its groups cannot
// differ from those of a direct call.
void write_entity_record(DxfSectionWriter& s, const AttributeEntity& e, Handle owner) {
  write_attribute_record(s, e, owner);
}

// Same order as ATTRIB, with the prompt added. Group 3 has to follow the AcDbAttributeDefinition
// marker, because DXF readers assign groups to the subclass marker before them.
void write_entity_record(DxfSectionWriter& s, const AttributeDefinition& e, Handle owner) {
  write_record_start(s, "ATTDEF", e, owner);
  write_attribute_text(s.writer, e, e.default_value);
  write_attribute_part(s.writer, e, "AcDbAttributeDefinition");
  s.writer.write_string(3, e.prompt);
  note_multiline(s, e, e);
}

}  // namespace zaruziru
