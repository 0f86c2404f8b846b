/*
 * Gives the curve tests one-call builders for line and polyline curves and the factor that turns
 * degrees into radians, so cases stay short literals.
 */
#pragma once

// Small constructors the curve tests share.

#include "keelspan/geom2d/angles.hpp"
#include "keelspan/geom2d/curve.hpp"

#include <utility>
#include <vector>

namespace keelspan::test_curves {

inline const double kDeg = kPi / 180.0;

inline Curve2d line(Vector2 a, Vector2 b) { return Curve2d{Curve2d::Line{a, b}}; }
inline Curve2d polyline(std::vector<BulgeVertex> v, bool closed) {
  return Curve2d{Curve2d::Polyline{std::move(v), closed}};
}

}  // namespace keelspan::test_curves
