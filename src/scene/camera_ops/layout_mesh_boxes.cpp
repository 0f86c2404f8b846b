#include "scene/camera_ops/layout_mesh_boxes.hpp"

#include <cmath>

#include "scene/mod/scene.hpp"

namespace vorn::scene {

std::vector<MeshBox> entity_entries_of_block(const Scene& scene, std::optional<zaruziru::Handle> block) {
  std::vector<MeshBox> out;
  if (!block) return out;
  for (const auto& [handle, mesh] : scene.mesh_models) {
    if (!scene.is_entity_shown(handle)) continue;
    const zaruziru::AnyEntity* entity = scene.document.get_entity(handle);
    if (!entity || !scene.is_entity_in_block(handle, entity->common.owner_handle, *block)) continue;
    const MeshBox box{mesh.world_aabb[0], mesh.world_aabb[1], mesh.world_aabb[2],
                      mesh.world_aabb[3], mesh.z_aabb[0],     mesh.z_aabb[1]};
    bool finite = true;
    for (const float v : box) finite = finite && std::isfinite(v);
    if (finite) out.push_back(box);
  }
  return out;
}

}  // namespace vorn::scene
