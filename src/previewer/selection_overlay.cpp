#include "previewer/selection_overlay.hpp"

#include "previewer/previewer_app.hpp"

namespace vorn::previewer::panels {
namespace {

// The first corner and the band of the window that the pick in force drags.
struct WindowInForce {
  const std::optional<Size2>* corner;
  const std::optional<std::array<Size2, 2>>* band;
};

WindowInForce window_in_force(const PreviewerApp& app) {
  const auto of = [](const PickWindow& w) { return WindowInForce{&w.corner, &w.band}; };
  if (app.media_pick_url) return of(app.marker_window);
  if (app.text_pick_active) return of(app.text_window);
  if (app.branch_pick_active) return of(app.branch_window);
  if (app.batch_pick_active) return of(app.batch_window);
  return {&app.selection_corner, &app.selection_band};
}

}  // namespace

std::optional<snap::SnapOverlayState> selection_overlay_state(const PreviewerApp& app) {
  snap::SnapOverlayState state;
  state.snap = app.snap_hit;
  const WindowInForce window = window_in_force(app);
  if (const auto& band = *window.band) {
    state.drag_box = std::array<float, 4>{(*band)[0][0], (*band)[0][1], (*band)[1][0], (*band)[1][1]};
  }
  // Drawn from right to left, a window selects what it touches.
  const std::optional<Size2>& corner = *window.corner;
  state.crossing = corner && app.canvas_cursor && (*corner)[0] > (*app.canvas_cursor)[0];
  if (!state.snap && !state.drag_box) return std::nullopt;
  return state;
}

}  // namespace vorn::previewer::panels
