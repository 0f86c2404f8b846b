// Entities of classes without an entity kind of their own whose fields the document models.
#include "io/dwg/dwg_stream_writers/object_writer/extended_entity_records.hpp"

#include "io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"

namespace zaruziru {

namespace {

// This code is fixed, so an OLE frame needs no entry in the class list; the other kinds in this
// unit get their type code from class_number.
constexpr std::uint16_t kOleFrameType = 43;

// The count comes first because nothing marks the end of the list: two points give the long 2 and
// then six doubles, and an empty list gives just a zero count.
void write_point_list(BitWriter& d, const std::vector<Vector3>& points) {
  d.write_bit_long(static_cast<std::int32_t>(points.size()));
  for (const Vector3& p : points) d.write_3bit_double(p);
}

void write_section_object(DwgObjectWriter& w, const SectionObjectData& s, Handle owner) {
  BitWriter& d = w.record().data;
  d.write_bit_long(s.state);
  d.write_bit_long(s.flags);
  w.write_text(s.name, owner);
  d.write_3bit_double(s.vertical_direction);
  d.write_bit_double(s.top_height);
  d.write_bit_double(s.bottom_height);
  d.write_bit_short(s.indicator_transparency);
  d.write_cmc_color(s.indicator_color);
  write_point_list(d, s.vertices);
  write_point_list(d, s.back_line_vertices);
  // Handles go to a stream of their own, so this call's place among the data fields does not
  // matter, but its place among the record's other handles does.
  w.record().handles.write_handle(5, s.geometry_settings_handle);
}

void write_arc_aligned_text(DwgObjectWriter& w, const ArcAlignedTextData& t, Handle owner) {
  BitWriter& d = w.record().data;
  d.write_bit_double(t.text_height);
  d.write_bit_double(t.width_factor);
  d.write_bit_double(t.character_spacing);
  w.write_text(t.style_name, owner);
  w.write_text(t.font_name, owner);
  w.write_text(t.big_font_name, owner);
  w.write_text(t.text, owner);
  d.write_bit_double(t.offset_from_arc);
  d.write_bit_double(t.right_offset);
  d.write_bit_double(t.left_offset);
  d.write_3bit_double(t.center);
  d.write_bit_double(t.arc_radius);
  d.write_bit_double(t.start_angle);
  d.write_bit_double(t.end_angle);
  d.write_3bit_double(t.normal);
  d.write_bit_long(t.color_value);
  d.write_bit_short(t.character_set);
  d.write_bit_short(t.pitch_and_family);
  // The yes/no values of this record take a whole bit short holding 1 or 0. Writing them with
  // write_bit would change their width and shift the fields that follow.
  d.write_bit_short(t.shx_font ? 1 : 0);
  d.write_bit_short(t.bold ? 1 : 0);
  d.write_bit_short(t.italic ? 1 : 0);
  d.write_bit_short(t.underline ? 1 : 0);
  d.write_bit_short(t.alignment);
  d.write_bit_short(t.reversed_character_order ? 1 : 0);
  d.write_bit_short(t.wizard_flag ? 1 : 0);
  d.write_bit_short(t.side);
  d.write_bit_short(t.direction);
  w.record().handles.write_handle(5, t.arc_handle);
}

void write_rtext(DwgObjectWriter& w, const RTextData& t, Handle owner) {
  BitWriter& d = w.record().data;
  d.write_3bit_double(t.insertion_point);
  d.write_3bit_double(t.normal);
  d.write_bit_double(t.rotation);
  d.write_bit_double(t.text_height);
  d.write_bit_short(t.type_flags);
  w.write_text(t.contents, owner);
  // The style by its name in the drawing; none when the drawing has no style of that name.
  const TextStyle* style = t.style_name.empty() ? nullptr : w.document().text_styles.get(t.style_name);
  // A null handle is still written when no style is found, so the record has the same number of
  // handles either way.
  w.record().handles.write_handle(5, style ? style->handle : Handle{});
}

void write_coordination_model(DwgObjectWriter& w, const CoordinationModelData& m) {
  BitWriter& d = w.record().data;
  d.write_bit_short(m.flags);
  // The definition is written with handle code 2, where the other handles written directly by this
  // unit's functions use code 5.
  w.record().handles.write_handle(2, m.definition_handle);
  for (double v : m.transform) d.write_bit_double(v);
  d.write_bit_double(m.unit_factor);
}

void write_ole_frame(DwgObjectWriter& w, const OleFrameData& f) {
  BitWriter& d = w.record().data;
  d.write_bit_short(f.ole_version);
  // Family 0, the oldest group of versions, has no such field, so it goes straight from the OLE
  // version to the byte count.
  if (w.family() >= 1) d.write_bit_short(f.value_71);
  // The length has to precede the raw bytes, since they carry no end mark; empty data gives a zero
  // length and no bytes.
  d.write_bit_long(static_cast<std::int32_t>(f.ole_data.bytes.size()));
  d.write_bytes(f.ole_data.bytes);
}

// The parameter and grip entities without data of their own: a head only.
bool plain_dynamic_block_entity(const ExtendedEntity& e) {
  // The pointer is null when the entity holds another kind of data, and the check below then gives
  // false. An angular constraint parameter also gives false, because it has fields of its own
  // after the head.
  const auto* dynamic = std::get_if<DynamicBlockEntityData>(&e.data);
  return dynamic && dynamic->kind != DynamicBlockKind::AngularConstraintParameter &&
         dynamic->kind != DynamicBlockKind::Generic;
}

}  // namespace

// This list has to agree with the visitor in write_extended_entity_record. A kind accepted here
// but given no branch there would get a record with a head and no fields, which is right just for
// the plain dynamic-block entities.
bool extended_entity_has_record(const ExtendedEntity& e) {
  return std::holds_alternative<CameraData>(e.data) || std::holds_alternative<SectionObjectData>(e.data) ||
         std::holds_alternative<ArcAlignedTextData>(e.data) || std::holds_alternative<RTextData>(e.data) ||
         std::holds_alternative<CoordinationModelData>(e.data) || std::holds_alternative<OleFrameData>(e.data) ||
         plain_dynamic_block_entity(e);
}

// Both false results come before the head is started, so this function has put nothing in a record
// when it reports false. True means that head, fields and finish_record have all been done, in
// that order.
bool write_extended_entity_record(DwgObjectWriter& w, const ExtendedEntity& e) {
  if (!extended_entity_has_record(e)) return false;
  const Handle handle = e.handle();
  if (std::holds_alternative<OleFrameData>(e.data)) {
    w.write_common_entity_data(kOleFrameType, e, e.common.owner_handle);
  } else {
    // The type code of these entities is their class number, so without a class there is no code
    // to open the record with.
    const auto number = w.class_number(e.class_name());
    if (!number) return false;
    w.write_common_entity_data(*number, e, e.common.owner_handle);
  }
  // The branches are chosen at compile time, so each writer is compiled just for its own data
  // type. Data without a branch, such as a plain dynamic-block entity, passes through and adds
  // nothing after the head.
  std::visit(
      [&](const auto& data) {
        using T = std::decay_t<decltype(data)>;
        // A camera adds a single handle and no data fields; what it shows is kept by the view it
        // points to.
        if constexpr (std::is_same_v<T, CameraData>) w.record().handles.write_handle(5, data.view_handle);
        else if constexpr (std::is_same_v<T, SectionObjectData>) write_section_object(w, data, handle);
        else if constexpr (std::is_same_v<T, ArcAlignedTextData>) write_arc_aligned_text(w, data, handle);
        else if constexpr (std::is_same_v<T, RTextData>) write_rtext(w, data, handle);
        else if constexpr (std::is_same_v<T, CoordinationModelData>) write_coordination_model(w, data);
        else if constexpr (std::is_same_v<T, OleFrameData>) write_ole_frame(w, data);
      },
      e.data);
  // This comes last, once both the data and the handles of the entity are in place.
  w.finish_record(handle);
  return true;
}

}  // namespace zaruziru
