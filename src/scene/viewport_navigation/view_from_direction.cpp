/*
 * Turns stored view data into a camera: the direction gives azimuth and elevation, these with the
 * twist give the rotation, and the target is then moved by the centre offset along the camera's
 * axes. The distance follows from the view height and the field of view.
 */
#include "scene/viewport_navigation/view_from_direction.hpp"

#include <algorithm>
#include <cmath>

#include "scene/viewport_navigation/camera_axes.hpp"

namespace vorn::scene {

std::optional<ViewCamera> view_from_direction(const StoredView& v) {
  if (std::abs(v.height) < 1e-9) return std::nullopt;
  Vec3f d{static_cast<float>(v.direction[0]), static_cast<float>(v.direction[1]), static_cast<float>(v.direction[2])};
  // A zero direction gives infinity and an overflowing one gives 0; both fail the next test and
  // take the top view.
  const float reciprocal = 1.0f / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (std::isfinite(reciprocal) && reciprocal > 0.0f) {
    d = {d[0] * reciprocal, d[1] * reciprocal, d[2] * reciprocal};
  } else {
    d = {0.0f, 0.0f, 1.0f};  // no usable direction: a top view
  }
  ViewCamera camera;
  // Rounding can leave the component just beyond 1, where asin would give NaN.
  camera.elevation = std::asin(std::clamp(d[2], -1.0f, 1.0f));
  camera.azimuth = std::abs(d[0]) < 1e-6f && std::abs(d[1]) < 1e-6f ? 0.0f : std::atan2(d[0], -d[1]);
  camera.rotation = quat_from_euler(camera.azimuth, camera.elevation, static_cast<float>(-v.twist));
  camera.target = zaruziru::Vector3{v.target[0], v.target[1], v.target[2]} + camera_right(camera) * v.centre[0] +
                  camera_up(camera) * v.centre[1];
  const auto height = static_cast<float>(v.height);
  if (v.perspective) {
    camera.fov = 2.0f * std::atan(12.0f / std::fmax(static_cast<float>(v.lens_length), 1.0f));
    camera.distance = height / 2.0f / std::tan(camera.fov / 2.0f);
  } else {
    camera.fov = 0.7853982f;
    // 0.41421357 is the tangent of half the 45 degree field of view: height 10 gives a distance of
    // about 12.07.
    camera.distance = height / 2.0f / 0.41421357f;
  }
  if (!(camera.distance > 0.001f)) camera.distance = 0.001f;
  camera.depth_extent = std::fmax(64.0f * height, 1.0f);
  camera.fitted_box.reset();
  camera.perspective = v.perspective;
  return camera;
}

}  // namespace vorn::scene
