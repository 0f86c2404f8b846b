#pragma once

// The view camera: orientation, target, distance and opening angle, with the mathematics the views,
// the pipelines and the tools share. Directions, rotations and matrices are single precision;
// positions (target, eye) double precision, and rendering works relative to the eye.

#include <array>
#include <optional>

#include "zaruziru/basic_types/geometry.hpp"
#include "vorn_core/geometry/uniforms.hpp"

namespace vorn {

using Vec3f = std::array<float, 3>;

// A rotation quaternion (x, y, z, w).
struct Quat {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  bool operator==(const Quat&) const = default;
  // v turned by the rotation.
  Vec3f rotate(const Vec3f& v) const;
  Quat conjugate() const { return {-x, -y, -z, w}; }
};

// A viewport in pixels: screen x grows to the right and y downward from the top-left corner.
struct ViewportRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};

struct FittedBox {
  Vec3f min{};
  Vec3f max{};

  bool operator==(const FittedBox&) const = default;
};

// A view's camera. Its local axes are +X right, +Y up and +Z backward (from the target to the eye).
// A default-constructed camera is the default view: looking down -Z at the XY plane with +Y up,
// distance 60.36, opening angle pi/4, orthographic.
struct ViewCamera {
  Quat rotation;
  zaruziru::Vector3 target;
  float distance = 60.36f;
  float fov = 0.7853982f;  // full vertical opening angle, radians
  float azimuth = 0.0f;
  float elevation = 1.5707964f;
  // Half depth of the orthographic view volume; 0 derives it from the distance.
  float depth_extent = 0.0f;
  // The box last fitted by fit_box; it governs the orthographic depth range from then on.
  std::optional<FittedBox> fitted_box;
  bool perspective = false;

  bool operator==(const ViewCamera&) const = default;

  Vec3f right() const { return rotation.rotate({1.0f, 0.0f, 0.0f}); }
  Vec3f up() const { return rotation.rotate({0.0f, 1.0f, 0.0f}); }
  Vec3f back() const { return rotation.rotate({0.0f, 0.0f, 1.0f}); }

  // tan(fov / 2) * distance: half the visible height at the target.
  float view_half_height() const;
  zaruziru::Vector3 eye_position() const;
  // The rotation-only view-projection (column-major), applied to a point minus the eye; depth lands
  // in [0.5, 1] of a zero-to-one clip space.
  Mat4f projection(const ViewportRect& rect) const;
  // The uniform block of this view.
  Uniforms render_view(const ViewportRect& rect, bool show_line_weights) const;
  // The point in pixels relative to the rectangle's top-left corner; none when the clip w is zero or
  // not finite.
  std::optional<std::array<float, 2>> world_to_screen(const zaruziru::Vector3& point, const ViewportRect& rect) const;
  // The world point under a screen point on the plane through plane_point with that normal; the plane
  // point itself when the line of sight runs parallel to the plane.
  zaruziru::Vector3 screen_plane_hit(float x, float y, const ViewportRect& rect, const Vec3f& plane_normal,
                                     const zaruziru::Vector3& plane_point) const;
  // The same on the plane through the target that faces the camera.
  zaruziru::Vector3 screen_to_plane(float x, float y, const ViewportRect& rect) const;
  // The eight corners of a box relative to the target, in camera axes.
  std::array<Vec3f, 8> view_corners(const Vec3f& min, const Vec3f& max) const;

  // Centres the box and sets the distance so that it fills a view of that aspect with a 10 % margin.
  void fit_box(const Vec3f& min, const Vec3f& max, float aspect);
  // Wheel zoom keeping the world point under the cursor in place; false when nothing changed.
  bool zoom_about_point(float x, float y, const ViewportRect& rect, float steps);
  // Moves the target so that the drawing follows a mouse movement in pixels.
  void pan_pixels(float dx, float dy, float viewport_height);
};

// Rotation about Z by the azimuth, then about X by pi/2 - elevation, then about Z by the roll.
Quat quat_from_euler(float azimuth, float elevation, float roll);
// World to camera axes: the rotation matrix of the conjugate quaternion.
Mat4f view_rotation_matrix(const Quat& q);
// Camera to world axes: the rotation matrix of the quaternion.
Mat4f quat_to_matrix3(const Quat& q);
// Turns the camera to look against the normal, up taken from the reference matrix; sets rotation,
// azimuth and elevation and returns the azimuth.
float plane_view_angles(ViewCamera& camera, const Vec3f& normal, const Mat4f& reference);
// The plan view of the plane a matrix describes: looking down its z axis with its y axis up.
float matrix_view_angles(ViewCamera& camera, const Mat4f& matrix);

}  // namespace vorn
