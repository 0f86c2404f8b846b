/*
 * Applies move, rotate, scale and mirror edits to many entity kinds and checks the stored fields
 * afterwards. transform_by_kind is the usual entry and picks the rule for the kind, while
 * transform_to_matrix gives the matrix that the general path uses. Mirrors get the closest look:
 * one whose normal is close enough to +Z follows rules per kind, any other goes through the
 * matrix. Where exact fields are awkward to state, a reference entity is transformed by the matrix
 * directly and compared. Dimensions, extended entities and plane angles have tests of their own.
 */
#include "scene/modify/entity_transform.hpp"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "zaruziru/entities/records.hpp"
#include "scene/modify/transform_entities.hpp"

namespace vorn::modify {
namespace {

using namespace zaruziru;
constexpr double kPi = std::numbers::pi;

// Mirrors across the line from the origin to (1, 0, 0), so with the default normal y changes sign
// and x and z stay.
EntityTransform mirror_x_axis(Vector3 normal = {0, 0, 1}) { return {EntityTransform::Mirror{{0, 0, 0}, {1, 0, 0}, normal}}; }

// The tolerance absorbs rounding from sine and cosine; where no rounding is expected the tests
// compare exactly.
void expect_near(const Vector3& a, const Vector3& b, double tolerance = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(EntityTransform, MatricesOfTheVariants) {
  Point point;
  point.location = {2, 0, 0};
  // The zero axis falls back to Z. The point lies 1 to the right of the centre (1, 0, 0), so a
  // quarter turn puts it 1 above the centre, at (1, 1, 0).
  transform_by_kind(point, {EntityTransform::Rotate{{1, 0, 0}, {0, 0, 0}, kPi / 2}});
  expect_near(point.location, {1, 1, 0});

  const Matrix4 reflection = transform_to_matrix(mirror_x_axis());
  expect_near(reflection.transform_point({3, 4, 5}), {3, -4, 5});
  // A mirror line whose two points coincide has no direction and gives the identity instead of a
  // division by zero. A zero normal, tested next, counts as +Z.
  EXPECT_EQ(transform_to_matrix({EntityTransform::Mirror{{1, 2, 3}, {1, 2, 3}, {0, 0, 1}}}), Matrix4::identity());
  EXPECT_EQ(transform_to_matrix(mirror_x_axis({0, 0, 0})), reflection);

  struct Case {
    Vector3 normal;
    bool planar;
  };
  // Only the direction of the normal counts, not its length, and a tilt of 1e-12 is tolerated. A
  // zero normal is planar by the same fallback, whereas -Z is not, although it spans the same
  // mirror plane.
  for (const Case c : {Case{{0, 0, 1}, true}, Case{{0, 0, 5}, true}, Case{{0, 0, 0}, true}, Case{{1e-12, 0, 1}, true},
                       Case{{0, 0, -1}, false}, Case{{0, 1, 1}, false}}) {
    EXPECT_EQ(is_planar_mirror(c.normal), c.planar) << c.normal.x << " " << c.normal.y << " " << c.normal.z;
  }
}

TEST(EntityTransform, PlanarMirrorsByKind) {
  Arc arc;
  arc.center = {0, 2, 0};
  arc.start_angle = 0;
  arc.end_angle = kPi / 2;
  transform_by_kind(arc, mirror_x_axis());
  expect_near(arc.center, {0, -2, 0});
  // Mirroring reverses the sense of the sweep, so the angles swap as well as change sign: 0 to 90
  // degrees becomes -90 to 0. Negating without the swap would select the other part of the circle.
  EXPECT_NEAR(arc.start_angle, -kPi / 2, 1e-15);
  EXPECT_NEAR(arc.end_angle, 0.0, 1e-15);

  LwPolyline poly;
  poly.vertices = {{1, 1, 0.5}, {3, 2, -1}};
  transform_by_kind(poly, mirror_x_axis());
  // The third value of a vertex is its bulge. Its sign tells which side the arc bends to, so a
  // mirror has to negate it.
  EXPECT_EQ(poly.vertices[0].bulge, -0.5);
  EXPECT_EQ(poly.vertices[1].bulge, 1.0);
  EXPECT_EQ(poly.vertices[1].y, -2.0);
  // A line of no length changes only the bulges.
  transform_by_kind(poly, {EntityTransform::Mirror{{5, 5, 0}, {5, 5, 0}, {0, 0, 1}}});
  // The bulge changes sign a second time and returns to 0.5, while the mirrored y stays at -2.
  EXPECT_EQ(poly.vertices[0].bulge, 0.5);
  EXPECT_EQ(poly.vertices[1].y, -2.0);

  // Along -Z the matrix path: the same matrix as +Z, through the kind's matrix transform.
  LwPolyline by_matrix;
  by_matrix.vertices = {{1, 1, 0.5}, {3, 2, -1}};
  LwPolyline expected = by_matrix;
  // The reference uses the +Z matrix on purpose. Mirror planes with normals +Z and -Z are the same
  // plane, so both must give the same bulge and normal.
  expected.apply_transform(entities::mirror_matrix({0, 0, 0}, {1, 0, 0}, {0, 0, 1}));
  transform_by_kind(by_matrix, mirror_x_axis({0, 0, -1}));
  EXPECT_EQ(by_matrix.vertices[0].bulge, expected.vertices[0].bulge);
  EXPECT_EQ(by_matrix.normal, expected.normal);

  Ray ray;
  ray.base_point = {0, 5, 0};
  ray.direction = {1, 1, 0};
  transform_by_kind(ray, mirror_x_axis());
  expect_near(ray.base_point, {0, -5, 0});
  // The direction is reflected as a vector and not shifted by the position of the mirror line.
  expect_near(ray.direction, {1, -1, 0});

  Ellipse ellipse;
  ellipse.center = {10, 10, 0};
  ellipse.major_axis = {3, 0, 0};
  // This mirror line is the Y axis, so x changes sign in both the centre and the major axis.
  transform_by_kind(ellipse, {EntityTransform::Mirror{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
  expect_near(ellipse.center, {-10, 10, 0});
  expect_near(ellipse.major_axis, {-3, 0, 0});

  TableEntity table;
  table.insertion_point = {0, 5, 0};
  table.direction = {1, 0, 0};
  transform_by_kind(table, mirror_x_axis());
  expect_near(table.insertion_point, {0, -5, 0});
  // A direction along the mirror line is left as it is; the insertion point still moves across.
  expect_near(table.direction, {1, 0, 0});

  Hatch hatch;
  hatch.elevation = 0;
  Hatch reference = hatch;
  reference.apply_transform(entities::mirror_matrix({0, 0, 0}, {1, 0, 0}, {0, 0, 1}));
  // The normal tilted by 1e-12 still counts as planar, and the hatch must end with the same normal
  // as from the matrix.
  transform_by_kind(hatch, mirror_x_axis({1e-12, 0, 1}));
  EXPECT_EQ(hatch.normal, reference.normal);
}

TEST(EntityTransform, KindsThatStayPut) {
  const EntityTransform edits[] = {{EntityTransform::Move{{1, 2, 3}}}, {EntityTransform::Rotate{{}, {0, 0, 1}, 1.0}},
                                   {EntityTransform::Scale{{}, 2.0}}, {mirror_x_axis()}};
  for (const auto& edit : edits) {
    Block block("B", {1, 2, 3});
    transform_by_kind(block, edit);
    EXPECT_EQ(block.base_point, (Vector3{1, 2, 3}));
    UnknownEntity unknown("THING");
    // No field is compared here: the kind has to be accepted under every edit without failing.
    transform_by_kind(unknown, edit);
  }
  Ole2Frame frame;
  frame.upper_left = {1, 5, 0};
  frame.lower_right = {4, 1, 0};
  // The frame is stored as two corners, which cannot express a turned picture, so rotation and
  // mirror leave it alone. Each edit starts from a fresh copy.
  for (const auto& edit : {EntityTransform{EntityTransform::Rotate{{}, {0, 0, 1}, 1.0}}, mirror_x_axis()}) {
    Ole2Frame copy = frame;
    transform_by_kind(copy, edit);
    EXPECT_EQ(copy.upper_left, frame.upper_left);
    EXPECT_EQ(copy.lower_right, frame.lower_right);
  }
}

// Ten units along X with the dimension line at y = 5.
Dimension linear_dimension() {
  LinearDimension kind({0, 0, 0}, {10, 0, 0});
  kind.definition_point_copy = {0, 5, 0};
  kind.definition_point = {0, 5, 0};
  return Dimension(kind);
}

TEST(EntityTransform, Dimensions) {
  Dimension about_x = linear_dimension();
  // The axis is X, not Z, so the dimension is not turned out of its plane.
  transform_dimension(about_x, {EntityTransform::Rotate{{0, 0, 0}, {1, 0, 0}, kPi / 2}});
  // Only moved, by the image of the origin (here nothing).
  EXPECT_EQ(about_x.get_kind<LinearDimension>()->second_point, (Vector3{10, 0, 0}));

  Dimension about_z = linear_dimension();
  about_z.get_kind<LinearDimension>()->rotation = 0.25;
  transform_dimension(about_z, {EntityTransform::Rotate{{0, 0, 0}, {0, 0, 1}, kPi / 2}});
  expect_near(about_z.get_kind<LinearDimension>()->second_point, {0, 10, 0});
  // The points turn with the edit, but the stored rotation value is kept.
  EXPECT_EQ(about_z.get_kind<LinearDimension>()->rotation, 0.25);

  Dimension scaled = linear_dimension();
  transform_dimension(scaled, {EntityTransform::Scale{{0, 0, 0}, 2.0}});
  EXPECT_EQ(scaled.get_kind<LinearDimension>()->second_point, (Vector3{20, 0, 0}));
  // Scaling must also refresh the stored measurement, since it would otherwise still say 10 next
  // to points that are 20 apart.
  EXPECT_DOUBLE_EQ(scaled.base().measurement, scaled.measurement());
  EXPECT_DOUBLE_EQ(scaled.base().measurement, 20.0);
}

TEST(EntityTransform, ExtendedEntitiesByClass) {
  ExtendedEntity rtext{RTextData{}};
  std::get<RTextData>(rtext.data).text_height = 3.0;
  transform_by_kind(rtext, {EntityTransform::Scale{{0, 0, 0}, -2.0}});
  // A size uses the absolute value of the factor, 3 x 2 = 6, so a negative scale cannot make a
  // negative height.
  EXPECT_EQ(std::get<RTextData>(rtext.data).text_height, 6.0);

  ExtendedEntity section{SectionObjectData{}};
  std::get<SectionObjectData>(section.data).vertices = {{1, 0, 0}};
  transform_by_kind(section, {EntityTransform::Move{{0, 0, 2}}});
  EXPECT_EQ(std::get<SectionObjectData>(section.data).vertices[0], (Vector3{1, 0, 2}));

  const auto [lo, hi] = transform_box({0, 0, 0}, {1, 2, 3}, transform_to_matrix({EntityTransform::Scale{{0, 0, 0}, -1.0}}));
  // A factor of -1 sends the upper corner (1, 2, 3) to (-1, -2, -3). The result must be sorted
  // again so that lo stays below hi on each axis.
  EXPECT_EQ(lo, (Vector3{-1, -2, -3}));
  EXPECT_EQ(hi, (Vector3{0, 0, 0}));
}

// A point cloud's clip polygons move with it, their z range spanning where their points land; an
// extended cloud's crop planes keep unit directions (normal, x, y) and move their points.
TEST(EntityTransform, PointCloudClipBoundariesAndCropPlanes) {
  PointCloudData data;
  PointCloudClipBoundary box;
  box.type = 1;
  box.vertices = {{0, 0}, {2, 0}, {2, 1}};
  box.z_min = 1.0;
  box.z_max = 3.0;
  data.clip_boundaries = {box};
  ExtendedEntity cloud{data};
  transform_by_kind(cloud, {EntityTransform::Move{{10, 20, 5}}});
  const PointCloudClipBoundary& moved = std::get<PointCloudData>(cloud.data).clip_boundaries[0];
  EXPECT_EQ(moved.vertices, (std::vector<Vector2>{{10, 20}, {12, 20}, {12, 21}}));
  EXPECT_EQ(moved.z_min, 6.0);
  EXPECT_EQ(moved.z_max, 8.0);
  // Turned upside down about the x axis the range stays ordered.
  transform_by_kind(cloud, {EntityTransform::Rotate{{0, 0, 0}, {1, 0, 0}, kPi}});
  const PointCloudClipBoundary& turned = std::get<PointCloudData>(cloud.data).clip_boundaries[0];
  // The half turn sends z = 6 to -6 and z = 8 to -8, so the former upper limit becomes the lower
  // one. Keeping the old order would leave an empty range.
  EXPECT_NEAR(turned.z_min, -8.0, 1e-12);
  EXPECT_NEAR(turned.z_max, -6.0, 1e-12);
  EXPECT_NEAR(turned.vertices[0].y, -20.0, 1e-9);

  PointCloudExData ex;
  PointCloudCropBoundary crop;
  crop.origin = {0, 0, 2};  // a point on the crop plane
  crop.u_axis = {3, 0, 0};
  crop.v_axis = {0, 0, 0};  // nothing: falls back
  crop.vertices = {{1, 1, 1}};
  ex.cropping_boundaries = {crop};
  ExtendedEntity cloud_ex{ex};
  transform_by_kind(cloud_ex, {EntityTransform::Move{{5, 0, 0}}});
  const PointCloudCropBoundary& placed = std::get<PointCloudExData>(cloud_ex.data).cropping_boundaries[0];
  // The plane's point moves with the cloud; its two directions only turn, and are of unit length.
  EXPECT_EQ(placed.origin, (Vector3{5, 0, 2}));
  // The length of 3 is normalised away, and the zero v axis is replaced by the Y direction.
  EXPECT_EQ(placed.u_axis, (Vector3{1, 0, 0}));
  EXPECT_EQ(placed.v_axis, (Vector3{0, 1, 0}));
  EXPECT_EQ(placed.vertices[0], (Vector3{6, 1, 1}));
  transform_by_kind(cloud_ex, {EntityTransform::Rotate{{0, 0, 0}, {0, 0, 1}, kPi / 2}});
  transform_by_kind(cloud_ex, {EntityTransform::Scale{{0, 0, 0}, 2.0}});
  const PointCloudCropBoundary& scaled = std::get<PointCloudExData>(cloud_ex.data).cropping_boundaries[0];
  EXPECT_NEAR(scaled.origin.x, 0.0, 1e-12);
  // The quarter turn takes (5, 0, 2) to (0, 5, 2) and the scale doubles that to (0, 10, 4). The
  // axis turns to Y but keeps length 1.
  EXPECT_NEAR(scaled.origin.y, 10.0, 1e-12);
  EXPECT_NEAR(scaled.origin.z, 4.0, 1e-12);
  EXPECT_NEAR(scaled.u_axis.y, 1.0, 1e-15);
}

TEST(EntityTransform, PlaneAnglesFollowTheMatrix) {
  const Matrix4 turn = transform_to_matrix({EntityTransform::Rotate{{}, {0, 0, 1}, 0.5}});
  const auto [angle, normal] = transform_plane_angle({0, 0, 1}, 0.25, turn);
  // Turning about the plane's own normal just adds the angles: 0.25 + 0.5.
  EXPECT_NEAR(angle, 0.75, 1e-15);
  EXPECT_EQ(normal, (Vector3{0, 0, 1}));
  // The mirror plane through the X axis that holds Y is the drawing plane: the normal turns over,
  // and the angle is measured against the arbitrary axes of -Z.
  const auto [flipped, down] = transform_plane_angle({0, 0, 1}, 0.25, transform_to_matrix(mirror_x_axis({0, 1, 0})));
  EXPECT_NEAR(down.z, -1.0, 1e-15);
  // The direction itself does not move in the plane. The arbitrary x axis of -Z is world -x, so
  // the same direction now measures pi - 0.25.
  EXPECT_NEAR(flipped, kPi - 0.25, 1e-15);
}

}  // namespace
}  // namespace vorn::modify
