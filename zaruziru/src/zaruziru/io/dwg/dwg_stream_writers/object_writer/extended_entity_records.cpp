// Entities of classes without an entity kind of their own whose fields the document models.
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/extended_entity_records.hpp"

#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/text_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/dynamic_block_records.hpp"
#include "zaruziru/io/dwg/dwg_type_codes.hpp"

namespace zaruziru {

namespace {

// Builds the records of extended entities, whose data is a variant with one struct for each class.
// A predicate first decides whether the data has a record; then the common head is written under a
// fixed code or the number of the class, the variant is dispatched to the function for its struct,
// and the record is finished. Those functions share the open record of the writer, adding values
// to its data stream and references to its separate handle stream, so the order of calls within
// each stream is the layout. Lists carry their count in front, so an empty one is just a 0.
void write_point_list(BitWriter& d, const std::vector<Vector3>& points) {
  d.write_bit_long(static_cast<std::int32_t>(points.size()));
  for (const Vector3& p : points) d.write_3bit_double(p);
}

// The owner passed here, as to the other functions below, is the entity's own handle, not that of
// the block it lies in.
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
  // Two lists with separate counts, so either can be empty without disturbing the other.
  write_point_list(d, s.vertices);
  write_point_list(d, s.back_line_vertices);
  // The handle goes to its own stream, so its place among the data calls does not matter; only its
  // order among other handles would.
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
  // The yes-or-no values of this record are written as whole shorts of 1 or 0, not as single bits;
  // using write_bit would shift everything after them.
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
  // The stored style, else the style of the stored name; none when the drawing has no such style.
  Handle style = t.style_handle.value_or(Handle{});
  // The name is consulted only if the stored handle is missing or null, so a valid handle wins
  // even when the name says otherwise.
  if (style.is_null() && !t.style_name.empty())
    if (const TextStyle* named = w.document().text_styles.get(t.style_name)) style = named->handle;
  // Written even when it is null, so that the record has the same number of handles either way.
  w.record().handles.write_handle(5, style);
}

void write_coordination_model(DwgObjectWriter& w, const CoordinationModelData& m) {
  BitWriter& d = w.record().data;
  d.write_bit_short(m.flags);
  w.record().handles.write_handle(2, m.definition_handle);
  // No count precedes the transform, so a reader relies on its fixed length.
  for (double v : m.transform) d.write_bit_double(v);
  d.write_bit_double(m.unit_factor);
}

void write_ole_frame(DwgObjectWriter& w, const OleFrameData& f) {
  BitWriter& d = w.record().data;
  d.write_bit_short(f.ole_version);
  // This field exists only from R2000 on; writing it for an older family would push the length and
  // the bytes out of place.
  if (since(w.family(), R2000)) d.write_bit_short(f.value_71);
  // The byte count must precede the data, as nothing else marks where it ends. An empty object
  // gives 0 and no bytes.
  d.write_bit_long(static_cast<std::int32_t>(f.ole_data.bytes.size()));
  d.write_bytes(f.ole_data.bytes);
}

void write_position_marker(DwgObjectWriter& w, const PositionMarkerData& m, Handle owner) {
  BitWriter& d = w.record().data;
  d.write_bit_long(m.type);
  d.write_3bit_double(m.position);
  d.write_bit_double(m.scale);
  w.write_text(m.notes, owner);
  d.write_bit_double(m.landing_gap);
  d.write_bit(m.first_flag);
  d.write_byte(m.text_alignment);
  d.write_bit(m.second_flag);
  // The flag just written tells a reader whether an embedded label follows, so the record has to
  // end here when it is clear, even if a label is stored.
  if (!m.second_flag) return;
  if (m.label) {
    write_embedded_mtext(w, *m.label);
    return;
  }
  // A marker with the flag but no label of its own: its notes at its position.
  MText label = MText::from_text(m.notes, m.position);
  label.normal = Vector3{0.0, 0.0, 1.0};
  // The marker's scale doubles as the text height: a scale of 2.5 gives a label 2.5 high.
  label.height = m.scale;
  label.style = "STANDARD";
  write_embedded_mtext(w, label);
}

// A polygon boundary counts its points; any other holds its two corners, and a box its z range too.
void write_point_cloud_clip_boundaries(BitWriter& d, const std::vector<PointCloudClipBoundary>& boundaries) {
  constexpr std::int16_t kBox = 1;
  constexpr std::int16_t kPolygon = 3;
  d.write_bit_long(static_cast<std::int32_t>(boundaries.size()));
  for (const PointCloudClipBoundary& b : boundaries) {
    d.write_bit(b.inverted);
    d.write_bit_short(b.type);
    if (b.type == kPolygon) d.write_bit_long(static_cast<std::int32_t>(b.vertices.size()));
    // Only a polygon announces its number of points. Other types must give exactly two, since a
    // reader gets no count to go by.
    const std::size_t count = b.type == kPolygon ? b.vertices.size() : 2;
    for (std::size_t i = 0; i < count; ++i) {
      // Fills up missing corners so that the fixed pair is complete: a box with one vertex writes
      // it and then a default point, and a box with three writes only the first two.
      const Vector2 v = i < b.vertices.size() ? b.vertices[i] : Vector2{};
      d.write_raw_point2(v.x, v.y);
    }
    // The z range comes after the corners and belongs to boxes alone.
    if (b.type == kBox) {
      d.write_bit_double(b.z_min);
      d.write_bit_double(b.z_max);
    }
  }
}

// The record has three lengths: it stops after the file names if there are any, after the axes for
// versions before AC1027, and otherwise runs on to the clip boundaries.
void write_point_cloud(DwgObjectWriter& w, const PointCloudData& p, Handle owner) {
  BitWriter& d = w.record().data;
  d.write_bit_short(p.flags_70);
  d.write_3bit_double(p.location);
  w.write_text(p.name, owner);
  d.write_bit_long(static_cast<std::int32_t>(p.source_files.size()));
  if (!p.source_files.empty()) {
    // With source files the record ends after their names.
    for (const std::string& name : p.source_files) w.write_text(name, owner);
    return;
  }
  d.write_3bit_double(p.point_11);
  d.write_3bit_double(p.point_12);
  d.write_raw_long_long(static_cast<std::uint64_t>(p.value_92));
  w.write_text(p.text_3, owner);
  d.write_3bit_double(p.point_13);
  d.write_3bit_double(p.x_axis);
  d.write_3bit_double(p.y_axis);
  d.write_3bit_double(p.z_axis);
  // Tests the exact version rather than the family. The handles below fall under it too, so an
  // older record has neither the further data nor the references.
  if (w.version() < CadVersion::AC1027) return;
  w.record().handles.write_handle(5, p.handle_360);
  w.record().handles.write_handle(3, p.handle_330);
  d.write_bit(p.flag_290);
  d.write_bit_short(p.flags_71);
  for (double v : {p.value_40, p.value_41, p.value_42, p.value_43}) d.write_bit_double(v);
  d.write_bit(p.further_flag);
  write_point_cloud_clip_boundaries(d, p.clip_boundaries);
}

void write_point_cloud_ex(DwgObjectWriter& w, const PointCloudExData& p, Handle owner) {
  BitWriter& d = w.record().data;
  d.write_bit_short(p.flags_70);
  // The order of this list is the order in the record, with the location third. Pointers avoid
  // copying the vectors.
  for (const Vector3* v : {&p.point_11, &p.point_12, &p.location, &p.x_axis, &p.y_axis, &p.z_axis})
    d.write_3bit_double(*v);
  d.write_bit(p.flag_290);
  w.record().handles.write_handle(5, p.handle_360);
  w.record().handles.write_handle(3, p.handle_330);
  w.write_text(p.name, owner);
  d.write_bit(p.flag_291);
  d.write_bit(p.flag_292);
  d.write_bit_long(static_cast<std::int32_t>(p.cropping_boundaries.size()));
  // The count above tells a reader which form follows: 0 leads on to the remaining fields,
  // anything else to that many boundaries and the end.
  if (!p.cropping_boundaries.empty()) {
    // With cropping boundaries the record ends after them.
    for (const PointCloudCropBoundary& b : p.cropping_boundaries) {
      d.write_bit_short(b.type);
      d.write_bit(b.first_flag);
      d.write_bit(b.second_flag);
      d.write_3bit_double(b.origin);
      d.write_3bit_double(b.u_axis);
      d.write_3bit_double(b.v_axis);
      write_point_list(d, b.vertices);
    }
    return;
  }
  // A 64-bit value goes as two 32-bit halves, the low one first: 0x100000002 is written as 2 and
  // then 1. Going through an unsigned type keeps the bits of each half. write_point_cloud instead
  // writes its 64-bit value in one piece.
  d.write_bit_long(static_cast<std::int32_t>(static_cast<std::uint32_t>(p.value_64)));
  d.write_bit_long(static_cast<std::int32_t>(static_cast<std::uint32_t>(p.value_64 >> 32)));
  d.write_bit_short(p.first_flags_71);
  w.write_text(p.text_2, owner);
  w.write_text(p.text_3, owner);
  w.write_text(p.text_4, owner);
  d.write_bit_double(p.value_40);
  d.write_bit_double(p.value_41);
  d.write_bit_long(p.value_90);
  d.write_bit_long(p.value_91);
  d.write_bit_short(p.second_flags_71);
  d.write_bit_short(p.flags_72);
  d.write_bit(p.flag_293);
  d.write_bit(p.flag_294);
  d.write_bit(p.flag_295);
}

// The parameter and grip entities without data of their own: a head only.
bool plain_dynamic_block_entity(const ExtendedEntity& e) {
  // The pointer is null when the entity holds another type of data, so it is tested before the
  // kind is read.
  const auto* dynamic = std::get_if<DynamicBlockEntityData>(&e.data);
  return dynamic && dynamic->kind != DynamicBlockKind::AngularConstraintParameter &&
         dynamic->kind != DynamicBlockKind::Generic;
}

// The angular constraint parameter entity with its data.
bool angular_constraint_entity(const ExtendedEntity& e) {
  const auto* dynamic = std::get_if<DynamicBlockEntityData>(&e.data);
  // The kind alone is not enough. An angular constraint parameter without its data passes neither
  // predicate and so gets no record.
  return dynamic && dynamic->kind == DynamicBlockKind::AngularConstraintParameter && dynamic->angular_constraint;
}

}  // namespace

// This list and the branches in write_extended_entity_record have to grow together. A type added
// only here would get a record with a head and no fields, since the chain of branches has no final
// else; one added only there would never be reached.
bool extended_entity_has_record(const ExtendedEntity& e) {
  return std::holds_alternative<CameraData>(e.data) || std::holds_alternative<SectionObjectData>(e.data) ||
         std::holds_alternative<ArcAlignedTextData>(e.data) || std::holds_alternative<RTextData>(e.data) ||
         std::holds_alternative<CoordinationModelData>(e.data) || std::holds_alternative<OleFrameData>(e.data) ||
         std::holds_alternative<PositionMarkerData>(e.data) || std::holds_alternative<PointCloudData>(e.data) ||
         std::holds_alternative<PointCloudExData>(e.data) || std::holds_alternative<LayoutPrintConfigData>(e.data) ||
         plain_dynamic_block_entity(e) || angular_constraint_entity(e);
}

// Both ways to return false come before the head is written, so the caller can go on to report the
// entity without a half-made record left behind.
bool write_extended_entity_record(DwgObjectWriter& w, const ExtendedEntity& e) {
  if (!extended_entity_has_record(e)) return false;
  const Handle handle = e.handle();
  if (std::holds_alternative<OleFrameData>(e.data)) {
    w.write_common_entity_data(dwg::object_kind::kOleFrame, e, e.common.owner_handle);
  } else {
    const auto number = w.class_number(e.class_name());
    // Without a class number there is no type code to put in the head, so the entity is given up
    // here.
    if (!number) return false;
    w.write_common_entity_data(*number, e, e.common.owner_handle);
  }
  std::visit(
      [&](const auto& data) {
        using T = std::decay_t<decltype(data)>;
        // Picks the branch at compile time by the type of the data. A camera has no data fields
        // after its head, only the handle of its view.
        if constexpr (std::is_same_v<T, CameraData>) w.record().handles.write_handle(5, data.view_handle);
        else if constexpr (std::is_same_v<T, SectionObjectData>) write_section_object(w, data, handle);
        else if constexpr (std::is_same_v<T, ArcAlignedTextData>) write_arc_aligned_text(w, data, handle);
        else if constexpr (std::is_same_v<T, RTextData>) write_rtext(w, data, handle);
        else if constexpr (std::is_same_v<T, CoordinationModelData>) write_coordination_model(w, data);
        else if constexpr (std::is_same_v<T, OleFrameData>) write_ole_frame(w, data);
        else if constexpr (std::is_same_v<T, PositionMarkerData>) write_position_marker(w, data, handle);
        else if constexpr (std::is_same_v<T, PointCloudData>) write_point_cloud(w, data, handle);
        else if constexpr (std::is_same_v<T, PointCloudExData>) write_point_cloud_ex(w, data, handle);
        else if constexpr (std::is_same_v<T, DynamicBlockEntityData>) {
          // Of the dynamic-block entities only those with angular constraint data have a body; for
          // the rest the head is the whole record.
          if (data.angular_constraint) write_angular_constraint_entity_body(w, *data.angular_constraint, handle);
        } else if constexpr (std::is_same_v<T, LayoutPrintConfigData>) {
          w.record().data.write_bit_short(data.value);
          w.record().data.write_bit_short(data.value_93);
        }
      },
      e.data);
  // Comes after the body because it closes the record; the handle is again the entity's own.
  w.finish_record(handle);
  return true;
}

}  // namespace zaruziru
