#pragma once

// The texture maps of a drawing's materials: each map's picture file found beside the drawing and
// decoded once per process through a shared cache, or a small checker picture for a procedural map.

#include <cstddef>
#include <filesystem>
#include <optional>

#include "zaruziru/objects/material.hpp"
#include "scene/pipeline/mesh_material.hpp"

namespace vorn::scene {

// Never fails: a map whose picture cannot be found or decoded has none.
MeshTextureMap material_texture_path(const zaruziru::MaterialMap& map,
                                     const std::optional<std::filesystem::path>& drawing_folder);

// The 64 x 64 checker picture of a procedural map (not cached).
MaterialImage procedural_checker(const zaruziru::ProceduralMap& procedural);

// The texture cache holds at most this many bytes of pictures; a picture that would pass it empties
// the cache first.
inline constexpr std::size_t kMaterialTextureBudget = 256u << 20;

// Empties the texture cache (every drawing load does).
void clear_material_texture_cache();
std::size_t material_texture_cache_count();
std::size_t material_texture_cache_bytes();

}  // namespace vorn::scene
