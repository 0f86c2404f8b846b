// The overlays of the drawing area in a real window: the prompt line in the bottom-left corner, the
// loading card over a dimmed area while a drawing is opened, the mosaic separators.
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

#include "previewer/panels/main_area/main_area_layers.hpp"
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

TEST_F(MainAreaLayersTest, PromptLoadingCardAndMosaic) {
  QWidget area;
  area.resize(900, 600);
  area.setAutoFillBackground(true);
  QPalette palette = area.palette();
  palette.setColor(QPalette::Window, QColor(20, 20, 20));
  area.setPalette(palette);
  auto* layers = new MainAreaLayers(&area);
  area.show();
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

}  // namespace
}  // namespace vorn::previewer::panels
