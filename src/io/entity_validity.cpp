#include "io/entity_validity.hpp"

#include <algorithm>

#include <tbb/parallel_for.h>

#include <cmath>
#include <limits>
#include <vector>

#include "entities/mesh/mesh_lod_set.hpp"
#include "entities/records.hpp"

namespace vorn::io {

namespace {

using zaruziru::Vector3;

bool usable_value(double v) { return std::isfinite(v) && std::fabs(v) < kUsableCoordinateLimit; }
bool usable_value(const Vector3& p) { return usable_value(p.x) && usable_value(p.y) && usable_value(p.z); }
using entities::normal_is_unit;
bool bounded_finite(double v) { return std::isfinite(v) && std::fabs(v) <= 1e10; }
bool usable_radius(double r) { return std::isfinite(r) && std::fabs(r) >= 1e-10 && std::fabs(r) <= 1e10; }

bool line_ok(const zaruziru::Line& l) { return usable_value(l.start) && usable_value(l.end); }

bool circle_ok(const zaruziru::Circle& c) { return usable_value(c.center) && usable_radius(c.radius); }

bool arc_ok(const zaruziru::Arc& a) {
  if (!usable_value(a.center) || !usable_radius(a.radius)) return false;
  if (!std::isfinite(a.start_angle) || !std::isfinite(a.end_angle)) return false;
  // The raw sweep, not reduced by whole turns: two turns give a sagitta of zero and are refused.
  const double s = std::fabs(a.end_angle - a.start_angle);
  const double r = std::fabs(a.radius);
  if (s < 1e-9 || r * s < 1e-6 || r * (1.0 - std::cos(s / 2.0)) < 1e-6) return false;
  return normal_is_unit(a.normal);
}

bool ellipse_ok(const zaruziru::Ellipse& e) {
  if (!usable_value(e.center) || !usable_value(e.major_axis)) return false;
  if (!std::isfinite(e.start_parameter) || !std::isfinite(e.end_parameter)) return false;
  if (std::fabs(e.end_parameter - e.start_parameter) < 1e-9) return false;
  const double len2 = e.major_axis.x * e.major_axis.x + e.major_axis.y * e.major_axis.y + e.major_axis.z * e.major_axis.z;
  if (!std::isfinite(len2) || len2 > 1e20 || len2 < 1e-20) return false;
  return std::isfinite(e.minor_axis_ratio) && std::fabs(e.minor_axis_ratio) >= 1e-10;
}

bool polyline_ok(const zaruziru::Polyline& p) {
  if (p.vertices.size() >= kVertexLimit) return false;
  for (const auto& v : p.vertices)
    if (!usable_value(v.location)) return false;
  return true;
}

bool polyline2d_ok(const zaruziru::Polyline2D& p) {
  if (!normal_is_unit(p.normal) || p.vertices.size() >= kVertexLimit) return false;
  if (!bounded_finite(p.elevation) || !bounded_finite(p.thickness)) return false;
  return !entities::any_vertex_out_of_range(p.vertices);
}

bool polyline3d_ok(const zaruziru::Polyline3D& p) {
  if (p.vertices.size() >= kVertexLimit) return false;
  for (const auto& v : p.vertices)
    if (!usable_value(v.location)) return false;
  return true;
}

bool lwpolyline_ok(const zaruziru::LwPolyline& p) {
  if (!normal_is_unit(p.normal) || p.vertices.size() >= kVertexLimit) return false;
  if (!bounded_finite(p.elevation) || !bounded_finite(p.thickness)) return false;
  for (std::size_t i = 0; i < p.vertices.size(); ++i) {
    const auto v = p.vertices[i];
    if (!usable_value(v.x) || !usable_value(v.y)) return false;
  }
  return true;
}

bool spline_ok(const zaruziru::Spline& s) {
  if (s.degree <= 0 || s.control_points.size() >= kVertexLimit) return false;
  for (const auto& p : s.control_points)
    if (!usable_value(p)) return false;
  if (!s.knots.empty()) {
    for (std::size_t i = 0; i < s.knots.size(); ++i) {
      if (!std::isfinite(s.knots[i])) return false;
      if (i > 0 && s.knots[i] < s.knots[i - 1]) return false;
    }
    if (s.knots.size() != s.control_points.size() + static_cast<std::size_t>(s.degree) + 1) return false;
  }
  if (s.control_points.size() > 1) {
    Vector3 lo = s.control_points.front();
    Vector3 hi = lo;
    for (const auto& p : s.control_points) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    const double side = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    if (side < 1e-6) return false;
  }
  return true;
}

}  // namespace

bool entity_geometry_is_finite(const zaruziru::AnyEntity& entity) {
  using K = zaruziru::EntityKind;
  switch (entity.kind()) {
    case K::Line: return line_ok(*entity.get_if<zaruziru::Line>());
    case K::Circle: return circle_ok(*entity.get_if<zaruziru::Circle>());
    case K::Arc: return arc_ok(*entity.get_if<zaruziru::Arc>());
    case K::Ellipse: return ellipse_ok(*entity.get_if<zaruziru::Ellipse>());
    case K::Polyline: return polyline_ok(*entity.get_if<zaruziru::Polyline>());
    case K::Polyline2D: return polyline2d_ok(*entity.get_if<zaruziru::Polyline2D>());
    case K::Polyline3D: return polyline3d_ok(*entity.get_if<zaruziru::Polyline3D>());
    case K::LwPolyline: return lwpolyline_ok(*entity.get_if<zaruziru::LwPolyline>());
    case K::Spline: return spline_ok(*entity.get_if<zaruziru::Spline>());
    default: return true;
  }
}

std::uint64_t purge_invalid_entities(zaruziru::Document& document) {
  const auto& entities = document.entities;
  std::vector<std::uint8_t> unusable(entities.size(), 0);
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, entities.size(), 4096), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t i = r.begin(); i < r.end(); ++i) {
      const auto& e = *entities[i];
      if (e.kind() == zaruziru::EntityKind::Block || e.kind() == zaruziru::EntityKind::BlockEnd) continue;
      unusable[i] = entity_geometry_is_finite(e) ? 0 : 1;
    }
  });
  if (std::find(unusable.begin(), unusable.end(), std::uint8_t{1}) == unusable.end()) return 0;
  // Removed in one order-keeping pass: removing one by one would move the last entity into each gap
  // and so change the drawing order of what stays.
  std::uint64_t removed = 0;
  std::size_t kept = 0;
  auto& list = document.entities;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const zaruziru::Handle h = list[i]->handle();
    const auto at = document.entity_index.find(h);
    if (unusable[i]) {
      if (at && *at == i) document.entity_index.erase(h);
      ++removed;
      continue;
    }
    if (kept != i) {
      list[kept] = std::move(list[i]);
      if (at && *at == i) document.entity_index.insert_or_assign(h, kept);
    }
    ++kept;
  }
  list.resize(kept);
  return removed;
}

}  // namespace vorn::io
