/*
 * Checks which lines are drawn as silhouettes for a view direction, and how their source data
 * passes through a transform. A source holds sides, each an edge with two normals, and triangles
 * with a normal per corner. silhouette_edges turns both into one flat list of points, two per
 * segment, with sides first. A transform either carries positions, normals and precision together
 * or returns nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "keelspan/brep/mesh.hpp"

namespace keelspan {
namespace {

// The edge is the same for every side, so only the normals and the direction decide a case.
SilhouetteSide side(Vector3 n0, Vector3 n1) { return {{Vector3{0, 0, 0}, Vector3{1, 0, 0}}, {n0, n1}}; }

struct SideCase {
  const char* name;
  Vector3 n0;
  Vector3 n1;
  Vector3 direction;
  bool silhouette;
};

TEST(SilhouetteEdges, SidesBetweenFacingAndAwayFaces) {
  // The edge-on normals both have a zero dot product with the direction, so its sign alone cannot
  // tell them apart. A NaN normal is expected to show its edge, not hide it.
  const SideCase cases[] = {
      {"front and back", {0, 0, 1}, {0, 0, -1}, {0, 0, 1}, true},
      {"both facing", {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, false},
      {"edge-on faces are decided by the tilt", {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, true},
      {"longer direction", {0, 0, 1}, {0, 0, -1}, {0, 0, 2}, true},
      {"NaN normal", {std::nan(""), 0, 0}, {0, 0, 1}, {0, 0, 1}, true},
  };
  for (const auto& c : cases) {
    SilhouetteSource s;
    s.sides.push_back(side(c.n0, c.n1));
    EXPECT_EQ(silhouette_edges(s, c.direction).size(), c.silhouette ? 2u : 0u) << c.name;
  }
  SilhouetteSource s;
  s.sides.push_back(side({0, 0, 1}, {0, 0, -1}));
  EXPECT_TRUE(silhouette_edges(s, {0, 0, 0}).empty());
}

TEST(SilhouetteEdges, TrianglesCrossingTheirSilhouette) {
  SilhouetteSource s;
  // The corner normals have dots 1, -1, -1 with the direction. The sign changes on edges (0, 1)
  // and (2, 0), each time at 1 / (1 + 1) = 0.5 of the way, giving (1, 0, 0) and (0, 1, 0).
  s.triangles.push_back({{Vector3{0, 0, 0}, Vector3{2, 0, 0}, Vector3{0, 2, 0}},
                         {Vector3{0, 0, 1}, Vector3{0, 0, -1}, Vector3{0, 0, -1}}});
  // All corners face the same way, so this triangle adds no points.
  s.triangles.push_back({{Vector3{5, 5, 5}, Vector3{6, 5, 5}, Vector3{5, 6, 5}},
                         {Vector3{0, 0, 1}, Vector3{0, 0, 1}, Vector3{0, 0, 1}}});
  s.sides.push_back(side({0, 0, 1}, {0, 0, -1}));
  const auto segments = silhouette_edges(s, {0, 0, 1});
  ASSERT_EQ(segments.size(), 4u);
  EXPECT_EQ(segments[0], (Vector3{0, 0, 0}));  // the side first
  EXPECT_NEAR(segments[2].x, 1.0, 1e-6);       // middle of edge (0, 1)
  EXPECT_NEAR(segments[2].y, 0.0, 1e-6);
  EXPECT_NEAR(segments[3].x, 0.0, 1e-6);  // middle of edge (2, 0)
  EXPECT_NEAR(segments[3].y, 1.0, 1e-6);
}

TEST(SilhouetteTransform, MovesPositionsAndTurnsNormals) {
  SilhouetteSource s;
  s.precision = 0.5;
  s.sides.push_back({{Vector3{1, 0, 0}, Vector3{0, 1, 0}}, {Vector3{1, 0, 0}, Vector3{0, 0, 1}}});
  s.triangles.push_back({{Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{0, 1, 0}},
                         {Vector3{0, 0, 1}, Vector3{0, 1, 0}, Vector3{1, 1, 0}}});
  const auto moved = s.transformed({1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 2, 3});
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->sides[0].positions[0], (Vector3{2, 2, 3}));
  EXPECT_EQ(moved->sides[0].normals[0], (Vector3{1, 0, 0}));
  EXPECT_EQ(moved->triangles[0].positions[2], (Vector3{1, 3, 3}));
  EXPECT_NEAR(moved->triangles[0].normals[2].x, std::sqrt(0.5), 1e-15);
  // The factor is the Frobenius norm of the identity, sqrt(1 + 1 + 1), so precision grows even
  // under a pure translation.
  EXPECT_NEAR(moved->precision, 0.5 * std::sqrt(3.0), 1e-15);

  // A mirror in x turns the x normals round; a non-uniform scale keeps normals perpendicular.
  const auto mirrored = s.transformed_by({-1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
  ASSERT_TRUE(mirrored);
  EXPECT_EQ(mirrored->sides[0].normals[0], (Vector3{-1, 0, 0}));
  const auto stretched = s.transformed({2, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0});
  ASSERT_TRUE(stretched);
  // Normals go through the inverse transpose: (1, 1, 0) becomes (0.5, 1, 0), which is (1, 2, 0) /
  // sqrt(5) at unit length. Mapped like a position it would lean the other way, (2, 1, 0) /
  // sqrt(5).
  const Vector3 n = stretched->triangles[0].normals[2];
  EXPECT_NEAR(n.x, 1 / std::sqrt(5.0), 1e-15);
  EXPECT_NEAR(n.y, 2 / std::sqrt(5.0), 1e-15);
}

TEST(SilhouetteTransform, RefusesDegenerateTransforms) {
  SilhouetteSource s;
  s.sides.push_back(side({0, 0, 1}, {0, 0, -1}));
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(s.transformed({1, 0, 0, 0, 1, 0, 0, 0, 1}, {std::nan(""), 0, 0}));
  EXPECT_FALSE(s.transformed({1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, inf, 0}));
  EXPECT_FALSE(s.transformed({1, 0, 0, 0, 0, 0, 0, 0, 1}, {0, 0, 0}));
  EXPECT_FALSE(s.transformed({1, 0, 0, 2, 0, 0, 0, 0, 1}, {0, 0, 0}));
  // Normalised columns with a determinant of 1e-13: nearly coplanar.
  EXPECT_FALSE(s.transformed({1, 0, 0, 0, 1, 0, 1, 0, 1e-13}, {0, 0, 0}));
  // Scale alone is no reason to refuse: the normalised columns still have determinant 1.
  EXPECT_TRUE(s.transformed({1000, 0, 0, 0, 1000, 0, 0, 0, 1000}, {0, 0, 0}));
  // One normal without a direction refuses the whole source, even under the identity.
  SilhouetteSource zero_normal;
  zero_normal.sides.push_back(side({0, 0, 0}, {0, 0, 1}));
  EXPECT_FALSE(zero_normal.transformed({1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}));
}

}  // namespace
}  // namespace keelspan
