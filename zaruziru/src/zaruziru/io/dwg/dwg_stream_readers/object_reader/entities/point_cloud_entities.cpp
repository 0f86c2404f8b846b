/*
 * Decodes the two kinds of point-cloud record field by field, with one helper for clipping
 * boundaries and one for croppings. Both entry points read a common head and then branch on a
 * count: a positive one leads to a list and an early return, otherwise the remaining fields are
 * read. Each read advances the reader that is passed in, so statement order is record order.
 * Fields that a branch does not reach keep the defaults of their struct.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/point_cloud_entities.hpp"

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"

namespace zaruziru {

namespace {

using record_lists::data_count;
using record_lists::text_count;

// Smallest size of one item in data bits, used to check claimed counts. For a cropping this is 2 +
// 1 + 1 + 3 x 6 + 2 = 24; its points are not included, as there may be none.
constexpr std::uint32_t kMinClippingBits = 3;        // B, BS
constexpr std::uint32_t kMinCroppingBits = 24;       // BS, B, B, 3 x 3BD, BL
constexpr std::int16_t kPolygonClipping = 3;         // a vertex list of its own length
constexpr std::int16_t kBoxClipping = 1;             // two vertices and a z range
constexpr std::size_t kCornerVertices = 2;

DwgPointCloudClipping read_clipping(DwgObjectReader& r) {
  DwgPointCloudClipping c;
  c.inverted = r.data.read_bit();
  c.type = r.data.read_bit_short_signed();
  // Only type 3 stores a vertex count. For every other type, known or not, no count is read and
  // exactly two vertices follow, so reading a count there would eat into the first vertex.
  const std::size_t vertices = c.type == kPolygonClipping
                                   ? data_count(r, r.data.read_bit_long_signed(), 2 * kRdBits)
                                   : kCornerVertices;
  c.vertices.reserve(vertices);
  for (std::size_t i = 0; i < vertices; ++i) c.vertices.push_back(r.data.read_raw_point2());
  // The z range follows the two corners of type 1 only; for other types both limits stay 0.
  if (c.type == kBoxClipping) {
    c.z_min = r.data.read_bit_double();
    c.z_max = r.data.read_bit_double();
  }
  return c;
}

// The points are 3D and bit-coded, unlike the raw 2D vertices of a clipping, so their minimum size
// is that of a 3BD.
DwgPointCloudCropping read_cropping(DwgObjectReader& r) {
  DwgPointCloudCropping c;
  c.type = r.data.read_bit_short_signed();
  c.first_flag = r.data.read_bit();
  c.second_flag = r.data.read_bit();
  c.plane_point = r.data.read_point3();
  c.x_direction = r.data.read_point3();
  c.y_direction = r.data.read_point3();
  const std::size_t points = data_count(r, r.data.read_bit_long_signed(), kMin3BdBits);
  c.points.reserve(points);
  for (std::size_t i = 0; i < points; ++i) c.points.push_back(r.data.read_point3());
  return c;
}

}  // namespace

DwgPointCloud read_point_cloud(DwgObjectReader& r, CadVersion version) {
  DwgPointCloud p;
  p.version = r.data.read_bit_short_signed();
  p.origin = r.data.read_point3();
  p.saved_file_name = r.read_text();
  const std::int32_t sources = r.data.read_bit_long_signed();
  // The claimed count decides the branch, not the checked one. With 2 the record yields two names
  // and returns, leaving the point count at 0 and the UCS axes at their unit defaults; with 0 or
  // less the extents follow directly.
  if (sources > 0) {
    // With source files the record ends after their names.
    const std::size_t n = text_count(r, sources);
    p.source_files.reserve(n);
    for (std::size_t i = 0; i < n; ++i) p.source_files.push_back(r.read_text());
    return p;
  }
  p.extents_min = r.data.read_point3();
  p.extents_max = r.data.read_point3();
  p.point_count = r.data.read_raw_long_long();
  p.ucs_name = r.read_text();
  p.ucs_origin = r.data.read_point3();
  p.ucs_x_axis = r.data.read_point3();
  p.ucs_y_axis = r.data.read_point3();
  p.ucs_z_axis = r.data.read_point3();
  // Below AC1027 the record ends after the UCS. The definition, intensity and clipping fields then
  // keep their defaults, and reading them would run past the entity's own data. The test uses the
  // drawing's version, not the record's version field read above.
  if (version < CadVersion::AC1027) return p;
  p.definition = r.read_handle();
  p.reactor = r.read_handle();
  p.show_intensity = r.data.read_bit();
  p.intensity_scheme = r.data.read_bit_short_signed();
  // The array's size fixes how many values are read: four, with no count in the record.
  for (double& v : p.intensity_values) v = r.data.read_bit_double();
  p.show_clipping = r.data.read_bit();
  const std::size_t clippings = data_count(r, r.data.read_bit_long_signed(), kMinClippingBits);
  p.clippings.reserve(clippings);
  for (std::size_t i = 0; i < clippings; ++i) p.clippings.push_back(read_clipping(r));
  return p;
}

// Takes no drawing version, because the layout depends only on the cropping count.
DwgPointCloudEx read_point_cloud_ex(DwgObjectReader& r) {
  DwgPointCloudEx p;
  p.version = r.data.read_bit_short_signed();
  p.extents_min = r.data.read_point3();
  p.extents_max = r.data.read_point3();
  p.ucs_origin = r.data.read_point3();
  p.ucs_x_axis = r.data.read_point3();
  p.ucs_y_axis = r.data.read_point3();
  p.ucs_z_axis = r.data.read_point3();
  p.locked = r.data.read_bit();
  p.definition = r.read_handle();
  p.reactor = r.read_handle();
  p.name = r.read_text();
  p.first_flag = r.data.read_bit();
  p.second_flag = r.data.read_bit();
  const std::int32_t croppings = r.data.read_bit_long_signed();
  // A count of 1 leads to one cropping and the return below, so the colour schemes stay empty and
  // the ranges 0. A count of 0 or less is followed by the stylization fields instead, and the
  // cropping list stays empty.
  if (croppings > 0) {
    // With croppings they follow the count at once; the stylization block keeps its defaults.
    const std::size_t n = data_count(r, croppings, kMinCroppingBits);
    p.croppings.reserve(n);
    for (std::size_t i = 0; i < n; ++i) p.croppings.push_back(read_cropping(r));
    return p;
  }
  p.first_value = r.data.read_bit_long_signed();
  p.second_value = r.data.read_bit_long_signed();
  p.stylization_type = r.data.read_bit_short_signed();
  p.intensity_color_scheme = r.read_text();
  p.current_color_scheme = r.read_text();
  p.classification_color_scheme = r.read_text();
  p.elevation_min = r.data.read_bit_double();
  p.elevation_max = r.data.read_bit_double();
  // The intensity limits are stored as integers, while the elevation limits just above are
  // doubles; the two pairs are coded differently and cannot share a read.
  p.intensity_min = r.data.read_bit_long_signed();
  p.intensity_max = r.data.read_bit_long_signed();
  p.intensity_out_of_range = r.data.read_bit_short_signed();
  p.elevation_out_of_range = r.data.read_bit_short_signed();
  for (bool& flag : p.trailing_flags) flag = r.data.read_bit();
  return p;
}

}  // namespace zaruziru
