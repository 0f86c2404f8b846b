// The side panel in a real window: the tab bar by mask, the active tab's content, the header's
// quit label, the messages its controls send, and its measured size.
#include <gtest/gtest.h>

#include "panels_window_fixture.hpp"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "previewer/panel_tabs.hpp"
#include "previewer/qt/side_panel_widget.hpp"
#include "scene/pipeline/gl/drawing_area.hpp"

namespace vorn::previewer::panels {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class SidePanelWindow : public ::vorn::previewer::panels::window_tests::PanelsWindowTest {
 protected:
  void SetUp() override {
    if (!enter_test_folder("vorn-side-panel-"))
      GTEST_FAIL() << "these tests need an X display (scripts/test starts Xvfb)";
  }
};

PreviewerApp app_in(const char* language) {
  DisplayCalibration settings;
  settings.start_fullscreen = false;
  settings.language = language;
  PreviewerApp app = PreviewerApp::boot_with(settings, std::nullopt).first;
  app.ui_text.current_language = language;
  return app;
}

std::vector<std::string> tab_texts(SidePanel& panel) {
  std::vector<std::string> out;
  for (const PanelTabEntry& entry : kPanelTabs) {
    if (auto* l = panel.findChild<QLabel*>(QString::fromLatin1(entry.label_key.data(), entry.label_key.size()))) {
      out.push_back(l->text().toStdString());
    }
  }
  return out;
}

TEST_F(SidePanelWindow, TabsContentMessagesAndSize) {
  std::vector<PreviewerMessage> sent;
  SidePanel panel([&](PreviewerMessage m) { sent.push_back(std::move(m)); });
  panel.resize(420, 900);
  PreviewerApp app = app_in("en");
  app.visible_panel_mask = 63;
  app.show_serial_panel = false;
  panel.sync(app);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  EXPECT_EQ(tab_texts(panel), (std::vector<std::string>{"1:1", "Path", "Circuit", "Media", "Settings"}));
  EXPECT_EQ(panel.findChild<QLabel*>("panel.title")->text().toStdString(), "TRUE-SIZE  1:1");
  EXPECT_EQ(panel.findChild<QPushButton*>("panel.quit")->text().toStdString(), "Quit");

  // Typing into the screen height sends its text; the arrows their direction.
  QLineEdit* height = panel.findChild<QLineEdit*>("scale.height");
  ASSERT_NE(height, nullptr);
  EXPECT_EQ(height->placeholderText().toStdString(), "800");
  height->clear();
  QTest::keyClicks(height, "286");
  ASSERT_FALSE(sent.empty());
  const auto* typed = std::get_if<message::MonitorHeightChanged>(&sent.back());
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->text, "286");
  QTest::mouseClick(panel.findChild<QPushButton*>("nudge.up"), Qt::LeftButton);
  const auto* nudge = std::get_if<message::Nudge>(&sent.back());
  ASSERT_NE(nudge, nullptr);
  EXPECT_EQ(nudge->direction, (std::array<double, 2>{0.0, -1.0}));
  // A single viewport with nothing expanded: the focus button is off.
  EXPECT_FALSE(panel.findChild<QPushButton*>("viewport.focusButton")->isEnabled());
  EXPECT_EQ(panel.findChild<QPushButton*>("viewport.focusButton")->text().toStdString(), "Expand active view");

  // The content reports its size; the window takes it plus the padding.
  QTest::qWait(100);
  const auto measured = std::find_if(sent.begin(), sent.end(), [](const PreviewerMessage& m) {
    return std::holds_alternative<message::OneToOneResize>(m);
  });
  ASSERT_NE(measured, sent.end());
  const float content = std::get<message::OneToOneResize>(*measured).size[1];
  EXPECT_GT(content, 300.0f);
  EXPECT_LE(panel_window_height(content), 900.0f);
  panel.grab().save(QDir::tempPath() + "/vorn-side-panel.png");

  // A click on a tab: its press, then its release, which the application takes as the tab's choice.
  sent.clear();
  QTest::mouseClick(panel.findChild<QLabel*>("tab.media"), Qt::LeftButton);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(std::get<message::TabPressed>(sent[0]).tab, static_cast<std::size_t>(PanelTab::Media));
  EXPECT_EQ(std::get<message::TabReleased>(sent[1]).tab, static_cast<std::size_t>(PanelTab::Media));

  // Mask 0x21 with Settings active: two tabs, the settings content below them.
  app.visible_panel_mask = 0x21;
  app.active_tab = PanelTab::Settings;
  app.speech_rate = -3;
  app.exit_pressed_at = std::chrono::steady_clock::now();
  panel.sync(app);
  EXPECT_EQ(tab_texts(panel), (std::vector<std::string>{"1:1", "Media"}));
  ASSERT_NE(panel.findChild<QLabel*>("settings.speechCurrent"), nullptr);
  EXPECT_EQ(panel.findChild<QLabel*>("settings.speechCurrent")->text().toStdString(), "Current speed: -3");
  EXPECT_EQ(panel.findChild<QPushButton*>("panel.quit")->text().toStdString(), "Confirm quit");

  // Chinese.
  app.ui_text.current_language = "zh-CN";
  app.visible_panel_mask = 63;
  app.show_serial_panel = true;
  app.active_tab = PanelTab::Media;
  panel.sync(app);
  EXPECT_EQ(tab_texts(panel), (std::vector<std::string>{"1:1", "路径", "回路", "多媒体", "设置", "串口"}));
  EXPECT_EQ(panel.findChild<QLabel*>("panel.title")->text().toStdString(), "真实尺寸  1:1");
  EXPECT_EQ(panel.findChild<QLineEdit*>("viewer.width")->placeholderText().toStdString(), "640");
}

}  // namespace
}  // namespace vorn::previewer::panels
