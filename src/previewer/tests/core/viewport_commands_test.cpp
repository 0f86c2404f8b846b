// The middle-button pan, the viewport commands of the side panel, the 1:1 panel's drag and fit,
// and the fine correction, nudge and anchor pick of the true-size view.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "previewer/calibration.hpp"
#include "previewer/panels/monitors/monitors.hpp"
#include "previewer/previewer_app.hpp"
#include "previewer/settings_commands.hpp"
#include "previewer/view_commands.hpp"
#include "scene/view/drawing_views.hpp"
#include "scene/view/preview_overlay.hpp"
#include "scene/viewport_navigation/model_tiles.hpp"

namespace vorn::previewer {
namespace {

using namespace std::chrono_literals;

// The model layout and the language are fixed here because later tests look for English fragments
// in the status text and work on model tiles.
PreviewerApp viewport_app() {
  DisplayCalibration settings;
  settings.start_fullscreen = false;
  PreviewerApp app = PreviewerApp::boot_with(settings, std::nullopt).first;
  app.scene->layout_name = std::string(scene::kModelLayout);
  app.ui_text.set_language("en-US");
  return app;
}

// Sends the size as a resize event of the main window, the way the app learns it in use, instead
// of writing the fields. Tests that place the cursor in a certain tile call this first, since tile
// borders in pixels follow from the canvas size.
void size_canvas(PreviewerApp& app, Size2 size) {
  app.update(message::WindowEvent{WindowEvent{WindowEventKind::Resized, size, {}, {}}, app.main_window});
}

// Two tiles side by side, the mosaic off (each its own view).
void split_in_two(PreviewerApp& app) {
  // One row, two columns: on the 400 pixel wide canvas of these tests the border is at x 200, so x
  // 100 lies in tile 0 and x 300 in tile 1.
  scene::set_mosaic_grid(app.views.view, 1, 2);
  app.views.view.mosaic_on = false;
}

// Gives null when the task is of another kind. The pointer refers into the task, so the caller has
// to keep the task in a variable for as long as it reads the action.
const task::WindowAction* window_action(const Task& task) { return std::get_if<task::WindowAction>(&task.kind); }

TEST(MiddlePress, StartsAPanThatMovesFromTheSecondMoveAndADoublePressFits) {
  PreviewerApp app = viewport_app();
  size_canvas(app, {400.0f, 300.0f});
  app.update(message::CursorMoved{app.main_window, {100.0f, 100.0f}});
  // The press handler is called directly with a time point, which lets the test choose the gap
  // between two presses without waiting.
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_TRUE(handle_pan_pressed(app, t0).is_none());
  EXPECT_TRUE(app.panning);
  EXPECT_EQ(app.pan_anchor, std::optional<Size2>(Size2{100.0f, 100.0f}));
  EXPECT_EQ(app.pan_scale, 300.0) << "the pixel height of the viewport under the cursor";
  const ViewCamera before = app.views.view.camera;
  app.update(message::CursorMoved{app.main_window, {100.0f, 100.0f}});
  EXPECT_EQ(app.views.view.camera.target, before.target) << "a move of no pixels moves nothing";
  // The anchor moves along to (120, 100), so the next move pans by the pixels since this one and
  // not since the press.
  app.update(message::CursorMoved{app.main_window, {120.0f, 100.0f}});
  EXPECT_NE(app.views.view.camera.target, before.target) << "the view follows the pointer";
  EXPECT_EQ(app.pan_anchor, std::optional<Size2>(Size2{120.0f, 100.0f}));
  app.update(message::PanReleased{});
  EXPECT_FALSE(app.panning);

  struct Case {
    const char* name;
    std::chrono::milliseconds gap;
    bool pans;
  };
  const Case cases[] = {
      {"299 ms apart fits the drawing", 299ms, false},
      {"300 ms apart starts a second pan", 300ms, true},
      {"a second apart starts a second pan", 1000ms, true},
  };
  auto first = t0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ten seconds separate the rows, so a row's first press can't pair up with the second press of
    // the row before. The first row presses at 10 s and 10.299 s, the next starts at 20 s.
    first += 10s;
    handle_pan_pressed(app, first);
    // The first press has started a pan of its own. It must end here, or the panning flag checked
    // below could be left over from it.
    app.update(message::PanReleased{});
    EXPECT_TRUE(handle_pan_pressed(app, first + c.gap).is_none());
    // The limit is exclusive: a gap of 299 ms is a double press and starts no pan, while exactly
    // 300 ms is already a new single press.
    EXPECT_EQ(app.panning, c.pans);
    // The second press is remembered in each row, also when it fitted the drawing instead of
    // panning.
    EXPECT_EQ(app.last_middle_press, std::optional(first + c.gap));
  }
}

TEST(MiddlePress, PansTheViewportUnderTheCursorAtItsOwnHeight) {
  PreviewerApp app = viewport_app();
  size_canvas(app, {400.0f, 300.0f});
  // Two rows share the 300 pixels, 150 each, so the cursor at y 250 is in the lower tile, index 1.
  // A scale of 300 would mean the whole canvas had been used instead of the tile.
  scene::set_mosaic_grid(app.views.view, 2, 1);
  app.views.view.mosaic_on = false;
  app.update(message::CursorMoved{app.main_window, {50.0f, 250.0f}});
  app.update(message::PanPressed{});
  EXPECT_EQ(app.active_viewport, 1u);
  EXPECT_EQ(app.pan_viewport, 1u);
  EXPECT_EQ(app.pan_scale, 150.0);
  // Without a cursor the active viewport's height counts.
  app.update(message::PanReleased{});
  app.canvas_cursor.reset();
  // The previous press was only moments ago. Without forgetting it, the next one would count as a
  // double press and fit instead of pan.
  app.last_middle_press.reset();
  app.update(message::PanPressed{});
  EXPECT_TRUE(app.panning);
  EXPECT_FALSE(app.pan_anchor);
  EXPECT_EQ(app.pan_scale, 150.0);
}

TEST(ViewportCommands, ActivateFollowsTheCursorButNotDuringTheAnchorPick) {
  PreviewerApp app = viewport_app();
  size_canvas(app, {400.0f, 300.0f});
  split_in_two(app);
  app.update(message::CursorMoved{app.main_window, {300.0f, 100.0f}});
  // The cursor is already over tile 1, so only this flag can be what keeps tile 0 active. The same
  // message succeeds once it is cleared.
  app.position_pick_active = true;
  EXPECT_TRUE(app.update(message::ActivateViewport{}).is_none());
  EXPECT_EQ(app.active_viewport, 0u);
  app.position_pick_active = false;
  app.update(message::ActivateViewport{});
  EXPECT_EQ(app.active_viewport, 1u);
  // The active index is held both by the app and by the view, and the two must agree after each
  // activation.
  EXPECT_EQ(app.views.view.active_viewport, 1u);
}

// A tile made active is seen, and panned, from its own view, not from the view of the tile before.
TEST(ViewportCommands, AnActivatedTileKeepsItsOwnView) {
  PreviewerApp app = viewport_app();
  size_canvas(app, {400.0f, 300.0f});
  split_in_two(app);
  // The tile gets a target and a distance unlike those of tile 0. If activation kept the old
  // camera, or saved it over this tile, the comparisons below would show it.
  ViewCamera own = app.views.view.model_viewports[1].saved_view;
  own.target = {250.0, -40.0, 0.0};
  own.distance *= 3.0f;
  app.views.view.model_viewports[1].saved_view = own;
  app.update(message::CursorMoved{app.main_window, {300.0f, 100.0f}});
  app.update(message::ActivateViewport{});
  ASSERT_EQ(app.views.view.active_viewport, 1u);
  // Activation loads the tile's saved view into the live camera.
  EXPECT_EQ(app.views.view.camera, own);
  // A pan of no pixels in that tile leaves its view as it was.
  app.update(message::PanPressed{});
  ASSERT_TRUE(app.panning);
  // The press anchored the pan at this very point, so the shift is zero. Camera and saved copy are
  // both compared, because a pan that wrote a wrong view back would spoil the tile even where the
  // camera looks right.
  app.update(message::CursorMoved{app.main_window, {300.0f, 100.0f}});
  EXPECT_EQ(app.views.view.camera, own);
  EXPECT_EQ(app.views.view.model_viewports[1].saved_view, own);
  app.update(message::PanReleased{});
}

TEST(ViewportCommands, WhileAPathIsDrawnTheViewportUnderThePointerBecomesActive) {
  PreviewerApp app = viewport_app();
  size_canvas(app, {400.0f, 300.0f});
  split_in_two(app);
  app.update(message::CursorMoved{app.main_window, {300.0f, 100.0f}});
  EXPECT_EQ(app.active_viewport, 0u) << "without a path the pointer moves no focus";

  app.path_drawing = true;
  const std::uint64_t revision = app.scene->view_revision;
  // The same position is sent again on purpose: focus is decided at each move event from the
  // current state, not only when the pointer has changed place.
  app.update(message::CursorMoved{app.main_window, {300.0f, 100.0f}});
  EXPECT_EQ(app.active_viewport, 1u);
  EXPECT_EQ(app.views.view.active_viewport, 1u);
  EXPECT_GT(app.scene->view_revision, revision) << "the changed viewport is drawn again";
  app.update(message::CursorMoved{app.main_window, {310.0f, 120.0f}});
  EXPECT_EQ(app.active_viewport, 1u);

  // A pan keeps the viewport it started in.
  app.update(message::PanPressed{});
  ASSERT_TRUE(app.panning);
  // The pointer is now over tile 0, yet the running pan holds the focus on tile 1. The same
  // position after the release does switch it.
  app.update(message::CursorMoved{app.main_window, {100.0f, 100.0f}});
  EXPECT_EQ(app.active_viewport, 1u);
  app.update(message::PanReleased{});
  app.update(message::CursorMoved{app.main_window, {100.0f, 100.0f}});
  EXPECT_EQ(app.active_viewport, 0u);
}

TEST(CircuitRowMenu, LeavingTheCircuitTabOrPressingInTheDrawingClosesIt) {
  PreviewerApp app = viewport_app();
  size_canvas(app, {400.0f, 300.0f});
  // Sets the flag and the row together, since closing must clear both. It is called again for each
  // tab because the row before may have closed the menu.
  const auto open_menu = [&] {
    app.circuit_panel.menu_open = true;
    app.circuit_panel.menu_row = 3;
  };
  struct Case {
    std::size_t tab;
    bool stays_open;
  };
  // Selecting tab 2 is the one choice that keeps the menu. Tab 9 shows that a larger index closes
  // it like the other tabs.
  for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, false}, Case{4, false}, Case{5, false},
                       Case{9, false}}) {
    SCOPED_TRACE(c.tab);
    open_menu();
    app.update(message::SelectTab{c.tab});
    EXPECT_EQ(app.circuit_panel.menu_open, c.stays_open);
    EXPECT_EQ(app.circuit_panel.menu_row.has_value(), c.stays_open);
  }

  // A press in the drawing area while the menu is open closes it and does nothing else.
  open_menu();
  app.update(message::CursorMoved{app.main_window, {100.0f, 100.0f}});
  Task press = app.update(message::CanvasEvent{});
  // The press doesn't close the menu itself. It answers with a task that carries the closing
  // message, which the test unpacks here and delivers by hand below.
  const auto* ready = std::get_if<task::Ready>(&press.kind);
  ASSERT_NE(ready, nullptr);
  const auto* circuit = std::get_if<message::Circuit>(ready->message.get());
  ASSERT_NE(circuit, nullptr);
  EXPECT_TRUE(std::holds_alternative<circuit_message::CloseMenu>(circuit->message));
  EXPECT_FALSE(app.selection_corner) << "the press starts no selection window";
  // This moves the message out of the task, so the circuit pointer taken from it above must not be
  // read after this point.
  app.update(std::move(*ready->message));
  EXPECT_FALSE(app.circuit_panel.menu_open);
  // The same press at the same place as before; only the closed menu makes it start a selection.
  app.update(message::CanvasEvent{});
  EXPECT_TRUE(app.selection_corner) << "with the menu closed a press on nothing starts a window";
}

TEST(ViewportCommands, FocusExpandsTheActiveCellAndASecondFocusBringsTheGridBack) {
  PreviewerApp app = viewport_app();
  size_canvas(app, {400.0f, 300.0f});
  split_in_two(app);
  app.update(message::CursorMoved{app.main_window, {300.0f, 100.0f}});
  app.update(message::ActivateViewport{});
  // Copied before the focus, because expanding shrinks the live list to a single tile and the old
  // rectangles are needed for comparison afterwards.
  const std::vector<scene::ModelTile> tiles = app.views.view.model_viewports;
  // A pan, a hover and a selection window are planted half-finished. They refer to the layout that
  // is about to change, so the focus command has to drop them all.
  app.panning = true;
  app.pan_anchor = Size2{1.0f, 1.0f};
  app.hover_probe = HoverProbe{};
  app.selection_corner = Size2{3.0f, 3.0f};
  EXPECT_TRUE(app.update(message::FocusViewport{}).is_none());
  EXPECT_TRUE(app.panels.expanded_mosaic);
  EXPECT_EQ(app.views.view.model_viewports.size(), 1u);
  EXPECT_FALSE(app.panning);
  EXPECT_FALSE(app.pan_anchor);
  EXPECT_FALSE(app.hover_probe);
  EXPECT_FALSE(app.selection_corner);
  app.update(message::FocusViewport{});
  EXPECT_FALSE(app.panels.expanded_mosaic);
  ASSERT_EQ(app.views.view.model_viewports.size(), tiles.size());
  for (std::size_t i = 0; i < tiles.size(); ++i) EXPECT_EQ(app.views.view.model_viewports[i].rect, tiles[i].rect);
  // The expanded state held just one tile, but the way back must again select the cell that had
  // been expanded.
  EXPECT_EQ(app.active_viewport, 1u);

  // One viewport has nothing to expand, but the hover, pan and preview still go.
  PreviewerApp single = viewport_app();
  single.panning = true;
  single.hover_probe = HoverProbe{};
  single.update(message::FocusViewport{});
  EXPECT_FALSE(single.panels.expanded_mosaic);
  EXPECT_FALSE(single.panning);
  EXPECT_FALSE(single.hover_probe);
}

TEST(ViewportCommands, RestoreGoesBackToOneViewportAndWaitsForPicksAndGrips) {
  PreviewerApp app = viewport_app();
  size_canvas(app, {400.0f, 300.0f});
  scene::set_mosaic_grid(app.views.view, 2, 2);
  app.views.view.mosaic_on = true;
  app.grid_rows = app.grid_cols = 2;
  // The typed text is set apart from the counts, so that resetting the grid to 1 by 1 can be told
  // from resetting the field.
  app.grid_rows_text = "2";
  app.update(message::FocusViewport{});
  ASSERT_TRUE(app.panels.expanded_mosaic);

  // The pick is started while a cell is expanded, so a blocked command is visible: the expanded
  // state has to survive it.
  app.origin_pick_active = true;
  EXPECT_TRUE(app.update(message::RestoreViewports{}).is_none());
  EXPECT_TRUE(app.panels.expanded_mosaic) << "an interactive mode blocks the command";
  app.origin_pick_active = false;

  app.update(message::RestoreViewports{});
  EXPECT_FALSE(app.panels.expanded_mosaic);
  EXPECT_EQ(app.views.view.model_viewports.size(), 1u);
  // Restoring from an expanded 2 by 2 mosaic goes straight to a single plain view; it doesn't stop
  // at the four cells the expansion came from.
  EXPECT_FALSE(app.views.view.mosaic_on);
  EXPECT_EQ(app.grid_rows, 1u);
  EXPECT_EQ(app.grid_cols, 1u);
  EXPECT_EQ(app.active_viewport, 0u);
  EXPECT_EQ(app.grid_rows_text, "2") << "the typed fields stay";
  EXPECT_EQ(app.status_text, app.ui_text.get("message.singleViewport"));
}

TEST(OneToOnePanel, ADragMovesTheContentFromTheSecondMove) {
  PreviewerApp app = viewport_app();
  // Cursor moves are told apart by window. With this id set, moves in window 5 reach the panel
  // instead of the drawing area.
  app.one_to_one_window = WindowId{5};
  app.panel_offset = {10.0f, 20.0f};
  app.update(message::CursorMoved{WindowId{5}, {7.0f, 8.0f}});
  EXPECT_EQ(app.one_to_one_cursor, (Size2{7.0f, 8.0f}));
  EXPECT_EQ(app.panel_offset, (Size2{10.0f, 20.0f})) << "no drag, no move";
  app.update(message::OneToOneDragStarted{});
  // The first move after the start only sets the reference point. The pointer jumps here from (7,
  // 8) to (100, 100), and without this rule the content would jump by 93 and 92 pixels.
  app.update(message::CursorMoved{WindowId{5}, {100.0f, 100.0f}});
  EXPECT_EQ(app.panel_offset, (Size2{10.0f, 20.0f}));
  EXPECT_TRUE(app.one_to_one_drag_moved);
  // The step since the last move is (130 - 100, 90 - 100) = (30, -10); added to the offset (10,
  // 20) it gives (40, 10).
  app.update(message::CursorMoved{WindowId{5}, {130.0f, 90.0f}});
  EXPECT_EQ(app.panel_offset, (Size2{40.0f, 10.0f}));
  app.update(message::OneToOneDragEnded{});
  EXPECT_FALSE(app.one_to_one_dragging);
  EXPECT_FALSE(app.one_to_one_drag_moved);
  // With the drag ended, even a long move leaves the offset as it is.
  app.update(message::CursorMoved{WindowId{5}, {0.0f, 0.0f}});
  EXPECT_EQ(app.panel_offset, (Size2{40.0f, 10.0f}));
}

TEST(OneToOnePanel, TheWindowFitsTheMeasuredPanelOfTheCurrentRequest) {
  struct Case {
    const char* name;
    float height;
    std::uint64_t request;
    std::size_t tab;
    std::optional<float> window_height;  // none: the answer is ignored
  };
  // The window height is the panel's height plus 16, held between 160 and 900: 500 gives 516, 100
  // would give 116 and is raised to 160, 1000 would give 1016 and is cut to 900. An answer counts
  // only if its request number and tab are the current ones and its height is a positive number.
  const Case cases[] = {
      {"a short panel gets the least height", 100.0f, 1, 0, 160.0f},
      {"a long panel gets the most", 1000.0f, 1, 0, 900.0f},
      {"in between, the panel and a margin", 500.0f, 1, 0, 516.0f},
      {"an older request is ignored", 500.0f, 0, 0, std::nullopt},
      {"another tab's answer is ignored", 500.0f, 1, 1, std::nullopt},
      {"no height is ignored", 0.0f, 1, 0, std::nullopt},
      {"a height that is no number is ignored", std::nanf(""), 1, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreviewerApp app = viewport_app();
    app.one_to_one_window = WindowId{9};
    // Showing a tab measures the panel again, at full height first.
    Task measure = app.update(message::SelectTab{0});
    const task::WindowAction* opened_out = window_action(measure);
    ASSERT_NE(opened_out, nullptr);
    EXPECT_EQ(opened_out->op, task::WindowOp::Resize);
    EXPECT_EQ(opened_out->size, (Size2{420.0f, 900.0f}));
    // Showing the tab has made request 1 the current one, which is why rows with request 1 are
    // taken and the row with request 0 counts as outdated.
    EXPECT_EQ(app.one_to_one_measure_count, 1u);
    const Size2 before = app.one_to_one_window_size;
    Task fitted = app.update(message::OneToOneResize{c.request, {400.0f, c.height}, c.tab});
    const task::WindowAction* action = window_action(fitted);
    if (c.window_height) {
      ASSERT_NE(action, nullptr);
      EXPECT_EQ(action->op, task::WindowOp::Resize);
      EXPECT_EQ(action->window, WindowId{9});
      EXPECT_EQ(action->size, (Size2{420.0f, *c.window_height}));
      // What is remembered is the measured panel, not the window made from it: for the short panel
      // 400 by 100 is kept while the window becomes 420 by 160.
      EXPECT_EQ(app.one_to_one_window_size, (Size2{400.0f, c.height}));
    } else {
      EXPECT_EQ(action, nullptr);
      EXPECT_EQ(app.one_to_one_window_size, before);
    }
  }
  // Without the window the size is kept and nothing is resized.
  PreviewerApp app = viewport_app();
  // There is no window to resize, so neither message may return a task, yet the measured size is
  // still stored.
  EXPECT_TRUE(app.update(message::SelectTab{0}).is_none());
  EXPECT_TRUE(app.update(message::OneToOneResize{1, {400.0f, 300.0f}, 0}).is_none());
  EXPECT_EQ(app.one_to_one_window_size, (Size2{400.0f, 300.0f}));
}

TEST(OneToOnePanel, AWindowRememberedOffEveryMonitorMovesToTheLeftMostOne) {
  // The right monitor is listed first, so the leftmost one has to be found by its coordinates and
  // not by its place in the list. Together they cover x from 0 to 3840.
  const std::vector<MonitorInfo> monitors{{"right", 0, 1920, 0, 3840, 1080, false},
                                          {"left", 0, 0, 0, 1920, 1080, true}};
  // The source holds a reference to the local list and outlives this app, so it has to be replaced
  // before the list goes out of scope, which the last line of the test does.
  set_monitor_source([&] { return monitors; });
  struct Case {
    const char* name;
    OneToOnePosition remembered;
    float scale;
    std::optional<Size2> moved_to;
  };
  // The remembered place is multiplied by the scale before it is compared with the monitors: 2000
  // at scale 2 is 4000, beyond the right edge at 3840, while at scale 1 it would be on the right
  // monitor.
  const Case cases[] = {
      {"a visible place stays", {true, 100.0f, 100.0f}, 1.0f, std::nullopt},
      {"off every monitor goes to the corner", {true, 5000.0f, 10.0f}, 1.0f, Size2{0.0f, 0.0f}},
      {"the scale counts", {true, 2000.0f, 10.0f}, 2.0f, Size2{0.0f, 0.0f}},
      {"no remembered place, no move", {false, 5000.0f, 10.0f}, 1.0f, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreviewerApp app = viewport_app();
    app.one_to_one_position = c.remembered;
    Task task = app.update(message::RefreshMonitors{WindowId{4}, c.scale});
    const task::WindowAction* action = window_action(task);
    if (c.moved_to) {
      ASSERT_NE(action, nullptr);
      EXPECT_EQ(action->op, task::WindowOp::Move);
      EXPECT_EQ(action->window, WindowId{4});
      EXPECT_EQ(action->position, *c.moved_to);
      // The new place is also written back to the remembered position, so that it matches where
      // the window was sent.
      EXPECT_EQ(app.one_to_one_position.x, (*c.moved_to)[0]);
      EXPECT_EQ(app.one_to_one_position.y, (*c.moved_to)[1]);
    } else {
      EXPECT_EQ(action, nullptr);
      EXPECT_EQ(app.one_to_one_position.x, c.remembered.x);
    }
  }
  // Drops the source that refers to the local list and keeps later tests from seeing these
  // monitors.
  set_monitor_source({});
}

TEST(TrueSizeView, CorrectionDividesTheViewDistanceOrSaysWhyNot) {
  struct Case {
    const char* text;
    std::optional<float> divided_by;  // none: the view stays and the status says why
  };
  // A factor has to be a number above zero. Text, zero and a negative value are refused, and the
  // view must then stay untouched.
  const Case cases[] = {{"2", 2.0f}, {"0.5", 0.5f}, {"abc", std::nullopt}, {"0", std::nullopt}, {"-1", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PreviewerApp app = viewport_app();
    scene::set_mosaic_grid(app.views.view, 1, 2);
    app.correction_text = c.text;
    const ViewCamera before = app.views.view.camera;
    EXPECT_TRUE(app.update(message::CorrectScale{}).is_none());
    ASSERT_TRUE(app.status_text);
    if (c.divided_by) {
      // Divided in double and only then narrowed to float, because the comparison is exact. A
      // factor of 2 halves the distance, 0.5 doubles it.
      EXPECT_EQ(app.views.view.camera.distance, static_cast<float>(before.distance / static_cast<double>(*c.divided_by)));
      EXPECT_EQ(app.views.view.model_viewports[1].saved_view.distance, app.views.view.camera.distance)
          << "the other tiles take the distance";
      // The status shows the factor with six decimals whatever the user typed, so "2" is looked
      // for as 2.000000.
      EXPECT_NE(app.status_text->find(c.divided_by == 2.0f ? "2.000000" : "0.500000"), std::string::npos)
          << *app.status_text;
    } else {
      EXPECT_EQ(app.views.view.camera, before);
      EXPECT_NE(app.status_text->find("calibration must be"), std::string::npos) << *app.status_text;
    }
  }
}

TEST(TrueSizeView, NudgeMovesTheViewByOneStepInTheButtonsDirection) {
  struct Case {
    const char* button;
    std::array<double, 2> direction;
  };
  // The target goes against the button: to make the drawing appear further left, the view has to
  // look further right, so "left" sends +1 in x.
  const Case cases[] = {{"up", {0.0, -1.0}}, {"left", {1.0, 0.0}}, {"down", {0.0, 1.0}}, {"right", {-1.0, 0.0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    PreviewerApp app = viewport_app();
    app.offset_step_text = "2.5";
    const ViewCamera before = app.views.view.camera;
    EXPECT_TRUE(app.update(message::Nudge{c.direction}).is_none());
    // With a step of 2.5, "left" adds 2.5 to x and 0 to y, while "up" takes 2.5 from y. The depth
    // is never touched.
    EXPECT_EQ(app.views.view.camera.target.x, before.target.x + 2.5 * c.direction[0]);
    EXPECT_EQ(app.views.view.camera.target.y, before.target.y + 2.5 * c.direction[1]);
    EXPECT_EQ(app.views.view.camera.target.z, before.target.z);
  }
  PreviewerApp app = viewport_app();
  // The step is kept as typed text and read only when a nudge comes, so a bad entry shows up at
  // this moment as a status message and an unmoved view.
  app.offset_step_text = "ten";
  const ViewCamera before = app.views.view.camera;
  app.update(message::Nudge{{1.0, 0.0}});
  EXPECT_EQ(app.views.view.camera, before);
  ASSERT_TRUE(app.status_text);
  EXPECT_NE(app.status_text->find("offset step must be a number"), std::string::npos) << *app.status_text;
}

TEST(TrueSizeView, TheAnchorPickPutsThePickedPointAtTheAnchorOnce) {
  PreviewerApp app = viewport_app();
  size_canvas(app, {400.0f, 300.0f});
  // Outside the pick a press only asks for the 1:1 window back.
  app.update(message::CursorMoved{app.main_window, {200.0f, 150.0f}});
  EXPECT_TRUE(app.update(message::EnterOneToOne{app.canvas_size}).is_none());

  // The same message now completes the pick. The waiting calibration is applied along with it and
  // then cleared, so it can take effect only once.
  app.position_pick_active = true;
  app.panels.pending_one_to_one = PendingOneToOne{120.0f, 4};
  app.update(message::EnterOneToOne{app.canvas_size});
  EXPECT_FALSE(app.position_pick_active);
  EXPECT_FALSE(app.panels.pending_one_to_one);
  const ViewCamera& camera = app.views.view.camera;
  EXPECT_FALSE(camera.perspective);
  // The half height covers half the visible picture, so it is doubled before it is compared with
  // the waiting height of 120.
  EXPECT_NEAR(2.0 * camera.view_half_height(), 120.0, 1e-3) << "the calibrated height is shown";
  EXPECT_EQ(app.status_text, calibration_status(app.ui_text, 120.0f, 4, nullptr));

  // A later pick keeps the zoom.
  const float distance = camera.distance;
  // No calibration is waiting this time, so the pick may move the view but not rescale it, and the
  // status is the plain one for a picked point.
  app.position_pick_active = true;
  app.update(message::EnterOneToOne{app.canvas_size});
  EXPECT_EQ(app.views.view.camera.distance, distance);
  EXPECT_EQ(app.status_text, app.ui_text.get("message.picked"));
}

TEST(SettingsCommands, SwitchingTheBlinkShowsAHighlightTheBlinkHadHidden) {
  PreviewerApp app = viewport_app();
  WireModel wire;
  wire.points = {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}};
  app.circuit_panel.highlight = std::make_shared<const std::vector<WireModel>>(std::vector<WireModel>{wire});
  app.highlight_active = true;
  app.highlight_blink = true;
  // The blink's hidden phase.
  app.blink_phase_on = false;
  // Empties the preview as the hidden phase does, so the highlight seen at the end must have been
  // put back by the setting change.
  scene::set_preview_items(*app.scene, app.views, {});
  app.update(message::DisplaySettingChanged{DisplaySetting{"highlight_blink", "", false}});
  EXPECT_FALSE(app.highlight_blink);
  // The phase must return to visible. Otherwise the highlight would stay hidden, with no blinking
  // left to bring it back.
  EXPECT_TRUE(app.blink_phase_on);
  EXPECT_EQ(app.scene->preview_items, app.circuit_panel.highlight);
}

TEST(SettingsCommands, MosaicGapFieldsTakeTheEdit) {
  PreviewerApp app = viewport_app();
  app.update(message::ColFrameChanged{"4.5"});
  // The two fields get different texts, so a mix-up of column and row would fail the checks. The
  // text is stored exactly as typed.
  app.update(message::RowFrameChanged{"3"});
  EXPECT_EQ(app.col_frame_text, "4.5");
  EXPECT_EQ(app.row_frame_text, "3");
}

}  // namespace
}  // namespace vorn::previewer
