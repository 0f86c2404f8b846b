/*
 * Checks when a picture already drawn can be reused after the camera moves. Each camera case takes
 * the Uniforms and the eye before the move, moves the camera and takes them again; whole_pixel_pan
 * or zoom_between then compares the two states and gives no value where the old picture cannot be
 * mapped. uncovered_strips covers the step after a pan, the parts that the shifted picture leaves
 * to be drawn.
 */
#include <gtest/gtest.h>

#include <optional>

#include "vorn_core/geometry/camera.hpp"
#include "scene/view/render/pan_reuse.hpp"

namespace vorn::scene {
namespace {

std::array<double, 3> eye_of(const ViewCamera& camera) {
  const zaruziru::Vector3 e = camera.eye_position();
  return {e.x, e.y, e.z};
}

TEST(PanShiftOfAView, WholePixelMovesOnlyWithinTheView) {
  struct Case {
    float dx, dy;  // pointer move in pixels of a 400 x 300 view
    bool perspective;
    std::optional<std::array<std::int32_t, 2>> want;
  };
  // A move of -299 in a view 300 high leaves one row in common and is still accepted; 400 in a
  // view 400 wide leaves none.
  const Case cases[] = {
      {150.0f, 60.0f, false, std::array<std::int32_t, 2>{150, 60}},
      {-37.0f, 12.0f, false, std::array<std::int32_t, 2>{-37, 12}},
      {0.0f, -299.0f, false, std::array<std::int32_t, 2>{0, -299}},
      {0.5f, 3.0f, false, std::nullopt},    // half a pixel: drawn in full
      {400.0f, 0.0f, false, std::nullopt},  // nothing of the picture stays on screen
      {10.0f, 0.0f, true, std::nullopt},    // a perspective view moves its points unevenly
  };
  for (const Case& c : cases) {
    ViewCamera camera;
    camera.target = {1234.5, -987.25, 0.0};
    camera.distance = 800.0f;
    camera.perspective = c.perspective;
    const ViewportRect rect{0, 0, 400, 300};
    const Uniforms before = camera.render_view(rect, false);
    // The eye must be read before pan_pixels moves the camera.
    const std::array<double, 3> eye_before = eye_of(camera);
    camera.pan_pixels(c.dx, c.dy, 300.0f);
    const Uniforms after = camera.render_view(rect, false);
    // A pan leaves view_rot as it was, so the shift can only come from the difference between the
    // two eyes.
    ASSERT_EQ(before.view_rot, after.view_rot);
    const std::optional<PanShift> shift = whole_pixel_pan(after.view_rot, eye_before, eye_of(camera), 400, 300);
    ASSERT_EQ(shift.has_value(), c.want.has_value()) << c.dx << "," << c.dy;
    if (!shift) continue;
    EXPECT_EQ(shift->right, (*c.want)[0]);
    EXPECT_EQ(shift->down, (*c.want)[1]);
    EXPECT_LE(shift->residual, kPanStepResidual);
  }
}

TEST(ZoomOfAView, MapsThePictureSoThatThePointUnderThePointerStays) {
  struct Case {
    float x, y, steps;  // pointer in pixels of a 400 x 300 view, wheel steps
    bool perspective;
    bool turned;  // the view direction changes as well
    bool want;
  };
  const Case cases[] = {
      {100.0f, 75.0f, 1.0f, false, false, true},   {333.0f, 12.0f, -2.0f, false, false, true},
      {200.0f, 150.0f, 3.0f, false, false, true},  {10.0f, 290.0f, 0.5f, false, false, true},
      {100.0f, 75.0f, 1.0f, true, false, false},   // a perspective view scales its points unevenly
      {100.0f, 75.0f, 1.0f, false, true, false},
  };
  for (const Case& c : cases) {
    ViewCamera camera;
    camera.target = {1234.5, -987.25, 0.0};
    camera.distance = 800.0f;
    camera.perspective = c.perspective;
    const ViewportRect rect{0, 0, 400, 300};
    const Uniforms before = camera.render_view(rect, false);
    const std::array<double, 3> eye_before = eye_of(camera);
    ASSERT_TRUE(camera.zoom_about_point(c.x, c.y, rect, c.steps));
    // Turned only after the zoom, so this case differs from the first one in its view direction
    // alone and must give no map.
    if (c.turned) camera.rotation = {0.0f, 0.38268343f, 0.0f, 0.9238795f};
    const Uniforms after = camera.render_view(rect, false);
    const std::optional<ZoomMap> map = zoom_between(before.view_rot, eye_before, after.view_rot, eye_of(camera));
    ASSERT_EQ(map.has_value(), c.want) << c.x << "," << c.y << " x" << c.steps;
    if (!map) continue;
    EXPECT_NE(map->scale, 1.0);
    EXPECT_EQ(map->scale > 1.0, c.steps > 0.0f) << "a step forward enlarges the picture";
    // The pointer's place in normalized coordinates (y up) maps onto itself.
    const double nx = c.x / 200.0 - 1.0, ny = 1.0 - c.y / 150.0;
    // The pointer at (100, 75) has nx = -0.5 and ny = 0.5. To hold it in place the offset must be
    // n * (1 - scale): a scale of 1.25 needs 0.125 in x and -0.125 in y.
    EXPECT_NEAR(map->scale * nx + map->offset[0], nx, 1e-3);
    EXPECT_NEAR(map->scale * ny + map->offset[1], ny, 1e-3);
    // A corner moves away from (or towards) the pointer by the scale.
    EXPECT_NEAR(map->scale * -1.0 + map->offset[0] - nx, map->scale * (-1.0 - nx), 1e-3);
  }
}

TEST(PanStrips, TheUncoveredColumnAndRowTileTheNewPart) {
  struct Case {
    std::int32_t right, down;
    std::vector<gpu::Rect> want;
  };
  // The column takes the full height and the row only the width that is left, so the corner is not
  // drawn twice: 150 right and 60 down give a column 150 wide and a row of 250 starting at x =
  // 150. Negative moves uncover the right and bottom edges instead, and a zero move adds no strip.
  const Case cases[] = {
      {150, 60, {{0, 0, 150, 300}, {150, 0, 250, 60}}},
      {-20, -10, {{380, 0, 20, 300}, {0, 290, 380, 10}}},
      {0, 25, {{0, 0, 400, 25}}},
      {-5, 0, {{395, 0, 5, 300}}},
      {0, 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(uncovered_strips(c.right, c.down, 400, 300), c.want) << c.right << "," << c.down;
}

}  // namespace
}  // namespace vorn::scene
