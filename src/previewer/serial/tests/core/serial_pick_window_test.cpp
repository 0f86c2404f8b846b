// The serial tab's picks in the running application: the side-panel window steps aside while a
// marker is placed or markers are selected for scaling and comes back when the pick ends; a
// placement lands on the object snap point near the pointer and is one history entry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "zaruziru/entities/records.hpp"
#include "previewer/previewer_app.hpp"
#include "previewer/serial/serial_markers.hpp"
#include "previewer/tests/support/drawing_view.hpp"

namespace vorn::previewer::serial {
namespace {

using zaruziru::Handle;
using zaruziru::Vector3;
namespace sm = serial_message;

using test_support::screen_point;

// The handle is kept beside the application because the scene owns the line itself, and tests
// reach entities through handles.
struct PickDrawing {
  PreviewerApp app;
  Handle line;
};

// Builds the common start of these tests: an opened drawing with a single line, a known side-panel
// window and a device SN. Each test gets its own application, so panel flags, history and typed
// keys do not carry over.
PickDrawing pick_drawing() {
  // The settings a placement saves go to the test run's own configuration folder.
  PickDrawing d{test_support::booted_app(), {}};
  PreviewerApp& app = d.app;
  // The line's end at (10, 10) is the snap target that the placement test aims beside.
  d.line = *app.scene->add_entity(std::make_shared<zaruziru::Line>(zaruziru::Line({0, 0, 0}, {10, 10, 0})));
  test_support::show_opened_drawing(app, "/tmp/serial-pick.dxf");
  // Picks ask for window operations on the side panel when this id is set; the last test clears it
  // and gets none.
  app.one_to_one_window = WindowId{7};
  // Two different handle values, 11 and 12, let a test tell which window owns dialogs: the main
  // one during a pick, the side panel after it.
  app.main_hwnd = NativeHandle{11};
  app.one_to_one_hwnd = NativeHandle{12};
  app.serial.device_sn = "00A1B2C3";
  return d;
}

// The window operations a task asks for, batches opened.
void collect_window_ops(const Task& t, std::vector<task::WindowOp>& out) {
  // Tasks of other kinds are passed over, so an empty result means that no window operation was
  // asked for, not that there was no task.
  if (const auto* action = std::get_if<task::WindowAction>(&t.kind)) out.push_back(action->op);
  // A batch may hold further batches; the recursion walks them depth first and keeps the order of
  // the operations.
  if (const auto* batch = std::get_if<task::Batch>(&t.kind))
    for (const Task& inner : batch->tasks) collect_window_ops(inner, out);
}

// Comparing the whole list with a single expected operation also fails when the same operation is
// asked for twice.
std::vector<task::WindowOp> window_ops(const Task& t) {
  std::vector<task::WindowOp> out;
  collect_window_ops(t, out);
  return out;
}

using Ops = std::vector<task::WindowOp>;

TEST(SerialPickWindow, APlacementHidesTheSidePanelAndItsPressPlacesOnTheSnapPointAndShowsItAgain) {
  PickDrawing d = pick_drawing();
  PreviewerApp& app = d.app;
  const Task started = app.update(message::Serial{sm::PlaceMarker{}});
  EXPECT_EQ(window_ops(started), Ops{task::WindowOp::SetHidden});
  EXPECT_TRUE(app.panels.show_one_to_one_after_pick);
  EXPECT_EQ(app.panels.dialog_owner, app.main_hwnd);
  ASSERT_TRUE(app.serial_placement.has_value());
  // Snapping has to be on here, since the pointer below stops short of the line's end.
  EXPECT_TRUE(app.object_snap.object_snap);

  // A few pixels beside the line's end: the marker goes onto the end itself.
  const Size2 end = screen_point(app, {10, 10, 0});
  // The move comes before the press because the CanvasEvent below is sent without a position: the
  // press uses the pointer position already known. The offset is 3 and 2 screen pixels, not
  // drawing units.
  app.update(message::CursorMoved{app.main_window, Size2{end[0] + 3.0f, end[1] - 2.0f}});
  // Taken just before the press, so the checks below count added entries and do not depend on what
  // setting up the drawing left in the history.
  const std::size_t history = app.undo_history.undo_list().size();
  const Task placed = app.update(message::CanvasEvent{});
  EXPECT_EQ(window_ops(placed), Ops{task::WindowOp::SetWindowed});
  EXPECT_FALSE(app.panels.show_one_to_one_after_pick);
  EXPECT_EQ(app.panels.dialog_owner, app.one_to_one_hwnd);
  EXPECT_FALSE(app.serial_placement.has_value());
  EXPECT_EQ(app.undo_history.undo_list().size(), history + 1);

  const SerialMarkerIndex index = collect_serial_markers(*app.scene);
  // A fatal check, because front() below needs a non-empty list.
  ASSERT_EQ(index.markers.size(), 1u);
  const auto* marker = app.scene->document.get_entity_as<zaruziru::Insert>(index.markers.front());
  ASSERT_NE(marker, nullptr);
  // With a tolerance this small, a marker left at the raw pointer position, a few pixels off,
  // would fail.
  EXPECT_NEAR(marker->insertion_point.x, 10.0, 1e-9);
  EXPECT_NEAR(marker->insertion_point.y, 10.0, 1e-9);

  // Scaling the selected markers is one history entry too, and UNDO takes it back.
  const zaruziru::Handle placed_marker = index.markers.front();
  // Copied as a number before the scaling; the checks after it fetch the marker again by handle
  // instead of relying on the earlier pointer.
  const double placed_scale = marker->x_scale;
  app.serial_marker_scale_text = "3";
  // Scaling takes three steps: this message starts the pick, the selection is made while the pick
  // is active, and Confirm applies the typed scale to what is selected.
  app.update(message::Serial{sm::ScaleSelected{}});
  ASSERT_TRUE(app.serial_scale_pick_active);
  app.scene->select_handle(placed_marker, true);
  app.update(message::Confirm{});
  EXPECT_FALSE(app.serial_scale_pick_active);
  // One entry from the placement and one from the scaling, hence two more than before the press.
  EXPECT_EQ(app.undo_history.undo_list().size(), history + 2);
  EXPECT_EQ(app.scene->document.get_entity_as<zaruziru::Insert>(placed_marker)->x_scale, 3.0);
  // A single undo reverts the scaling alone: the marker is still found under its handle, with its
  // earlier scale.
  app.update(message::Undo{});
  EXPECT_EQ(app.scene->document.get_entity_as<zaruziru::Insert>(placed_marker)->x_scale, placed_scale);
}

TEST(SerialPickWindow, CancelEndsThePlacementAndTheScalingAndShowsTheSidePanelAgain) {
  PickDrawing d = pick_drawing();
  PreviewerApp& app = d.app;
  app.update(message::Serial{sm::PlaceCounter{}});
  ASSERT_TRUE(app.serial_placement.has_value());
  // Cancel runs and its task is checked in the same expression; the lines below then read the
  // state it left.
  EXPECT_EQ(window_ops(app.update(message::Cancel{})), Ops{task::WindowOp::SetWindowed});
  EXPECT_FALSE(app.serial_placement.has_value());
  EXPECT_EQ(app.serial_status_text, app.ui_text.get("serial.placementCancelled"));

  app.serial_marker_scale_text = "2";
  // This pick stays active to the end of the test, so the placement started next runs on top of
  // it.
  EXPECT_EQ(window_ops(app.update(message::Serial{sm::ScaleSelected{}})), Ops{task::WindowOp::SetHidden});
  ASSERT_TRUE(app.serial_scale_pick_active);
  // A second pick while the window is hidden asks for nothing more.
  EXPECT_TRUE(window_ops(app.update(message::Serial{sm::PlaceMarker{}})).empty());
  // Two picks are active, and each Cancel ends one. The first leaves the scaling, so the window
  // stays hidden; the second ends the last pick and brings the window back.
  EXPECT_TRUE(window_ops(app.update(message::Cancel{})).empty()) << "the scaling is still active";
  EXPECT_EQ(window_ops(app.update(message::Cancel{})), Ops{task::WindowOp::SetWindowed});
  EXPECT_FALSE(app.serial_scale_pick_active);
}

TEST(SerialPickWindow, ResetTypedDuringAPlacementKeepsThePlacementAndTheSidePanelHidden) {
  PickDrawing d = pick_drawing();
  PreviewerApp& app = d.app;
  app.update(message::Serial{sm::PlaceMarker{}});
  ASSERT_TRUE(app.panels.show_one_to_one_after_pick);
  // One key alone makes no code; R followed by C does, so the task of the second key is the one to
  // check.
  Task typed = app.update(message::TypedKey{U'r'});
  typed = app.update(message::TypedKey{U'c'});
  EXPECT_TRUE(window_ops(typed).empty());
  EXPECT_TRUE(app.serial_placement.has_value());
  EXPECT_TRUE(app.panels.show_one_to_one_after_pick);
}

TEST(SerialPickWindow, ACodeThatStartsNoPickBringsTheSidePanelBackOnceNoPickIsLeft) {
  PickDrawing d = pick_drawing();
  PreviewerApp& app = d.app;
  // Hidden for a pick that has ended by other means; the erase mode is armed.
  app.panels.show_one_to_one_after_pick = true;
  // Armed so that the check below can show that typing a complete code puts the erase mode back to
  // 0.
  app.erase_state = 1;
  app.update(message::TypedKey{U'f'});
  // F and L start a placement. The flag already says the window is hidden, so not even a second
  // SetHidden is asked for.
  const Task marker = app.update(message::TypedKey{U'l'});
  EXPECT_TRUE(window_ops(marker).empty()) << "a code that starts a pick keeps the window hidden";
  EXPECT_EQ(app.erase_state, 0);

  // Dropped directly instead of through Cancel, which would itself show the window. The flag stays
  // set with no pick left, and the next code has to bring the window back.
  app.serial_placement.reset();
  app.erase_state = 1;
  app.update(message::TypedKey{U'r'});
  EXPECT_EQ(window_ops(app.update(message::TypedKey{U'c'})), Ops{task::WindowOp::SetWindowed});
  EXPECT_FALSE(app.panels.show_one_to_one_after_pick);
}

// The messages a task delivers, batches opened.
void collect_messages(const Task& t, std::vector<const PreviewerMessage*>& out) {
  // The collected pointers refer to messages the task holds, so the task must outlive the list.
  if (const auto* ready = std::get_if<task::Ready>(&t.kind)) out.push_back(ready->message.get());
  if (const auto* batch = std::get_if<task::Batch>(&t.kind))
    for (const Task& inner : batch->tasks) collect_messages(inner, out);
}

// The first type is a tab's wrapper message and the second the inner message wanted in it.
// Wrappers of other tabs are skipped, and an empty list gives false.
template <class PathOrCircuit, class Wanted>
bool delivers(const std::vector<const PreviewerMessage*>& messages) {
  for (const PreviewerMessage* m : messages)
    if (const auto* panel = std::get_if<PathOrCircuit>(m))
      if (std::holds_alternative<Wanted>(panel->message)) return true;
  return false;
}

// The caller passes in the task because the returned pointers refer into it. The next call with
// the same task replaces it, so a result must be used before more keys are typed.
std::vector<const PreviewerMessage*> typed(PreviewerApp& app, std::u32string_view keys, Task& kept) {
  // Each key overwrites the task of the key before, so the messages returned are those of the last
  // key: for "bat", what the T delivered.
  for (char32_t key : keys) kept = app.update(message::TypedKey{key});
  std::vector<const PreviewerMessage*> out;
  collect_messages(kept, out);
  return out;
}

TEST(TypedPathCodes, ThePathAndCircuitCodesIssueTheirTabsMessages) {
  PickDrawing d = pick_drawing();
  PreviewerApp& app = d.app;
  Task kept = Task::none();
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // argument.
  EXPECT_TRUE((delivers<message::Path, path_message::DrawStart>(typed(app, U"pl", kept))));
  EXPECT_TRUE((delivers<message::Path, path_message::PickTextStart>(typed(app, U"sw", kept))));
  EXPECT_TRUE((delivers<message::Path, path_message::BatchStart>(typed(app, U"bat", kept))));
  EXPECT_TRUE((delivers<message::Path, path_message::DeleteTemp>(typed(app, U"ee", kept))));
  EXPECT_TRUE((delivers<message::Path, path_message::BranchStart>(typed(app, U"st", kept))));

  const auto import = typed(app, U"IN", kept);
  // Exactly two messages, the tab change first, so the Path tab is already selected when the
  // import is handled.
  ASSERT_EQ(import.size(), 2u);
  ASSERT_TRUE(std::holds_alternative<message::SelectTab>(*import[0]));
  EXPECT_EQ(std::get<message::SelectTab>(*import[0]).tab, static_cast<std::size_t>(PanelTab::Path));
  EXPECT_TRUE((delivers<message::Path, path_message::ImportCircuitTable>(import)));

  const auto circuit = typed(app, U"gg", kept);
  ASSERT_EQ(circuit.size(), 2u);
  EXPECT_EQ(std::get<message::SelectTab>(*circuit[0]).tab, static_cast<std::size_t>(PanelTab::Circuit));
  EXPECT_TRUE((delivers<message::Circuit, circuit_message::FetchInfo>(circuit)));
}

// With no window to hide, the flag stays false, and so Cancel has nothing to show again.
TEST(SerialPickWindow, WithoutAKnownSidePanelWindowPicksAskForNoWindowTask) {
  PickDrawing d = pick_drawing();
  PreviewerApp& app = d.app;
  app.one_to_one_window.reset();
  EXPECT_TRUE(window_ops(app.update(message::Serial{sm::PlaceMarker{}})).empty());
  EXPECT_FALSE(app.panels.show_one_to_one_after_pick);
  EXPECT_TRUE(window_ops(app.update(message::Cancel{})).empty());
}

}  // namespace
}  // namespace vorn::previewer::serial
