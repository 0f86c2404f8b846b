/*
 * Pins how the figures of points get a size relative to the view: a percentage of the view height
 * gives a half size, the half size is rounded to a step, and the figure's wires are scaled about
 * their point. The first three tests take these stages one by one with plain numbers. The last one
 * runs them together through build_viewport_data, where the rounding is what lets nearby zooms
 * share one wire content.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "zaruziru/entities/records.hpp"
#include "scene/mod/scene.hpp"
#include "scene/view/point_figures.hpp"
#include "scene/view/viewport_build.hpp"

namespace vorn::scene {
namespace {

// The half size is half of the given percentage of the view height: -10 at height 300 is 30
// across, so 15. A pdsize of zero counts as 5 %. No value comes back for a dot, a positive pdsize,
// or a height that is zero or NaN.
TEST(PointFigures, HalfSizeRelativeToTheViewHeight) {
  struct Case {
    std::int16_t pdmode;
    double pdsize, view_height;
    std::optional<double> half;
  };
  const Case cases[] = {
      {3, 0.0, 100.0, 2.5},           // 5 % of the view height
      {3, -10.0, 100.0, 5.0},         // 10 %
      {34, -10.0, 300.0, 15.0},       // with a circle
      {0, -10.0, 100.0, std::nullopt},  // a dot has no size
      {3, 2.0, 100.0, std::nullopt},    // an absolute size
      {3, -10.0, 0.0, std::nullopt},    // no view
      {3, -10.0, std::nan(""), std::nullopt},
  };
  for (const Case& c : cases) {
    zaruziru::HeaderVariables header;
    header.pdmode = c.pdmode;
    header.pdsize = c.pdsize;
    EXPECT_EQ(view_point_half_size(header, c.view_height), c.half) << c.pdmode << " " << c.pdsize;
  }
}

// The step is eight times the base-2 logarithm, rounded: 4.0 gives 16, and 1.05 gives about 0.56,
// so step 1 with half size 2^(1/8). Rounding is off by at most 2^(1/16), about 1.044, hence the
// tolerance of 0.045.
TEST(PointFigures, SizesFollowInEighthsOfAnOctave) {
  EXPECT_EQ(point_size_step(1.0).step, 0);
  EXPECT_DOUBLE_EQ(point_size_step(1.0).half_size, 1.0);
  EXPECT_EQ(point_size_step(4.0).step, 16);
  EXPECT_DOUBLE_EQ(point_size_step(4.0).half_size, 4.0);
  const PointSizeStep near = point_size_step(1.05);
  EXPECT_EQ(near.step, 1);
  EXPECT_NEAR(near.half_size, std::exp2(0.125), 1e-12);
  // Every size lands within half a step of its own.
  for (double h : {0.001, 0.37, 12.5, 9000.0}) EXPECT_NEAR(point_size_step(h).half_size / h, 1.0, 0.045) << h;
}

TEST(PointFigures, OnlyTheFiguresOfPointsAreScaledAboutTheirPoint) {
  zaruziru::Document document;
  const zaruziru::Handle point = *document.add_entity(zaruziru::Point({10.0, 20.0, 0.0}));
  const zaruziru::Handle line = *document.add_entity(zaruziru::Line({0, 0, 0}, {1, 0, 0}));
  WireModel figure;
  // A wire belongs to an entity through its name, which is the handle in decimal.
  figure.name = std::to_string(point.value);
  figure.points = {{9.0f, 20.0f, 0.0f}, {11.0f, 20.0f, 0.0f}, {NAN, NAN, NAN}, {10.0f, 19.0f, 0.0f}, {10.0f, 21.0f, 0.0f}};
  figure.snap_pts = {{{10.0, 20.0, 0.0}, SnapPointKind::Node}};
  WireModel other;
  other.name = std::to_string(line.value);
  other.points = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
  EXPECT_FALSE(scale_point_figures(document, {other}, 3.0)) << "no point: the list stays as it is";

  const std::shared_ptr<const WireList> scaled = scale_point_figures(document, {figure, other}, 3.0);
  ASSERT_TRUE(scaled);
  const WireModel& f = (*scaled)[0];
  // The factor works on the offset from the point: 10 + (9 - 10) * 3 = 7.
  EXPECT_EQ(f.points[0], (Point3f{7.0f, 20.0f, 0.0f}));
  EXPECT_EQ(f.points[1], (Point3f{13.0f, 20.0f, 0.0f}));
  // The NaN point separates two strokes and must survive the scaling, or the strokes would be
  // joined.
  EXPECT_TRUE(std::isnan(f.points[2][0]));
  EXPECT_EQ(f.points[4], (Point3f{10.0f, 23.0f, 0.0f}));
  EXPECT_EQ(f.snap_pts[0].position, (std::array<double, 3>{10.0, 20.0, 0.0}));
  // The box is made again from the scaled points, as min x, min y, max x, max y, and the NaN point
  // must not leak into it.
  EXPECT_EQ(f.aabb, (std::array<float, 4>{7.0f, 17.0f, 13.0f, 23.0f}));
  EXPECT_EQ((*scaled)[1].points, other.points);
}

// The Leica drawing's case: a cross sized relative to the view keeps its size on screen when the
// view zooms.
TEST(PointFigures, ViewportShowsPointsAtTheSameScreenSizeAtEveryZoom) {
  Scene scene;
  scene.document.header.pdmode = 3;
  scene.document.header.pdsize = -8.0;
  const zaruziru::Handle point = *scene.add_entity(std::make_shared<zaruziru::Point>(zaruziru::Vector3{5.0, 5.0, 0.0}));
  DrawingViews views;
  const auto figure_width = [&](float distance) {
    ViewportRequest request;
    request.tile = 0;
    request.camera.target = {5.0, 5.0, 0.0};
    request.camera.distance = distance;
    request.rect = {0, 0, 800, 600};
    request.active = true;
    ViewportBuildInputs inputs;
    inputs.width = 800;
    inputs.height = 600;
    const std::optional<ViewportData> vd = build_viewport_data(scene, views, request, inputs);
    EXPECT_TRUE(vd);
    // The viewport data holds its wires weakly, so they have to be locked before use.
    const std::shared_ptr<const WireList> wires = vd ? vd->wires.lock() : nullptr;
    EXPECT_TRUE(wires);
    double width = 0.0;
    if (wires)
      for (const WireModel& w : *wires)
        if (w.name == std::to_string(point.value)) width = w.aabb[2] - w.aabb[0];
    const double view_height = 2.0 * request.camera.view_half_height();
    return std::make_pair(width / view_height, vd ? vd->wire_content_id : 0);
  };
  const auto [near, near_id] = figure_width(10.0f);
  const auto [far, far_id] = figure_width(80.0f);
  // The size value of a figure is half of 8 % of the view height, and a cross reaches twice that value
  // from its point: 16 % of the view height from end to end.
  EXPECT_NEAR(near, 0.16, 0.16 * 0.045);
  // Distances 10 and 80 differ by a factor of 8, which is 24 whole steps, so both sizes are
  // rounded by the same ratio and the tolerance can be this tight.
  EXPECT_NEAR(far / near, 1.0, 1e-5) << "three octaves further the figure is as large on screen";
  EXPECT_NE(near_id, far_id) << "another size is another wire content";
  EXPECT_EQ(figure_width(80.0f).second, far_id) << "the same size is the same content";
}

}  // namespace
}  // namespace vorn::scene
