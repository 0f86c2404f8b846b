#pragma once

// The two bulge polyline kinds (LWPOLYLINE and the 2-D POLYLINE) in one form: the vertices drawn,
// with their stored widths, and the widths they fall back to.

#include <vector>

#include "zaruziru/entities/records/polylines.hpp"

namespace vorn::entities {

using zaruziru::Vector3;

// One vertex with x, y, bulge and its start and end width. In a PlanarPolyline the widths are the
// stored ones (0 when not given); in the lists handed to tapered_center_line they are full widths
// already resolved against the fallbacks.
struct WideVertex {
  double x = 0.0;
  double y = 0.0;
  double bulge = 0.0;
  double start_width = 0.0;
  double end_width = 0.0;

  bool operator==(const WideVertex&) const = default;
};

struct PlanarPolyline {
  std::vector<WideVertex> vertices;
  bool closed = false;
  // The constant width of an LWPOLYLINE (both), or a POLYLINE's default start and end widths.
  double fallback_start_width = 0.0;
  double fallback_end_width = 0.0;
  double thickness = 0.0;
  double elevation = 0.0;
  Vector3 normal{0.0, 0.0, 1.0};

  // The segments: n when closed, n - 1 when open, 0 without vertices.
  std::size_t segment_count() const {
    if (vertices.empty()) return 0;
    return closed ? vertices.size() : vertices.size() - 1;
  }
  // A stored width above 1e-9, else the fallback.
  double resolved_start_width(const WideVertex& v) const {
    return v.start_width > 1e-9 ? v.start_width : fallback_start_width;
  }
  double resolved_end_width(const WideVertex& v) const { return v.end_width > 1e-9 ? v.end_width : fallback_end_width; }
};

// Every vertex of an LWPOLYLINE.
PlanarPolyline planar_polyline(const zaruziru::LwPolyline& polyline);
// The vertices of a 2-D POLYLINE that are drawn: when some vertex was made by curve or spline
// fitting (flag 1 or 8), those that are not spline frame control points (flag 16), provided at
// least two remain; otherwise all. Closed by flag bit 1.
PlanarPolyline planar_polyline(const zaruziru::Polyline2D& polyline);

// Whether a vertex was made by fitting (flag bit 1 or 8) or is a frame control point (16).
inline constexpr std::uint8_t kCurveFitVertexFlag = 1;
inline constexpr std::uint8_t kSplineFitVertexFlag = 8;
inline constexpr std::uint8_t kFrameControlVertexFlag = 16;

// Whether every width, the bulges, the thickness, the elevation and the normal are finite numbers:
// anything else would put NaN or infinite points into the geometry.
bool has_finite_values(const PlanarPolyline& polyline);
// The same over every stored vertex of the entity, before any is chosen for drawing.
bool has_finite_values(const zaruziru::LwPolyline& polyline);
bool has_finite_values(const zaruziru::Polyline2D& polyline);

}  // namespace vorn::entities
