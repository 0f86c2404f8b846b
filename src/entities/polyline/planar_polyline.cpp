/*
 * Brings the two stored planar polyline kinds into one PlanarPolyline, so that the band and centre
 * line code need not know the kind. Vertices are copied with their own widths, while the
 * entity-wide widths go along as fallbacks, unresolved at this stage. A separate check tells
 * whether the numbers that shape a band are finite.
 */
#include "entities/polyline/planar_polyline.hpp"

#include <algorithm>
#include <cmath>

namespace vorn::entities {

PlanarPolyline planar_polyline(const zaruziru::LwPolyline& p) {
  PlanarPolyline out;
  out.vertices.reserve(p.vertices.size());
  for (const zaruziru::LwVertex& v : p.vertices) out.vertices.push_back({v.x, v.y, v.bulge, v.start_width, v.end_width});
  out.closed = p.closed;
  out.fallback_start_width = p.constant_width;
  out.fallback_end_width = p.constant_width;
  out.thickness = p.thickness;
  out.elevation = p.elevation;
  out.normal = p.normal;
  return out;
}

PlanarPolyline planar_polyline(const zaruziru::Polyline2D& p) {
  PlanarPolyline out;
  const bool fitted = std::any_of(p.vertices.begin(), p.vertices.end(), [](const zaruziru::Vertex2D& v) {
    return (v.flags & (kCurveFitVertexFlag | kSplineFitVertexFlag)) != 0;
  });
  const auto curve_vertices = std::count_if(p.vertices.begin(), p.vertices.end(), [](const zaruziru::Vertex2D& v) {
    return (v.flags & kFrameControlVertexFlag) == 0;
  });
  // Frame control vertices are dropped from a fitted polyline when at least two others remain.
  // With 5 vertices of which 4 are frame points, one curve point would be left, too few for a
  // segment, so the 5 are kept.
  const bool only_curve = fitted && curve_vertices >= 2;
  out.vertices.reserve(only_curve ? static_cast<std::size_t>(curve_vertices) : p.vertices.size());
  for (const zaruziru::Vertex2D& v : p.vertices) {
    if (only_curve && (v.flags & kFrameControlVertexFlag) != 0) continue;
    out.vertices.push_back({v.location.x, v.location.y, v.bulge, v.start_width, v.end_width});
  }
  out.closed = p.closed();
  out.fallback_start_width = p.default_start_width;
  out.fallback_end_width = p.default_end_width;
  out.thickness = p.thickness;
  out.elevation = p.elevation;
  out.normal = p.normal;
  return out;
}

bool has_finite_values(const PlanarPolyline& p) {
  auto finite = [](double v) { return std::isfinite(v); };
  if (!finite(p.fallback_start_width) || !finite(p.fallback_end_width) || !finite(p.thickness) ||
      !finite(p.elevation) || !finite(p.normal.x) || !finite(p.normal.y) || !finite(p.normal.z)) {
    return false;
  }
  // A true result covers bulges and widths but says nothing about vertex positions; an empty
  // vertex list passes.
  return std::all_of(p.vertices.begin(), p.vertices.end(), [&](const WideVertex& v) {
    return finite(v.bulge) && finite(v.start_width) && finite(v.end_width);
  });
}

}  // namespace vorn::entities
