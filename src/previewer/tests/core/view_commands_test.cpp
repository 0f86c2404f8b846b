// Fit view and the wheel over the drawing area, through the views.
#include <gtest/gtest.h>

#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/trace/perf_trace.hpp"
#include "previewer/previewer_app.hpp"
#include "previewer/view_commands.hpp"
#include "scene/view/drawing_views.hpp"
#include "scene/viewport_navigation/model_tiles.hpp"
#include "previewer/tests/support/drawing_view.hpp"

namespace vorn::previewer {
namespace {

// Keeps only the app from the pair that boot_with returns. A test that calls this per table row
// gets a fresh camera and revision, so rows can't influence each other.
PreviewerApp app_with_camera() {
  DisplayCalibration settings;
  settings.start_fullscreen = false;
  PreviewerApp app = PreviewerApp::boot_with(settings, std::nullopt).first;
  return app;
}

TEST(WheelZoom, ZoomsAboutTheCursorOrTheActiveViewsCentre) {
  struct Case {
    const char* name;
    std::optional<Size2> cursor;
    float lines;
    Size2 area;
    int height_change;  // -1 smaller (zoom in), +1 larger, 0 unchanged
    bool target_stays;
  };
  const Case cases[] = {
      {"a notch forward at the cursor zooms in", Size2{40.0f, 30.0f}, 1.0f, {400.0f, 300.0f}, -1, false},
      {"a notch back zooms out", Size2{40.0f, 30.0f}, -1.0f, {400.0f, 300.0f}, +1, false},
      {"without a cursor it zooms about the centre", std::nullopt, 1.0f, {400.0f, 300.0f}, -1, true},
      {"an empty drawing area zooms nothing", Size2{40.0f, 30.0f}, 1.0f, {0.0f, 0.0f}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreviewerApp app = app_with_camera();
    app.canvas_cursor = c.cursor;
    // Planted so that the check below can show the scroll clearing it, which must happen even when
    // the area is empty and nothing zooms.
    app.hover_probe = HoverProbe{};
    const ViewCamera before = app.views.view.camera;
    const std::uint64_t revision = app.scene->view_revision;
    EXPECT_TRUE(app.update(message::CanvasScrolled{c.lines, c.area}).is_none());
    const ViewCamera& after = app.views.view.camera;
    // The area travels with the message and is stored as the canvas size, the empty one included.
    EXPECT_EQ(app.canvas_size, c.area);
    EXPECT_FALSE(app.hover_probe);
    // The half height is how much drawing the view shows, so a smaller value after the scroll
    // means zoomed in.
    if (c.height_change < 0) {
      EXPECT_LT(after.view_half_height(), before.view_half_height());
    }
    if (c.height_change > 0) {
      EXPECT_GT(after.view_half_height(), before.view_half_height());
    }
    if (c.height_change == 0) {
      EXPECT_EQ(after, before);
    }
    // One notch counts as exactly one view change. A scroll that leaves the camera alone must
    // leave the revision alone too.
    EXPECT_EQ(app.scene->view_revision, revision + (c.height_change != 0 ? 1u : 0u));
    // The cursor (40, 30) lies 160 and 120 pixels off the centre (200, 150) of the 400 by 300
    // area, so holding the point under it still has to shift the target. Zooming about the centre
    // leaves only rounding, hence a limit that grows with the view's size.
    const double moved = std::abs(after.target.x - before.target.x) + std::abs(after.target.y - before.target.y);
    if (c.target_stays) {
      EXPECT_LT(moved, 1e-6 * (1.0 + before.view_half_height()));
    } else {
      EXPECT_GT(moved, 0.0);
    }
  }
}

TEST(FitView, WithoutALoadedDrawingTheCameraStays) {
  PreviewerApp app = app_with_camera();
  const ViewCamera before = app.views.view.camera;
  const std::uint64_t revision = app.scene->view_revision;
  EXPECT_TRUE(app.update(message::ZoomExtents{}).is_none());
  EXPECT_EQ(app.views.view.camera, before);
  EXPECT_EQ(app.scene->view_revision, revision);
}

TEST(FitView, FramesTheDrawingInOneViewOrAcrossTheMosaicsCells) {
  struct Case {
    const char* name;
    bool mosaic;
    double target_x;  // the line runs from x 0 to 100
  };
  // Two cells side by side: the left cell shows the left half of the framed picture.
  const Case cases[] = {{"one view centres the drawing", false, 50.0}, {"the left cell of two", true, -1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreviewerApp app = test_support::booted_app();
    app.scene->layout_name = std::string(scene::kModelLayout);
    ASSERT_TRUE(app.scene->add_entity(std::make_shared<zaruziru::Line>(zaruziru::Vector3{0, 0, 0}, zaruziru::Vector3{100, 0, 0})));
    app.scene->mark_document_changed();
    // At 800 by 300 the two mosaic cells are 400 by 300 each, the ratio the cell width below is
    // worked out from.
    test_support::size_drawing_area(app, {800.0f, 300.0f});
    // Set by hand because the fit depends on a loaded drawing, as the test above shows. The line
    // itself is already in the scene.
    app.load_status = load_status::Loaded{"/tmp/fit.dxf"};
    if (c.mosaic) {
      scene::set_mosaic_grid(app.views.view, 1, 2);
      app.views.view.mosaic_on = true;
    }
    const std::uint64_t revision = app.scene->view_revision;
    EXPECT_TRUE(app.update(message::ZoomExtents{}).is_none());
    // The fit counts as a single view change, also when it sets the views of two cells.
    EXPECT_EQ(app.scene->view_revision, revision + 1);
    const ViewCamera& camera = app.views.view.camera;
    ASSERT_TRUE(camera.fitted_box);
    // With one view the target is the middle of the line, (0 + 100) / 2 = 50. In the mosaic the
    // expected target depends on the fitted width, so it is computed below instead of taken from
    // the table.
    if (!c.mosaic) {
      EXPECT_NEAR(camera.target.x, c.target_x, 1e-3);
      continue;
    }
    // The cell is half the picture wide and its centre a quarter of the picture left of the middle.
    const double cell_width = 2.0 * camera.view_half_height() * 400.0 / 300.0;
    // For a cell 60 wide the left target would be 50 - 30 = 20 and the right one 80, so the two
    // pictures meet at x 50.
    EXPECT_NEAR(camera.target.x, 50.0 - cell_width / 2.0, 1e-3 * cell_width);
    EXPECT_GT(cell_width, 50.0) << "a cell shows more than half the line";
    EXPECT_LT(cell_width, 100.0) << "but not all of it";
    ASSERT_EQ(app.views.view.model_viewports.size(), 2u);
    // The left cell is the active one and is read from the live camera; the other cell's view is
    // found in its saved_view.
    EXPECT_NEAR(app.views.view.model_viewports[1].saved_view.target.x, 50.0 + cell_width / 2.0, 1e-3 * cell_width);
  }
}

TEST(CurrentSpace, ANavigationSampleIsLeftOnlyWithThePerfSwitch) {
  scene::Scene scene;
  scene::DrawingViews views;
  const auto start = std::chrono::steady_clock::now();
  note_navigation_gesture(scene, views, scene::NavigationMode::Zoom, start);
  // The switch is asked at run time, so the test holds in both settings: without it no sample may
  // be left, with it the sample is checked field by field.
  if (!zaruziru::perf_enabled()) {
    EXPECT_FALSE(views.nav_perf);
    return;
  }
  ASSERT_TRUE(views.nav_perf);
  EXPECT_EQ(views.nav_perf->op, scene::NavigationMode::Zoom);
  EXPECT_EQ(views.nav_perf->space, "Model");
  EXPECT_EQ(views.nav_perf->mode, "MODEL");
  EXPECT_EQ(views.nav_perf->started, start);
  // The start time is passed in and must come back exactly, but this figure isn't fixed by the
  // arguments and gets only a lower bound.
  EXPECT_GE(views.nav_perf->input_ms, 0.0);
}

}  // namespace
}  // namespace vorn::previewer
