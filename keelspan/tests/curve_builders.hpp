#pragma once

// Small constructors the curve tests share.

#include "geom2d/angles.hpp"
#include "geom2d/curve.hpp"

namespace keelspan::test_curves {

inline const double kDeg = kPi / 180.0;

inline Curve2d line(Vector2 a, Vector2 b) { return Curve2d{Curve2d::Line{a, b}}; }

}  // namespace keelspan::test_curves
