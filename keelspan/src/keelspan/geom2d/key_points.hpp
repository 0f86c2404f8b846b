#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "keelspan/geom2d/curve.hpp"

namespace keelspan {

enum class KeyPointKind : std::uint8_t { EndPoint = 0, MidPoint = 1, Centre = 2, Quadrant = 3 };

// A characteristic point of a curve in its plane, with its curve parameter (0 for centres).
struct CurveKeyPoint {
  Vector2 point;
  double param = 0.0;
  KeyPointKind kind = KeyPointKind::EndPoint;

  bool operator==(const CurveKeyPoint&) const = default;
};

// End points, midpoints, centres and quadrant points of the curve, for snapping.
std::vector<CurveKeyPoint> curve2d_key_points(const Curve2d& curve);

// The quadrant point at k * pi / 2 of a circular curve, when it lies within the angle range
// (start, end) if one is given.
std::optional<CurveKeyPoint> circle_quadrant_point(const Curve2d& curve, const Vector2& center,
                                                   std::optional<std::pair<double, double>> range, int k);
// The ends of the ellipse's axes that lie within its span.
std::vector<CurveKeyPoint> ellipse_quadrant_points(const Curve2d::Ellipse& ellipse, double span);

}  // namespace keelspan
