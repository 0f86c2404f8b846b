/*
 * Decodes image definition, raster variable and spatial filter records from the bit stream, each
 * function filling one plain struct. The stream carries no field tags, so the order of the reads
 * is the record layout: moving or dropping one read shifts the values after it.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/image_objects.hpp"

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"

namespace zaruziru {

namespace {

// A zero flag means that no double follows, so none is read; the empty result stays distinct from
// a stored distance of 0.0.
std::optional<double> read_clip_distance(BitReader& d) {
  if (d.read_bit_short() == 0) return std::nullopt;
  return d.read_bit_double();
}

}  // namespace

DwgImageDefinition read_image_definition(DwgObjectReader& r) {
  BitReader& d = r.data;
  DwgImageDefinition i;
  i.class_version = d.read_bit_long_signed();
  i.image_size = d.read_raw_point2();
  i.file_path = r.read_text();
  i.loaded = d.read_bit();
  i.resolution_units = d.read_raw_char();
  i.pixel_size = d.read_raw_point2();
  return i;
}

DwgRasterVariables read_raster_variables(DwgObjectReader& r) {
  BitReader& d = r.data;
  DwgRasterVariables v;
  v.class_version = d.read_bit_long_signed();
  v.display_frame = d.read_bit_short_signed();
  v.display_quality = d.read_bit_short_signed();
  v.units = d.read_bit_short_signed();
  return v;
}

DwgSpatialFilter read_spatial_filter(DwgObjectReader& r) {
  BitReader& d = r.data;
  DwgSpatialFilter f;
  // The declared count goes through bounded_count, with the list cap and the bits of one raw
  // point, before it sizes the vector.
  f.boundary.resize(d.bounded_count(d.read_bit_short_signed(), kMaxListCount, k2RdBits));
  for (Vector2& p : f.boundary) p = d.read_raw_point2();
  f.normal = d.read_point3();
  f.origin = d.read_point3();
  f.display_boundary = d.read_bit_short() != 0;
  f.front_clip = read_clip_distance(d);
  f.back_clip = read_clip_distance(d);
  for (double& v : f.inverse_block_transform) v = d.read_bit_double();
  for (double& v : f.clip_transform) v = d.read_bit_double();
  return f;
}

}  // namespace zaruziru
