// The scene's per-entity mesh records after edits: built again, on the pool, for the entities that
// still exist, each stored by where its entity lives.

#include <tbb/parallel_for.h>

#include <exception>
#include <fmt/format.h>

#include "scene/mod/scene.hpp"
#include "scene/mod/scene_loops.hpp"

namespace vorn::scene {

// Clears the three per-handle stores first, so a handle whose entity is gone, or whose build gives
// no record, keeps nothing stale. The inputs that all builds share are then worked out serially,
// and the pool fills one slot per entity. Only the last serial loop writes to the stores, choosing
// between mesh_models and block_mesh_models by whether the owner is a layout block.
void Scene::rebuild_mesh_models(const std::vector<Handle>& handles) {
  for (Handle h : handles) {
    mesh_models.erase(h);
    block_mesh_models.erase(h);
    gpu_mesh_entries.erase(h);
  }
  std::vector<std::pair<Handle, zaruziru::EntityPtr>> present;
  for (Handle h : handles)
    if (auto e = document.get_entity_shared(h)) present.emplace_back(h, std::move(e));
  if (present.empty()) return;
  const std::unordered_set<Handle> layout_blocks = layout_block_records(document);
  std::vector<std::array<float, 4>> colors(present.size());
  std::vector<char> space_owned(present.size());
  for (std::size_t i = 0; i < present.size(); ++i) {
    colors[i] = entity_display_color(*present[i].second);
    space_owned[i] = layout_blocks.contains(present[i].second->common.owner_handle);
  }
  std::vector<std::optional<MeshLodSet>> records(present.size());
  // Each item writes only its own slot of records and failures, so the parallel loop needs no lock
  // and the notes come out in the order of the handles.
  std::vector<std::string> failures(present.size());
  tbb::parallel_for(std::size_t{0}, present.size(), [&](std::size_t i) {
    run_guarded_item("the mesh", present[i].first, failures[i], [&] {
      records[i] = build_entity_mesh_record(document, *present[i].second, colors[i], space_owned[i] != 0, drawing_dir);
    });
  });
  push_item_notes(failures, document.notifications);
  for (std::size_t i = 0; i < present.size(); ++i) {
    if (!records[i]) continue;
    if (space_owned[i]) {
      mesh_models.insert_or_assign(present[i].first, std::move(*records[i]));
    } else {
      // The source is attached before the record is moved into the map; afterwards *records[i] is
      // moved from.
      attach_instance_source(present[i].first, *records[i]);
      block_mesh_models.insert_or_assign(present[i].first, std::move(*records[i]));
    }
  }
}

}  // namespace vorn::scene
