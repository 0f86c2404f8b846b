#pragma once

// Wire points of the four polyline kinds.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/entities/records/polylines.hpp"

namespace vorn {

// The tangent geometry of one polyline segment in double precision: a line (p1, p2) or the circle of
// a bulge arc (centre, radius; the last two values unused).
struct TangentGeom {
  enum class Kind : std::uint64_t { Line = 0, Circle = 1 };

  Kind kind = Kind::Line;
  std::array<double, 6> values{};

  static TangentGeom line(const zaruziru::Vector3& p1, const zaruziru::Vector3& p2) {
    return {Kind::Line, {p1.x, p1.y, p1.z, p2.x, p2.y, p2.z}};
  }
  static TangentGeom circle(const zaruziru::Vector3& center, double radius) {
    return {Kind::Circle, {center.x, center.y, center.z, radius, 0.0, 0.0}};
  }
  bool operator==(const TangentGeom&) const = default;
};

// Lightweight and 2-D polylines: the wire (runs separated by break points), the vertex points, one
// tangent record per segment and the lightweight polyline's PLINEGEN flag. budget_reached tells that
// the entity's point budget made some arcs coarser than the angle step asks.
struct PolylineWire {
  std::vector<zaruziru::Vector3> points;
  std::vector<zaruziru::Vector3> vertex_points;
  std::vector<TangentGeom> tangent_geoms;
  bool plinegen = false;
  bool budget_reached = false;
};

struct VertexListWire {
  std::vector<zaruziru::Vector3> points;
  std::vector<zaruziru::Vector3> vertex_points;
};

// None (not handled here) for a thickness above 1e-10 or any width above 1e-9.
std::optional<PolylineWire> lwpolyline_wire_points(const zaruziru::LwPolyline& polyline, double step);
std::optional<PolylineWire> polyline_wire_points(const zaruziru::Polyline2D& polyline, double step);
VertexListWire polyline3d_wire_points(const zaruziru::Polyline& polyline);
VertexListWire vertex_list_wire_points(const zaruziru::Polyline3D& polyline);

}  // namespace vorn
