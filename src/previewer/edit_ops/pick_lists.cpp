#include "previewer/edit_ops/pick_lists.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_set>

#include "entities/records.hpp"
#include "previewer/circuit/circuit_panel.hpp"
#include "previewer/edit_ops/entity_pick.hpp"
#include "previewer/path/path_records.hpp"

namespace vorn::previewer {
namespace {

// Half the side of the square around the pointer in which a branch pick looks for path entities.
constexpr float kBranchReach = 4.0f;

bool is_text(const zaruziru::AnyEntity* entity) {
  return entity && (entity->kind() == zaruziru::EntityKind::Text || entity->kind() == zaruziru::EntityKind::MText);
}

bool is_block_begin_or_end(const zaruziru::AnyEntity& entity) {
  return entity.kind() == zaruziru::EntityKind::Block || entity.kind() == zaruziru::EntityKind::BlockEnd;
}

// The handles that pass, in drawing order (block begin and end records passed over).
template <class Keep>
std::vector<Handle> in_document_order(const scene::Scene& scene, const std::vector<Handle>& handles, Keep keep) {
  const std::unordered_set<Handle> wanted(handles.begin(), handles.end());
  std::vector<Handle> out;
  for (const zaruziru::EntityPtr& entity : scene.document.entities) {
    if (!entity || is_block_begin_or_end(*entity) || !wanted.contains(entity->handle())) continue;
    if (keep(entity.get())) out.push_back(entity->handle());
  }
  return out;
}

// The mode's list takes the picked handles (Shift takes them out); the list becomes the selection.
std::size_t merge_into(PreviewerApp& app, std::vector<Handle>& list, std::set<Handle>& mirror,
                       const std::vector<Handle>& picked) {
  list = merge_pick_list(list, picked, app.shift_held);
  mirror = std::set<Handle>(list.begin(), list.end());
  app.scene->set_selected_handles(scene::HandleSet(list.begin(), list.end()));
  app.scene->selection_generation += 1;
  return list.size();
}

void show_text_count(PreviewerApp& app, std::size_t count) {
  const std::string n = std::to_string(count);
  const std::array<std::pair<std::string_view, std::string_view>, 1> arguments{{{"count", n}}};
  app.pick_status_text = app.ui_text.format("path.pickTextSelected", arguments);
}

// A press of a mode with a window: a pending corner closes the window (any size), otherwise the
// press looks under the cursor and, finding nothing, starts a window there.
template <class Press, class Window>
PickPress mode_press(PreviewerApp& app, PickWindow& window, Press press, Window take_window) {
  if (window.corner) {
    const Size2 corner = *window.corner;
    window.corner.reset();
    window.band.reset();
    if (!app.canvas_cursor) return {};
    return {true, take_window(corner, *app.canvas_cursor)};
  }
  if (!app.canvas_cursor) return {};
  const PickPress pressed = press(*app.canvas_cursor);
  if (!pressed.found) {
    window.corner = *app.canvas_cursor;
    window.band.reset();
  }
  return pressed;
}

std::optional<Handle> hit_if(PreviewerApp& app, Size2 point, bool (*keep)(const zaruziru::AnyEntity*)) {
  const std::optional<Handle> hit = pick_entity(app, point, app.canvas_size, false);
  if (hit && keep(app.scene->document.get_entity(*hit))) return hit;
  return std::nullopt;
}

bool path_entity(const zaruziru::AnyEntity* entity) { return path::is_path_entity(entity); }

// The text pick and the sleeve-label pick press alike: the text under the pointer, else the text
// whose insertion point shows nearest.
std::optional<Handle> text_at(PreviewerApp& app, Size2 point) {
  if (const auto hit = hit_if(app, point, is_text)) return hit;
  return circuit::circuit_hit_test(app, point[0], point[1], app.canvas_size[0], app.canvas_size[1]);
}

void band_to(PickWindow& window, Size2 cursor) {
  if (!window.corner) return;
  const Size2& c = *window.corner;
  window.band = std::array<Size2, 2>{Size2{std::min(c[0], cursor[0]), std::min(c[1], cursor[1])},
                                     Size2{std::fabs(cursor[0] - c[0]), std::fabs(cursor[1] - c[1])}};
}

}  // namespace

PickPress branch_pick_press(PreviewerApp& app) {
  const auto take = [&](const std::vector<Handle>& picked) {
    return merge_into(app, app.picked_paths, app.picked_path_set, picked);
  };
  return mode_press(
      app, app.branch_window,
      [&](Size2 p) -> PickPress {
        std::optional<Handle> found = hit_if(app, p, path_entity);
        if (!found) {
          // The square around the pointer, taken as a crossing window.
          const std::vector<Handle> near = window_select(app, {p[0] + kBranchReach, p[1] + kBranchReach},
                                                         {p[0] - kBranchReach, p[1] - kBranchReach}, app.canvas_size);
          const std::vector<Handle> paths = in_document_order(*app.scene, near, path_entity);
          if (!paths.empty()) found = paths.front();
        }
        if (!found) return {};
        return {true, take({*found})};
      },
      [&](Size2 corner, Size2 cursor) {
        return take(in_document_order(*app.scene, window_select(app, corner, cursor, app.canvas_size), path_entity));
      });
}

PickPress text_pick_press(PreviewerApp& app) {
  const auto take = [&](const std::vector<Handle>& picked) {
    const std::size_t count = merge_into(app, app.picked_texts, app.picked_text_set, picked);
    show_text_count(app, count);
    return count;
  };
  return mode_press(
      app, app.text_window,
      [&](Size2 p) -> PickPress {
        const std::optional<Handle> found = text_at(app, p);
        if (!found) return {};
        return {true, take({*found})};
      },
      [&](Size2 corner, Size2 cursor) {
        std::vector<Handle> texts = window_select(app, corner, cursor, app.canvas_size);
        std::erase_if(texts, [&](Handle h) { return !is_text(app.scene->document.get_entity(h)); });
        return take(texts);
      });
}

PickPress batch_pick_press(PreviewerApp& app) {
  const auto take = [&](const std::vector<Handle>& picked) {
    return merge_into(app, app.sleeve_texts, app.sleeve_text_set, picked);
  };
  return mode_press(
      app, app.batch_window,
      [&](Size2 p) -> PickPress {
        const std::optional<Handle> found = text_at(app, p);
        if (!found) return {};
        return {true, take({*found})};
      },
      [&](Size2 corner, Size2 cursor) {
        return take(in_document_order(*app.scene, window_select(app, corner, cursor, app.canvas_size), is_text));
      });
}

void marker_pick_press(PreviewerApp& app) {
  if (!app.canvas_cursor) return;
  const std::set<Handle> markers(app.media_marker_handles.begin(), app.media_marker_handles.end());
  std::vector<Handle> picked;
  if (app.marker_window.corner) {
    const Size2 corner = *app.marker_window.corner;
    app.marker_window = {};
    picked = window_select(app, corner, *app.canvas_cursor, app.canvas_size);
    std::erase_if(picked, [&](Handle h) { return !markers.contains(h); });
  } else {
    const std::optional<Handle> hit = pick_entity(app, *app.canvas_cursor, app.canvas_size, false);
    if (!hit || !markers.contains(*hit)) {
      app.marker_window.corner = *app.canvas_cursor;
      app.marker_window.band.reset();
      return;
    }
    picked = {*hit};
  }
  app.scene->set_selected_handles(merge_selection(app.scene->selected_handles, picked, app.shift_held));
}

void update_pick_bands(PreviewerApp& app, Size2 cursor) {
  for (PickWindow* window : {&app.branch_window, &app.text_window, &app.batch_window, &app.marker_window}) {
    band_to(*window, cursor);
  }
}

bool pick_window_pending(const PreviewerApp& app) {
  return app.branch_window.corner || app.text_window.corner || app.batch_window.corner || app.marker_window.corner;
}

void clear_pick_windows(PreviewerApp& app) {
  app.branch_window = {};
  app.text_window = {};
  app.batch_window = {};
  app.marker_window = {};
}

}  // namespace vorn::previewer
