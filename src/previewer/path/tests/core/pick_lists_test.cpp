// Presses in the drawing area of a real view while a pick mode of the path tab is on: clicked and
// window-selected entities of the mode join its list in pick order, Shift takes them out, and the
// list is the drawing's selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "entities/records.hpp"
#include "previewer/path/path_records.hpp"
#include "previewer/path/pick_lists.hpp"
#include "previewer/previewer_app.hpp"
#include "scene/camera_ops/zoom_extents.hpp"
#include "scene/view/drawing_views.hpp"

namespace vorn::previewer::path {
namespace {

using zaruziru::Handle;
using zaruziru::Vector3;

constexpr Size2 kPickCanvas{800.0f, 600.0f};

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
  settings.start_fullscreen = false;
  settings.language = "en-US";
  PickDrawing d{PreviewerApp::boot_with(settings, std::nullopt).first, {}, {}, {}, {}};
  PreviewerApp& app = d.app;
  d.left_path = *app.scene->add_entity(make_path_polyline({{0, 0, 0}, {10, 10, 0}}, {0.0}, 0.0));
  d.right_path = *app.scene->add_entity(make_path_polyline({{20, 0, 0}, {30, 10, 0}}, {0.0}, 0.0));
  d.left_text = *app.scene->add_entity(label_at(0, 20, "A"));
  d.right_text = *app.scene->add_entity(label_at(20, 20, "B"));
  app.load_status = load_status::Loaded{"/tmp/picks.dxf"};
  app.canvas_size = kPickCanvas;
  app.views.view.window_size = {kPickCanvas[0], kPickCanvas[1]};
  app.views.view.aspect = kPickCanvas[0] / kPickCanvas[1];
  EXPECT_TRUE(scene::zoom_extents(*app.scene, app.views));
  return d;
}

Size2 screen_point(PreviewerApp& app, const Vector3& world) {
  scene::pull_live_camera(*app.scene, app.views);
  const auto screen =
      app.views.view.camera.world_to_screen(world, ViewportRect{0.0f, 0.0f, kPickCanvas[0], kPickCanvas[1]});
  EXPECT_TRUE(screen.has_value());
  return screen ? Size2{(*screen)[0], (*screen)[1]} : Size2{};
}

void press(PreviewerApp& app, Size2 point) {
  app.update(message::CursorMoved{app.main_window, point});
  app.update(message::CanvasEvent{});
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
       &PreviewerApp::text_window, {1, 21, 0}, {21, 21, 0}, {18, 24, 0}, {26, 18, 0}},
      {"branch", &PreviewerApp::branch_pick_active, &PreviewerApp::picked_paths, &PreviewerApp::picked_path_set,
       &PreviewerApp::branch_window, {5, 5, 0}, {25, 5, 0}, {19, 11, 0}, {31, -1, 0}},
      {"sleeve labels", &PreviewerApp::batch_pick_active, &PreviewerApp::sleeve_texts,
       &PreviewerApp::sleeve_text_set, &PreviewerApp::batch_window, {1, 21, 0}, {21, 21, 0}, {18, 24, 0},
       {26, 18, 0}},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    PickDrawing d = pick_drawing();
    PreviewerApp& app = d.app;
    app.*c.active = true;
    const bool paths = c.list == &PreviewerApp::picked_paths;
    const Handle left = paths ? d.left_path : d.left_text;
    const Handle right = paths ? d.right_path : d.right_text;
    press(app, screen_point(app, c.right));
    press(app, screen_point(app, c.left));
    EXPECT_EQ(app.*c.list, (std::vector<Handle>{right, left}));
    EXPECT_EQ(app.*c.set, (std::set<Handle>{left, right}));
    EXPECT_EQ(selected(app), (std::vector<Handle>{std::min(left, right), std::max(left, right)}));
    // A second click on a listed entity keeps it once.
    press(app, screen_point(app, c.left));
    EXPECT_EQ((app.*c.list).size(), 2u);
    // Shift takes out.
    app.update(message::ModifiersChanged{{.shift = true}});
    press(app, screen_point(app, c.right));
    app.update(message::ModifiersChanged{{.shift = false}});
    EXPECT_EQ(app.*c.list, std::vector<Handle>{left});
    EXPECT_EQ(selected(app), std::vector<Handle>{left});
    // A window of the mode's own around the right entity adds it; the drawing's own selection
    // window stays closed.
    press(app, screen_point(app, c.window_from));
    EXPECT_TRUE((app.*c.window).corner.has_value());
    EXPECT_FALSE(app.selection_corner.has_value());
    press(app, screen_point(app, c.window_to));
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
  press(app, screen_point(app, {25, 5, 0}));
  EXPECT_TRUE(app.sleeve_texts.empty());
  EXPECT_TRUE(app.picked_texts.empty());
  EXPECT_TRUE(app.picked_paths.empty());
  EXPECT_EQ(selected(app), std::vector<Handle>{d.right_path});
}

}  // namespace
}  // namespace vorn::previewer::path
