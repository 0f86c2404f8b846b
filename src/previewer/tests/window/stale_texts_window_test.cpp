// What the window says belongs to what it shows now: the Circuit tab's report of one drawing goes
// when another is opened, the report of the true-size view goes with a fit that leaves it, and while
// an anchor is picked the prompt line asks for the anchor, as the status does.
#include <gtest/gtest.h>

#include <string>

#include <QLabel>
#include <QPushButton>

#include "previewer/qt/main_area_layers.hpp"
#include "previewer/qt/main_window.hpp"
#include "previewer/qt/shell_runtime.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

class StaleTexts : public ShellWindow {
 protected:
  static DisplayCalibration english() {
    DisplayCalibration settings = settings_with_the_panel_aside();
    settings.language = "en";
    return settings;
  }
  // The texts the 1:1 window's status boxes show.
  static std::vector<std::string> panel_statuses(ShellRuntime& runtime) {
    std::vector<std::string> shown;
    if (QWidget* panel = runtime.one_to_one_window())
      for (QLabel* label : panel->findChildren<QLabel*>(QStringLiteral("panel.status")))
        if (label->isVisible()) shown.push_back(label->text().toStdString());
    return shown;
  }
  // The prompt line at the drawing area's bottom, as the area shows it.
  static std::string prompt_line(ShellRuntime& runtime) {
    // The layer has no meta-object of its own: it is told from the area's other children by its type.
    for (QObject* child : runtime.window()->drawing_area()->children())
      if (auto* layers = dynamic_cast<panels::MainAreaLayers*>(child)) return layers->prompt();
    return {};
  }
  static std::string status_line(ShellRuntime& runtime) {
    auto* line = runtime.window()->findChild<QLabel*>("main.statusLine");
    return line && line->isVisible() ? line->text().toStdString() : std::string();
  }
};

TEST_F(StaleTexts, TheCircuitTabForgetsTheDrawingBeforeTheOneOpened) {
  ShellRuntime runtime(kExample, english());
  wait_loaded_with_panel(runtime);
  if (HasFatalFailure()) return;
  QPushButton* fetch = button_of_tab(runtime, "tab.circuit", "circuit.fetchInfo");
  ASSERT_NE(fetch, nullptr);
  QTest::mouseClick(fetch, Qt::LeftButton);
  ASSERT_TRUE(wait_for([&] { return runtime.state().circuit_panel.status.has_value(); }, 10s));
  const std::string report = *runtime.state().circuit_panel.status;
  ASSERT_TRUE(wait_for([&] { return !panel_statuses(runtime).empty(); }, 5s)) << "the tab does not show its report";

  const fs::path other = entities_drawing("other.dxf", "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n100\n21\n50\n31\n0\n");
  runtime.deliver(message::OpenPath{other});
  ASSERT_TRUE(wait_for(
      [&] {
        const auto* loaded = std::get_if<load_status::Loaded>(&runtime.state().load_status);
        return loaded && loaded->path == other;
      },
      60s));
  QTest::qWait(300);
  EXPECT_FALSE(runtime.state().circuit_panel.status.has_value()) << *runtime.state().circuit_panel.status;
  EXPECT_TRUE(runtime.state().circuit_panel.rows.empty());
  for (const std::string& shown : panel_statuses(runtime)) EXPECT_NE(shown, report) << "the tab still reports the drawing before";
}

TEST_F(StaleTexts, AFitAfterAPickedAnchorTakesTheTrueSizeReportAway) {
  ShellRuntime runtime(kExample, english());
  wait_loaded_with_panel(runtime);
  if (HasFatalFailure()) return;
  QPushButton* pick = button_of_tab(runtime, "tab.oneToOne", "position.pick");
  ASSERT_NE(pick, nullptr);
  QTest::mouseClick(pick, Qt::LeftButton);
  ASSERT_TRUE(wait_for([&] { return runtime.state().position_pick_active; }, 10s));
  const std::string asks = runtime.state().ui_text.get("message.pickPrompt");
  ASSERT_EQ(asks, "Pick an anchor point in the drawing…");
  // Both lines ask for the anchor point.
  EXPECT_TRUE(wait_for([&] { return status_line(runtime) == asks; }, 5s)) << status_line(runtime);
  EXPECT_TRUE(wait_for([&] { return prompt_line(runtime) == asks; }, 5s)) << prompt_line(runtime);

  runtime.window()->activateWindow();
  ASSERT_TRUE(click_drawing_area_middle(runtime));
  ASSERT_TRUE(wait_for([&] { return !runtime.state().position_pick_active; }, 10s));
  const std::string active = runtime.state().status_text.value_or("");
  ASSERT_EQ(active.rfind("1:1 active · ", 0), 0u) << active;
  EXPECT_TRUE(wait_for([&] { return status_line(runtime) == active; }, 5s));
  EXPECT_EQ(prompt_line(runtime), "Select objects:");

  // A middle double click fits the drawing: the view is no longer at true size.
  QWidget* area = runtime.window()->drawing_area();
  const QPoint middle(area->width() / 2, area->height() / 2);
  const float at_true_size = runtime.state().views.world_per_pixel;
  QTest::mouseClick(area, Qt::MiddleButton, {}, middle);
  QTest::mouseClick(area, Qt::MiddleButton, {}, middle, 60);
  ASSERT_TRUE(wait_for([&] { return runtime.state().views.world_per_pixel != at_true_size; }, 10s)) << "no fit";
  EXPECT_TRUE(wait_for([&] { return status_line(runtime).empty(); }, 5s)) << "the status line still says " << status_line(runtime);
  EXPECT_FALSE(runtime.state().status_text.has_value()) << *runtime.state().status_text;
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));
  for (const std::string& shown : panel_statuses(runtime)) EXPECT_NE(shown, active) << "the 1:1 tab still reports the true size";
}

}  // namespace
}  // namespace vorn::previewer
