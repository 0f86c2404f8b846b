/*
 * Converts an ellipse to snap points and one sampled run of world points. An ellipse that yields
 * no curve gives an empty record.
 */
#include "vorn_core/geometry/entity_curves.hpp"
#include "vorn_core/geometry/kernel_vectors.hpp"
#include "scene/convert/curve_key_points.hpp"
#include "scene/convert/kind_converters.hpp"
#include "scene/convert/tess_angle.hpp"

namespace vorn::convert {

EntityGeometry convert_ellipse(const zaruziru::Ellipse& ellipse) {
  EntityGeometry out;
  const auto curve = ellipse_entity_to_curve2d(ellipse);
  if (!curve) return out;
  out.snap_points = curve_points_wcs(*curve).snap_points;
  auto samples = keelspan::curve2d_points(*curve, tessellation_angle());
  // Fewer than two samples make no line, so the shape stays an empty run while the snap points are
  // kept.
  if (samples.points.size() >= 2) {
    std::vector<Vector3> points;
    points.reserve(samples.points.size());
    for (const auto& q : samples.points) points.push_back(to_document(q));
    out.shape.value = GeometryShape::Runs{std::move(points)};
  }
  return out;
}

}  // namespace vorn::convert
