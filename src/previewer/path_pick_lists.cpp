#include "previewer/path_pick_lists.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "zaruziru/entities/records.hpp"
#include "previewer/circuit_panel.hpp"
#include "previewer/edit_ops/entity_pick.hpp"
#include "previewer/path/path_records.hpp"

namespace vorn::previewer::path {
namespace {

// Half the side of the square around the pointer in which a branch pick looks for path entities.
constexpr float kBranchReach = 4.0f;

bool is_text(const zaruziru::AnyEntity* entity) {
  return entity && (entity->kind() == zaruziru::EntityKind::Text || entity->kind() == zaruziru::EntityKind::MText);
}

bool is_path(const zaruziru::AnyEntity* entity) { return is_path_entity(entity); }

bool is_block_begin_or_end(const zaruziru::AnyEntity& entity) {
  return entity.kind() == zaruziru::EntityKind::Block || entity.kind() == zaruziru::EntityKind::BlockEnd;
}

// The handles that pass, in drawing order (block begin and end records passed over).
std::vector<Handle> in_document_order(const scene::Scene& scene, const std::vector<Handle>& handles,
                                      bool (*keep)(const zaruziru::AnyEntity*)) {
  const std::unordered_set<Handle> wanted(handles.begin(), handles.end());
  std::vector<Handle> out;
  for (const zaruziru::EntityPtr& entity : scene.document.entities) {
    if (!entity || is_block_begin_or_end(*entity) || !wanted.contains(entity->handle())) continue;
    if (keep(entity.get())) out.push_back(entity->handle());
  }
  return out;
}

// One pick mode: its list, the list's set, its window and the entities it takes.
struct PickMode {
  std::vector<Handle>& order;
  std::set<Handle>& set;
  PickWindow& window;
  bool (*keep)(const zaruziru::AnyEntity*);
  // The text pick tells how many texts it holds after each change.
  bool counts_texts = false;
};

std::optional<PickMode> active_mode(PreviewerApp& app) {
  if (app.branch_pick_active) return PickMode{app.picked_paths, app.picked_path_set, app.branch_window, is_path};
  if (app.text_pick_active) return PickMode{app.picked_texts, app.picked_text_set, app.text_window, is_text, true};
  if (app.batch_pick_active && !app.batch_point_active)
    return PickMode{app.sleeve_texts, app.sleeve_text_set, app.batch_window, is_text};
  return std::nullopt;
}

void show_text_count(PreviewerApp& app, std::size_t count) {
  const std::string n = std::to_string(count);
  const std::array<std::pair<std::string_view, std::string_view>, 1> arguments{{{"count", n}}};
  app.pick_status_text = app.ui_text.format("path.pickTextSelected", arguments);
}

// The mode's list takes the picked handles (Shift takes them out); the list becomes the selection.
std::size_t take(PreviewerApp& app, const PickMode& mode, const std::vector<Handle>& picked) {
  mode.order = merge_pick_list(mode.order, picked, app.shift_held);
  mode.set = std::set<Handle>(mode.order.begin(), mode.order.end());
  app.scene->set_selected_handles(scene::HandleSet(mode.order.begin(), mode.order.end()));
  app.scene->selection_generation += 1;
  if (mode.counts_texts) show_text_count(app, mode.order.size());
  return mode.order.size();
}

std::optional<Handle> hit_if(PreviewerApp& app, Size2 point, bool (*keep)(const zaruziru::AnyEntity*)) {
  const std::optional<EntityPick> hit = pick_entity(app, point, app.canvas_size, false);
  if (hit && keep(app.scene->document.get_entity(hit->handle))) return hit->handle;
  return std::nullopt;
}

// The entity of the mode at a point. A branch pick that hits no path line takes the first path
// line, in drawing order, crossing a small square around the pointer; the text picks take the text
// under the pointer, else the text whose insertion point shows nearest.
std::optional<Handle> found_at(PreviewerApp& app, const PickMode& mode, Size2 p) {
  if (const auto hit = hit_if(app, p, mode.keep)) return hit;
  if (mode.keep == is_path) {
    const std::vector<Handle> near = picked_handles(window_select(
        app, {p[0] + kBranchReach, p[1] + kBranchReach}, {p[0] - kBranchReach, p[1] - kBranchReach}, app.canvas_size));
    const std::vector<Handle> paths = in_document_order(*app.scene, near, is_path);
    if (paths.empty()) return std::nullopt;
    return paths.front();
  }
  return circuit::circuit_hit_test(app, p[0], p[1], app.canvas_size[0], app.canvas_size[1]);
}

}  // namespace

bool pick_mode_active(const PreviewerApp& app) {
  return app.text_pick_active || app.branch_pick_active || (app.batch_pick_active && !app.batch_point_active);
}

PickPress pick_mode_press(PreviewerApp& app) {
  const std::optional<PickMode> mode = active_mode(app);
  if (!mode) return {};
  app.hover_probe.reset();
  app.scene->set_focus_handle(std::nullopt);
  PickWindow& window = mode->window;
  if (window.corner) {
    const Size2 corner = *window.corner;
    window = {};
    if (!app.canvas_cursor) return {};
    return {true, take(app, *mode, in_document_order(*app.scene, picked_handles(window_select(app, corner, *app.canvas_cursor,
                                                                                               app.canvas_size)),
                                                      mode->keep))};
  }
  if (!app.canvas_cursor) return {};
  if (const std::optional<Handle> found = found_at(app, *mode, *app.canvas_cursor)) {
    return {true, take(app, *mode, {*found})};
  }
  window.corner = *app.canvas_cursor;
  window.band.reset();
  return {};
}

}  // namespace vorn::previewer::path
