#pragma once

// The render material of shaded 3-D content as the mesh passes read it, and the per-batch material
// bind group: seven maps with their samplers, the MaterialMaps block and the batch's instances.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "scene/pipeline/device/gpu_device.hpp"
#include "scene/pipeline/mesh_gpu.hpp"

namespace vorn::scene {

// A decoded texture picture of a material map.
struct MaterialImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::shared_ptr<const std::vector<std::uint8_t>> rgba;  // rows from the top, 4 x width x height bytes
  std::string path;
};

struct MeshTextureMap {
  float blend_factor = 1.0f;
  std::uint8_t projection = 2;  // 1 planar, 2 box, 3 cylinder, 4 sphere
  std::uint8_t tiling = 1;      // 1 tile, 2 crop, 3 clamp
  std::uint8_t auto_transform = 1;
  std::array<float, 16> transform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::uint8_t source = 0;
  std::string file_name;
  bool procedural = false;
  std::shared_ptr<const MaterialImage> image;
};

struct MeshMaterial {
  std::optional<zaruziru::Handle> handle;
  std::string name;
  std::string description;
  std::array<float, 4> diffuse{1, 1, 1, 1};
  std::array<float, 3> ambient{1, 1, 1};
  std::array<float, 3> specular{0.08f, 0.08f, 0.08f};
  float gloss = 0.5f;
  float reflectivity = 0.0f;
  float self_illumination = 0.0f;
  float translucence = 0.0f;
  float refraction_index = 1.0f;
  float luminance = 0.0f;
  bool two_sided = true;
  std::int32_t illumination_model = 0;
  std::int32_t channel_flags = 127;
  std::int32_t mode = 0;
  float indirect_bump_scale = 1.0f;
  float reflectance_scale = 1.0f;
  float transmittance_scale = 1.0f;
  std::int16_t luminance_mode = 0;
  std::int16_t normal_map_method = 0;
  float normal_map_strength = 1.0f;
  bool is_anonymous = false;
  std::int16_t global_illumination = 0;
  std::int16_t final_gather = 0;
  float color_bleed_scale = 1.0f;
  bool advanced_data_present = false;
  // diffuse, specular, reflection, opacity, bump, refraction, normal
  std::array<MeshTextureMap, 7> maps{};
};

// A colour of a visual style, with whether it is set.
struct StyleColor {
  bool set = false;
  std::array<float, 4> rgba{};
};

// The visual style of a mesh as the batches read it.
struct MeshVisualStyle {
  std::int16_t face_lighting_model = 1;  // 0 hides the faces
  std::int16_t face_color_mode = 1;      // 0 hides the faces; 3, 4 mono; 5 tinted; 6 desaturated
  StyleColor mono_color;
  StyleColor edge_color;
  std::int32_t face_modifier = 0;  // bit 0: apply face_opacity
  float face_opacity = 1.0f;
  std::int32_t edge_model = 1;  // 0 hides the edges
  float edge_opacity = 1.0f;
};

}  // namespace vorn::scene

namespace vorn::pipeline {

using scene::MaterialImage;
using scene::MeshMaterial;
using scene::MeshTextureMap;

// The MaterialMaps block of a material, or the defaults without one.
MaterialMaps material_maps(const MeshMaterial* material);

// The bind group "mesh.material.bind_group"; without material the fallback texels, repeating
// samplers and default maps; without instance buffer a new identity instance.
gpu::BindGroupRef material_bind_group(gpu::Device& device, const gpu::BindGroupLayoutRef& layout,
                                      const MeshMaterial* material, const gpu::BufferRef& instances,
                                      bool storage_instances);

}  // namespace vorn::pipeline
