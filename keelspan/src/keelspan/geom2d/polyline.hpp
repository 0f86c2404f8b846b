#pragma once

// Segment-level helpers of bulge polylines shared by evaluation, sampling and key points.

#include <cstddef>
#include <optional>
#include <span>

#include "keelspan/geom2d/bulge.hpp"
#include "keelspan/geom2d/curve.hpp"

namespace keelspan {

// Segments of a polyline with c vertices: c - 1 when open (0 when c is 0), c when closed.
inline std::size_t polyline_segment_count(std::size_t vertex_count, bool closed) {
  if (closed) return vertex_count;
  return vertex_count == 0 ? 0 : vertex_count - 1;
}

// The two ends of segment i and the arc of the first one's bulge, if it bends.
struct PolylineSegmentEnds {
  Vector2 a;
  Vector2 b;
  std::optional<BulgeArc> arc;
};

inline PolylineSegmentEnds polyline_segment_ends(std::span<const BulgeVertex> vertices, std::size_t i) {
  const BulgeVertex& va = vertices[i];
  const BulgeVertex& vb = vertices[(i + 1) % vertices.size()];
  return {va.position(), vb.position(), bulge_arc(va.position(), vb.position(), va.bulge)};
}

// Segment i as polyline_segments gives it: a Line, or an Arc stored counter-clockwise (a clockwise
// bulge arc starts at its second vertex).
Curve2d polyline_segment(std::span<const BulgeVertex> vertices, std::size_t i);

}  // namespace keelspan
