// The drawing area's toolbar and notice line in a real window: where the toolbar stands, what its
// buttons send, the tooltip under a resting pointer, and the notice line over the drawing area.
#include <gtest/gtest.h>

#include "panels_window_fixture.hpp"

#include <QTest>
#include <QVBoxLayout>

#include "previewer/qt/notice_line.hpp"
#include "previewer/qt/toolbar_widget.hpp"
#include "previewer/previewer_app.hpp"

namespace vorn::previewer::panels {
namespace {

// Sets fields of app.panels, calls sync on the toolbar or the notice line, and reads back
// geometry, visibility and text. Toolbar presses come back through a callback into `sent` and are
// never applied to the app, so the state changes only where a test assigns it. The icon test needs
// no window and inspects the pixels of a rendered image.
class ToolbarWindow : public ::vorn::previewer::panels::window_tests::PanelsWindowTest {
 protected:
  void SetUp() override {
    if (!enter_test_folder("vorn-toolbar-"))
      GTEST_FAIL() << "these tests need an X display (scripts/test starts Xvfb)";
  }
};

// Unlike english_panel_app, this leaves the panel mask and the active tab as boot_with gives them.
PreviewerApp toolbar_test_app() {
  DisplayCalibration settings;
  settings.start_fullscreen = false;
  settings.language = "en";
  PreviewerApp app = PreviewerApp::boot_with(settings, std::nullopt).first;
  app.ui_text.current_language = "en";
  return app;
}

TEST_F(ToolbarWindow, PlacedShownPressedAndExplained) {
  QWidget area;
  area.resize(800, 600);
  std::vector<PreviewerMessage> sent;
  // Declared after `area` and `sent`, so it is destroyed first: a parent widget deletes the
  // children it still has, which must not happen to an object on the stack, and the callback
  // refers to `sent`.
  ToolbarWidget toolbar(&area, [&](PreviewerMessage m) { sent.push_back(std::move(m)); });
  area.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  PreviewerApp app = toolbar_test_app();
  toolbar.sync(app);
  EXPECT_FALSE(toolbar.isVisible());

  app.panels.toolbar_visible = true;
  app.panels.toolbar_x = 700;  // beyond W - 300: flush with the right edge
  toolbar.sync(app);
  EXPECT_TRUE(toolbar.isVisible());
  // The left edge is limited to 800 - 300 = 500, so the requested 700 becomes 500.
  EXPECT_EQ(toolbar.geometry(), QRect(500, 0, 300, 48));
  ASSERT_EQ(toolbar.labels().size(), 5u);
  EXPECT_EQ(toolbar.labels()[0].toStdString(), "Open");
  EXPECT_EQ(toolbar.labels()[1].toStdString(), "Fit active view");
  EXPECT_EQ(toolbar.labels()[2].toStdString(), "Expand active view");
  EXPECT_EQ(toolbar.labels()[3].toStdString(), "1:1 Display");
  EXPECT_EQ(toolbar.labels()[4].toStdString(), "Quit");
  EXPECT_EQ(toolbar.button_rect(0), QRect(10, 6, 40, 36));
  // Buttons are 40 wide with gaps of 8, so the fifth starts at 10 + 4 * 48 = 202.
  EXPECT_EQ(toolbar.button_rect(4), QRect(202, 6, 40, 36));

  QTest::mouseClick(&toolbar, Qt::LeftButton, {}, toolbar.button_rect(0).center());
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<message::Open>(sent.back()));
  QTest::mouseClick(&toolbar, Qt::LeftButton, {}, toolbar.button_rect(2).center());
  // The exact count matters: the last message would still be Open if the disabled button had sent
  // nothing or a second Open.
  EXPECT_EQ(sent.size(), 1u) << "the expand button is disabled with one view";
  QTest::mouseClick(&toolbar, Qt::LeftButton, {}, toolbar.button_rect(3).center());
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<message::OpenOneToOneWindow>(sent.back()));
  QTest::mouseClick(&toolbar, Qt::LeftButton, {}, toolbar.button_rect(4).center());
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<message::CloseRequested>(sent.back()));

  // A pointer resting on a button shows its label under it after 350 ms.
  QTest::mouseMove(&toolbar, toolbar.button_rect(1).center());
  // Read right after the move, so a label shown without the delay fails here.
  EXPECT_FALSE(toolbar.tooltip_text());
  QTRY_VERIFY_WITH_TIMEOUT(toolbar.tooltip_text().has_value(), 2000);
  EXPECT_EQ(toolbar.tooltip_text()->toStdString(), "Fit active view");

  app.panels.toolbar_visible = false;
  toolbar.sync(app);
  EXPECT_FALSE(toolbar.isVisible());
  // The pointer has not left the button, so hiding the toolbar must itself clear the tooltip.
  EXPECT_FALSE(toolbar.tooltip_text());
}

TEST_F(ToolbarWindow, IconsTakeOneColour) {
  // Index 4 is the quit button. Pure red makes any colour kept from the SVG show up as green or
  // blue.
  const QImage icon = toolbar_icon(toolbar_buttons(PreviewerApp{})[4].icon_svg, 22.0f, {1.0f, 0.0f, 0.0f, 1.0f});
  ASSERT_EQ(icon.size(), QSize(22, 22));
  int drawn = 0;
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width(); ++x) {
      const QColor c = icon.pixelColor(x, y);
      // Fully transparent pixels show no colour; partly transparent edge pixels are still checked.
      if (c.alpha() == 0) continue;
      ++drawn;
      EXPECT_EQ(c.green(), 0);
      EXPECT_EQ(c.blue(), 0);
    }
  }
  // Without this an empty picture would pass, as the loop would have nothing to check.
  EXPECT_GT(drawn, 20) << "the cross is drawn";
}

TEST_F(ToolbarWindow, NoticeLineAboveTheDrawingArea) {
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  // Without margins the area starts at the full 600, so any height it loses below goes to the
  // notice.
  column->setContentsMargins(0, 0, 0, 0);
  auto* area = new QWidget;
  column->addWidget(area);
  auto* notice = new NoticeLine(&window);
  window.resize(800, 600);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  PreviewerApp app = toolbar_test_app();
  notice->sync(app);
  QCoreApplication::processEvents();
  EXPECT_FALSE(notice->isVisible());
  EXPECT_EQ(area->height(), 600);

  app.panels.notice_text = "keyboard-shortcuts.ini: line 1: not applied";
  notice->sync(app);
  // The layout follows through the event loop, so the height is polled instead of read once.
  QTRY_VERIFY(area->height() < 600);
  EXPECT_TRUE(notice->isVisible());
  EXPECT_EQ(notice->y(), 0);
  EXPECT_EQ(notice->text().toStdString(), "keyboard-shortcuts.ini: line 1: not applied");
  // The notice starts at y = 0, so its height is its lower edge: the area must begin there or
  // below, not underneath the notice.
  EXPECT_GE(area->y(), notice->height());
}

}  // namespace
}  // namespace vorn::previewer::panels
