// Presses in the drawing area of a real view while a pick mode of the path tab is on: clicked and
// window-selected entities of the mode join its list in pick order, Shift takes them out, and the
// list is the drawing's selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "zaruziru/entities/records.hpp"
#include "previewer/status_prompt.hpp"
#include "previewer/path_panel.hpp"
#include "previewer/path/path_records.hpp"
#include "previewer/path_pick_lists.hpp"
#include "previewer/previewer_app.hpp"
#include "previewer/tests/support/drawing_view.hpp"

namespace vorn::previewer::path {
namespace {

using zaruziru::Handle;
using zaruziru::Vector3;

using test_support::press_at;
using test_support::screen_point;

struct PickDrawing {
  PreviewerApp app;
  // Two path lines and two texts, left and right of each other.
  Handle left_path, right_path, left_text, right_text;
};

zaruziru::EntityPtr label_at(double x, double y, const char* value) {
  auto text = std::make_shared<zaruziru::Text>();
  text->insertion_point = {x, y, 0};
  text->height = 2.5;
  text->value = value;
  return text;
}

PickDrawing pick_drawing() {
  DisplayCalibration settings;
  settings.language = "en-US";
  PickDrawing d{test_support::booted_app(settings), {}, {}, {}, {}};
  PreviewerApp& app = d.app;
  d.left_path = *app.scene->add_entity(make_path_polyline(app.scene->document, {{0, 0, 0}, {10, 10, 0}}, {0.0}, 0.0));
  d.right_path = *app.scene->add_entity(make_path_polyline(app.scene->document, {{20, 0, 0}, {30, 10, 0}}, {0.0}, 0.0));
  d.left_text = *app.scene->add_entity(label_at(0, 12, "A"));
  d.right_text = *app.scene->add_entity(label_at(20, 12, "B"));
  test_support::show_opened_drawing(app, "/tmp/picks.dxf");
  return d;
}

std::vector<Handle> selected(const PreviewerApp& app) { return sorted_selection(*app.scene); }

struct ModeCase {
  const char* name;
  bool PreviewerApp::*active;
  std::vector<Handle> PreviewerApp::*list;
  std::set<Handle> PreviewerApp::*set;
  PickWindow PreviewerApp::*window;
  // The world points of the left and right entity the mode takes, and a window around the right one.
  Vector3 left, right, window_from, window_to;
};

TEST(PickLists, ClicksAndWindowsFillTheListOfTheModeInPickOrder) {
  const ModeCase cases[] = {
      {"texts", &PreviewerApp::text_pick_active, &PreviewerApp::picked_texts, &PreviewerApp::picked_text_set,
       &PreviewerApp::text_window, {1, 13, 0}, {21, 13, 0}, {18, 16, 0}, {26, 11, 0}},
      {"branch", &PreviewerApp::branch_pick_active, &PreviewerApp::picked_paths, &PreviewerApp::picked_path_set,
       &PreviewerApp::branch_window, {5, 5, 0}, {25, 5, 0}, {19, 11, 0}, {31, -1, 0}},
      {"sleeve labels", &PreviewerApp::batch_pick_active, &PreviewerApp::sleeve_texts,
       &PreviewerApp::sleeve_text_set, &PreviewerApp::batch_window, {1, 13, 0}, {21, 13, 0}, {18, 16, 0},
       {26, 11, 0}},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    PickDrawing d = pick_drawing();
    PreviewerApp& app = d.app;
    app.*c.active = true;
    const bool paths = c.list == &PreviewerApp::picked_paths;
    const Handle left = paths ? d.left_path : d.left_text;
    const Handle right = paths ? d.right_path : d.right_text;
    press_at(app, screen_point(app, c.right));
    press_at(app, screen_point(app, c.left));
    EXPECT_EQ(app.*c.list, (std::vector<Handle>{right, left}));
    EXPECT_EQ(app.*c.set, (std::set<Handle>{left, right}));
    EXPECT_EQ(selected(app), (std::vector<Handle>{std::min(left, right), std::max(left, right)}));
    // A second click on a listed entity keeps it once.
    press_at(app, screen_point(app, c.left));
    EXPECT_EQ((app.*c.list).size(), 2u);
    // Shift takes out.
    app.update(message::ModifiersChanged{{.shift = true}});
    press_at(app, screen_point(app, c.right));
    app.update(message::ModifiersChanged{{.shift = false}});
    EXPECT_EQ(app.*c.list, std::vector<Handle>{left});
    EXPECT_EQ(selected(app), std::vector<Handle>{left});
    // A window of the mode's own around the right entity adds it; the drawing's own selection
    // window stays closed.
    press_at(app, screen_point(app, c.window_from));
    EXPECT_TRUE((app.*c.window).corner.has_value());
    EXPECT_FALSE(app.selection_corner.has_value());
    press_at(app, screen_point(app, c.window_to));
    EXPECT_FALSE((app.*c.window).corner.has_value());
    EXPECT_EQ(app.*c.list, (std::vector<Handle>{left, right}));
  }
}

TEST(PickLists, OutsideThePickModesAClickSelectsAndFillsNoList) {
  PickDrawing d = pick_drawing();
  PreviewerApp& app = d.app;
  // While the batch places its line numbers, its sleeve-label list takes no presses.
  app.batch_point_active = true;
  EXPECT_FALSE(pick_mode_active(app));
  app.batch_point_active = false;
  press_at(app, screen_point(app, {25, 5, 0}));
  EXPECT_TRUE(app.sleeve_texts.empty());
  EXPECT_TRUE(app.picked_texts.empty());
  EXPECT_TRUE(app.picked_paths.empty());
  EXPECT_EQ(selected(app), std::vector<Handle>{d.right_path});
}

std::string prompt(const PreviewerApp& app) { return panels::status_prompt(app.ui_text, panels::prompt_state_of(app)); }

// The drawing area's prompt line follows the path tab's modes step by step: the drawing's points and
// arc switch, the picks' counts, and each pick's own window waiting for its second corner.
TEST(PathPrompts, EachModeAndStepShowsItsPrompt) {
  PickDrawing d = pick_drawing();
  PreviewerApp& app = d.app;
  const auto send = [&](PathMessage message) { handle_path_message(app, std::move(message)); };
  constexpr const char* kCorner = "Specify opposite corner:";
  constexpr const char* kLineNext = "Specify next point or [Arc(A)/Undo(U)]";
  constexpr const char* kArcNext = "Specify arc endpoint or [Line(L)/Undo(U)]";
  EXPECT_EQ(prompt(app), "Select objects:");

  send(path_message::DrawStart{});
  EXPECT_EQ(prompt(app), "Specify start point");
  add_path_point(app, {40, 0, 0});
  EXPECT_EQ(prompt(app), kLineNext);
  // The arc switch decides, before the arc's first point as well.
  send(path_message::ToggleArc{});
  EXPECT_EQ(prompt(app), kArcNext);
  add_path_point(app, {50, 10, 0});
  EXPECT_EQ(prompt(app), kArcNext);
  send(path_message::LineMode{});
  EXPECT_EQ(prompt(app), kLineNext) << "the last segment is an arc, the next one a line";
  send(path_message::ArcMode{});
  send(path_message::UndoPoint{});
  EXPECT_EQ(prompt(app), kLineNext) << "one point left: the arc switch is off";
  send(path_message::UndoPoint{});
  EXPECT_EQ(prompt(app), "Specify start point");
  send(path_message::DrawCancel{});

  send(path_message::PickTextStart{});
  EXPECT_EQ(prompt(app), "Window-select one or more texts, then press Enter/Confirm to convert; press Esc to cancel.");
  press_at(app, screen_point(app, {1, 13, 0}));
  EXPECT_EQ(prompt(app), "1 text(s) selected; press Enter to convert.");
  press_at(app, screen_point(app, {15, 5, 0}));
  EXPECT_EQ(prompt(app), kCorner);
  press_at(app, screen_point(app, {30, 16, 0}));
  EXPECT_EQ(prompt(app), "2 text(s) selected; press Enter to convert.");
  // A window left open when the pick ends is gone when it starts again.
  press_at(app, screen_point(app, {15, 5, 0}));
  send(path_message::PickTextCancel{});
  send(path_message::PickTextStart{});
  EXPECT_FALSE(app.text_window.corner.has_value());
  EXPECT_EQ(prompt(app), "Window-select one or more texts, then press Enter/Confirm to convert; press Esc to cancel.");

  send(path_message::BranchStart{});
  const std::string branch =
      "Select one or more line-number blocks and exactly one branch path; press Enter, Space, or right-click to "
      "confirm.";
  EXPECT_EQ(prompt(app), branch);
  press_at(app, screen_point(app, {5, 5, 0}));
  EXPECT_EQ(prompt(app), branch) << "a picked path line keeps the branch prompt";
  press_at(app, screen_point(app, {15, 5, 0}));
  EXPECT_EQ(prompt(app), kCorner);
  // Confirming without a block keeps the mode; the open window is dropped with the picks.
  send(path_message::BranchConfirm{});
  EXPECT_TRUE(app.branch_pick_active);
  EXPECT_EQ(prompt(app), branch);
  send(path_message::BranchCancel{});

  // The sleeve pick and the insertion point of a batch.
  app.batch_pick_active = true;
  EXPECT_EQ(prompt(app), "Select sleeve labels; press Enter, Space, or right-click to confirm; Esc cancels.");
  press_at(app, screen_point(app, {21, 13, 0}));
  EXPECT_EQ(prompt(app), "1 text(s) selected; press Enter to convert.");
  press_at(app, screen_point(app, {15, 5, 0}));
  EXPECT_EQ(prompt(app), kCorner);
  app.batch_pick_active = false;
  app.batch_window = {};
  app.batch_point_active = true;
  EXPECT_EQ(prompt(app), "Specify the line-number block insertion point:");

  // The same rules in Chinese.
  app.ui_text.current_language = "zh-CN";
  EXPECT_EQ(prompt(app), "指定线号块插入点：");
  app.batch_point_active = false;
  send(path_message::DrawStart{});
  EXPECT_EQ(prompt(app), "指定起点");
  add_path_point(app, {40, 0, 0});
  EXPECT_EQ(prompt(app), "指定下一点或 [圆弧(A)/撤销(U)]");
  send(path_message::ArcMode{});
  EXPECT_EQ(prompt(app), "指定圆弧端点或 [直线(L)/撤销(U)]");
  send(path_message::DrawCancel{});
  send(path_message::PickTextStart{});
  press_at(app, screen_point(app, {1, 13, 0}));
  EXPECT_EQ(prompt(app), "已选择 1 个文字，按回车确定转换。");
}

}  // namespace
}  // namespace vorn::previewer::path
