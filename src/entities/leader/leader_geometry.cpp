/*
 * Builds a leader's plain geometry as one list of points in which break markers separate the path,
 * the arrowhead and the hook line. The path comes first, since the arrowhead takes its direction
 * from the path's first step. Snap vertices and tangents come from the leader's own vertices, not
 * from the curve drawn through them.
 */
#include <algorithm>
#include <cmath>

#include "entities/leader/leader_conversion.hpp"
#include "scene/convert/text_geometry.hpp"

namespace vorn::entities {

using convert::kRunBreak;
using convert::Vector3;

namespace {

constexpr double kCos30 = 0.8660254037844387;
constexpr double kSin30 = 0.49999999999999994;
constexpr double kCos15 = 0.9659258262890683;

}  // namespace

// A spline leader with fewer than three vertices stays straight.
std::vector<Vector3> leader_path(const zaruziru::Leader& leader) {
  const auto& v = leader.vertices;
  if (leader.spline_path && v.size() >= 3) return convert::catmull_rom_polyline(v);
  return v;
}

// Needs at least two vertices, which callers must check. The direction is flat and not normalized.
Vector3 leader_start_direction(const zaruziru::Leader& leader, const std::vector<Vector3>& path) {
  const auto& v = leader.vertices;
  const Vector3& f = v[0];
  const Vector3& toward = path.size() >= 2 ? path[1] : v[1];
  Vector3 d{toward.x - f.x, toward.y - f.y, 0.0};
  // If the first step has no length in plan, or is not a number, the first straight segment
  // decides instead.
  if (!(std::hypot(d.x, d.y) > 1e-12)) d = {v[1].x - f.x, v[1].y - f.y, 0.0};
  return d;
}

bool leader_has_hook(const zaruziru::Leader& leader) {
  const auto& v = leader.vertices;
  if (v.size() < 2) return false;
  if (leader.has_hookline) return true;
  const Vector3& l = v.back();
  const Vector3& k = v[v.size() - 2];
  const Vector3& h = leader.horizontal_direction;
  const double sx = l.x - k.x, sy = l.y - k.y;
  const double sl = std::hypot(sx, sy), hl = std::hypot(h.x, h.y);
  if (leader.annotation_type != 0 || leader.annotation_handle.is_null() || !(sl > 1e-9) || !(hl > 1e-9)) return false;
  // The absolute value treats both directions along the horizontal alike. Against (1, 0), a last
  // segment of (3, 4) has cosine 0.6 and gets a hook; (10, 1) has about 0.995 and gets none.
  return std::fabs((sx * h.x + sy * h.y) / (sl * hl)) < kCos15;
}

convert::OptionalGeometry convert_leader(const zaruziru::Leader& leader) {
  const auto& v = leader.vertices;
  if (v.empty()) return convert::kNoGeometry;
  convert::EntityGeometry out;
  std::vector<Vector3> points = leader_path(leader);
  out.key_vertices = v;
  for (std::size_t i = 0; i + 1 < v.size(); ++i) out.tangent_geoms.push_back(convert::line_tangent(v[i], v[i + 1]));

  if (v.size() >= 2 && leader.arrowhead_enabled) {
    const Vector3& f = v[0];
    const Vector3 d = leader_start_direction(leader, points);
    const double dx = d.x, dy = d.y;
    const double len = std::max(std::hypot(dx, dy), 1e-9);
    const double ux = dx / len, uy = dy / len;
    const double t = std::max(leader.text_height, 1.0);
    // The two arms are the unit direction turned 30 degrees each way. For direction (1, 0) and
    // size 2 they end about (1.73, 1) and (1.73, -1) from the tip.
    const Vector3 a{f.x + t * (kCos30 * ux - kSin30 * uy), f.y + t * (kSin30 * ux + kCos30 * uy), f.z};
    const Vector3 b{f.x + t * (kCos30 * ux + kSin30 * uy), f.y + t * (kCos30 * uy - kSin30 * ux), f.z};
    // The tip sits between the arms so that one run draws both; the break keeps the path's end
    // from being joined to them.
    points.insert(points.end(), {kRunBreak, a, f, b});
  }

  if (leader_has_hook(leader)) {
    const Vector3& l = v.back();
    const Vector3& k = v[v.size() - 2];
    const Vector3& h = leader.horizontal_direction;
    const double hl = std::hypot(h.x, h.y);
    const double sx = l.x - k.x, sy = l.y - k.y;
    {
      double dx = 1.0, dy = 0.0;
      if (hl > 1e-9) {
        dx = h.x / hl;
        dy = h.y / hl;
      }
      // The hook carries on in the last segment's general direction, so a segment running against
      // the horizontal vector flips it.
      const double sign = sx * dx + sy * dy >= 0.0 ? 1.0 : -1.0;
      const double length = 1.5 * leader.text_height * sign;
      points.insert(points.end(), {kRunBreak, l, {l.x + length * dx, l.y + length * dy, l.z}});
    }
  }
  out.shape.value = convert::GeometryShape::Runs{std::move(points)};
  return out;
}

}  // namespace vorn::entities
