// The start-up state: settings spread into the fields, the text of numbers, the settings file's rules.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include "previewer/named_commands.hpp"
#include "previewer/previewer_app.hpp"
#include "previewer/task.hpp"

namespace vorn::previewer {
namespace {

TEST(FormatNumber, TenDecimalsWithoutTrailingZerosOrPoint) {
  struct Case {
    double value;
    const char* text;
  };
  // The value is rounded to ten decimals first, then trailing zeros and a bare point are cut.
  // 1e-11 rounds to 0.0000000000 and so ends as "0", while 1.0086746016 uses all ten decimals and
  // stays whole. The zeros of 800 and 2160 stand before the point and must survive.
  const Case cases[] = {{800.0, "800"},       {0.5, "0.5"},   {0.0, "0"},          {1e-11, "0"},
                        {123456.789, "123456.789"}, {1.0086746016, "1.0086746016"}, {2160.0, "2160"},
                        {-2.5, "-2.5"},      {1e-6, "0.000001"}};
  for (const Case& c : cases) EXPECT_EQ(format_number(c.value), c.text) << c.value;
  // A text without a decimal point keeps its digits and letters.
  EXPECT_EQ(format_number(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(format_number(std::numeric_limits<double>::quiet_NaN()), "nan");
}

TEST(Boot, DefaultsFillTheTextsAndTheStartUpCounters) {
  // Booting returns the app together with the work it wants done; the task is only inspected here,
  // not run.
  auto [app, task] = PreviewerApp::boot_with(DisplayCalibration{}, std::nullopt);
  EXPECT_EQ(app.monitor_height_text, "800");
  EXPECT_EQ(app.vertical_pixels_text, "2160");
  EXPECT_EQ(app.correction_text, "1.0086746016");
  EXPECT_EQ(app.offset_step_text, "10");
  EXPECT_EQ(app.grid_rows_text, "1");
  EXPECT_EQ(app.grid_cols_text, "1");
  EXPECT_EQ(app.fullscreen_target.key, "all");
  // The count begins at 0 with default settings; the "windowed start" case below begins it at 255.
  EXPECT_EQ(app.startup_tick_count, 0);
  EXPECT_TRUE(app.no_startup_path);
  EXPECT_TRUE(app.object_snap.object_snap);
  EXPECT_EQ(app.object_snap.enabled_modes, snap::startup_snap_settings().enabled_modes);
  EXPECT_TRUE(app.startup_place_windows);
  EXPECT_TRUE(app.serial_detect_running);
  EXPECT_EQ(app.active_tab, PanelTab::OneToOne);
  // 0x3F has the six lowest bits set.
  EXPECT_EQ(app.visible_panel_mask, 0x3F);
  EXPECT_EQ(app.one_to_one_window_size[0], 404.0f);
  EXPECT_EQ(app.one_to_one_window_size[1], 884.0f);
  EXPECT_TRUE(std::holds_alternative<load_status::Idle>(app.load_status));
  // The window opens and the serial ports are listed: two pieces of work.
  EXPECT_EQ(task.units(), 2u);
  // The assertion must come before std::get, which throws when the task holds another kind.
  ASSERT_TRUE(std::holds_alternative<task::Batch>(task.kind));
  const auto& batch = std::get<task::Batch>(task.kind);
  // Opening the main window has to be the first entry of the batch, since it is looked up by
  // position.
  const auto& open = std::get<task::WindowAction>(batch.tasks.at(0).kind);
  EXPECT_EQ(open.op, task::WindowOp::OpenMain);
  EXPECT_EQ(open.size[0], 1024.0f);
  EXPECT_EQ(open.size[1], 768.0f);
}

TEST(Boot, SettingsAreClampedAndNormalised) {
  struct Case {
    const char* name;
    void (*edit)(DisplayCalibration&);
    void (*check)(const PreviewerApp&);
  };
  // Each case changes one setting and checks what the boot made of it. Numbers outside their range
  // move to the nearest bound: 0 rows become 1, 40 rows become 16, a speech seed of -25 becomes
  // -10, and a marker scale of 0 becomes 0.000001. The lambdas capture nothing, which lets them
  // convert to the plain function pointers of Case.
  const Case cases[] = {
      {"rows 0", [](DisplayCalibration& s) { s.grid_rows = 0; }, [](const PreviewerApp& a) { EXPECT_EQ(a.grid_rows_text, "1"); }},
      {"rows 40", [](DisplayCalibration& s) { s.grid_rows = 40; }, [](const PreviewerApp& a) { EXPECT_EQ(a.grid_rows, 16u); }},
      {"speech -25", [](DisplayCalibration& s) { s.speech_seed = -25; }, [](const PreviewerApp& a) { EXPECT_EQ(a.speech_rate, -10); }},
      {"marker scale 0", [](DisplayCalibration& s) { s.serial_marker_scale = 0.0; },
       [](const PreviewerApp& a) { EXPECT_EQ(a.serial_marker_scale_text, "0.000001"); }},
      {"mask 0", [](DisplayCalibration& s) { s.visible_panel_mask = 0; },
       [](const PreviewerApp& a) {
         // An empty mask is not kept: bit 0x01 is set, so one panel remains and the active tab has
         // something to show.
         EXPECT_EQ(a.visible_panel_mask, 0x01);
         EXPECT_EQ(a.active_tab, PanelTab::OneToOne);
       }},
      {"mask 8", [](DisplayCalibration& s) { s.visible_panel_mask = 8; },
       [](const PreviewerApp& a) {
         // The saved 8 (0x08) comes back as 0x28, so the boot adds bit 0x20 to it. The active tab
         // moves to Media because the bit of OneToOne, 0x01, is not set.
         EXPECT_EQ(a.visible_panel_mask, 0x28);
         EXPECT_EQ(a.active_tab, PanelTab::Media);
       }},
      {"mask 6", [](DisplayCalibration& s) { s.visible_panel_mask = 6; },
       [](const PreviewerApp& a) { EXPECT_EQ(a.active_tab, PanelTab::Path); }},
      {"port open without name", [](DisplayCalibration& s) { s.serial_default_open = true; },
       [](const PreviewerApp& a) { EXPECT_FALSE(a.serial_open); }},
      {"port open with name",
       [](DisplayCalibration& s) {
         // Both settings are needed: the case before this one sets the flag without a port name,
         // and the port stays closed.
         s.serial_default_open = true;
         s.serial_port = "/dev/ttyUSB0";
       },
       [](const PreviewerApp& a) { EXPECT_TRUE(a.serial_open); }},
      {"absent monitor", [](DisplayCalibration& s) { s.fullscreen_preset = "monitors:7"; },
       [](const PreviewerApp& a) { EXPECT_EQ(a.fullscreen_target.key, "all"); }},
      {"windowed start", [](DisplayCalibration& s) { s.start_fullscreen = false; },
       [](const PreviewerApp& a) { EXPECT_EQ(a.startup_tick_count, 255); }},
      {"saved 1:1 place", [](DisplayCalibration& s) { s.one_to_one_x = 12.0f; },
       [](const PreviewerApp& a) { EXPECT_TRUE(a.one_to_one_position.set); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh defaults for each case keep one edit from leaking into the next.
    DisplayCalibration settings;
    c.edit(settings);
    auto [app, task] = PreviewerApp::boot_with(settings, std::nullopt);
    c.check(app);
  }
}

TEST(Boot, StartUpPathOpensOnceAfterTheBoot) {
  auto [app, task] = PreviewerApp::boot_with(DisplayCalibration{}, std::filesystem::path("/tmp/a.dxf"));
  EXPECT_FALSE(app.no_startup_path);
  // The boot only stores the path. This call moves it into a ready OpenPath message and clears
  // startup_path, so the second call below finds nothing and the drawing is not opened twice.
  Task first = app.start_up_continuation();
  ASSERT_TRUE(std::holds_alternative<task::Ready>(first.kind));
  const auto* open = std::get_if<message::OpenPath>(std::get<task::Ready>(first.kind).message.get());
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->path, "/tmp/a.dxf");
  EXPECT_FALSE(app.startup_path.has_value());
  EXPECT_TRUE(app.start_up_continuation().is_none());
}

TEST(SettingsFile, StrictReadingFallsBackWhole) {
  struct Case {
    const char* text;
    bool ok;
  };
  // White space around the object is allowed, any other trailing text is not. Whole-number fields
  // refuse -1 and 2.0, and the mask refuses 256, one more than eight bits can hold. A wrong type,
  // a null or a repeated key fails the reading, whereas an unknown key is skipped with its nested
  // value. The integer 1 is accepted for the floating-point correction.
  const Case cases[] = {
      {"{}", true},
      {"{\"grid_rows\": 3}", true},
      {"  {\"grid_rows\": 3}\r\n\t ", true},
      {"{\"grid_rows\": 3}x", false},
      {"{\"grid_rows\": -1}", false},
      {"{\"grid_rows\": 2.0}", false},
      {"{\"visible_panel_mask\": 256}", false},
      {"{\"start_fullscreen\": \"yes\"}", false},
      {"{\"monitor_height_mm\": null}", false},
      {"{\"grid_rows\": 3, \"grid_rows\": 4}", false},
      {"{\"unknown\": {\"nested\": [1, 2]}}", true},
      {"{\"correction\": 1}", true},
      {"[]", false},
  };
  // A single bad field leaves no result at all, so a caller never gets a half-filled set of
  // settings.
  for (const Case& c : cases) EXPECT_EQ(read_settings_file(c.text).has_value(), c.ok) << c.text;
  EXPECT_EQ(read_settings_file("{\"grid_rows\": 3}")->grid_rows, 3u);
  EXPECT_EQ(read_settings_file("{\"correction\": 1}")->correction, 1.0);
}

TEST(SettingsFile, ByteOrderMarkIsDroppedAndTrailingTextGivesDefaults) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // directory.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vorn-previewer-settings-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "display-calibration.json";
  {
    // The inner block closes the stream, which flushes the text to disk before the file is loaded
    // below.
    std::ofstream out(file, std::ios::binary);
    // The three bytes EF BB BF are the UTF-8 byte order mark. The escape \xBF ends at the brace
    // because a brace is not a hexadecimal digit.
    out << "\xEF\xBB\xBF{\"grid_cols\": 5}";
  }
  EXPECT_EQ(load_display_settings(file).grid_cols, 5u);
  {
    // Opening the file again for output truncates it, so nothing of the first text remains.
    std::ofstream out(file, std::ios::binary);
    out << "{\"grid_cols\": 5}x";
  }
  // The 5 before the stray x is not kept: the whole result equals the defaults, just as for the
  // absent file below. Loading therefore reports no difference between a broken file and a missing
  // one.
  EXPECT_EQ(load_display_settings(file), DisplayCalibration{});
  EXPECT_EQ(load_display_settings(dir / "absent.json"), DisplayCalibration{});
  std::filesystem::remove_all(dir);
}

// Every pick that follows a scene refresh (the origin, the 1:1 anchor, a serial or media marker)
// snaps to end points, intersections and nearest points, whatever the settings were before.
TEST(Boot, SceneRefreshTurnsPointSnapsBackOn) {
  auto [app, task] = PreviewerApp::boot_with(DisplayCalibration{}, std::nullopt);
  // The main switch and the single modes are separate state, so both are turned off here to show
  // that the refresh restores each.
  app.object_snap.object_snap = false;
  for (const snap::SnapMode mode : {snap::SnapMode::Endpoint, snap::SnapMode::Intersection, snap::SnapMode::Nearest})
    app.object_snap.enabled_modes.erase(mode);
  // Midpoint serves as the contrast: it is erased like the other three, but the refresh must not
  // bring it back. Resetting all modes to their start-up values could therefore break the last
  // check.
  app.object_snap.enabled_modes.erase(snap::SnapMode::Midpoint);
  refresh_scene(app);
  EXPECT_TRUE(app.object_snap.object_snap);
  for (const snap::SnapMode mode : {snap::SnapMode::Endpoint, snap::SnapMode::Intersection, snap::SnapMode::Nearest})
    EXPECT_TRUE(app.object_snap.enabled_modes.contains(mode)) << static_cast<int>(mode);
  // Modes the user turned off stay off.
  EXPECT_FALSE(app.object_snap.enabled_modes.contains(snap::SnapMode::Midpoint));
}

}  // namespace
}  // namespace vorn::previewer
