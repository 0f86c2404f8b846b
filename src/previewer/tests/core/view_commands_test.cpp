// Fit view and the wheel over the drawing area, through the views.
#include <gtest/gtest.h>

#include "previewer/previewer_app.hpp"

namespace vorn::previewer {
namespace {

PreviewerApp app_with_camera() {
  DisplayCalibration settings;
  settings.start_fullscreen = false;
  PreviewerApp app = PreviewerApp::boot_with(settings, std::nullopt).first;
  if (!app.scene->camera) app.scene->camera = std::make_shared<ViewCamera>(app.views.view.camera);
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
    app.hover_probe = HoverProbe{};
    const ViewCamera before = *app.scene->camera;
    const std::uint64_t revision = app.scene->view_revision;
    EXPECT_TRUE(app.update(message::CanvasScrolled{c.lines, c.area}).is_none());
    const ViewCamera& after = *app.scene->camera;
    EXPECT_EQ(app.canvas_size, c.area);
    EXPECT_FALSE(app.hover_probe);
    if (c.height_change < 0) {
      EXPECT_LT(after.view_half_height(), before.view_half_height());
    }
    if (c.height_change > 0) {
      EXPECT_GT(after.view_half_height(), before.view_half_height());
    }
    if (c.height_change == 0) {
      EXPECT_EQ(after, before);
    }
    EXPECT_EQ(app.scene->view_revision, revision + (c.height_change != 0 ? 1u : 0u));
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
  const ViewCamera before = *app.scene->camera;
  const std::uint64_t revision = app.scene->view_revision;
  EXPECT_TRUE(app.update(message::ZoomExtents{}).is_none());
  EXPECT_EQ(*app.scene->camera, before);
  EXPECT_EQ(app.scene->view_revision, revision);
}

}  // namespace
}  // namespace vorn::previewer
