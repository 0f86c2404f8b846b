// The overlays of the drawing area in a real window: the prompt line in the bottom-left corner, the
// loading card over a dimmed area while a drawing is opened, the mosaic separators, the rubber band
// of a selection window.
#include <gtest/gtest.h>

#include "panels_window_fixture.hpp"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>

#include "previewer/qt/main_area_layers.hpp"
#include "scene/pipeline/gl/drawing_area.hpp"

namespace vorn::previewer::panels {
namespace {

namespace fs = std::filesystem;

class MainAreaLayersTest : public ::vorn::previewer::panels::window_tests::PanelsWindowTest {
 protected:
  void SetUp() override {
    if (!enter_test_folder("vorn-layers-"))
      GTEST_FAIL() << "these tests need an X display (scripts/test starts Xvfb)";
  }
};

PreviewerApp english_app() {
  DisplayCalibration settings;
  settings.start_fullscreen = false;
  settings.language = "en";
  PreviewerApp app = PreviewerApp::boot_with(settings, std::nullopt).first;
  app.ui_text.current_language = "en";
  return app;
}

int count_colour(const QImage& image, QColor colour, QRect where, int tolerance = 24) {
  int n = 0;
  for (int y = where.top(); y <= where.bottom(); ++y) {
    for (int x = where.left(); x <= where.right(); ++x) {
      const QColor p = image.pixelColor(x, y);
      if (std::abs(p.red() - colour.red()) + std::abs(p.green() - colour.green()) +
              std::abs(p.blue() - colour.blue()) <= tolerance) {
        ++n;
      }
    }
  }
  return n;
}

// The layers over a stand-in for the drawing area, of one colour, shown.
MainAreaLayers* layers_over(QWidget& area, QSize size, QColor background) {
  area.resize(size);
  area.setAutoFillBackground(true);
  QPalette palette = area.palette();
  palette.setColor(QPalette::Window, background);
  area.setPalette(palette);
  auto* layers = new MainAreaLayers(&area);
  area.show();
  return layers;
}

// The rows of a region that hold a pixel brighter than `level`: the height of light text on a dark box.
int light_rows(const QImage& image, QRect where, int level) {
  int top = -1, bottom = -1;
  for (int y = where.top(); y <= where.bottom(); ++y) {
    for (int x = where.left(); x <= where.right(); ++x) {
      if (qGray(image.pixel(x, y)) > level) {
        if (top < 0) top = y;
        bottom = y;
        break;
      }
    }
  }
  return top < 0 ? 0 : bottom - top + 1;
}

// A Tibetan prompt is drawn in the panels' Tibetan face, large enough to read: its letters, marks
// above and below included, as tall as a Latin prompt's line at the least.
TEST_F(MainAreaLayersTest, ATibetanPromptIsDrawnLargeEnoughToRead) {
  QWidget area;
  MainAreaLayers* layers = layers_over(area, QSize(900, 600), QColor(20, 20, 20));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  const auto prompt_height = [&](const char* language) {
    PreviewerApp app = english_app();
    app.ui_text.current_language = language;
    layers->sync(app);
    layers->update();
    QTest::qWait(50);
    return light_rows(area.grab().toImage(), QRect(10, 500, 300, 96), 150);
  };
  const int latin = prompt_height("en");
  const int tibetan = prompt_height("bo");
  EXPECT_EQ(layers->prompt(), "དངོས་པོ་འདེམས།");
  EXPECT_GE(latin, 9);
  EXPECT_GE(tibetan, latin + 6) << "Latin " << latin << " px, Tibetan " << tibetan << " px";
}

TEST_F(MainAreaLayersTest, PromptLoadingCardAndMosaic) {
  QWidget area;
  MainAreaLayers* layers = layers_over(area, QSize(900, 600), QColor(20, 20, 20));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  EXPECT_EQ(layers->size(), area.size());

  PreviewerApp app = english_app();
  layers->sync(app);
  EXPECT_EQ(layers->prompt(), "Select objects:");
  EXPECT_FALSE(layers->loading().has_value());
  QImage idle = area.grab().toImage();
  // The prompt box: its dark background in the bottom-left corner, 8 pixels from the edges.
  EXPECT_GT(count_colour(idle, QColor(14, 18, 23), QRect(8, 560, 40, 30), 12), 50);
  EXPECT_EQ(count_colour(idle, QColor(14, 18, 23), QRect(0, 594, 6, 5), 6), 0);

  // A drawing being opened: the card with its title, the file line and the phase.
  const fs::path file = home_ / "hall.dwg";
  {
    std::ofstream out(file, std::ios::binary);
    out << std::string(2048, 'x');
  }
  auto progress = std::make_shared<io::LoadProgress>();
  progress->update(0, 1, 2, 4600);
  app.load_status = load_status::Loading{file, progress};
  layers->sync(app);
  ASSERT_TRUE(layers->loading().has_value());
  EXPECT_EQ(layers->loading()->title, "Opening file");
  EXPECT_EQ(layers->loading()->file_line, "hall.dwg  (2.0 KB)");
  EXPECT_EQ(layers->loading()->percent, 0.0f) << "the shown value starts at 0 and eases";
  QTest::qWait(400);
  layers->sync(app);
  EXPECT_GT(layers->loading()->percent, 20.0f);
  EXPECT_LE(layers->loading()->percent, 46.0f);
  EXPECT_TRUE(layers->loading()->phase_line.starts_with("Loading references…  ")) << layers->loading()->phase_line;
  const QImage loading = area.grab().toImage();
  loading.save(QDir::tempPath() + "/vorn-loading-overlay.png");
  // The backdrop dims the corners; the card's middle differs from them.
  EXPECT_NE(loading.pixelColor(3, 3), idle.pixelColor(3, 3));
  EXPECT_NE(loading.pixelColor(450, 300), loading.pixelColor(3, 3));

  // A 1 x 3 mosaic: two vertical separators in the separator colour.
  app.load_status = load_status::Idle{};
  app.views.view.mosaic_rows = 1;
  app.views.view.mosaic_cols = 3;
  layers->sync(app);
  const QImage mosaic = area.grab().toImage();
  EXPECT_GT(count_colour(mosaic, QColor(255, 96, 40), QRect(299, 100, 2, 300), 40), 200);
  EXPECT_GT(count_colour(mosaic, QColor(255, 96, 40), QRect(599, 100, 2, 300), 40), 200);
  EXPECT_EQ(count_colour(mosaic, QColor(255, 96, 40), QRect(100, 299, 100, 2), 40), 0);
}

TEST_F(MainAreaLayersTest, SelectionWindowsShowTheirRubberBand) {
  QWidget area;
  MainAreaLayers* layers = layers_over(area, QSize(600, 400), QColor(0, 0, 0));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));

  // The band's outline runs along x = 100.5 and x = 400.5 from y = 100.5 to y = 300.5, so that the
  // stroke covers the pixels of column 100 whole.
  const QRect left_edge(99, 120, 3, 160), inside(150, 150, 200, 100);
  const QColor window_blue(51, 128, 255), crossing_green(0, 199, 0);
  const auto edge_rows = [&](const QImage& image, QColor colour) {
    int rows = 0;
    for (int y = left_edge.top(); y <= left_edge.bottom(); ++y) {
      if (count_colour(image, colour, QRect(left_edge.left(), y, left_edge.width(), 1), 60) > 0) ++rows;
    }
    return rows;
  };

  PreviewerApp app = english_app();
  app.update(message::WindowEvent{WindowEvent{WindowEventKind::Resized, {600.0f, 400.0f}, {}, {}}, app.main_window});
  layers->sync(app);
  const QImage idle = area.grab().toImage();
  EXPECT_EQ(edge_rows(idle, window_blue), 0);
  EXPECT_FALSE(layers->selection().has_value());

  // A window dragged from left to right: blue, filled faintly, a solid outline.
  app.update(message::CursorMoved{app.main_window, {100.5f, 100.5f}});
  app.update(message::CanvasEvent{});
  ASSERT_TRUE(app.selection_corner.has_value());
  app.update(message::CursorMoved{app.main_window, {400.5f, 300.5f}});
  layers->sync(app);
  ASSERT_TRUE(layers->selection().has_value());
  EXPECT_FALSE(layers->selection()->crossing);
  const QImage window = area.grab().toImage();
  window.save(QDir::tempPath() + "/vorn-window-selection.png");
  EXPECT_EQ(edge_rows(window, window_blue), left_edge.height()) << "a solid outline has no gaps";
  EXPECT_EQ(edge_rows(window, crossing_green), 0);
  // The fill: blue at alpha 0.12 over black.
  const QColor fill = window.pixelColor(250, 200);
  EXPECT_NEAR(fill.blue(), 31, 6);
  EXPECT_NEAR(fill.red(), 6, 6);
  EXPECT_EQ(window.pixelColor(50, 50), idle.pixelColor(50, 50)) << "nothing outside the band";

  // The same window dragged from right to left: green and dashed, 6 on and 4 off.
  app.update(message::CanvasEvent{});
  EXPECT_FALSE(app.selection_band.has_value());
  app.update(message::CursorMoved{app.main_window, {400.5f, 100.5f}});
  app.update(message::CanvasEvent{});
  app.update(message::CursorMoved{app.main_window, {100.5f, 300.5f}});
  layers->sync(app);
  ASSERT_TRUE(layers->selection().has_value());
  EXPECT_TRUE(layers->selection()->crossing);
  const QImage crossing = area.grab().toImage();
  crossing.save(QDir::tempPath() + "/vorn-crossing-selection.png");
  const int dashed = edge_rows(crossing, crossing_green);
  EXPECT_GT(dashed, left_edge.height() / 2);  // 6 of every 10 rows
  EXPECT_LT(dashed, left_edge.height() - left_edge.height() / 5) << "a dashed outline has gaps";
  EXPECT_EQ(edge_rows(crossing, window_blue), 0);

  // The text pick's own window shows its band; the second press ends it and the band goes.
  app.update(message::CanvasEvent{});
  app.text_pick_active = true;
  app.text_window.corner = Size2{100.5f, 100.5f};
  app.update(message::CursorMoved{app.main_window, {400.5f, 300.5f}});
  layers->sync(app);
  ASSERT_TRUE(layers->selection().has_value());
  EXPECT_EQ(edge_rows(area.grab().toImage(), window_blue), left_edge.height());
  app.text_window = {};
  layers->sync(app);
  EXPECT_FALSE(layers->selection().has_value());
  EXPECT_EQ(edge_rows(area.grab().toImage(), window_blue), 0);
}

}  // namespace
}  // namespace vorn::previewer::panels
