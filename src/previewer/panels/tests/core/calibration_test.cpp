// The true-size calibration: the view height, the status line, the camera and the saved record.
#include <gtest/gtest.h>

#include <cmath>

#include "panels_test_support.hpp"
#include "previewer/calibration.hpp"
#include "previewer/panels/settings/settings_file.hpp"

namespace vorn::previewer {
namespace {

// The language is fixed because the tests compare English status texts. The units are written into
// the document after the boot, so a test chooses them without needing a drawing file.
PreviewerApp english_app(std::int16_t units) {
  DisplayCalibration settings;
  settings.start_fullscreen = false;
  settings.language = "en";
  PreviewerApp app = PreviewerApp::boot_with(settings, std::nullopt).first;
  app.scene->document.header.insunits = units;
  return app;
}

// Code 0 (no unit) and codes outside the table, such as 65535, count as millimetres with a factor
// of 1. The comparison is exact, so a factor in the table cannot be rounded or derived with a
// different last digit.
TEST(Calibration, MillimetresPerUnitFollowTheInsertionUnits) {
  const std::pair<std::uint16_t, double> cases[] = {
      {0, 1.0}, {1, 25.4}, {2, 304.8}, {3, 1609344.0}, {4, 1.0}, {6, 1000.0}, {8, 0.0000254}, {11, 0.0000001},
      {17, 1000000000000.0}, {20, 3.086e19}, {21, 304.8006096}, {22, 1.0}, {65535, 1.0},
  };
  for (const auto& [code, mm] : cases) EXPECT_EQ(unit_mm_per_drawing_unit(code), mm) << code;
}

TEST(Calibration, TheViewHeightOfTheGivenScreen) {
  CalibrationInput in{1000.0, 1.5, 800.0, 2160.0, 1.0086746016, 1.0};
  const auto mm = true_size_view_height(in);
  ASSERT_TRUE(mm.has_value());
  EXPECT_NEAR(*mm, 550.78, 0.005);
  in.mm_per_unit = 1000.0;
  EXPECT_NEAR(true_size_view_height(in).value_or(0.0), 0.55078, 0.000005);

  // Zero, a negative value and NaN fail the check of the inputs. The last three rows have positive
  // inputs but an unusable result: the first overflows to infinity, the second underflows to zero,
  // and the third, 8e42, fits a double but not a float.
  const std::pair<CalibrationInput, std::string_view> failures[] = {
      {{0.0, 1.5, 800.0, 2160.0, 1.0, 1.0}, "all calibration values must be positive"},
      {{1000.0, -1.0, 800.0, 2160.0, 1.0, 1.0}, "all calibration values must be positive"},
      {{1000.0, NAN, 800.0, 2160.0, 1.0, 1.0}, "all calibration values must be positive"},
      {{1000.0, 1.0, 1e300, 1e-300, 1.0, 1e-7}, "calculated view height is outside the supported range"},
      {{1e-300, 1e-10, 1e-10, 1e10, 1.0, 3.086e19}, "calculated view height is outside the supported range"},
      {{1e30, 1e10, 800.0, 1.0, 1.0, 1.0}, "calculated view height is outside the supported range"},
  };
  for (const auto& [input, error] : failures) {
    const auto h = true_size_view_height(input);
    ASSERT_FALSE(h.has_value()) << error;
    EXPECT_EQ(h.error(), error);
  }
}

// The status stays in millimetres, while the camera height is in drawing units. Code 0 adds a note
// that millimetres were assumed; code 22 uses the same factor of 1 without the note.
TEST(Calibration, TheStatusShowsMillimetresWhateverTheUnits) {
  struct Case {
    std::int16_t units;
    std::string status;
  };
  const Case cases[] = {
      {4, "1:1 active · 550.8 mm visible height"},
      {6, "1:1 active · 550.8 mm visible height"},
      {0, "1:1 active · 550.8 mm visible height; unitless drawing assumed mm"},
      {22, "1:1 active · 550.8 mm visible height"},
  };
  for (const Case& c : cases) {
    // A new settings folder for each case keeps a file saved by the case before from satisfying
    // the check at the end.
    testing::LocalAppData home;
    PreviewerApp app = english_app(c.units);
    app.correction_text = "1.0086746016";
    // With false as the last argument no point is picked: the camera and the settings file change
    // within this call, and no window task is left to run.
    EXPECT_TRUE(apply_true_size(app, {1600.0f, 1000.0f}, 1.5f, false).is_none());
    EXPECT_EQ(app.status_text.value_or(""), c.status) << c.units;
    // The camera shows that height from bottom to top.
    const double expected = 550.78 / unit_mm_per_drawing_unit(static_cast<std::uint16_t>(c.units));
    // The camera stores half of its height, hence the doubling. The tolerance is relative because
    // the expected value runs from 550.78 for millimetres down to 0.55078 for metres.
    EXPECT_NEAR(2.0 * app.views.view.camera.view_half_height(), expected, expected * 1e-4);
    EXPECT_TRUE(home.settings_text().has_value()) << "an applied calibration is saved";
  }
}

// One bad field stops the whole call, even a field the view height does not depend on, such as the
// nudge distance or the marker scale. The fields therefore have to be checked before the camera or
// the settings file is touched.
TEST(Calibration, InvalidValuesEndWithTheirErrorAndChangeNothing) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because none of the lambdas below captures anything.
    void (*edit)(PreviewerApp&);
    Size2 area;
    std::string status;
  };
  const Case cases[] = {
      {"minimised window", [](PreviewerApp&) {}, {800.0f, 0.0f}, "Invalid setting: all calibration values must be positive"},
      {"correction 0", [](PreviewerApp& a) { a.correction_text = "0"; }, {800.0f, 600.0f},
       "Invalid setting: calibration must be greater than zero"},
      {"height letters", [](PreviewerApp& a) { a.monitor_height_text = "abc"; }, {800.0f, 600.0f},
       "Invalid setting: monitor height must be a number"},
      {"nudge distance", [](PreviewerApp& a) { a.offset_step_text = "-1"; }, {800.0f, 600.0f},
       "Invalid setting: offset step must be greater than zero"},
      {"marker scale", [](PreviewerApp& a) { a.serial_marker_scale_text = "0"; }, {800.0f, 600.0f},
       "Invalid setting: serial marker scale must be greater than zero"},
  };
  for (const Case& c : cases) {
    testing::LocalAppData home;
    PreviewerApp app = english_app(4);
    c.edit(app);
    // This is a copy, so the comparison after the call still sees the old camera.
    const auto camera_before = std::optional(app.views.view.camera);
    apply_true_size(app, c.area, 1.0f, false);
    EXPECT_EQ(app.status_text.value_or(""), c.status) << c.name;
    EXPECT_EQ(std::optional(app.views.view.camera), camera_before) << c.name;
    EXPECT_FALSE(home.settings_text().has_value()) << c.name;
  }
}

// With true as the last argument the height is worked out at once but kept as a pending request
// until a point is chosen. The returned task hides the 1:1 window meanwhile, and a flag remembers
// to show it again.
TEST(Calibration, APickArmsTheRequestAndWritesNothing) {
  testing::LocalAppData home;
  PreviewerApp app = english_app(6);
  // Gives the pick an open 1:1 window that it can hide.
  app.one_to_one_window = WindowId{2};
  Task hide = apply_true_size(app, {1600.0f, 1000.0f}, 1.5f, true);
  EXPECT_TRUE(app.position_pick_active);
  ASSERT_TRUE(app.panels.pending_one_to_one.has_value());
  EXPECT_NEAR(app.panels.pending_one_to_one->view_height, 0.55078f / 1.0086746016f * 1.0086746016f, 1e-3f);
  // The pending height is in drawing units, so 0.55078 means the right size only together with
  // code 6, metres.
  EXPECT_EQ(app.panels.pending_one_to_one->units, 6);
  EXPECT_EQ(app.status_text.value_or(""), "Pick an anchor point in the drawing…");
  const auto* action = std::get_if<task::WindowAction>(&hide.kind);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->op, task::WindowOp::SetHidden);
  EXPECT_TRUE(app.panels.show_one_to_one_after_pick);
  EXPECT_FALSE(home.settings_text().has_value());
  // A second pick while the window is already hidden asks for nothing more.
  EXPECT_TRUE(apply_true_size(app, {1600.0f, 1000.0f}, 1.5f, true).is_none());
}

}  // namespace
}  // namespace vorn::previewer
