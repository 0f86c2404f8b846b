/*
 * Decodes a geographic location record into one structure that serves both layouts. The version,
 * read first, picks the routine for the leading values; the observation tags and the mesh are then
 * read the same way for both, and version 1 ends with a tail of its own. All steps advance the
 * same reader, so their order is the format itself.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/geo_data.hpp"

#include <cmath>
#include <numbers>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"

namespace zaruziru {

namespace {

constexpr std::size_t kMaxMeshItems = 50'000;
// Two raw 2D points have a fixed width, so this is the exact size of a mesh point; the face size
// below is only a minimum, because bit longs vary in length.
constexpr std::uint32_t kMeshPointBits = 2 * k2RdBits;
constexpr std::uint32_t kMinMeshFaceBits = 3 * kMinBlBits;

std::array<double, 4> read_raw_doubles(BitReader& d) {
  std::array<double, 4> v{};
  for (double& x : v) x = d.read_raw_double();
  return v;
}

// Here the reference point precedes the design point, the reverse of the later layout. One unit
// code and one scale are stored, and each is copied to its vertical counterpart.
void read_first_version(DwgGeoData& g, DwgObjectReader& r) {
  BitReader& d = r.data;
  g.reference_point = d.read_point3();
  g.horizontal_units = d.read_bit_long_signed();
  g.vertical_units = g.horizontal_units;
  g.design_point = d.read_point3();
  g.unnamed_point = d.read_point3();
  g.up_direction = d.read_point3();
  // The stored angle runs clockwise from the Y axis, while later versions store a direction
  // vector. Subtracting from pi/2 gives the usual counterclockwise angle from X: a stored 0
  // becomes (0, 1), a stored pi/2 becomes (1, 0).
  const double north_angle = std::numbers::pi / 2 - d.read_bit_double();
  g.north_direction = Vector2{std::cos(north_angle), std::sin(north_angle)};
  g.second_point = d.read_point3();
  g.coordinate_system = r.read_text();
  g.geo_rss_tag = r.read_text();
  g.horizontal_unit_scale = d.read_bit_double();
  g.vertical_unit_scale = g.horizontal_unit_scale;
  g.first_further_text = r.read_text();
  g.second_further_text = r.read_text();
}

void read_later_version(DwgGeoData& g, DwgObjectReader& r) {
  BitReader& d = r.data;
  g.design_point = d.read_point3();
  g.reference_point = d.read_point3();
  g.horizontal_unit_scale = d.read_bit_double();
  g.horizontal_units = d.read_bit_long_signed();
  g.vertical_unit_scale = d.read_bit_double();
  g.vertical_units = d.read_bit_long_signed();
  g.up_direction = d.read_point3();
  g.north_direction = d.read_raw_point2();
  g.scale_estimation_method = d.read_bit_long_signed();
  g.user_scale_factor = d.read_bit_double();
  g.sea_level_correction = d.read_bit();
  g.sea_level_elevation = d.read_bit_double();
  g.projection_radius = d.read_bit_double();
  g.coordinate_system = r.read_text();
  g.geo_rss_tag = r.read_text();
}

void read_first_version_tail(DwgGeoData& g, BitReader& d) {
  DwgGeoDataTail& t = g.tail;
  t.flags[0] = d.read_bit();
  t.flags[1] = d.read_bit();
  t.first_raw_points = read_raw_doubles(d);
  t.values[0] = d.read_bit_long_signed();
  t.values[1] = d.read_bit_long_signed();
  t.flags[2] = d.read_bit();
  t.second_raw_points = read_raw_doubles(d);
  t.flags[3] = d.read_bit();
  t.reals[0] = d.read_bit_double();
  t.reals[1] = d.read_bit_double();
  // From here on these are the scale and sea level values that later versions hold before the
  // coordinate system text; in version 1 they keep their defaults until this point.
  g.scale_estimation_method = d.read_bit_long_signed();
  g.user_scale_factor = d.read_bit_double();
  g.sea_level_correction = d.read_bit();
  g.sea_level_elevation = d.read_bit_double();
  g.projection_radius = d.read_bit_double();
}

}  // namespace

DwgGeoData read_geo_data(DwgObjectReader& r) {
  BitReader& d = r.data;
  DwgGeoData g;
  g.version = d.read_bit_long_signed();
  g.host_block = r.read_handle();
  g.coordinate_type = d.read_bit_short_signed();
  // Any version other than 1, including 0, takes the later layout.
  const bool first_version = g.version == 1;
  if (first_version) read_first_version(g, r);
  else read_later_version(g, r);
  g.observation_from_tag = r.read_text();
  g.observation_to_tag = r.read_text();
  g.observation_coverage_tag = r.read_text();

  g.mesh_points.resize(d.bounded_count(d.read_bit_long_signed(), kMaxMeshItems, kMeshPointBits));
  for (DwgGeoMeshPoint& p : g.mesh_points) {
    p.source = d.read_raw_point2();
    p.destination = d.read_raw_point2();
  }
  g.mesh_faces.resize(d.bounded_count(d.read_bit_long_signed(), kMaxMeshItems, kMinMeshFaceBits));
  for (auto& face : g.mesh_faces)
    for (std::int32_t& index : face) index = d.read_bit_long_signed();
  // The tail follows the mesh, so it can only be found once every point and face has been read.
  if (first_version) read_first_version_tail(g, d);
  return g;
}

}  // namespace zaruziru
