#include "previewer/window_messages.hpp"

#include <algorithm>
#include <cmath>

#include "previewer/circuit_panel.hpp"
#include "previewer/edit_ops/canvas_press.hpp"
#include "previewer/edit_ops/entity_pick.hpp"
#include "previewer/edit_ops/grip_drag.hpp"
#include "previewer/edit_ops/pick_lists.hpp"
#include "previewer/edit_ops/world_pick.hpp"
#include "previewer/fitted_view.hpp"
#include "previewer/media_panel.hpp"
#include "previewer/one_to_one_window.hpp"
#include "previewer/panels/branding/oem_branding.hpp"
#include "previewer/settings_record.hpp"
#include "previewer/save_commands.hpp"
#include "previewer/fullscreen.hpp"
#include "previewer/fullscreen_messages.hpp"
#include "previewer/main_area_toolbar.hpp"
#include "previewer/panels/monitors/monitors.hpp"
#include "previewer/path_panel.hpp"
#include "previewer/path/path_records.hpp"
#include "previewer/settings_commands.hpp"
#include "previewer/view_commands.hpp"
#include "scene/view/viewcube_regions.hpp"

namespace vorn::previewer {
namespace {

constexpr std::int64_t kExitConfirmMs = 10'000;
constexpr std::int64_t kHoverRestMs = 300;

// The side panel is shown in the 1:1 window while that is open.
WindowId panel_window(const PreviewerApp& app) { return app.one_to_one_window.value_or(app.main_window); }
Size2 panel_window_cursor(const PreviewerApp& app) { return app.one_to_one_window ? app.one_to_one_cursor : app.window_cursor; }

// The pick of a resting pointer would wait for the opened drawing's index, still being made.
bool hover_waits_for_index(PreviewerApp& app) {
  if (!app.scene) return false;
  const scene::ResidentBuild content = app.scene->ensure_current_space();
  return content && app.scene->interaction_index_pending(content);
}

// A pressed tab that the pointer moved more than 5 px from drags the panel's window.
Task follow_pressed_tab(PreviewerApp& app, const message::CursorMoved& moved) {
  if (!app.pressed_tab || app.tab_dragged || moved.window != panel_window(app)) return Task::none();
  const float dx = moved.position[0] - app.tab_press_position[0];
  const float dy = moved.position[1] - app.tab_press_position[1];
  if (dx * dx + dy * dy <= 25.0f) return Task::none();
  app.tab_dragged = true;
  return Task::ready(message::DragWindow{});
}

}  // namespace

void follow_pointer_with_viewcube(PreviewerApp& app, std::optional<Size2> pointer) {
  std::optional<std::uint64_t> region;
  if (app.show_viewcube && app.scene) region = scene::viewcube_hover(*app.scene, app.views, app.canvas_size, pointer);
  // A changed region changes the frame's signature: the paint after this message draws the cube anew.
  app.views.hover_region = region;
}

std::int64_t whole_ms_between(Clock::time_point from, Clock::time_point to) {
  if (to <= from) return 0;
  return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

bool second_press_within(std::optional<Clock::time_point>& stored, Clock::time_point now) {
  if (stored && now >= *stored && now - *stored <= std::chrono::seconds(10)) {
    stored.reset();
    return true;
  }
  stored = now;
  return false;
}

Task handle_cursor_moved(PreviewerApp& app, const message::CursorMoved& moved) {
  if (app.one_to_one_window && moved.window == *app.one_to_one_window) {
    app.one_to_one_cursor = moved.position;
    if (app.one_to_one_dragging) drag_one_to_one_panel(app, moved.position);
    return follow_pressed_tab(app, moved);
  }
  if (moved.window != app.main_window) return Task::none();
  const auto [x, y] = moved.position;
  app.window_cursor = moved.position;
  panels::follow_pointer_with_toolbar(app, moved.position);
  // The drawing area fills the main window.
  const auto [w, h] = app.canvas_size;
  if (w > 0.0f && h > 0.0f) {
    app.canvas_cursor = moved.position;
    // The pointer over the drawing is the first sign of a pick: the opened drawing's index starts.
    if (app.scene) app.scene->start_interaction_index();
    follow_pointer_with_viewcube(app, moved.position);
    // While a path is drawn the viewport under the pointer takes the points.
    if (app.path_drawing && !app.panning) activate_viewport_under_cursor(app);
    if (app.panning) {
      app.hover_probe.reset();
      app.scene->set_focus_handle(std::nullopt);
      pan_to_pointer(app, moved.position);
    } else {
      if (app.grip_press) {
        follow_grip_press(app, moved.position, app.canvas_size);
      } else if (app.grip_drag) {
        drag_grip_to(app, moved.position, app.canvas_size);
      } else if (app.path_drawing) {
        // The rubber band and the snap marker follow the pointer from the last drawn point.
        path::follow_path_cursor(app, moved.position, app.canvas_size);
      } else if (app.position_pick_active || app.origin_pick_active || app.media_insert_url || app.serial_placement ||
                 app.batch_point_active) {
        // The snap marker follows the cursor while a point is to be picked.
        const std::optional<WorldPick> pick = pick_world_point(app, moved.position, app.canvas_size);
        app.snap_hit = pick ? pick->snap : std::nullopt;
      }
      if (app.selection_corner) {
        const Size2& corner = *app.selection_corner;
        app.selection_band = std::array<Size2, 2>{
            Size2{std::min(corner[0], x), std::min(corner[1], y)},
            Size2{std::fabs(x - corner[0]), std::fabs(y - corner[1])}};
      }
      update_pick_bands(app, moved.position);
      if (app.selection_corner || pick_window_pending(app)) {
        // A window being drawn shows no focus.
        app.hover_probe.reset();
        app.scene->set_focus_handle(std::nullopt);
      } else if (app.text_pick_active || app.branch_pick_active || app.batch_pick_active || !app.in_interactive_mode()) {
        app.hover_probe = HoverProbe{Clock::now(), moved.position, app.canvas_size};
      }
    }
  }
  return follow_pressed_tab(app, moved);
}

void drag_one_to_one_panel(PreviewerApp& app, Size2 pointer) {
  if (!app.one_to_one_drag_moved) {
    // The first move of a drag only marks where it starts.
    app.one_to_one_drag_start = pointer;
    app.one_to_one_drag_offset = app.panel_offset;
    app.one_to_one_drag_moved = true;
    return;
  }
  app.panel_offset = {app.one_to_one_drag_offset[0] + pointer[0] - app.one_to_one_drag_start[0],
                      app.one_to_one_drag_offset[1] + pointer[1] - app.one_to_one_drag_start[1]};
}

Task handle_one_to_one_drag(PreviewerApp& app, bool started) {
  if (started) {
    app.one_to_one_dragging = true;
    return Task::none();
  }
  // The panel's place is kept once, when the drag moved it.
  if (app.one_to_one_drag_moved) save_settings_now(app);
  app.one_to_one_dragging = false;
  app.one_to_one_drag_moved = false;
  return Task::none();
}

Task handle_undo_redo(PreviewerApp& app, HistoryDirection direction) {
  app.erase_state = 0;
  app.hover_probe.reset();
  app.scene->set_focus_handle(std::nullopt);
  if (direction == HistoryDirection::Undo && app.path_drawing) {
    return Task::ready(message::Path{path_message::UndoPoint{}});
  }
  if (app.in_interactive_mode()) return Task::none();
  const bool done = direction == HistoryDirection::Undo ? app.undo_history.undo(*app.scene)
                                                        : app.undo_history.redo(*app.scene);
  if (done) {
    app.edit_revision += 1;
    circuit::follow_drawing_edit(app);
  }
  // The step may have moved markers back: their viewers are sent to where the markers now are.
  media::reapply_media_viewer_rects(app);
  media::place_media_viewers_quietly(app);
  return Task::none();
}

Task handle_right_press(PreviewerApp& app) {
  using namespace path_message;
  // The marker pick's prompt tells the user to finish with a right click.
  if (app.media_pick_url) return media::pick_media_markers(app).value_or(Task::none());
  if (app.branch_pick_active) return Task::ready(message::Path{BranchConfirm{}});
  if (app.batch_point_active) return Task::ready(message::Path{BatchSkip{}});
  if (app.batch_pick_active) return Task::ready(message::Path{BatchPickConfirm{}});
  if (app.text_pick_active) return Task::ready(message::Path{PickTextConvert{}});
  if (app.path_drawing) return Task::ready(message::Path{DrawFinish{}});
  return Task::none();
}

Task handle_tab_pressed(PreviewerApp& app, std::size_t tab) {
  app.pressed_tab = tab;
  app.tab_press_position = panel_window_cursor(app);
  app.tab_dragged = false;
  return Task::none();
}

Task handle_tab_released(PreviewerApp& app, std::size_t tab) {
  if (!app.pressed_tab) return Task::none();
  const std::size_t pressed = *app.pressed_tab;
  const bool dragged = app.tab_dragged;
  app.pressed_tab.reset();
  app.tab_dragged = false;
  if (pressed == tab && !dragged) return Task::ready(message::SelectTab{tab});
  return Task::none();
}

Task handle_drag_window(PreviewerApp& app) {
  app.pressed_tab.reset();
  app.tab_dragged = false;
  return Task::window(task::WindowOp::Drag, panel_window(app));
}

Task handle_select_tab(PreviewerApp& app, std::size_t tab) {
  static constexpr PanelTab kOrder[] = {PanelTab::OneToOne, PanelTab::Path,     PanelTab::Circuit,
                                        PanelTab::Media,    PanelTab::Settings, PanelTab::Serial};
  if (tab < std::size(kOrder)) app.active_tab = kOrder[tab];
  // The circuit table's row menu belongs to the circuit tab: leaving the tab closes it and forgets
  // the row it was opened on.
  if (tab >= std::size(kOrder) || kOrder[tab] != PanelTab::Circuit) {
    app.circuit_panel.menu_open = false;
    app.circuit_panel.menu_row.reset();
  }
  // The 1:1 window fits the newly shown panel: opened out to full height, then measured again.
  return path::panel_relayout(app);
}

Task quit_prompt(PreviewerApp& app) {
  if (app.has_unsaved_edits()) return unsaved_edits_quit_question(app);
  task::QuestionBox box;
  box.caption = std::string(kProductName);
  box.text = app.ui_text.get("dialog.exitPrompt");
  box.owner = app.main_hwnd.value_or(0);
  box.yes = std::make_unique<PreviewerMessage>(message::Exit{});
  box.no = std::make_unique<PreviewerMessage>(message::ExitCancelled{});
  return Task{std::move(box)};
}

Task handle_exit_pressed(PreviewerApp& app, Clock::time_point now) {
  if (!second_press_within(app.exit_pressed_at, now)) return Task::none();
  // Quitting by a double press would lose edits that were never saved: ask first.
  if (app.has_unsaved_edits()) return quit_prompt(app);
  return Task::ready(message::Exit{});
}

Task handle_exit_timeout(PreviewerApp& app, Clock::time_point now) {
  if (app.exit_pressed_at && now - *app.exit_pressed_at > std::chrono::seconds(kExitConfirmMs / 1000)) {
    app.exit_pressed_at.reset();
  }
  return Task::none();
}

Task handle_exit(PreviewerApp& app) {
  app.serial_open = false;
  media::close_all_media_viewers(app);
  // The settings as they are when the program ends, the 1:1 window's state among them.
  save_settings_now(app);
  return Task::window(task::WindowOp::Exit, app.main_window);
}

Task fetch_main_window_handle(const PreviewerApp& app) {
  return Task::window(task::WindowOp::NativeHandle, app.main_window,
                      [](const task::WindowAnswer& answer) -> std::optional<PreviewerMessage> {
                        // Every window of this window system has a handle of its own.
                        if (answer.handle == 0) return message::StartupTick{};
                        return message::MainWindowHandle{answer.handle};
                      });
}

Task handle_main_window_handle(PreviewerApp& app, NativeHandle handle) {
  app.main_hwnd = handle;
  app.panels.dialog_owner = handle;
  if (app.start_fullscreen) return Task::ready(message::EnterFullscreen{});
  return apply_window_requests(app);
}

Task fetch_one_to_one_handle(WindowId window) {
  return Task::window(task::WindowOp::NativeHandle, window,
                      [window](const task::WindowAnswer& answer) -> std::optional<PreviewerMessage> {
                        return message::OneToOneWindowHandle{window, answer.handle};
                      });
}

Task handle_one_to_one_handle(PreviewerApp& app, const message::OneToOneWindowHandle& handle) {
  if (!app.one_to_one_window || *app.one_to_one_window != handle.window) return Task::none();
  app.one_to_one_hwnd = handle.handle == 0 ? std::nullopt : std::optional(handle.handle);
  // Dialogs and boxes belong to the window the panel is in.
  app.panels.dialog_owner = app.one_to_one_hwnd ? app.one_to_one_hwnd : app.main_hwnd;
  return apply_window_requests(app);
}

Task handle_close_one_to_one(PreviewerApp& app) {
  app.exit_pressed_at.reset();
  const std::optional<WindowId> window = app.one_to_one_window;
  app.one_to_one_window.reset();
  if (!window) return Task::none();
  app.one_to_one_hwnd.reset();
  // Dialogs belong to the main window again, and the settings remember the window closed.
  app.panels.dialog_owner = app.main_hwnd;
  save_settings_now(app);
  // The main window comes back, also from the taskbar, to the front (left as it is otherwise: it
  // may be fullscreen).
  if (app.main_hwnd) (void)bring_window_back(app.main_hwnd);
  return Task::window(task::WindowOp::Close, *window);
}

Task handle_refresh_monitors(PreviewerApp& app, const message::RefreshMonitors& refresh) {
  if (!app.one_to_one_position.set) return Task::none();
  const std::optional<std::array<float, 2>> moved = visible_position_fallback(
      std::array<float, 2>{app.one_to_one_position.x, app.one_to_one_position.y}, refresh.scale_factor,
      enumerate_monitors());
  if (!moved) return Task::none();
  app.one_to_one_position = OneToOnePosition{true, (*moved)[0], (*moved)[1]};
  task::WindowAction action;
  action.op = task::WindowOp::Move;
  action.window = refresh.window;
  action.position = {(*moved)[0], (*moved)[1]};
  return Task{std::move(action)};
}

Task handle_startup_tick(PreviewerApp& app) {
  app.spinner_angle = std::fmod(app.spinner_angle + 6.0f, 360.0f);
  // The fullscreen preset applied again while the window settles, or one more start-up attempt;
  // once it has settled, the window requests of the start that waited for it.
  if (reapply_fullscreen_on_tick(app)) return apply_window_requests(app);
  media::place_media_viewers_quietly(app);
  return Task::none();
}

Task handle_hover_tick(PreviewerApp& app, Clock::time_point now) {
  if (app.hover_probe && whole_ms_between(app.hover_probe->time, now) >= kHoverRestMs && hover_waits_for_index(app)) {
    // The probe stays, so that a later tick shows the focus under the pointer's last position once
    // the index is in; until then no entity is shown as the focus.
    app.scene->set_focus_handle(std::nullopt);
  } else if (app.hover_probe && whole_ms_between(app.hover_probe->time, now) >= kHoverRestMs) {
    const HoverProbe probe = *app.hover_probe;
    app.hover_probe.reset();
    // The entity under the resting pointer is shown as the focus; the text picks focus only texts.
    std::optional<Handle> focus;
    if (const std::optional<EntityPick> hit = pick_entity(app, probe.cursor, probe.canvas_size, true)) focus = hit->handle;
    if (focus && (app.text_pick_active || app.batch_pick_active)) {
      const zaruziru::AnyEntity* entity = app.scene->document.get_entity(*focus);
      const bool text = entity && (entity->kind() == zaruziru::EntityKind::Text || entity->kind() == zaruziru::EntityKind::MText);
      if (!text) focus.reset();
    } else if (focus && app.branch_pick_active && !path::is_path_entity(app.scene->document.get_entity(*focus))) {
      focus.reset();
    }
    app.scene->set_focus_handle(focus);
  }
  const bool placement_pending = std::any_of(app.media_viewers.begin(), app.media_viewers.end(),
                                             [](const MediaViewer& v) { return v.placement_pending; });
  if (placement_pending || app.autosave_pending) media::place_media_viewers_quietly(app);
  if (app.autosave_pending && !app.save_generation && !app.save_dialog_open) {
    // Only a DXF drawing is saved unasked; any other request is dropped.
    app.autosave_pending = false;
    if (can_save_in_place_as_dxf(app)) return save_or_save_as(app, false);
  }
  return Task::none();
}

Task handle_window_event(PreviewerApp& app, const message::WindowEvent& event) {
  if (app.one_to_one_window && event.window == *app.one_to_one_window) return one_to_one_window_event(app, event.event);
  if (event.window != app.main_window) return Task::none();
  if (event.event.scale_factor > 0.0f) take_view_scale(app, event.event.scale_factor);
  switch (event.event.kind) {
    case WindowEventKind::Resized:
    case WindowEventKind::Opened: {
      const bool resized = app.canvas_size != event.event.size;
      app.canvas_size = event.event.size;
      // A drawing still shown as fitted is fitted to the new size (a restored window shows all of it).
      if (resized) refit_if_still_fitted(app);
      // A maximised main window goes fullscreen on the chosen monitors.
      return event.event.kind == WindowEventKind::Resized ? Task::ready(message::CheckMaximized{}) : Task::none();
    }
    case WindowEventKind::Moved:
      app.main_window_position = event.event.position;
      media::place_media_viewers_quietly(app);
      return Task::none();
    case WindowEventKind::CloseRequested: return quit_prompt(app);
    case WindowEventKind::FileDropped: return Task::ready(message::OpenDroppedFile{event.event.dropped});
    default: return Task::none();
  }
}

}  // namespace vorn::previewer
