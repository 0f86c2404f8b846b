/*
 * Checks the conversion of drawing entities to a 2D curve plus the plane frame that places it in
 * space, where a 2D point (x, y) stands for origin + x * x_axis + y * y_axis. Each case therefore
 * has to be read as a pair: a height or tilt goes into the frame and the rest into the curve.
 * Entities that are degenerate, not planar or not curves give an empty result. Frames are compared
 * with a tolerance, most curves exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "vorn_core/geometry/entity_curves.hpp"

namespace vorn {
namespace {

using keelspan::Curve2d;
using keelspan::PlaneFrame;
using zaruziru::Vector3;

// Compares component by component within 1e-12; what and the part name tell the failing case
// apart, since several cases share one test.
void expect_frame(const PlaneFrame& f, keelspan::Vector3 origin, keelspan::Vector3 x, keelspan::Vector3 y,
                  const char* what) {
  auto near = [&](keelspan::Vector3 a, keelspan::Vector3 b, const char* part) {
    EXPECT_NEAR(a.x, b.x, 1e-12) << what << " " << part;
    EXPECT_NEAR(a.y, b.y, 1e-12) << what << " " << part;
    EXPECT_NEAR(a.z, b.z, 1e-12) << what << " " << part;
  };
  near(f.origin, origin, "origin");
  near(f.x_axis, x, "x axis");
  near(f.y_axis, y, "y axis");
}

TEST(LineEntityCurve, HorizontalVerticalAndTilted) {
  auto level = line_entity_to_curve2d({0, 0, 5}, {10, 0, 5}, StraightVariant::Line);
  ASSERT_TRUE(level);
  // A level line keeps world x and y as its 2D coordinates, and only its height moves into the
  // frame origin.
  expect_frame(level->frame, {0, 0, 5}, {1, 0, 0}, {0, 1, 0}, "level");
  EXPECT_EQ(level->curve, (Curve2d{Curve2d::Line{{0, 0}, {10, 0}}}));

  auto vertical = line_entity_to_curve2d({1, 2, 0}, {1, 2, 7}, StraightVariant::Line);
  ASSERT_TRUE(vertical);
  // A vertical line has no extent in the world xy plane, so the frame starts at its first point
  // with the x axis along the line; the curve then runs from 0 to its length, 7.
  expect_frame(vertical->frame, {1, 2, 0}, {0, 0, 1}, {1, 0, 0}, "vertical");
  EXPECT_EQ(vertical->curve, (Curve2d{Curve2d::Line{{0, 0}, {7, 0}}}));

  // A rise of 1e-9 over a coordinate scale of 10 still counts as level.
  auto almost = line_entity_to_curve2d({0, 0, 0}, {10, 0, 1e-9}, StraightVariant::Line);
  expect_frame(almost->frame, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, "almost level");

  auto tilted = line_entity_to_curve2d({0, 0, 0}, {1, 0, 0.1}, StraightVariant::Line);
  ASSERT_TRUE(tilted);
  // The length of (1, 0, 0.1) is sqrt(1 + 0.01), about 1.005. The x axis is the direction divided
  // by it, and the y axis is perpendicular in the same vertical plane.
  const double len = std::sqrt(1.01);
  expect_frame(tilted->frame, {0, 0, 0}, {1 / len, 0, 0.1 / len}, {-0.1 / len, 0, 1 / len}, "tilted");
  const auto& l = std::get<Curve2d::Line>(tilted->curve.shape);
  // The end lies on the 2D x axis at the true 3D length; the square root rounds, so this curve is
  // compared with a tolerance.
  EXPECT_NEAR(l.end.x, len, 1e-12);
  EXPECT_NEAR(l.end.y, 0, 1e-12);

  // Equal end points give no direction for an axis, so there is no curve.
  EXPECT_FALSE(line_entity_to_curve2d({3, 3, 3}, {3, 3, 3}, StraightVariant::Line));
}

TEST(LineEntityCurve, RaysAndConstructionLinesKeepTheDirectionLength) {
  zaruziru::Ray ray({1, 1, 0}, {0, 2, 0});
  auto curve = entity_to_curve2d(ray);
  ASSERT_TRUE(curve);
  // The start keeps its world x and y, and the direction given with length 2 arrives as the unit
  // vector (0, 1).
  EXPECT_EQ(curve->curve, (Curve2d{Curve2d::Ray{{1, 1}, {0, 1}}}));
  zaruziru::XLine xline({0, 0, 4}, {1, 0, 0});
  auto x = entity_to_curve2d(xline);
  ASSERT_TRUE(x);
  EXPECT_EQ(x->curve, (Curve2d{Curve2d::XLine{{0, 0}, {1, 0}}}));
  // The height 4 of the base point is held by the frame origin alone.
  EXPECT_EQ(x->frame.origin, (keelspan::Vector3{0, 0, 4}));
}

TEST(CircularEntityCurve, FramesFromTheExtrusion) {
  zaruziru::Circle plan({2, 3, 4}, 5);
  auto c = circular_entity_to_curve2d(plan);
  EXPECT_EQ(c.curve, (Curve2d{Curve2d::Circle{{2, 3}, 5}}));
  // The z of the centre becomes the distance of the frame along the normal, which leaves (2, 3) as
  // the 2D centre.
  expect_frame(c.frame, {0, 0, 4}, {1, 0, 0}, {0, 1, 0}, "plan");

  zaruziru::Circle zero_normal({2, 3, 4}, 5);
  zero_normal.normal = {0, 0, 0};
  // A zero normal counts as +z, so the frame equals that of the plan circle.
  expect_frame(circular_entity_to_curve2d(zero_normal).frame, {0, 0, 4}, {1, 0, 0}, {0, 1, 0}, "zero normal");

  zaruziru::Arc down({2, 3, 4}, 1, 0.5, 1.5);
  down.normal = {0, 0, -2};
  auto a = circular_entity_to_curve2d(down);
  EXPECT_EQ(a.curve, (Curve2d{Curve2d::Arc{{2, 3}, 1, 0.5, 1.5}}));
  // The normal is brought to unit length first, so the origin is 4 * (0, 0, -1) and not -8. The x
  // axis flips while centre and angles stay as stored, because they are already given in the
  // plane's own axes.
  expect_frame(a.frame, {0, 0, -4}, {-1, 0, 0}, {0, 1, 0}, "downward");

  zaruziru::Circle side({1, 1, 6}, 1);
  side.normal = {1, 0, 0};
  // With the normal along world x, the stored z of 6 moves the origin to (6, 0, 0), and the plane
  // is spanned by world y and z.
  expect_frame(circular_entity_to_curve2d(side).frame, {6, 0, 0}, {0, 1, 0}, {0, 0, 1}, "side");
}

TEST(EllipseEntityCurve, MajorAxisInThePlane) {
  zaruziru::Ellipse e;
  e.center = {1, 2, 3};
  e.major_axis = {0, 4, 0};
  e.minor_axis_ratio = 0.25;
  e.start_parameter = 0.5;
  e.end_parameter = 2.5;
  auto c = ellipse_entity_to_curve2d(e);
  ASSERT_TRUE(c);
  // The major axis (0, 4, 0) is split into the direction (0, 1) and length 4; the minor length is
  // 4 * 0.25 = 1. The parameters pass through unchanged.
  EXPECT_EQ(c->curve, (Curve2d{Curve2d::Ellipse{{1, 2}, {0, 1}, 4, 1, 0.5, 2.5}}));
  expect_frame(c->frame, {0, 0, 3}, {1, 0, 0}, {0, 1, 0}, "plan ellipse");
  e.major_axis = {0, 0, 0};
  // A zero major axis has no direction, so no ellipse can be built.
  EXPECT_FALSE(ellipse_entity_to_curve2d(e));
}

TEST(PolylineEntityCurves, BulgeVerticesInTheirPlane) {
  zaruziru::LwPolyline lw;
  lw.add_vertex(0, 0);
  // The bulge belongs to the segment that starts at its vertex, here the one from (0, 0) to (4,
  // 0).
  lw.vertices.update(0, [](zaruziru::LwVertex& v) { v.bulge = 0.5; });
  lw.add_vertex(4, 0);
  lw.closed = true;
  lw.elevation = 2;
  auto c = lwpolyline_vertices(lw);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->curve, (Curve2d{Curve2d::Polyline{{{0, 0, 0.5}, {4, 0, 0}}, true}}));
  EXPECT_EQ(c->frame.origin, (keelspan::Vector3{0, 0, 2}));
  lw.vertices.pop_back();
  // One vertex left forms no segment, even though the polyline is closed.
  EXPECT_FALSE(lwpolyline_vertices(lw));

  zaruziru::Polyline2D p;
  // Flag value 1 is what makes the resulting curve closed.
  p.flags = 1;
  p.elevation = -1;
  p.vertices.push_back({{1, 1, 0}, 0, 0, -0.3});
  p.vertices.push_back({{2, 1, 0}, 0, 0, 0});
  auto c2 = entity_to_curve2d(p);
  ASSERT_TRUE(c2);
  EXPECT_EQ(c2->curve, (Curve2d{Curve2d::Polyline{{{1, 1, -0.3}, {2, 1, 0}}, true}}));
  // The plane height comes from the polyline's elevation, not from the z of 0 in its vertices.
  EXPECT_EQ(c2->frame.origin, (keelspan::Vector3{0, 0, -1}));
}

zaruziru::Spline planar_spline(double z) {
  zaruziru::Spline s;
  s.degree = 3;
  s.control_points = {{0, 0, z}, {1, 2, z}, {3, 2, z}, {4, 0, z}};
  // A cubic with four control points needs 4 + 3 + 1 = 8 knots; with these end knots it is a
  // single Bezier segment.
  s.knots = {0, 0, 0, 0, 1, 1, 1, 1};
  return s;
}

TEST(SplineEntityCurve, PlaneAndNurbs) {
  auto c = spline_entity_to_curve2d(planar_spline(3));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->frame.origin, (keelspan::Vector3{0, 0, 3}));
  const auto& n = std::get<Curve2d::Nurbs>(c->curve.shape).curve;
  EXPECT_EQ(n.control_points()[1], (keelspan::Vector2{1, 2}));
  // At the middle the Bezier weights are 1, 3, 3, 1 over 8: x = (0 + 3 + 9 + 4) / 8 = 2 and y = (0
  // + 6 + 6 + 0) / 8 = 1.5.
  EXPECT_EQ(n.point(0.5), (keelspan::Vector2{2, 1.5}));

  // One control point a micrometre off the plane of a small spline: not planar.
  auto off = planar_spline(0);
  off.control_points = {{0, 0, 0}, {0.1, 0.2, 0}, {0.3, 0.2, 1e-6}, {0.4, 0, 0}};
  EXPECT_FALSE(spline_entity_to_curve2d(off));
  EXPECT_FALSE(spline_entity_to_curve2d(zaruziru::Spline{}));
}

TEST(SplineEntityCurve, FallbacksOfTheControlPolygon) {
  // Four control points and six knots (not eight): clamped uniform knots.
  auto short_knots = planar_spline(0);
  short_knots.knots = {0, 0, 0, 1, 1, 1};
  auto a = spline_entity_to_curve2d(short_knots);
  ASSERT_TRUE(a);
  EXPECT_EQ(std::get<Curve2d::Nurbs>(a->curve.shape).curve.knots(), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));

  auto zero_weight = planar_spline(0);
  zero_weight.weights = {1, 0, 1, 1};
  auto b = spline_entity_to_curve2d(zero_weight);
  ASSERT_TRUE(b);
  // One zero weight discards the whole list, and every point then weighs 1.
  EXPECT_EQ(std::get<Curve2d::Nurbs>(b->curve.shape).curve.weights(), (std::vector<double>(4, 1.0)));

  // Degree 3 with three control points: interpolated through the four fit points.
  zaruziru::Spline fitted;
  fitted.degree = 3;
  fitted.control_points = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  fitted.fit_points = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}};
  auto f = spline_entity_to_curve2d(fitted);
  ASSERT_TRUE(f);
  const auto& nf = std::get<Curve2d::Nurbs>(f->curve.shape).curve;
  // Four fit points make three cubic segments that share their end points: 3 * 3 + 1 = 10 control
  // points.
  EXPECT_EQ(nf.control_points().size(), 3u * 4 - 2);
  EXPECT_EQ(nf.point(nf.domain_end()), (keelspan::Vector2{3, 1}));

  // A closed spline given by fit points only gets its first point again before interpolation.
  zaruziru::Spline closed;
  closed.closed = true;
  closed.fit_points = {{0, 0, 0}, {2, 0, 0}, {1, 2, 0}};
  closed.knot_parameterization = 2;
  auto g = spline_entity_to_curve2d(closed);
  ASSERT_TRUE(g);
  const auto& ng = std::get<Curve2d::Nurbs>(g->curve.shape).curve;
  // Three fit points and the repeated first make four, so the count is 10 again.
  EXPECT_EQ(ng.control_points().size(), 3u * 4 - 2);
  // Each of the three segments spans one unit of parameter, whatever the distance between its
  // points.
  EXPECT_EQ(ng.knots().back(), 3.0);  // uniform parameters
  EXPECT_TRUE(ng.is_closed());

  zaruziru::Spline lonely;
  lonely.fit_points = {{1, 1, 0}};
  // A single fit point leaves nothing to interpolate.
  EXPECT_FALSE(spline_entity_to_curve2d(lonely));
}

TEST(EntityCurve, KindsWithoutACurve) {
  // Points and blocks are valid input that has no curve; they give an empty result, so callers
  // must test it before use.
  EXPECT_FALSE(entity_to_curve2d(zaruziru::Point({1, 2, 3})));
  EXPECT_FALSE(entity_to_curve2d(zaruziru::Block("B", {0, 0, 0})));
  EXPECT_TRUE(entity_to_curve2d(zaruziru::Line({0, 0, 0}, {1, 0, 0})));
  EXPECT_TRUE(entity_to_curve2d(zaruziru::Circle({0, 0, 0}, 1)));
  EXPECT_TRUE(entity_to_curve2d(zaruziru::Arc({0, 0, 0}, 1, 0, 1)));
}

}  // namespace
}  // namespace vorn
