// Placed pictures and embedded objects: IMAGE, WIPEOUT, the three underlays and OLE2FRAME.
#include <algorithm>
#include <climits>
#include <vector>

#include "zaruziru/entities/records/images.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_writer.hpp"

namespace zaruziru {

namespace {

// Writes the points exactly as held, with no closing point added; the caller chooses the group
// code. An empty list gives 91 = 0.
void write_clip_points(DxfStreamWriter& w, std::int32_t code, const std::vector<Vector2>& points) {
  w.write_i32(91, static_cast<std::int32_t>(points.size()));
  for (const Vector2& p : points) w.write_point2(code, p);
}

// The clip boundary of an image or a wipeout: a polygon (type 2) ends on its first point, as real
// files write it, while the stored one (a DWG read) may leave it open.
void write_image_clip(DxfStreamWriter& w, std::int16_t boundary_type, const std::vector<Vector2>& points) {
  // A closing point is added only when it is missing: A, B, C goes out as A, B, C, A, while a
  // stored A, B, C, A stays as it is. The size test runs first, so front() and back() are not
  // reached on an empty list.
  const bool close = boundary_type == 2 && points.size() >= 3 && !(points.front() == points.back());
  // The count must include the added point, so three open points give 91 = 4. The limit keeps the
  // cast to 32 bits from overflowing.
  w.write_i32(91, static_cast<std::int32_t>(std::min<std::size_t>(points.size() + (close ? 1 : 0), INT_MAX)));
  for (const Vector2& p : points) w.write_point2(14, p);
  if (close) w.write_point2(14, points.front());
}

}  // namespace

// The image definition and its reactor are optional links: each handle group is left out when
// absent, rather than written as 0.
void write_entity_record(DxfSectionWriter& s, const RasterImage& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  write_record_start(s, "IMAGE", e, owner);
  w.write_string(100, "AcDbRasterImage");
  w.write_i32(90, e.class_version);
  w.write_point3(10, e.insertion_point);
  w.write_point3(11, e.u_vector);
  w.write_point3(12, e.v_vector);
  // 13 and 23 are the x and y halves of one 2D point, so they must stay together in this order.
  // WIPEOUT writes the same pair through write_point2.
  w.write_double(13, e.width_pixels);
  w.write_double(23, e.height_pixels);
  if (e.image_def_handle) w.write_handle(340, *e.image_def_handle);
  w.write_i16(70, e.display_flags);
  w.write_byte(280, e.clipping);
  w.write_byte(281, e.brightness);
  w.write_byte(282, e.contrast);
  w.write_byte(283, e.fade);
  if (e.image_def_reactor_handle) w.write_handle(360, *e.image_def_reactor_handle);
  w.write_i16(71, e.clip_boundary_type);
  write_image_clip(w, e.clip_boundary_type, e.clip_boundary);
  // The clip mode has no group in this record, so the note tells the user what was lost; the
  // boundary itself is already written.
  if (e.clip_mode) note_partly_written(s, e, "written without its inverted clip (the clip keeps the inside)");
}

// Follows the IMAGE layout without the two handle groups, and shares its closing rule for the clip
// polygon.
void write_entity_record(DxfSectionWriter& s, const Wipeout& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  write_record_start(s, "WIPEOUT", e, owner);
  w.write_string(100, "AcDbWipeout");
  w.write_i32(90, e.class_version);
  w.write_point3(10, e.insertion_point);
  w.write_point3(11, e.u_vector);
  w.write_point3(12, e.v_vector);
  w.write_point2(13, e.width_pixels, e.height_pixels);
  w.write_i16(70, e.display_flags);
  w.write_byte(280, e.clipping);
  w.write_byte(281, e.brightness);
  w.write_byte(282, e.contrast);
  w.write_byte(283, e.fade);
  w.write_i16(71, e.clip_boundary_type);
  write_image_clip(w, e.clip_boundary_type, e.clip_boundary);
}

void write_entity_record(DxfSectionWriter& s, const Underlay& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  // One type stands for all the underlay kinds, so the entity itself supplies the record name; the
  // rest of the record is the same for each.
  write_record_start(s, e.entity_type(), e, owner);
  w.write_string(100, "AcDbUnderlayReference");
  w.write_handle(340, e.definition_handle);
  w.write_point3(10, e.insertion_point);
  w.write_double(41, e.x_scale);
  w.write_double(42, e.y_scale);
  w.write_double(43, e.z_scale);
  w.write_double(50, e.rotation * kDegreesPerRadian);
  w.write_point3(210, e.normal);
  w.write_byte(280, e.flags);
  w.write_byte(281, e.contrast);
  w.write_byte(282, e.fade);
  // Underlay points use code 11 and are not closed, so an open boundary stays open, unlike that of
  // an image.
  write_clip_points(w, 11, e.clip_boundary);
}

void write_entity_record(DxfSectionWriter& s, const Ole2Frame& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  write_record_start(s, "OLE2FRAME", e, owner);
  w.write_string(100, "AcDbOle2Frame");
  w.write_i16(70, static_cast<std::int16_t>(e.version));
  // An empty description leaves the group out instead of writing an empty string.
  if (!e.description.empty()) w.write_string(3, e.description);
  w.write_point3(10, e.upper_left);
  w.write_point3(11, e.lower_right);
  w.write_i16(71, static_cast<std::int16_t>(e.object_type));
  w.write_i16(72, e.tile_mode);
  w.write_i16(73, e.flag);
  // Fetched once, since the size and the chunks must describe the same bytes.
  const std::vector<std::uint8_t> data = e.binary_data();
  if (!data.empty()) {
    // The byte count precedes the chunks, and both are left out when there is no data. The limit
    // keeps the 32-bit count from turning negative.
    w.write_i32(90, static_cast<std::int32_t>(std::min<std::size_t>(data.size(), INT32_MAX)));
    w.write_binary_chunks(310, data);
  }
  // Closes the record whether or not any data was written, so it must stay last.
  w.write_string(1, "OLE");
}

}  // namespace zaruziru
