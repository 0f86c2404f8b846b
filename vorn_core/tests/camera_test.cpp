/*
 * Checks the view camera from projection to navigation: points go to the screen and back, the
 * uniform block is filled from the same projection, and zoom, fit and pan change target and
 * distance. Most cases start from the default camera, which looks straight down at the origin from
 * 60.36 units with a 45 degree field of view. Clip depth runs from 0.5 at the near plane to 1 at
 * the far plane in both projection modes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "vorn_core/geometry/camera.hpp"

namespace vorn {
namespace {

constexpr float kPiF = 3.14159265f;
// Twice as wide as high, so the half width of the view is double its half height and the centre is
// pixel (100, 50).
const ViewportRect kRect{0, 0, 200, 100};

// Clip depth of a point (after the perspective division).
float depth_of(const ViewCamera& cam, const zaruziru::Vector3& p) {
  const Mat4f m = cam.projection(kRect);
  const zaruziru::Vector3 eye = cam.eye_position();
  // The projection takes points relative to the eye. Subtracting in double before narrowing to
  // float keeps small offsets that float world coordinates would lose far from the origin.
  const float r[4] = {static_cast<float>(p.x - eye.x), static_cast<float>(p.y - eye.y), static_cast<float>(p.z - eye.z), 1};
  float z = 0, w = 0;
  for (int c = 0; c < 4; ++c) {
    // The first index of the matrix is the column, so [c][2] and [c][3] pick the z and w rows; x
    // and y are not needed for a depth.
    z += m[c][2] * r[c];
    w += m[c][3] * r[c];
  }
  return z / w;
}

TEST(ViewCamera, Defaults) {
  const ViewCamera cam;
  EXPECT_EQ(cam.rotation, (Quat{0, 0, 0, 1}));
  EXPECT_EQ(cam.distance, 60.36f);
  EXPECT_EQ(cam.fov, 0.7853982f);
  EXPECT_EQ(cam.elevation, 1.5707964f);
  EXPECT_FALSE(cam.perspective);
  EXPECT_FALSE(cam.fitted_box);
  const auto eye = cam.eye_position();
  EXPECT_EQ(eye.x, 0.0);
  EXPECT_NEAR(eye.z, 60.36, 1e-5);
  // The half height is distance * tan(fov / 2) = 60.36 * 0.414214 = 25.00193.
  EXPECT_NEAR(cam.view_half_height(), 25.00193f, 1e-4f);
}

TEST(ViewCamera, OrthographicProjectionOfTheDefaultView) {
  const ViewCamera cam;
  const Mat4f m = cam.projection(kRect);
  EXPECT_NEAR(1.0f / m[1][1], 25.00193f, 1e-3f);  // half height
  EXPECT_NEAR(1.0f / m[0][0], 50.00386f, 2e-3f);  // half width
  const auto target = cam.world_to_screen(cam.target, kRect);
  ASSERT_TRUE(target);
  EXPECT_NEAR((*target)[0], 100.0f, 1e-4f);
  EXPECT_NEAR((*target)[1], 50.0f, 1e-4f);
  // The target lies midway between the near and far planes, and orthographic depth is linear, so
  // it gets the middle of 0.5 to 1.
  EXPECT_NEAR(depth_of(cam, cam.target), 0.75f, 1e-6f);
  // The half depth is 1000 distances: near = 60.36 - 60360 and far = 60.36 + 60360 from the eye.
  const double eye_z = cam.eye_position().z;
  EXPECT_NEAR(depth_of(cam, {0, 0, eye_z + 60299.64}), 0.5f, 1e-5f);
  EXPECT_NEAR(depth_of(cam, {0, 0, eye_z - 60420.36}), 1.0f, 1e-5f);
  // A point right of and above the target lands right and up on screen.
  const auto corner = cam.world_to_screen({25, 12.5, 0}, kRect);
  // x is 100 + 25 / 50.00386 * 100 = 149.996 and y is 50 - 12.5 / 25.00193 * 50 = 25.002, hence
  // the tolerance. Screen y grows downwards, so a higher point has a smaller y.
  EXPECT_NEAR((*corner)[0], 150.0f, 0.01f);
  EXPECT_NEAR((*corner)[1], 25.0f, 0.01f);
}

TEST(ViewCamera, PerspectiveDepthRange) {
  ViewCamera cam;
  cam.perspective = true;
  const double eye_z = cam.eye_position().z;
  // The perspective range scales with the distance: 0.06036 to 60360 units in front of the eye.
  const double near = 0.001 * 60.36, far = 1000 * 60.36;
  EXPECT_NEAR(depth_of(cam, {0, 0, eye_z - near}), 0.5f, 1e-5f);
  EXPECT_NEAR(depth_of(cam, {0, 0, eye_z - far}), 1.0f, 1e-5f);
  EXPECT_FALSE(cam.world_to_screen(cam.eye_position(), kRect));  // w = 0 at the eye
  const auto target = cam.world_to_screen(cam.target, kRect);
  EXPECT_NEAR((*target)[0], 100.0f, 1e-3f);
}

TEST(ViewCamera, ScreenToPlaneInvertsWorldToScreen) {
  for (bool perspective : {false, true}) {
    ViewCamera cam;
    cam.perspective = perspective;
    cam.target = {1000, -2000, 5};
    cam.rotation = quat_from_euler(0.4f, 0.9f, 0.0f);
    // The central line of sight passes through the target in either mode and under any rotation.
    const auto centre = cam.screen_to_plane(100, 50, kRect);
    EXPECT_NEAR(centre.x, 1000, 1e-2) << perspective;
    EXPECT_NEAR(centre.y, -2000, 1e-2) << perspective;
    const auto hit = cam.screen_to_plane(30, 80, kRect);
    // Projecting the hit again must return the starting pixel, which ties the two functions
    // together: a change of convention in just one of them fails here.
    const auto back = cam.world_to_screen(hit, kRect);
    ASSERT_TRUE(back);
    EXPECT_NEAR((*back)[0], 30.0f, 0.05f) << perspective;
    EXPECT_NEAR((*back)[1], 80.0f, 0.05f) << perspective;
  }
  // A line of sight parallel to the plane gives the plane point.
  const ViewCamera plan;
  const zaruziru::Vector3 p{7, 8, 9};
  EXPECT_EQ(plan.screen_plane_hit(10, 10, kRect, {1, 0, 0}, p), p);
}

TEST(ViewCamera, RenderViewFillsTheUniformBlock) {
  ViewCamera cam;
  cam.target = {1e8 + 0.3, 0, 0};
  const Uniforms u = cam.render_view(kRect, true);
  EXPECT_EQ(sizeof(Uniforms), 992u);
  EXPECT_EQ(u.viewport_size, (std::array<float, 2>{200, 100}));
  // The visible height over the viewport height: 50.00386 / 100, about 0.5 units per pixel.
  EXPECT_NEAR(u.world_per_pixel, 2 * 25.00193f / 100, 1e-5f);
  EXPECT_EQ(u.lwdisplay_enable, 1.0f);
  EXPECT_EQ(u.transparency_enable, 1.0f);
  EXPECT_EQ(u.linetype_scale, 1.0f);
  // Floats near 1e8 are 8 apart, so one float would drop the 0.3. The eye is split into a rounded
  // high part and a low remainder, which are exact enough together.
  EXPECT_EQ(u.eye_high[0], 100000000.0f);
  EXPECT_EQ(u.eye_low[0], 0.3f);
  EXPECT_EQ(u.view_rot, cam.projection(kRect));
  EXPECT_EQ(u.lighting, (Vec4f{0, 0.18f, 0.18f, 0.18f}));
  EXPECT_EQ(u.visual_style, (Vec4f{1, 1, -1, 0}));
  EXPECT_EQ(u.background_image_transform, (Vec4f{0, 0, 1, 1}));
  EXPECT_EQ(u.environment_params, (Vec4f{0, 0, 0.25f, 0.35f}));
  EXPECT_EQ(u.shadow_view_proj[3], (Vec4f{0, 0, 0, 1}));
  EXPECT_EQ(u.shadow_params, (Vec4f{0, 0.0015f, 1, 0}));
  EXPECT_EQ(u.fog_color, (Vec4f{0, 0, 0, 1}));
  EXPECT_EQ(u.fog_distances, (Vec4f{0, 1, 0, 0}));
  EXPECT_EQ(u.light_web_profile_b[3], (Vec4f{1, 1, 1, 1}));
  EXPECT_EQ(u.light_web_rotation[0], (Vec4f{0, 0, 0, 0}));
  EXPECT_EQ(u.light_position_type[2], (Vec4f{0, 0, 0, 0}));
  // A viewport of zero height gives 0 rather than a division by zero.
  EXPECT_EQ(cam.render_view({0, 0, 200, 0}, false).world_per_pixel, 0.0f);
}

TEST(Quaternions, EulerAnglesAndMatrices) {
  // The second angle is the elevation: a quarter turn up looks straight down, which is the
  // identity rotation.
  const Quat plan = quat_from_euler(0, 1.5707964f, 0);
  EXPECT_NEAR(plan.w, 1.0f, 1e-7f);
  EXPECT_NEAR(plan.x, 0.0f, 1e-7f);
  const Quat level = quat_from_euler(0, 0, 0);
  // With all angles zero the view is level, a quarter turn about x away from the plan view; its
  // half angle is 45 degrees, so x and w are equal.
  EXPECT_NEAR(level.x, std::sin(kPiF / 4), 1e-7f);
  EXPECT_NEAR(level.w, std::cos(kPiF / 4), 1e-7f);
  const float az = 0.7f, el = 0.3f;
  ViewCamera cam;
  cam.rotation = quat_from_euler(az, el, 0);
  const Vec3f back = cam.back();
  // back() points from the target towards the eye. At azimuth 0 and elevation 0 it is (0, -1, 0),
  // and azimuth turns it counterclockwise seen from above.
  EXPECT_NEAR(back[0], std::sin(az) * std::cos(el), 1e-6f);
  EXPECT_NEAR(back[1], -std::cos(az) * std::cos(el), 1e-6f);
  EXPECT_NEAR(back[2], std::sin(el), 1e-6f);
  // The view rotation undoes the camera rotation.
  const Mat4f to_camera = view_rotation_matrix(cam.rotation);
  const Mat4f to_world = quat_to_matrix3(cam.rotation);
  for (int c = 0; c < 3; ++c) {
    // The inverse of a rotation is its transpose, so the indices are swapped between the two
    // matrices.
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(to_camera[c][r], to_world[r][c], 1e-7f);
  }
  // The third column of the camera-to-world matrix is the camera's own z axis, which is back().
  EXPECT_NEAR(to_world[2][0], back[0], 1e-6f);
}

TEST(Quaternions, RotateTurnsAndScalesByTheSquaredNorm) {
  const Vec3f r = Quat{0.0f, 0.0f, 0.7071068f, 0.7071068f}.rotate({1.0f, 0.0f, 0.0f});
  EXPECT_NEAR(r[0], 0.0f, 1e-6f);
  EXPECT_NEAR(r[1], 1.0f, 1e-6f);
  EXPECT_NEAR(r[2], 0.0f, 1e-6f);
  // Not normalised: twice the quaternion turns the same way and scales by four.
  const Vec3f s = Quat{0.0f, 0.0f, 1.4142136f, 1.4142136f}.rotate({1.0f, 0.0f, 0.0f});
  EXPECT_NEAR(s[0], 0.0f, 1e-5f);
  // The squared norm is 2 + 2 = 4. rotate does not normalise, so a caller that needs lengths kept
  // must pass a unit quaternion.
  EXPECT_NEAR(s[1], 4.0f, 1e-5f);
  EXPECT_NEAR(s[2], 0.0f, 1e-5f);
}

TEST(Quaternions, PlaneViewAngles) {
  const Mat4f identity{Vec4f{1, 0, 0, 0}, Vec4f{0, 1, 0, 0}, Vec4f{0, 0, 1, 0}, Vec4f{0, 0, 0, 1}};
  ViewCamera side;
  const float azimuth = plane_view_angles(side, {1, 0, 0}, identity);
  // Seen from +x, back is (1, 0, 0); with the formula above, sin(az) = 1 gives an azimuth of pi /
  // 2.
  EXPECT_NEAR(azimuth, kPiF / 2, 1e-6f);
  EXPECT_NEAR(side.elevation, 0.0f, 1e-6f);
  const Vec3f right = side.right(), up = side.up();
  EXPECT_NEAR(right[1], 1.0f, 1e-6f);
  EXPECT_NEAR(up[2], 1.0f, 1e-6f);

  ViewCamera top;
  // Starting from a tilted rotation shows that the old orientation is replaced, not added to.
  top.rotation = quat_from_euler(1, 0.2f, 0.3f);
  EXPECT_NEAR(matrix_view_angles(top, identity), 0.0f, 1e-6f);
  EXPECT_NEAR(top.rotation.w, 1.0f, 1e-6f);
  // The stored elevation stays about 0.0447 below pi / 2 although the rotation is the
  // straight-down one, so neither can be worked out exactly from the other.
  EXPECT_NEAR(top.elevation, 1.5260715f, 1e-6f);

  ViewCamera fallback;
  plane_view_angles(fallback, {0, 0, 0}, Mat4f{});
  // A zero normal and a zero matrix give no direction; the camera ends in the plan view.
  EXPECT_NEAR(fallback.rotation.w, 1.0f, 1e-6f);
}

TEST(ViewCamera, ZoomAboutPoint) {
  ViewCamera cam;
  ASSERT_TRUE(cam.zoom_about_point(100, 50, kRect, 1));
  // The distance is multiplied by 1 - 0.1 * steps: 0.9 for one step, 2 for minus ten.
  EXPECT_NEAR(cam.distance, 60.36f * 0.9f, 1e-4f);
  EXPECT_EQ(cam.target, (zaruziru::Vector3{0, 0, 0}));

  ViewCamera corner;
  const auto before = corner.screen_to_plane(0, 0, kRect);
  corner.zoom_about_point(0, 0, kRect, 2);
  const auto after = corner.screen_to_plane(0, 0, kRect);
  // The world point under the cursor stays fixed, so zooming away from the centre has to move the
  // target.
  EXPECT_NEAR(before.x, after.x, 1e-4);
  EXPECT_NEAR(before.y, after.y, 1e-4);
  EXPECT_NE(corner.target, (zaruziru::Vector3{0, 0, 0}));

  ViewCamera unchanged;
  // Ten steps would make the factor 0. Such a step, like a NaN one, is refused and leaves the
  // whole camera as it was.
  EXPECT_FALSE(unchanged.zoom_about_point(0, 0, kRect, 10));
  EXPECT_FALSE(unchanged.zoom_about_point(0, 0, kRect, std::nanf("")));
  EXPECT_EQ(unchanged, ViewCamera{});
  ASSERT_TRUE(unchanged.zoom_about_point(3, 3, kRect, -10));
  EXPECT_NEAR(unchanged.distance, 2 * 60.36f, 1e-4f);
  ViewCamera no_size;
  no_size.zoom_about_point(3, 3, {0, 0, 0, 0}, 1);
  // Without a viewport size there is no point under the cursor to hold, so the target stays.
  EXPECT_EQ(no_size.target, (zaruziru::Vector3{0, 0, 0}));
}

TEST(ViewCamera, FitBox) {
  ViewCamera cam;
  cam.fit_box({0, 0, -1}, {10, 4, 1}, 2.0f);
  EXPECT_EQ(cam.target, (zaruziru::Vector3{5, 2, 0}));
  // At aspect 2 the width of 10 needs a half height of 5 / 2 = 2.5, more than the 2 that the
  // height of 4 needs. The factor 1.1 leaves a margin.
  EXPECT_NEAR(cam.distance, 2.5 / std::tan(kPiF / 8) * 1.1, 1e-4);
  // Half the depth of the box, 1, enlarged by 5 percent.
  EXPECT_EQ(cam.depth_extent, 1.05f);
  ASSERT_TRUE(cam.fitted_box);
  // The fitted box now sets the orthographic depth: its corners lie well inside [0.5, 1].
  EXPECT_GT(depth_of(cam, {0, 0, 1}), 0.5f);
  EXPECT_LT(depth_of(cam, {0, 0, -1}), 1.0f);

  ViewCamera point;
  point.fit_box({3, 3, 3}, {3, 3, 3}, 1.0f);
  // A box without size would give distance 0, so the distance has a lower bound.
  EXPECT_EQ(point.distance, 0.001f);
  EXPECT_EQ(point.depth_extent, 1.0f);

  ViewCamera narrow;
  narrow.fit_box({0, 0, 0}, {1, 0, 0}, 0.0f);  // aspect 0 counts as 0.01
  EXPECT_NEAR(narrow.distance, 0.5f / 0.01f / std::tan(kPiF / 8) * 1.1f, 0.05f);
}

TEST(ViewCamera, PanFollowsTheCursor) {
  ViewCamera cam;
  cam.pan_pixels(10, 0, 100);
  const double moved = 10 * 2 * 60.36 * std::tan(kPiF / 8) / 100;
  // One pixel is 2 * 60.36 * tan(pi / 8) / 100 = 0.50004 units. Dragging right moves the target
  // left by 5.0004, so the drawing follows the cursor; dragging down moves it up.
  EXPECT_NEAR(cam.target.x, -moved, 1e-4);
  cam.pan_pixels(0, 10, 100);
  EXPECT_NEAR(cam.target.y, moved, 1e-4);
  const ViewCamera before = cam;
  cam.pan_pixels(10, 10, 0);
  // A zero viewport height has no scale from pixels to units, so nothing moves.
  EXPECT_EQ(cam, before);
}

}  // namespace
}  // namespace vorn
