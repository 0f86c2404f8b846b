/*
 * Converts a drawing's material into the single-precision record used for meshes. Colours the
 * material does not override come from the caller's default colour, except for the specular one,
 * and most strengths are limited to a usable range on the way. Building a material also resolves
 * its texture maps, which can read picture files and goes through the shared texture cache.
 */
#include "scene/mod/materials.hpp"

#include <algorithm>

#include "scene/mod/material_textures.hpp"

namespace vorn::scene {

namespace {

float material_unit(double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); }
float material_non_negative(double v) { return static_cast<float>(std::max(v, 0.0)); }

// The colour's RGB when it overrides (method 1 with a stored value), else the fallback.
std::array<float, 3> material_colour_or(const zaruziru::MaterialColor& c, const std::array<float, 3>& fallback) {
  // A colour marked as overriding but stored without a value falls back as well.
  if (c.method != 1 || !c.value) return fallback;
  const auto v = static_cast<std::uint32_t>(*c.value);
  return {static_cast<float>((v >> 16) & 0xff) / 255.0f, static_cast<float>((v >> 8) & 0xff) / 255.0f,
          static_cast<float>(v & 0xff) / 255.0f};
}

// The factor is limited to 0..1, so it can darken a colour but not brighten it: 1.5 acts like 1.
std::array<float, 3> scaled_colour(const std::array<float, 3>& rgb, double factor) {
  const float f = material_unit(factor);
  return {rgb[0] * f, rgb[1] * f, rgb[2] * f};
}

}  // namespace

// The alpha goes into the diffuse colour only, as ambient has three channels; everything else
// keeps the defaults of MeshMaterial.
MeshMaterial colour_only_material(const std::array<float, 4>& color) {
  MeshMaterial m;
  m.diffuse = color;
  m.ambient = {color[0], color[1], color[2]};
  return m;
}

MeshMaterial build_mesh_material(zaruziru::Handle handle, const zaruziru::Material& material,
                                 const std::array<float, 4>& default_color,
                                 const std::optional<std::filesystem::path>& drawing_folder) {
  MeshMaterial m;
  // The position in this list is the slot number in m.maps, with diffuse at 0 and normal at 6.
  // Reordering it changes which map each slot holds.
  const zaruziru::MaterialMap* maps[7] = {&material.diffuse_map, &material.specular_map, &material.reflection_map,
                                          &material.opacity_map, &material.bump_map,     &material.refraction_map,
                                          &material.normal_map};
  for (std::size_t i = 0; i < 7; ++i) m.maps[i] = material_texture_path(*maps[i], drawing_folder);

  const std::array<float, 3> base{default_color[0], default_color[1], default_color[2]};
  // The factor applies to the fallback too: a red default colour with a diffuse factor of 0.5
  // gives (0.5, 0, 0).
  const std::array<float, 3> diffuse = scaled_colour(material_colour_or(material.diffuse, base), material.diffuse.factor);
  // Opacity multiplies the default colour's own alpha, so 0.5 on an alpha of 0.5 gives 0.25.
  m.diffuse = {diffuse[0], diffuse[1], diffuse[2], default_color[3] * material_unit(material.opacity)};
  m.ambient = scaled_colour(material_colour_or(material.ambient, base), material.ambient.factor);
  // Falls back to white instead of the default colour, so highlights are not tinted by the object.
  m.specular = scaled_colour(material_colour_or(material.specular, {1.0f, 1.0f, 1.0f}), material.specular.factor);

  m.gloss = material_unit(material.gloss);
  m.reflectivity = material_unit(material.reflectivity);
  m.self_illumination = material_unit(material.self_illumination);
  m.translucence = material_unit(material.translucence);
  // This value and the two below have no upper limit, since a refraction index such as 1.5 must
  // pass unchanged; only negatives are raised to 0.
  m.refraction_index = material_non_negative(material.refraction_index);
  m.luminance = material_non_negative(material.advanced_real_464);
  m.normal_map_strength = material_non_negative(material.normal_map_strength);
  m.two_sided = material.advanced_flag_290;
  m.illumination_model = material.illumination_model;
  m.channel_flags = material.channel_flags;
  m.mode = material.mode;
  // The scales taken from the advanced fields are narrowed to float without any limit, so negative
  // or large values pass through.
  m.indirect_bump_scale = static_cast<float>(material.advanced_real_461);
  m.reflectance_scale = static_cast<float>(material.advanced_real_462);
  m.transmittance_scale = static_cast<float>(material.advanced_real_463);
  m.luminance_mode = material.advanced_setting_270;
  m.normal_map_method = material.normal_map_method;
  m.is_anonymous = material.advanced_flag_293;
  m.global_illumination = material.advanced_setting_272;
  m.final_gather = material.advanced_setting_273;
  m.color_bleed_scale = static_cast<float>(material.advanced_real_460);
  m.advanced_data_present = material.has_advanced_data;

  m.handle = handle;
  m.name = material.name;
  m.description = material.description;
  return m;
}

}  // namespace vorn::scene
