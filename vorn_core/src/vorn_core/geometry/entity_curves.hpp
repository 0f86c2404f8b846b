#pragma once

// Drawing entities as planar kernel curves: a curve in the entity's plane and the frame that places
// the plane in space.

#include <cstdint>
#include <optional>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/entities/any_entity.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/polylines.hpp"
#include "keelspan/geom2d/curve.hpp"

namespace vorn {

enum class StraightVariant : std::uint8_t { Line = 0, Ray = 1, XLine = 2 };

// The entity's curve for LINE, CIRCLE, ARC, ELLIPSE, 2-D POLYLINE, LWPOLYLINE, SPLINE, RAY and XLINE;
// none for every other kind and for degenerate entities.
std::optional<keelspan::PlanarCurve> entity_to_curve2d(const zaruziru::AnyEntity& entity);

// A straight curve through p1 and p2 (a ray or construction line runs from p1 along p2 - p1), in the
// horizontal plane at p1's height when the line is level, else in the vertical plane containing it.
std::optional<keelspan::PlanarCurve> line_entity_to_curve2d(const zaruziru::Vector3& p1, const zaruziru::Vector3& p2,
                                                            StraightVariant variant);

// A planar spline as a NURBS in its plane: from its control points, else through its fit points;
// none when a point lies off the plane of its normal or neither way gives a curve.
std::optional<keelspan::PlanarCurve> spline_entity_to_curve2d(const zaruziru::Spline& spline);
std::optional<keelspan::NurbsCurve2d> spline_plane_nurbs(const zaruziru::Spline& spline,
                                                         const keelspan::PlaneFrame& frame);

// Circles and arcs in the plane of their extrusion direction at the centre's height.
keelspan::PlanarCurve circular_entity_to_curve2d(const zaruziru::Circle& circle);
keelspan::PlanarCurve circular_entity_to_curve2d(const zaruziru::Arc& arc);
// None when the major axis has no extent in the ellipse's plane.
std::optional<keelspan::PlanarCurve> ellipse_entity_to_curve2d(const zaruziru::Ellipse& ellipse);

// Bulge polylines in the plane of their normal at their elevation; none below two vertices.
std::optional<keelspan::PlanarCurve> lwpolyline_vertices(const zaruziru::LwPolyline& polyline);
std::optional<keelspan::PlanarCurve> polyline_vertices(const zaruziru::Polyline2D& polyline);

}  // namespace vorn
