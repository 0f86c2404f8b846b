// A circle (and an ellipse) zoomed into with the wheel in the real window is drawn as that curve:
// every pixel drawn lies as close to the true curve as a one-pixel line whose chords pass within half
// a pixel of it can lie, and the true curve through the view is drawn all along. At the fit its stored
// chords are drawn.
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
#include "scene/pipeline/tests/curve_on_screen.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

class CurveZoomWindow : public ShellWindow {};

using vorn::testing::CurveOnScreen;
using vorn::testing::ScreenEllipse;

// The drawn pixels of a frame (unlike its most common colour, the background) within a band of 30
// pixels about the curve (the pointer's cross and the prompt lie beyond it), against the curve.
CurveOnScreen compare_with_curve(const QImage& frame, const ScreenEllipse& curve) {
  std::map<QRgb, int> counts;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) ++counts[frame.pixel(x, y)];
  const QRgb background =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
  return vorn::testing::compare_with_curve(frame.width(), frame.height(),
                                           [&](int x, int y) { return frame.pixel(x, y) != background; }, curve);
}

// The curve of that centre and those conjugate semi-axes in the drawing, where the window shows it now.
ScreenEllipse curve_now(ShellRuntime& runtime, const std::array<double, 3>& centre, const std::array<double, 3>& u,
                        const std::array<double, 3>& v) {
  const auto c = screen_point(runtime, {centre[0], centre[1], centre[2]});
  const auto a = screen_point(runtime, {centre[0] + u[0], centre[1] + u[1], centre[2] + u[2]});
  const auto b = screen_point(runtime, {centre[0] + v[0], centre[1] + v[1], centre[2] + v[2]});
  EXPECT_TRUE(c && a && b);
  if (!c || !a || !b) return {};
  return {(*c)[0], (*c)[1], {(*a)[0] - (*c)[0], (*a)[1] - (*c)[1]}, {(*b)[0] - (*c)[0], (*b)[1] - (*c)[1]}};
}

// A drawing of the one entity, written as `name` in a folder of its own under the temporary one.
template <class Entity>
fs::path one_entity_drawing(const std::string& name, const Entity& entity) {
  const fs::path folder = fs::temp_directory_path() / ("vorn-curve-zoom-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path file = folder / name;
  zaruziru::Document document;
  EXPECT_TRUE(document.add_entity(entity));
  EXPECT_TRUE(zaruziru::write_dxf(zaruziru::DxfWriter{document, false}, file).has_value());
  return file;
}

// A curve drawing zoomed into with the wheel at a point of the curve.
struct ZoomCase {
  const char* name;
  fs::path file;
  std::array<double, 3> u, v;  // the curve's semi-axes about the origin
  std::array<double, 3> zoom_at;
  int notches;
  // The stored chords' largest distance from the curve at the fit, as a part of the major semi-axis
  // on the screen: the fit draws them.
  double stored_gap;
};

TEST_F(CurveZoomWindow, CurvesZoomedIntoAreDrawnWithinHalfAPixelOfTheCurve) {
  // A circle of radius 100: the fit shows it about as high as the window, its 32 stored chords a few
  // pixels inside the curve at their middles; zoomed in at its right-hand point, about 1,600 pixels
  // across. An ellipse of semi-axes 100 and 50: its stored samples turn by up to an angle step
  // each, so that on its flat sides, bent to a radius of 200, its chords pass pixels inside the
  // curve; zoomed in at its top.
  zaruziru::Circle circle;
  circle.center = {0.0, 0.0, 0.0};
  circle.radius = 100.0;
  zaruziru::Ellipse ellipse;
  ellipse.center = {0.0, 0.0, 0.0};
  ellipse.major_axis = {100.0, 0.0, 0.0};
  ellipse.minor_axis_ratio = 0.5;
  const ZoomCase cases[] = {
      {"circle", one_entity_drawing("one_circle.dxf", circle), {100, 0, 0}, {0, 100, 0}, {100, 0, 0}, 6,
       1.0 - std::cos(M_PI / 32.0)},
      {"ellipse", one_entity_drawing("one_ellipse.dxf", ellipse), {100, 0, 0}, {0, 50, 0}, {0, 50, 0}, 8, 0.004},
  };
  ASSERT_FALSE(HasFailure());
  for (const ZoomCase& c : cases) {
    SCOPED_TRACE(c.name);
    ShownDrawing shown(c.file);
    ASSERT_FALSE(HasFailure());
    ShellRuntime& runtime = shown.runtime;
    pipeline::DrawingArea* area = shown.area;
    const auto curve = [&] { return curve_now(runtime, {0, 0, 0}, c.u, c.v); };
    move_pointer_to(runtime, area, QPoint(20, 20));
    shown.settle();
    const ScreenEllipse fit = curve();
    const double fit_a = std::hypot(fit.u[0], fit.u[1]);
    const QImage fit_frame = shown_drawing(runtime);
    const CurveOnScreen at_fit = compare_with_curve(fit_frame, fit);
    ASSERT_GT(c.stored_gap * fit_a, 1.5) << "the window is too small for the test";
    EXPECT_GT(at_fit.largest_gap, c.stored_gap * fit_a - 1.0) << "the fit does not draw the stored chords";

    const auto target = screen_point(runtime, {c.zoom_at[0], c.zoom_at[1], c.zoom_at[2]});
    ASSERT_TRUE(target);
    const QPoint pointer(static_cast<int>((*target)[0]), static_cast<int>((*target)[1]));
    move_pointer_to(runtime, area, pointer);
    turn_wheel(area, pointer, c.notches, 30ms);
    // The pointer's cross away from the curve.
    move_pointer_to(runtime, area, QPoint(60, 60));
    shown.settle();
    const ScreenEllipse now = curve();
    const double a = std::hypot(now.u[0], now.u[1]);
    ASSERT_GT(a, 1.5 * fit_a) << "the wheel did not zoom";
    std::printf("%s: major semi-axis at the fit %.1f px (largest gap %.2f px), zoomed %.1f px\n", c.name, fit_a,
                at_fit.largest_gap, a);
    const QImage zoomed_frame = shown_drawing(runtime);
    if (std::getenv("VORN_VIEW_DEBUG"))
      zoomed_frame.save(QString::fromStdString((c.file.parent_path() / ".." / (std::string(c.name) + "_zoom.png")).string()));
    const CurveOnScreen zoomed = compare_with_curve(zoomed_frame, now);
    ASSERT_GT(zoomed.samples, 200u);
    ASSERT_GT(zoomed.drawn, zoomed.samples);
    // A pixel of a one-pixel line lies within half the width and half the pixel's diagonal of the
    // segment, and the segment within half a pixel of the curve.
    EXPECT_LE(zoomed.largest_gap, 0.5 + 0.5 + std::sqrt(0.5))
        << "stored chords would pass " << c.stored_gap * a << " pixels inside";
    EXPECT_EQ(zoomed.uncovered, 0u) << "of " << zoomed.samples << " points of the true curve";
  }
  std::error_code ec;
  fs::remove_all(cases[0].file.parent_path(), ec);
}

}  // namespace
}  // namespace vorn::previewer
