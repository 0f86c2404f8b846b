/*
 * Brings both polyline records into PlanarPolyline and checks that their numbers are finite.
 * Widths are copied as stored with the fallbacks beside them, so choosing between the two is left
 * to the struct's resolved width methods. The has_finite_values overloads hand their vertices and
 * whole-polyline values to one template.
 */
#include "scene/convert/polyline/planar_polyline.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace vorn::entities {

PlanarPolyline planar_polyline(const zaruziru::LwPolyline& p) {
  PlanarPolyline out;
  out.vertices.reserve(p.vertices.size());
  for (const zaruziru::LwVertex& v : p.vertices) out.vertices.push_back({v.x, v.y, v.bulge, v.start_width, v.end_width});
  out.closed = p.closed;
  // One constant width serves as both fallbacks.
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
  // A fitted polyline with 4 frame control points and 9 other vertices draws the 9; with only one
  // other vertex it draws all 5. Without a fitted vertex, flag 16 alone drops nothing.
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

namespace {

// The widths and bulges of every vertex, and the values of the whole polyline.
template <class Vertices>
bool finite_values(const Vertices& vertices, std::initializer_list<double> whole, const Vector3& normal) {
  // A lambda, because std::isfinite is overloaded and cannot be passed to an algorithm by its bare
  // name.
  auto finite = [](double v) { return std::isfinite(v); };
  if (!std::all_of(whole.begin(), whole.end(), finite) || !finite(normal.x) || !finite(normal.y) || !finite(normal.z)) {
    return false;
  }
  return std::all_of(vertices.begin(), vertices.end(), [&](const auto& v) {
    return finite(v.bulge) && finite(v.start_width) && finite(v.end_width);
  });
}

}  // namespace

// Sees only the vertices planar_polyline kept; the overloads on the entities see the dropped ones
// as well.
bool has_finite_values(const PlanarPolyline& p) {
  return finite_values(p.vertices, {p.fallback_start_width, p.fallback_end_width, p.thickness, p.elevation}, p.normal);
}

bool has_finite_values(const zaruziru::LwPolyline& p) {
  return finite_values(p.vertices, {p.constant_width, p.thickness, p.elevation}, p.normal);
}

bool has_finite_values(const zaruziru::Polyline2D& p) {
  return finite_values(p.vertices, {p.default_start_width, p.default_end_width, p.thickness, p.elevation}, p.normal);
}

}  // namespace vorn::entities
