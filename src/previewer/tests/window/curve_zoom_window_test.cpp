// A circle zoomed into with the wheel in the real window is drawn as a circle: every pixel drawn lies
// as close to the true circle as a one-pixel line whose chords pass within half a pixel of it can lie,
// and the true circle through the view is drawn all along. At the fit its stored chords are drawn.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include <unistd.h>

#include "entities/records.hpp"
#include "io/dxf/writer/dxf_writer.hpp"
#include "previewer/qt/main_window.hpp"
#include "scene/pipeline/gl/drawing_area.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

class CurveZoomWindow : public ShellWindow {};

struct CircleOnScreen {
  double largest_gap = 0.0;     // farthest drawn pixel centre from the true circle, in pixels
  std::size_t drawn = 0;        // drawn pixels
  std::size_t samples = 0;      // points of the true circle inside the view, two pixels apart
  std::size_t uncovered = 0;    // of them, those with no drawn pixel within a pixel
};

// The drawn pixels of a frame (unlike its most common colour, the background) within a band of 30
// pixels about the circle of that centre and radius in the frame's pixels (the pointer's cross and
// the prompt lie beyond it), against the circle.
CircleOnScreen compare_with_circle(const QImage& frame, double cx, double cy, double radius) {
  std::map<QRgb, int> counts;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) ++counts[frame.pixel(x, y)];
  const QRgb background =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
  const auto drawn_at = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < frame.width() && y < frame.height() && frame.pixel(x, y) != background;
  };
  CircleOnScreen out;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) {
      const double gap = std::fabs(std::hypot(x + 0.5 - cx, y + 0.5 - cy) - radius);
      if (!drawn_at(x, y) || gap > 30.0) continue;
      ++out.drawn;
      out.largest_gap = std::max(out.largest_gap, gap);
    }
  const int steps = static_cast<int>(2.0 * M_PI * radius / 2.0);
  for (int k = 0; k < steps; ++k) {
    const double a = 2.0 * M_PI * k / steps;
    const double px = cx + radius * std::cos(a), py = cy + radius * std::sin(a);
    // Clear of the frame's edges, where the line's pixels may lie outside.
    if (px < 2 || py < 2 || px > frame.width() - 2 || py > frame.height() - 2) continue;
    ++out.samples;
    bool near = false;
    for (int dy = -1; dy <= 1 && !near; ++dy)
      for (int dx = -1; dx <= 1 && !near; ++dx) {
        const int x = static_cast<int>(std::floor(px)) + dx, y = static_cast<int>(std::floor(py)) + dy;
        near = drawn_at(x, y) && std::hypot(x + 0.5 - px, y + 0.5 - py) <= 1.0 + 1e-9;
      }
    out.uncovered += near ? 0 : 1;
  }
  return out;
}

TEST_F(CurveZoomWindow, ACircleZoomedIntoIsDrawnWithinHalfAPixelOfTheCurve) {
  // One circle of radius 100: the fit shows it about as high as the window, its 32 stored chords
  // a few pixels inside the curve at their middles.
  const fs::path folder = fs::temp_directory_path() / ("vorn-curve-zoom-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path file = folder / "one_circle.dxf";
  {
    zaruziru::Document document;
    zaruziru::Circle circle;
    circle.center = {0.0, 0.0, 0.0};
    circle.radius = 100.0;
    ASSERT_TRUE(document.add_entity(circle));
    ASSERT_TRUE(zaruziru::write_dxf(zaruziru::DxfWriter{document, false}, file).has_value());
  }
  ShownDrawing shown(file);
  ASSERT_FALSE(HasFailure());
  ShellRuntime& runtime = shown.runtime;
  pipeline::DrawingArea* area = shown.area;
  const auto settle = [&] { shown.settle(); };
  settle();

  const auto circle_now = [&] {
    const auto centre = screen_point(runtime, {0, 0, 0});
    const auto edge = screen_point(runtime, {100, 0, 0});
    EXPECT_TRUE(centre && edge);
    const double cx = centre ? (*centre)[0] : 0.0, cy = centre ? (*centre)[1] : 0.0;
    const double r = edge ? std::hypot((*edge)[0] - cx, (*edge)[1] - cy) : 0.0;
    return std::array<double, 3>{cx, cy, r};
  };
  move_pointer_to(runtime, area, QPoint(20, 20));
  settle();
  const auto [fit_x, fit_y, fit_r] = circle_now();
  const QImage fit_frame = shown_drawing(runtime);
  if (std::getenv("VORN_VIEW_DEBUG")) fit_frame.save(QString::fromStdString((folder / "../curve_zoom_fit.png").string()));
  const CircleOnScreen at_fit = compare_with_circle(fit_frame, fit_x, fit_y, fit_r);
  // The stored chords, r (1 - cos(pi / 32)) inside the curve at their middles.
  const double stored_gap = fit_r * (1.0 - std::cos(M_PI / 32.0));
  ASSERT_GT(stored_gap, 1.5) << "the window is too small for the test";
  EXPECT_GT(at_fit.largest_gap, stored_gap - 1.0) << "the fit does not draw the stored chords";

  // Six notches in at the circle's right-hand point: the arc runs through the view, about 1,600
  // pixels across, where its stored chords would pass 4 pixels inside it.
  const QPoint pointer(static_cast<int>(fit_x + fit_r), static_cast<int>(fit_y));
  move_pointer_to(runtime, area, pointer);
  turn_wheel(area, pointer, 6, 30ms);
  // The pointer's cross away from the arc.
  move_pointer_to(runtime, area, QPoint(60, 60));
  settle();
  const auto [cx, cy, r] = circle_now();
  ASSERT_GT(r, 1.5 * fit_r) << "the wheel did not zoom";
  std::printf("radius at the fit %.1f px (largest gap %.2f px), zoomed %.1f px\n", fit_r, at_fit.largest_gap, r);
  const QImage zoomed_frame = shown_drawing(runtime);
  if (std::getenv("VORN_VIEW_DEBUG")) zoomed_frame.save(QString::fromStdString((folder / "../curve_zoom.png").string()));
  const CircleOnScreen zoomed = compare_with_circle(zoomed_frame, cx, cy, r);
  ASSERT_GT(zoomed.samples, 200u);
  ASSERT_GT(zoomed.drawn, zoomed.samples);
  // A pixel of a one-pixel line lies within half the width and half the pixel's diagonal of the
  // segment, and the segment within half a pixel of the curve.
  EXPECT_LE(zoomed.largest_gap, 0.5 + 0.5 + std::sqrt(0.5)) << "stored chords would pass "
                                                             << r * (1.0 - std::cos(M_PI / 32.0)) << " pixels inside";
  EXPECT_EQ(zoomed.uncovered, 0u) << "of " << zoomed.samples << " points of the true circle";
  std::error_code ec;
  fs::remove_all(folder, ec);
}

}  // namespace
}  // namespace vorn::previewer
