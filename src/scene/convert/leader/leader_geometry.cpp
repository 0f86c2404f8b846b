/*
 * Works out the shape of a leader without any styling: the path to draw, the direction its
 * arrowhead takes and whether a hook line follows the last vertex.
 */
#include <algorithm>
#include <cmath>

#include "scene/convert/leader/leader_conversion.hpp"
#include "scene/convert/text_geometry.hpp"

namespace vorn::entities {

using convert::Vector3;

namespace {

constexpr double kCos15 = 0.9659258262890683;

}  // namespace

std::vector<Vector3> leader_path(const zaruziru::Leader& leader) {
  const auto& v = leader.vertices;
  if (leader.spline_path && v.size() >= 3) return convert::catmull_rom_polyline(v);
  return v;
}

Vector3 leader_start_direction(const zaruziru::Leader& leader, const std::vector<Vector3>& path) {
  // Reads v[0] and v[1] unchecked, so the caller must make sure there are two vertices first.
  const auto& v = leader.vertices;
  const Vector3& f = v[0];
  const Vector3& toward = path.size() >= 2 ? path[1] : v[1];
  Vector3 d{toward.x - f.x, toward.y - f.y, 0.0};
  // The negated test also catches NaN; a path whose first step has no length falls back to the
  // chord between the first two vertices.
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
  // The absolute value treats both senses of the horizontal alike. With h = (1, 0), a last segment
  // of (10, 2) gives 0.981 and no hook, while (10, 3) gives 0.958 and a hook.
  return std::fabs((sx * h.x + sy * h.y) / (sl * hl)) < kCos15;
}

}  // namespace vorn::entities
