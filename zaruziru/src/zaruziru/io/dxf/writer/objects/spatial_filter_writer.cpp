// SPATIAL_FILTER records: a block reference's clip boundary, its plane, clipping distances and
// the two transforms.
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"

namespace zaruziru {

namespace {

// The three rows of four values the record holds of a transform.
void write_clip_matrix(DxfStreamWriter& w, const Matrix4& m) {
  for (std::size_t row = 0; row < 3; ++row)
    for (double v : m.m[row]) w.write_double(40, v);
}

}  // namespace

void write_object_record(ObjectSection& o, const SpatialFilter& f) {
  DxfStreamWriter& w = o.w;
  o.head("SPATIAL_FILTER", f, ObjectHead::HeldLinks);
  w.write_string(100, "AcDbFilter");
  w.write_string(100, "AcDbSpatialFilter");
  w.write_i16(70, static_cast<std::int16_t>(f.boundary.size()));
  for (const Vector2& p : f.boundary) w.write_point2(10, p);
  w.write_point3(210, f.normal);
  w.write_point3(11, f.origin);
  w.write_i16(71, f.display_boundary ? 1 : 0);
  w.write_i16(72, f.front_clip ? 1 : 0);
  if (f.front_clip) w.write_double(40, *f.front_clip);
  w.write_i16(73, f.back_clip ? 1 : 0);
  if (f.back_clip) w.write_double(41, *f.back_clip);
  write_clip_matrix(w, f.inverse_block_transform);
  write_clip_matrix(w, f.clip_transform);
}

}  // namespace zaruziru
