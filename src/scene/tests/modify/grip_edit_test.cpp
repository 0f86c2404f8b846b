/*
 * Drags single grips of entities and checks which fields follow and which stay. A target is either
 * a point to land on or an offset to move by, and each kind decides per grip which of the two it
 * accepts; a form it does not accept leaves the entity unchanged. Grip numbers depend on the
 * entity's content, so a hatch or leader numbers its points differently once it gains pattern
 * lines or text. move_grip_world adds a conversion for kinds that store coordinates in the frame
 * of their normal.
 */
#include "scene/modify/grip_edit.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "zaruziru/entities/transform_rules.hpp"

namespace vorn::modify {
namespace {

using namespace zaruziru;

// The flag tells the two forms apart: false makes the vector a point to land on, true an offset.
GripTarget to(Vector3 p) { return {false, p}; }
GripTarget by(Vector3 d) { return {true, d}; }

// Grips 0 and 1 are the ends and 2 is the middle. The first four calls use a form their grip does
// not accept, or the whole-entity grip, so the line must still be as built.
TEST(GripEdit, LinesTakeToOnTheEndsAndByOnTheMiddle) {
  Line line({0, 0, 0}, {10, 0, 0});
  move_grip(line, 2, to({5, 5, 0}));
  move_grip(line, 0, by({1, 1, 0}));
  move_grip(line, 1, by({1, 1, 0}));
  move_grip(line, kWholeEntityGrip, by({1, 1, 0}));
  EXPECT_EQ(line.start, (Vector3{0, 0, 0}));
  EXPECT_EQ(line.end, (Vector3{10, 0, 0}));
  // An offset on the middle shifts both ends, so the line keeps its length and direction.
  move_grip(line, 2, by({0, 1, 0}));
  EXPECT_EQ(line.start, (Vector3{0, 1, 0}));
  move_grip(line, 1, to({4, 4, 4}));
  EXPECT_EQ(line.end, (Vector3{4, 4, 4}));
}

TEST(GripEdit, CircleQuadrantOnTheCentreGivesRadiusZero) {
  Circle circle;
  circle.center = {3, 4, 0};
  circle.radius = 2;
  // The radius becomes the distance from centre to target measured in the plane. The z of 9 plays
  // no part, which is why the result is exactly 0.
  move_grip(circle, 2, to({3, 4, 9}));
  EXPECT_EQ(circle.radius, 0.0);
  EXPECT_EQ(circle.center, (Vector3{3, 4, 0}));
}

TEST(GripEdit, EllipseMinorGrip) {
  Ellipse ellipse;
  ellipse.major_axis = {4, 0, 0};
  // The minor radius starts at 4 x 0.5 = 2.
  ellipse.minor_axis_ratio = 0.5;
  // Beyond the major radius along the minor direction: the axes change places.
  move_grip(ellipse, 2, to({0, 8, 0}));
  EXPECT_NEAR(ellipse.major_axis.x, 0.0, 1e-15);
  EXPECT_NEAR(ellipse.major_axis.y, 8.0, 1e-15);
  EXPECT_DOUBLE_EQ(ellipse.minor_axis_ratio, 0.5);  // old major 4 over new minor 8
  // Dropped on the centre: never below 0.001.
  move_grip(ellipse, 2, to({0, 0, 0}));
  // The floor keeps the ratio above zero, so the ellipse does not collapse into a line.
  EXPECT_EQ(ellipse.minor_axis_ratio, 0.001);
}

TEST(GripEdit, VerticesTextsAndAttributes) {
  Polyline2D poly;
  Vertex2D v;
  v.location = {1, 1, 5};
  v.bulge = 0.3;
  v.start_width = 2;
  poly.vertices = {v};
  move_grip(poly, 0, to({7, 8, 9}));
  // A 2D vertex takes x and y from the target but keeps its own z of 5.
  EXPECT_EQ(poly.vertices[0].location, (Vector3{7, 8, 5}));
  EXPECT_EQ(poly.vertices[0].bulge, 0.3);
  EXPECT_EQ(poly.vertices[0].start_width, 2.0);

  Text text;
  text.insertion_point = {1, 1, 0};
  text.alignment_point = Vector3{5, 1, 0};
  move_grip(text, 0, by({1, 0, 0}));
  EXPECT_EQ(text.insertion_point, (Vector3{2, 1, 0}));
  // Grip 0 moves the insertion point alone; the alignment point is a separate grip position and
  // stays.
  EXPECT_EQ(*text.alignment_point, (Vector3{5, 1, 0}));

  AttributeEntity attribute;
  attribute.insertion_point = {1, 1, 0};
  // Either of the two flags alone is enough to block the move, so they are tested one at a time
  // before both are cleared.
  attribute.lock_position = true;
  move_grip(attribute, 0, to({9, 9, 0}));
  EXPECT_EQ(attribute.insertion_point, (Vector3{1, 1, 0}));
  attribute.lock_position = false;
  attribute.flag_16 = true;
  move_grip(attribute, 0, to({9, 9, 0}));
  EXPECT_EQ(attribute.insertion_point, (Vector3{1, 1, 0}));
  attribute.flag_16 = false;
  move_grip(attribute, 0, to({9, 9, 0}));
  EXPECT_EQ(attribute.alignment_point, (Vector3{9, 9, 0}));
}

TEST(GripEdit, InsertWithAnOtherNormalLandsWhereDropped) {
  Insert insert("B", {0, 0, 0});
  insert.normal = {0, 0, -1};
  AttributeEntity a;
  a.insertion_point = {1, 0, 0};
  a.normal = {0, 0, -1};
  insert.attributes = {a};
  move_grip(insert, 0, to({5, 6, 7}));
  // The insertion point is stored in the frame of the normal, so it is turned back to world
  // coordinates before being compared with the drop point.
  const auto frame = zaruziru::transform_rules::ObjectFrame::of(insert.normal);
  const Vector3 world = frame.to_world(insert.insertion_point);
  EXPECT_NEAR(world.x, 5, 1e-12);
  EXPECT_NEAR(world.y, 6, 1e-12);
  EXPECT_NEAR(world.z, 7, 1e-12);
  // The attribute moved with it: its world offset from the insertion point is unchanged.
  const Vector3 attribute_world = frame.to_world(insert.attributes[0].insertion_point);
  // The attribute began one unit along the object x axis from the insertion point. That offset has
  // to survive, or attributes would drift away from their block.
  EXPECT_NEAR(attribute_world.x - world.x, frame.to_world({1, 0, 0}).x, 1e-12);
}

TEST(GripEdit, HatchGripNumbering) {
  Hatch hatch;
  HatchBoundaryPath path;
  path.edges = {HatchLineEdge{{0, 0}, {10, 0}}, HatchLineEdge{{10, 0}, {10, 10}}};
  hatch.boundary_paths = {path};
  // Without pattern lines the first boundary grip is 0.
  move_grip(hatch, 0, to({1, 2, 0}));
  // Grip 0 is the start of the first edge here. With pattern lines present the boundary grips
  // shift up by one, so the later call on grip 2 reaches the end of that same edge.
  EXPECT_EQ(std::get<HatchLineEdge>(hatch.boundary_paths[0].edges[0]).start, (Vector2{1, 2}));
  // With them grip 0 moves every pattern line by the target minus the first line's base point, so
  // that the first line's base lands on the target; By moves them by the offset.
  HatchPatternLine line;
  line.base_point = {1, 1};
  HatchPatternLine second;
  second.base_point = {2, 5};
  hatch.pattern_lines = {line, second};
  move_grip(hatch, 0, to({4, 5, 0}));
  EXPECT_EQ(hatch.pattern_lines[0].base_point, (Vector2{4, 5}));
  // The shift is (4, 5) - (1, 1) = (3, 4), which takes (2, 5) to (5, 9), so the spacing between
  // pattern lines is kept.
  EXPECT_EQ(hatch.pattern_lines[1].base_point, (Vector2{5, 9}));
  move_grip(hatch, 0, by({1, -1, 0}));
  EXPECT_EQ(hatch.pattern_lines[0].base_point, (Vector2{5, 4}));
  move_grip(hatch, 2, by({0, 1, 0}));
  EXPECT_EQ(std::get<HatchLineEdge>(hatch.boundary_paths[0].edges[0]).end, (Vector2{10, 1}));
  // No grip has number 99; the call has to return without touching memory past the lists.
  move_grip(hatch, 99, by({0, 1, 0}));
}

// A spline edge is gripped at its fit points when it has them, else at its control points; the
// grip list shows the points the edit moves.
TEST(GripEdit, HatchSplineEdgesGripTheirFitPointsFirst) {
  Hatch hatch;
  HatchBoundaryPath path;
  HatchSplineEdge fitted;
  fitted.fit_points = {{0, 0}, {5, 3}, {10, 0}};
  fitted.control_points = {{0, 0, 1.0}, {3, 6, 1.0}, {7, 6, 1.0}, {10, 0, 1.0}};
  HatchSplineEdge controlled;
  controlled.control_points = {{10, 0, 1.0}, {5, -6, 1.0}, {0, 0, 1.0}};
  path.edges = {fitted, controlled};
  hatch.boundary_paths = {path};
  const std::vector<Vector2> shown = hatch_boundary_grip_points(hatch);
  // Numbering runs on across edges: the fitted edge takes 0 to 2 and the second edge 3 to 5. The
  // point (10, 0) appears twice because both edges own a copy of it.
  EXPECT_EQ(shown, (std::vector<Vector2>{{0, 0}, {5, 3}, {10, 0}, {10, 0}, {5, -6}, {0, 0}}));
  move_grip(hatch, 1, to({5, 4, 0}));
  EXPECT_EQ(std::get<HatchSplineEdge>(hatch.boundary_paths[0].edges[0]).fit_points[1], (Vector2{5, 4}));
  // Moving a fit point leaves the stored control points as they were.
  EXPECT_EQ(std::get<HatchSplineEdge>(hatch.boundary_paths[0].edges[0]).control_points[1].y, 6.0);
  move_grip(hatch, 4, by({0, -1, 0}));
  // Grip 4 is the second control point of the second edge: -6 - 1 = -7.
  EXPECT_EQ(std::get<HatchSplineEdge>(hatch.boundary_paths[0].edges[1]).control_points[1].y, -7.0);
}

TEST(GripEdit, MultileaderGrips) {
  MultiLeader leader;
  MLeaderBranch branch;
  MLeaderLine line;
  line.vertices = {{0, 0, 0}, {5, 5, 0}};
  branch.lines = {line};
  branch.connection_point = {5, 5, 0};
  leader.context.leaders = {branch};
  leader.context.text_location = {6, 5, 0};
  leader.content_type = 1;  // block content: no text grips
  MultiLeader before = leader;
  // The two line vertices take grips 0 and 1. Number 2 would be the text grip, which does not
  // exist for block content, so nothing moves.
  move_grip(leader, 2, to({9, 9, 9}));
  EXPECT_EQ(leader.context.text_location, before.context.text_location);
  move_grip(leader, 1, by({1, 0, 0}));
  EXPECT_EQ(leader.context.leaders[0].lines[0].vertices[1], (Vector3{6, 5, 0}));
  move_grip(leader, kWholeEntityGrip, by({0, 1, 0}));
  EXPECT_EQ(leader.context.text_location, (Vector3{6, 6, 0}));
  // Rising from (5, 5) to (5, 6) also shows that the earlier drag of vertex 1 did not pull the
  // connection point along.
  EXPECT_EQ(leader.context.leaders[0].connection_point, (Vector3{5, 6, 0}));
  EXPECT_EQ(leader.context.leaders[0].lines[0].vertices[0], (Vector3{0, 1, 0}));
}

TEST(GripEdit, WorldTargetsIntoObjectCoordinates) {
  Circle circle;
  circle.normal = {0, 0, -1};
  circle.center = {2, 3, 0};
  // Grip 0 is the centre, and the target is given in world coordinates.
  move_grip_world(circle, 0, to({4, 5, 0}));
  // Under (0, 0, -1) the object x axis is world -x.
  EXPECT_NEAR(circle.center.x, -4, 1e-12);
  EXPECT_NEAR(circle.center.y, 5, 1e-12);
}

}  // namespace
}  // namespace vorn::modify
