#pragma once

// The geometry of drawing a path point by point: the ortho rule, the bulge of a tangent arc, the
// direction in which the last segment arrives, arc sampling for the rubber band and the band itself,
// and leaving the wires of the polyline being drawn out of the snap candidates.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "vorn_core/geometry/wire_model.hpp"

namespace vorn::previewer::path {

using DrawPoint = std::array<double, 3>;

// The point moved onto the horizontal or vertical through the last point, whichever is nearer
// (equal differences give the vertical).
DrawPoint apply_ortho(const DrawPoint& point, const DrawPoint& last);

// The bulge of the circular arc leaving the start along the tangent (cos, sin) and ending at the end;
// 0 when the end is on the start or on the tangent line.
double tangent_arc_bulge(double sx, double sy, double tangent_cos, double tangent_sin, double ex, double ey);

// The direction (cos, sin) in which the drawn path arrives at its last point: +x for one point or a
// last segment shorter than 1e-5, else the chord turned by the last bulge's half sweep.
std::array<float, 2> arrival_tangent(const std::vector<DrawPoint>& points, const std::vector<double>& bulges);

// The n + 1 points of the bulged segment (the two end points when it is straight).
std::vector<Point3f> sample_bulge_arc(const Point3f& p0, const Point3f& p1, double bulge, std::uint32_t n);

// The bulge of the next segment to Q: the tangent arc in arc mode with a point drawn, else 0.
double next_segment_bulge(const std::vector<DrawPoint>& points, const std::vector<double>& bulges, bool arc_mode,
                          const DrawPoint& q);

// The preview wire "rubber_band" through the points, of the world width.
WireModel rubber_band_wire(std::vector<Point3f> points, double width);

// The preview from the last point to the cursor; none (empty) when there is no point, no cursor or
// the cursor sits on the last point.
std::vector<Point3f> rubber_band_points(const std::vector<DrawPoint>& points, const std::vector<double>& bulges,
                                        bool arc_mode, const std::optional<DrawPoint>& cursor);

// Whether the wire's whole name reads as the handle in decimal (optional plus sign, leading zeros).
bool wire_names_handle(std::string_view name, zaruziru::Handle handle);
// Copies of the wires that do not belong to the entity.
std::vector<WireModel> wires_except_entity(const std::vector<WireModel>& wires, zaruziru::Handle handle);

}  // namespace vorn::previewer::path
