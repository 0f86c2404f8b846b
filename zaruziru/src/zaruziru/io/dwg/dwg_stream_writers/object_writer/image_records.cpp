// The IMAGE and WIPEOUT records and the underlay references.
#include "zaruziru/entities/records/images.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/image_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"

namespace zaruziru {

namespace {

// Shared by images and wipeouts, so both types must offer all the fields named here.
template <class Image>
void write_image_fields(DwgObjectWriter& w, const Image& img) {
  BitWriter& d = w.record().data;
  BitWriter& h = w.record().handles;
  d.write_bit_long(img.class_version);
  d.write_3bit_double(img.insertion_point);
  d.write_3bit_double(img.u_vector);
  d.write_3bit_double(img.v_vector);
  d.write_raw_point2(img.width_pixels, img.height_pixels);
  d.write_bit_short(img.display_flags);
  d.write_bit(img.clipping != 0);
  d.write_byte(img.brightness);
  d.write_byte(img.contrast);
  d.write_byte(img.fade);
  // The clip mode bit exists only from R2010; writing it for an earlier family would shift every
  // field after it.
  if (since(w.family(), R2010)) d.write_bit(img.clip_mode);
  // A rectangle is its two corners; a polygon its count and vertices.
  const bool rectangle = img.clip_boundary_type == 1 && img.clip_boundary.size() == 2;
  // The type is derived from the vertices as well as the stored type. A boundary of type 1 with
  // four vertices goes out as type 2, count 4 and four points; an empty one as type 2 and count 0.
  d.write_bit_short(rectangle ? 1 : 2);
  if (!rectangle) d.write_bit_long(static_cast<std::int32_t>(img.clip_boundary.size()));
  for (const Vector2& p : img.clip_boundary) d.write_raw_point2(p.x, p.y);
  // A missing handle is written as a default one, so that both places in the handle stream stay
  // filled.
  h.write_handle(5, img.image_def_handle.value_or(Handle{}));
  h.write_handle(3, img.image_def_reactor_handle.value_or(Handle{}));
}

}  // namespace

void write_raster_image_body(DwgObjectWriter& w, const RasterImage& image) { write_image_fields(w, image); }
void write_wipeout_body(DwgObjectWriter& w, const Wipeout& wipeout) { write_image_fields(w, wipeout); }

void write_underlay_body(DwgObjectWriter& w, const Underlay& u) {
  BitWriter& d = w.record().data;
  d.write_3bit_double(u.normal);
  d.write_3bit_double(u.insertion_point);
  d.write_bit_double(u.rotation);
  d.write_3bit_double(Vector3{u.x_scale, u.y_scale, u.z_scale});
  // Bit 0x10 comes from clip_inverted alone and the low four bits from the flags: flags 0x13
  // without inversion give 0x03.
  d.write_byte(static_cast<std::uint8_t>((u.flags & 0x0F) | (u.clip_inverted ? 0x10 : 0)));
  d.write_byte(u.contrast);
  d.write_byte(u.fade);
  w.record().handles.write_handle(5, u.definition_handle);
  d.write_bit_long(static_cast<std::int32_t>(u.clip_boundary.size()));
  for (const Vector2& p : u.clip_boundary) d.write_raw_point2(p.x, p.y);
}

}  // namespace zaruziru
