// The fill model: gradient names, run thinning and chaining, boundaries of line and arc edges with
// their holes, and the fill of a SOLID.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "scene/mod/hatch_model.hpp"

namespace vorn::scene {
namespace {

TEST(HatchModel, GradientNames) {
  struct Case {
    const char* name;
    GradientKind kind;
    bool invert;
  };
  const Case cases[] = {{"INVSPHERICAL", GradientKind::Spherical, true},
                        {"cylinder", GradientKind::Cylinder, false},
                        {"HEMISPHERICAL", GradientKind::Hemispherical, false},
                        {"LINEAR", GradientKind::Linear, false},
                        {"  invinvcurved ", GradientKind::Curved, true},
                        {"INVCYLINDER", GradientKind::Cylinder, true}};
  for (const auto& c : cases) {
    const auto [kind, invert] = gradient_name_kind(c.name);
    EXPECT_EQ(kind, c.kind) << c.name;
    EXPECT_EQ(invert, c.invert) << c.name;
  }
}

TEST(HatchModel, FourEdgesOutOfOrderChainIntoOneLoop) {
  std::vector<std::vector<Point2d>> runs{{{1, 0}, {1, 1}}, {{0, 1}, {0, 0}}, {{1, 1}, {0, 1}}, {{1, 0}, {0, 0}}};
  const auto loop = chain_point_runs(runs);
  ASSERT_EQ(loop.size(), 5u);
  EXPECT_EQ(loop.front().x, loop.back().x);
  EXPECT_EQ(loop.front().y, loop.back().y);
  const auto joined = chain_point_runs({{{0, 0}, {1, 0}}, {{1.0 + 1e-10, 0}, {2, 0}}});
  EXPECT_EQ(joined.size(), 3u);
}

TEST(HatchModel, DenseRunsAreThinned) {
  std::vector<Point2d> arc;
  for (int i = 0; i < 5000; ++i) {
    const double a = i * std::numbers::pi / 4999;
    arc.push_back({std::cos(a), std::sin(a)});
  }
  const auto thin = simplify_point_run(arc);
  EXPECT_LE(thin.size(), kHatchRunPoints);
  EXPECT_EQ(thin.front().x, arc.front().x);
  EXPECT_EQ(thin.back().y, arc.back().y);
  const std::vector<Point2d> small(arc.begin(), arc.begin() + 100);
  EXPECT_EQ(simplify_point_run(small).size(), 100u);
  const std::vector<Point2d> flat(2000, Point2d{3, 3});
  EXPECT_EQ(simplify_point_run(flat).size(), 2u);
}

TEST(HatchModel, SquareOfLineEdgesAndACircleHoleFill) {
  zaruziru::Hatch hatch;
  zaruziru::HatchBoundaryPath outer;
  const zaruziru::Vector2 corners[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  for (int i = 0; i < 4; ++i) outer.edges.push_back(zaruziru::HatchLineEdge{corners[i], corners[(i + 1) % 4]});
  zaruziru::HatchBoundaryPath hole;
  zaruziru::HatchCircularArcEdge circle;
  circle.center = {5, 5};
  circle.radius = 2;
  circle.end_angle = 2.0 * std::numbers::pi;
  hole.edges.push_back(circle);
  hatch.boundary_paths = {outer, hole};
  const auto model = build_hatch_model(hatch, {0, 1, 0, 1});
  ASSERT_TRUE(model.has_value());
  ASSERT_TRUE(model->boundary);
  // Two loops apart: the square's corners and the sampled circle.
  std::size_t separators = 0;
  for (const auto& p : *model->boundary) separators += std::isnan(p[0]) ? 1 : 0;
  EXPECT_EQ(separators, 1u);
  EXPECT_GT(model->boundary->size(), 4u + 8u);
  EXPECT_EQ(model->color, (std::array<float, 4>{0, 1, 0, 1}));
}

// An edge holding a number that is not finite, or one whose points overflow, is left out of the fill
// with a note, as the outline leaves it out; the paths that remain still fill.
TEST(HatchModel, EdgesThatAreNotNumbersAreLeftOutWithANote) {
  zaruziru::HatchBoundaryPath square;
  const zaruziru::Vector2 corners[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  for (int i = 0; i < 4; ++i) square.edges.push_back(zaruziru::HatchLineEdge{corners[i], corners[(i + 1) % 4]});
  zaruziru::HatchBoundaryPath bad;
  bad.edges.push_back(zaruziru::HatchPolylineEdge{{{8, 0, NAN}, {9, 0, 0}, {9, 1, 0}}, true});
  bad.edges.push_back(zaruziru::HatchCircularArcEdge{{1e308, 0}, 1.7e308, 0, 2 * std::numbers::pi, true});
  zaruziru::Hatch hatch;
  hatch.boundary_paths = {square, bad};
  entities::GeometryNotes notes;
  const auto model = build_hatch_model(hatch, {1, 1, 1, 1}, &notes);
  ASSERT_TRUE(model.has_value());
  EXPECT_TRUE(notes.has(entities::GeometryNote::NonFiniteValue));
  ASSERT_TRUE(model->boundary);
  EXPECT_EQ(model->boundary->size(), 5u);
  for (const auto& p : *model->boundary) EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]));

  hatch.boundary_paths = {bad};
  notes = {};
  EXPECT_FALSE(build_hatch_model(hatch, {1, 1, 1, 1}, &notes).has_value());
  EXPECT_TRUE(notes.has(entities::GeometryNote::NonFiniteValue));
}

// A path of `edges` line edges around a polygon of that many corners, radius r about (cx, cy).
zaruziru::HatchBoundaryPath polygon_path(std::size_t edges, double cx, double cy, double r) {
  zaruziru::HatchBoundaryPath path;
  for (std::size_t i = 0; i < edges; ++i) {
    const double a0 = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(edges);
    const double a1 = 2.0 * std::numbers::pi * static_cast<double>(i + 1) / static_cast<double>(edges);
    path.edges.push_back(zaruziru::HatchLineEdge{{cx + r * std::cos(a0), cy + r * std::sin(a0)},
                                                 {cx + r * std::cos(a1), cy + r * std::sin(a1)}});
  }
  return path;
}

std::size_t separators_in(const HatchModel& model) {
  std::size_t n = 0;
  for (const auto& p : *model.boundary) n += std::isnan(p[0]) ? 1 : 0;
  return n;
}

// Dense boundaries keep their fill: one loop past the cap whole, many loops cut at the last loop
// separator within the cap.
TEST(HatchModel, DenseBoundariesKeepTheirFill) {
  struct Case {
    const char* what;
    std::size_t loops;
    std::size_t edges;  // a loop
    std::size_t points;  // of the boundary
    std::size_t separators;
  };
  const Case cases[] = {
      // 20,000 line edges in one path: 20,001 points, no separator to cut at.
      {"one loop of 20,000 edges", 1, 20000, 20001, 0},
      // 20 loops of 1,001 points with their separators: the 16th separator (index 16,031) is the
      // last within the cap; 16 loops remain.
      {"20 loops of 1,000 edges", 20, 1000, 16 * 1001 + 15, 15},
      // 3,000 islands of 9 points: 27,000 points and 2,999 separators, cut to 1,638 loops.
      {"3,000 islands", 3000, 8, 1638 * 9 + 1637, 1637},
  };
  for (const Case& c : cases) {
    zaruziru::Hatch hatch;
    hatch.solid_fill = true;
    for (std::size_t i = 0; i < c.loops; ++i)
      hatch.boundary_paths.push_back(polygon_path(c.edges, static_cast<double>(i % 60) * 3.0,
                                                  static_cast<double>(i / 60) * 3.0, 1.0));
    const auto model = build_hatch_model(hatch, {1, 1, 1, 1});
    ASSERT_TRUE(model.has_value()) << c.what << ": the fill is lost";
    ASSERT_TRUE(model->boundary);
    EXPECT_EQ(model->boundary->size(), c.points) << c.what;
    EXPECT_EQ(separators_in(*model), c.separators) << c.what;
    EXPECT_TRUE(std::isfinite(model->boundary->back()[0])) << c.what << ": the boundary ends in a separator";
  }
}

TEST(HatchModel, HatchWithoutPathsHasNoModel) {
  zaruziru::Hatch hatch;
  EXPECT_FALSE(build_hatch_model(hatch, {1, 1, 1, 1}).has_value());
}

}  // namespace
}  // namespace vorn::scene
