/*
 * Turns the selected entities' grips into screen markers for the viewports of the current layout.
 * A call first settles the cases without markers (no scene, nothing selected, too much selected),
 * then gathers into a key what the markers depend on: document, selection, view, edits, area size
 * and the grip being dragged. The key goes to the cache in the panel state together with a lambda
 * that does the costly projection, so anything new that affects the markers must also enter the
 * key.
 */
#include "previewer/view_overlay_cache.hpp"

#include <bit>

#include "scene/view/drawing_views.hpp"
#include "scene/viewport_navigation/model_tiles.hpp"

namespace vorn::previewer::panels {
namespace {

const GripMarkers& empty_markers() {
  static const GripMarkers empty = std::make_shared<const std::vector<GripMarker>>();
  return empty;
}

}  // namespace

GripMarkers view_overlay_cache(PreviewerApp& app, float width, float height) {
  if (!app.scene) return empty_markers();
  const std::size_t selected = app.scene->selected_handles.size();
  // A selection above kMaxGripEntities shows no grips at all, not a first portion of them.
  if (selected == 0 || selected > kMaxGripEntities) return std::make_shared<const std::vector<GripMarker>>();
  GripOverlayKey key;
  key.document_stamp = app.scene->document_stamp;
  key.selection_generation = app.scene->selection_generation;
  // The counters only grow, so their sum moves whenever one does. A pan moves the camera without a
  // new viewport generation; the scene's view revision counts it.
  key.view_changes = app.views.view.viewport_generation + app.view_generation + app.scene->view_revision;
  key.entity_edits = app.edit_revision;
  // Comparing bits makes the match exact, and a NaN size still equals itself.
  key.width_bits = std::bit_cast<std::uint32_t>(width);
  key.height_bits = std::bit_cast<std::uint32_t>(height);
  if (app.grip_drag) key.active = ActiveGrip{app.grip_drag->handle, app.grip_drag->index};
  return cached_grip_markers(app.panels.grip_overlay, key, [&] {
    std::vector<GripViewport> viewports;
    for (const scene::ViewportPlacement& placement :
         scene::layout_viewports_for_size(app.views.view, app.scene->layout_name, width, height)) {
      const ViewportRect rect{0.0f, 0.0f, placement.rect[2], placement.rect[3]};
      // The view is captured by copy because the placements are gone once the loop ends, while the
      // projections run later in build_grip_markers.
      viewports.push_back(GripViewport{placement.rect, [view = placement.view, rect](const zaruziru::Vector3& p) {
                                         return view.world_to_screen(p, rect);
                                       }});
    }
    std::vector<zaruziru::Handle> handles(app.scene->selected_handles.begin(), app.scene->selected_handles.end());
    const auto grips_of = [&](zaruziru::Handle h) -> std::optional<std::vector<WorldGrip>> {
      const zaruziru::AnyEntity* entity = app.scene->document.get_entity(h);
      if (!entity) return std::nullopt;
      return grip_points_in_world(*entity);
    };
    return build_grip_markers(std::move(handles), grips_of, viewports, key.active);
  });
}

}  // namespace vorn::previewer::panels
