#pragma once

// Everything of a bulge polyline that depends on its widths: the band of a flat wide polyline as one
// filled outline, the outline ring of each wide segment and the solid of a wide polyline with a
// thickness made of them, and the tapered centre line drawn with one width per point (dashed lines).

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "scene/geometry/plane_mapper.hpp"
#include "scene/convert/polyline/planar_polyline.hpp"

namespace vorn::entities {

// A ring point relative to the polyline's first vertex, in single precision.
using RingPoint = std::array<float, 2>;
// One closed polygon, the first point not repeated.
using Ring = std::vector<RingPoint>;

struct SegmentRings {
  double origin_x = 0.0;  // the first vertex drawn, object coordinates
  double origin_y = 0.0;
  std::vector<Ring> rings;
};

// Centre-line points in the world, each with its full width.
struct TaperedPolyline {
  std::vector<Vector3> points;
  std::vector<float> widths;
  // Some arcs were sampled coarser than the angle step: the entity's point budget ran out.
  bool budget_reached = false;
};

// The solid of a wide polyline with a thickness: triangles (three corners each) and edge lines
// (two-point runs, each followed by a break point).
struct RingSolid {
  std::vector<Vector3> triangles;
  std::vector<Vector3> edges;
};

// The outline of one segment from p0 to p1 with half-widths at its two ends and a bulge: a straight
// segment gives the four corners of its band, a bulged one the outer edge of its arc band followed
// by the inner edge (24 steps a full turn, at least 4; the inner radius never below 0). None for a
// segment shorter than 1e-9 (straight) or a chord below 1e-9 (bulged). Computed in single
// precision, the arc's centre in double.
std::optional<Ring> wide_segment_ring(RingPoint p0, RingPoint p1, float start_half_width, float end_half_width,
                                      float bulge);

// The rings of every segment whose half-widths (resolved, single precision) are not both below
// 1e-6; none with fewer than two vertices. Both polyline kinds come here as their planar form.
SegmentRings segment_rings(const PlanarPolyline& polyline);

// The band of a flat polyline, filled: each segment with its own start and end width (the widths of
// its start vertex, resolved), square across the two ends of an open polyline, and consecutive
// segments mitred: at each vertex the two edges of either side run on to the point where they meet
// (the tangents of an arc at its end), unless they are parallel or would meet farther from the vertex
// than a thousand half-widths. Arcs are sampled at the angle step, their widths changing evenly along
// them, the inner edge never past the arc's centre. Triangles, three corners each, in the world.
struct WideBand {
  std::vector<Vector3> triangles;
  // Some arcs were sampled coarser than the angle step: the entity's point budget ran out.
  bool budget_reached = false;
};
WideBand wide_band(std::span<const WideVertex> vertices, bool closed, const PointMapper& mapper, double angle_step);

// Each ring of more than three points as a prism of height thickness * normal (normal as stored):
// walls and edge lines along the ring's two long sides (not across the segment's ends), a vertical
// edge at every ring point, and the bottom and top caps.
RingSolid fill_polygon_rings(const SegmentRings& rings, double thickness, const Vector3& normal,
                             const PointMapper& mapper);

// World points along the polyline with a width each (vertices carry resolved full widths); arcs
// sampled at the angle step, the widths rising evenly along each arc. A closed polyline ends at its
// first point again with the last vertex's end width.
TaperedPolyline tapered_center_line(std::span<const WideVertex> vertices, bool closed, const PointMapper& mapper,
                                    double angle_step);

}  // namespace vorn::entities
