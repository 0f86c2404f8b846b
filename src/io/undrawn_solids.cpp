/*
 * Looks first at whether the opened picture holds a mesh, image, wire point, fill triangle or text
 * vertex, and walks the document's entities only when it holds none, so one visible item anywhere
 * makes the count 0.
 */
#include "io/undrawn_solids.hpp"

namespace vorn::io {

namespace {

bool is_modeler_solid(zaruziru::EntityKind kind) {
  using K = zaruziru::EntityKind;
  return kind == K::Solid3D || kind == K::Region || kind == K::Body || kind == K::Surface;
}

bool picture_shows_something(const LoadPayload& payload) {
  if (!payload.scene.mesh_models.empty() || !payload.scene.image_models.empty()) return true;
  if (!payload.prepared || !payload.prepared->build) return false;
  for (const WireModel& wire : *payload.prepared->build)
    if (!wire.points.empty() || !wire.fill_tris.empty() || !wire.text_verts.empty()) return true;
  return false;
}

}  // namespace

std::uint64_t undrawn_solid_count(const LoadedDrawing& loaded) {
  if (picture_shows_something(loaded.payload)) return 0;
  std::uint64_t count = 0;
  // A mesh held only in block_mesh_models does not make the picture count as showing something, so
  // that map is asked here by handle.
  for (const auto& entity : loaded.document.entities)
    if (is_modeler_solid(entity->kind()) && !loaded.payload.scene.mesh_models.contains(entity->handle()) &&
        !loaded.payload.scene.block_mesh_models.contains(entity->handle()))
      ++count;
  return count;
}

}  // namespace vorn::io
