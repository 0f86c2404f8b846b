#pragma once

// The grips of twelve entity kinds. CIRCLE, ARC and LWPOLYLINE grips are in the entity's object
// coordinates (the caller maps them with the entity's normal); all others in world coordinates.

#include <functional>
#include <vector>

#include "scene/modify/grips/grip_point.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/dimensions.hpp"
#include "zaruziru/entities/records/images.hpp"
#include "zaruziru/entities/records/leaders.hpp"
#include "zaruziru/entities/records/polylines.hpp"
#include "zaruziru/entities/records/views.hpp"

namespace vorn::entities {

std::vector<GripPoint> line_grip_points(const zaruziru::Line& line);
std::vector<GripPoint> circle_grip_points(const zaruziru::Circle& circle);
std::vector<GripPoint> arc_grip_points(const zaruziru::Arc& arc);
std::vector<GripPoint> ellipse_grip_points(const zaruziru::Ellipse& ellipse);
// The vertices, then one grip per segment (at the chord's midpoint, or at the middle of its arc)
// carrying the segment's chord.
std::vector<GripPoint> lwpolyline_grip_points(const zaruziru::LwPolyline& polyline);
std::vector<GripPoint> viewport_grip_points(const zaruziru::Viewport& viewport);
std::vector<GripPoint> ole_frame_grip_points(const zaruziru::Ole2Frame& frame);
std::vector<GripPoint> image_grip_points(const zaruziru::RasterImage& image);
// A clipped polygonal WIPEOUT shows its boundary vertices, any other its frame like an IMAGE.
std::vector<GripPoint> wipeout_grip_points(const zaruziru::Wipeout& wipeout);
std::vector<GripPoint> underlay_grip_points(const zaruziru::Underlay& underlay);
std::vector<GripPoint> leader_grip_points(const zaruziru::Leader& leader);

// Where a dimension's text stands when it has no stored position: the first point of the
// dimension's geometry, computed without a dimension style at arrow size 2.5 and scale 1.
using DimensionTextPosition = std::function<Vector3(const zaruziru::Dimension&)>;

// The definition points of the dimension's kind, then its text grip. Without a stored text position
// (squared length 1e-16 or less) the text grip stands where `text_position` puts it, by default
// where the dimension's geometry places its text without a dimension style.
std::vector<GripPoint> dimension_grip_points(const zaruziru::Dimension& dimension,
                                             const DimensionTextPosition& text_position = {});
// The index of the text grip of a dimension.
std::size_t dimension_text_grip(const zaruziru::Dimension& dimension);

// The pixel frame of an IMAGE or WIPEOUT: P + x U + y V.
struct ImageFrame {
  Vector3 origin, u, v;
  double width = 0.0, height = 0.0;
};

}  // namespace vorn::entities
