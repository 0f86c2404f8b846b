// The snap marker and the selection rectangle over the GL drawing area in a real window: the pixels
// read back show the glyphs and colours.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <cstdlib>

#include "scene/pipeline/gl/drawing_area.hpp"
#include "snap/qt/snap_overlay.hpp"

namespace vorn::snap {
namespace {

QApplication& overlay_application() {
  static QApplication* app = [] {
    static int argc = 1;
    static char name[] = "snap_overlay_tests";
    static char* argv[] = {name, nullptr};
    pipeline::prepare_gl_application();
    return new QApplication(argc, argv);
  }();
  return *app;
}

// A window whose drawing area clears to grey, with the overlay over it.
class OverlayWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    overlay_application();
    window_ = std::make_unique<QWidget>();
    window_->resize(400, 300);
    area_ = new pipeline::DrawingArea(window_.get());
    area_->setGeometry(0, 0, 400, 300);
    area_->set_frame_source({{}, [] {
                               pipeline::RenderFrame frame;
                               frame.bg_color = {0.5f, 0.5f, 0.5f, 1.0f};
                               return frame;
                             }});
    overlay_ = new SnapOverlayWidget(area_);
    window_->show();
  }

  QImage shot(const SnapOverlayState& state) {
    overlay_->set_state(state);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    return window_->grab().toImage();
  }

  std::unique_ptr<QWidget> window_;
  pipeline::DrawingArea* area_ = nullptr;
  SnapOverlayWidget* overlay_ = nullptr;
};

void expect_rgb(const QImage& image, int x, int y, int r, int g, int b, int tolerance = 3) {
  const QColor c = image.pixelColor(x, y);
  EXPECT_NEAR(c.red(), r, tolerance) << x << "," << y << " " << c.name().toStdString();
  EXPECT_NEAR(c.green(), g, tolerance) << x << "," << y << " " << c.name().toStdString();
  EXPECT_NEAR(c.blue(), b, tolerance) << x << "," << y << " " << c.name().toStdString();
}

SnapResult snap_at(SnapMode mode, float x, float y) {
  SnapResult r;
  r.mode = mode;
  r.screen = {x, y};
  return r;
}

TEST_F(OverlayWindow, WindowSelectionIsBlueAndSolid) {
  if (area_->failure()) GTEST_SKIP() << *area_->failure();
  SnapOverlayState state;
  state.drag_box = std::array<float, 4>{50.5f, 40.5f, 200, 100};
  const QImage image = shot(state);
  ASSERT_FALSE(image.isNull());
  // Outside: the drawing's grey; inside: blue at alpha 0.12 over it; the edge: the stroke colour,
  // unbroken along the top.
  expect_rgb(image, 20, 20, 128, 128, 128);
  expect_rgb(image, 150, 90, 119, 128, 143);
  for (int x = 60; x < 240; x += 3) expect_rgb(image, x, 40, 51, 128, 255, 6);
  expect_rgb(image, 50, 90, 51, 128, 255, 6);
}

TEST_F(OverlayWindow, CrossingSelectionIsGreenAndDashed) {
  if (area_->failure()) GTEST_SKIP() << *area_->failure();
  SnapOverlayState state;
  state.drag_box = std::array<float, 4>{50.5f, 40.5f, 200, 100};
  state.crossing = true;
  const QImage image = shot(state);
  expect_rgb(image, 150, 90, 113, 136, 113);
  // Along the top edge from its left corner: 6 px of stroke, then 4 px of gap, repeating.
  for (int dash = 0; dash < 5; ++dash) {
    const int x0 = 50 + dash * 10;
    EXPECT_GT(image.pixelColor(x0 + 3, 40).green(), 180) << dash;
    EXPECT_LT(image.pixelColor(x0 + 8, 40).green(), 150) << dash;
  }
}

TEST_F(OverlayWindow, SnapMarkersShowTheirGlyphs) {
  if (area_->failure()) GTEST_SKIP() << *area_->failure();
  struct Case {
    SnapMode mode;
    std::vector<std::array<int, 2>> stroke;  // pixels under the glyph's stroke, from (200.5, 150.5)
    std::vector<std::array<int, 2>> clear;   // pixels it leaves alone
  };
  const Case cases[] = {
      {SnapMode::Endpoint, {{-5, 0}, {4, 0}, {0, -5}, {0, 4}}, {{0, 0}, {-8, 0}}},
      {SnapMode::Center, {{-5, 0}, {4, 0}}, {{0, 0}, {-8, 0}}},
      {SnapMode::Quadrant, {{-8, 0}, {0, -8}, {7, 0}}, {{0, 0}, {-5, -5}}},
      {SnapMode::Intersection, {{0, 0}, {-6, -6}, {5, 5}, {-6, 5}}, {{0, -5}, {-5, 0}}},
      {SnapMode::Insertion, {{-6, 0}, {5, 0}, {-3, 0}, {2, 0}}, {{0, 0}, {-8, 0}}},
      {SnapMode::Grid, {{-5, 0}, {4, 0}}, {{0, 0}}},
  };
  for (const auto& c : cases) {
    SnapOverlayState state;
    state.snap = snap_at(c.mode, 200.5f, 150.5f);
    const QImage image = shot(state);
    for (const auto& p : c.stroke) {
      const QColor colour = image.pixelColor(200 + p[0], 150 + p[1]);
      EXPECT_GT(colour.green(), 150) << static_cast<int>(c.mode) << " at " << p[0] << "," << p[1];
      EXPECT_LT(colour.red(), 90) << static_cast<int>(c.mode) << " at " << p[0] << "," << p[1];
    }
    for (const auto& p : c.clear) expect_rgb(image, 200 + p[0], 150 + p[1], 128, 128, 128);
  }
  // Without a snap and without a drag the overlay is hidden.
  const QImage empty = shot({});
  EXPECT_FALSE(overlay_->isVisible());
  expect_rgb(empty, 200, 150, 128, 128, 128);
}

}  // namespace
}  // namespace vorn::snap
