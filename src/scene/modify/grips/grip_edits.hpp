#pragma once

// Dragging a grip: the edits of ARC, LWPOLYLINE, VIEWPORT, WIPEOUT, the underlays and the
// dimensions, and the whole-entity transforms of VIEWPORT and OLE2FRAME. An index or target that a
// kind does not accept leaves the entity unchanged.

#include <optional>

#include "scene/modify/grips/grip_point.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/dimensions.hpp"
#include "zaruziru/entities/records/images.hpp"
#include "zaruziru/entities/records/polylines.hpp"
#include "zaruziru/entities/records/views.hpp"

namespace vorn::entities {

// The arc through three points taken counter-clockwise from s over m to e, in the xy plane: centre,
// radius and the angles of s and e; none when the points nearly coincide, are collinear, give no
// finite radius above 1e-9, or m does not lie on the way from s to e.
struct ArcThroughPoints {
  double center_x = 0.0, center_y = 0.0, radius = 0.0, start_angle = 0.0, end_angle = 0.0;
};
std::optional<ArcThroughPoints> arc_through_three_points(const Vector3& s, const Vector3& m, const Vector3& e);

// Grip 0 moves the centre; grips 1 (start), 2 (end) and 3 (middle) take absolute targets and refit
// the arc through the three points.
void arc_move_grip(zaruziru::Arc& arc, std::uint64_t index, const GripTarget& target);
// A vertex grip moves its vertex; a segment grip moves a straight segment's two vertices, or
// refits an arc segment's bulge through the dragged middle point.
void lwpolyline_move_grip(zaruziru::LwPolyline& polyline, std::uint64_t index, const GripTarget& target);
// Grip 0 moves the centre; a corner grip (absolute) resizes about the opposite corner.
void viewport_move_grip(zaruziru::Viewport& viewport, std::uint64_t index, const GripTarget& target);
// A clipped polygonal wipeout's vertex grips move its boundary vertices; otherwise grip 0 moves the
// insertion point and the frame's corner grips change nothing.
void wipeout_move_grip(zaruziru::Wipeout& wipeout, std::uint64_t index, const GripTarget& target);
// Grip 0 moves the insertion point, grip i moves clip vertex i - 1.
void underlay_move_grip(zaruziru::Underlay& underlay, std::uint64_t index, const GripTarget& target);
// The text grip places the text (user-positioned); any other moves its definition point, and the
// measurement is computed again.
void dimension_move_grip(zaruziru::Dimension& dimension, std::uint64_t index, const GripTarget& target);

void viewport_transform(zaruziru::Viewport& viewport, const EntityTransform& transform);
// Move and Scale move the two corners, Matrix maps them; Rotate and Mirror turn and reflect them as
// the other kinds are turned and reflected.
void ole_frame_transform(zaruziru::Ole2Frame& frame, const EntityTransform& transform);

}  // namespace vorn::entities
