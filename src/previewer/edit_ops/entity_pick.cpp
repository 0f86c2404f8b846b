#include "previewer/edit_ops/entity_pick.hpp"

#include <algorithm>
#include <unordered_set>

#include "scene/pick/handle_name.hpp"
#include "scene/pick/point_pick.hpp"
#include "scene/pick/rect_select.hpp"
#include "scene/view/drawing_views.hpp"
#include "scene/viewport_navigation/model_tiles.hpp"

namespace vorn::previewer {
namespace {

// The pick radius around the pointer, in pixels.
constexpr float kPickAperture = 8.0f;

struct ViewportPick {
  pick::PickView view;
  std::array<float, 4> rect{};
};

// The viewport under the point with the projection of its camera.
std::optional<ViewportPick> viewport_pick(PreviewerApp& app, Size2 point, Size2 canvas) {
  if (!(canvas[0] > 0.0f) || !(canvas[1] > 0.0f)) return std::nullopt;
  scene::pull_live_camera(*app.scene, app.views);
  const std::optional<scene::ViewportPlacement> placement =
      scene::view_at_point(app.views.view, app.scene->layout_name, point[0], point[1], canvas[0], canvas[1]);
  if (!placement) return std::nullopt;
  ViewportPick out;
  out.rect = placement->rect;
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

}  // namespace

std::optional<Handle> pick_entity(PreviewerApp& app, Size2 point, Size2 canvas, bool) {
  const std::optional<ViewportPick> at = viewport_pick(app, point, canvas);
  if (!at) return std::nullopt;
  scene::Scene& scene = *app.scene;
  const scene::ResidentBuild content = scene.ensure_current_space();
  if (!content) return std::nullopt;
  const pick::WindowPoint p = relative(point, at->rect);
  const pick::InteractionOverlay overlay = pick::InteractionOverlay::all_absent(content);
  std::optional<Handle> hit;
  // The drawn primitives first, then the fills by the entity that owns them.
  if (const std::string* name = pick::pick_at_point(p, overlay, at->view, false, kPickAperture)) {
    if (const auto value = pick::handle_from_name(*name)) hit = Handle{*value};
  }
  if (!hit && !scene.fill_models.empty()) {
    pick::HatchByHandle fills;
    for (const auto& [handle, fill] : scene.fill_models) fills.emplace(handle.value, fill);
    if (const auto value = pick::point_hits_any(p, fills, at->view, nullptr)) hit = Handle{*value};
  }
  if (!hit || scene.is_on_locked_layer(*hit)) return std::nullopt;
  return hit;
}

std::vector<Handle> window_select(PreviewerApp& app, Size2 first, Size2 second, Size2 canvas) {
  const std::optional<ViewportPick> at = viewport_pick(app, first, canvas);
  if (!at) return {};
  const scene::ResidentBuild content = app.scene->ensure_current_space();
  if (!content) return {};
  const std::array<float, 4>& r = at->rect;
  const Size2 held{std::clamp(second[0], r[0], r[0] + r[2]), std::clamp(second[1], r[1], r[1] + r[3])};
  const pick::WindowPoint a = relative(first, r);
  const pick::WindowPoint b = relative(held, r);
  const bool crossing = pick::is_crossing_drag(a, b);
  const pick::InteractionOverlay overlay = pick::InteractionOverlay::all_absent(content);
  std::vector<Handle> handles;
  for (const std::string* name : pick::select_handles_in_screen_rect(a, b, crossing, overlay, at->view)) {
    if (!name) continue;
    if (const auto value = pick::handle_from_name(*name)) handles.push_back(Handle{*value});
  }
  std::sort(handles.begin(), handles.end());
  handles.erase(std::unique(handles.begin(), handles.end()), handles.end());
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
