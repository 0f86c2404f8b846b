// Polygon triangulation: the small-polygon results of ear clipping, and the sweep tessellator that
// takes over for large outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "scene/geometry/triangulate_polygon.hpp"

namespace vorn::entities {
namespace {

using Points = std::vector<Vector3>;

// The expected corners stand three to a triangle and are compared in exact order, so a case also
// fixes which ear is cut first and at which corner each triangle starts.
struct TriangulationCase {
  std::string name;
  Points polygon;
  Points expected;
};

// The corners run counter-clockwise seen from +z, so listing them as p0, p3, p2, p1 gives the same
// square clockwise.
const Vector3 p0{0, 0, 0}, p1{1, 0, 0}, p2{1, 1, 0}, p3{0, 1, 0};

// An outline of n corners gives n - 2 triangles, and fewer than three corners give none. In the
// squares the first ear is cut at the first corner: p3, p0, p1 goes, and p1, p2, p3 is left.
// Collinear corners are not dropped, so their triangles have no area.
std::vector<TriangulationCase> triangulation_cases() {
  const Vector3 c0{0, 0, 0}, c1{1, 0, 0}, c2{2, 0, 0}, c3{3, 0, 0};
  // A vertical square in the plane x = 5 (normal along x).
  const Vector3 w0{5, 0, 0}, w1{5, 1, 0}, w2{5, 1, 1}, w3{5, 0, 1};
  // An outline whose every convex corner is blocked by a corner inside or on its triangle.
  const Vector3 a0{0, 4, 0}, a1{2, 4, 0}, a2{0, 0, 0}, a3{4, 2, 0}, a4{4, 1, 0}, a5{2, 2, 0};
  return {
      {"no points", {}, {}},
      {"one point", {p0}, {}},
      {"two points", {p0, p1}, {}},
      {"three collinear points are one triangle", {c0, c1, c2}, {c0, c1, c2}},
      {"unit square", {p0, p1, p2, p3}, {p3, p0, p1, p1, p2, p3}},
      {"unit square clockwise", {p0, p3, p2, p1}, {p1, p0, p3, p3, p2, p1}},
      {"four collinear points become a fan", {c0, c1, c2, c3}, {c0, c1, c2, c0, c2, c3}},
      {"vertical square", {w0, w1, w2, w3}, {w3, w0, w1, w1, w2, w3}},
      {"blocked ears fall back to a fan",
       {a0, a1, a2, a3, a4, a5},
       {a0, a1, a2, a0, a2, a3, a0, a3, a4, a0, a4, a5}},
  };
}

TEST(TriangulatePolygon, small_polygons_give_the_ear_clipping_results) {
  for (const auto& c : triangulation_cases()) {
    EXPECT_EQ(triangulate_polygon(c.polygon), c.expected) << c.name;
  }
}

// Positive when a, b, c turn counter-clockwise seen from +z: p0, p1, p2 gives 0.5 * (1 * 1 - 0 *
// 1) = 0.5.
double signed_area_xy(const Vector3& a, const Vector3& b, const Vector3& c) {
  return 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

// The shoelace sum, signed like signed_area_xy. The modulo joins the last corner to the first; for
// the unit square the terms are 0, 1, 1, 0, and half their sum is 1.
double polygon_area_xy(const Points& p) {
  double a = 0.0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const Vector3& u = p[i];
    const Vector3& v = p[(i + 1) % p.size()];
    a += u.x * v.y - u.y * v.x;
  }
  return 0.5 * a;
}

// The triangles p1, p0, p3 and p3, p2, p1 each have the signed area -0.5.
TEST(TriangulatePolygon, clockwise_square_keeps_its_winding) {
  const auto t = triangulate_polygon(Points{p0, p3, p2, p1});
  ASSERT_EQ(t.size(), 6u);
  EXPECT_LT(signed_area_xy(t[0], t[1], t[2]), 0.0);
  EXPECT_LT(signed_area_xy(t[3], t[4], t[5]), 0.0);
}

TEST(TriangulatePolygon, self_intersecting_outline_still_gives_n_minus_two_triangles) {
  // The edge from (0, 0) to (2, 2) crosses the one from (2, 0) to (0, 2) at (1, 1). The
  // small-polygon path adds no corner there: five corners give three triangles, nine points.
  const Points bow_tie{{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}, {1, 3, 0}};
  EXPECT_EQ(triangulate_polygon(bow_tie).size(), 3u * (bow_tie.size() - 2));
}

// A comb: a concave outline of `teeth` teeth, counter-clockwise, 4 * teeth + 2 corners.
Points comb(int teeth, double z = 0.0) {
  Points p;
  for (int i = 0; i < teeth; ++i) {
    p.push_back({2.0 * i, 0.0, z});
    p.push_back({2.0 * i + 1.0, 0.0, z});
    p.push_back({2.0 * i + 1.0, 5.0, z});
    p.push_back({2.0 * i + 2.0, 5.0, z});
  }
  p.push_back({2.0 * teeth, -1.0, z});
  p.push_back({0.0, -1.0, z});
  std::reverse(p.begin(), p.end());  // the teeth above, walked counter-clockwise
  return p;
}

TEST(TriangulatePolygon, large_concave_outline_is_filled_exactly) {
  for (bool clockwise : {false, true}) {
    Points polygon = comb(40);
    if (clockwise) std::reverse(polygon.begin(), polygon.end());
    // Keeps the test on the sweep tessellator; with fewer corners ear clipping would answer
    // instead.
    ASSERT_GT(polygon.size(), kEarClippingMaxCorners);
    const auto t = triangulate_polygon(polygon);
    ASSERT_EQ(t.size() % 3, 0u);
    double sum = 0.0;
    for (std::size_t i = 0; i < t.size(); i += 3) {
      const double a = signed_area_xy(t[i], t[i + 1], t[i + 2]);
      // Triangles must follow the outline's own winding, and in the counter-clockwise run one
      // without area fails as well.
      EXPECT_EQ(a > 0.0, !clockwise) << "triangle " << i / 3;
      sum += a;
    }
    // With the triangles all turned one way, an overlap raises the sum and a gap lowers it. For
    // comb(40) the area is 80 for the base and 40 * 5 for the teeth, 280 in all.
    EXPECT_NEAR(sum, polygon_area_xy(polygon), 1e-9);
    for (const Vector3& corner : t) {
      EXPECT_NE(std::find(polygon.begin(), polygon.end(), corner), polygon.end()) << "a corner that is no input point";
    }
  }
}

TEST(TriangulatePolygon, large_outline_far_from_the_origin_keeps_its_corners) {
  Points polygon;
  // A star whose radius alternates between 0.5 and 1. Near 4e7 neighbouring floats are 4 apart, so
  // corners passed through single precision would fall together and not be found among the input.
  const int n = 200;
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * std::numbers::pi * i / n;
    const double r = (i % 2) ? 1.0 : 0.5;
    polygon.push_back({4.0e7 + r * std::cos(a), -3.0e7 + r * std::sin(a), 12.0});
  }
  const auto t = triangulate_polygon(polygon);
  ASSERT_EQ(t.size(), 3u * (n - 2));
  for (const Vector3& corner : t) EXPECT_NE(std::find(polygon.begin(), polygon.end(), corner), polygon.end());
}

TEST(TriangulatePolygon, large_self_crossing_outline_gets_crossing_points) {
  // A figure of eight of 100 corners: two lobes wound in opposite senses, crossing at the origin.
  Points polygon;
  for (int i = 0; i < 100; ++i) {
    const double t = 2.0 * std::numbers::pi * i / 100;
    polygon.push_back({std::sin(t), std::sin(t) * std::cos(t), 0.0});
  }
  const auto t = triangulate_polygon(polygon);
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t.size() % 3, 0u);
  // The crossing adds points, so the number of triangles is left open; the added points still have
  // to be finite.
  for (const Vector3& corner : t) {
    EXPECT_TRUE(std::isfinite(corner.x) && std::isfinite(corner.y) && std::isfinite(corner.z));
  }
}

TEST(TriangulatePolygon, large_outline_with_a_nan_corner_becomes_a_fan) {
  Points polygon = comb(20);
  polygon[7].x = std::numeric_limits<double>::quiet_NaN();
  // Only the count is compared, since a NaN is not equal to itself: comb(20) has 82 corners, so
  // the fan has 80 triangles.
  EXPECT_EQ(triangulate_polygon(polygon).size(), 3u * (polygon.size() - 2));
}

TEST(TriangulateContours, inner_outline_cuts_a_hole) {
  auto square = [](double half, bool clockwise) {
    Points p{{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
    if (clockwise) std::reverse(p.begin(), p.end());
    return p;
  };
  // The inner square is a hole whichever way it winds. The signed areas add up to 12 both times,
  // so the triangles take the outer outline's sense.
  for (bool hole_clockwise : {false, true}) {
    const std::vector<Points> contours{square(2, false), square(1, hole_clockwise)};
    const auto t = triangulate_contours(contours);
    double sum = 0.0;
    for (std::size_t i = 0; i < t.size(); i += 3) sum += signed_area_xy(t[i], t[i + 1], t[i + 2]);
    EXPECT_NEAR(sum, 16.0 - 4.0, 1e-12);
  }
}

TEST(TriangulatePolygon, threads_give_the_same_triangles) {
  // Each thread has a tessellator of its own; what it makes does not depend on which one.
  const Points polygon = comb(60);
  const auto expected = triangulate_polygon(polygon);
  std::vector<Points> results(4);
  std::vector<std::thread> threads;
  // The results are sized beforehand, so each thread writes an element of its own. The index is
  // captured by value because the loop goes on changing it, and the join comes before anything is
  // read.
  for (std::size_t t = 0; t < results.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int repeat = 0; repeat < 5; ++repeat) results[t] = triangulate_polygon(polygon);
    });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& r : results) EXPECT_EQ(r, expected);
}

}  // namespace
}  // namespace vorn::entities
