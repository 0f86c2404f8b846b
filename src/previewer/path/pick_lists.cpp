#include "previewer/path/pick_lists.hpp"

#include <cmath>
#include <optional>
#include <set>
#include <vector>

#include "previewer/edit_ops/entity_pick.hpp"

namespace vorn::previewer::path {
namespace {

// A selection window smaller than this in either direction picks nothing.
constexpr float kMinimumWindow = 3.0f;

struct PickList {
  std::vector<Handle>& order;
  std::set<Handle>& set;
};

std::optional<PickList> active_pick_list(PreviewerApp& app) {
  if (app.text_pick_active) return PickList{app.picked_texts, app.picked_text_set};
  if (app.branch_pick_active) return PickList{app.picked_paths, app.picked_path_set};
  if (app.batch_pick_active && !app.batch_point_active) return PickList{app.sleeve_texts, app.sleeve_text_set};
  return std::nullopt;
}

void take_picks(PreviewerApp& app, PickList list, const std::vector<Handle>& picked) {
  list.order = merge_pick_list(list.order, picked, app.shift_held);
  list.set = std::set<Handle>(list.order.begin(), list.order.end());
  app.scene->set_selected_handles(scene::HandleSet(list.order.begin(), list.order.end()));
  app.scene->selection_generation += 1;
}

}  // namespace

bool pick_mode_active(const PreviewerApp& app) {
  return app.text_pick_active || app.branch_pick_active || (app.batch_pick_active && !app.batch_point_active);
}

void pick_mode_press(PreviewerApp& app) {
  const std::optional<PickList> list = active_pick_list(app);
  if (!list) return;
  app.hover_probe.reset();
  app.scene->set_focus_handle(std::nullopt);
  if (app.selection_corner) {
    const Size2 corner = *app.selection_corner;
    app.selection_corner.reset();
    app.selection_band.reset();
    if (!app.canvas_cursor) return;
    const Size2 cursor = *app.canvas_cursor;
    if (std::fabs(cursor[0] - corner[0]) >= kMinimumWindow && std::fabs(cursor[1] - corner[1]) >= kMinimumWindow)
      take_picks(app, *list, window_select(app, corner, cursor, app.canvas_size));
    return;
  }
  if (!app.canvas_cursor) return;
  if (const std::optional<Handle> hit = pick_entity(app, *app.canvas_cursor, app.canvas_size, false)) {
    take_picks(app, *list, {*hit});
    return;
  }
  app.selection_corner = *app.canvas_cursor;
  app.selection_band.reset();
}

}  // namespace vorn::previewer::path
