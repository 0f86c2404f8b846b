// The viewport mosaic: its grid from the fields, its bezel gaps and its status.
#include <gtest/gtest.h>

#include "zaruziru/entities/records.hpp"
#include "panels_test_support.hpp"
#include "previewer/panels/monitors/monitors.hpp"
#include "previewer/mosaic_messages.hpp"
#include "previewer/viewport_mosaic.hpp"

namespace vorn::previewer {
namespace {

// Boots an app in a window, with English fixed because the tests compare status texts word for
// word. The drawing's unit code is written into the header after the boot; gaps are later
// converted to that unit. In DXF, 4 means millimetres and 6 metres.
PreviewerApp mosaic_app(std::int16_t units) {
  DisplayCalibration settings;
  settings.start_fullscreen = false;
  settings.language = "en";
  PreviewerApp app = PreviewerApp::boot_with(settings, std::nullopt).first;
  app.scene->document.header.insunits = units;
  return app;
}

TEST(ViewportMosaic, BezelGapsInDrawingUnits) {
  struct Case {
    double column, row;
    const char* correction;
    std::uint16_t units;
    std::array<double, 2> gap;
  };
  // A gap is twice the frame width, since two bezels meet at a seam, divided by the correction and
  // converted to the drawing's unit. 5 mm frames give 10 in millimetres, 0.01 in metres, and 5
  // with a correction of " 2 ", whose spaces are ignored. Unreadable or negative corrections count
  // as 1, and unit code 0 is treated like millimetres. In the last row the true quotient is too
  // small for a double, so the gap is exactly zero.
  const Case cases[] = {
      {5.0, 5.0, "1.0", 4, {10.0, 10.0}},  {5.0, 5.0, "1.0", 6, {0.01, 0.01}}, {5.0, 0.0, "1.0", 4, {10.0, 0.0}},
      {0.0, 0.0, "2.0", 4, {0.0, 0.0}},    {5.0, 5.0, "abc", 4, {10.0, 10.0}}, {5.0, 5.0, "-2", 4, {10.0, 10.0}},
      {5.0, 5.0, " 2 ", 4, {5.0, 5.0}},    {5.0, 5.0, "1", 0, {10.0, 10.0}},   {5.0, 5.0, "1e308", 19, {0.0, 0.0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mosaic_gap(c.column, c.row, c.correction, c.units), c.gap) << c.correction << " " << c.units;
  }
}

TEST(ViewportMosaic, ApplySplitBuildsTheGridWithItsGaps) {
  for (const auto& [units, gap] : {std::pair<std::int16_t, double>{4, 10.0}, {6, 0.01}}) {
    // Created before the app because the split saves its settings, which the last check of this
    // loop reads back through it.
    testing::LocalAppData home;
    PreviewerApp app = mosaic_app(units);
    app.grid_rows_text = "2";
    app.grid_cols_text = "3";
    app.col_frame_text = app.row_frame_text = "5";
    app.correction_text = "1.0";
    apply_viewport_grid(app, 1920.0f, 1080.0f, 1.0f, true);
    EXPECT_EQ(app.status_text.value_or(""), "Split into 2×3 viewports");
    EXPECT_EQ(app.views.view.mosaic_rows, 2u);
    EXPECT_EQ(app.views.view.mosaic_cols, 3u);
    EXPECT_TRUE(app.views.view.mosaic_on);
    EXPECT_DOUBLE_EQ(app.views.view.mosaic_gap_x, gap);
    EXPECT_DOUBLE_EQ(app.views.view.mosaic_gap_y, gap);
    EXPECT_EQ(app.grid_rows, 2u);
    EXPECT_EQ(app.grid_cols, 3u);
    // The grid is not only applied but also written to the settings.
    EXPECT_NE(home.settings_text().value_or("").find("\"grid_cols\": 3,"), std::string::npos);
  }
}

TEST(ViewportMosaic, ARejectedGridChangesNothing) {
  // Both counts must be whole numbers from 1 to 16. 0 and 17 lie just outside, an empty field is
  // no number, and a plus sign needs digits after it: "+" fails here while "+4" is accepted below.
  const std::pair<const char*, const char*> cases[] = {{"0", "1"}, {"17", "1"}, {"-2", "1"}, {"2", ""}, {"+", "2"}};
  for (const auto& [rows, cols] : cases) {
    PreviewerApp app = mosaic_app(4);
    app.grid_rows_text = rows;
    app.grid_cols_text = cols;
    apply_viewport_grid(app, 800.0f, 600.0f, 1.0f, true);
    EXPECT_EQ(app.status_text.value_or(""), "Invalid setting: 1..16") << rows;
    EXPECT_EQ(app.views.view.model_viewports.size(), 1u);
    // The independent-views path reads the same fields and must refuse them too, leaving its flag
    // off.
    set_viewport_grid(app, 800.0f, 600.0f, true);
    EXPECT_FALSE(app.independent_viewports);
  }
  testing::LocalAppData home;
  PreviewerApp app = mosaic_app(4);
  app.grid_rows_text = "+4";
  app.grid_cols_text = "1";
  apply_viewport_grid(app, 800.0f, 600.0f, 1.0f, true);
  EXPECT_EQ(app.status_text.value_or(""), "Split into 4×1 viewports");
}

TEST(ViewportMosaic, OneMonitorReappliesAsASingleViewport) {
  testing::LocalAppData home;
  // The replaced monitor source outlives this test, so it is reset at the end. The checks are all
  // EXPECT, which carry on after a failure, so the reset is still reached.
  set_monitor_source([] { return std::vector<MonitorInfo>{MonitorInfo{"ONLY", 0, 0, 0, 1920, 1080, true}}; });
  PreviewerApp app = mosaic_app(4);
  app.grid_rows_text = app.grid_cols_text = "2";
  // Nothing was split: the status line keeps what the open said.
  app.status_text = "opened";
  // With the last argument false and a single monitor, the 2×2 in the fields is not applied. The
  // same call with true splits into four.
  apply_viewport_grid(app, 800.0f, 600.0f, 1.0f, false);
  EXPECT_EQ(app.status_text.value_or(""), "opened");
  EXPECT_EQ(app.views.view.model_viewports.size(), 1u);
  apply_viewport_grid(app, 800.0f, 600.0f, 1.0f, true);
  EXPECT_EQ(app.status_text.value_or(""), "Split into 2×2 viewports");
  EXPECT_EQ(app.views.view.model_viewports.size(), 4u);
  set_monitor_source({});
}

TEST(ViewportMosaic, IndependentViewsHaveNoGaps) {
  testing::LocalAppData home;
  PreviewerApp app = mosaic_app(4);
  app.grid_rows_text = "2";
  app.grid_cols_text = "2";
  app.col_frame_text = app.row_frame_text = "5";
  apply_viewport_grid(app, 800.0f, 600.0f, 1.0f, true);
  // Clears the message left by the split, so that the later check proves that set_viewport_grid
  // writes none itself.
  app.status_text.reset();
  set_viewport_grid(app, 800.0f, 600.0f, true);
  EXPECT_FALSE(app.views.view.mosaic_on);
  EXPECT_EQ(app.views.view.mosaic_gap_x, 0.0);
  EXPECT_EQ(app.views.view.mosaic_gap_y, 0.0);
  EXPECT_TRUE(app.independent_viewports);
  EXPECT_FALSE(app.status_text.has_value());
  EXPECT_EQ(app.views.view.window_size, (std::array<float, 2>{800.0f, 600.0f}));
}

// After a new grid the drawing is fitted again only when no cell shows any of it: a line in view
// keeps the camera the grid itself gave, a line far away is brought into view.
TEST(ViewportMosaic, AGridThatShowsNothingOfTheDrawingFitsItsExtents) {
  // Puts one line, 2 units long and centred on (at, at), into a 1×1 grid. The app is built twice
  // from the same start: once for the grid alone and once for the full handler.
  const auto grid_app = [](double at) {
    PreviewerApp app = mosaic_app(4);
    app.grid_rows_text = app.grid_cols_text = "1";
    (void)app.scene->add_entity(
        std::make_shared<zaruziru::Line>(zaruziru::Vector3{at - 1, at, 0}, zaruziru::Vector3{at + 1, at, 0}));
    app.load_status = load_status::Loaded{"/tmp/mosaic.dxf"};
    return app;
  };
  for (const auto& [at, seen_by_the_grid] : {std::pair{0.0, true}, std::pair{1e6, false}}) {
    testing::LocalAppData home;
    PreviewerApp plain = grid_app(at);
    apply_viewport_grid(plain, 800.0f, 600.0f, 1.0f, true);
    // Confirms the premise before the handler is tried: the grid's own camera sees the line at 0
    // but not the one at 1e6. Without this, a changed default camera could leave one branch below
    // untested.
    ASSERT_EQ(plain.scene->content_visible_in_viewports(plain.views.view, 800.0f, 600.0f), seen_by_the_grid) << at;

    PreviewerApp app = grid_app(at);
    (void)handle_viewport_grid(app, message::ViewportGrid{{800.0f, 600.0f}, 1.0f});
    EXPECT_TRUE(app.scene->content_visible_in_viewports(app.views.view, 800.0f, 600.0f)) << at;
    if (seen_by_the_grid) {
      EXPECT_EQ(app.views.view.camera.target, plain.views.view.camera.target);
    } else {
      // The line runs from 999999 to 1000001 in x, so a camera fitted to it must aim close to 1e6
      // on both axes.
      EXPECT_NEAR(app.views.view.camera.target.x, at, 2.0);
      EXPECT_NEAR(app.views.view.camera.target.y, at, 2.0);
    }
  }
}

}  // namespace
}  // namespace vorn::previewer
