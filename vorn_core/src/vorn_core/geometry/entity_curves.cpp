/*
 * Turns drawing entities into two-dimensional kernel curves, each paired with the frame that
 * places its plane in space. The dispatcher at the end picks a converter by entity kind, and a
 * converter first settles the plane, then expresses the geometry in that plane's coordinates.
 * Straight entities share one routine and both bulge polylines share one template, while splines
 * try their control points before their fit points. An empty result means that the input has no
 * usable plane or extent, or is of a kind without a curve.
 */
#include "vorn_core/geometry/entity_curves.hpp"

#include <algorithm>
#include <cmath>

#include "keelspan/geom2d/periodic_spline.hpp"
#include "keelspan/geom2d/plane.hpp"
#include "vorn_core/geometry/kernel_vectors.hpp"

namespace vorn {

using keelspan::Curve2d;
using keelspan::PlanarCurve;
using keelspan::PlaneFrame;

namespace {

// Gives the size of the coordinates, from which the callers derive tolerances that grow with
// distance from the origin.
double largest_abs(const keelspan::Vector3& v) {
  return std::fmax(std::fmax(std::abs(v.x), std::abs(v.y)), std::abs(v.z));
}

PlaneFrame entity_plane(const zaruziru::Vector3& normal, double elevation) {
  return keelspan::elevated_plane_frame(keelspan::unit_normal_or_z(to_kernel(normal)), elevation);
}

}  // namespace

std::optional<PlanarCurve> line_entity_to_curve2d(const zaruziru::Vector3& from, const zaruziru::Vector3& to,
                                                  StraightVariant variant) {
  const keelspan::Vector3 p1 = to_kernel(from), p2 = to_kernel(to);
  const keelspan::Vector3 d = p2 - p1;
  // Written as a negated comparison so that a NaN length is rejected along with coincident points.
  if (!(d.length_squared() > 0.0)) return std::nullopt;
  // The floor of 1 keeps the tolerance from vanishing near the origin. With coordinates up to
  // 5000, a height difference of up to 5e-6 still counts as level.
  const double scale = std::fmax(std::fmax(largest_abs(p1), 1.0), largest_abs(p2));
  PlaneFrame frame;
  if (scale * 1e-9 >= std::abs(d.z)) {
    // The axes stay the world x and y, so a level line keeps its drawing coordinates. Any height
    // difference within the tolerance is dropped, since the whole curve takes the height of p1.
    frame = PlaneFrame{{0.0, 0.0, p1.z}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}};
  } else {
    // The cross product with z is horizontal and perpendicular to the line. For d = (3, 0, 4) it
    // normalizes to (0, -1, 0), the x axis becomes (0.6, 0, 0.8) and the y axis (-0.8, 0, 0.6), so
    // the line runs from (0, 0) to (5, 0) in the plane.
    keelspan::Vector3 n = d.cross({0.0, 0.0, 1.0});
    const double n_length = n.length();
    // A line parallel to z has a zero cross product and no vertical plane of its own, so the plane
    // with normal y is chosen.
    n = n_length <= 1e-300 ? keelspan::Vector3{0.0, 1.0, 0.0} : n / n_length;
    const keelspan::Vector3 along = d - n * d.dot(n);
    const double along_length = along.length();
    if (along_length <= 1e-300) return std::nullopt;
    const keelspan::Vector3 x_axis = along / along_length;
    frame = PlaneFrame{p1, x_axis, n.cross(x_axis)};
  }
  const auto q1 = keelspan::plane_coordinates(frame, p1);
  const auto q2 = keelspan::plane_coordinates(frame, p2);
  if (!q1 || !q2) return std::nullopt;
  switch (variant) {
    case StraightVariant::Ray:
      // The second value is a direction, not a point, and keeps the length of the segment instead
      // of being normalized.
      return PlanarCurve{Curve2d{Curve2d::Ray{*q1, *q2 - *q1}}, frame};
    case StraightVariant::XLine:
      return PlanarCurve{Curve2d{Curve2d::XLine{*q1, *q2 - *q1}}, frame};
    case StraightVariant::Line:
      break;
  }
  return PlanarCurve{Curve2d{Curve2d::Line{*q1, *q2}}, frame};
}

// Control points that cannot be mapped or do not form a valid curve are no failure yet: the fit
// points are tried next, and only their result is final.
std::optional<keelspan::NurbsCurve2d> spline_plane_nurbs(const zaruziru::Spline& spline, const PlaneFrame& frame) {
  // Parallel or zero axes span no plane, so no point would have coordinates in it.
  if (frame.x_axis.cross(frame.y_axis).length() <= 1e-300) return std::nullopt;
  std::vector<keelspan::Vector2> control;
  control.reserve(spline.control_points.size());
  bool mapped = true;
  for (const auto& p : spline.control_points) {
    auto q = keelspan::plane_coordinates(frame, to_kernel(p));
    if (!q) {
      mapped = false;
      break;
    }
    control.push_back(*q);
  }
  if (mapped) {
    // Clamped before the cast, because a negative degree would otherwise become a huge unsigned
    // number.
    const std::uint32_t degree = static_cast<std::uint32_t>(std::max<std::int32_t>(1, spline.degree));
    std::optional<std::vector<double>> weights;
    if (!spline.weights.empty()) weights = spline.weights;
    std::vector<double> knots = spline.knots;
    // Works on local copies, so the entity keeps its periodic form, and must come before the curve
    // is created from the unwrapped lists.
    if (spline.periodic) keelspan::unwrap_periodic_spline(degree, control, knots, weights);
    if (auto curve = keelspan::NurbsCurve2d::create(degree, std::move(control), std::move(knots), std::move(weights))) {
      return curve;
    }
  }

  std::vector<keelspan::Vector2> fit;
  fit.reserve(spline.fit_points.size() + 1);
  for (const auto& p : spline.fit_points) {
    auto q = keelspan::plane_coordinates(frame, to_kernel(p));
    if (!q) return std::nullopt;
    fit.push_back(*q);
  }
  // The closing point is added only when the ends differ, which avoids a doubled point. Four
  // distinct corners of a closed spline become five fit points.
  if ((spline.closed || spline.periodic) && !fit.empty() &&
      (fit.back().x != fit.front().x || fit.back().y != fit.front().y)) {
    fit.push_back(fit.front());
  }
  // A tangent no longer than 1e-9 in the plane counts as not given, leaving that end of the
  // interpolation without a prescribed direction.
  auto tangent = [&](const zaruziru::Vector3& t) -> std::optional<keelspan::Vector2> {
    auto q = keelspan::plane_vector_coordinates(frame, to_kernel(t));
    if (q && q->length_squared() > 1e-18) return q;
    return std::nullopt;
  };
  // Values other than 1 and 2 keep the chord-length choice.
  keelspan::KnotParameterization parameterization = keelspan::KnotParameterization::ChordLength;
  if (spline.knot_parameterization == 2) parameterization = keelspan::KnotParameterization::Uniform;
  if (spline.knot_parameterization == 1) parameterization = keelspan::KnotParameterization::Centripetal;
  return keelspan::nurbs_interpolate(fit, tangent(spline.start_tangent), tangent(spline.end_tangent), parameterization);
}

std::optional<PlanarCurve> spline_entity_to_curve2d(const zaruziru::Spline& spline) {
  std::vector<keelspan::Vector3> points;
  points.reserve(spline.control_points.size() + spline.fit_points.size());
  for (const auto& p : spline.control_points) points.push_back(to_kernel(p));
  for (const auto& p : spline.fit_points) points.push_back(to_kernel(p));
  if (points.empty()) return std::nullopt;
  const keelspan::Vector3 normal = keelspan::unit_normal_or_z(keelspan::unit_normal_or_z(to_kernel(spline.normal)));
  // The plane is put through the first point, a control point when there are any, by using that
  // point's distance along the normal as elevation.
  const PlaneFrame frame = keelspan::elevated_plane_frame(normal, points[0].dot(normal));
  double extent = 1.0;
  for (const auto& p : points) extent = std::fmax(extent, largest_abs(p));
  const double tolerance = 1e-9 * extent;
  for (const auto& p : points) {
    // Fit points are tested too, even when the control points alone would give the curve. With
    // coordinates up to 2000 the permitted distance is 2e-6.
    if (!keelspan::point_on_plane(frame, p, tolerance)) return std::nullopt;
  }
  auto curve = spline_plane_nurbs(spline, frame);
  if (!curve) return std::nullopt;
  return PlanarCurve{Curve2d{Curve2d::Nurbs{std::move(*curve)}}, frame};
}

PlanarCurve circular_entity_to_curve2d(const zaruziru::Circle& circle) {
  // The centre's x and y are taken directly as plane coordinates and its z as the elevation along
  // the normal, unlike the ellipse, whose centre is mapped from space.
  return {Curve2d{Curve2d::Circle{{circle.center.x, circle.center.y}, circle.radius}},
          entity_plane(circle.normal, circle.center.z)};
}

PlanarCurve circular_entity_to_curve2d(const zaruziru::Arc& arc) {
  return {Curve2d{Curve2d::Arc{{arc.center.x, arc.center.y}, arc.radius, arc.start_angle, arc.end_angle}},
          entity_plane(arc.normal, arc.center.z)};
}

std::optional<PlanarCurve> ellipse_entity_to_curve2d(const zaruziru::Ellipse& ellipse) {
  const keelspan::Vector3 normal = keelspan::unit_normal_or_z(to_kernel(ellipse.normal));
  const PlaneFrame frame = keelspan::elevated_plane_frame(normal, to_kernel(ellipse.center).dot(normal));
  const auto center = keelspan::plane_coordinates(frame, to_kernel(ellipse.center));
  const auto major = keelspan::plane_vector_coordinates(frame, to_kernel(ellipse.major_axis));
  if (!center || !major) return std::nullopt;
  const double length = major->length();
  if (length == 0.0) return std::nullopt;
  // The axis is split into a unit direction and a length, and the ratio scales that length: an
  // axis 10 long with ratio 0.5 gives radii 10 and 5.
  return PlanarCurve{Curve2d{Curve2d::Ellipse{*center, *major / length, length, ellipse.minor_axis_ratio * length,
                                              ellipse.start_parameter, ellipse.end_parameter}},
                     frame};
}

namespace {

// The callback hides the different vertex layouts of the two polyline kinds. Vertices are already
// in plane coordinates, so only the frame needs the normal and elevation.
template <class Vertices, class ToBulge>
std::optional<PlanarCurve> bulge_polyline(const Vertices& vertices, bool closed, const zaruziru::Vector3& normal,
                                          double elevation, const ToBulge& to_bulge) {
  if (vertices.size() < 2) return std::nullopt;
  Curve2d::Polyline polyline;
  polyline.closed = closed;
  polyline.vertices.reserve(vertices.size());
  for (const auto& v : vertices) polyline.vertices.push_back(to_bulge(v));
  return PlanarCurve{Curve2d{std::move(polyline)}, entity_plane(normal, elevation)};
}

}  // namespace

std::optional<PlanarCurve> lwpolyline_vertices(const zaruziru::LwPolyline& p) {
  return bulge_polyline(p.vertices, p.closed, p.normal, p.elevation, [](const zaruziru::LwVertex& v) {
    return keelspan::BulgeVertex{v.x, v.y, v.bulge};
  });
}

std::optional<PlanarCurve> polyline_vertices(const zaruziru::Polyline2D& p) {
  return bulge_polyline(p.vertices, p.closed(), p.normal, p.elevation, [](const zaruziru::Vertex2D& v) {
    return keelspan::BulgeVertex{v.location.x, v.location.y, v.bulge};
  });
}

// Each dereference relies on the kind reported by the entity matching the record requested from
// it.
std::optional<PlanarCurve> entity_to_curve2d(const zaruziru::AnyEntity& entity) {
  using zaruziru::EntityKind;
  switch (entity.kind()) {
    case EntityKind::Line: {
      const auto& line = *entity.get_if<zaruziru::Line>();
      return line_entity_to_curve2d(line.start, line.end, StraightVariant::Line);
    }
    case EntityKind::Circle:
      return circular_entity_to_curve2d(*entity.get_if<zaruziru::Circle>());
    case EntityKind::Arc:
      return circular_entity_to_curve2d(*entity.get_if<zaruziru::Arc>());
    case EntityKind::Ellipse:
      return ellipse_entity_to_curve2d(*entity.get_if<zaruziru::Ellipse>());
    case EntityKind::Polyline2D:
      return polyline_vertices(*entity.get_if<zaruziru::Polyline2D>());
    case EntityKind::LwPolyline:
      return lwpolyline_vertices(*entity.get_if<zaruziru::LwPolyline>());
    case EntityKind::Spline:
      return spline_entity_to_curve2d(*entity.get_if<zaruziru::Spline>());
    case EntityKind::Ray: {
      const auto& ray = *entity.get_if<zaruziru::Ray>();
      // The shared routine takes two points, so the second is made from the direction. A zero
      // direction gives coincident points and therefore no curve.
      return line_entity_to_curve2d(ray.base_point, ray.base_point + ray.direction, StraightVariant::Ray);
    }
    case EntityKind::XLine: {
      const auto& xline = *entity.get_if<zaruziru::XLine>();
      return line_entity_to_curve2d(xline.base_point, xline.base_point + xline.direction, StraightVariant::XLine);
    }
    default:
      return std::nullopt;
  }
}

}  // namespace vorn
