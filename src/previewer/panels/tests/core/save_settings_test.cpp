// Saving the settings from the state of the panels.
#include <gtest/gtest.h>

#include <functional>

#include "panels_test_support.hpp"
#include "previewer/panels/settings/settings_file.hpp"
#include "previewer/settings_record.hpp"
#include "previewer/previewer_app.hpp"

namespace vorn::previewer {
namespace {

// Saves a panel state and checks the record that comes back from the settings file. Each test
// creates its LocalAppData folder before it boots an app, so saves land in an empty place and an
// absent file proves that nothing was stored. Edits are made either directly on the app and
// followed by save_settings_now, or as messages through update, which saves by itself. The text is
// read back by the strict reader, so the checks also need the writer to produce text that reader
// accepts.
PreviewerApp windowless_app() {
  DisplayCalibration settings;
  settings.start_fullscreen = false;
  return PreviewerApp::boot_with(settings, std::nullopt).first;
}

// A missing file fails the expectation but does not stop the test: the reader rejects the empty
// text and the default record is returned, so the later checks compare with defaults.
DisplayCalibration saved(const testing::LocalAppData& home) {
  const std::optional<std::string> text = home.settings_text();
  EXPECT_TRUE(text.has_value());
  return read_settings_file(text.value_or("")).value_or(DisplayCalibration{});
}

struct SaveCase {
  const char* name;
  std::function<void(PreviewerApp&)> edit;
  std::function<void(const DisplayCalibration&)> check;
};

TEST(SaveSettings, FieldsAreReadByTheirOwnRules) {
  // Blanks are treated differently by field: " 800 " gives a height of 800, while " 5" is no
  // number for the line weight and is stored as 0, not as the default 10.
  const SaveCase cases[] = {
      {"height with blanks", [](PreviewerApp& a) { a.monitor_height_text = " 800 "; },
       [](const DisplayCalibration& r) { EXPECT_EQ(r.monitor_height_mm, 800.0); }},
      {"weight with a blank", [](PreviewerApp& a) { a.line_weight_text = " 5"; },
       [](const DisplayCalibration& r) { EXPECT_EQ(r.line_weight, 0.0); }},
      {"rows 4", [](PreviewerApp& a) { a.grid_rows_text = "4"; }, [](const DisplayCalibration& r) { EXPECT_EQ(r.grid_rows, 4u); }},
      {"rows +4", [](PreviewerApp& a) { a.grid_rows_text = "+4"; }, [](const DisplayCalibration& r) { EXPECT_EQ(r.grid_rows, 4u); }},
      {"rows 17 keeps the grid in force",
       [](PreviewerApp& a) {
         // The grid in force is 3 because the default is 1; reading 3 back shows that 17 was
         // neither stored, limited nor replaced by the default.
         a.grid_rows = 3;
         a.grid_rows_text = "17";
       },
       [](const DisplayCalibration& r) { EXPECT_EQ(r.grid_rows, 3u); }},
      {"rows 4.0", [](PreviewerApp& a) { a.grid_cols = 2; a.grid_cols_text = "4.0"; },
       [](const DisplayCalibration& r) { EXPECT_EQ(r.grid_cols, 2u); }},
      {"gap -5", [](PreviewerApp& a) { a.col_frame_text = "-5"; a.row_frame_text = "2.5"; },
       [](const DisplayCalibration& r) {
         EXPECT_EQ(r.col_frame_mm, 0.0);
         EXPECT_EQ(r.row_frame_mm, 2.5);
       }},
      {"marker scale letters", [](PreviewerApp& a) { a.serial_marker_scale_text = "ab"; },
       [](const DisplayCalibration& r) { EXPECT_EQ(r.serial_marker_scale, 1.0); }},
      {"marker scale -2", [](PreviewerApp& a) { a.serial_marker_scale_text = "-2"; },
       [](const DisplayCalibration& r) { EXPECT_EQ(r.serial_marker_scale, -2.0); }},
      {"media width letters, height 0",
       [](PreviewerApp& a) {
         a.media_viewer_width_text = "wide";
         a.media_viewer_height_text = "0";
       },
       [](const DisplayCalibration& r) {
         // Letters give the default width 640, but 0 is a readable number and is stored as it is.
         EXPECT_EQ(r.media_viewer_width, 640.0f);
         EXPECT_EQ(r.media_viewer_height, 0.0f);
       }},
      {"infinite or nan values take the key's default",
       [](PreviewerApp& a) {
         a.line_weight_text = "inf";
         a.highlight_weight_text = "NaN";
         a.serial_marker_scale_text = "-infinity";
         // 1e39 is finite as a double but lies beyond the float range of about 3.4e38, so it
         // counts as infinite here and gives the default 24.
         a.media_viewer_offset_x_text = "1e39";
       },
       [](const DisplayCalibration& r) {
         EXPECT_EQ(r.line_weight, 10.0);
         EXPECT_EQ(r.highlight_weight, 10.0);
         EXPECT_EQ(r.serial_marker_scale, 1.0);
         EXPECT_EQ(r.media_viewer_offset_x, 24.0f);
       }},
      {"no saved window position", [](PreviewerApp& a) { a.one_to_one_position = {false, 5.0f, 6.0f}; },
       [](const DisplayCalibration& r) {
         // With the flag off, the coordinates 5 and 6 are dropped and zeros are stored.
         EXPECT_FALSE(r.one_to_one_position_saved);
         EXPECT_EQ(r.one_to_one_x, 0.0f);
         EXPECT_EQ(r.one_to_one_y, 0.0f);
       }},
      {"saved window position and switches",
       [](PreviewerApp& a) {
         a.one_to_one_position = {true, 5.0f, -6.0f};
         a.start_fullscreen = true;
         a.speech_rate = -3;
         a.serial_port_name = "/dev/ttyUSB0";
       },
       [](const DisplayCalibration& r) {
         EXPECT_TRUE(r.one_to_one_position_saved);
         EXPECT_EQ(r.one_to_one_x, 5.0f);
         EXPECT_EQ(r.one_to_one_y, -6.0f);
         EXPECT_TRUE(r.start_fullscreen);
         EXPECT_EQ(r.speech_seed, -3);
         EXPECT_EQ(r.serial_port, "/dev/ttyUSB0");
       }},
  };
  for (const SaveCase& c : cases) {
    testing::LocalAppData home;
    PreviewerApp app = windowless_app();
    c.edit(app);
    save_settings_now(app);
    SCOPED_TRACE(c.name);
    c.check(saved(home));
  }
}

// One bad height holds back the whole save, including the valid start_fullscreen edit made beside
// it.
TEST(SaveSettings, AnInvalidCalibrationFieldBlocksEverySave) {
  for (const char* height : {"0", "-3", "letters", ""}) {
    testing::LocalAppData home;
    PreviewerApp app = windowless_app();
    app.monitor_height_text = height;
    app.start_fullscreen = true;
    save_settings_now(app);
    EXPECT_FALSE(home.settings_text().has_value()) << height;
  }
  testing::LocalAppData home;
  PreviewerApp app = windowless_app();
  // The block also holds for saves made by update; the message that makes the step readable again
  // writes the file.
  app.update(message::OffsetStepChanged{"nan"});
  EXPECT_FALSE(home.settings_text().has_value());
  app.update(message::OffsetStepChanged{"4"});
  EXPECT_EQ(saved(home).offset_step, 4.0);
}

TEST(SaveSettings, EditsThroughTheUpdateAreStored) {
  testing::LocalAppData home;
  PreviewerApp app = windowless_app();
  app.update(message::GridRowsChanged{"3"});
  app.update(message::PanelDockToggled{});
  const DisplayCalibration r = saved(home);
  EXPECT_EQ(r.grid_rows, 3u);
  EXPECT_FALSE(r.panel_dock_right);
  // The default is true, so false here shows that the save wrote the booted state too, not just
  // the edited fields.
  EXPECT_FALSE(r.start_fullscreen);
}

}  // namespace
}  // namespace vorn::previewer
