// MATERIAL, VISUALSTYLE and GEODATA records.
#include "zaruziru/io/dwg/dwg_document_builder/object_conversions.hpp"

#include <type_traits>

namespace zaruziru {

namespace {

// Copies the method and factor as they are. The stored value is optional in the record: when it is
// absent, out.value keeps its default, so a reader of the result can't tell the two cases apart
// unless the default does. The cast stores the value in signed 32-bit form.
MaterialColor convert_material_color(const DwgMaterialColor& in) {
  MaterialColor out;
  out.method = in.method;
  out.factor = in.factor;
  if (in.value) out.value = static_cast<std::int32_t>(*in.value);
  return out;
}

// Named lists nest no deeper than the record decoder read them.
ProceduralMap convert_procedural(const DwgProceduralTexture& in) {
  // Calls itself through the entries of a named list, so a list within a list becomes a table
  // within a table. Both colors are converted whichever alternative the texture holds.
  ProceduralMap out;
  out.kind = in.type;
  out.color1 = convert_material_color(in.first_color);
  out.color2 = convert_material_color(in.second_color);
  std::visit(
      [&out](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        // Only the list alternative needs rebuilding, because its entries hold textures that are
        // still in the reader's types. The other alternatives are assigned unchanged, so a new one
        // must either be assignable to out.value.value or get a branch of its own here.
        if constexpr (std::is_same_v<T, DwgProceduralList>) {
          ProceduralTable table;
          table.reserve(v.entries.size());
          for (const DwgProceduralEntry& e : v.entries)
            table.push_back(ProceduralEntry{e.name, convert_procedural(e.texture)});
          out.value.value = std::move(table);
          // The list's flag has a place only beside a table; for the other alternatives table_end
          // keeps its default.
          out.table_end = v.flag;
        } else {
          out.value.value = v;
        }
      },
      in.value);
  return out;
}

MaterialMap convert_material_map(const DwgMaterialMap& in) {
  MaterialMap out;
  out.blend_factor = in.blend_factor;
  out.projection = in.projection;
  out.tiling = in.tiling;
  out.auto_transform = in.auto_transform;
  out.transform = in.transform;
  out.source = in.source;
  out.file_name = in.file_name;
  // A map without a procedural texture leaves out.procedural unset; the file name and source are
  // copied in both cases.
  if (in.procedural) out.procedural = convert_procedural(*in.procedural);
  return out;
}

}  // namespace

Material convert_material(const DwgMaterial& in) {
  Material out;
  out.name = in.name;
  out.description = in.description;
  out.ambient = convert_material_color(in.ambient_color);
  out.diffuse = convert_material_color(in.diffuse_color);
  out.specular = convert_material_color(in.specular_color);
  // The six maps take the same path through convert_material_map, so a field added there reaches
  // them all.
  out.diffuse_map = convert_material_map(in.diffuse_map);
  out.specular_map = convert_material_map(in.specular_map);
  out.reflection_map = convert_material_map(in.reflection_map);
  out.opacity_map = convert_material_map(in.opacity_map);
  out.bump_map = convert_material_map(in.bump_map);
  out.refraction_map = convert_material_map(in.refraction_map);
  out.gloss = in.gloss;
  out.opacity = in.opacity;
  out.refraction_index = in.refraction_index;
  out.translucence = in.translucence;
  out.self_illumination = in.self_illumination;
  out.reflectivity = in.reflectivity;
  out.illumination_model = in.illumination_model;
  out.channel_flags = in.channel_flags;
  out.mode = in.mode;
  return out;
}

VisualStyle convert_visual_style(const DwgVisualStyle& in) {
  VisualStyle out;
  out.description = in.description;
  out.style_type = in.style_type;
  out.face_lighting_model = in.face_lighting_model;
  out.face_lighting_quality = in.face_lighting_quality;
  out.face_color_mode = in.face_color_mode;
  out.face_modifiers = in.face_modifier;
  out.edge_style_model = in.edge_model;
  out.edge_style = in.edge_style;
  // The value DXF writes under 177.
  out.extended_lighting_model = in.extended_lighting_model;
  // One record value feeds two fields of the style. They must stay equal here, or the two would
  // disagree about the same drawing.
  out.value_177 = in.extended_lighting_model;
  out.internal_use_only = in.internal_use_only ? 1 : 0;
  out.properties.reserve(in.properties.size());
  for (const DwgVisualStyleProperty& p : in.properties) {
    VisualStyleProperty property;
    std::visit(
        [&property](const auto& v) {
          // A bool is stored as an int8 of 1 or 0, while the other alternatives keep their own
          // type. A property with the value true and flags 1 thus comes out as int8 1 with flags
          // 1. The order of the properties is kept.
          if constexpr (std::is_same_v<std::decay_t<decltype(v)>, bool>)
            property.value.value = static_cast<std::int8_t>(v ? 1 : 0);
          else
            property.value.value = v;
        },
        p.value);
    property.flags = p.flags;
    out.properties.push_back(std::move(property));
  }
  return out;
}

GeoData convert_geo_data(const DwgGeoData& in) {
  GeoData out;
  out.version = in.version;
  out.host_block = in.host_block;
  out.coordinate_type = in.coordinate_type;
  out.design_point = in.design_point;
  out.reference_point = in.reference_point;
  out.horizontal_unit_scale = in.horizontal_unit_scale;
  out.horizontal_units = in.horizontal_units;
  out.vertical_unit_scale = in.vertical_unit_scale;
  out.vertical_units = in.vertical_units;
  out.up_direction = in.up_direction;
  out.north_direction = in.north_direction;
  out.coordinate_system = in.coordinate_system;
  out.scale_estimation_method = in.scale_estimation_method;
  out.user_scale_factor = in.user_scale_factor;
  out.sea_level_correction = in.sea_level_correction;
  out.sea_level_elevation = in.sea_level_elevation;
  out.coordinate_projection_radius = in.projection_radius;
  out.geo_rss_tag = in.geo_rss_tag;
  out.text_303 = in.first_further_text;
  out.text_304 = in.second_further_text;
  out.observation_from_tag = in.observation_from_tag;
  out.observation_to_tag = in.observation_to_tag;
  out.observation_coverage_tag = in.observation_coverage_tag;
  out.mesh_points.reserve(in.mesh_points.size());
  for (const DwgGeoMeshPoint& p : in.mesh_points) out.mesh_points.push_back(GeoMeshPoint{p.source, p.destination});
  out.mesh_faces = in.mesh_faces;
  // These fields are taken over for version 1 alone. For another version they keep the defaults of
  // GeoData, even if the reader's structure holds values in them.
  if (in.version == 1) {
    out.point_a = in.unnamed_point;
    out.scale_point_b = in.second_point;
    const DwgGeoDataTail& t = in.tail;
    out.has_civil_data = t.flags[0];
    out.civil_292 = t.flags[1];
    // The raw coordinates lie in one flat array, two for each point: 1, 2, 3, 4 become the points
    // (1, 2) and (3, 4). The second array below is split the same way.
    out.civil_14 = Vector2{t.first_raw_points[0], t.first_raw_points[1]};
    out.civil_15 = Vector2{t.first_raw_points[2], t.first_raw_points[3]};
    out.civil_93 = t.values[0];
    out.civil_94 = t.values[1];
    // The flags are not used in one run: the third belongs with the second pair of points and the
    // fourth comes after them, so the indices must not be shifted.
    out.civil_293 = t.flags[2];
    out.civil_16 = Vector2{t.second_raw_points[0], t.second_raw_points[1]};
    out.civil_17 = Vector2{t.second_raw_points[2], t.second_raw_points[3]};
    out.civil_flag = t.flags[3];
    out.civil_54 = t.reals[0];
    out.civil_140 = t.reals[1];
  }
  return out;
}

}  // namespace zaruziru
