/*
 * Covers two helpers of view culling: merging index ranges and finding the rectangle of the plan
 * that a view shows. plan_view writes the matrix by hand, so that the expected rectangle follows
 * from its half extents, while ViewCamera supplies a tilted and an untilted view.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "vorn_core/geometry/camera.hpp"
#include "scene/view/render/view_culling.hpp"

namespace vorn::scene {
namespace {

TEST(MergeRanges, TouchingRangesJoinAfterSorting) {
  struct Case {
    std::vector<IndexRange> in, want;
  };
  // Ranges join only where one ends exactly at the start of the next: 0-10 and 5-20 overlap and
  // stay two.
  const Case cases[] = {
      {{{0, 10}, {10, 20}}, {{0, 20}}},
      {{{0, 10}, {5, 20}}, {{0, 10}, {5, 20}}},
      {{{10, 20}, {0, 10}}, {{0, 20}}},
      {{}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(merge_index_ranges(c.in), c.want);
}

Mat4f plan_view(float half_width, float half_height) {
  // Orthographic top view of [-hw, hw] x [-hh, hh] around the eye.
  return {{{1.0f / half_width, 0, 0, 0}, {0, 1.0f / half_height, 0, 0}, {0, 0, -0.001f, 0}, {0, 0, 0.5f, 1}}};
}

TEST(PlanRect, TopViewFootprintWithFourPixelsOfSlack) {
  const std::optional<PlanRect> r = view_plan_rect(plan_view(100.0f, 50.0f), {1000.0, 2000.0, 10.0}, 400.0f, 200.0f);
  ASSERT_TRUE(r);
  // The view shows 200 units across 400 pixels, 0.5 a pixel, so four pixels of slack are 2 units.
  EXPECT_NEAR((*r)[0], 1000.0 - 100.0 - 2.0, 1e-3);
  EXPECT_NEAR((*r)[2], 1000.0 + 100.0 + 2.0, 1e-3);
  EXPECT_NEAR((*r)[1], 2000.0 - 50.0 - 2.0, 1e-3);
}

TEST(PlanRect, TiltedOrDegenerateViewsGiveNone) {
  ViewCamera tilted;
  tilted.rotation = quat_from_euler(0.3f, 0.5f, 0.0f);
  EXPECT_FALSE(view_plan_rect(tilted.projection({0, 0, 400, 300}), {0, 0, 0}, 400.0f, 300.0f));
  Mat4f bad = plan_view(1.0f, 1.0f);
  bad[1][1] = NAN;
  EXPECT_FALSE(view_plan_rect(bad, {0, 0, 0}, 400.0f, 300.0f));
  EXPECT_FALSE(view_plan_rect(plan_view(1.0f, 1.0f), {0, 0, 0}, 0.0f, 300.0f));
  ViewCamera top;
  EXPECT_TRUE(view_plan_rect(top.projection({0, 0, 400, 300}), {0, 0, 60}, 400.0f, 300.0f));
}


}  // namespace
}  // namespace vorn::scene
