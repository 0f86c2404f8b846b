// POINT, LINE, CIRCLE, ARC, ELLIPSE, RAY, XLINE, SPLINE and HELIX records.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "../support/record_reads.hpp"
#include "zaruziru/io/dxf/reader/entities/core_entity_readers.hpp"

namespace zaruziru::entity_test {

using namespace test_support;
namespace {

using namespace entity_reading;

// Records without any relevant pair show the starting value of a field. A change to a default in
// the entity types or in the readers surfaces here first.
TEST(CurveDefaults, MissingCodesKeepTheKindDefaults) {
  auto circle = read_record_with(read_circle, {});
  EXPECT_EQ(circle->radius, 1.0);
  // Group 50 is in degrees while the arc stores radians: 90 * pi / 180 = 1.5707963267948966. Only
  // the end angle is given, and it arrives converted, so the comparison allows for rounding.
  auto arc = read_record_with(read_arc, {{50, "90"}});
  EXPECT_DOUBLE_EQ(arc->end_angle, 1.5707963267948966);
  auto ellipse = read_record_with(read_ellipse, {});
  EXPECT_EQ(ellipse->minor_axis_ratio, 0.5);
  // The default end is 2 * pi, a full turn, so an ellipse without 41 and 42 is closed.
  EXPECT_EQ(ellipse->end_parameter, 6.283185307179586);
  EXPECT_EQ(ellipse->major_axis, (Vector3{1, 0, 0}));
}

TEST(CurveValues, EveryFieldFromItsCode) {
  auto point = read_record_with(read_point, {{10, "1"}, {20, "2"}, {30, "3"}, {39, "4"}, {210, "0"}, {220, "1"},
                                             {230, "0"}, {50, "45"}});
  EXPECT_EQ(point->location, (Vector3{1, 2, 3}));
  EXPECT_EQ(point->thickness, 4.0);
  EXPECT_EQ(point->normal, (Vector3{0, 1, 0}));
  // The angle of a point stays in degrees as written, 45, unlike the angles of an arc.
  EXPECT_EQ(point->x_axis_angle, 45.0);

  auto circle = read_record_with(read_circle, {{10, "5"}, {20, "6"}, {40, "2.5"}, {39, "1"}});
  EXPECT_EQ(circle->center, (Vector3{5, 6, 0}));
  EXPECT_EQ(circle->radius, 2.5);
  EXPECT_EQ(circle->thickness, 1.0);

  // The major axis starts as (1, 0, 0), so 11 must be given as 0 to get (0, 3, 0); leaving it out
  // would keep x at 1. The parameters 3.0 and 4.0 are stored as they stand, without the degree
  // conversion that arcs need.
  auto ellipse = read_record_with(read_ellipse, {{10, "1"}, {20, "1"}, {11, "0"}, {21, "3"}, {31, "0"},
                                                 {40, "0.25"}, {41, "3.0"}, {42, "4.0"}, {39, "9"}});
  EXPECT_EQ(ellipse->center, (Vector3{1, 1, 0}));
  EXPECT_EQ(ellipse->major_axis, (Vector3{0, 3, 0}));
  EXPECT_EQ(ellipse->minor_axis_ratio, 0.25);
  EXPECT_EQ(ellipse->start_parameter, 3.0);
  EXPECT_EQ(ellipse->end_parameter, 4.0);
}

TEST(CurveValues, ThreeDLineIsALine) {
  // The record name matters here, so the pairs go through the section reader, which picks a reader
  // by group 0; read_record_with starts after that pair. The start point has no 30, and its z
  // stays 0.
  auto read = read_section_pairs({{0, "3DLINE"}, {10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}, {31, "5"}, {0, "ENDSEC"}});
  const auto& line = only_entity<Line>(read.document);
  EXPECT_EQ(line.start, (Vector3{1, 2, 0}));
  EXPECT_EQ(line.end, (Vector3{3, 4, 5}));
}

// One row of the direction table: the pairs of the record and the unit vector, or zero vector,
// expected from them.
struct DirectionCase {
  PairList pairs;
  Vector3 expected;
};

TEST(InfiniteLines, DirectionIsNormalised) {
  // The first row has length sqrt(9 + 16) = 5, giving (0, 3/5, 4/5). A zero vector has no length
  // to divide by and stays zero. Since x starts as 1, that row must write 11 as 0, while the empty
  // record keeps (1, 0, 0).
  const DirectionCase cases[] = {
      {{{11, "0"}, {21, "3"}, {31, "4"}}, Vector3{0, 0.6, 0.8}},
      {{{11, "0"}, {21, "0"}}, Vector3{0, 0, 0}},
      {{}, Vector3{1, 0, 0}},
      {{{11, "2"}}, Vector3{1, 0, 0}},
      {{{11, "-5"}, {21, "0"}}, Vector3{-1, 0, 0}},
  };
  for (const auto& c : cases) {
    auto x = read_record_with(read_ray_or_xline, c.pairs);
    EXPECT_EQ(x->direction, c.expected);
  }
}

TEST(InfiniteLines, TrueColourWinsWhateverTheOrder) {
  // 255 is 0x0000FF, that is red 0, green 0, blue 255. The index in group 62 must lose both when
  // it follows 420 and when it precedes it, so a plain "last pair wins" would fail the first case.
  auto first = read_record_with(read_ray_or_xline, {{420, "255"}, {62, "1"}});
  EXPECT_EQ(first->common.color, Color::rgb(0, 0, 255));
  auto last = read_record_with(read_ray_or_xline, {{62, "1"}, {420, "255"}});
  EXPECT_EQ(last->common.color, Color::rgb(0, 0, 255));
  auto index = read_record_with(read_ray_or_xline, {{62, "1"}, {8, "C"}});
  EXPECT_EQ(index->common.color, Color::index(1));
  EXPECT_EQ(index->common.layer.view(), "C");
}

// Construction lines drawn with a line weight keep it.
TEST(InfiniteLines, LineWeightIsRead) {
  // The 39 and 210 pairs after the weight have no expectation of their own; they must not disturb
  // the weight already read.
  auto x = read_record_with(read_ray_or_xline, {{370, "50"}, {39, "3"}, {210, "1"}, {220, "0"}});
  EXPECT_EQ(x->common.line_weight, LineWeight::from_number(50));
}

TEST(InfiniteLines, RayAndXLineBecomeTheirKinds) {
  // Two records in a row also show that the first reader stops at the next group 0. The direction
  // of the second, (0, 2, 0), is normalised to (0, 1, 0).
  auto read = read_section_pairs({{0, "RAY"}, {10, "1"}, {20, "1"}, {0, "XLINE"}, {11, "0"}, {21, "2"}, {0, "ENDSEC"}});
  auto list = entities_of(read.document);
  ASSERT_EQ(list.size(), 2u);
  ASSERT_TRUE(list[0]->is<Ray>());
  EXPECT_EQ(list[0]->get_if<Ray>()->base_point, (Vector3{1, 1, 0}));
  ASSERT_TRUE(list[1]->is<XLine>());
  EXPECT_EQ(list[1]->get_if<XLine>()->direction, (Vector3{0, 1, 0}));
}

TEST(Splines, ControlPointsOpenAtTheirXCode) {
  // Each 10 starts a new point, and the codes after it fill that point. A missing 30 only means z
  // = 0, as in (1, 2, 0), but x = 6 has a 30 and no 20 before the next 10, so it never becomes a
  // point.
  auto s = read_record_with(read_spline, {{20, "9"},
                                          {10, "1"},
                                          {20, "2"},
                                          {10, "3"},
                                          {20, "4"},
                                          {30, "5"},
                                          {10, "6"},
                                          {30, "7"},
                                          {10, "8"},
                                          {20, "9"}});
  // The 20 before the first 10 is lost, the point without its 20 is dropped.
  EXPECT_EQ(s->control_points, (std::vector<Vector3>{{1, 2, 0}, {3, 4, 5}, {8, 9, 0}}));
}

TEST(Splines, ListsHoldWhatTheRecordGives) {
  // Groups 73 and 72 promise 5 control points and 9 knots, yet the record holds 1 and 3; the lists
  // follow the pairs present, not the counts. The 40 with "x" is not a number and adds no knot,
  // while the repeated 0 is kept because equal knots are meaningful.
  auto s = read_record_with(read_spline, {{73, "5"},
                                          {72, "9"},
                                          {40, "0"},
                                          {40, "0"},
                                          {40, "x"},
                                          {40, "1"},
                                          {41, "0.5"},
                                          {11, "1"},
                                          {21, "1"},
                                          {11, "2"},
                                          {21, "2"},
                                          {31, "2"},
                                          {10, "0"},
                                          {20, "0"},
                                          {42, "1e-9"},
                                          {43, "1e-8"},
                                          {44, "1e-7"},
                                          {12, "1"},
                                          {22, "0"},
                                          {13, "0"},
                                          {23, "1"},
                                          {71, "2"},
                                          {210, "0"},
                                          {220, "0"},
                                          {230, "1"}});
  EXPECT_EQ(s->knots, (std::vector<double>{0, 0, 1}));
  EXPECT_EQ(s->weights, (std::vector<double>{0.5}));
  // The first fit point has no 31 and gets z = 0; the next 11 closes it and opens the second.
  EXPECT_EQ(s->fit_points, (std::vector<Vector3>{{1, 1, 0}, {2, 2, 2}}));
  EXPECT_EQ(s->control_points.size(), 1u);
  EXPECT_EQ(s->knot_tolerance, 1e-9);
  EXPECT_EQ(s->control_point_tolerance, 1e-8);
  EXPECT_EQ(s->fit_tolerance, 1e-7);
  EXPECT_EQ(s->start_tangent, (Vector3{1, 0, 0}));
  EXPECT_EQ(s->end_tangent, (Vector3{0, 1, 0}));
  EXPECT_EQ(s->degree, 2);
}

TEST(Splines, EveryFlagPairSetsAllFiveFlags) {
  // 11 = 1 + 2 + 8, so closed, periodic and planar are set, and the bits 4 (rational) and 16
  // (linear) are clear.
  auto s = read_record_with(read_spline, {{70, "11"}});
  EXPECT_TRUE(s->closed);
  EXPECT_TRUE(s->periodic);
  EXPECT_FALSE(s->rational);
  EXPECT_TRUE(s->planar);
  EXPECT_FALSE(s->linear);
  // 31 sets all five bits, then the second 70 clears them again. The flags are assigned from each
  // pair, not added to those already set.
  auto cleared = read_record_with(read_spline, {{70, "31"}, {70, "0"}});
  EXPECT_FALSE(cleared->closed || cleared->periodic || cleared->rational || cleared->planar || cleared->linear);
}

TEST(Helices, CodesMeanTheSplineOrTheHelixByTheirPart) {
  // Groups 10, 40 and 90 occur in both parts, and the last 100 marker decides where they go: 40
  // "0" is a knot of the spline, 40 "2.5" is the radius of the helix.
  auto h = read_record_with(read_helix, {{100, "AcDbSpline"},
                                         {10, "1"},
                                         {20, "2"},
                                         {30, "3"},
                                         {40, "0"},
                                         {71, "3"},
                                         {90, "7"},
                                         {100, "AcDbHelix"},
                                         {90, "31"},
                                         {91, "4"},
                                         {10, "5"},
                                         {20, "6"},
                                         {11, "7"},
                                         {21, "8"},
                                         {12, "0"},
                                         {22, "1"},
                                         {40, "2.5"},
                                         {41, "4"},
                                         {42, "0.5"},
                                         {43, "1e-3"},
                                         {8, "H"}});
  EXPECT_EQ(h->spline.control_points, (std::vector<Vector3>{{1, 2, 3}}));
  EXPECT_EQ(h->spline.knots, (std::vector<double>{0}));
  // This 43 comes after the AcDbHelix marker but still ends up in the spline, so the marker does
  // not redirect every code.
  EXPECT_EQ(h->spline.control_point_tolerance, 1e-3);
  EXPECT_EQ(h->spline.degree, 3);
  // Common data belongs to the helix alone; the spline inside it keeps the default layer "0".
  EXPECT_EQ(h->spline.common.layer.view(), "0");
  EXPECT_EQ(h->common.layer.view(), "H");
  // The 90 "7" of the spline part must not show up here; only the one after the helix marker
  // counts.
  EXPECT_EQ(h->major_release, 31);
  EXPECT_EQ(h->maintenance_release, 4);
  EXPECT_EQ(h->axis_base_point, (Vector3{5, 6, 0}));
  EXPECT_EQ(h->start_point, (Vector3{7, 8, 0}));
  EXPECT_EQ(h->axis_vector, (Vector3{0, 1, 0}));
  EXPECT_EQ(h->radius, 2.5);
  EXPECT_EQ(h->turns, 4.0);
  EXPECT_EQ(h->turn_height, 0.5);
}

TEST(Helices, ConstraintAndHandedness) {
  auto defaults = read_record_with(read_helix, {});
  EXPECT_EQ(defaults->handedness, 1);
  EXPECT_EQ(defaults->constraint, 0);
  // Without a 100 marker the codes are still read as those of the helix. A constraint of 5 gives
  // 0, while the 2 below is kept; 290 "0" replaces the default handedness of 1.
  auto h = read_record_with(read_helix, {{280, "5"}, {290, "0"}});
  EXPECT_EQ(h->constraint, 0);
  EXPECT_EQ(h->handedness, 0);
  auto two = read_record_with(read_helix, {{280, "2"}});
  EXPECT_EQ(two->constraint, 2);
}

}  // namespace
}  // namespace zaruziru::entity_test
