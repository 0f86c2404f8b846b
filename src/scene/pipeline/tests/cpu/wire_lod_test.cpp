// Wires reduced to what a plan view shows: the screen map of an orthographic view, a wire under a
// pixel as one instance, runs of sub-pixel segments merged with their distances kept, off-screen
// wires and segments left out, and the records of a whole set in list order.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "scene/pipeline/pipeline_tables.hpp"
#include "scene/pipeline/tests/cpu/memory_device.hpp"
#include "scene/pipeline/tests/curve_on_screen.hpp"
#include "scene/pipeline/wire_lod.hpp"

namespace vorn::pipeline::testing {
namespace {

gpu::BindGroupLayoutRef pull_layout() { return wire_pull_layout(); }

// A plan view of 100 x 100 pixels over world [0, 100] x [0, 100] at `pixels_per_unit`, centred on
// (50, 50): clip x = (x - 50) * ppu / 50.
Mat4f plan_view(double pixels_per_unit) {
  Mat4f m{};
  const float s = static_cast<float>(pixels_per_unit / 50.0);
  m[0] = {s, 0, 0, 0};
  m[1] = {0, s, 0, 0};
  m[2] = {0, 0, 0.001f, 0};
  m[3] = {0, 0, 0.5f, 1};
  return m;
}

PlanScreenMap map_of(double pixels_per_unit, bool refine_curves = false) {
  const std::optional<PlanScreenMap> map =
      plan_screen_map(plan_view(pixels_per_unit), {50, 50, 0}, 100, 100, refine_curves);
  EXPECT_TRUE(map);
  return *map;
}

WireModel polyline(std::vector<Point3f> points) {
  WireModel w;
  w.name = "7";
  w.points = std::move(points);
  w.color = {1, 1, 1, 1};
  float min_x = INFINITY, min_y = INFINITY, max_x = -INFINITY, max_y = -INFINITY;
  for (const Point3f& p : w.points) {
    if (!std::isfinite(p[0])) continue;
    min_x = std::min(min_x, p[0]);
    min_y = std::min(min_y, p[1]);
    max_x = std::max(max_x, p[0]);
    max_y = std::max(max_y, p[1]);
  }
  w.aabb = {min_x, min_y, max_x, max_y};
  return w;
}

// A circle of 256 segments.
WireModel circle(float cx, float cy, float r) {
  std::vector<Point3f> points;
  for (int i = 0; i <= 256; ++i) {
    const double a = 2.0 * M_PI * i / 256.0;
    points.push_back({cx + r * static_cast<float>(std::cos(a)), cy + r * static_cast<float>(std::sin(a)), 0});
  }
  return polyline(std::move(points));
}

// `count` segments from (x, y) to the right, `step` long, alternately `height` up and back.
WireModel zigzag(float x, float y, float step, float height, int count) {
  std::vector<Point3f> points;
  for (int i = 0; i <= count; ++i) points.push_back({x + step * static_cast<float>(i), y + ((i % 2) ? height : 0.0f), 0});
  return polyline(std::move(points));
}

// `count` closed square contours `size` high side by side from (x, y), a quarter of their size apart,
// each ended by a break: the strokes of a line of glyphs.
WireModel lettering(float x, float y, float size, int count) {
  std::vector<Point3f> points;
  for (int i = 0; i < count; ++i) {
    const float left = x + 1.25f * size * static_cast<float>(i);
    for (const auto& [dx, dy] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}})
      points.push_back({left + dx * size, y + dy * size, 0});
    points.push_back({NAN, NAN, NAN});
  }
  return polyline(std::move(points));
}

// A spiral of 2,000 points from radius 1 to 40 around (50, 50).
WireModel spiral() {
  std::vector<Point3f> points;
  for (int i = 0; i <= 2000; ++i) {
    const double t = i / 2000.0, a = 12.0 * M_PI * t, r = 1.0 + 39.0 * t;
    points.push_back({50.0f + static_cast<float>(r * std::cos(a)), 50.0f + static_cast<float>(r * std::sin(a)), 0});
  }
  return polyline(std::move(points));
}

double distance_to_segment(const Point3f& p, const Point3f& a, const Point3f& b) {
  const double abx = double{b[0]} - a[0], aby = double{b[1]} - a[1], apx = double{p[0]} - a[0], apy = double{p[1]} - a[1];
  const double length2 = abx * abx + aby * aby;
  const double t = length2 > 0.0 ? std::clamp((apx * abx + apy * aby) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(apx - t * abx, apy - t * aby);
}

TEST(WireLod, ScreenMapOfAnOrthographicPlanView) {
  const PlanScreenMap map = map_of(1.0);
  EXPECT_NEAR(map.pixels_per_unit, 1.0, 1e-6);
  EXPECT_DOUBLE_EQ(map.half_width, 50.0);
  Mat4f perspective = plan_view(1.0);
  perspective[2][3] = -1.0f;
  EXPECT_FALSE(plan_screen_map(perspective, {50, 50, 0}, 100, 100));
  EXPECT_FALSE(plan_screen_map(plan_view(1.0), {50, 50, 0}, 0, 100));
  Mat4f broken = plan_view(1.0);
  broken[0][0] = NAN;
  EXPECT_FALSE(plan_screen_map(broken, {50, 50, 0}, 100, 100));
}

TEST(WireLod, ReductionsByScreenSize) {
  struct Case {
    const char* what;
    WireModel wire;
    double pixels_per_unit;
    std::uint32_t at_most;
    std::uint32_t at_least;
  };
  const std::vector<Case> cases{
      // 256 segments within a fifth of a pixel: one instance.
      {"circle under a pixel", circle(50, 50, 0.1f), 1.0, 1, 1},
      // Chords that pass within a quarter pixel of a circle of radius r span 2 acos(1 - 0.25 / r):
      // about 14 of them for r = 10 and 30 for r = 45 (fewer where the 256 points fall short).
      {"circle of 20 pixels", circle(50, 50, 10.0f), 1.0, 17, 13},
      {"circle of 90 pixels", circle(50, 50, 0.45f), 100.0, 34, 29},
      // A zigzag of 200 points a tenth of a pixel high along 40 pixels: one segment.
      {"sub-pixel zigzag", zigzag(30, 50, 0.2f, 0.1f, 200), 1.0, 1, 1},
      // Sharp corners 5 pixels high every 2 pixels: every segment stays.
      {"zigzag of pixels", zigzag(10, 50, 2.0f, 5.0f, 40), 1.0, 40, 40},
      // 40 glyph contours a fifth of a pixel high along 10 pixels: the jumps between them are drawn
      // over, so one stroke or two.
      {"sub-pixel lettering", lettering(20, 50, 0.2f, 40), 1.0, 3, 1},
      // Contours of 3 pixels, each ending 3.75 pixels from the next one's start: kept apart, each
      // square with its four sides.
      {"lettering of pixels", lettering(20, 50, 3.0f, 20), 1.0, 80, 80},
      // Around the whole viewport: every segment off the screen.
      {"circle around the view", circle(50, 50, 10.0f), 40.0, 0, 0},
      {"circle off screen", circle(500, 500, 10.0f), 1.0, 0, 0},
      {"straight line", polyline({{10, 10, 0}, {90, 90, 0}}), 1.0, 1, 1},
  };
  for (const Case& c : cases) {
    std::vector<IndexedWireInstance> out;
    const std::uint32_t n = append_reduced_wire(c.wire, 3, map_of(c.pixels_per_unit), out);
    EXPECT_EQ(n, out.size()) << c.what;
    EXPECT_LE(n, c.at_most) << c.what;
    EXPECT_GE(n, c.at_least) << c.what;
    for (const IndexedWireInstance& i : out) EXPECT_EQ(i.wire_id, 3u) << c.what;
  }
}

TEST(WireLod, MergedSegmentsKeepTheirEndsAndDistances) {
  // Ten segments of a tenth of a pixel, a separator, then one long segment.
  std::vector<Point3f> points;
  for (int i = 0; i <= 10; ++i) points.push_back({10.0f + 0.1f * static_cast<float>(i), 10, 0});
  points.push_back({NAN, NAN, NAN});
  points.push_back({20, 20, 0});
  points.push_back({60, 20, 0});
  // Dashed, so that its fragments read the distances along it.
  WireModel w = polyline(std::move(points));
  w.dash = WireDash{.pattern_length = 2.0f};
  std::vector<IndexedWireInstance> out;
  ASSERT_EQ(append_reduced_wire(w, 0, map_of(1.0), out), 2u);
  EXPECT_FLOAT_EQ(out[0].pos_a[0], 10.0f);
  EXPECT_FLOAT_EQ(out[0].pos_b[0], 11.0f);
  EXPECT_NEAR(out[0].distance_b - out[0].distance_a, 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(out[1].pos_a[0], 20.0f);
  EXPECT_FLOAT_EQ(out[1].pos_b[0], 60.0f);
}

TEST(WireLod, EveryPointOfTheFullWireLiesNearItsReducedSegment) {
  // At one pixel per unit the world distances are screen distances.
  const std::vector<std::pair<const char*, WireModel>> cases{
      {"spiral", spiral()},
      {"circle", circle(50, 50, 30.0f)},
      {"sub-pixel zigzag", zigzag(10, 50, 0.3f, 0.4f, 250)},
      {"hairpin", polyline({{10, 50, 0}, {40, 50.3f, 0}, {60, 50, 0}, {40, 49.7f, 0}, {10, 50, 0}})},
      {"lettering", lettering(20, 50, 0.3f, 40)},
      {"lettering of pixels", lettering(20, 50, 3.0f, 20)},
  };
  for (const auto& [what, wire] : cases) {
    std::vector<IndexedWireInstance> out;
    append_reduced_wire(wire, 0, map_of(1.0), out);
    ASSERT_FALSE(out.empty()) << what;
    // Each segment joins two points of the wire, and every point lies within the allowed deviation
    // of a segment.
    for (const IndexedWireInstance& seg : out) {
      EXPECT_NE(std::find(wire.points.begin(), wire.points.end(), seg.pos_a), wire.points.end()) << what;
      EXPECT_NE(std::find(wire.points.begin(), wire.points.end(), seg.pos_b), wire.points.end()) << what;
    }
    for (std::size_t k = 0; k < wire.points.size(); ++k) {
      if (!std::isfinite(wire.points[k][0])) continue;
      double nearest = INFINITY;
      for (const IndexedWireInstance& seg : out)
        nearest = std::min(nearest, distance_to_segment(wire.points[k], seg.pos_a, seg.pos_b));
      EXPECT_LE(nearest, kWireLodDeviation + 1e-4) << what << " point " << k;
    }
  }
}

// A circle kept as 32 chords, as the stored model holds a large one, with its circle record.
WireModel circle_of_32_chords(float cx, float cy, float r) {
  std::vector<Point3f> points;
  for (int i = 0; i <= 32; ++i) {
    const double a = 2.0 * M_PI * i / 32.0;
    points.push_back({static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a)), 0});
  }
  WireModel w = polyline(std::move(points));
  w.tangent_geoms.push_back(WireTangentGeom{WireTangentGeom::kCircle, {cx, cy, 0, r, 0, 0}});
  return w;
}

// How far the drawn segments pass inside the circle at their middles, in pixels at `ppu`.
double largest_chord_gap(const std::vector<IndexedWireInstance>& segments, double cx, double cy, double r, double ppu) {
  double gap = 0.0;
  for (const IndexedWireInstance& seg : segments) {
    const double mx = (double{seg.pos_a[0]} + seg.pos_a_low[0] + seg.pos_b[0] + seg.pos_b_low[0]) / 2.0;
    const double my = (double{seg.pos_a[1]} + seg.pos_a_low[1] + seg.pos_b[1] + seg.pos_b_low[1]) / 2.0;
    gap = std::max(gap, (r - std::hypot(mx - cx, my - cy)) * ppu);
  }
  return gap;
}

// A view zoomed in past its fit that shows every chord within half a pixel of the curve draws the
// circle's own points, instance for instance as the same points kept as straight segments (a
// polyline's, whose records are lines); zoomed in until it is 1,000
// pixels across, it is drawn from points on the curve, every segment within half a pixel of it. A
// view that is not past its fit draws the stored chords at every scale.
TEST(WireLod, CirclesAreResampledForViewsThatShowTheirChordsOffTheCurve) {
  const WireModel circle = circle_of_32_chords(50, 50, 30);
  WireModel plain = circle;
  plain.tangent_geoms = {WireTangentGeom{WireTangentGeom::kLine, {20, 50, 0, 80, 50, 0}}};
  for (const double ppu : {0.5, 1.0, 2.0}) {
    std::vector<IndexedWireInstance> got, want;
    append_reduced_wire(circle, 0, map_of(ppu, true), got, ScreenEdges::Keep);
    append_reduced_wire(plain, 0, map_of(ppu, true), want, ScreenEdges::Keep);
    ASSERT_EQ(got.size(), want.size()) << ppu;
    EXPECT_EQ(std::memcmp(got.data(), want.data(), got.size() * sizeof(IndexedWireInstance)), 0) << ppu;
  }
  const double zoomed = 1000.0 / 60.0;
  std::vector<IndexedWireInstance> chords, curve, unrefined;
  append_reduced_wire(plain, 0, map_of(zoomed, true), chords, ScreenEdges::Keep);
  append_reduced_wire(circle, 0, map_of(zoomed, true), curve, ScreenEdges::Keep);
  append_reduced_wire(circle, 0, map_of(zoomed, false), unrefined, ScreenEdges::Keep);
  EXPECT_GT(largest_chord_gap(chords, 50, 50, 30, zoomed), 2.0);
  EXPECT_LE(largest_chord_gap(curve, 50, 50, 30, zoomed), kCurveDeviationPixels);
  EXPECT_GT(curve.size(), 32u);
  // The drawn ends still join: each segment starts where the one before ends.
  for (std::size_t k = 1; k < curve.size(); ++k) EXPECT_EQ(curve[k].pos_a, curve[k - 1].pos_b) << k;
  ASSERT_EQ(unrefined.size(), chords.size());
  EXPECT_EQ(std::memcmp(unrefined.data(), chords.data(), chords.size() * sizeof(IndexedWireInstance)), 0);
}

// A view of 100 x 100 pixels looking at (50, 50, 0) from the south-east, `elevation` above the plane,
// `pixels_per_unit` across a unit of the screen.
Mat4f oblique_view(double pixels_per_unit, double elevation) {
  const double s = pixels_per_unit / 50.0, ca = std::cos(0.6), sa = std::sin(0.6);
  const double se = std::sin(elevation), ce = std::cos(elevation);
  Mat4f m{};
  m[0] = {static_cast<float>(s * ca), static_cast<float>(s * sa * se), 0.0f, 0};
  m[1] = {static_cast<float>(-s * sa), static_cast<float>(s * ca * se), 0.0f, 0};
  m[2] = {0, static_cast<float>(s * ce), 0.001f, 0};
  m[3] = {0, 0, 0.5f, 1};
  return m;
}

// The points of a segment at its quarters and middle on the map's screen, from the drawn instance.
std::array<std::array<double, 2>, 3> on_screen(const PlanScreenMap& map, const IndexedWireInstance& seg) {
  std::array<std::array<double, 2>, 3> out{};
  for (int k = 0; k < 3; ++k) {
    const double t = (k + 1) / 4.0;
    double p[3];
    for (int axis = 0; axis < 3; ++axis) {
      const double a = double{seg.pos_a[axis]} + seg.pos_a_low[axis], b = double{seg.pos_b[axis]} + seg.pos_b_low[axis];
      p[axis] = a + (b - a) * t - map.eye[axis];
    }
    out[k] = {map.row_x[0] * p[0] + map.row_x[1] * p[1] + map.row_x[2] * p[2] + map.row_x[3],
              map.row_y[0] * p[0] + map.row_y[1] * p[1] + map.row_y[2] * p[2] + map.row_y[3]};
  }
  return out;
}

// Views drawn from the full lists refine a wire's curves as the reduction does, through the same
// re-sampling: in a plan view zoomed in, every segment the reduction draws of the circle; in a view
// that shows the drawing's plane obliquely, the circle's chords cut where they pass more than half a
// pixel from the curve as that view projects it (an ellipse on the screen), every drawn segment within
// half a pixel of it. At scales the stored chords serve, and in views not past their fit, nothing.
TEST(WireLod, ViewsOfTheFullListsRefineCurvesAsTheReductionDoes) {
  const WireModel circle = circle_of_32_chords(50, 50, 30);
  const double zoomed = 1000.0 / 60.0;
  std::vector<IndexedWireInstance> refined, reduced;
  ASSERT_TRUE(append_refined_curve_wire(circle, 3, map_of(zoomed, true), refined));
  append_reduced_wire(circle, 3, map_of(zoomed, true), reduced, ScreenEdges::Keep);
  ASSERT_EQ(refined.size(), reduced.size());
  EXPECT_EQ(std::memcmp(refined.data(), reduced.data(), refined.size() * sizeof(IndexedWireInstance)), 0);
  EXPECT_FALSE(map_of(zoomed, true).oblique);

  for (const double elevation : {0.52, 0.2}) {
    SCOPED_TRACE(elevation);
    const std::optional<PlanScreenMap> map = plan_screen_map(oblique_view(zoomed, elevation), {50, 50, 0}, 100, 100, true);
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->oblique);
    EXPECT_NEAR(map->plane_pixels_per_unit, zoomed, 1e-6 * zoomed);
    const auto screen = [&](double x, double y) {
      return std::array<double, 2>{map->row_x[0] * (x - 50) + map->row_x[1] * (y - 50) + map->row_x[3],
                                   map->row_y[0] * (x - 50) + map->row_y[1] * (y - 50) + map->row_y[3]};
    };
    const auto c = screen(50, 50), a = screen(80, 50), b = screen(50, 80);
    const vorn::testing::ScreenEllipse curve{c[0], c[1], {a[0] - c[0], a[1] - c[1]}, {b[0] - c[0], b[1] - c[1]}};
    const auto largest_gap = [&](const std::vector<IndexedWireInstance>& segments) {
      double gap = 0.0;
      for (const IndexedWireInstance& seg : segments)
        for (const auto& p : on_screen(*map, seg)) gap = std::max(gap, curve.gap(p[0], p[1]));
      return gap;
    };
    std::vector<IndexedWireInstance> drawn, stored;
    ASSERT_TRUE(append_refined_curve_wire(circle, 3, *map, drawn));
    PlanScreenMap unrefined = *map;
    unrefined.refine_curves = false;
    EXPECT_FALSE(append_refined_curve_wire(circle, 3, unrefined, stored));
    EXPECT_TRUE(stored.empty());
    append_reduced_wire(circle, 3, unrefined, stored, ScreenEdges::Keep);
    EXPECT_GT(largest_gap(stored), 2.0);
    EXPECT_LE(largest_gap(drawn), kCurveDeviationPixels);
    for (std::size_t k = 1; k < drawn.size(); ++k) EXPECT_EQ(drawn[k].pos_a, drawn[k - 1].pos_b) << k;
    for (const IndexedWireInstance& seg : drawn) EXPECT_EQ(seg.wire_id, 3u);
    // At the scale of the fit the chords serve.
    const std::optional<PlanScreenMap> fit = plan_screen_map(oblique_view(1.0, elevation), {50, 50, 0}, 100, 100, true);
    ASSERT_TRUE(fit);
    std::vector<IndexedWireInstance> at_fit;
    EXPECT_FALSE(append_refined_curve_wire(circle, 3, *fit, at_fit));
    EXPECT_TRUE(at_fit.empty());
  }

  // Where the stored chords pass 0.8 pixels from the curve in a plan view, every one is cut; seen
  // from 0.2 radians above the plane, only those the view does not foreshorten.
  constexpr double kNear = 5.5;
  std::vector<IndexedWireInstance> plan, low;
  ASSERT_TRUE(append_refined_curve_wire(circle, 3, map_of(kNear, true), plan));
  const std::optional<PlanScreenMap> low_view = plan_screen_map(oblique_view(kNear, 0.2), {50, 50, 0}, 100, 100, true);
  ASSERT_TRUE(low_view);
  ASSERT_TRUE(append_refined_curve_wire(circle, 3, *low_view, low));
  EXPECT_GE(plan.size(), 64u);
  EXPECT_GT(low.size(), 32u);
  EXPECT_LT(low.size(), plan.size() - 16);
}

// A circle of radius 30 about (50, 50, 0) in the plane of the x axis and (0, cos(tilt), sin(tilt)),
// of 32 chords (its points exact, as the stored model keeps them), with its circle record; `rise`
// lifts each point off that plane by that much times its height, so that they lie in none.
WireModel tilted_circle(double tilt, double rise = 0.0) {
  WireModel w = polyline({});
  for (int i = 0; i <= 32; ++i) {
    const double a = 2.0 * M_PI * i / 32.0, u = 30.0 * std::cos(a), v = 30.0 * std::sin(a);
    const double p[3] = {50.0 + u, 50.0 + v * std::cos(tilt), v * std::sin(tilt) + rise * v * v};
    const SplitCoordinate x = split_high_low(p[0]), y = split_high_low(p[1]), z = split_high_low(p[2]);
    w.points.push_back({x.high, y.high, z.high});
    w.points_low.push_back({x.low, y.low, z.low});
  }
  w.aabb = {20, static_cast<float>(50.0 - 30.0 * std::cos(tilt)), 80, static_cast<float>(50.0 + 30.0 * std::cos(tilt))};
  w.tangent_geoms.push_back(WireTangentGeom{WireTangentGeom::kCircle, {50, 50, 0, 30, 0, 0}});
  return w;
}

// A circle in a plane other than the drawing's (a circle of another extrusion) is refined in its own
// plane: zoomed in, in a plan view (which shows it as an ellipse) and in a view from the south-east,
// every drawn segment within half a pixel of the curve as the view projects it, every point drawn on
// the circle, where the stored chords pass pixels from it; at the fit, nothing. Points that lie in no
// plane are not refined.
TEST(WireLod, CirclesInOtherPlanesAreRefinedInTheirPlanes) {
  const double tilt = M_PI / 3.0;
  const WireModel circle = tilted_circle(tilt);
  const double zoomed = 1000.0 / 60.0;
  const std::optional<PlanScreenMap> plan = plan_screen_map(plan_view(zoomed), {50, 50, 0}, 100, 100, true);
  const std::optional<PlanScreenMap> oblique = plan_screen_map(oblique_view(zoomed, 0.52), {50, 50, 0}, 100, 100, true);
  ASSERT_TRUE(plan && oblique);
  for (const PlanScreenMap& map : {*plan, *oblique}) {
    SCOPED_TRACE(map.oblique ? "seen from the south-east" : "plan view");
    const auto screen = [&](double x, double y, double z) {
      return std::array<double, 2>{
          map.row_x[0] * (x - 50) + map.row_x[1] * (y - 50) + map.row_x[2] * z + map.row_x[3],
          map.row_y[0] * (x - 50) + map.row_y[1] * (y - 50) + map.row_y[2] * z + map.row_y[3]};
    };
    const auto c = screen(50, 50, 0), a = screen(80, 50, 0);
    const auto b = screen(50, 50 + 30 * std::cos(tilt), 30 * std::sin(tilt));
    const vorn::testing::ScreenEllipse curve{c[0], c[1], {a[0] - c[0], a[1] - c[1]}, {b[0] - c[0], b[1] - c[1]}};
    const auto largest_gap = [&](const std::vector<IndexedWireInstance>& segments) {
      double gap = 0.0;
      for (const IndexedWireInstance& seg : segments)
        for (const auto& p : on_screen(map, seg)) gap = std::max(gap, curve.gap(p[0], p[1]));
      return gap;
    };
    std::vector<IndexedWireInstance> drawn, reduced, stored;
    ASSERT_TRUE(append_refined_curve_wire(circle, 0, map, drawn));
    append_reduced_wire(circle, 0, map, reduced, ScreenEdges::Keep);
    PlanScreenMap unrefined = map;
    unrefined.refine_curves = false;
    append_reduced_wire(circle, 0, unrefined, stored, ScreenEdges::Keep);
    EXPECT_GT(largest_gap(stored), 2.0);
    EXPECT_LE(largest_gap(drawn), kCurveDeviationPixels);
    EXPECT_GT(drawn.size(), 64u);
    // The reduction draws the same pieces.
    ASSERT_EQ(drawn.size(), reduced.size());
    EXPECT_EQ(std::memcmp(drawn.data(), reduced.data(), drawn.size() * sizeof(IndexedWireInstance)), 0);
    double off = 0.0;
    for (std::size_t k = 0; k < drawn.size(); ++k) {
      if (k > 0) {
        EXPECT_EQ(drawn[k].pos_a, drawn[k - 1].pos_b) << k;
      }
      const double x = double{drawn[k].pos_b[0]} + drawn[k].pos_b_low[0] - 50.0;
      const double y = double{drawn[k].pos_b[1]} + drawn[k].pos_b_low[1] - 50.0;
      const double z = double{drawn[k].pos_b[2]} + drawn[k].pos_b_low[2];
      // Off the plane, and off the circle within it.
      off = std::max({off, std::fabs(-y * std::sin(tilt) + z * std::cos(tilt)),
                      std::fabs(std::hypot(x, y * std::cos(tilt) + z * std::sin(tilt)) - 30.0)});
    }
    EXPECT_LE(off, 1e-6);
  }
  std::vector<IndexedWireInstance> none;
  const std::optional<PlanScreenMap> fit = plan_screen_map(oblique_view(1.0, 0.52), {50, 50, 0}, 100, 100, true);
  ASSERT_TRUE(fit);
  EXPECT_FALSE(append_refined_curve_wire(circle, 0, *fit, none));
  EXPECT_FALSE(append_refined_curve_wire(tilted_circle(tilt, 0.01), 0, *plan, none));
  EXPECT_FALSE(append_refined_curve_wire(tilted_circle(tilt, 0.01), 0, *oblique, none));
  EXPECT_TRUE(none.empty());
}

// A wire of exact points (high and low parts, as the stored model keeps them).
WireModel exact_polyline(const std::vector<std::array<double, 2>>& points) {
  WireModel w = polyline({});
  double min_x = INFINITY, min_y = INFINITY, max_x = -INFINITY, max_y = -INFINITY;
  for (const auto& [x, y] : points) {
    const SplitCoordinate sx = split_high_low(x), sy = split_high_low(y);
    w.points.push_back({sx.high, sy.high, 0});
    w.points_low.push_back({sx.low, sy.low, 0});
    min_x = std::min(min_x, x), min_y = std::min(min_y, y), max_x = std::max(max_x, x), max_y = std::max(max_y, y);
  }
  w.aabb = {static_cast<float>(min_x), static_cast<float>(min_y), static_cast<float>(max_x), static_cast<float>(max_y)};
  return w;
}

// The point at parameter t of the ellipse about (50, 50) of semi-axes a and b, its major axis at 30
// degrees.
std::array<double, 2> ellipse_point(double a, double b, double t) {
  const double c = std::cos(M_PI / 6.0), s = std::sin(M_PI / 6.0);
  const double x = a * std::cos(t), y = b * std::sin(t);
  return {50.0 + x * c - y * s, 50.0 + x * s + y * c};
}

// That ellipse (semi-axes 30 and 10 unless given) sampled evenly in its parameter from `start` over
// `sweep` in `chords` chords, as a polyline of straight sides without records keeps them.
WireModel sampled_ellipse(double start, double sweep, int chords, double a = 30.0, double b = 10.0) {
  std::vector<std::array<double, 2>> points;
  for (int i = 0; i <= chords; ++i) points.push_back(ellipse_point(a, b, start + sweep * i / chords));
  return exact_polyline(points);
}

// The same points as an ELLIPSE's wire: no records, the snap points its conversion records (the
// centre, and the quadrants of a whole ellipse or the ends of an arc).
WireModel ellipse_entity(double start, double sweep, int chords, double a = 30.0, double b = 10.0) {
  WireModel w = sampled_ellipse(start, sweep, chords, a, b);
  w.snap_pts.push_back(SnapPoint{{50.0, 50.0, 0.0}, SnapPointKind::Center});
  const auto snap = [&](double t, SnapPointKind kind) {
    const auto [x, y] = ellipse_point(a, b, t);
    w.snap_pts.push_back(SnapPoint{{x, y, 0.0}, kind});
  };
  if (sweep >= 2.0 * M_PI) {
    for (int k = 0; k < 4; ++k) snap(k * M_PI / 2.0, SnapPointKind::Quadrant);
  } else {
    snap(start, SnapPointKind::Endpoint);
    snap(start + sweep, SnapPointKind::Endpoint);
  }
  return w;
}

double ellipse_distance(double x, double y) {
  const double c = std::cos(M_PI / 6.0), s = std::sin(M_PI / 6.0);
  const double u = (x - 50.0) * c + (y - 50.0) * s, v = -(x - 50.0) * s + (y - 50.0) * c;
  // The level of the conic over its gradient: the distance, near the curve.
  const double f = u * u / 900.0 + v * v / 100.0 - 1.0;
  return std::fabs(f) / std::hypot(2.0 * u / 900.0, 2.0 * v / 100.0);
}

// A polyline from (10, 20) to (40, 20), a bulged half turn about (40, 40) of radius 20 in 16 pieces to
// (40, 60), and a line to (10, 60); its records name the segments: line, circle, line.
WireModel bulge_polyline() {
  std::vector<std::array<double, 2>> points{{10, 20}};
  for (int i = 0; i <= 16; ++i) {
    const double a = -M_PI / 2.0 + M_PI * i / 16.0;
    points.push_back({40.0 + 20.0 * std::cos(a), 40.0 + 20.0 * std::sin(a)});
  }
  points.push_back({10, 60});
  WireModel w = exact_polyline(points);
  w.tangent_geoms = {WireTangentGeom{WireTangentGeom::kLine, {10, 20, 0, 40, 20, 0}},
                     WireTangentGeom{WireTangentGeom::kCircle, {40, 40, 0, 20, 0, 0}},
                     WireTangentGeom{WireTangentGeom::kLine, {40, 60, 0, 10, 60, 0}}};
  return w;
}

double bulge_polyline_distance(double x, double y) {
  const double to_arc = x >= 40.0 ? std::fabs(std::hypot(x - 40.0, y - 40.0) - 20.0) : INFINITY;
  const auto to_line = [&](double ly) { return x >= 10.0 && x <= 40.0 ? std::fabs(y - ly) : INFINITY; };
  return std::min({to_arc, to_line(20.0), to_line(60.0)});
}

// How far the drawn segments pass from the true curve, in pixels at `ppu`, at their middles and
// quarters.
double largest_gap(const std::vector<IndexedWireInstance>& segments, double (*distance)(double, double), double ppu) {
  double gap = 0.0;
  for (const IndexedWireInstance& seg : segments) {
    for (const double t : {0.25, 0.5, 0.75}) {
      const double ax = double{seg.pos_a[0]} + seg.pos_a_low[0], ay = double{seg.pos_a[1]} + seg.pos_a_low[1];
      const double bx = double{seg.pos_b[0]} + seg.pos_b_low[0], by = double{seg.pos_b[1]} + seg.pos_b_low[1];
      gap = std::max(gap, distance(ax + (bx - ax) * t, ay + (by - ay) * t) * ppu);
    }
  }
  return gap;
}

// The bulges of polylines and ellipses (whole and arcs of them) as circles are: at scales their
// stored chords serve, drawn instance for instance as a view not past its fit draws them; zoomed in
// until those chords pass pixels from the curve, drawn from points on it, every drawn segment within
// half a pixel of the true curve, its ends joined; straight segments stay as they are.
TEST(WireLod, BulgesAndEllipsesAreResampledForViewsThatShowTheirChordsOffTheCurve) {
  struct Case {
    const char* name;
    WireModel wire;
    double (*distance)(double, double);
    double zoomed;  // pixels per unit where the stored chords pass pixels from the curve
  };
  const Case cases[] = {
      {"bulge polyline", bulge_polyline(), bulge_polyline_distance, 100.0},
      {"ellipse", ellipse_entity(0.0, 2.0 * M_PI, 96), ellipse_distance, 200.0},
      {"elliptical arc", ellipse_entity(0.4, 2.2, 24), ellipse_distance, 150.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const double ppu : {0.5, 1.0, 2.0}) {
      std::vector<IndexedWireInstance> got, want;
      append_reduced_wire(c.wire, 0, map_of(ppu, true), got, ScreenEdges::Keep);
      append_reduced_wire(c.wire, 0, map_of(ppu, false), want, ScreenEdges::Keep);
      ASSERT_EQ(got.size(), want.size()) << ppu;
      EXPECT_EQ(std::memcmp(got.data(), want.data(), got.size() * sizeof(IndexedWireInstance)), 0) << ppu;
    }
    std::vector<IndexedWireInstance> chords, curve;
    append_reduced_wire(c.wire, 0, map_of(c.zoomed, false), chords, ScreenEdges::Keep);
    append_reduced_wire(c.wire, 0, map_of(c.zoomed, true), curve, ScreenEdges::Keep);
    EXPECT_GT(largest_gap(chords, c.distance, c.zoomed), 2.0);
    EXPECT_LE(largest_gap(curve, c.distance, c.zoomed), kCurveDeviationPixels);
    EXPECT_GT(curve.size(), chords.size());
    for (std::size_t k = 1; k < curve.size(); ++k) EXPECT_EQ(curve[k].pos_a, curve[k - 1].pos_b) << k;
  }
  // The polyline's straight segments are drawn as stored: its first and last instances.
  std::vector<IndexedWireInstance> curve;
  const WireModel polyline = bulge_polyline();
  append_reduced_wire(polyline, 0, map_of(100.0, true), curve, ScreenEdges::Keep);
  ASSERT_GE(curve.size(), 2u);
  EXPECT_EQ(curve.front().pos_a, polyline.points.front());
  EXPECT_EQ(curve.front().pos_b, polyline.points[1]);
  EXPECT_EQ(curve.back().pos_b, polyline.points.back());
  EXPECT_EQ(curve.back().pos_a, polyline.points[polyline.points.size() - 2]);
}

double circle_distance(double x, double y) { return std::fabs(std::hypot(x - 50.0, y - 50.0) - 30.0); }

// A wire without curve records is an ELLIPSE's only when its conversion recorded the ellipse's centre
// among its snap points, with its quadrants or ends: zoomed in, regular polygons whose corners lie on a
// circle (polylines of straight sides, a 3-D polyline with its vertices as key points, a polygon on an
// ellipse, a hatch's boundary of an arc edge closed by a line, which records the arc's centre alone) are
// drawn as their stored sides, while ELLIPSE wires of as many points are drawn from points on the curve.
TEST(WireLod, OnlyTheWiresOfEllipsesAmongWiresWithoutRecordsAreResampled) {
  const auto three_d = [](WireModel w) {
    for (std::size_t i = 0; i < w.points.size(); ++i) w.points.set(i, {w.points[i][0], w.points[i][1], 5.0f});
    for (const Point3f& p : w.points) w.key_vertices.push_back({p[0], p[1], 5.0});
    return w;
  };
  // An arc of 340 degrees in 34 chords, closed by a straight edge back to its start.
  WireModel hatch = sampled_ellipse(0.0, 2.0 * M_PI * 340.0 / 360.0, 34, 30.0, 30.0);
  hatch.points.push_back(hatch.points.front());
  hatch.points_low.push_back(hatch.points_low.front());
  hatch.snap_pts.push_back(SnapPoint{{50.0, 50.0, 0.0}, SnapPointKind::Center});
  struct Case {
    const char* name;
    WireModel wire;
    double (*distance)(double, double);  // of the resampled ones
  };
  const Case cases[] = {
      {"polygon of 16 sides", sampled_ellipse(0.0, 2.0 * M_PI, 16, 30.0, 30.0), nullptr},
      {"polygon of 32 sides", sampled_ellipse(0.0, 2.0 * M_PI, 32, 30.0, 30.0), nullptr},
      {"3-D polyline of 16 sides", three_d(sampled_ellipse(0.0, 2.0 * M_PI, 16, 30.0, 30.0)), nullptr},
      {"3-D polyline of 32 sides", three_d(sampled_ellipse(0.0, 2.0 * M_PI, 32, 30.0, 30.0)), nullptr},
      {"polygon of 8 sides on an ellipse", sampled_ellipse(0.0, 2.0 * M_PI, 8), nullptr},
      {"hatch boundary", hatch, nullptr},
      {"ellipse of 16 chords", ellipse_entity(0.0, 2.0 * M_PI, 16), ellipse_distance},
      {"ellipse of 32 chords", ellipse_entity(0.0, 2.0 * M_PI, 32), ellipse_distance},
      {"ellipse of ratio one, 16 chords", ellipse_entity(0.0, 2.0 * M_PI, 16, 30.0, 30.0), circle_distance},
      {"ellipse of ratio one, 32 chords", ellipse_entity(0.0, 2.0 * M_PI, 32, 30.0, 30.0), circle_distance},
  };
  constexpr double kZoomed = 20.0;  // every case's chords pass pixels from the circle or ellipse
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<IndexedWireInstance> drawn, stored;
    append_reduced_wire(c.wire, 0, map_of(kZoomed, true), drawn, ScreenEdges::Keep);
    append_reduced_wire(c.wire, 0, map_of(kZoomed, false), stored, ScreenEdges::Keep);
    if (!c.distance) {
      EXPECT_EQ(drawn.size(), stored.size());
      if (drawn.size() == stored.size())
        EXPECT_EQ(std::memcmp(drawn.data(), stored.data(), drawn.size() * sizeof(IndexedWireInstance)), 0);
      continue;
    }
    EXPECT_GT(largest_gap(stored, c.distance, kZoomed), 2.0);
    EXPECT_LE(largest_gap(drawn, c.distance, kZoomed), kCurveDeviationPixels);
  }
}

TEST(WireLod, WholeReductionsDoNotDependOnWhereTheViewLooks) {
  // The same scale looking at (50, 50) and at (-300, 80): the kept form is the same and holds the
  // parts off either view.
  const WireModel w = spiral();
  Mat4f view = plan_view(2.0);
  const std::optional<PlanScreenMap> there = plan_screen_map(view, {-300, 80, 0}, 100, 100);
  ASSERT_TRUE(there);
  std::vector<IndexedWireInstance> here_kept, there_kept, here_culled;
  append_reduced_wire(w, 0, map_of(2.0), here_kept, ScreenEdges::Keep);
  append_reduced_wire(w, 0, *there, there_kept, ScreenEdges::Keep);
  append_reduced_wire(w, 0, map_of(2.0), here_culled);
  ASSERT_EQ(here_kept.size(), there_kept.size());
  for (std::size_t i = 0; i < here_kept.size(); ++i) {
    EXPECT_EQ(here_kept[i].pos_a, there_kept[i].pos_a);
    EXPECT_EQ(here_kept[i].pos_b, there_kept[i].pos_b);
  }
  EXPECT_LT(here_culled.size(), here_kept.size());
  std::vector<IndexedWireInstance> none;
  EXPECT_EQ(append_reduced_wire(w, 0, *there, none), 0u);
}

TEST(WireLod, OffScreenSegmentsOfAVisibleWireAreLeftOut) {
  // A long zigzag along y = 50 from x = -1000 to 1000: only the part over the 100 pixels is drawn.
  std::vector<Point3f> points;
  for (int i = 0; i <= 200; ++i) points.push_back({-1000.0f + 10.0f * static_cast<float>(i), (i % 2) ? 55.0f : 45.0f, 0});
  const WireModel w = polyline(std::move(points));
  std::vector<IndexedWireInstance> out;
  const std::uint32_t n = append_reduced_wire(w, 0, map_of(1.0), out);
  EXPECT_GE(n, 10u);
  EXPECT_LE(n, 14u);
}

TEST(WireLod, RecordsOfBothSetsInListOrder) {
  MemoryDevice device;
  const gpu::BindGroupLayoutRef layout =
      std::make_shared<const gpu::BindGroupLayout>(gpu::BindGroupLayout{"wire.const.bgl", {}});
  auto wires = std::make_shared<std::vector<WireModel>>();
  wires->push_back(circle(20, 20, 5));
  wires->push_back(circle(500, 500, 5));  // off screen
  wires->push_back(circle(80, 80, 0.1f));
  (*wires)[1].name = "8";
  (*wires)[2].name = "9";
  std::array<std::vector<const WireModel*>, 2> sets;
  sets[0] = {&(*wires)[0], &(*wires)[1]};
  sets[1] = {&(*wires)[2]};
  std::optional<WireLod> lod = WireLod::build(device, wires, sets, DrawDepthTable{}, layout, pull_layout());
  ASSERT_TRUE(lod);
  EXPECT_EQ(lod->full_instances(), 3u * 256u);
  std::uint64_t instances = 0;
  const std::vector<WireRunBuffer> records = lod->reduced_records(device, map_of(1.0), {-10, -10, 110, 110}, &instances);
  // The main set's segments, its points (the circle's closing chord, shorter than its width), then
  // the face pass's segment.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_FALSE(records[0].face_pass);
  EXPECT_FALSE(records[1].face_pass);
  EXPECT_TRUE(records[1].points);
  EXPECT_TRUE(records[2].face_pass);
  // Segments are drawn without instancing, reading their records through the pull group.
  EXPECT_TRUE(records[0].pulled && records[2].pulled);
  EXPECT_TRUE(records[0].constants && records[1].constants && records[2].constants);
  EXPECT_EQ(records[2].count, 1u);
  EXPECT_EQ(instances, records[0].count + records[1].count + records[2].count);
  EXPECT_LT(records[0].count + records[1].count, 256u);
  EXPECT_TRUE(lod->keeps_reductions_of(map_of(1.0)));
  EXPECT_FALSE(lod->keeps_reductions_of(map_of(2.0)));
  // Without a storage layout there is no reduced route.
  EXPECT_FALSE(WireLod::build(device, wires, sets, DrawDepthTable{}, nullptr, pull_layout()));
  EXPECT_FALSE(WireLod::build(device, wires, sets, DrawDepthTable{}, layout, nullptr));
}

TEST(WireLod, WiresUnderAPixelOfTheMainSetArePoints) {
  MemoryDevice device;
  const gpu::BindGroupLayoutRef layout =
      std::make_shared<const gpu::BindGroupLayout>(gpu::BindGroupLayout{"wire.const.bgl", {}});
  auto wires = std::make_shared<std::vector<WireModel>>();
  wires->push_back(circle(20, 20, 5));
  wires->push_back(circle(60, 60, 0.2f));
  wires->push_back(circle(70, 70, 0.2f));
  (*wires)[1].name = "8";
  (*wires)[2].name = "9";
  // Too wide a line weight for a point of every driver: one segment.
  (*wires)[2].line_weight_px = 40.0f;
  std::array<std::vector<const WireModel*>, 2> sets;
  for (const WireModel& w : *wires) sets[0].push_back(&w);
  std::optional<WireLod> lod = WireLod::build(device, wires, sets, DrawDepthTable{}, layout, pull_layout());
  ASSERT_TRUE(lod);
  const std::vector<WireRunBuffer> records = lod->reduced_records(device, map_of(1.0), {-10, -10, 110, 110});
  ASSERT_EQ(records.size(), 2u);
  EXPECT_FALSE(records[0].points);
  EXPECT_TRUE(records[0].pulled);
  EXPECT_TRUE(records[1].points);
  EXPECT_FALSE(records[1].pulled);
  // The wire under a pixel, beside the first circle's closing chord.
  const std::vector<IndexedWireInstance> points = MemoryDevice::read<IndexedWireInstance>(records[1].instance_buffer);
  ASSERT_EQ(records[1].count, 2u);
  EXPECT_EQ(points[0].wire_id, 0u);
  EXPECT_EQ(points[1].wire_id, 1u);
  const std::vector<IndexedWireInstance> segments = MemoryDevice::read<IndexedWireInstance>(records[0].instance_buffer);
  ASSERT_GE(records[0].count, 2u);
  EXPECT_EQ(segments[records[0].count - 1].wire_id, 2u);
}

TEST(WireLod, ShortSegmentsArePoints) {
  // Sharp corners 5 pixels high every 2 pixels: each segment of 5.4 pixels stays, as a point while it
  // is no longer than twice its width (the line weight, or the world width where there is one).
  struct Case {
    const char* what;
    float line_weight_px;
    float world_width;
    bool tapered;
    bool points;
  };
  const Case cases[] = {
      {"segments of 5.4 px, 3 px wide", 3.0f, 0.0f, false, true},
      {"segments of 5.4 px, 2 px wide", 2.0f, 0.0f, false, false},
      {"segments of 5.4 px, 6 units of world width", 1.0f, 6.0f, false, true},
      {"segments of 5.4 px, 2 units of world width", 12.0f, 2.0f, false, false},
      {"tapered segments of 5.4 px, 6 units of world width", 1.0f, 6.0f, true, false},
      {"segments of 5.4 px, 40 px wide", 40.0f, 0.0f, false, false},
  };
  for (const Case& c : cases) {
    WireModel w = zigzag(10, 50, 2.0f, 5.0f, 20);
    w.line_weight_px = c.line_weight_px;
    w.world_width = c.world_width;
    if (c.tapered)
      for (std::size_t i = 0; i < w.points.size(); ++i) w.taper_widths.push_back(i % 2 ? 2.0f : 4.0f);
    std::vector<IndexedWireInstance> segments, points;
    const std::uint32_t n = append_reduced_wire(w, 3, map_of(1.0), segments, ScreenEdges::Keep, &points);
    EXPECT_EQ(n, 20u) << c.what;
    EXPECT_EQ(points.size(), c.points ? 20u : 0u) << c.what;
    EXPECT_EQ(segments.size() + points.size(), 20u) << c.what;
  }
}

TEST(WireLod, APanReusesKeptRunsAndDrawsWhatAFreshReductionDraws) {
  // A row of circles across x = 0 to 400; views of 100 pixels at one pixel per unit.
  MemoryDevice device;
  const gpu::BindGroupLayoutRef layout =
      std::make_shared<const gpu::BindGroupLayout>(gpu::BindGroupLayout{"wire.const.bgl", {}});
  auto wires = std::make_shared<std::vector<WireModel>>();
  for (int i = 0; i < 40; ++i) {
    wires->push_back(circle(5.0f + 10.0f * static_cast<float>(i), 50, 3.0f + static_cast<float>(i % 3)));
    wires->back().name = std::to_string(100 + i);
  }
  std::array<std::vector<const WireModel*>, 2> sets;
  for (const WireModel& w : *wires) sets[0].push_back(&w);
  const auto view_at = [](double x) {
    const std::optional<PlanScreenMap> map = plan_screen_map(plan_view(1.0), {x, 50, 0}, 100, 100);
    EXPECT_TRUE(map);
    return *map;
  };
  const auto instances_of = [](const std::vector<WireRunBuffer>& records) {
    std::vector<IndexedWireInstance> all;
    for (const WireRunBuffer& r : records) {
      const std::vector<IndexedWireInstance> part = MemoryDevice::read<IndexedWireInstance>(r.instance_buffer);
      all.insert(all.end(), part.begin(), part.begin() + r.count);
    }
    return all;
  };
  std::optional<WireLod> panned = WireLod::build(device, wires, sets, DrawDepthTable{}, layout, pull_layout());
  std::optional<WireLod> fresh = WireLod::build(device, wires, sets, DrawDepthTable{}, layout, pull_layout());
  ASSERT_TRUE(panned && fresh);
  panned->reduced_records(device, view_at(50), {0, 0, 100, 100});
  const std::vector<IndexedWireInstance> after_pan =
      instances_of(panned->reduced_records(device, view_at(130), {80, 0, 180, 100}));
  const std::vector<IndexedWireInstance> direct =
      instances_of(fresh->reduced_records(device, view_at(130), {80, 0, 180, 100}));
  ASSERT_FALSE(direct.empty());
  ASSERT_EQ(after_pan.size(), direct.size());
  for (std::size_t i = 0; i < direct.size(); ++i) {
    EXPECT_EQ(after_pan[i].pos_a, direct[i].pos_a);
    EXPECT_EQ(after_pan[i].pos_b, direct[i].pos_b);
    EXPECT_EQ(after_pan[i].wire_id, direct[i].wire_id);
  }
  // Only the circles near the view: 12 of the 40 or fewer.
  std::set<std::uint32_t> drawn;
  for (const IndexedWireInstance& i : direct) drawn.insert(i.wire_id);
  EXPECT_LE(drawn.size(), 12u);
  EXPECT_GE(drawn.size(), 10u);
}

// The instances of records in drawing order, each with the kind of record it is in.
struct DrawnInstance {
  IndexedWireInstance instance;
  bool points = false;
  bool continuous = false;
};
std::vector<DrawnInstance> drawn_instances(const std::vector<WireRunBuffer>& records) {
  std::vector<DrawnInstance> all;
  for (const WireRunBuffer& r : records) {
    const std::vector<IndexedWireInstance> part = MemoryDevice::read<IndexedWireInstance>(r.instance_buffer);
    EXPECT_LE(r.count, part.size());
    for (std::size_t i = 0; i < r.count && i < part.size(); ++i) all.push_back({part[i], r.points, r.continuous});
  }
  return all;
}

void expect_same_drawing(const std::vector<DrawnInstance>& got, const std::vector<DrawnInstance>& want,
                         const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(std::memcmp(&got[i].instance, &want[i].instance, sizeof(IndexedWireInstance)), 0) << what << " at " << i;
    EXPECT_EQ(got[i].points, want[i].points) << what << " at " << i;
    EXPECT_EQ(got[i].continuous, want[i].continuous) << what << " at " << i;
  }
}

TEST(WireLod, KeptPointsAreDrawnAsTheReductionOfEachWireMakesThem) {
  // Wires drawn as points at 1 and at 12 pixels a unit, each alone in a view that holds it whole,
  // so that the records drawn are the kept reduction of its run; a second view of the same scale
  // draws from that kept reduction again.
  struct Case {
    const char* what;
    WireModel wire;
  };
  std::vector<Case> cases;
  cases.push_back({"a circle under a pixel", circle(50, 50, 0.2f)});
  {
    WireModel w = zigzag(47, 49, 0.15f, 0.4f, 40);
    w.line_weight_px = 3.0f;
    cases.push_back({"short segments of a wide line", std::move(w)});
  }
  {
    // Points whose low parts are not zero, and a dashed wire under a pixel.
    WireModel w = circle(50, 50, 0.2f);
    w.points_low = std::vector<Point3f>(w.points.size(), Point3f{1e-6f, -2e-6f, 0.0f});
    w.dash = WireDash{.pattern = {0.1f, -0.1f}, .pattern_length = 0.2f};
    cases.push_back({"a dashed circle under a pixel, with low parts", std::move(w)});
  }
  {
    WireModel w = zigzag(48, 49, 0.2f, 0.3f, 20);
    w.line_weight_px = 3.0f;
    for (std::size_t i = 0; i < w.points.size(); ++i) w.taper_widths.push_back(2.0f);
    w.world_width = 2.0f;
    cases.push_back({"short segments of a band of even width", std::move(w)});
  }
  {
    // Re-sampled pieces of a curve (16 chords, 45 pixels round at 12 pixels a unit), short enough for
    // points at its width.
    std::vector<Point3f> points;
    for (int i = 0; i <= 16; ++i) {
      const double a = 2.0 * M_PI * i / 16.0;
      points.push_back({static_cast<float>(50 + 3.75 * std::cos(a)), static_cast<float>(50 + 3.75 * std::sin(a)), 0});
    }
    WireModel w = polyline(std::move(points));
    w.tangent_geoms.push_back(WireTangentGeom{WireTangentGeom::kCircle, {50, 50, 0, 3.75f, 0, 0}});
    w.line_weight_px = 12.0f;
    cases.push_back({"the pieces of a re-sampled circle", std::move(w)});
  }
  const gpu::BindGroupLayoutRef layout =
      std::make_shared<const gpu::BindGroupLayout>(gpu::BindGroupLayout{"wire.const.bgl", {}});
  for (Case& c : cases) {
    for (const double ppu : {1.0, 12.0}) {
      const std::string what = std::string(c.what) + " at " + std::to_string(ppu);
      const PlanScreenMap map = map_of(ppu, true);
      std::vector<IndexedWireInstance> want_segments, want_points;
      append_reduced_wire(c.wire, 0, map, want_segments, ScreenEdges::Keep, &want_points);
      ASSERT_FALSE(want_points.empty()) << what;
      MemoryDevice device;
      auto wires = std::make_shared<std::vector<WireModel>>();
      wires->push_back(c.wire);
      wires->back().name = "5";
      std::array<std::vector<const WireModel*>, 2> sets;
      sets[0].push_back(&wires->front());
      std::optional<WireLod> lod = WireLod::build(device, wires, sets, DrawDepthTable{}, layout, pull_layout());
      ASSERT_TRUE(lod) << what;
      for (int view = 0; view < 2; ++view) {
        std::vector<IndexedWireInstance> got_points, got_segments;
        for (const WireRunBuffer& r : lod->reduced_records(device, map, {0, 0, 100, 100})) {
          const std::vector<IndexedWireInstance> part = MemoryDevice::read<IndexedWireInstance>(r.instance_buffer);
          (r.points ? got_points : got_segments).insert((r.points ? got_points : got_segments).end(), part.begin(),
                                                        part.begin() + r.count);
        }
        ASSERT_EQ(got_points.size(), want_points.size()) << what << " view " << view;
        EXPECT_EQ(std::memcmp(got_points.data(), want_points.data(), want_points.size() * sizeof(IndexedWireInstance)), 0)
            << what << " view " << view;
        ASSERT_EQ(got_segments.size(), want_segments.size()) << what << " view " << view;
        EXPECT_EQ(
            std::memcmp(got_segments.data(), want_segments.data(), want_segments.size() * sizeof(IndexedWireInstance)), 0)
            << what << " view " << view;
      }
    }
  }
}

TEST(WireLod, ViewsAfterAZoomFillTheBuffersOfTheLastViewAndDrawWhatAFreshReductionDraws) {
  // Circles from under a pixel to tens of pixels, one in three dashed, over a view of 200 pixels: a
  // zoom in or out changes how many segments and points each list has.
  MemoryDevice device;
  const gpu::BindGroupLayoutRef layout =
      std::make_shared<const gpu::BindGroupLayout>(gpu::BindGroupLayout{"wire.const.bgl", {}});
  auto wires = std::make_shared<std::vector<WireModel>>();
  for (int i = 0; i < 60; ++i) {
    wires->push_back(circle(8.0f + 14.0f * static_cast<float>(i % 10), 8.0f + 14.0f * static_cast<float>(i / 10),
                            0.2f + 0.4f * static_cast<float>(i % 7)));
    if (i % 3 == 0) {
      wires->back().dash = WireDash{.pattern = {1.0f, -1.0f, 0, 0, 0, 0, 0, 0}, .pattern_length = 2.0f};
    }
    wires->back().name = std::to_string(100 + i);
  }
  std::array<std::vector<const WireModel*>, 2> sets;
  for (const WireModel& w : *wires) sets[0].push_back(&w);
  const auto view_of = [](double pixels_per_unit) {
    const std::optional<PlanScreenMap> map = plan_screen_map(plan_view(pixels_per_unit), {70, 40, 0}, 200, 200);
    EXPECT_TRUE(map);
    return *map;
  };
  const std::array<double, 4> rect{-1000, -1000, 1000, 1000};
  std::optional<WireLod> zoomed = WireLod::build(device, wires, sets, DrawDepthTable{}, layout, pull_layout());
  ASSERT_TRUE(zoomed);
  // Wheel notches in, out past the first view and in again; the records of each view are let go
  // before the next is made, as the window does.
  const std::vector<double> scales{1.0, 1.2, 1.44, 1.728, 1.44, 1.2, 1.0, 0.8, 1.0};
  std::vector<DrawnInstance> drawn;
  std::set<const gpu::Buffer*> last_view;
  for (std::size_t view = 0; view < scales.size(); ++view) {
    const double scale = scales[view];
    const std::vector<WireRunBuffer> records = zoomed->reduced_records(device, view_of(scale), rect);
    drawn = drawn_instances(records);
    std::optional<WireLod> fresh = WireLod::build(device, wires, sets, DrawDepthTable{}, layout, pull_layout());
    ASSERT_TRUE(fresh);
    const std::vector<WireRunBuffer> direct_records = fresh->reduced_records(device, view_of(scale), rect);
    const std::vector<DrawnInstance> direct = drawn_instances(direct_records);
    ASSERT_FALSE(direct.empty());
    expect_same_drawing(drawn, direct, "scale " + std::to_string(scale));
    // Every view after the first fills buffers of the one before, and makes less new storage than a
    // fresh reduction.
    std::uint64_t new_bytes = 0, fresh_bytes = 0;
    std::size_t filled_again = 0;
    for (const WireRunBuffer& r : records) {
      if (last_view.count(r.instance_buffer.get()))
        ++filled_again;
      else
        new_bytes += r.instance_buffer->size();
    }
    for (const WireRunBuffer& r : direct_records) fresh_bytes += r.instance_buffer->size();
    if (view > 0) {
      EXPECT_GE(filled_again, 1u) << "scale " << scale;
      EXPECT_LT(new_bytes, fresh_bytes) << "scale " << scale;
    }
    last_view.clear();
    for (const WireRunBuffer& r : records) last_view.insert(r.instance_buffer.get());
  }
  EXPECT_TRUE(device.errors.empty());

  // Records still held (those of the view on screen while a strip of it is drawn, or any other) keep
  // their contents: the next view fills new buffers.
  const std::vector<WireRunBuffer> held = zoomed->reduced_records(device, view_of(1.0), rect);
  const std::vector<DrawnInstance> held_drawing = drawn_instances(held);
  const std::size_t created_before = device.buffers_created;
  std::vector<WireRunBuffer> next = zoomed->reduced_records(device, view_of(1.4), rect);
  EXPECT_EQ(device.buffers_created - created_before, next.size());
  expect_same_drawing(drawn_instances(held), held_drawing, "held records");
  EXPECT_NE(drawn_instances(next).size(), held_drawing.size());

  // A view drawn without reduction lets the last reduced view's buffers go once its records are gone.
  std::vector<std::weak_ptr<gpu::Buffer>> kept_for_the_next;
  for (const WireRunBuffer& r : next) kept_for_the_next.push_back(r.instance_buffer);
  next = {};
  EXPECT_TRUE(std::ranges::any_of(kept_for_the_next, [](const auto& b) { return !b.expired(); }));
  zoomed->release_last_view_buffers();
  EXPECT_TRUE(std::ranges::all_of(kept_for_the_next, [](const auto& b) { return b.expired(); }));
}

}  // namespace
}  // namespace vorn::pipeline::testing
