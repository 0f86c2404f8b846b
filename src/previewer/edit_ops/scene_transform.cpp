/*
 * Binds the general transform routine to one scene: callbacks answer its questions about layers,
 * note changes in the scene's log and refresh what was touched, then the routine runs once over
 * the handles.
 */
#include "previewer/edit_ops/scene_transform.hpp"

#include <vector>

#include "scene/modify/transform_entities.hpp"

namespace vorn::previewer {

using zaruziru::Handle;

void transform_scene_entities(scene::Scene& scene, std::span<const Handle> handles,
                              const entities::EntityTransform& transform) {
  modify::TransformScene bound{scene.document, {}, {}, {}, {}, {}, {}};
  bound.is_on_locked_layer = [&scene](Handle h) { return scene.is_on_locked_layer(h); };
  // Without an open change log both callbacks stay empty, and the transform leaves nothing to
  // undo.
  if (scene.change_log) {
    bound.log_changed = [&scene](Handle h, zaruziru::EntityPtr before) { scene.log_changed_handle(h, std::move(before)); };
    bound.mark_annotation_rewritten = [&scene] {
      if (scene.change_log) scene.change_log->structure_changed = true;
    };
  }
  bound.apply_annotation_scale = [&scene](Handle h) { return scene.apply_annotation_scale(h); };
  bound.invalidate_handles = [&scene](const std::vector<modify::HandleChange>& changes) {
    std::vector<scene::EntityChange> touched;
    touched.reserve(changes.size());
    // The kind is carried over by its number, so the two enums must keep equal values for equal
    // meanings.
    for (const auto& [handle, kind] : changes) touched.emplace_back(handle, static_cast<scene::ChangeKind>(kind));
    // Fills and pictures are made again from the moved entities.
    for (const auto& [handle, kind] : touched) scene.reload_entity(handle);
    scene.invalidate_handles(touched);
  };
  modify::transform_entities(bound, handles, transform);
}

}  // namespace vorn::previewer
