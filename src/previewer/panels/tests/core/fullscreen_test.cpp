// Fullscreen over the monitors of a preset, its restore, the next display, a maximise and the
// re-application on frame ticks, over injected monitors and a recorded window system.
#include <gtest/gtest.h>

#include "panels_test_support.hpp"
#include "previewer/fullscreen.hpp"
#include "previewer/fullscreen_messages.hpp"
#include "previewer/panels/fullscreen/window_placement.hpp"
#include "previewer/panels/monitors/monitors.hpp"
#include "previewer/fullscreen_presets.hpp"
#include "previewer/panels/settings/settings_file.hpp"

namespace vorn::previewer {
namespace {

using testing::kMain;
using testing::RecordedWindows;

// The number stays 0 here, yet the presets speak of displays 1 and 2, so the numbering happens
// after the source has handed over its list. The screen at left edge 0 is the primary one.
MonitorInfo screen(const char* name, std::int32_t left) {
  return MonitorInfo{name, 0, left, 0, left + 1920, 1080, left == 0};
}

// Each test drives the app through update() and reads the effect from the recorded window calls.
// The window system and the monitor source are installed globally and point into this object, so
// SetUp and TearDown must stay paired.
class Fullscreen : public ::testing::Test {
 public:
  testing::LocalAppData home;
  RecordedWindows windows;
  std::vector<MonitorInfo> monitors{screen("LEFT", 0), screen("RIGHT", 1920)};
  PreviewerApp app;

  void SetUp() override {
    // Some tests call SetUp again by hand, so the list has to be put back here as well as in its
    // initialiser.
    monitors = {screen("LEFT", 0), screen("RIGHT", 1920)};
    // The saved placement lives outside the app, so one left by an earlier test would otherwise be
    // restored in this one.
    forget_saved_placement();
    set_window_placement_system(&windows);
    // The list is read at each call, so a test plugs or unplugs a screen just by changing the
    // vector.
    set_monitor_source([this] { return monitors; });
    DisplayCalibration settings;
    settings.start_fullscreen = false;
    settings.language = "en";
    // Boot fills monitor_presets from the monitor source, so the source has to be installed before
    // this line.
    app = PreviewerApp::boot_with(settings, std::nullopt).first;
    app.main_hwnd = kMain;
  }
  void TearDown() override {
    // The lambda and the pointer refer to members of this object and must be gone before it is
    // destroyed.
    set_monitor_source({});
    set_window_placement_system(nullptr);
    forget_saved_placement();
  }

  // An unknown key leaves the target as it was and fails the assertion. That ASSERT returns from
  // this helper alone; the calling test runs on.
  void choose(const std::string& key) {
    for (const MonitorPreset& p : app.monitor_presets) {
      if (p.key == key) app.fullscreen_target = p;
    }
    ASSERT_EQ(app.fullscreen_target.key, key);
  }
};

// Entering fullscreen places the window, raises it once, saves the chosen preset and sets a hold
// of three frames. The tick count of 255 ends the start-up attempts, so later ticks serve the hold
// instead.
TEST_F(Fullscreen, ThePresetsOfTwoMonitorsAndTheirSpan) {
  std::vector<std::string> labels;
  for (const MonitorPreset& p : app.monitor_presets) labels.push_back(p.key + " " + p.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"all All displays (2)", "monitors:1 Display 1 (primary) · 1920×1080",
                                              "monitors:2 Display 2 · 1920×1080", "monitors:1,2 Span displays 1 + 2"}));
  choose("monitors:1,2");
  app.update(message::EnterFullscreen{});
  ASSERT_EQ(windows.placed.size(), 1u);
  EXPECT_EQ(windows.placed[0], (PixelRect{0, 0, 3840, 1080}));
  EXPECT_EQ(app.status_text.value_or(""), "Fullscreen: Span displays 1 + 2");
  EXPECT_TRUE(app.fullscreen_active);
  EXPECT_EQ(app.fullscreen_hold, 3u);
  EXPECT_EQ(app.startup_tick_count, 255);
  EXPECT_EQ(windows.raised, 1);
  EXPECT_EQ(read_settings_file(home.settings_text().value_or("")).value_or(DisplayCalibration{}).fullscreen_preset,
            "monitors:1,2");

  // The frames after it apply the preset again, three times, then stop.
  for (int i = 0; i < 5; ++i) app.update(message::StartupTick{});
  // One placement from the message and three from the hold make 4; the last two of the five ticks
  // place nothing.
  EXPECT_EQ(windows.placed.size(), 4u);
  EXPECT_EQ(app.fullscreen_hold, 0u);
}

// Switching from one fullscreen to another must not replace the saved placement, or the restore
// would bring back a screen-sized window instead of the first one.
TEST_F(Fullscreen, RestoreReturnsToThePlacementBeforeTheFirstFullscreen) {
  // Having nothing to restore counts as success, so a restore without an earlier fullscreen shows
  // no error.
  EXPECT_TRUE(restore_window_placement().has_value()) << "nothing saved: nothing to do";
  EXPECT_TRUE(windows.restored.empty());
  choose("monitors:1");
  app.update(message::EnterFullscreen{});
  choose("monitors:2");
  app.update(message::EnterFullscreen{});
  EXPECT_EQ(windows.placed.back(), (PixelRect{1920, 0, 3840, 1080}));
  app.update(message::RestoreWindow{});
  ASSERT_EQ(windows.restored.size(), 1u);
  // These are edges: the window goes back to 1024 x 768 at (100, 100).
  EXPECT_EQ(windows.restored[0].rect, (PixelRect{100, 100, 1124, 868}));
  EXPECT_EQ(windows.restored[0].flags, 0x1000u);
  EXPECT_FALSE(app.fullscreen_active);
  EXPECT_EQ(app.fullscreen_hold, 0u);
  // A second restore has nothing left to put back.
  app.update(message::RestoreWindow{});
  EXPECT_EQ(windows.restored.size(), 1u);
}

TEST_F(Fullscreen, FailuresAreShownWithTheirReason) {
  struct Case {
    const char* name;
    // The setup receives the whole fixture, so a case can spoil the app, the monitor list or the
    // window system.
    std::function<void(Fullscreen&)> setup;
    std::string status;
  };
  const Case cases[] = {
      {"no handle", [](Fullscreen& f) { f.app.main_hwnd.reset(); }, "Fullscreen failed: 主窗口句柄尚未就绪"},
      {"no monitors", [](Fullscreen& f) { f.monitors.clear(); },
       "Fullscreen failed: the system did not report any displays"},
      {"preset in capitals", [](Fullscreen& f) { f.app.fullscreen_target = {"ALL", "ALL"}; },
       "Fullscreen failed: the selected monitor preset is unavailable"},
      {"monitor unplugged",
       [](Fullscreen& f) {
         f.choose("monitors:2");
         f.monitors.pop_back();
       },
       "Fullscreen failed: the selected monitor preset is unavailable"},
      {"placement unreadable", [](Fullscreen& f) { f.windows.normal.reset(); },
       "Fullscreen failed: cannot read the preview window placement"},
      {"placement refused", [](Fullscreen& f) { f.windows.refuse_place = true; },
       "Fullscreen failed: the system rejected the fullscreen placement"},
  };
  for (const Case& c : cases) {
    // Each case starts from a freshly booted app. The first pass simply repeats the SetUp that the
    // test framework has already run.
    SetUp();
    c.setup(*this);
    app.update(message::EnterFullscreen{});
    EXPECT_EQ(app.status_text.value_or(""), c.status) << c.name;
    EXPECT_FALSE(app.fullscreen_active) << c.name;
    // The window is brought to its normal state once in each failure that has a handle, even when
    // no monitor is found. Without a handle there is no window to show.
    EXPECT_EQ(windows.shown_normal, app.main_hwnd ? 1 : 0) << c.name;
    // SetUp does not touch the recorder, so its counters and refusals are cleared here. Assigning
    // into the same object keeps the installed pointer valid.
    windows = RecordedWindows{};
    TearDown();
  }
  SetUp();
  choose("monitors:1,2");
  // Losing one screen of a span is not a failure: "monitors:1,2" still finds monitor 1 and fills
  // it. The single preset "monitors:2" above has nothing left and fails.
  monitors.pop_back();
  app.update(message::EnterFullscreen{});
  ASSERT_EQ(windows.placed.size(), 1u);
  EXPECT_EQ(windows.placed[0], (PixelRect{0, 0, 1920, 1080})) << "a span covers the monitor that is left";
}

TEST_F(Fullscreen, AFailedRestoreIsShownAndForgetsThePlacement) {
  app.update(message::EnterFullscreen{});
  windows.refuse_restore = true;
  app.update(message::RestoreWindow{});
  EXPECT_EQ(app.status_text.value_or(""), "Restore failed: the system rejected the restored window placement");
  // The refused restore left the window where it was, so the app must still count as fullscreen.
  EXPECT_TRUE(app.fullscreen_active);
  windows.refuse_restore = false;
  app.update(message::RestoreWindow{});
  EXPECT_EQ(windows.restored.size(), 1u);
}

TEST_F(Fullscreen, NextDisplayStepsThroughTheSingleMonitors) {
  monitors.push_back(screen("THIRD", 3840));
  // Plugging in a screen does not refresh the presets by itself, so the list is rebuilt here.
  app.monitor_presets = preset_choices(app.ui_text, enumerate_monitors());
  struct Case {
    std::optional<PixelRect> window;
    std::string current;
    std::string next;
  };
  // The screen under the window decides first: 100 lies on display 1, so 2 follows, and 3900 lies
  // on display 3, so it wraps to 1. With no window rectangle, or one off every screen such as
  // 9000, the current target decides: 2 leads to 3, 3 wraps to 1, and "all" starts at 1.
  const Case cases[] = {
      {PixelRect{100, 0, 900, 500}, "all", "monitors:2"},
      {PixelRect{1920, 0, 3840, 1080}, "all", "monitors:3"},
      {PixelRect{3900, 0, 4000, 100}, "monitors:1", "monitors:1"},
      {std::nullopt, "all", "monitors:1"},
      {PixelRect{9000, 0, 9100, 100}, "monitors:2", "monitors:3"},
      {std::nullopt, "monitors:3", "monitors:1"},
  };
  for (const Case& c : cases) {
    windows.program_rect = c.window;
    choose(c.current);
    // The message changes the target and hands back a ready EnterFullscreen; the placement itself
    // happens when that message is processed.
    Task task = app.update(message::NextDisplay{});
    EXPECT_EQ(app.fullscreen_target.key, c.next) << c.current;
    const auto* ready = std::get_if<task::Ready>(&task.kind);
    ASSERT_NE(ready, nullptr);
    EXPECT_TRUE(std::holds_alternative<message::EnterFullscreen>(*ready->message));
  }
  monitors.clear();
  app.monitor_presets = preset_choices(app.ui_text, enumerate_monitors());
  // Without monitors there is no single display to step to, so no task follows.
  EXPECT_TRUE(app.update(message::NextDisplay{}).is_none());
}

// It is the change to maximised that counts, not the state. The check right after it asks for
// nothing, and a new request needs a check in between that saw the window not maximised.
TEST_F(Fullscreen, AMaximiseBecomesOneFullscreen) {
  const auto enters = [&](Task task) {
    const auto* ready = std::get_if<task::Ready>(&task.kind);
    return ready && std::holds_alternative<message::EnterFullscreen>(*ready->message);
  };
  windows.maximized = true;
  EXPECT_TRUE(enters(app.update(message::CheckMaximized{})));
  EXPECT_FALSE(enters(app.update(message::CheckMaximized{})));
  windows.maximized = false;
  EXPECT_FALSE(enters(app.update(message::CheckMaximized{})));
  windows.maximized = true;
  EXPECT_TRUE(enters(app.update(message::CheckMaximized{})));
}

// The 1:1 panel is opened after the main window has stopped moving. EnterFullscreen sets
// place_after_hold and returns no task; ticks one and two count the hold down, and tick three
// returns the task that opens the panel.
TEST_F(Fullscreen, TheWindowRequestsOfTheStartWaitForTheFullscreenToSettle) {
  const auto opens_panel = [](const Task& task) {
    const auto* action = std::get_if<task::WindowAction>(&task.kind);
    return action && action->op == task::WindowOp::OpenPanel;
  };
  choose("monitors:1");
  EXPECT_TRUE(app.update(message::EnterFullscreen{}).is_none());
  EXPECT_TRUE(app.place_after_hold);
  EXPECT_TRUE(app.update(message::StartupTick{}).is_none());
  EXPECT_TRUE(app.update(message::StartupTick{}).is_none());
  EXPECT_TRUE(opens_panel(app.update(message::StartupTick{}))) << "the third frame ends the settling";
  EXPECT_FALSE(app.place_after_hold);
  EXPECT_FALSE(app.startup_place_windows);
  EXPECT_TRUE(app.one_to_one_window.has_value());

  // A failed fullscreen serves them at once.
  TearDown();
  // A new boot brings back the start-up window requests, which the first half of the test has used
  // up.
  SetUp();
  // With no monitor the fullscreen fails, so there is no hold to wait for and the panel must open
  // from this same message.
  monitors.clear();
  EXPECT_TRUE(opens_panel(app.update(message::EnterFullscreen{})));
}

TEST_F(Fullscreen, StartUpAttemptsStopAtThirtyOrAtTheFirstSuccess) {
  // The fixture boots with start_fullscreen off, so the count is set to 0 by hand to allow the
  // attempts.
  app.startup_tick_count = 0;
  app.main_hwnd.reset();
  // Without a window handle every attempt fails. The count rises with the ticks and stays at 30,
  // so the last ten of the forty change nothing.
  for (int i = 0; i < 40; ++i) app.update(message::StartupTick{});
  EXPECT_EQ(app.startup_tick_count, 30);
  EXPECT_TRUE(windows.placed.empty());

  app.startup_tick_count = 0;
  app.main_hwnd = kMain;
  app.update(message::StartupTick{});
  EXPECT_EQ(windows.placed.size(), 1u);
  EXPECT_TRUE(app.fullscreen_active);
  // The first success jumps the count to 255, which ends the attempts and leaves further placing
  // to the hold of three frames.
  EXPECT_EQ(app.startup_tick_count, 255);
  EXPECT_EQ(app.fullscreen_hold, 3u);
}

}  // namespace
}  // namespace vorn::previewer
