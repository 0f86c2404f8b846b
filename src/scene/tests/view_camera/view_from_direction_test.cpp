/*
 * Checks how view_from_direction turns a stored view (direction, target, centre offset, height,
 * lens) into an orbit camera, or into none when the height is too small.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "scene/viewport_navigation/view_from_direction.hpp"

namespace vorn::scene {
namespace {

TEST(ViewFromDirection, ZeroDirectionIsATopView) {
  const std::optional<ViewCamera> c = view_from_direction({{0.0, 0.0, 0.0}, {1.0, 2.0, 3.0}, {0.0, 0.0}, 100.0});
  ASSERT_TRUE(c);
  EXPECT_FLOAT_EQ(c->elevation, std::numbers::pi_v<float> / 2.0f);
  EXPECT_EQ(c->azimuth, 0.0f);
  // The distance is half the height over tan(fov / 2): 50 / tan(22.5 degrees), about 120.7.
  EXPECT_NEAR(c->distance, 50.0f / 0.41421357f, 1e-3);
  EXPECT_EQ(c->depth_extent, 6400.0f);
  EXPECT_EQ(c->target, (zaruziru::Vector3{1.0, 2.0, 3.0}));
}

TEST(ViewFromDirection, TinyHeightGivesNoCamera) {
  EXPECT_FALSE(view_from_direction({{0.0, 0.0, 1.0}, {}, {}, 1e-10}));
}

TEST(ViewFromDirection, CentreOffsetMovesAlongTheViewAxes) {
  // Seen from above, the view axes are the world's x and y, so the target is (10 + 5, 0 + 7).
  const std::optional<ViewCamera> c = view_from_direction({{0.0, 0.0, 1.0}, {10.0, 0.0, 0.0}, {5.0, 7.0}, 20.0});
  ASSERT_TRUE(c);
  EXPECT_NEAR(c->target.x, 15.0, 1e-6);
  EXPECT_NEAR(c->target.y, 7.0, 1e-6);
}

TEST(ViewFromDirection, PerspectiveFromTheLens) {
  StoredView v{{0.0, -1.0, 1.0}, {}, {}, 24.0, 0.0, true, 50.0};
  const std::optional<ViewCamera> c = view_from_direction(v);
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->perspective);
  EXPECT_FLOAT_EQ(c->fov, 2.0f * std::atan(12.0f / 50.0f));
  // tan(fov / 2) is 12 / 50 = 0.24, which puts the eye 12 / 0.24 = 50 from the target.
  EXPECT_NEAR(c->distance, 12.0f / std::tan(c->fov / 2.0f), 1e-3);
  EXPECT_NEAR(c->elevation, std::numbers::pi_v<float> / 4.0f, 1e-6);
  // The eye lies along the stored direction from the target.
  const Vec3f back = c->back();
  EXPECT_NEAR(back[1], -std::sqrt(0.5f), 1e-5);
  EXPECT_NEAR(back[2], std::sqrt(0.5f), 1e-5);
}

TEST(ViewFromDirection, NegativeHeightFloorsTheDistance) {
  // Unlike a height near zero, a negative one is accepted, at the smallest distance.
  const std::optional<ViewCamera> c = view_from_direction({{0.0, 0.0, 1.0}, {}, {}, -5.0});
  ASSERT_TRUE(c);
  EXPECT_EQ(c->distance, 0.001f);
}

}  // namespace
}  // namespace vorn::scene
