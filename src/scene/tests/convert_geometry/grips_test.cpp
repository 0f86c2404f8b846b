// Grip points of twelve kinds and the grip edits and transforms of this subsystem.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "scene/convert/dimension/dimension_geometry.hpp"
#include "scene/modify/grips/grip_edits.hpp"
#include "scene/modify/grips/grip_lists.hpp"
#include "scene/tests/convert_geometry/geometry_test_support.hpp"

namespace vorn::entities {
namespace {

using testing::lw_polyline;

using testing::kPi;

// Keeps list order, so entry i stays comparable with grip i of the source list.
std::vector<Vector3> positions(const std::vector<GripPoint>& grips) {
  std::vector<Vector3> out;
  for (const auto& g : grips) out.push_back(g.position);
  return out;
}
std::vector<bool> offsets(const std::vector<GripPoint>& grips) {
  std::vector<bool> out;
  for (const auto& g : grips) out.push_back(g.drag_by_offset);
  return out;
}

// Allows 1e-9 per coordinate, because several expected points come out of sines and cosines. The
// checks are non-fatal, so one bad coordinate does not hide the other two, and the label says
// which case failed.
void expect_near(const Vector3& a, const Vector3& b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-9) << what;
  EXPECT_NEAR(a.y, b.y, 1e-9) << what;
  EXPECT_NEAR(a.z, b.z, 1e-9) << what;
}


// One entity's computed grips beside the expected ones. The two expected lists run parallel to the
// grips: entry i of each describes grip i, so a new case must fill both to the same length.
struct GripListCase {
  std::string kind;
  std::vector<GripPoint> grips;
  std::vector<Vector3> positions;
  std::vector<bool> offsets;
};

// The grips are computed while this table is built, so the test itself only compares. The order
// inside each row matters, since the edit functions address a grip by its place in this list.
std::vector<GripListCase> grip_list_cases() {
  // Centre first, then start, end and middle. With radius 2 over half a turn the start is at x = 1
  // + 2 = 3, the end at x = 1 - 2 = -1, and the middle at a quarter turn, (1, 3). The centre's z
  // of 2 carries over to all four.
  zaruziru::Arc arc({1, 1, 2}, 2, 0, kPi);
  zaruziru::Ellipse ellipse;
  ellipse.center = {1, 1, 0};
  // The minor axis is the major one turned a quarter and scaled by the ratio: 4 * 0.5 = 2, which
  // puts the third grip at (1, 1 + 2).
  ellipse.major_axis = {4, 0, 0};
  ellipse.minor_axis_ratio = 0.5;
  zaruziru::Viewport viewport;
  // Corners lie half the width and half the height from the centre, here 2 and 1. After the centre
  // they go counter-clockwise from the top right: (12, 11), (8, 11), (8, 9), (12, 9).
  viewport.center = {10, 10, 0};
  viewport.width = 4;
  viewport.height = 2;
  zaruziru::Ole2Frame frame;
  frame.upper_left = {0, 4, 0};
  frame.lower_right = {6, 0, 0};
  zaruziru::RasterImage image("", {1, 1, 0}, 10, 5);
  // In this rectangular mode the four corners come from the insertion point and the pixel size, so
  // the clip boundary list can stay empty.
  zaruziru::Wipeout rectangular;
  rectangular.insertion_point = {0, 0, 0};
  rectangular.width_pixels = rectangular.height_pixels = 2;
  rectangular.clip_mode = true;
  rectangular.clip_boundary_type = 1;
  zaruziru::Wipeout polygonal = rectangular;
  polygonal.clip_boundary_type = 2;
  // Clip vertices are measured from the middle of the image with y pointing down, so a grip sits
  // at (x + 1, 1 - y) for this 2 by 2 image. The vertex (0, -1) gives the grip (1, 2), and (-1, 1)
  // falls on the insertion point.
  polygonal.clip_boundary = {{-1, 1}, {1, 1}, {0, -1}};
  zaruziru::Underlay underlay;
  underlay.insertion_point = {5, 5, 0};
  zaruziru::Underlay clipped = underlay;
  clipped.x_scale = 2;
  // Clip vertices are scaled before the insertion point is added: x = 1 becomes 5 + 1 * 2 = 7,
  // while y keeps its scale of 1 and gives 5 + 1 = 6.
  clipped.clip_boundary = {{1, 0}, {0, 1}};
  // The middle grip needs two vertices to lie between, so the single-vertex leader has just its
  // vertex.
  zaruziru::Leader single, pair;
  single.vertices = {{1, 1, 0}};
  pair.vertices = {{0, 0, 0}, {2, 2, 0}};
  return {
      {"line", line_grip_points(zaruziru::Line({0, 0, 0}, {2, 0, 0})), {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}}, {false, false, true}},
      {"circle", circle_grip_points(zaruziru::Circle({1, 1, 0}, 1)),
       {{1, 1, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}, {1, 0, 0}}, {true, false, false, false, false}},
      {"arc", arc_grip_points(arc), {{1, 1, 2}, {3, 1, 2}, {-1, 1, 2}, {1, 3, 2}}, {true, false, false, false}},
      {"ellipse", ellipse_grip_points(ellipse), {{1, 1, 0}, {5, 1, 0}, {1, 3, 0}}, {true, false, false}},
      {"open lwpolyline of one vertex", lwpolyline_grip_points(lw_polyline({{3, 4}}, false)), {{3, 4, 0}}, {false}},
      {"closed lwpolyline of one vertex", lwpolyline_grip_points(lw_polyline({{3, 4}}, true)), {{3, 4, 0}, {3, 4, 0}},
       {false, true}},
      {"viewport", viewport_grip_points(viewport), {{10, 10, 0}, {12, 11, 0}, {8, 11, 0}, {8, 9, 0}, {12, 9, 0}},
       {true, false, false, false, false}},
      {"ole frame", ole_frame_grip_points(frame), {{0, 4, 0}, {6, 0, 0}, {3, 2, 0}}, {false, false, true}},
      {"image", image_grip_points(image), {{1, 1, 0}, {11, 1, 0}, {11, 6, 0}, {1, 6, 0}}, {false, true, true, true}},
      {"rectangular wipeout", wipeout_grip_points(rectangular), {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}},
       {false, true, true, true}},
      {"polygonal wipeout", wipeout_grip_points(polygonal), {{0, 0, 0}, {2, 0, 0}, {1, 2, 0}}, {false, true, true}},
      {"underlay", underlay_grip_points(underlay), {{5, 5, 0}}, {false}},
      {"clipped underlay", underlay_grip_points(clipped), {{5, 5, 0}, {7, 5, 0}, {5, 6, 0}}, {false, true, true}},
      {"leader of one vertex", leader_grip_points(single), {{1, 1, 0}}, {false}},
      {"leader of two vertices", leader_grip_points(pair), {{0, 0, 0}, {2, 2, 0}, {1, 1, 0}}, {false, false, true}},
  };
}

TEST(GripPoints, grips_of_each_kind) {
  for (const auto& c : grip_list_cases()) {
    const auto got = positions(c.grips);
    // A fatal check, because the loop below indexes the expected list by the size of the computed
    // one.
    ASSERT_EQ(got.size(), c.positions.size()) << c.kind;
    for (std::size_t i = 0; i < got.size(); ++i) expect_near(got[i], c.positions[i], c.kind);
    EXPECT_EQ(offsets(c.grips), c.offsets) << c.kind;
    // The stored index must equal the place in the list, as that number is what a move function is
    // later given.
    for (std::size_t i = 0; i < c.grips.size(); ++i) EXPECT_EQ(c.grips[i].index, i) << c.kind;
  }
}

TEST(GripPoints, lwpolyline_segment_grips) {
  // A closed polyline of one vertex has a segment from that vertex back to itself. Its grip
  // exists, and its direction is exactly zero.
  const auto closed = lwpolyline_grip_points(lw_polyline({{3, 4}}, true));
  EXPECT_TRUE(closed[1].segment_grip);
  EXPECT_EQ(closed[1].segment_direction, (std::array<float, 2>{0, 0}));
  // Bulge 1 is a counter-clockwise half circle. Over the chord from (0, 0) to (2, 0) its radius is
  // 1 and it passes below the chord, so the middle is (1, -1).
  const auto bulged = lwpolyline_grip_points(lw_polyline({{0, 0, 1}, {2, 0}}, false));
  ASSERT_EQ(bulged.size(), 3u);
  expect_near(bulged[2].position, {1, -1, 0}, "half circle");
  // An arc segment is refitted through the point it is dragged to, so its grip takes an absolute
  // target, unlike a straight segment's grip, which shifts by an offset.
  EXPECT_FALSE(bulged[2].drag_by_offset);
  // The direction is the whole chord, not a unit vector.
  EXPECT_EQ(bulged[2].segment_direction, (std::array<float, 2>{2, 0}));
  EXPECT_FALSE(bulged[0].segment_grip);
}

// Both leader points are filled in whatever the flag says, so a differing grip count can come only
// from has_leader. The text point is not zero, which makes it count as a stored position.
zaruziru::Dimension arc_length(bool leader) {
  zaruziru::ArcDimension d;
  d.arc_center = {0, 0, 0};
  d.first_point = {1, 0, 0};
  d.second_point = {0, 1, 0};
  d.definition_point = {1, 1, 0};
  d.leader_point1 = {3, 3, 0};
  d.leader_point2 = {4, 4, 0};
  d.has_leader = leader;
  d.text_middle_point = {2, 2, 0};
  return zaruziru::Dimension(d);
}

TEST(GripPoints, dimension_grips) {
  // Four definition points and the text make five grips. A leader adds its two points before the
  // text, so the text grip is last in both cases and moves from index 4 to 6.
  EXPECT_EQ(dimension_grip_points(arc_length(false)).size(), 5u);
  EXPECT_EQ(dimension_text_grip(arc_length(false)), 4u);
  EXPECT_EQ(dimension_grip_points(arc_length(true)).size(), 7u);
  EXPECT_EQ(dimension_text_grip(arc_length(true)), 6u);
  const auto grips = dimension_grip_points(arc_length(false));
  EXPECT_EQ(offsets(grips), (std::vector<bool>{false, true, true, true, true}));

  zaruziru::AlignedDimension aligned({0, 0, 0}, {4, 0, 0});
  aligned.definition_point = {4, 2, 0};
  const zaruziru::Dimension dimension(aligned);
  // The aligned dimension has no stored text position, so the place of its text grip is asked from
  // the function passed here.
  const auto placed = dimension_grip_points(dimension, [](const zaruziru::Dimension&) { return Vector3{2, 2.5, 0}; });
  ASSERT_EQ(placed.size(), 4u);
  EXPECT_EQ(placed[3].position, (Vector3{2, 2.5, 0}));
  EXPECT_EQ(placed[2].position, (Vector3{4, 2, 0}));
  // Without a stored text position and without a given rule, where the dimension's geometry puts it.
  EXPECT_EQ(dimension_grip_points(dimension)[3].position, dimension_geometry(dimension, nullptr, 2.5, 1.0));
}

TEST(GripEdits, lwpolyline_segments) {
  // A straight segment's grip moves both of its vertices; its neighbours follow.
  zaruziru::LwPolyline p = lw_polyline({{0, 0}, {2, 0}, {2, 2}}, false);
  // Vertex grips come first, so with three vertices the index 3 is the first segment. The leading
  // true marks the target as an offset.
  lwpolyline_move_grip(p, 3, {true, {0, 1, 0}});
  EXPECT_EQ(p.vertices[0].y, 1.0);
  EXPECT_EQ(p.vertices[1].y, 1.0);
  EXPECT_EQ(p.vertices[2].y, 2.0);
  // The chord's middle is now (1, 1) and the target is (1, 3), so both ends shift by (0, 2): y
  // goes from 1 to 3 and x stays.
  lwpolyline_move_grip(p, 3, {false, {1, 3, 0}});  // absolute: the chord's middle goes to the target
  EXPECT_EQ(p.vertices[0].y, 3.0);
  EXPECT_EQ(p.vertices[1].x, 2.0);
  // An arc segment refits its bulge through the dragged middle; collinear points change nothing.
  zaruziru::LwPolyline arc = lw_polyline({{0, 0, 0.5}, {2, 0}}, false);
  lwpolyline_move_grip(arc, 2, {false, {1, -1, 0}});
  EXPECT_NEAR(arc.vertices[0].bulge, 1.0, 1e-12);
  // Crossing to the other side of the chord flips the sign: the half circle through (1, 1) runs
  // clockwise, hence -1.
  lwpolyline_move_grip(arc, 2, {false, {1, 1, 0}});
  EXPECT_NEAR(arc.vertices[0].bulge, -1.0, 1e-12);
  lwpolyline_move_grip(arc, 2, {false, {1, 0, 0}});
  EXPECT_NEAR(arc.vertices[0].bulge, -1.0, 1e-12);
  // Vertex grips move x and y only; higher indices change nothing.
  lwpolyline_move_grip(arc, 0, {false, {5, 6, 7}});
  EXPECT_EQ(arc.vertices[0].x, 5.0);
  EXPECT_NEAR(arc.vertices[0].bulge, -1.0, 1e-12);
  const zaruziru::LwPolyline before = arc;
  // Two vertices and one segment give the grips 0 to 2, so 9 names nothing and the vertices must
  // compare equal to the copy.
  lwpolyline_move_grip(arc, 9, {false, {0, 0, 0}});
  EXPECT_EQ(arc.vertices, before.vertices);
}

TEST(GripEdits, arc_refits_through_three_points) {
  zaruziru::Arc arc({0, 0, 5}, 1, 0, kPi);
  // The new circle goes through the start (1, 0), the old middle (0, 1) and the target (0, -1),
  // giving radius 1 about the same centre. The target's z of 9 is ignored and the arc keeps its
  // plane at z = 5.
  arc_move_grip(arc, 2, {false, {0, -1, 9}});  // the end to the bottom: three quarters round
  EXPECT_NEAR(arc.radius, 1.0, 1e-12);
  EXPECT_EQ(arc.center.z, 5.0);
  // The end angle is -pi/2 rather than 3 pi/2, thus below the start angle of 0. Code that needs
  // the sweep has to add a full turn, which gives the three quarters.
  EXPECT_NEAR(arc.end_angle, -kPi / 2, 1e-12);
  // The middle dragged to the far side runs clockwise: no change.
  zaruziru::Arc half({0, 0, 0}, 1, 0, kPi);
  arc_move_grip(half, 3, {false, {0, -1, 0}});
  EXPECT_EQ(half.start_angle, 0.0);
  EXPECT_EQ(half.end_angle, kPi);
  arc_move_grip(half, 3, {true, {0, 1, 0}});  // relative targets refit nothing
  EXPECT_EQ(half.radius, 1.0);
  // The centre grip does accept an offset, and it moves in z as well.
  arc_move_grip(half, 0, {true, {1, 2, 3}});
  EXPECT_EQ(half.center, (Vector3{1, 2, 3}));
}

TEST(GripEdits, viewport_corners) {
  zaruziru::Viewport v;
  v.center = {10, 10, 0};
  v.width = 4;
  v.height = 2;
  v.view_height = 100;
  // Top right dragged to within 0.01 of the fixed bottom-left corner in x, 3 above it in y.
  viewport_move_grip(v, 1, {false, {8.005, 12, 0}});
  // The axes are judged separately. In x only 0.005 would remain between the corners, so width and
  // centre x stay, while y still takes its new height, 12 - 9 = 3, and centre, 9 + 1.5 = 10.5.
  EXPECT_EQ(v.width, 4.0);
  EXPECT_EQ(v.center.x, 10.0);
  EXPECT_EQ(v.height, 3.0);
  EXPECT_EQ(v.center.y, 10.5);
  // The view height grows with the frame, 100 * 3 / 2, so the scale of the view inside is kept.
  EXPECT_EQ(v.view_height, 150.0);
  // Corner grips ignore an offset target.
  viewport_move_grip(v, 3, {true, {1, 1, 0}});
  EXPECT_EQ(v.width, 4.0);
}

TEST(GripEdits, wipeout_underlay_and_dimension) {
  zaruziru::Wipeout w;
  w.width_pixels = w.height_pixels = 2;
  w.clip_mode = true;
  w.clip_boundary_type = 2;
  w.clip_boundary = {{-1, 1}, {1, 1}, {0, -1}};
  // The inverse of the mapping used for the grip positions: (1, 1.5) goes back to (1 - 1, 1 - 1.5)
  // = (0, -0.5).
  wipeout_move_grip(w, 2, {false, {1, 1.5, 0}});
  EXPECT_NEAR(w.clip_boundary[2].x, 0.0, 1e-12);
  EXPECT_NEAR(w.clip_boundary[2].y, -0.5, 1e-12);
  zaruziru::Wipeout plain;
  wipeout_move_grip(plain, 1, {true, {5, 5, 0}});
  EXPECT_EQ(plain.insertion_point, (Vector3{0, 0, 0}));
  wipeout_move_grip(plain, 0, {true, {5, 5, 0}});
  EXPECT_EQ(plain.insertion_point, (Vector3{5, 5, 0}));

  zaruziru::Underlay u;
  u.insertion_point = {1, 1, 0};
  u.x_scale = 2;
  u.rotation = kPi / 2;
  u.clip_boundary = {{0, 0}};
  // Grip 0 is the insertion point, so grip 1 is the first clip vertex. The target is undone step
  // by step: minus the insertion point it is (0, 2), turned back a quarter it is (2, 0), and
  // divided by the x scale of 2 it is (1, 0).
  underlay_move_grip(u, 1, {false, {1, 3, 0}});
  EXPECT_NEAR(u.clip_boundary[0].x, 1.0, 1e-12);
  EXPECT_NEAR(u.clip_boundary[0].y, 0.0, 1e-12);
  EXPECT_EQ(underlay_grip_points(u)[1].position.y, 3.0);

  zaruziru::Dimension d = arc_length(false);
  // A value the geometry could not give, so the check below shows that dragging the text leaves
  // the measurement alone.
  d.base().measurement = 99;
  dimension_move_grip(d, 4, {false, {7, 7, 0}});
  EXPECT_EQ(d.base().text_middle_point, (Vector3{7, 7, 0}));
  EXPECT_TRUE(d.base().user_text_position);
  EXPECT_EQ(d.base().measurement, 99.0);
  dimension_move_grip(d, 5, {true, {1, 0, 0}});  // point 17 of an arc-length dimension without a leader
  EXPECT_EQ(d.get_kind<zaruziru::ArcDimension>()->leader_point2, (Vector3{5, 4, 0}));
  EXPECT_EQ(d.base().text_middle_point, (Vector3{7, 7, 0}));  // a text the user placed stays
  zaruziru::Dimension radius{zaruziru::RadiusDimension({0, 0, 0}, {1, 0, 0})};
  radius.base().definition_point = {0, 0, 0};
  // Moving a definition point, unlike moving the text, renews the stored measurement.
  dimension_move_grip(radius, 0, {false, {3, 0, 0}});
  EXPECT_EQ(radius.base().measurement, 3.0);
  dimension_move_grip(radius, 2, {false, {0, 0, 0}});  // the text grip of a radius dimension
  // The flag is set even though the target is the origin, the same value that stands for no stored
  // text position.
  EXPECT_TRUE(radius.base().user_text_position);
  dimension_move_grip(radius, 3, {false, {9, 9, 9}});
  EXPECT_EQ(radius.base().measurement, 3.0);
}

// A stored text place the user never chose is dropped when any definition point moves, so the
// text follows the dimension; one the user chose stays where it is.
TEST(GripEdits, dimension_text_follows_moved_points) {
  zaruziru::AlignedDimension aligned({0, 0, 0}, {4, 0, 0});
  aligned.definition_point = {4, 2, 0};
  aligned.definition_point_copy = {4, 2, 0};
  aligned.text_middle_point = {2, 2.5, 0};
  zaruziru::OrdinateDimension ordinate;
  ordinate.feature_location = {1, 1, 0};
  ordinate.leader_endpoint = {1, 4, 0};
  // All three kinds start with a nonzero text point and the user flag off, the state in which the
  // text must be dropped.
  ordinate.text_middle_point = {1, 4.5, 0};
  const std::vector<zaruziru::Dimension> kinds{zaruziru::Dimension(aligned), arc_length(false),
                                               zaruziru::Dimension(ordinate)};
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    // The text grip comes last, so its index is also the number of definition point grips, and the
    // loop drags every one of those but never the text.
    const std::uint64_t grips = dimension_text_grip(kinds[k]);
    for (std::uint64_t grip = 0; grip < grips; ++grip) {
      SCOPED_TRACE("kind " + std::to_string(k) + " grip " + std::to_string(grip));
      // A fresh copy per grip, so that one move cannot influence the next.
      zaruziru::Dimension placed = kinds[k];
      dimension_move_grip(placed, grip, {true, {0, 3, 0}});
      EXPECT_EQ(placed.base().text_middle_point, (Vector3{0, 0, 0}));
      EXPECT_FALSE(placed.base().user_text_position);
      // With the stored point reset to zero, the text grip is placed from the moved geometry and
      // must no longer be at the old spot.
      EXPECT_NE(dimension_grip_points(placed)[grips].position, kinds[k].base().text_middle_point);

      zaruziru::Dimension chosen = kinds[k];
      chosen.base().user_text_position = true;
      dimension_move_grip(chosen, grip, {true, {0, 3, 0}});
      EXPECT_EQ(chosen.base().text_middle_point, kinds[k].base().text_middle_point);
      EXPECT_TRUE(chosen.base().user_text_position);
    }
  }
  // The aligned text stands again over the moved dimension line.
  zaruziru::Dimension moved = kinds[0];
  // Grip 2 is the definition point on the dimension line. It rises from y = 2 to 5, so the
  // recomputed text must lie near or above 5 instead of at the old 2.5.
  dimension_move_grip(moved, 2, {true, {0, 3, 0}});
  EXPECT_GT(dimension_geometry(moved, nullptr, 2.5, 1.0).y, 4.9);
}

TEST(FrameTransforms, viewport_and_ole_frame) {
  zaruziru::Viewport v;
  v.center = {2, 0, 0};
  // The first two points span the mirror line and the third value is the normal. The line here is
  // the y axis, so x changes sign.
  viewport_transform(v, {EntityTransform::Mirror{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
  EXPECT_EQ(v.center, (Vector3{-2, 0, 0}));
  // Two equal points span no line, and the mirror then leaves the viewport where it is.
  viewport_transform(v, {EntityTransform::Mirror{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}});
  EXPECT_EQ(v.center, (Vector3{-2, 0, 0}));
  viewport_transform(v, {EntityTransform::Move{{1, 1, 1}}});
  EXPECT_EQ(v.center, (Vector3{-1, 1, 1}));

  zaruziru::Ole2Frame f;
  f.upper_left = {0, 4, 1};
  f.lower_right = {6, 0, 1};
  // Scaling acts on x and y of the corners, while their z stays at 1.
  ole_frame_transform(f, {EntityTransform::Scale{{0, 0, 0}, 2}});
  EXPECT_EQ(f.upper_left, (Vector3{0, 8, 1}));
  EXPECT_EQ(f.lower_right, (Vector3{12, 0, 1}));
  // A zero axis is taken as +Z. The half turn brings (12, 0) to (-12, 0), compared with a
  // tolerance because the sine of pi is not exactly zero in floating point.
  ole_frame_transform(f, {EntityTransform::Rotate{{0, 0, 0}, {0, 0, 0}, kPi}});
  expect_near(f.lower_right, {-12, 0, 1}, "rotated about +Z");
  EXPECT_EQ(mirror_matrix({1, 1, 1}, {1, 1, 1}, {0, 0, 1}), zaruziru::Matrix4::identity());
  // The mirror plane holds the line and the normal, here the y and z axes, so y and z pass through
  // unchanged.
  const zaruziru::Matrix4 across_y = mirror_matrix({0, 0, 0}, {0, 1, 0}, {0, 0, 1});
  expect_near(across_y.transform_point({3, 2, 1}), {-3, 2, 1}, "mirror across the y axis");
}

}  // namespace
}  // namespace vorn::entities
