#pragma once

// The boxes of the meshes a layout shows, for the extents that zoom fits to: the entities with a mesh
// record that are shown, exist and belong to the layout's block, in handle order, then the world
// copies of the block meshes that the block's references show, in the order the walk meets them.

#include <optional>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "scene/mod/extents.hpp"

namespace vorn::scene {

class Scene;

// Boxes with a non-finite value are left out; no block gives none.
std::vector<MeshBox> entity_entries_of_block(const Scene& scene, std::optional<zaruziru::Handle> block);

}  // namespace vorn::scene
