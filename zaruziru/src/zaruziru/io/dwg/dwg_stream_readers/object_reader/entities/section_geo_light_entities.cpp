/*
 * Decodes section planes, geographic position markers, lights and coordination models by reading
 * their fields strictly in stored order. Plain values come from the data stream, while texts and
 * handles go through the object reader, which picks the stream that holds them. Nothing is
 * realigned between fields, so a read that is skipped, added or given another width shifts the
 * values after it. Optional parts depend on a flag in the marker, and on the remaining data plus a
 * flag in the light.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/section_geo_light_entities.hpp"

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"

namespace zaruziru {

namespace {

using record_lists::data_count;

std::vector<Vector3> read_points(DwgObjectReader& r) {
  // The count is bounded by the bits left, at 6 or more per point: with 60 bits left, at most 10
  // points are accepted. A negative count gives an empty list.
  const std::size_t n = data_count(r, r.data.read_bit_long_signed(), kMin3BdBits);
  std::vector<Vector3> points;
  points.reserve(n);
  for (std::size_t i = 0; i < n; ++i) points.push_back(r.data.read_point3());
  return points;
}

// Called only once the light's photometric flag has been read as set, with the data reader
// standing just after that flag.
DwgLightPhotometry read_photometry(DwgObjectReader& r) {
  DwgLightPhotometry p;
  p.has_web_file = r.data.read_bit();
  // The name is read whether or not has_web_file is set, so the flag must not be used to skip it.
  p.web_file = r.read_text();
  p.physical_intensity_method = r.data.read_bit_short_signed();
  p.physical_intensity = r.data.read_bit_double();
  p.illuminance_distance = r.data.read_bit_double();
  p.lamp_color_type = r.data.read_bit_short_signed();
  p.lamp_color_temperature = r.data.read_bit_double();
  p.lamp_color_preset = r.data.read_bit_short_signed();
  for (double& v : p.web_values) v = r.data.read_bit_double();
  p.extended_light_shape = r.data.read_bit_short_signed();
  p.extended_light_length = r.data.read_bit_double();
  p.extended_light_width = r.data.read_bit_double();
  p.extended_light_radius = r.data.read_bit_double();
  for (std::int16_t& v : p.shorts) v = r.data.read_bit_short_signed();
  for (double& v : p.doubles) v = r.data.read_bit_double();
  p.last_short = r.data.read_bit_short_signed();
  return p;
}

}  // namespace

DwgSectionObject read_section_object(DwgObjectReader& r) {
  DwgSectionObject s;
  s.state = r.data.read_bit_long_signed();
  s.flags = r.data.read_bit_long_signed();
  s.name = r.read_text();
  s.vertical_direction = r.data.read_point3();
  s.top_height = r.data.read_bit_double();
  s.bottom_height = r.data.read_bit_double();
  s.indicator_transparency = r.data.read_bit_short_signed();
  s.indicator_color = r.read_cmc_color();
  // Two lists follow each other, each led by its own count, so the second starts wherever the
  // first ends.
  s.vertices = read_points(r);
  s.back_line_vertices = read_points(r);
  s.section_settings = r.read_handle();
  return s;
}

DwgGeoPositionMarker read_geo_position_marker(DwgObjectReader& r, CadVersion version) {
  DwgGeoPositionMarker m;
  m.type = r.data.read_bit_long_signed();
  m.position = r.data.read_point3();
  m.radius = r.data.read_bit_double();
  m.notes = r.read_text();
  m.landing_gap = r.data.read_bit_double();
  m.text_visible = r.data.read_bit();
  m.text_alignment = r.data.read_raw_char();
  m.has_text = r.data.read_bit();
  // The embedded text takes up space in the record only when the flag is set; otherwise text stays
  // empty.
  if (m.has_text) m.text = read_embedded_mtext(r, version);
  return m;
}

DwgLight read_light(DwgObjectReader& r) {
  DwgLight l;
  l.version = r.data.read_bit_long_signed();
  l.name = r.read_text();
  l.light_type = r.data.read_bit_long_signed();
  l.on = r.data.read_bit();
  l.color = r.read_cmc_color();
  l.plot_glyph = r.data.read_bit();
  l.intensity = r.data.read_bit_double();
  l.position = r.data.read_point3();
  l.target = r.data.read_point3();
  l.attenuation_type = r.data.read_bit_long_signed();
  l.use_attenuation_limits = r.data.read_bit();
  l.attenuation_start_limit = r.data.read_bit_double();
  l.attenuation_end_limit = r.data.read_bit_double();
  l.hotspot_angle = r.data.read_bit_double();
  l.falloff_angle = r.data.read_bit_double();
  l.cast_shadows = r.data.read_bit();
  l.shadow_type = r.data.read_bit_long_signed();
  l.shadow_map_size = r.data.read_bit_short_signed();
  l.shadow_map_softness = r.data.read_raw_char();
  // The photometric section is the light's own: a record that has it holds data bits after the
  // softness, one without it ends there.
  if (r.data.position() >= r.data_end) return l;
  // Section and data are tracked apart: a section whose flag bit is 0 leaves
  // has_photometric_section true and photometry empty, which differs from a record that ends
  // before the section.
  l.has_photometric_section = true;
  l.has_photometric_data = r.data.read_bit();
  if (l.has_photometric_data) l.photometry = read_photometry(r);
  return l;
}

DwgCoordinationModel read_coordination_model(DwgObjectReader& r) {
  DwgCoordinationModel m;
  m.version = r.data.read_bit_short_signed();
  m.model_definition = r.read_handle();
  // The sixteen values are kept in the order they are read, with no transposing.
  m.transform = record_lists::read_matrix16(r.data);
  m.unit_scale_factor = r.data.read_bit_double();
  return m;
}

}  // namespace zaruziru
