// World copies of cached block meshes: split points mapped in double precision, normals and bounds,
// also under a flattening transform.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "scene/convert/display_copy.hpp"

namespace vorn::convert {
namespace {

using zaruziru::Matrix4;
using zaruziru::Vector3;

entities::MeshLodSet one_triangle_set() {
  entities::MeshModel lod;
  lod.name = "7";
  lod.verts = {{0, 0, 0}, {1, 0, 0}, {0, 1, 2}};  // no low parts: they count as zero
  lod.normals = {{0, 0, 1}, {0, 0, 1}, {1e-13f, 0, 0}};
  lod.indices = {0, 1, 2};
  entities::MeshLodSet set;
  set.lods.push_back(lod);
  set.edge_verts = {{0, 0, 0}, {1, 0, 0}};
  set.edge_verts_low = {{0, 0, 0}};  // not paired: replaced by zeros
  set.instance_source = std::make_shared<const entities::MeshInstanceSource>();
  return set;
}

TEST(DisplayCopy, points_normals_and_bounds_follow_the_transform) {
  const entities::MeshLodSet set = one_triangle_set();
  const Matrix4 transform = Matrix4::mul(Matrix4::scaling({2, 2, 2}), Matrix4::translation({1e6 + 0.25, 2, 3}));
  const entities::MeshLodSet copy = override_display_copy(set, transform);

  ASSERT_EQ(copy.lods.size(), 1u);
  const auto& lod = copy.lods[0];
  ASSERT_EQ(lod.verts_low.size(), 3u);
  // The far vertex keeps its quarter in the low part.
  EXPECT_EQ(static_cast<double>(lod.verts[1][0]) + static_cast<double>(lod.verts_low[1][0]), 1e6 + 2.25);
  EXPECT_EQ(lod.verts[2][2] + lod.verts_low[2][2], 7.0f);
  // Normals come back to unit length unless they are too short to turn.
  EXPECT_EQ(lod.normals[0], (Point3f{0, 0, 1}));
  EXPECT_EQ(lod.normals[2], (Point3f{2e-13f, 0, 0}));

  EXPECT_EQ(copy.world_aabb, (std::array<float, 4>{1000000.25f, 2.0f, 1000002.25f, 4.0f}));
  EXPECT_EQ(copy.z_aabb, (std::array<float, 2>{3.0f, 7.0f}));
  ASSERT_EQ(copy.edge_verts_low.size(), 2u);
  EXPECT_EQ(static_cast<double>(copy.edge_verts[1][0]) + static_cast<double>(copy.edge_verts_low[1][0]), 1e6 + 2.25);

  EXPECT_EQ(copy.instance_transform, transform);
  EXPECT_EQ(copy.instance_source, set.instance_source);  // shared, not copied
  // The cached set is left as it was.
  EXPECT_TRUE(set.lods[0].verts_low.empty());
  EXPECT_EQ(set.lods[0].verts[1], (Point3f{1, 0, 0}));
}

TEST(DisplayCopy, flattening_keeps_the_levels_and_unbounded_meshes_keep_open_bounds) {
  struct FlatCase {
    const char* what;
    Matrix4 transform;
  };
  const FlatCase cases[] = {
      {"identity", Matrix4::identity()},
      {"zero scale along z", Matrix4::scaling({1, 1, 0})},
      {"zero scale along x", Matrix4::scaling({0, 3, 3})},
      {"moved to infinity", Matrix4::translation({std::numeric_limits<double>::infinity(), 0, 0})},
  };
  for (const auto& c : cases) {
    const entities::MeshLodSet copy = override_display_copy(one_triangle_set(), c.transform);
    EXPECT_EQ(copy.lods[0].verts.size(), 3u) << c.what;  // the levels are mapped all the same
  }
  const entities::MeshLodSet flat = override_display_copy(one_triangle_set(), Matrix4::scaling({1, 1, 0}));
  EXPECT_EQ(flat.z_aabb, (std::array<float, 2>{0.0f, 0.0f}));

  entities::MeshLodSet broken = one_triangle_set();
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  for (auto& v : broken.lods[0].verts) v = {nan, 0, 0};
  const entities::MeshLodSet copy = override_display_copy(broken, Matrix4::identity());
  constexpr float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(copy.world_aabb, (std::array<float, 4>{inf, inf, -inf, -inf}));
  EXPECT_EQ(copy.z_aabb, (std::array<float, 2>{inf, -inf}));
}

}  // namespace
}  // namespace vorn::convert
