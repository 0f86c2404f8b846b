// Which 3-D meshes of the current view lie under a window rectangle: plain mesh entities, and block
// references whose content is meshes. A mesh record belongs to the entity its first level is named
// after; the index from entities to their records follows the list it was made for.

#include <algorithm>

#include "zaruziru/entities/records.hpp"
#include "scene/mod/scene.hpp"
#include "scene/pick/hit_test.hpp"

namespace vorn::scene {

namespace {

using zaruziru::AnyEntity;
using zaruziru::EntityKind;

// Both picks share one walk and divide the candidates by whether the entity is an INSERT, so no
// handle comes out of both.
enum class MeshPickKind { Plain, References };

}  // namespace

std::shared_ptr<const MeshHandleIndex> Scene::mesh_handle_index(const SpaceMeshList& list) const {
  // The address alone is not enough: once a list is freed, a new one can be allocated at the same
  // place. The weak pointer tells the two apart without keeping the old list alive.
  if (mesh_index_memo_.index && mesh_index_memo_.identity == list.get() && !mesh_index_memo_.list.expired() &&
      mesh_index_memo_.list.lock() == list)
    return mesh_index_memo_.index;
  // A null list gives an empty index, never a null one, so callers can dereference the result.
  auto index = std::make_shared<MeshHandleIndex>();
  if (list)
    for (std::size_t i = 0; i < list->size(); ++i) {
      const MeshLodSet& record = (*list)[i];
      if (record.lods.empty()) continue;
      // A handle may collect several positions, as a block reference does when it shows several
      // meshes. A record whose name does not parse as a handle is left out and cannot be picked.
      if (const auto h = parse_wire_handle(record.lods.front().name))
        (*index)[Handle{*h}].push_back(static_cast<std::uint32_t>(i));
    }
  mesh_index_memo_ = MeshIndexMemo{list, list.get(), index};
  return index;
}

bool Scene::is_pickable(Handle h) const {
  if (!is_entity_shown(h)) return false;
  const AnyEntity* entity = document.get_entity(h);
  if (!entity) return false;
  if (!space_block && active_viewport)
    if (const auto* viewport = document.get_entity_as<zaruziru::Viewport>(*active_viewport)) {
      // An entity whose layer is not in the table passes this test, since there is no layer handle
      // to compare.
      if (const auto* layer = document.layers.get(entity->common.layer.view()))
        if (std::find(viewport->frozen_layers.begin(), viewport->frozen_layers.end(), layer->handle) !=
            viewport->frozen_layers.end())
          return false;
    }
  return is_entity_in_block(h, entity->common.owner_handle, view_space_block().value_or(Handle{}));
}

namespace {

std::vector<Handle> pick_meshes(const Scene& scene, const MeshRectPick& pick, MeshPickKind kind) {
  std::vector<Handle> out;
  const SpaceMeshList list = scene.current_space_meshes();
  if (!list) return out;
  const std::shared_ptr<const MeshHandleIndex> index = scene.mesh_handle_index(list);
  std::vector<Handle> candidates;
  // Given candidates are tested in the caller's order, which the result keeps; otherwise every
  // entity in the index is tried.
  if (pick.candidates) {
    candidates.assign(pick.candidates->begin(), pick.candidates->end());
  } else {
    for (const auto& [h, positions] : *index) candidates.push_back(h);
  }
  HandleSet taken;
  for (Handle h : candidates) {
    if (!scene.is_pickable(h)) continue;
    const AnyEntity* entity = scene.document.get_entity(h);
    if (!entity) continue;
    const bool reference = entity->kind() == EntityKind::Insert;
    if (reference != (kind == MeshPickKind::References)) continue;
    const auto positions = index->find(h);
    if (positions == index->end()) continue;
    // One record under the rectangle is enough to take the entity, hence the break. Only the first
    // level is tested, whichever level is drawn.
    for (std::uint32_t p : positions->second) {
      if (p >= list->size()) continue;
      const MeshLodSet& record = (*list)[p];
      if (record.lods.empty()) continue;
      const entities::MeshModel& lod = record.lods.front();
      const pick::MeshView mesh{lod.verts, lod.verts_low, lod.indices};
      if (pick::pick_rect_test(pick.a, pick.b, pick.crossing, h.value, &mesh, pick.view).empty()) continue;
      // The set keeps a handle that the caller listed twice from being returned twice.
      if (taken.insert(h).second) out.push_back(h);
      break;
    }
  }
  return out;
}

}  // namespace

std::vector<Handle> Scene::pick_meshes_in_rect(const MeshRectPick& pick) const {
  return pick_meshes(*this, pick, MeshPickKind::Plain);
}

std::vector<Handle> Scene::pick_insert_meshes_in_rect(const MeshRectPick& pick) const {
  // Without meshes in block definitions no reference can show one, so the walk is spared.
  if (block_mesh_models.empty()) return {};
  return pick_meshes(*this, pick, MeshPickKind::References);
}

}  // namespace vorn::scene
