#include "scene/view/drawing_views.hpp"

#include "scene/mod/material_textures.hpp"

namespace vorn::scene {

void DrawingViews::reset_for_new_drawing() {
  caches = ViewContentCaches{};
  annotation_contexts = AnnotationContextCache{};
  lights = ViewLightCache{};
  hover_region.reset();
  active_paper_viewport.reset();
  nav_perf.reset();
  // The old drawing's preview lists go with it; the generation moves on so no frame reuses them.
  const std::uint64_t generation = preview.preview_generation;
  preview = PreviewOverlay{};
  preview.preview_generation = generation;
  reset_preview_cache(preview);
  view.extents_cache.reset();
  view.fit_stamp.reset();
  view.bump_generation();
  // Material pictures belong to the drawing that named them.
  clear_material_texture_cache();
}

void DrawingViews::reset_camera_for_new_drawing() {
  if (view.camera == ViewCamera{}) return;
  view.camera = ViewCamera{};
  // The new drawing's first frame sees a camera change, as after any other move of the camera.
  view.bump_generation();
}

}  // namespace vorn::scene
