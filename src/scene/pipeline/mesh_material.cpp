/*
 * Turns a material into what a mesh batch binds: seven textures with samplers, a uniform block of
 * blend factors, presence flags and modes, and an instance buffer. One table of map kinds, in the
 * same order as the material's own maps, drives the texture loop and the presence test.
 * material_bind_group uploads the textures and calls material_maps for the uniform block. Every
 * binding is filled even without a material, image or instance buffer, so one layout serves all
 * batches.
 */
#include "scene/pipeline/mesh_material.hpp"

namespace vorn::pipeline {

namespace {

struct MapKind {
  const char* texture_label;
  const char* sampler_label;
  gpu::TextureFormat format;
  std::array<std::uint8_t, 4> fallback;
  std::uint32_t channel_bit;  // 0: the normal map, present by its method
};

// The position in this table is also the index into MeshMaterial::maps, the texture binding (0 to
// 6) and, plus 7, the sampler binding. Reordering a row means changing all of these together.
constexpr std::array<MapKind, 7> kMaps{{
    {"mesh.material.diffuse", "mesh.material.diffuse_sampler", gpu::TextureFormat::Rgba8UnormSrgb, {255, 255, 255, 255}, 1},
    {"mesh.material.specular", "mesh.material.specular_sampler", gpu::TextureFormat::Rgba8UnormSrgb, {255, 255, 255, 255}, 2},
    {"mesh.material.reflection", "mesh.material.reflection_sampler", gpu::TextureFormat::Rgba8UnormSrgb, {0, 0, 0, 255}, 4},
    {"mesh.material.opacity", "mesh.material.opacity_sampler", gpu::TextureFormat::Rgba8Unorm, {255, 255, 255, 255}, 8},
    {"mesh.material.bump", "mesh.material.bump_sampler", gpu::TextureFormat::Rgba8Unorm, {128, 128, 128, 255}, 16},
    {"mesh.material.refraction", "mesh.material.refraction_sampler", gpu::TextureFormat::Rgba8UnormSrgb, {255, 255, 255, 255}, 32},
    {"mesh.material.normal", "mesh.material.normal_sampler", gpu::TextureFormat::Rgba8Unorm, {128, 128, 255, 255}, 0},
}};

// The byte count is taken in 64 bits, so large dimensions do not wrap and let a short buffer pass.
// A 2 x 3 picture needs at least 24 bytes.
bool has_image(const MeshTextureMap& map) {
  const MaterialImage* img = map.image.get();
  return img && img->rgba && img->width > 0 && img->height > 0 &&
         img->rgba->size() >= static_cast<std::uint64_t>(img->width) * img->height * 4;
}

// An image alone does not make a map present: its channel bit must be set too. With channel_flags
// 5, only diffuse (1) and reflection (4) can be present. The normal map has no bit and counts only
// while normal_map_method is 0.
bool map_present(const MeshMaterial& m, std::size_t i) {
  if (!has_image(m.maps[i])) return false;
  if (kMaps[i].channel_bit == 0) return m.normal_map_method == 0;
  return (static_cast<std::uint32_t>(m.channel_flags) & kMaps[i].channel_bit) != 0;
}

gpu::AddressMode address_of(std::uint8_t tiling) {
  switch (tiling) {
    case 0:
    case 1: return gpu::AddressMode::Repeat;
    case 4: return gpu::AddressMode::MirrorRepeat;
    default: return gpu::AddressMode::ClampToEdge;
  }
}

// Sign extends before the change to unsigned, so -1 arrives as 0xFFFFFFFF and not as 65535.
std::uint32_t widened(std::int16_t v) { return static_cast<std::uint32_t>(static_cast<std::int32_t>(v)); }

}  // namespace

MaterialMaps material_maps(const MeshMaterial* material) {
  MaterialMaps maps;
  if (!material) return maps;
  const MeshMaterial& m = *material;
  // Maps 0 to 3 fill the first group of four, maps 4 to 6 the second, which leaves its last slot
  // without a map.
  for (std::size_t i = 0; i < 4; ++i) {
    maps.blends0[i] = m.maps[i].blend_factor;
    maps.present0[i] = map_present(m, i) ? 1 : 0;
    maps.tiling0[i] = m.maps[i].tiling;
  }
  for (std::size_t i = 0; i < 3; ++i) {
    maps.blends1[i] = m.maps[4 + i].blend_factor;
    maps.present1[i] = map_present(m, 4 + i) ? 1 : 0;
    maps.tiling1[i] = m.maps[4 + i].tiling;
  }
  maps.blends1[3] = 0.0f;
  maps.present1[3] = 0;
  maps.tiling1[3] = 1;
  maps.render_modes = {m.two_sided ? 1u : 0u, widened(m.normal_map_method), widened(m.global_illumination),
                       widened(m.final_gather)};
  maps.source_state = {m.advanced_data_present ? 1u : 0u, m.is_anonymous ? 1u : 0u, m.handle ? 1u : 0u, 0u};
  maps.indirect = {m.color_bleed_scale, 0, 0, 0};
  return maps;
}

gpu::BindGroupRef material_bind_group(gpu::Device& device, const gpu::BindGroupLayoutRef& layout,
                                      const MeshMaterial* material, const gpu::BufferRef& instances,
                                      bool storage_instances) {
  std::vector<gpu::BindingResource> entries;
  for (std::size_t i = 0; i < kMaps.size(); ++i) {
    const MapKind& kind = kMaps[i];
    const MeshTextureMap* map = material ? &material->maps[i] : nullptr;
    gpu::TextureRef texture;
    // The upload depends on the picture only, not on its channel bit. A switched-off map is still
    // bound here, and material_maps reports it as not present.
    if (map && has_image(*map)) {
      const MaterialImage& img = *map->image;
      texture = device.create_texture({kind.texture_label, img.width, img.height, false, 1, 1, kind.format,
                                       gpu::TextureUsage::TextureBinding | gpu::TextureUsage::CopyDst});
      device.write_texture(*texture, 0, 0, 0, img.width, img.height, img.width * 4, std::as_bytes(std::span(*img.rgba)));
    } else {
      texture = device.create_texture({kind.texture_label, 1, 1, false, 1, 1, kind.format,
                                       gpu::TextureUsage::TextureBinding | gpu::TextureUsage::CopyDst});
      device.write_texture(*texture, 0, 0, 0, 1, 1, 4, std::as_bytes(std::span(kind.fallback)));
    }
    entries.push_back({static_cast<std::uint32_t>(i), nullptr, 0, 0, texture, nullptr});
    const gpu::AddressMode address = map ? address_of(map->tiling) : gpu::AddressMode::Repeat;
    gpu::SamplerRef sampler = device.create_sampler({kind.sampler_label, {address, address, address},
                                                     gpu::FilterMode::Linear, gpu::FilterMode::Linear,
                                                     gpu::FilterMode::Linear, std::nullopt, 0.0f, 32.0f});
    entries.push_back({static_cast<std::uint32_t>(i + 7), nullptr, 0, 0, nullptr, sampler});
  }
  const MaterialMaps maps = material_maps(material);
  entries.push_back({14,
                     device.create_buffer({"mesh.material.params", sizeof(MaterialMaps), gpu::BufferUsage::Uniform},
                                          gpu::as_bytes_of(maps)),
                     0, 0, nullptr, nullptr});
  // A batch without instances still needs binding 15 filled, so it gets one identity placement.
  // The buffer's usage has to agree with the kind of binding the layout declares, hence the flag.
  gpu::BufferRef instance_buffer = instances;
  if (!instance_buffer) {
    const MeshInstance identity;
    instance_buffer = device.create_buffer(
        {"mesh.instances.identity", sizeof(MeshInstance),
         storage_instances ? gpu::BufferUsage::Storage : gpu::BufferUsage::Uniform},
        gpu::as_bytes_of(identity));
  }
  entries.push_back({15, instance_buffer, 0, 0, nullptr, nullptr});
  return device.create_bind_group("mesh.material.bind_group", layout, std::move(entries));
}

}  // namespace vorn::pipeline
