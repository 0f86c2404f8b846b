// The geographic location of a drawing in its two record layouts.
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/geo_data_record.hpp"

#include <cmath>
#include <numbers>

#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"

namespace zaruziru {

namespace {

// Writes the version 1 fields, with the reference point ahead of the design point. The north angle
// is pi/2 minus the atan2 of the direction: (0, 1) gives 0, (1, 0) gives pi/2 and (-1, 0) gives
// -pi/2, so results lie between -pi/2 and 3*pi/2.
void write_first_layout(DwgObjectWriter& w, const GeoData& g) {
  BitWriter& d = w.record().data;
  d.write_3bit_double(g.reference_point);
  d.write_bit_long(g.horizontal_units);
  d.write_3bit_double(g.design_point);
  d.write_3bit_double(g.point_a);
  d.write_3bit_double(g.up_direction);
  // The old layout stores north as the angle from the y axis, clockwise.
  d.write_bit_double(std::numbers::pi / 2 - std::atan2(g.north_direction.y, g.north_direction.x));
  d.write_3bit_double(g.scale_point_b);
  w.write_text(g.coordinate_system, g.handle);
  w.write_text(g.geo_rss_tag, g.handle);
  d.write_bit_double(g.horizontal_unit_scale);
  w.write_text(g.text_303, g.handle);
  w.write_text(g.text_304, g.handle);
}

// The design point comes first here, the reverse of the version 1 order, and north goes out as its
// plain x and y. Only this layout has a place for the vertical units and their scale.
void write_later_layout(DwgObjectWriter& w, const GeoData& g) {
  BitWriter& d = w.record().data;
  d.write_3bit_double(g.design_point);
  d.write_3bit_double(g.reference_point);
  d.write_bit_double(g.horizontal_unit_scale);
  d.write_bit_long(g.horizontal_units);
  d.write_bit_double(g.vertical_unit_scale);
  d.write_bit_long(g.vertical_units);
  d.write_3bit_double(g.up_direction);
  d.write_raw_point2(g.north_direction.x, g.north_direction.y);
  d.write_bit_long(g.scale_estimation_method);
  d.write_bit_double(g.user_scale_factor);
  d.write_bit(g.sea_level_correction);
  d.write_bit_double(g.sea_level_elevation);
  d.write_bit_double(g.coordinate_projection_radius);
  w.write_text(g.coordinate_system, g.handle);
  w.write_text(g.geo_rss_tag, g.handle);
}

// Ends with the scale estimation and sea level fields that the later layout holds in its middle,
// so a version 1 record carries them too.
void write_civil_trailer(BitWriter& d, const GeoData& g) {
  d.write_bit(g.has_civil_data);
  d.write_bit(g.civil_292);
  d.write_raw_point2(g.civil_14.x, g.civil_14.y);
  d.write_raw_point2(g.civil_15.x, g.civil_15.y);
  d.write_bit_long(g.civil_93);
  d.write_bit_long(g.civil_94);
  d.write_bit(g.civil_293);
  d.write_raw_point2(g.civil_16.x, g.civil_16.y);
  d.write_raw_point2(g.civil_17.x, g.civil_17.y);
  d.write_bit(g.civil_flag);
  d.write_bit_double(g.civil_54);
  d.write_bit_double(g.civil_140);
  d.write_bit_long(g.scale_estimation_method);
  d.write_bit_double(g.user_scale_factor);
  d.write_bit(g.sea_level_correction);
  d.write_bit_double(g.sea_level_elevation);
  d.write_bit_double(g.coordinate_projection_radius);
}

}  // namespace

void write_geo_data_body(DwgObjectWriter& w, const GeoData& g) {
  BitWriter& d = w.record().data;
  const bool first_layout = g.version == 1;
  d.write_bit_long(g.version);
  // Handles go to a writer of their own, so this call moves nothing in the data; only its order
  // among the other handles counts.
  w.record().handles.write_handle(4, g.host_block);
  d.write_bit_short(g.coordinate_type);
  // Only the middle of the record differs by layout; the tags and the mesh that follow are common
  // to both.
  if (first_layout) write_first_layout(w, g);
  else write_later_layout(w, g);
  w.write_text(g.observation_from_tag, g.handle);
  w.write_text(g.observation_to_tag, g.handle);
  w.write_text(g.observation_coverage_tag, g.handle);
  d.write_bit_long(static_cast<std::int32_t>(g.mesh_points.size()));
  for (const GeoMeshPoint& p : g.mesh_points) {
    d.write_raw_point2(p.source.x, p.source.y);
    d.write_raw_point2(p.destination.x, p.destination.y);
  }
  d.write_bit_long(static_cast<std::int32_t>(g.mesh_faces.size()));
  // Only the number of faces goes ahead of the indices; the number of indices in a face is not
  // written.
  for (const auto& face : g.mesh_faces)
    for (std::int32_t index : face) d.write_bit_long(index);
  if (first_layout) write_civil_trailer(d, g);
}

}  // namespace zaruziru
