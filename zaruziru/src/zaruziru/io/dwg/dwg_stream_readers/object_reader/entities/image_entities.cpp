/*
 * Decodes the bodies of picture-like and OLE records field by field from the bit stream. Fields
 * have no tags, so each read starts where the last one ended, and the statement order is the
 * record layout. Plain values come from the data reader inside the object reader, while handles
 * are asked of the object reader itself. List and byte lengths are bounded by the record before
 * anything is allocated for them.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/image_entities.hpp"

#include <limits>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_counts.hpp"

namespace zaruziru {

namespace {

constexpr std::int16_t kRectangularClip = 1;

// The bytes of an OLE frame's data, led by their BL length. Whatever the length, no more bytes are
// taken than the record holds; a longer claim marks the record as cut short. The values after the
// data are read after all of it.
std::vector<std::uint8_t> read_ole_data(BitReader& d) {
  const std::size_t length =
      d.bounded_count(d.read_bit_long_signed(), std::numeric_limits<std::int32_t>::max(), kRcBits);
  return d.read_byte_vector(length);
}

std::vector<Vector2> read_clip_vertices(BitReader& d) {
  // The vector is sized from the bounded count, so a negative or oversized count cannot drive the
  // allocation.
  std::vector<Vector2> vertices(d.bounded_count(d.read_bit_long_signed(), kMaxListCount, k2RdBits));
  for (auto& v : vertices) v = d.read_raw_point2();
  return vertices;
}

}  // namespace

DwgRasterImage read_raster_image(DwgObjectReader& r, std::uint8_t family) {
  DwgRasterImage img;
  BitReader& d = r.data;
  img.class_version = d.read_bit_long_signed();
  img.insertion_point = d.read_point3();
  img.u_vector = d.read_point3();
  img.v_vector = d.read_point3();
  img.size_pixels = d.read_raw_point2();
  img.display_properties = d.read_bit_short_signed();
  img.clipping = d.read_bit();
  img.brightness = d.read_raw_char();
  img.contrast = d.read_raw_char();
  img.fade = d.read_raw_char();
  // Older records have no such bit; reading one there would shift every later field, so clip_mode
  // keeps false.
  if (since(family, R2010)) img.clip_mode = d.read_bit();
  img.clip_boundary_type = d.read_bit_short_signed();
  // Type 1 stores two corners with no count before them. Every other value, 0 included, is read as
  // a counted list.
  if (img.clip_boundary_type == kRectangularClip) {
    // A braced list is evaluated left to right, so the first stored corner lands at index 0.
    img.clip_vertices = {d.read_raw_point2(), d.read_raw_point2()};
  } else {
    img.clip_vertices = read_clip_vertices(d);
  }
  img.image_definition = r.read_handle();
  img.image_definition_reactor = r.read_handle();
  return img;
}

DwgUnderlay read_underlay(DwgObjectReader& r) {
  DwgUnderlay u;
  BitReader& d = r.data;
  u.normal = d.read_point3();
  u.insertion_point = d.read_point3();
  u.rotation = d.read_bit_double();
  u.scale = d.read_point3();
  u.flags = d.read_raw_char();
  u.contrast = d.read_raw_char();
  u.fade = d.read_raw_char();
  u.definition = r.read_handle();
  u.clip_vertices = read_clip_vertices(d);
  return u;
}

DwgOle2Frame read_ole2_frame(DwgObjectReader& r, std::uint8_t family) {
  DwgOle2Frame f;
  BitReader& d = r.data;
  f.object_type = d.read_bit_short_signed();
  if (since(family, R2000)) f.mode = d.read_bit_short_signed();
  const std::vector<std::uint8_t> bytes = read_ole_data(d);
  if (since(family, R2000)) f.trailing_byte = d.read_raw_char();
  // Parsing works on the bytes already taken, so its outcome cannot move the reader.
  f.data = Ole2FrameData::from_binary_data(bytes);
  return f;
}

DwgOleFrame read_ole_frame(DwgObjectReader& r, std::uint8_t family) {
  DwgOleFrame f;
  BitReader& d = r.data;
  f.first_short = d.read_bit_short_signed();
  if (since(family, R2000)) f.second_short = d.read_bit_short_signed();
  f.data = CompoundFile::parse(read_ole_data(d));
  return f;
}

}  // namespace zaruziru
