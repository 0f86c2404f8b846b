#include "scene/camera_ops/layout_mesh_boxes.hpp"

#include <cmath>

#include "scene/mod/scene.hpp"

namespace vorn::scene {

std::vector<MeshBox> entity_entries_of_block(const Scene& scene, std::optional<zaruziru::Handle> block) {
  std::vector<MeshBox> out;
  if (!block) return out;
  // The block's own meshes and the world copies of the block meshes its block references show: a
  // drawing whose only content is a mesh inside a block is framed by that copy.
  SpaceMeshList list;
  if (*block == scene.current_space_block_handle() && scene.layout_name == "Model") {
    list = scene.space_mesh_list();
  } else {
    const std::optional<zaruziru::Handle> scale =
        scene.layout_name == "Model" ? scene.annotation_scale_by_name(scene.document.header.cannoscale)
                                     : scene.default_annotation_scale();
    list = std::make_shared<const MeshList>(
        scene.collect_space_meshes(*block, nullptr, scale, scene.annotation_show_all(), std::nullopt));
  }
  if (!list) return out;
  for (const MeshLodSet& mesh : *list) {
    const MeshBox box{mesh.world_aabb[0], mesh.world_aabb[1], mesh.world_aabb[2],
                      mesh.world_aabb[3], mesh.z_aabb[0],     mesh.z_aabb[1]};
    bool finite = true;
    for (const float v : box) finite = finite && std::isfinite(v);
    if (finite) out.push_back(box);
  }
  return out;
}

}  // namespace vorn::scene
