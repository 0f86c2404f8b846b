// The snap marker and the selection rectangle as the drawing area's overlay layer paints them: the
// pixels show the glyphs and colours.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include <vector>

#include "snap/qt/snap_overlay.hpp"

namespace vorn::snap {
namespace {

// One frame of the overlay as the drawing area's top layer paints it, over the drawing's grey.
QImage shot(const SnapOverlayState& state) {
  QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(128, 128, 128));
  QPainter painter(&image);
  draw_snap_overlay(painter, state);
  painter.end();
  return image;
}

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

TEST(SnapOverlay, WindowSelectionIsBlueAndSolid) {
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

TEST(SnapOverlay, CrossingSelectionIsGreenAndDashed) {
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

TEST(SnapOverlay, SnapMarkersShowTheirGlyphs) {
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
  // Without a snap and without a drag the overlay paints nothing.
  const QImage empty = shot({});
  for (int y = 0; y < 300; y += 7)
    for (int x = 0; x < 400; x += 7) expect_rgb(empty, x, y, 128, 128, 128, 0);
}

}  // namespace
}  // namespace vorn::snap
