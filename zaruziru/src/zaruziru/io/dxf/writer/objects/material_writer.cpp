// MATERIAL records: colours, the seven texture maps with their mappers (the procedural generators in
// material_procedural_maps.cpp), and the advanced block when an advanced value differs from its
// default.
#include <cmath>
#include <limits>

#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/material_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"

namespace zaruziru {

namespace {

// The group codes of one texture map.
struct MapCodes {
  // The source decides whether a file name, a generator or nothing follows the map's common
  // groups; the file code is used for source 1 only.
  std::int32_t blend, source, file, projection, tiling, auto_transform, transform;
};

// The codes follow no common offset between maps, so each map lists all of its own. This set also
// serves the normal map in the advanced block.
constexpr MapCodes kDiffuse{42, 72, 3, 73, 74, 75, 43};
constexpr MapCodes kSpecular{46, 77, 4, 78, 79, 170, 47};
constexpr MapCodes kReflection{48, 171, 6, 172, 173, 174, 49};
constexpr MapCodes kOpacity{141, 175, 7, 176, 177, 178, 142};
constexpr MapCodes kBump{143, 179, 8, 270, 271, 272, 144};
constexpr MapCodes kRefraction{146, 273, 9, 274, 275, 276, 147};

void write_material_map(DxfStreamWriter& w, const MaterialMap& map, const MapCodes& c) {
  w.write_double(c.blend, map.blend_factor);
  w.write_i16(c.projection, map.projection);
  w.write_i16(c.tiling, map.tiling);
  w.write_i16(c.auto_transform, map.auto_transform);
  // All the matrix values share one code, so their order in the array is the only thing that
  // places them.
  for (double v : map.transform) w.write_double(c.transform, v);
  // The source comes after the common groups and directly before the data it selects. Any value
  // other than 1 or 2 ends the map here.
  w.write_i16(c.source, map.source);
  if (map.source == 1) {
    w.write_string(c.file, map.file_name);
  } else if (map.source == 2) {
    // A procedural map without its generator gets the plain wood generator.
    if (map.procedural)
      write_map_generator(w, *map.procedural);
    else
      write_map_generator(w, ProceduralMap{});
  }
}

// Halves away from zero, limited to the 32-bit range, NaN as 0.
std::int32_t rounded_i32(double v) {
  // Must come first: NaN fails both range tests below and would reach the cast, whose result is
  // then undefined.
  if (std::isnan(v)) return 0;
  // 2.5 becomes 3 and -2.5 becomes -3.
  const double r = std::round(v);
  // Both limits are exact as doubles, and testing after rounding catches values that round up to
  // the edge: 2147483646.7 gives the maximum. Infinities end at the limits too.
  if (r >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (r <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

}  // namespace

void write_material_color(DxfStreamWriter& w, const MaterialColor& c, std::int32_t method_code,
                          std::int32_t factor_code, std::int32_t value_code) {
  w.write_i16(method_code, c.method);
  w.write_double(factor_code, c.factor);
  // Method 1 without a stored value writes 0, so the value group is always present for that
  // method. Other methods leave it out, even if a value is stored.
  if (c.method == 1) w.write_i32(value_code, c.value.value_or(0));
}

// Colours, maps and single values alternate in a fixed order. The helpers receive their codes from
// here, so a new colour or map needs codes that don't clash with its neighbours.
void write_object_record(ObjectSection& o, const Material& m) {
  DxfStreamWriter& w = o.w;
  o.head("MATERIAL", m, ObjectHead::Full);
  w.write_string(100, "AcDbMaterial");
  w.write_string(1, m.name);
  if (!m.description.empty()) w.write_string(2, m.description);
  write_material_color(w, m.ambient, 70, 40, 90);
  write_material_color(w, m.diffuse, 71, 41, 91);
  write_material_map(w, m.diffuse_map, kDiffuse);
  write_material_color(w, m.specular, 76, 45, 92);
  w.write_double(44, m.gloss);
  write_material_map(w, m.specular_map, kSpecular);
  write_material_map(w, m.reflection_map, kReflection);
  w.write_double(140, m.opacity);
  write_material_map(w, m.opacity_map, kOpacity);
  write_material_map(w, m.bump_map, kBump);
  w.write_double(145, m.refraction_index);
  write_material_map(w, m.refraction_map, kRefraction);
  w.write_double(148, m.translucence);
  // The same value goes out twice, rounded under 90 and in full under 149: 12.5 gives 90 = 13 and
  // 149 = 12.5.
  w.write_i32(90, rounded_i32(m.self_illumination));
  w.write_double(149, m.self_illumination);
  w.write_double(468, m.reflectivity);
  w.write_i32(93, m.illumination_model);
  w.write_i32(94, m.channel_flags);
  w.write_i16(282, static_cast<std::int16_t>(m.mode));
  // The advanced block is written whole or not at all. Groups that every material needs must go
  // above this return.
  if (!m.has_advanced_properties()) return;
  w.write_double(460, m.advanced_real_460);
  w.write_double(461, m.advanced_real_461);
  w.write_double(462, m.advanced_real_462);
  w.write_double(463, m.advanced_real_463);
  w.write_bool(290, m.advanced_flag_290);
  w.write_double(464, m.advanced_real_464);
  w.write_i16(270, m.advanced_setting_270);
  w.write_i16(271, m.normal_map_method);
  w.write_double(465, m.normal_map_strength);
  // Written with the diffuse map's codes, so only its place after group 465 tells the two maps
  // apart. The settings around it likewise reuse 270 to 273 from the bump and refraction maps.
  write_material_map(w, m.normal_map, kDiffuse);
  w.write_bool(293, m.advanced_flag_293);
  w.write_i16(272, m.advanced_setting_272);
  w.write_i16(273, m.advanced_setting_273);
}

}  // namespace zaruziru
