// The settings side of the true-size panel: fields and switches replaced, the language switched,
// and the requests that lead to a calibration.
#include <gtest/gtest.h>

#include "previewer/previewer_app.hpp"

namespace vorn::previewer {
namespace {

// Drives the application through update() without a window and checks its fields and the tasks it
// returns. Each test boots its own app with no drawing and a windowed start, so no state passes
// between tests. The last test does the runtime's work by hand: it takes the message out of one
// task, feeds it back, answers the resulting query and applies the message that answer produces.
PreviewerApp settings_app() {
  DisplayCalibration settings;
  settings.start_fullscreen = false;
  return PreviewerApp::boot_with(settings, std::nullopt).first;
}

TEST(SettingsCommands, FieldsAndSwitchesTakeTheEdit) {
  PreviewerApp app = settings_app();
  app.update(message::MonitorHeightChanged{"600"});
  app.update(message::VerticalPixelsChanged{"1080"});
  app.update(message::CorrectionChanged{"1.01"});
  app.update(message::OffsetStepChanged{"5"});
  app.update(message::GridRowsChanged{"3"});
  // The app was booted with this switch off, so a true value afterwards can only come from the
  // message.
  app.update(message::StartFullscreenToggled{true});
  app.update(message::PanelDockToggled{});
  EXPECT_EQ(app.monitor_height_text, "600");
  EXPECT_EQ(app.vertical_pixels_text, "1080");
  EXPECT_EQ(app.correction_text, "1.01");
  EXPECT_EQ(app.offset_step_text, "5");
  EXPECT_EQ(app.grid_rows_text, "3");
  EXPECT_TRUE(app.start_fullscreen);
  EXPECT_FALSE(app.panel_dock_right);
}

TEST(SettingsCommands, AnUnknownLanguageChangesNothing) {
  PreviewerApp app = settings_app();
  // A marker text: any status written for the refused language would replace it.
  app.status_text = "kept";
  EXPECT_TRUE(app.update(message::LanguageSelected{LanguageChoice{"xx-QQ", "nowhere"}}).is_none());
  EXPECT_EQ(app.status_text, "kept");
  EXPECT_EQ(app.one_to_one_measure_count, 0u);
}

TEST(SettingsCommands, OriginKeyAsksForTheWindowsScaleThenCalibrates) {
  PreviewerApp app = settings_app();
  app.canvas_size = {800.0f, 600.0f};
  Task first = app.update(message::MoveToOriginKey{});
  // ready and request point into first, which therefore has to stay alive until the request is
  // copied below.
  const auto* ready = std::get_if<task::Ready>(&first.kind);
  ASSERT_NE(ready, nullptr);
  const auto* request = std::get_if<message::PositionRequested>(ready->message.get());
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->area[0], 800.0f);
  EXPECT_FALSE(request->pick);
  Task query = app.update(message::PositionRequested{*request});
  auto* action = std::get_if<task::WindowAction>(&query.kind);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->op, task::WindowOp::ScaleFactorQuery);
  // Answers the scale query with 0.1, under the 0.25 floor, so view_scale must end at 0.25 and not
  // 0.1.
  const std::optional<PreviewerMessage> apply = action->then(task::WindowAnswer{{}, 0.1f, 0});
  ASSERT_TRUE(apply && std::holds_alternative<message::ApplyCalibration>(*apply));
  app.update(PreviewerMessage(*apply));
  EXPECT_EQ(app.view_scale, 0.25) << "a scale factor at or below 0.25 counts as 0.25";
}

}  // namespace
}  // namespace vorn::previewer
