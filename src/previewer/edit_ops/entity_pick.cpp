#include "previewer/edit_ops/entity_pick.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <unordered_set>

#include "scene/pick/handle_name.hpp"
#include "scene/pick/mesh_candidates.hpp"
#include "scene/pick/point_pick.hpp"
#include "scene/pick/rect_select.hpp"
#include "scene/view/drawing_views.hpp"
#include "scene/viewport_navigation/model_tiles.hpp"

namespace vorn::previewer {
namespace {

// The pick radius around the pointer, in pixels.
constexpr float kPickAperture = 8.0f;
// The square around the pointer whose pieces the interaction index lists for a pick.
constexpr float kPickOverlayRadius = 16.0f;

struct ViewportPick {
  pick::PickView view;
  std::array<float, 4> rect{};
  ViewCamera camera;
};

// The viewport under the point with the projection of its camera.
std::optional<ViewportPick> viewport_pick(PreviewerApp& app, Size2 point, Size2 canvas) {
  if (!(canvas[0] > 0.0f) || !(canvas[1] > 0.0f)) return std::nullopt;
  const std::optional<scene::ViewportPlacement> placement =
      scene::view_at_point(app.views.view, app.scene->layout_name, point[0], point[1], canvas[0], canvas[1]);
  if (!placement) return std::nullopt;
  ViewportPick out;
  out.rect = placement->rect;
  out.camera = placement->view;
  const ViewportRect rect{0.0f, 0.0f, placement->rect[2], placement->rect[3]};
  const Mat4f projection = placement->view.projection(rect);
  for (std::size_t c = 0; c < 4; ++c) {
    for (std::size_t r = 0; r < 4; ++r) out.view.matrix[c * 4 + r] = projection[c][r];
  }
  const zaruziru::Vector3 eye = placement->view.eye_position();
  out.view.origin = {eye.x, eye.y, eye.z};
  out.view.viewport = {0.0f, 0.0f, rect.width, rect.height};
  return out;
}

pick::WindowPoint relative(Size2 point, const std::array<float, 4>& rect) {
  return {point[0] - rect[0], point[1] - rect[1]};
}

std::array<double, 3> drawing_point_under(const ViewportPick& at, pick::WindowPoint p) {
  const ViewportRect rect{0.0f, 0.0f, at.rect[2], at.rect[3]};
  const zaruziru::Vector3 v = at.camera.screen_to_plane(p.x, p.y, rect);
  return {v.x, v.y, v.z};
}

// The candidates the scene's entity boxes and annotation layer add to the overlay's walk list. The
// entities without a usable box (a mesh's box is not known before its faces are built) are in no
// box index: they stay candidates wherever the pointer is.
std::optional<pick::HandleSet> pick_candidates(scene::Scene& scene, const pick::InteractionOverlay& overlay) {
  const scene::EntityBoxIndex& boxes = scene.entity_boxes();
  const std::shared_ptr<const scene::ContextPickIndex> context = scene.pick_annotation_context();
  std::optional<pick::HandleSet> candidates =
      pick::candidate_handles_in_rect(overlay, boxes.tree ? &*boxes.tree : nullptr, context.get());
  if (candidates) {
    for (const Handle h : boxes.unboxed) candidates->insert(h.value);
  }
  return candidates;
}

scene::HandleSet scene_handles(const pick::HandleSet& handles) {
  scene::HandleSet out;
  out.reserve(handles.size());
  for (const std::uint64_t h : handles) out.insert(Handle{h});
  return out;
}

// The scene's fills of the candidates (every shown fill without a candidate set), by handle. The
// smaller of the two is walked: a drawing of many block references has thousands of candidates at
// every pick and few fills, or none.
pick::HatchByHandle candidate_fills(const scene::Scene& scene, const std::optional<pick::HandleSet>& candidates) {
  pick::HatchByHandle fills;
  if (candidates && candidates->size() > scene.fill_models.size()) {
    for (const auto& [handle, fill] : scene.fill_models) {
      if (candidates->contains(handle.value) && scene.is_entity_shown(handle)) fills.emplace(handle.value, fill);
    }
  } else if (candidates) {
    const scene::HandleSet handles = scene_handles(*candidates);
    for (auto& [handle, fill] : scene.handle_set_items(&handles)) fills.emplace(handle.value, std::move(fill));
  } else {
    for (auto& [handle, fill] : scene.handle_set_items(nullptr)) fills.emplace(handle.value, std::move(fill));
  }
  return fills;
}

// The annotation context's fills: only those of the candidates when there is a candidate set.
pick::HatchListByHandle context_fills(const scene::Scene& scene, const std::optional<pick::HandleSet>& candidates) {
  pick::HatchListByHandle out;
  const std::shared_ptr<const scene::NestedFills> fills = scene.annotation_context_fills();
  if (!fills) return out;
  if (candidates && candidates->size() > fills->size()) {
    for (const auto& [handle, list] : *fills) {
      if (candidates->contains(handle.value)) out.emplace(handle.value, list);
    }
    return out;
  }
  if (candidates) {
    for (const std::uint64_t h : *candidates) {
      if (const auto found = fills->find(Handle{h}); found != fills->end()) out.emplace(h, found->second);
    }
    return out;
  }
  for (const auto& [handle, list] : *fills) out.emplace(handle.value, list);
  return out;
}

// The mesh sets of the current space that a pick may test: those of the candidates that the scene
// lets be picked (ascending handles), or every pickable set in list order without candidates.
std::vector<pick::MeshCandidate> mesh_candidates(const scene::Scene& scene, const scene::SpaceMeshList& list,
                                                 const std::optional<pick::HandleSet>& candidates) {
  if (!list || list->empty()) return {};
  const pick::PickablePredicate pickable = [&](std::uint64_t h) { return scene.is_pickable(Handle{h}); };
  if (!candidates) return pick::pickable_mesh_sets(std::span<const scene::MeshLodSet>(*list), pickable);
  if (candidates->empty()) return {};
  const std::shared_ptr<const scene::MeshHandleIndex> index = scene.mesh_handle_index(list);
  return pick::candidate_mesh_sets(std::span<const scene::MeshLodSet>(*list), *index, *candidates, pickable);
}

}  // namespace

std::optional<EntityPick> pick_entity(PreviewerApp& app, Size2 point, Size2 canvas, bool hover) {
  const std::optional<ViewportPick> at = viewport_pick(app, point, canvas);
  if (!at) return std::nullopt;
  scene::Scene& scene = *app.scene;
  const scene::ResidentBuild content = scene.ensure_current_space();
  if (!content) return std::nullopt;
  const pick::WindowPoint p = relative(point, at->rect);
  // Only the pieces the interaction index lists near the pointer are tested, and only as far from it
  // as the pick can land; the overlay lives for this pick alone.
  const pick::InteractionOverlay overlay = scene.refresh_interaction_overlay(
      content, drawing_point_under(*at, p), at->view, kPickOverlayRadius, hover, kPickAperture);
  std::optional<std::uint64_t> hit;
  // The drawn primitives first, then the fills by the entity that owns them, the fills inside block
  // references, and last the meshes, nearest first.
  if (const std::string* name = pick::pick_at_point(p, overlay, at->view, scene.document.header.lwdisplay, kPickAperture)) {
    hit = pick::handle_from_name(*name);
  }
  const auto picked = [&](std::uint64_t h) { return EntityPick{Handle{h}, !scene.is_on_locked_layer(Handle{h})}; };
  if (hit) return picked(*hit);
  // The candidate set restricts only the fills and meshes, so a pick that a wire answers, or one in
  // a space without fills or meshes, never makes it.
  const std::shared_ptr<const scene::NestedFills> nested = scene.annotation_context_fills();
  const scene::SpaceMeshList meshes = scene.current_space_meshes();
  const bool any_fill = !scene.fill_models.empty() || (nested && !nested->empty());
  if (!any_fill && (!meshes || meshes->empty())) return std::nullopt;
  const std::optional<pick::HandleSet> candidates = pick_candidates(scene, overlay);
  const pick::HandleSet* restrict_to = candidates ? &*candidates : nullptr;
  hit = pick::point_hits_any(p, candidate_fills(scene, candidates), at->view, restrict_to);
  if (!hit) hit = pick::pick_fill_at_point(p, context_fills(scene, candidates), at->view, restrict_to);
  if (!hit) hit = pick::pick_handles_at_point(p, at->view, mesh_candidates(scene, meshes, candidates), hover);
  if (!hit) return std::nullopt;
  return picked(*hit);
}

std::vector<EntityPick> window_select(PreviewerApp& app, Size2 first, Size2 second, Size2 canvas) {
  const std::optional<ViewportPick> at = viewport_pick(app, first, canvas);
  if (!at) return {};
  scene::Scene& scene = *app.scene;
  const scene::ResidentBuild content = scene.ensure_current_space();
  if (!content) return {};
  const std::array<float, 4>& r = at->rect;
  const Size2 held{std::clamp(second[0], r[0], r[0] + r[2]), std::clamp(second[1], r[1], r[1] + r[3])};
  const pick::WindowPoint a = relative(first, r);
  const pick::WindowPoint b = relative(held, r);
  const bool crossing = pick::is_crossing_drag(a, b);
  // The window's corners on the drawing plane bound the world box of the candidates.
  pick::WorldRect world{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (const pick::WindowPoint corner : {a, pick::WindowPoint{b.x, a.y}, b, pick::WindowPoint{a.x, b.y}}) {
    const std::array<double, 3> w = drawing_point_under(*at, corner);
    if (!std::isnan(w[0])) world[0] = std::min(world[0], w[0]), world[2] = std::max(world[2], w[0]);
    if (!std::isnan(w[1])) world[1] = std::min(world[1], w[1]), world[3] = std::max(world[3], w[1]);
  }
  const pick::WindowRect window{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  const pick::InteractionOverlay overlay = scene.interaction_overlay(content, world, window, at->view);
  const std::optional<pick::HandleSet> candidates = pick_candidates(scene, overlay);
  const pick::HandleSet* restrict_to = candidates ? &*candidates : nullptr;

  std::vector<Handle> handles;
  const auto take = [&](std::uint64_t h) { handles.push_back(Handle{h}); };
  for (const std::string* name : pick::select_handles_in_screen_rect(a, b, crossing, overlay, at->view)) {
    if (!name) continue;
    if (const auto value = pick::handle_from_name(*name)) take(*value);
  }
  for (const std::uint64_t h :
       pick::hatch_entries_in_rect(candidate_fills(scene, candidates), restrict_to, a, b, crossing, at->view)) {
    take(h);
  }
  for (const std::uint64_t h :
       pick::select_handles_in_rect(a, b, crossing, context_fills(scene, candidates), at->view, restrict_to)) {
    take(h);
  }
  std::optional<scene::HandleSet> mesh_restrict;
  if (candidates) mesh_restrict = scene_handles(*candidates);
  const scene::MeshRectPick meshes{a, b, crossing, at->view, mesh_restrict ? &*mesh_restrict : nullptr};
  for (const Handle h : scene.pick_meshes_in_rect(meshes)) handles.push_back(h);
  for (const Handle h : scene.pick_insert_meshes_in_rect(meshes)) handles.push_back(h);
  std::sort(handles.begin(), handles.end());
  handles.erase(std::unique(handles.begin(), handles.end()), handles.end());
  std::vector<EntityPick> picks;
  picks.reserve(handles.size());
  for (const Handle h : handles) picks.push_back(EntityPick{h, !scene.is_on_locked_layer(h)});
  return picks;
}

std::vector<Handle> picked_handles(const std::vector<EntityPick>& picks) {
  std::vector<Handle> handles;
  handles.reserve(picks.size());
  for (const EntityPick& pick : picks) handles.push_back(pick.handle);
  return handles;
}

scene::HandleSet merge_selection(const scene::HandleSet& current, const std::vector<Handle>& picked, bool shift) {
  scene::HandleSet merged = current;
  for (const Handle h : picked) {
    if (shift) {
      merged.erase(h);
    } else {
      merged.insert(h);
    }
  }
  return merged;
}

std::vector<Handle> merge_pick_list(const std::vector<Handle>& current, const std::vector<Handle>& picked, bool shift) {
  std::vector<Handle> merged;
  if (shift) {
    const std::unordered_set<Handle> out(picked.begin(), picked.end());
    for (const Handle h : current) {
      if (!out.contains(h)) merged.push_back(h);
    }
    return merged;
  }
  merged = current;
  std::unordered_set<Handle> listed(current.begin(), current.end());
  for (const Handle h : picked) {
    if (listed.insert(h).second) merged.push_back(h);
  }
  return merged;
}

}  // namespace vorn::previewer
