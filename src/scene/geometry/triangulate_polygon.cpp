/*
 * Turns closed outlines into triangle lists, projecting corners onto the plane of their Newell
 * normal to decide how to cut. Small outlines are ear-clipped and large ones go to the sweep
 * tessellator, whose triangles are then turned to the outline's winding. When a single outline
 * yields no plane, or the tessellator refuses it, a plain fan is the fallback. Sets of outlines go
 * to the tessellator together and have no such fallback.
 */
#include "scene/geometry/triangulate_polygon.hpp"

#include <cmath>
#include <cstdint>

#include "scene/geometry/polygon_plane.hpp"
#include "scene/geometry/sweep_tessellator.hpp"

namespace vorn::entities {

namespace {

struct PlanePoint {
  double x = 0.0;
  double y = 0.0;
};

// Twice the signed area of (o, a, b): positive for a left turn at a, negative for a right turn,
// zero when the three are in line.
double cross(const PlanePoint& o, const PlanePoint& a, const PlanePoint& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

void push_triangle(std::vector<Vector3>& out, const Vector3& a, const Vector3& b, const Vector3& c) {
  out.push_back(a);
  out.push_back(b);
  out.push_back(c);
}

// Whether q lies strictly outside the triangle (a, b, c): some edge sees it on the left and some on
// the right. A point on an edge or at a corner is not outside.
bool strictly_outside(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c, const PlanePoint& q) {
  const double d1 = cross(a, b, q);
  const double d2 = cross(b, c, q);
  const double d3 = cross(c, a, q);
  const bool negative = d1 < 0.0 || d2 < 0.0 || d3 < 0.0;
  const bool positive = d1 > 0.0 || d2 > 0.0 || d3 > 0.0;
  // Mixed signs mean outside for either winding of the triangle, so callers need not orient it
  // first.
  return negative && positive;
}

// Needs at least three corners: n - 2 below is unsigned and would wrap. The caller handles three
// or fewer itself, so it arrives here with four or more.
std::vector<Vector3> ear_clip_in_plane(std::span<const Vector3> points, const PolygonAxes& axes) {
  const std::size_t n = points.size();
  std::vector<PlanePoint> q(n);
  for (std::size_t i = 0; i < n; ++i) q[i] = {axes.along_u(points[i]), axes.along_v(points[i])};
  double area = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const PlanePoint& a = q[i];
    const PlanePoint& b = q[(i + 1) % n];
    area += a.x * b.y - a.y * b.x;
  }
  // The sum is twice the signed area; a zero sum counts as clockwise.
  const bool counter_clockwise = area > 0.0;

  std::vector<Vector3> out;
  out.reserve(3 * (n - 2));
  // Indices are clipped rather than points, so the output takes exact copies of the input corners
  // instead of values rebuilt from the plane.
  std::vector<std::uint32_t> remaining(n);
  for (std::size_t i = 0; i < n; ++i) remaining[i] = static_cast<std::uint32_t>(i);

  // Each pass removes one corner or returns, so the loop ends. A square loses one ear here and its
  // last three corners are emitted after the loop.
  while (remaining.size() >= 4) {
    const std::size_t r = remaining.size();
    bool clipped = false;
    for (std::size_t k = 0; k < r; ++k) {
      const std::uint32_t prev = remaining[(k + r - 1) % r];
      const std::uint32_t cur = remaining[k];
      const std::uint32_t next = remaining[(k + 1) % r];
      const double turn = cross(q[prev], q[cur], q[next]);
      // A corner in line with its neighbours has turn 0 and is not an ear under either winding.
      const bool convex = counter_clockwise ? turn > 0.0 : turn < 0.0;
      if (!convex) continue;
      bool blocked = false;
      for (std::uint32_t m : remaining) {
        // Compares indices, not positions: another corner at the same coordinates as one of these
        // three still blocks the ear.
        if (m == prev || m == cur || m == next) continue;
        if (!strictly_outside(q[prev], q[cur], q[next], q[m])) {
          blocked = true;
          break;
        }
      }
      if (blocked) continue;
      push_triangle(out, points[prev], points[cur], points[next]);
      // Erasing keeps the outline order of the rest. The iteration must stop here, as r and k no
      // longer match the vector.
      remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(k));
      clipped = true;
      break;
    }
    // Reached when crossings, repeated points or corners in line leave no ear. The fan still
    // brings the total to n - 2 triangles.
    if (!clipped) {
      for (std::size_t l = 1; l + 1 < remaining.size(); ++l) {
        push_triangle(out, points[remaining[0]], points[remaining[l]], points[remaining[l + 1]]);
      }
      return out;
    }
  }
  push_triangle(out, points[remaining[0]], points[remaining[1]], points[remaining[2]]);
  return out;
}

// Reverses every triangle when the outline winds clockwise in the plane, so that the triangles keep
// the outline's own winding (the tessellator hands them out counter-clockwise).
void match_winding(std::vector<Vector3>& triangles, std::span<const Vector3> points, const PolygonAxes& axes) {
  double area = 0.0;
  const std::size_t n = points.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Vector3& a = points[i];
    const Vector3& b = points[(i + 1) % n];
    area += axes.along_u(a) * axes.along_v(b) - axes.along_v(a) * axes.along_u(b);
  }
  // Swapping the second and third corner flips a triangle's winding without changing its area or
  // corner set.
  if (area > 0.0) return;
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) std::swap(triangles[i + 1], triangles[i + 2]);
}

}  // namespace

std::vector<Vector3> fan_triangulate(std::span<const Vector3> points) {
  std::vector<Vector3> out;
  if (points.size() < 3) return out;
  out.reserve(3 * (points.size() - 2));
  for (std::size_t i = 1; i + 1 < points.size(); ++i) push_triangle(out, points[0], points[i], points[i + 1]);
  return out;
}

std::vector<Vector3> ear_clip_polygon(std::span<const Vector3> points) {
  if (points.size() <= 2) return {};
  if (points.size() == 3) return {points[0], points[1], points[2]};
  const auto axes = polygon_axes(newell_normal(points));
  // A vanishing normal means the corners enclose practically no area, so there is no plane to clip
  // in.
  if (!axes) return fan_triangulate(points);
  return ear_clip_in_plane(points, *axes);
}

std::vector<Vector3> triangulate_polygon(std::span<const Vector3> points) {
  if (points.size() <= kEarClippingMaxCorners) return ear_clip_polygon(points);
  const auto axes = polygon_axes(newell_normal(points));
  if (!axes) return fan_triangulate(points);
  const std::span<const Vector3> contours[1] = {points};
  auto triangles = sweep_tessellate(contours, *axes);
  // The tessellator refuses non-finite input, among other cases; the fan keeps the corners as
  // given.
  if (!triangles) return fan_triangulate(points);
  match_winding(*triangles, points, *axes);
  return std::move(*triangles);
}

std::vector<Vector3> triangulate_contours(std::span<const std::vector<Vector3>> contours) {
  std::vector<std::span<const Vector3>> kept;
  Vector3 normal;
  for (const auto& contour : contours) {
    // Drops short outlines as well as non-finite ones, before the sum: a single NaN would spoil
    // the shared normal for the rest.
    bool finite = contour.size() >= 3;
    for (const Vector3& p : contour) finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    if (!finite) continue;
    // Stores a view, not a copy, so the caller's outlines must outlive the call.
    kept.push_back(contour);
    normal += newell_normal(contour);
  }
  const auto axes = polygon_axes(normal);
  // Outlines of equal area and opposite winding cancel in the sum, and then nothing is filled.
  if (!axes) return {};
  auto triangles = sweep_tessellate(kept, *axes);
  // A failure gives no triangles; a fan would ignore the holes.
  return triangles ? std::move(*triangles) : std::vector<Vector3>{};
}

}  // namespace vorn::entities
