#pragma once

#include <optional>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"

namespace zaruziru {

// A polyline segment bent into an arc by its bulge, the tangent of a quarter of the included
// angle: positive bends counter-clockwise from start to end. All numbers finite, the ends distinct,
// the bulge not 0.
struct BulgeSegment {
  Vector2 start;
  Vector2 end;
  double bulge = 0.0;
};

struct BulgeArc {
  Vector2 center;
  double radius = 0.0;
};

// Nothing for a non-finite coordinate or bulge, equal ends or a zero bulge.
std::optional<BulgeSegment> bulge_segment(const Vector2& start, const Vector2& end, double bulge);
// The signed included angle, 4 atan(bulge).
double bulge_included_angle(const BulgeSegment& segment);
// Centre and radius; nothing when they do not come out finite.
std::optional<BulgeArc> bulge_to_arc(const BulgeSegment& segment);
// The point at t (0 at the start, 1 at the end) along the arc.
Vector2 bulge_point_at(const BulgeSegment& segment, double t);

// Local 2-D outline points of a rotated and scaled entity placed at `position`, in the world.
std::vector<Vector3> local_points_to_world(const std::vector<Vector2>& points, double cos_rotation,
                                           double sin_rotation, const Vector3& position, const Vector2& scale);

}  // namespace zaruziru
