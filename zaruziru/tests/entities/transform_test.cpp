/*
 * Pins down what entities look like after moves, matrix transforms, reflections and block
 * placement. The cases build an entity from literals, apply an operation and compare stored
 * fields, exactly where the arithmetic gives exact doubles and through expect_near or EXPECT_NEAR
 * where sines or square roots leave rounding. Two ideas recur: some kinds store points in a frame
 * set by their normal and others in world coordinates, and a matrix that turns space inside out
 * also calls for a repair of winding, bulges or parameters. The operations derived from matrices
 * are checked by sending a point through image_of.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "zaruziru/entities/entity_visit.hpp"

namespace zaruziru {
namespace {


// The tolerance is absolute, so it suits coordinates near 1 as used here; with coordinates in the
// millions, double rounding alone would exceed 1e-12.
void expect_near(const Vector3& a, const Vector3& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

void expect_near(const Vector2& a, const Vector2& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
}

// Where the operation sends a point, seen through a POINT entity.
Vector3 image_of(const Vector3& p, void (*op)(AnyEntity&)) {
  // The operation takes a reference, so it changes this local point in place and the result is
  // read back from the same object.
  Point point(p);
  op(point);
  return point.location;
}

TEST(Moves, ObjectFrameKinds) {
  Circle c({1, 2, 3}, 1);
  // With this normal the object frame has its x axis along world -x. A world move of +1 in x
  // therefore takes 1 from the stored centre x, 1 - 1 = 0, while y and z stay.
  c.normal = {0, 0, -1};
  c.translate({1, 0, 0});
  EXPECT_EQ(c.center, (Vector3{0, 2, 3}));

  LwPolyline lw;
  lw.add_vertex(1, 1);
  // Vertices are two-dimensional, so the z part of the move goes into the shared elevation: (1, 1)
  // becomes (2, 3) and elevation 0 becomes 3.
  lw.translate({1, 2, 3});
  EXPECT_EQ(lw.vertices[0].x, 2);
  EXPECT_EQ(lw.vertices[0].y, 3);
  EXPECT_EQ(lw.elevation, 3);

  Text t;
  t.translate({1, 2, 3});
  EXPECT_EQ(t.insertion_point, (Vector3{1, 2, 3}));
  // An absent alignment point must stay absent; creating one during a move would change how the
  // text is placed.
  EXPECT_FALSE(t.alignment_point);

  Ellipse e;
  // A tilted normal does not matter here because the centre is kept in world coordinates. Measured
  // in the frame of this normal, the same move would read (2, 3, 1).
  e.normal = {1, 0, 0};
  e.translate({1, 2, 3});
  EXPECT_EQ(e.center, (Vector3{1, 2, 3}));
}

TEST(Moves, PlanarPointsMoveInXAndY) {
  DrawingView view;
  view.second_corner = {2, 1};
  // The corners have no z, so that part of the move is dropped.
  view.translate({1, 1, 1});
  EXPECT_EQ(view.first_corner, (Vector2{1, 1}));
  EXPECT_EQ(view.second_corner, (Vector2{3, 2}));

  SectionLine s;
  // The last member is an offset from the point, not a position. The move changes point from (1,
  // 1, 1) to (2, 2, 2) and must leave the offset at (0, 1, 0), or the vertex would change shape.
  s.vertices.push_back({"", {1, 1, 1}, 0, {0, 1, 0}});
  s.translate({1, 1, 1});
  EXPECT_EQ(s.vertices[0].point, (Vector3{2, 2, 2}));
  EXPECT_EQ(s.vertices[0].second_point, (Vector3{0, 1, 0}));
  EXPECT_EQ(s.start_point, (Vector2{1, 1}));
}

TEST(Moves, LeaderOffsetsMoveWithIt) {
  Leader l;
  l.vertices = {{0, 0, 0}};
  // Both offsets start at zero and take the whole move, z included, just as the vertices do,
  // unlike the offset in a section line vertex.
  l.translate({1, 2, 3});
  EXPECT_EQ(l.vertices[0], (Vector3{1, 2, 3}));
  EXPECT_EQ(l.block_offset, (Vector3{1, 2, 3}));
  EXPECT_EQ(l.annotation_offset, (Vector3{1, 2, 3}));
}

TEST(Moves, DimensionKeepsDefinitionPoint) {
  LinearDimension d({0, 0, 0}, {3, 0, 0});
  d.definition_point = {3, 2, 0};
  // Both fields start out equal so that the different treatment shows: the copy moves to (4, 3, 0)
  // with the measured points, while definition_point stays at (3, 2, 0).
  d.definition_point_copy = {3, 2, 0};
  Dimension dim(d);
  dim.translate({1, 1, 0});
  const auto& k = *dim.get_kind<LinearDimension>();
  EXPECT_EQ(k.first_point, (Vector3{1, 1, 0}));
  EXPECT_EQ(k.definition_point_copy, (Vector3{4, 3, 0}));
  EXPECT_EQ(k.text_middle_point, (Vector3{1, 1, 0}));
  EXPECT_EQ(k.definition_point, (Vector3{3, 2, 0}));
}

TEST(Transforms, IdentityRemeasuresArcAngles) {
  Arc a({0, 0, 0}, 1, 0, 1.5 * std::numbers::pi);
  // Even the identity is not a no-op on the numbers. The end angle is measured again from its
  // direction, so 270 degrees comes back as -90 degrees: the same direction, written differently.
  a.apply_transform(Matrix4::identity());
  EXPECT_NEAR(a.end_angle, -std::numbers::pi / 2, 1e-12);
}

TEST(Transforms, CircleUnderStretchTakesTheXFactor) {
  Circle c({1, 0, 0}, 1);
  // A circle stays a circle under an uneven scale. The radius takes the factor 2 along x and
  // ignores the 3 along y.
  c.apply_transform(Matrix4::scaling({2, 3, 1}));
  EXPECT_EQ(c.center, (Vector3{2, 0, 0}));
  EXPECT_EQ(c.radius, 2);
}

TEST(Transforms, MirroredArcsKeepTheirSide) {
  Arc a({0, 0, 0}, 1, 0, std::numbers::pi / 2);
  // The start (1, 0) lands on (-1, 0) at 180 degrees and the end (0, 1) stays at 90. Since an arc
  // runs counter-clockwise from start to end, the two must trade places to 90 and 180; otherwise
  // the other three quarters of the circle would be drawn.
  a.apply_transform(Matrix4::scaling({-1, 1, 1}));
  EXPECT_NEAR(a.start_angle, std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(a.end_angle, std::numbers::pi, 1e-12);

  Arc b({0, 0, 0}, 1, 0, std::numbers::pi / 2);
  // Flipping z leaves the arc's points where they are but turns the normal over, and the new
  // frame's x axis is world -x. Seen in that frame the old start lies at 180 degrees, so the ends
  // swap again.
  b.apply_transform(Matrix4::scaling({1, 1, -1}));
  EXPECT_EQ(b.normal, (Vector3{0, 0, -1}));
  EXPECT_NEAR(b.start_angle, std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(b.end_angle, std::numbers::pi, 1e-12);

  Circle c({1, 2, 0}, 1);
  c.apply_transform(Matrix4::scaling({1, 1, -1}));
  EXPECT_EQ(c.normal, (Vector3{0, 0, -1}));
  // The world position has not changed: x = 1 is written as -1 in the frame of the flipped normal.
  expect_near(c.center, {-1, 2, 0});
}

TEST(Transforms, EllipseKeepsRatioUnderStretch) {
  Ellipse e;
  e.major_axis = {2, 0, 0};
  // The matrix acts on the major axis vector, which a stretch along y leaves at (2, 0, 0). The
  // ratio is carried over unchanged, so the minor half axis remains 2 * 0.5 = 1.
  e.apply_transform(Matrix4::scaling({1, 3, 1}));
  EXPECT_EQ(e.major_axis, (Vector3{2, 0, 0}));
  EXPECT_EQ(e.minor_axis_ratio, 0.5);
}

TEST(Transforms, LwPolylineBulgesAndElevation) {
  LwPolyline lw;
  lw.add_vertex(0, 0);
  lw.vertices.update(0, [](zaruziru::LwVertex& v) { v.bulge = 0.5; });
  // Each variant starts from its own copy, so the mirror's sign change cannot leak into the
  // rotation case. A bulge's sign tells which side the arc lies on: a mirror negates it and a
  // rotation keeps it.
  LwPolyline mirrored = lw;
  mirrored.apply_transform(Matrix4::scaling({-1, 1, 1}));
  EXPECT_EQ(mirrored.vertices[0].bulge, -0.5);
  LwPolyline rotated = lw;
  rotated.apply_transform(Matrix4::rotation({0, 0, 1}, 1.0));
  EXPECT_EQ(rotated.vertices[0].bulge, 0.5);

  LwPolyline empty;
  // With no vertices there is no point to carry the z shift, yet the elevation must still follow
  // the matrix: 5 + 2 = 7.
  empty.elevation = 5;
  empty.apply_transform(Matrix4::translation({0, 0, 2}));
  EXPECT_EQ(empty.elevation, 7);
}

TEST(Transforms, ZeroHomogeneousDivisorIsTakenAsOne) {
  Matrix4 m;
  // An all-zero bottom row gives each point the divisor 0. Taking it as 1 keeps the coordinates
  // finite, and as the other rows are still the identity, the point comes back unchanged.
  m.m[3] = {0, 0, 0, 0};
  Point p({1, 2, 3});
  p.apply_transform(m);
  EXPECT_EQ(p.location, (Vector3{1, 2, 3}));
}

TEST(Transforms, TextRotationAndHeight) {
  Text t;
  t.alignment_point = Vector3{1, 0, 0};
  // The baseline direction turns from x to y, so the rotation grows by 90 degrees. The alignment
  // point, being present, is transformed as a position, and a pure rotation must leave the height
  // at 1.
  t.apply_transform(Matrix4::rotation({0, 0, 1}, std::numbers::pi / 2));
  EXPECT_NEAR(t.rotation, std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(t.height, 1.0, 1e-12);
  expect_near(*t.alignment_point, {0, 1, 0});

  Text s;
  // The height follows the factor 2 along x, not the 3 along y, and the baseline stays on the x
  // axis, so the rotation is exactly 0.
  s.apply_transform(Matrix4::scaling({2, 3, 1}));
  EXPECT_EQ(s.height, 2);
  EXPECT_EQ(s.rotation, 0);

  Text x;
  // Turning about the baseline itself leaves the x direction in place, so the rotation does not
  // change although the text plane now stands upright.
  x.apply_transform(Matrix4::rotation({1, 0, 0}, std::numbers::pi / 2));
  EXPECT_EQ(x.rotation, 0);
  EXPECT_FALSE(x.alignment_point);

  // The world X axis onto Z: no direction in the XY plane is left, the rotation stays.
  Matrix4 onto_z;
  // Row 0 reads z and row 2 reads x, so (1, 0, 0) maps to (0, 0, 1).
  onto_z.m[0] = {0, 0, 1, 0};
  onto_z.m[2] = {1, 0, 0, 0};
  Text z;
  z.rotation = 0;
  z.apply_transform(onto_z);
  EXPECT_EQ(z.rotation, 0);
}

TEST(Transforms, AnnotationSizesFollowTheScale) {
  MText m;
  // The defined height is optional, so it is set here to show that a present value scales along
  // with the height and the width.
  m.defined_height = 3;
  m.apply_transform(Matrix4::scaling({2, 2, 2}));
  EXPECT_EQ(m.height, 2);
  EXPECT_EQ(m.rectangle_width, 20);
  EXPECT_EQ(*m.defined_height, 6);

  MultiLeader ml;
  ml.apply_transform(Matrix4::scaling({2, 2, 2}));
  // Sizes in the context and on the leader itself double, for example landing_gap from 0.09 to
  // 0.18. content_scale stays at 1.0, because the scale is already carried by the sizes.
  EXPECT_EQ(ml.context.text_height, 0.36);
  EXPECT_EQ(ml.context.arrowhead_size, 0.36);
  EXPECT_EQ(ml.context.landing_gap, 0.18);
  EXPECT_EQ(ml.dogleg_length, 0.72);
  EXPECT_EQ(ml.arrowhead_size, 0.36);
  EXPECT_EQ(ml.context.content_scale, 1.0);

  TableEntity t({0, 0, 0}, 2, 2);
  t.apply_transform(Matrix4::scaling({3, 3, 3}));
  // Cell sizes scale with the table: a row height of 0.25 becomes 0.75 and a column width of 2.5
  // becomes 7.5.
  EXPECT_EQ(t.rows[0].height, 0.75);
  EXPECT_EQ(t.columns[1].width, 7.5);
}

TEST(Transforms, DimensionsOnlyMove) {
  Dimension d(AlignedDimension({1, 0, 0}, {3, 0, 0}));
  // A dimension follows just the translation part of a matrix. This rotation has none, so the
  // point does not move at all.
  d.apply_transform(Matrix4::rotation({0, 0, 1}, 1.0));
  EXPECT_EQ(d.get_kind<AlignedDimension>()->first_point, (Vector3{1, 0, 0}));
  d.apply_transform(Matrix4::translation({5, 0, 0}));
  EXPECT_EQ(d.get_kind<AlignedDimension>()->first_point, (Vector3{6, 0, 0}));
  EXPECT_EQ(d.get_kind<AlignedDimension>()->second_point, (Vector3{8, 0, 0}));

  Dimension s(AlignedDimension({1, 0, 0}, {3, 0, 0}));
  // Scaling about a base b by s has the translation b - s * b, here (1 - 2, -2 + 6, 5 - 20) = (-1,
  // 4, -15). That alone is added to (1, 0, 0), giving (0, 4, -15); the factors themselves do not
  // reach the points.
  s.scale_about_point({2, 3, 4}, {1, -2, 5});
  EXPECT_EQ(s.get_kind<AlignedDimension>()->first_point, (Vector3{0, 4, -15}));
  s.rotate_about_axis({0, 0, 1}, 2.0);
  EXPECT_EQ(s.get_kind<AlignedDimension>()->first_point, (Vector3{0, 4, -15}));
}

// Takes the edge by value and moves it in, so a temporary of any edge kind can be wrapped into a
// path with a single edge.
HatchBoundaryPath path_of(HatchEdge edge) {
  HatchBoundaryPath p;
  p.edges.push_back(std::move(edge));
  return p;
}

TEST(HatchTransforms, UniformScale) {
  Hatch h;
  h.boundary_paths.push_back(path_of(HatchCircularArcEdge{{1, 1}, 2, 0, 2 * std::numbers::pi, true}));
  // The first member holds the dash lengths. They double with the scale, from {1, 0.5} to {2, 1},
  // in step with pattern_scale, while the pattern angle keeps its value.
  h.pattern_lines.push_back({{1, 0.5}, 0.25, {0, 0}, {0, 1}});
  h.pattern_angle = 0.5;
  h.apply_transform(Matrix4::scaling({2, 2, 2}));
  EXPECT_EQ(h.pattern_scale, 2);
  EXPECT_NEAR(h.pattern_angle, 0.5, 1e-12);
  EXPECT_EQ(std::get<HatchCircularArcEdge>(h.boundary_paths[0].edges[0]).radius, 4);
  EXPECT_EQ(h.pattern_lines[0].dash_lengths, (std::vector<double>{2, 1}));
}

TEST(HatchTransforms, StretchedCircleBecomesEllipse) {
  struct Case {
    Vector3 scale;
    Vector2 major;
    double start, end;
  };
  // The radius 2 circle gets half axes 4 and 2, so the ratio is 0.5. Angles count from the major
  // axis: in the second case that axis points up, the old start direction (1, 0) lies 270 degrees
  // on from it, and the full turn runs from 1.5π to 3.5π.
  for (const auto& c : {Case{{2, 1, 1}, {4, 0}, 0, 2 * std::numbers::pi}, Case{{1, 2, 1}, {0, 4}, 1.5 * std::numbers::pi, 3.5 * std::numbers::pi}}) {
    Hatch h;
    h.boundary_paths.push_back(path_of(HatchCircularArcEdge{{0, 0}, 2, 0, 2 * std::numbers::pi, true}));
    h.apply_transform(Matrix4::scaling(c.scale));
    // The stretch replaces the alternative held in the edge variant, so the type is asked for
    // first; ASSERT_NE ends the test before a null pointer is read.
    const auto* e = std::get_if<HatchEllipticArcEdge>(&h.boundary_paths[0].edges[0]);
    ASSERT_NE(e, nullptr);
    expect_near(e->major_axis, c.major);
    EXPECT_NEAR(e->minor_axis_ratio, 0.5, 1e-12);
    EXPECT_NEAR(e->start_angle, c.start, 1e-12);
    EXPECT_NEAR(e->end_angle, c.end, 1e-12);
    EXPECT_TRUE(e->counter_clockwise);
  }
}

TEST(HatchTransforms, MirrorTurnsArcsAndBulges) {
  Hatch h;
  h.boundary_paths.push_back(path_of(HatchCircularArcEdge{{0, 0}, 1, 0, std::numbers::pi / 2, true}));
  h.boundary_paths.push_back(path_of(HatchPolylineEdge{{{0, 0, 0.5}, {1, 0, 0}}, false}));
  // A hatch arc has a direction flag, so its ends need not swap as they do for an Arc. The flag
  // turns to clockwise, and the angles then count clockwise: the start is at 180 degrees, and 270
  // degrees clockwise is straight up, where the end point (0, 1) stayed.
  h.apply_transform(Matrix4::scaling({-1, 1, 1}));
  const auto& arc = std::get<HatchCircularArcEdge>(h.boundary_paths[0].edges[0]);
  EXPECT_FALSE(arc.counter_clockwise);
  EXPECT_NEAR(arc.start_angle, std::numbers::pi, 1e-12);
  EXPECT_NEAR(arc.end_angle, 1.5 * std::numbers::pi, 1e-12);
  EXPECT_EQ(std::get<HatchPolylineEdge>(h.boundary_paths[1].edges[0]).vertices[0].bulge, -0.5);
}

TEST(HatchTransforms, MoveKeepsPatternButMatrixCarriesIt) {
  Hatch h;
  h.pattern_lines.push_back({{}, 0, {1, 1}, {0, 1}});
  Hatch moved = h;
  moved.translate({1, 2, 3});
  // A plain move leaves the pattern origin at (1, 1), while the equal translation given as a
  // matrix shifts it to (2, 3). The elevation rises by 3 either way, so the two calls differ in
  // the pattern alone.
  EXPECT_EQ(moved.pattern_lines[0].base_point, (Vector2{1, 1}));
  EXPECT_EQ(moved.elevation, 3);
  Hatch transformed = h;
  transformed.apply_transform(Matrix4::translation({1, 2, 3}));
  expect_near(transformed.pattern_lines[0].base_point, {2, 3});
  EXPECT_EQ(transformed.elevation, 3);
}

TEST(InsertTransforms, RotationMirrorAndFlatScale) {
  Insert r("B", {});
  r.apply_transform(Matrix4::rotation({0, 0, 1}, std::numbers::pi / 4));
  EXPECT_NEAR(r.rotation, std::numbers::pi / 4, 1e-12);
  EXPECT_NEAR(r.x_scale, 1, 1e-12);
  EXPECT_NEAR(r.y_scale, 1, 1e-12);

  Insert m("B", {});
  // The mirror is stored as a half turn plus a negative y scale. For example (1, 2) is scaled to
  // (1, -2) and then turned to (-1, 2), which is the mirror image, so the normal and z scale can
  // stay as they are.
  m.apply_transform(Matrix4::scaling({-1, 1, 1}));
  EXPECT_NEAR(m.rotation, std::numbers::pi, 1e-12);
  EXPECT_NEAR(m.x_scale, 1, 1e-12);
  EXPECT_NEAR(m.y_scale, -1, 1e-12);
  EXPECT_NEAR(m.z_scale, 1, 1e-12);
  EXPECT_EQ(m.normal, (Vector3{0, 0, 1}));

  Insert f("B", {});
  // Scaling z to 0 leaves no z direction to measure, yet the normal stays +Z and the z scale
  // becomes the tiny 1e-12 instead of 0.
  f.apply_transform(Matrix4::scaling({1, 1, 0}));
  EXPECT_EQ(f.normal, (Vector3{0, 0, 1}));
  EXPECT_EQ(f.z_scale, 1e-12);
}

TEST(InsertTransforms, AttributesGoAlong) {
  Insert i("B", {});
  i.attributes = {AttributeEntity("A", "1"), AttributeEntity("B", "2")};
  i.attributes[1].insertion_point = {1, 0, 0};
  // Attributes hold their own positions and must travel with the insert. The second goes from (1,
  // 0, 0) to (2, 2, 3), and the scale by 2 then gives (4, 4, 6) and doubles its height from 2.5.
  i.translate({1, 2, 3});
  EXPECT_EQ(i.attributes[0].insertion_point, (Vector3{1, 2, 3}));
  i.apply_transform(Matrix4::scaling({2, 2, 2}));
  EXPECT_EQ(i.attributes[1].insertion_point, (Vector3{4, 4, 6}));
  EXPECT_EQ(i.attributes[1].height, 5);
}

TEST(InsertTransforms, BlockTransform) {
  const Vector3 x{1, 0, 0};
  // With unit scales, no rotation and the default normal, the block's placement is a pure
  // translation to the insertion point, so the matrices can be compared exactly.
  EXPECT_EQ(Insert("B", {10, 20, 0}).block_transform(), Matrix4::translation({10, 20, 0}));
  Insert r("B", {});
  r.rotation = std::numbers::pi / 2;
  expect_near(r.block_transform().transform_point(x), {0, 1, 0});
  Insert n("B", {});
  // With the normal turned over, the block's x axis runs along world -x.
  n.normal = {0, 0, -1};
  expect_near(n.block_transform().transform_point(x), {-1, 0, 0});
}

TEST(Reflections, Repairs) {
  Text t;
  t.oblique_angle = 0.2;
  t.apply_reflection(Matrix4::scaling({-1, 1, 1}));
  EXPECT_EQ(t.oblique_angle, -0.2);
  Text zero;
  // The caller of apply_reflection vouches that the matrix mirrors; it is not tested. Even the
  // identity negates the angle, giving -0.0, which compares equal to 0.0 and shows up through
  // signbit alone.
  zero.apply_reflection(Matrix4::identity());
  EXPECT_TRUE(std::signbit(zero.oblique_angle));

  Shape s;
  s.apply_reflection(Matrix4::scaling({-1, 1, 1}));
  EXPECT_EQ(s.relative_x_scale, -1);

  Face3D f;
  const Vector3 a{0, 0, 0}, b{1, 0, 0}, c{1, 1, 0}, d{0, 1, 0};
  f.corners = {a, b, c, d};
  // The repair swaps the second and fourth corners and keeps the first and third, so a, b, c, d
  // becomes a, d, c, b and the face winds the other way round the same outline.
  f.apply_reflection(Matrix4::translation({0, 0, 1}));
  EXPECT_EQ(f.corners[0], (Vector3{0, 0, 1}));
  EXPECT_EQ(f.corners[1], (Vector3{0, 1, 1}));
  EXPECT_EQ(f.corners[3], (Vector3{1, 0, 1}));
}

TEST(Reflections, EllipseParameters) {
  Ellipse full;
  // A full ellipse has no ends to put right and keeps 0 to 2π; negating and swapping would have
  // given -2π to 0.
  full.mirror_x();
  EXPECT_EQ(full.start_parameter, 0);
  EXPECT_EQ(full.end_parameter, 2 * std::numbers::pi);

  Ellipse arc;
  arc.end_parameter = std::numbers::pi / 2;
  // The new start is the negated old end and the new end the negated old start, so the range 0 to
  // π/2 becomes -π/2 to -0.0. EXPECT_EQ treats -0.0 and 0.0 as equal.
  arc.mirror_x();
  EXPECT_EQ(arc.start_parameter, -std::numbers::pi / 2);
  EXPECT_EQ(arc.end_parameter, -0.0);

  // A degenerate mirror line applies the identity, and the repair still runs.
  Ellipse e;
  e.start_parameter = 0.5;
  e.end_parameter = 1.0;
  e.mirror_about_line({1, 1, 0}, {1, 1, 5});
  EXPECT_EQ(e.start_parameter, -1.0);
  EXPECT_EQ(e.end_parameter, -0.5);
}

TEST(Reflections, MeshWinding) {
  PolyfaceMesh p;
  // A quad is reversed whole. In a triangle the fourth slot is 0 or names the third vertex again,
  // and it must stay last, so just the first three are reversed; a negative sign travels with its
  // index.
  for (auto idx : {std::array<std::int16_t, 4>{1, 2, 3, 4}, {1, 2, 3, 0}, {1, 2, -3, 3}}) {
    PolyfaceFace face;
    face.vertex_indices = idx;
    p.faces.push_back(face);
  }
  p.mirror_y();
  EXPECT_EQ(p.faces[0].vertex_indices, (std::array<std::int16_t, 4>{4, 3, 2, 1}));
  EXPECT_EQ(p.faces[1].vertex_indices, (std::array<std::int16_t, 4>{3, 2, 1, 0}));
  EXPECT_EQ(p.faces[2].vertex_indices, (std::array<std::int16_t, 4>{-3, 2, 1, 3}));

  Mesh m;
  m.vertices = {{0, 0, 1}};
  // Reversal works on faces of any length, and a face with one index comes out the same.
  m.faces = {{0, 1, 2, 3}, {7}};
  m.mirror_z();
  EXPECT_EQ(m.faces[0], (std::vector<std::int64_t>{3, 2, 1, 0}));
  EXPECT_EQ(m.faces[1], (std::vector<std::int64_t>{7}));
  EXPECT_EQ(m.vertices[0], (Vector3{0, 0, -1}));
}

// A scale that turns the plane over repairs like a mirror does.
TEST(Reflections, NegativeScalesRepairToo) {
  Ellipse e;
  e.end_parameter = std::numbers::pi / 2;
  // Three negative factors have a negative product, so the ellipse runs the other way and gets the
  // same repair as a mirror.
  e.scale_uniform(-1);
  EXPECT_EQ(e.start_parameter, -std::numbers::pi / 2);

  Ellipse t;
  t.end_parameter = std::numbers::pi / 2;
  t.apply_transform(Matrix4::scaling({-1, 1, 1}));
  EXPECT_EQ(t.start_parameter, -std::numbers::pi / 2);
  EXPECT_EQ(t.end_parameter, -0.0);

  Mesh m;
  m.faces = {{0, 1, 2}};
  m.scale_non_uniform({-1, 1, 1});
  EXPECT_EQ(m.faces[0], (std::vector<std::int64_t>{2, 1, 0}));

  Text text;
  text.oblique_angle = 0.25;
  text.scale_about_point({-2, 2, 2}, {1, 1, 1});
  EXPECT_EQ(text.oblique_angle, -0.25);

  Solid s = Solid::triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // The triangle's fourth corner repeats (0, 1, 0). The repair brings it to the second place, and
  // the scale makes it (0, -1, 0); without the repair that slot would hold (-1, 0, 0).
  s.scale_uniform(-1);
  EXPECT_EQ(s.corners[1], (Vector3{0, -1, 0}));

  // A positive scale or a rotation does not repair.
  Text kept;
  kept.oblique_angle = 0.25;
  kept.scale_uniform(2);
  kept.rotate_about_axis({0, 0, 1}, 1.0);
  EXPECT_EQ(kept.oblique_angle, 0.25);
}

// A zero axis is not normalised: the angle π sends every point p to -p. That matrix turns the
// entity inside out, but a rotation never repairs: a TEXT keeps the sign of its oblique angle and a
// SOLID its corner order.
TEST(Reflections, RotationAboutAZeroAxisDoesNotRepair) {
  Solid s = Solid::triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  s.rotate_about_axis({0, 0, 0}, std::numbers::pi);
  // Still a triangle whose fourth corner repeats the third (a repair would swap the second and fourth).
  EXPECT_EQ(s.corners[3], s.corners[2]);
  EXPECT_NE(s.corners[1], s.corners[2]);

  Text text;
  text.oblique_angle = 0.25;
  text.rotate_about_axis({0, 0, 0}, std::numbers::pi);
  EXPECT_EQ(text.oblique_angle, 0.25);
}

TEST(DerivedTransforms, MatricesOfTheOperations) {
  struct Case {
    const char* name;
    Vector3 from;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*op)(AnyEntity&);
    Vector3 to;
  };
  // The line mirror uses only x and y of its two points: direction (3, 4) / 5 gives 2 * 0.36 - 1 =
  // -0.28 and 2 * 0.6 * 0.8 = 0.96, and z passes through. For the plane, the unit normal is (0,
  // 0.6, 0.8), the origin lies 2 * 0.6 + 3 * 0.8 = 3.6 away, and its image is twice that along the
  // normal, (0, 4.32, 5.76).
  const Case cases[] = {
      {"rotation about a long axis", {1, 0, 0}, [](AnyEntity& e) { e.rotate_about_axis({0, 0, 2}, std::numbers::pi / 2); }, {0, 1, 0}},
      {"uniform scale 0", {3, 4, 5}, [](AnyEntity& e) { e.scale_uniform(0); }, {0, 0, 0}},
      {"scale about its base", {1, -2, 5}, [](AnyEntity& e) { e.scale_about_point({2, 3, 4}, {1, -2, 5}); }, {1, -2, 5}},
      {"scale about a point", {0, 0, 0}, [](AnyEntity& e) { e.scale_about_point({2, 3, 4}, {1, -2, 5}); }, {-1, 4, -15}},
      {"scale about (1,1,1)", {2, 2, 2}, [](AnyEntity& e) { e.scale_about_point({2, 2, 2}, {1, 1, 1}); }, {3, 3, 3}},
      {"mirror x", {1, 2, 3}, [](AnyEntity& e) { e.mirror_x(); }, {-1, 2, 3}},
      {"mirror y", {1, 2, 3}, [](AnyEntity& e) { e.mirror_y(); }, {1, -2, 3}},
      {"mirror z", {1, 2, 3}, [](AnyEntity& e) { e.mirror_z(); }, {1, 2, -3}},
      // Rows (-0.28, 0.96, 0, -0.64), (0.96, 0.28, 0, 0.48), (0, 0, 1, 0).
      {"line: origin", {0, 0, 0}, [](AnyEntity& e) { e.mirror_about_line({1, 2, 3}, {4, 6, -1}); }, {-0.64, 0.48, 0}},
      {"line: x axis", {1, 0, 0}, [](AnyEntity& e) { e.mirror_about_line({1, 2, 3}, {4, 6, -1}); }, {-0.92, 1.44, 0}},
      {"line: y axis", {0, 1, 0}, [](AnyEntity& e) { e.mirror_about_line({1, 2, 3}, {4, 6, -1}); }, {0.32, 0.76, 0}},
      {"line: z axis", {0, 0, 1}, [](AnyEntity& e) { e.mirror_about_line({1, 2, 3}, {4, 6, -1}); }, {-0.64, 0.48, 1}},
      {"diagonal line", {1, 2, 3}, [](AnyEntity& e) { e.mirror_about_line({0, 0, 0}, {1, 1, 7}); }, {2, 1, 3}},
      {"line with a z step", {1, 0, 3}, [](AnyEntity& e) { e.mirror_about_line({0, 0, 5}, {1, 1, 9}); }, {0, 1, 3}},
      {"vertical line", {1, 2, 3}, [](AnyEntity& e) { e.mirror_about_line({1, 1, 0}, {1, 1, 5}); }, {1, 2, 3}},
      {"plane: fourth column", {0, 0, 0}, [](AnyEntity& e) { e.mirror_about_plane({1, 2, 3}, {0, 3, 4}); }, {0, 4.32, 5.76}},
      {"plane z = 3", {1, 2, 5}, [](AnyEntity& e) { e.mirror_about_plane({0, 0, 3}, {0, 0, 2}); }, {1, 2, 1}},
      {"zero plane normal", {1, 2, 3}, [](AnyEntity& e) { e.mirror_about_plane({1, 1, 1}, {0, 0, 0}); }, {1, 2, 3}},
      {"zero rotation axis", {1, 2, 3}, [](AnyEntity& e) { e.rotate_about_axis({0, 0, 0}, std::numbers::pi); }, {-1, -2, -3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_near(image_of(c.from, c.op), c.to);
  }
}

TEST(DerivedTransforms, DegenerateMirrorsStillRepair) {
  Text t;
  t.oblique_angle = 0.5;
  t.mirror_about_line({1, 1, 0}, {1, 1, 5});
  EXPECT_EQ(t.oblique_angle, -0.5);
  Solid s = Solid::triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // A zero normal gives the identity matrix, so the points stay put, but the second and fourth
  // corners still trade places.
  s.mirror_about_plane({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(s.corners[1], (Vector3{0, 1, 0}));
  EXPECT_EQ(s.corners[3], (Vector3{1, 0, 0}));
}

TEST(KindTransforms, ExtendedEntitiesFollowTheTranslation) {
  RTextData r;
  r.insertion_point = {1, 1, 0};
  ExtendedEntity e(r);
  // The rotation is applied first and the translation second, so the matrix's translation part
  // stays (1, 2, 3). That alone is added to (1, 1, 0); the turn by 1 radian does not swing the
  // point.
  e.apply_transform(Matrix4::multiply(Matrix4::translation({1, 2, 3}), Matrix4::rotation({0, 0, 1}, 1.0)));
  EXPECT_EQ(std::get<RTextData>(e.data).insertion_point, (Vector3{2, 3, 3}));
}

TEST(KindTransforms, DrawingViewBorderStaysAxisAligned) {
  DrawingView v;
  v.second_corner = {2, 1};
  // The corner (2, 1) turns to (-1, 2) and the other stays at the origin. The border is then
  // sorted again so that the first corner holds the smaller x and y and the second the larger.
  v.apply_transform(Matrix4::rotation({0, 0, 1}, std::numbers::pi / 2));
  expect_near(v.first_corner, {-1, 0});
  expect_near(v.second_corner, {0, 2});
}

TEST(KindTransforms, SectionLineSecondPointIsAnOffset) {
  SectionLine s;
  s.vertices.push_back({"", {1, 0, 0}, 0, {0, 1, 0}});
  // The point is turned to (0, 1, 0) and then shifted by 5. The offset is turned to (-1, 0, 0) but
  // must not be shifted, since it is relative to the point.
  s.apply_transform(Matrix4::multiply(Matrix4::translation({5, 0, 0}), Matrix4::rotation({0, 0, 1}, std::numbers::pi / 2)));
  expect_near(s.vertices[0].point, {5, 1, 0});
  expect_near(s.vertices[0].second_point, {-1, 0, 0});
}

}  // namespace
}  // namespace zaruziru
