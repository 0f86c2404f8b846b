#pragma once

// Render materials of shaded 3-D content: a drawing's MATERIAL object flattened into what the mesh
// passes read, and the colour-only material of entities without one.

#include <array>
#include <filesystem>
#include <optional>

#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/objects/material.hpp"
#include "scene/pipeline/mesh_material.hpp"

namespace vorn::scene {

// default_color: the entity's resolved display colour.
MeshMaterial build_mesh_material(zaruziru::Handle handle, const zaruziru::Material& material,
                                 const std::array<float, 4>& default_color,
                                 const std::optional<std::filesystem::path>& drawing_folder);

MeshMaterial colour_only_material(const std::array<float, 4>& color);

}  // namespace vorn::scene
