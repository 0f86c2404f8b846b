/*
 * Builds the opening, vertex and closing records that several entity writers share, all through
 * the stream of the section writer passed in. A polyline writer calls write_polyline_head first,
 * because the handle it returns becomes the 330 owner in write_vertex_head and write_seqend. A
 * count too large for its group goes to the section writer's notes and does not stop the record.
 */
#include "zaruziru/io/dxf/writer/entities/entity_writer.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "zaruziru/entities/records.hpp"

namespace zaruziru {

Handle write_record_start(DxfSectionWriter& s, std::string_view record_name, const AnyEntity& entity, Handle owner) {
  s.writer.write_string(0, record_name);
  // The handle planned for the record need not equal the stored one, so callers use the returned
  // value for sub-records, not entity.handle().
  const Handle handle = s.record_handle(&entity, entity.handle());
  s.write_entity_head(entity.common, handle, owner);
  return handle;
}

void note_partly_written(DxfSectionWriter& s, const AnyEntity& entity, std::string_view what) {
  s.notes.push(NotificationType::Warning,
               fmt::format("{} {}: {}", entity.entity_type(), entity.handle().to_display(), what));
}

void write_count16(DxfSectionWriter& s, const AnyEntity& entity, std::int32_t code, std::size_t count,
                   std::string_view items) {
  constexpr std::size_t kMax = 32767;
  if (count > kMax)
    note_partly_written(s, entity, fmt::format("{} {} are more than group {} can count; it says {}", count, items,
                                               code, kMax));
  // The clamp comes before the cast: 40000 cast straight to 16 bits would turn into -25536, while
  // min gives 32767.
  s.writer.write_i16(code, static_cast<std::int16_t>(std::min(count, kMax)));
}

Handle write_polyline_head(DxfSectionWriter& s, const AnyEntity& e, Handle owner, std::string_view subclass,
                           double elevation, std::int16_t flags) {
  DxfStreamWriter& w = s.writer;
  const Handle handle = write_record_start(s, "POLYLINE", e, owner);
  w.write_string(100, subclass);
  // Group 66 announces that vertices follow, so the caller has to close the sequence with SEQEND.
  w.write_i16(66, 1);
  w.write_double(10, 0.0);
  w.write_double(20, 0.0);
  w.write_double(30, elevation);
  w.write_i16(70, flags);
  return handle;
}

void write_vertex_head(DxfSectionWriter& s, Handle handle, Handle polyline, std::string_view layer, Color color,
                       std::string_view subclass, const Vector3& location) {
  DxfStreamWriter& w = s.writer;
  w.write_string(0, "VERTEX");
  w.write_handle(5, handle);
  w.write_handle(330, polyline);
  w.write_string(100, "AcDbEntity");
  w.write_string(8, layer);
  if (color.tag != Color::Tag::ByLayer) w.write_color(62, color);
  w.write_string(100, "AcDbVertex");
  w.write_string(100, subclass);
  w.write_point3(10, location);
}

void write_seqend(DxfSectionWriter& s, Handle owner, std::string_view layer, const std::optional<Handle>* kept) {
  DxfStreamWriter& w = s.writer;
  // A sequence cut short by a write error takes no handle for its end.
  if (!w.ok()) return;
  w.write_string(0, "SEQEND");
  // No pointer draws a fresh handle; a pointer to an empty optional still goes through
  // record_handle, with a default Handle as the stored value.
  w.write_handle(5, kept ? s.record_handle(kept, kept->value_or(Handle{})) : s.fresh_handle());
  w.write_handle(330, owner);
  w.write_string(100, "AcDbEntity");
  w.write_string(8, layer);
}


void write_entity_record(DxfSectionWriter& s, const Seqend& e, Handle owner) { write_record_start(s, "SEQEND", e, owner); }

}  // namespace zaruziru
