/*
 * Hides one window for the length of a pick and shows it again afterwards;
 * show_one_to_one_after_pick carries the fact that it was hidden from the first call to the
 * second.
 */
#include "previewer/side_panel_pick.hpp"

#include "previewer/previewer_app.hpp"

namespace vorn::previewer {

Task start_pick_task(PreviewerApp& app) {
  if (!app.one_to_one_window || app.panels.show_one_to_one_after_pick) return Task::none();
  app.panels.show_one_to_one_after_pick = true;
  app.panels.dialog_owner = app.main_hwnd;
  return Task::window(task::WindowOp::SetHidden, *app.one_to_one_window);
}

Task emit_pending_message(PreviewerApp& app) {
  if (!app.panels.show_one_to_one_after_pick || app.in_interactive_mode()) return Task::none();
  // Cleared before the window test, so a window that is gone by now leaves no request pending.
  app.panels.show_one_to_one_after_pick = false;
  app.panels.dialog_owner = app.one_to_one_hwnd ? app.one_to_one_hwnd : app.main_hwnd;
  if (!app.one_to_one_window) return Task::none();
  return Task::window(task::WindowOp::SetWindowed, *app.one_to_one_window);
}

}  // namespace vorn::previewer
