// A circle, an ellipse and a spline, at the fit and zoomed into with the wheel in the real window, are
// drawn as that curve: every pixel drawn lies as close to the true curve as a one-pixel line whose
// chords pass within half a pixel of it can lie, and the true curve through the view is drawn all
// along, where their stored chords would pass pixels inside it. A solid fill bounded by such curves
// ends on them alike, and the highlight of such a curve, hovered or selected, is drawn on the curve.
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
#include <utility>
#include <vector>

#include <unistd.h>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dxf/writer/dxf_writer.hpp"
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

// Whether the wheel zoomed about the pointer: the drawing point it was turned over (within a pixel of
// the pointer) is still under it, as far off as the zoom took that pixel.
void expect_zoomed_about(ShellRuntime& runtime, const std::array<double, 3>& point, QPoint pointer, double zoom) {
  const auto now = screen_point(runtime, {point[0], point[1], point[2]});
  ASSERT_TRUE(now);
  EXPECT_LE(std::hypot((*now)[0] - pointer.x(), (*now)[1] - pointer.y()), 1.0 + 1.5 * zoom)
      << "the wheel zoomed about another point: the one it was turned over is at " << (*now)[0] << "," << (*now)[1]
      << ", the pointer at " << pointer.x() << "," << pointer.y();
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

// A rational quadratic spline that is exactly the ellipse of semi-axes a and b about the origin: four
// quarter arcs, each of a corner weighted a half of the square root of two.
zaruziru::Spline spline_ellipse(double a, double b) {
  zaruziru::Spline spline;
  spline.degree = 2;
  spline.rational = true;
  spline.planar = true;
  const double w = std::sqrt(0.5);
  const std::array<std::array<double, 2>, 9> corners{
      {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}}};
  for (std::size_t k = 0; k < corners.size(); ++k) {
    spline.control_points.push_back({a * corners[k][0], b * corners[k][1], 0.0});
    spline.weights.push_back(k % 2 == 1 ? w : 1.0);
  }
  spline.knots = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4};
  return spline;
}

// A drawing of one reference at the origin, scaled by `scale` and turned by `rotation`, to a block of
// the one entity, written as `name` beside the drawings of one_entity_drawing.
template <class Entity>
fs::path one_reference_drawing(const std::string& name, const Entity& entity, double scale, double rotation) {
  const fs::path folder = fs::temp_directory_path() / ("vorn-curve-zoom-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path file = folder / name;
  zaruziru::Document document;
  zaruziru::BlockRecord record("CURVE");
  record.handle = document.allocate_handle();
  EXPECT_TRUE(document.block_records.add(std::move(record)));
  EXPECT_TRUE(document.add_entity_to_block(std::make_shared<Entity>(entity), "CURVE"));
  zaruziru::Insert insert;
  insert.block_name = "CURVE";
  insert.x_scale = insert.y_scale = insert.z_scale = scale;
  insert.rotation = rotation;
  EXPECT_TRUE(document.add_entity(insert));
  EXPECT_TRUE(zaruziru::write_dxf(zaruziru::DxfWriter{document, false}, file).has_value());
  return file;
}

TEST_F(CurveZoomWindow, CurvesAreDrawnWithinHalfAPixelOfTheCurveAtTheFitAndZoomedInto) {
  // A circle of radius 100: the fit shows it about as high as the window, its 32 stored chords a few
  // pixels inside the curve at their middles; zoomed in at its right-hand point, about 1,600 pixels
  // across. An ellipse of semi-axes 100 and 50: its stored samples turn by up to an angle step
  // each, so that on its flat sides, bent to a radius of 200, its chords pass pixels inside the
  // curve; zoomed in at its top. A spline that is the ellipse of semi-axes 100 and 60, sampled by its
  // tangent's turn alike; zoomed in at its top. The same spline at half the size in a block, drawn
  // by a reference twice as large turned by 0.3 radians.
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
      {"spline", one_entity_drawing("one_spline.dxf", spline_ellipse(100.0, 60.0)), {100, 0, 0}, {0, 60, 0},
       {0, 60, 0}, 8, 0.0036},
      {"spline in a block", one_reference_drawing("spline_reference.dxf", spline_ellipse(50.0, 30.0), 2.0, 0.3),
       {100 * std::cos(0.3), 100 * std::sin(0.3), 0}, {-60 * std::sin(0.3), 60 * std::cos(0.3), 0},
       {-60 * std::sin(0.3), 60 * std::cos(0.3), 0}, 8, 0.0036},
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
    const QImage fit_frame = uncovered_drawing(runtime);
    if (std::getenv("VORN_VIEW_DEBUG"))
      fit_frame.save(QString::fromStdString((c.file.parent_path() / ".." / (std::string(c.name) + "_fit.png")).string()));
    const CurveOnScreen at_fit = compare_with_curve(fit_frame, fit);
    ASSERT_GT(c.stored_gap * fit_a, 1.5) << "the window is too small for the test";
    ASSERT_GT(at_fit.samples, 200u);
    ASSERT_GT(at_fit.drawn, at_fit.samples);
    // A pixel of a one-pixel line lies within half the width and half the pixel's diagonal of the
    // segment, the segment within half a pixel of the curve (at the fit a chord may pass that far
    // from it, where the pieces of a re-sampled one pass an eighth), and the drawn picture within a
    // quarter pixel of where the camera places it.
    EXPECT_LE(at_fit.largest_gap, 0.5 + 0.5 + std::sqrt(0.5) + 0.25)
        << "at the fit: stored chords would pass " << c.stored_gap * fit_a << " pixels inside";
    EXPECT_EQ(at_fit.uncovered, 0u) << "at the fit, of " << at_fit.samples << " points of the true curve";

    const auto target = screen_point(runtime, {c.zoom_at[0], c.zoom_at[1], c.zoom_at[2]});
    ASSERT_TRUE(target);
    const QPoint pointer(static_cast<int>((*target)[0]), static_cast<int>((*target)[1]));
    move_pointer_to(runtime, area, pointer);
    turn_wheel_at_pointer(runtime, area, pointer, c.notches, 30ms);
    expect_zoomed_about(runtime, c.zoom_at, pointer, std::pow(1.0 / 0.8, c.notches));
    // The pointer's cross away from the curve.
    move_pointer_to(runtime, area, QPoint(60, 60));
    shown.settle();
    const ScreenEllipse now = curve();
    const double a = std::hypot(now.u[0], now.u[1]);
    ASSERT_GT(a, 1.5 * fit_a) << "the wheel did not zoom";
    std::printf("%s: major semi-axis at the fit %.1f px (largest gap %.2f px, stored chords %.2f px inside), "
                "zoomed %.1f px\n",
                c.name, fit_a, at_fit.largest_gap, c.stored_gap * fit_a, a);
    const QImage zoomed_frame = uncovered_drawing(runtime);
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

// The frames' records' count of frames that drew only their highlights over the kept scene.
std::uint64_t highlight_frames(pipeline::DrawingArea* area) {
  pipeline::ViewerRenderer* renderer = area->renderer();
  std::uint64_t n = 0;
  for (std::size_t s = 0; renderer && s < renderer->slot_count(); ++s)
    if (const pipeline::ViewerPipelines* record = renderer->slot(s)) n += record->highlight_frames;
  return n;
}

// The pixels of a frame in a highlight's colour (blended with the curve under it or the background at
// its edges), against the curve; the grips of a selected entity (outlined in nearly the same blue)
// are left out within `grip_reach` pixels of their points.
CurveOnScreen highlight_against_curve(const QImage& frame, const ScreenEllipse& curve, bool selected,
                                      const std::vector<std::array<float, 2>>& grips) {
  constexpr double grip_reach = 9.0;
  return vorn::testing::compare_with_curve(
      frame.width(), frame.height(),
      [&](int x, int y) {
        for (const auto& g : grips)
          if (std::fabs(x + 0.5 - g[0]) <= grip_reach && std::fabs(y + 0.5 - g[1]) <= grip_reach) return false;
        const QRgb p = frame.pixel(x, y);
        const int r = qRed(p), b = qBlue(p);
        return selected ? b > 90 && b - r > 60 : r > 90 && r - b > 60;
      },
      curve);
}

// A curve's highlight follows the curve as the view draws it: a circle (and an ellipse) selected by a
// click at the fit is highlighted on the curve; zoomed into with the wheel while selected, and
// hovered once the selection is cleared (a highlight drawn alone over the kept scene), its highlight's
// pixels lie as close to the true curve as the curve's own (its stored chords would pass pixels
// inside it), and the highlight covers the curve all along.
TEST_F(CurveZoomWindow, HighlightsOfCurvesZoomedIntoAreDrawnOnTheCurve) {
  zaruziru::Circle circle;
  circle.center = {0.0, 0.0, 0.0};
  circle.radius = 100.0;
  zaruziru::Ellipse ellipse;
  ellipse.center = {0.0, 0.0, 0.0};
  ellipse.major_axis = {100.0, 0.0, 0.0};
  ellipse.minor_axis_ratio = 0.5;
  // Zoomed in between the grips (at the centre and the ends of the axes), where the stored chords
  // pass far from the curve: the circle at 45 degrees, the ellipse on its flat top.
  const double c45 = 100.0 * std::cos(M_PI / 4.0);
  const ZoomCase cases[] = {
      {"circle", one_entity_drawing("highlight_circle.dxf", circle), {100, 0, 0}, {0, 100, 0}, {c45, c45, 0}, 6,
       1.0 - std::cos(M_PI / 32.0)},
      {"ellipse", one_entity_drawing("highlight_ellipse.dxf", ellipse), {100, 0, 0}, {0, 50, 0},
       {100.0 * std::cos(1.2), 50.0 * std::sin(1.2), 0}, 8, 0.004},
  };
  ASSERT_FALSE(HasFailure());
  for (const ZoomCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases' failures so far, so that one case's failures do not stop the next.
    const auto failures = [] {
      return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    };
    const int failed_before = failures();
    ShownDrawing shown(c.file);
    ASSERT_EQ(failures(), failed_before) << "the drawing was not shown";
    ShellRuntime& runtime = shown.runtime;
    pipeline::DrawingArea* area = shown.area;
    const auto curve = [&] { return curve_now(runtime, {0, 0, 0}, c.u, c.v); };
    // Where the grips of the selected curve are drawn now.
    const auto grips = [&] {
      std::vector<std::array<float, 2>> out;
      for (const auto& g : {std::array<double, 3>{0, 0, 0}, c.u, c.v, {-c.u[0], -c.u[1], 0}, {-c.v[0], -c.v[1], 0}})
        if (const auto s = screen_point(runtime, {g[0], g[1], g[2]})) out.push_back(*s);
      return out;
    };
    // The point of the curve the wheel zooms at, where it is drawn now.
    const auto zoom_point = [&] {
      const auto s = screen_point(runtime, {c.zoom_at[0], c.zoom_at[1], c.zoom_at[2]});
      EXPECT_TRUE(s);
      return s ? QPoint(static_cast<int>(std::lround((*s)[0])), static_cast<int>(std::lround((*s)[1]))) : QPoint();
    };
    move_pointer_to(runtime, area, QPoint(20, 20));
    shown.settle();
    const ScreenEllipse fit = curve();
    const double fit_a = std::hypot(fit.u[0], fit.u[1]);

    // Selected at the fit: on the curve.
    const QPoint pointer = zoom_point();
    move_pointer_to(runtime, area, pointer);
    QTest::mouseClick(area, Qt::LeftButton, {}, pointer);
    ASSERT_TRUE(wait_for([&] { return !runtime.state().scene->selected_handles.empty(); }, 5s))
        << "the click selected nothing";
    move_pointer_to(runtime, area, QPoint(60, 60));
    shown.settle();
    const CurveOnScreen at_fit = highlight_against_curve(uncovered_drawing(runtime), fit, true, grips());
    ASSERT_GT(at_fit.drawn, 200u);
    EXPECT_LE(at_fit.largest_gap, 0.5 + 0.5 + std::sqrt(0.5) + 0.25)
        << "at the fit: stored chords would pass " << c.stored_gap * fit_a << " pixels inside";

    // Zoomed in while selected.
    move_pointer_to(runtime, area, pointer);
    turn_wheel_at_pointer(runtime, area, pointer, c.notches, 30ms);
    expect_zoomed_about(runtime, c.zoom_at, pointer, std::pow(1.0 / 0.8, c.notches));
    move_pointer_to(runtime, area, QPoint(60, 60));
    shown.settle();
    const ScreenEllipse now = curve();
    const double a = std::hypot(now.u[0], now.u[1]);
    ASSERT_GT(a, 1.5 * fit_a) << "the wheel did not zoom";
    const QImage selected_frame = uncovered_drawing(runtime);
    const CurveOnScreen selected = highlight_against_curve(selected_frame, now, true, grips());

    // Cleared, then hovered.
    press_key(runtime, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return runtime.state().scene->selected_handles.empty(); }, 5s));
    shown.settle();
    const std::uint64_t before_hover = highlight_frames(area);
    move_pointer_to(runtime, area, zoom_point());
    ASSERT_TRUE(wait_for([&] { return runtime.state().scene->focus_handle.has_value(); }, 20s))
        << "nothing came under the pointer";
    shown.settle();
    EXPECT_GT(highlight_frames(area), before_hover) << "the hover drew the whole scene";
    const QImage hovered_frame = uncovered_drawing(runtime);
    const CurveOnScreen hovered = highlight_against_curve(hovered_frame, now, false, {});

    std::printf("%s: major semi-axis at the fit %.1f px (highlight's largest gap %.2f px), zoomed %.1f px "
                "(stored chords %.2f px inside): highlight's largest gap selected %.2f px, hovered %.2f px\n",
                c.name, fit_a, at_fit.largest_gap, a, c.stored_gap * a, selected.largest_gap, hovered.largest_gap);
    if (std::getenv("VORN_VIEW_DEBUG")) {
      const fs::path folder = c.file.parent_path() / "..";
      selected_frame.save(QString::fromStdString((folder / (std::string(c.name) + "_selected.png")).string()));
      hovered_frame.save(QString::fromStdString((folder / (std::string(c.name) + "_hovered.png")).string()));
    }
    for (const auto& [what, pixels] : {std::pair{"selected", selected}, std::pair{"hovered", hovered}}) {
      SCOPED_TRACE(what);
      ASSERT_GT(pixels.samples, 200u);
      ASSERT_GT(pixels.drawn, pixels.samples);
      EXPECT_LE(pixels.largest_gap, 0.5 + 0.5 + std::sqrt(0.5))
          << "stored chords would pass " << c.stored_gap * a << " pixels inside";
      EXPECT_EQ(pixels.uncovered, 0u) << "of " << pixels.samples << " points of the true curve";
    }
  }
  std::error_code ec;
  fs::remove_all(cases[0].file.parent_path(), ec);
}

// A solid fill at the fit and zoomed into: its pixels end where the curve of its boundary runs, within
// half a pixel and the pixel's own reach, not on its stored chords.
TEST_F(CurveZoomWindow, FillsZoomedIntoEndOnTheCurvesOfTheirBoundaries) {
  // Each boundary of radius 100 (the ellipse's semi-axes 100 and 50) about the origin: a circle
  // edge, an ellipse edge, and a closed polyline of two half-circle bulges.
  const auto solid = [](zaruziru::HatchBoundaryPath path) {
    zaruziru::Hatch hatch;
    hatch.solid_fill = true;
    hatch.pattern_name = "SOLID";
    hatch.boundary_paths = {std::move(path)};
    return hatch;
  };
  zaruziru::HatchBoundaryPath circle_path;
  zaruziru::HatchCircularArcEdge circle;
  circle.radius = 100.0;
  circle.end_angle = 2.0 * M_PI;
  circle_path.edges.push_back(circle);
  zaruziru::HatchBoundaryPath ellipse_path;
  zaruziru::HatchEllipticArcEdge ellipse;
  ellipse.major_axis = {100.0, 0.0};
  ellipse.minor_axis_ratio = 0.5;
  ellipse_path.edges.push_back(ellipse);
  zaruziru::HatchBoundaryPath bulge_path;
  bulge_path.flags = 2;
  bulge_path.edges.push_back(zaruziru::HatchPolylineEdge{{{100.0, 0.0, 1.0}, {-100.0, 0.0, 1.0}}, true});
  const ZoomCase cases[] = {
      {"circle fill", one_entity_drawing("circle_fill.dxf", solid(circle_path)), {100, 0, 0}, {0, 100, 0}, {100, 0, 0}, 6, 0},
      {"ellipse fill", one_entity_drawing("ellipse_fill.dxf", solid(ellipse_path)), {100, 0, 0}, {0, 50, 0}, {0, 50, 0}, 8, 0},
      {"bulge fill", one_entity_drawing("bulge_fill.dxf", solid(bulge_path)), {100, 0, 0}, {0, 100, 0}, {0, 100, 0}, 6, 0},
  };
  ASSERT_FALSE(HasFailure());
  // Drawn: any pixel unlike the background (the edge's blended samples included), which shows at the
  // frame's corner farthest outside the curve.
  const auto fill_against = [](const QImage& frame, const ScreenEllipse& curve) {
    QPoint corner(0, 0);
    double farthest = -1.0;
    for (const QPoint p : {QPoint(0, 0), QPoint(frame.width() - 1, 0), QPoint(0, frame.height() - 1),
                           QPoint(frame.width() - 1, frame.height() - 1)}) {
      const double dx = p.x() + 0.5 - curve.cx, dy = p.y() + 0.5 - curve.cy;
      const double det = curve.u[0] * curve.v[1] - curve.u[1] * curve.v[0];
      const double s = (dx * curve.v[1] - dy * curve.v[0]) / det, t = (curve.u[0] * dy - curve.u[1] * dx) / det;
      if (s * s + t * t > 1.0 && curve.gap(p.x() + 0.5, p.y() + 0.5) > farthest) {
        farthest = curve.gap(p.x() + 0.5, p.y() + 0.5);
        corner = p;
      }
    }
    EXPECT_GT(farthest, 30.0) << "no corner of the frame shows the background";
    const QRgb background = frame.pixel(corner);
    return vorn::testing::compare_fill_with_curve(
        frame.width(), frame.height(), [&](int x, int y) { return frame.pixel(x, y) != background; }, curve);
  };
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
    const auto at_fit = fill_against(uncovered_drawing(runtime), fit);
    // The fill's stored chords would pass well over half a pixel inside the curve at the fit.
    ASSERT_GT(at_fit.inside, 2000u);
    EXPECT_LE(at_fit.largest_gap, 0.5 + std::sqrt(0.5) + 0.25) << "at the fit";

    const auto target = screen_point(runtime, {c.zoom_at[0], c.zoom_at[1], c.zoom_at[2]});
    ASSERT_TRUE(target);
    const QPoint pointer(static_cast<int>((*target)[0]), static_cast<int>((*target)[1]));
    move_pointer_to(runtime, area, pointer);
    turn_wheel_at_pointer(runtime, area, pointer, c.notches, 30ms);
    expect_zoomed_about(runtime, c.zoom_at, pointer, std::pow(1.0 / 0.8, c.notches));
    // The pointer's cross away from the curve.
    const ScreenEllipse zoomed_curve = curve();
    const QPoint away = zoomed_curve.gap(60.5, 60.5) > zoomed_curve.gap(60.5, area->height() - 59.5)
                            ? QPoint(60, 60)
                            : QPoint(60, area->height() - 60);
    move_pointer_to(runtime, area, away);
    shown.settle();
    const ScreenEllipse now = curve();
    const double a = std::hypot(now.u[0], now.u[1]);
    ASSERT_GT(a, 1.5 * fit_a) << "the wheel did not zoom";
    const QImage zoomed_frame = uncovered_drawing(runtime);
    if (std::getenv("VORN_VIEW_DEBUG"))
      zoomed_frame.save(QString::fromStdString((c.file.parent_path() / ".." / (std::string(c.name) + "_zoom.png")).string()));
    const auto zoomed = fill_against(zoomed_frame, now);
    std::printf("%s: semi-axis at the fit %.1f px (largest gap %.2f px), zoomed %.1f px (largest gap %.2f px)\n", c.name,
                fit_a, at_fit.largest_gap, a, zoomed.largest_gap);
    ASSERT_GT(zoomed.inside, 2000u);
    // A pixel whose centre lies within half a pixel's diagonal of the edge may go either way, and
    // the drawn edge lies within half a pixel of the curve.
    EXPECT_LE(zoomed.largest_gap, 0.5 + std::sqrt(0.5) + 0.25)
        << "stored chords would leave " << at_fit.largest_gap * a / fit_a << " pixels inside the curve unfilled";
  }
  std::error_code ec;
  fs::remove_all(cases[0].file.parent_path(), ec);
}

}  // namespace
}  // namespace vorn::previewer
