#include <gtest/gtest.h>

#include "scene/view/viewcube_regions.hpp"

namespace vorn::scene {
namespace {

constexpr Mat4f kIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

TEST(ViewCubeRegions, CentreIsTheTopFace) {
  const float s = 84 * 0.36f;
  const float cx = 400.0f - 2.0f * s - 12.0f, cy = 2.0f * s + 12.0f;
  const std::optional<ViewCubeHit> hit = viewcube_region_at(cx, cy, 400.0f, 300.0f, kIdentity, kViewCubeSize);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->index, 0u);
  EXPECT_EQ(hit->kind, ViewCubeRegionKind::Face);
}

TEST(ViewCubeRegions, OutsideTheSquareIsNothingEvenInATinyViewport) {
  EXPECT_FALSE(viewcube_region_at(1.0f, 1.0f, 2.0f, 2.0f, kIdentity, kViewCubeSize));
  const float s = 84 * 0.36f;
  const float cx = 400.0f - 2.0f * s - 12.0f, cy = 2.0f * s + 12.0f;
  EXPECT_FALSE(viewcube_region_at(cx + s + 0.5f, cy, 400.0f, 300.0f, kIdentity, kViewCubeSize));
}

TEST(ViewCubeRegions, NearerCentreWinsWhereCirclesOverlap) {
  const float s = 84 * 0.36f;
  const float cx = 400.0f - 2.0f * s - 12.0f, cy = 2.0f * s + 12.0f;
  // Edge 8 (0.9, 0, 0.9) projects to (cx + 0.9 s, cy); just left of it is nearer the edge than the face.
  const std::optional<ViewCubeHit> edge = viewcube_region_at(cx + 0.85f * s, cy, 400.0f, 300.0f, kIdentity, 84);
  ASSERT_TRUE(edge);
  EXPECT_EQ(edge->index, 8u);
  // Corner 20 (0.9, 0.9, 0.9) projects to (cx + 0.9 s, cy - 0.9 s).
  const std::optional<ViewCubeHit> corner =
      viewcube_region_at(cx + 0.9f * s, cy - 0.9f * s, 400.0f, 300.0f, kIdentity, 84);
  ASSERT_TRUE(corner);
  EXPECT_EQ(corner->index, 20u);
  EXPECT_EQ(corner->kind, ViewCubeRegionKind::Corner);
}

TEST(ViewCubeRegions, RegionsFacingAwayAreNeverReturned) {
  const float s = 84 * 0.36f;
  const float cx = 400.0f - 2.0f * s - 12.0f, cy = 2.0f * s + 12.0f;
  // Corner 24 (0.9, 0.9, -0.9) faces away with the identity rotation; at its projected place the
  // pointer finds the front-facing corner 20 instead.
  const std::optional<ViewCubeHit> hit = viewcube_region_at(cx + 0.9f * s, cy - 0.9f * s, 400.0f, 300.0f, kIdentity, 84);
  ASSERT_TRUE(hit);
  EXPECT_NE(hit->index, 24u);
}

}  // namespace
}  // namespace vorn::scene
