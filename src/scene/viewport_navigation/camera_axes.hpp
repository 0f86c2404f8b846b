#pragma once

// The camera's right and up axes in double precision (from its single-precision rotation), the
// form in which views shift targets by whole world distances.

#include "vorn_core/geometry/camera.hpp"

namespace vorn::scene {

inline zaruziru::Vector3 to_vector3(const Vec3f& v) {
  return {static_cast<double>(v[0]), static_cast<double>(v[1]), static_cast<double>(v[2])};
}
inline zaruziru::Vector3 camera_right(const ViewCamera& camera) { return to_vector3(camera.right()); }
inline zaruziru::Vector3 camera_up(const ViewCamera& camera) { return to_vector3(camera.up()); }

}  // namespace vorn::scene
