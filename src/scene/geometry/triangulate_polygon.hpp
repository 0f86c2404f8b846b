#pragma once

// Filling closed outlines with triangles: the one polygon triangulator of the viewer. Wide polyline
// segments, mesh faces and clip outlines all come through here.

#include <span>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"

namespace vorn::entities {

using zaruziru::Vector3;

// Outlines of more corners than this go to the sweep tessellator: ear clipping tests every candidate
// corner against every remaining one after each clipped ear, which grows with the cube of the corner
// count, and mesh faces or clip outlines from a file may hold any number of corners.
inline constexpr std::size_t kEarClippingMaxCorners = 64;

// Triangles of one polygon given by its corners in order (the closing edge implied), three entries
// per triangle, in the polygon's own winding. Up to kEarClippingMaxCorners corners every entry is a
// copy of an input corner (callers match corners back by exact equality); larger outlines are
// tessellated with the odd winding rule, and where such an outline crosses itself the crossing
// points are new points. No triangles for fewer than three corners.
std::vector<Vector3> triangulate_polygon(std::span<const Vector3> points);

// The fan (p0, pi, pi+1) for i = 1 .. n - 2; nothing for fewer than three points.
std::vector<Vector3> fan_triangulate(std::span<const Vector3> points);

// Ear clipping in the plane of the polygon's Newell normal, whatever the corner count: an ear is
// clipped at the first convex corner that no other remaining corner touches, the scan restarting
// after each ear; when no ear is left the remaining corners become a fan.
std::vector<Vector3> ear_clip_polygon(std::span<const Vector3> points);

// Several closed outlines filled together under the odd winding rule, so that an outline inside
// another cuts a hole: the sweep tessellator, triangles counter-clockwise about the outlines' summed
// Newell normal. Outlines holding a non-finite coordinate are left out; crossing
// points of outlines are new points.
std::vector<Vector3> triangulate_contours(std::span<const std::vector<Vector3>> contours);

}  // namespace vorn::entities
