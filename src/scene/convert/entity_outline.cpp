/*
 * Reduces an entity to a ring of single-precision points, each holding x, y and the caller's w,
 * with the entity's own z dropped. entity_outline_f32 looks the handle up and picks a route by
 * kind. Circles and ellipses are sampled by the library, closed polylines give their vertices, and
 * closed polylines with bulges go through bulge_outline_f32, which expands arcs in the object
 * plane. Open polylines and the remaining kinds fall through to curve_outline, which samples their
 * 2D curve.
 */
#include "scene/convert/entity_outline.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "keelspan/geom2d/bulge.hpp"
#include "vorn_core/geometry/entity_curves.hpp"
#include "vorn_core/geometry/entity_point_budget.hpp"
#include "vorn_core/geometry/kernel_vectors.hpp"
#include "scene/convert/tess_angle.hpp"

namespace vorn::convert {

namespace {

using zaruziru::EntityKind;
using zaruziru::Vector3;

struct ObjectPlane {
  bool identity = true;
  Vector3 x_axis{1, 0, 0};
  Vector3 y_axis{0, 1, 0};
  Vector3 normal{0, 0, 1};
  double elevation = 0.0;

  // The elevation matters only in a tilted plane, where moving along the normal shifts x and y;
  // under +Z it would change z alone, which is dropped.
  OutlinePoint place(double u, double v, float w) const {
    if (identity) return {static_cast<float>(u), static_cast<float>(v), w};
    const Vector3 p = x_axis * u + y_axis * v + normal * elevation;
    return {static_cast<float>(p.x), static_cast<float>(p.y), w};
  }
};

// Takes n as unit length, since its length would scale y_axis and the elevation offset. For n =
// (0, 0, -1) the axes are (-1, 0, 0) and (0, 1, 0), so (2, 3) lands at (-2, 3).
ObjectPlane object_plane(const Vector3& n, double elevation) {
  ObjectPlane plane;
  plane.elevation = elevation;
  if (std::fabs(n.x) < 1e-10 && std::fabs(n.y) < 1e-10 && std::fabs(n.z - 1.0) < 1e-10) return plane;
  plane.identity = false;
  plane.normal = n;
  // The arbitrary-axis rule written out: world Y cross n when n is within 1/64 of the Z axis, else
  // world Z cross n, which would shrink towards zero there.
  Vector3 x = std::fabs(n.x) < 0.015625 && std::fabs(n.y) < 0.015625 ? Vector3{n.z, 0.0, -n.x} : Vector3{-n.y, n.x, 0.0};
  x = x / std::max(x.length(), 1e-12);
  plane.x_axis = x;
  plane.y_axis = n.cross(x);
  return plane;
}

std::vector<OutlinePoint> curve_outline(const zaruziru::AnyEntity& entity, float w) {
  std::vector<OutlinePoint> out;
  const auto curve = entity_to_curve2d(entity);
  if (!curve) return out;
  // An open polyline of many bulges samples within its entity's budget, as it does when drawn.
  const auto* polyline = curve->curve.get_if<keelspan::Curve2d::Polyline>();
  const std::size_t fixed_points = polyline ? polyline->vertices.size() + 1 : 2;
  const auto samples = keelspan::curve2d_points(*curve, tessellation_angle(), entities::entity_point_total(fixed_points));
  for (const auto& p : samples.points) {
    // One NaN or infinite sample is left out; the rest of the outline is kept.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    out.push_back({static_cast<float>(p.x), static_cast<float>(p.y), w});
  }
  return out;
}

}  // namespace

std::vector<OutlinePoint> bulge_outline_f32(const std::vector<BulgeOutlineVertex>& vertices, double elevation,
                                            const Vector3& normal, float w) {
  std::vector<OutlinePoint> out;
  const std::size_t n = vertices.size();
  if (n < 3) return out;
  const ObjectPlane plane = object_plane(normal, elevation);
  // Every edge below adds its end but not its start, so the first vertex is placed here and the
  // closing edge omits its end. Four straight edges give four points, with no repeat of the first.
  out.push_back(plane.place(vertices[0].x, vertices[0].y, w));
  for (std::size_t i = 0; i < n; ++i) {
    const auto& a = vertices[i];
    const auto& b = vertices[(i + 1) % n];
    const bool closing = i + 1 == n;
    if (auto arc = keelspan::bulge_arc({a.x, a.y}, {b.x, b.y}, a.bulge)) {
      // 64 pieces to a full turn, at least 4 for a small arc: a quarter turn gives 16, while 10
      // degrees gives 2 and is raised to 4.
      const double pieces = std::ceil(std::fabs(arc->sweep) / (2.0 * std::numbers::pi) * 64.0);
      const auto l = static_cast<std::uint32_t>(std::clamp(pieces, 4.0, 64.0));
      for (std::uint32_t k = 1; k <= l; ++k) {
        if (closing && k == l) break;
        const double angle = arc->start_angle + static_cast<double>(k) / static_cast<double>(l) * arc->sweep;
        out.push_back(plane.place(arc->center.x + arc->radius * std::cos(angle),
                                  arc->center.y + arc->radius * std::sin(angle), w));
      }
    } else if (!closing) {
      out.push_back(plane.place(b.x, b.y, w));
    }
  }
  return out;
}

std::vector<OutlinePoint> entity_outline_f32(const zaruziru::Document& document, zaruziru::Handle handle, float w) {
  const zaruziru::AnyEntity* entity = document.get_entity(handle);
  if (!entity || entity->kind() == EntityKind::Block || entity->kind() == EntityKind::BlockEnd) return {};
  switch (entity->kind()) {
    case EntityKind::Circle: {
      const auto& c = *entity->get_if<zaruziru::Circle>();
      return keelspan::circle_points_f32({c.center.x, c.center.y}, c.radius, w, 0, 64);
    }
    case EntityKind::Ellipse: {
      const auto& e = *entity->get_if<zaruziru::Ellipse>();
      return keelspan::ellipse_points_f32({e.center.x, e.center.y}, {e.major_axis.x, e.major_axis.y},
                                          e.minor_axis_ratio, w, 0, 64);
    }
    case EntityKind::Polyline: {
      const auto& p = *entity->get_if<zaruziru::Polyline>();
      // An open polyline leaves the switch and is sampled by curve_outline instead.
      if (!p.closed) break;
      std::vector<OutlinePoint> out;
      for (const auto& v : p.vertices) out.push_back({static_cast<float>(v.location.x), static_cast<float>(v.location.y), w});
      return out;
    }
    case EntityKind::Polyline2D: {
      const auto& p = *entity->get_if<zaruziru::Polyline2D>();
      if (!p.closed()) break;
      std::vector<BulgeOutlineVertex> vertices;
      for (const auto& v : p.vertices) vertices.push_back({v.location.x, v.location.y, v.bulge});
      return bulge_outline_f32(vertices, p.elevation, p.normal, w);
    }
    case EntityKind::LwPolyline: {
      const auto& p = *entity->get_if<zaruziru::LwPolyline>();
      if (!p.closed) break;
      std::vector<BulgeOutlineVertex> vertices;
      for (const auto& v : p.vertices) vertices.push_back({v.x, v.y, v.bulge});
      return bulge_outline_f32(vertices, p.elevation, p.normal, w);
    }
    case EntityKind::Polyline3D: {
      const auto& p = *entity->get_if<zaruziru::Polyline3D>();
      if (!p.closed) break;
      std::vector<OutlinePoint> out;
      for (const auto& v : p.vertices) out.push_back({static_cast<float>(v.location.x), static_cast<float>(v.location.y), w});
      return out;
    }
    default:
      break;
  }
  return curve_outline(*entity, w);
}

}  // namespace vorn::convert
