// LIGHT records.
#include <cmath>

#include "zaruziru/entities/records/extended.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_writer.hpp"

namespace zaruziru {

namespace {

std::int16_t whole_number(double v) {
  // The test is negated so that NaN, which fails both comparisons, is caught here as well and ends
  // as 0. The bounds lie half a unit outside the range because 32767.4 still rounds to 32767,
  // while 32767.5 would round to 32768.
  if (!(v > -32768.5 && v < 32767.5)) return v > 0 ? 32767 : (v < 0 ? -32768 : 0);
  return static_cast<std::int16_t>(std::lround(v));
}

// The stored arrays are grouped by kind of value, but the file interleaves them, so the index
// order here is the mapping. The eight entries used from values_70 go to 70 to 73, then 74 to 76,
// then 77.
void write_light_extended_properties(DxfStreamWriter& w, const LightExtendedProperties& p) {
  w.write_bool(290, p.flag);
  w.write_string(300, p.file_name);
  w.write_i16(70, p.values_70[0]);
  w.write_double(40, p.values_40[0]);
  w.write_double(41, p.values_40[1]);
  w.write_i16(71, p.values_70[1]);
  w.write_double(42, p.values_40[2]);
  w.write_i16(72, p.values_70[2]);
  // The vector goes under 43, 53 and 63; 63 is a 16-bit group, which holds its z as a whole number.
  w.write_double(43, p.vector.x);
  w.write_double(53, p.vector.y);
  w.write_i16(63, whole_number(p.vector.z));
  w.write_i16(73, p.values_70[3]);
  // The first three entries take 46 to 48; the fourth follows as 49, after the 16-bit groups 74 to
  // 76.
  for (std::int32_t i = 0; i < 3; ++i) w.write_double(46 + i, p.values_46[static_cast<std::size_t>(i)]);
  for (std::int32_t i = 0; i < 3; ++i) w.write_i16(74 + i, p.values_70[static_cast<std::size_t>(4 + i)]);
  w.write_double(49, p.values_46[3]);
  for (std::int32_t i = 0; i < 5; ++i) w.write_double(50 + i, p.values_50[static_cast<std::size_t>(i)]);
  w.write_i16(77, p.values_70[7]);
}

}  // namespace

void write_entity_record(DxfSectionWriter& s, const Light& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  write_record_start(s, "LIGHT", e, owner);
  w.write_string(100, "AcDbLight");
  w.write_i32(90, e.version);
  w.write_string(1, e.name);
  w.write_i16(70, static_cast<std::int16_t>(e.light_type));
  w.write_bool(290, e.status);
  w.write_color(63, e.color);
  if (e.color.is_rgb()) w.write_i32(421, static_cast<std::int32_t>(e.color.true_color_value()));
  w.write_bool(291, e.plot_glyph);
  w.write_double(40, e.intensity);
  w.write_point3(10, e.position);
  w.write_point3(11, e.target);
  w.write_i16(72, static_cast<std::int16_t>(e.attenuation_type));
  w.write_bool(292, e.use_attenuation_limits);
  w.write_double(41, e.attenuation_start);
  w.write_double(42, e.attenuation_end);
  w.write_double(50, e.hotspot_angle);
  w.write_double(51, e.falloff_angle);
  w.write_bool(293, e.cast_shadows);
  w.write_i16(73, static_cast<std::int16_t>(e.shadow_type));
  w.write_i32(91, e.shadow_map_size);
  w.write_i16(280, e.shadow_softness);
  // There are three outcomes: no 295 group at all, 295 false with nothing after it, or 295 true
  // followed by the properties. The flag and the optional value are therefore separate.
  if (!e.has_extended_properties) return;
  w.write_bool(295, e.extended_properties.has_value());
  if (e.extended_properties) write_light_extended_properties(w, *e.extended_properties);
}

}  // namespace zaruziru
