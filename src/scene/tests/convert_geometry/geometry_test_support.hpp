#pragma once

// Small helpers the geometry tests share (one definition: the test sources compile in batches).

#include <cmath>
#include <numbers>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/entities/records/polylines.hpp"

namespace vorn::entities::testing {

// The point between two runs of a point list.
inline bool is_break(const zaruziru::Vector3& p) { return std::isnan(p.x) && std::isnan(p.y) && std::isnan(p.z); }

inline constexpr double kPi = std::numbers::pi;

// A light polyline of these vertices (x, y, bulge, start width, end width) at elevation 0.
inline zaruziru::LwPolyline lw_polyline(std::vector<zaruziru::LwVertex> vertices, bool closed = false) {
  zaruziru::LwPolyline p;
  for (const auto& v : vertices) p.vertices.push_back(v);
  p.closed = closed;
  return p;
}

}  // namespace vorn::entities::testing
