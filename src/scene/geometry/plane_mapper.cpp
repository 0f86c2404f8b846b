#include "scene/geometry/plane_mapper.hpp"

#include "keelspan/geom2d/plane.hpp"
#include "vorn_core/geometry/kernel_vectors.hpp"

namespace vorn::entities {

// The normal is not normalised for the lift: (0,0,2) with elevation 3 lifts by 6.
PointMapper::PointMapper(const Vector3& normal, double elevation) : lift_(normal * elevation) {
  const keelspan::PlaneAxes axes = keelspan::object_axes(to_kernel(normal));
  x_axis_ = to_document(axes.x_axis);
  y_axis_ = to_document(axes.y_axis);
}

}  // namespace vorn::entities
