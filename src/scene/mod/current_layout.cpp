/*
 * Finds the layout whose name the scene holds, its sheet rectangle and the viewports placed on it.
 * The layout object is searched for again on each call. The viewport it names as last active is
 * left out of the viewport list; when that one cannot be found, a rule on status and position
 * decides instead.
 */
#include "scene/mod/current_layout.hpp"

#include <cmath>

#include "zaruziru/entities/records/views.hpp"
#include "scene/viewport_navigation/view_state.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Handle;

// Rejects NaN, infinities, magnitudes from 1e16 up (1e20 is finite but fails) and boxes without
// positive width and height.
bool finite_rect(const std::array<double, 4>& r) {
  for (const double v : r)
    if (!std::isfinite(v) || std::fabs(v) >= 1e16) return false;
  return r[2] > r[0] && r[3] > r[1];
}

}  // namespace

const zaruziru::Layout* current_layout_object(const Scene& scene) {
  for (const auto& [handle, object] : scene.document.objects)
    if (const auto* layout = object->get_if<zaruziru::Layout>(); layout && layout->name == scene.layout_name)
      return layout;
  return nullptr;
}

std::optional<Handle> layout_own_viewport(const Scene& scene) {
  const zaruziru::Layout* layout = current_layout_object(scene);
  if (!layout || layout->last_active_viewport.is_null()) return std::nullopt;
  if (!scene.document.get_entity_as<zaruziru::Viewport>(layout->last_active_viewport)) return std::nullopt;
  return layout->last_active_viewport;
}

std::optional<std::array<double, 4>> paper_sheet_rect(const Scene& scene) {
  if (scene.layout_name == kModelLayout) return std::nullopt;
  const zaruziru::Layout* layout = current_layout_object(scene);
  if (!layout) return std::nullopt;
  const std::array<double, 4> limits{layout->limits_min.x, layout->limits_min.y, layout->limits_max.x,
                                     layout->limits_max.y};
  // Usable limits win; the extents are tried only when the limits fail the check.
  if (finite_rect(limits)) return limits;
  const std::array<double, 4> extents{layout->extents_min.x, layout->extents_min.y, layout->extents_max.x,
                                      layout->extents_max.y};
  if (finite_rect(extents)) return extents;
  return std::nullopt;
}

std::vector<Handle> paper_layout_viewports(const Scene& scene) {
  std::vector<Handle> out;
  const std::optional<Handle> block = scene.active_layout_block();
  if (!block) return out;
  const std::optional<Handle> own = layout_own_viewport(scene);
  const zaruziru::Document& document = scene.document;
  std::vector<Handle> candidates;
  bool found_record = false;
  for (const auto& record : document.block_records) {
    if (record.handle != *block) continue;
    found_record = true;
    candidates = record.entity_handles;
    break;
  }
  // The scan by owner runs only when the block has no record; a record with an empty list gives no
  // viewports.
  if (!found_record) {
    for (const auto& e : document.entities)
      if (e->common.owner_handle == *block) candidates.push_back(e->handle());
  }
  for (const Handle h : candidates) {
    const auto* vp = document.get_entity_as<zaruziru::Viewport>(h);
    if (!vp) continue;
    // Without a known own viewport, status 1 is skipped, and so is status 0 or less centred within
    // 0.5 of the origin on both axes: status 0 at (0.3, -0.2) is skipped, at (0.3, 4) it is
    // listed.
    if (own) {
      if (h == *own) continue;
    } else if (vp->status == 1 ||
               (vp->status <= 0 && std::fabs(vp->center.x) <= 0.5 && std::fabs(vp->center.y) <= 0.5)) {
      continue;
    }
    out.push_back(h);
  }
  return out;
}

}  // namespace vorn::scene
