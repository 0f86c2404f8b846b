/*
 * Turns a point entity into the symbol that a display mode and a size ask for. The low four bits
 * choose a base figure, bit 32 adds a circle and bit 64 a square, gathered into one list of runs
 * parted by kRunBreak. Mode 0 skips all that and gives a bare point.
 */
#include <cmath>
#include <numbers>

#include "scene/convert/kind_converters.hpp"

namespace vorn::convert {

namespace {

// The base figure of the low four bits: plus or cross arms of `reach`, a tick, a dot or nothing.
void push_base_figure(std::vector<Vector3>& out, int figure, double x, double y, double z, double s) {
  // Five entries with no break before or after, so whoever appends another figure must push the
  // break first.
  auto pair = [&](double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
    out.insert(out.end(), {{ax, ay, z}, {bx, by, z}, kRunBreak, {cx, cy, z}, {dx, dy, z}});
  };
  switch (figure) {
    case 0: {
      const double d = 0.05 * s;
      pair(x - d, y, x + d, y, x, y - d, x, y + d);
      break;
    }
    case 1:
      break;
    case 2:
      pair(x - 2 * s, y, x + 2 * s, y, x, y - 2 * s, x, y + 2 * s);
      break;
    case 3:
      pair(x - 2 * s, y - 2 * s, x + 2 * s, y + 2 * s, x - 2 * s, y + 2 * s, x + 2 * s, y - 2 * s);
      break;
    case 4:
      out.insert(out.end(), {{x, y, z}, {x, y + s, z}});
      break;
    default:
      pair(x - s, y, x + s, y, x, y - s, x, y + s);
      break;
  }
}

}  // namespace

EntityGeometry point_size_geometry(const zaruziru::Point& point, std::int16_t pdmode, double s) {
  const Vector3 p = point.location;
  EntityGeometry out;
  out.snap_points.push_back(snap_point(p, SnapPointKind::Node));
  if (pdmode == 0) {
    out.shape.value = GeometryShape::Point{p};
    return out;
  }
  std::vector<Vector3> points;
  // Mode 34 is 32 + 2: figure 2 gives 5 entries, then come a break and 17 circle points, 23 in
  // all. Mode 33 has an empty base figure, so its circle starts the list without a break.
  push_base_figure(points, pdmode & 15, p.x, p.y, p.z, s);
  if (pdmode & 32) {
    if (!points.empty()) points.push_back(kRunBreak);
    // 17 points at steps of 22.5 degrees; the last repeats the first to close the circle.
    for (int i = 0; i <= 16; ++i) {
      const double a = static_cast<double>(i) * 2.0 * std::numbers::pi / 16.0;
      points.push_back({p.x + s * std::cos(a), p.y + s * std::sin(a), p.z});
    }
  }
  if (pdmode & 64) {
    if (!points.empty()) points.push_back(kRunBreak);
    points.insert(points.end(), {{p.x - s, p.y - s, p.z},
                                 {p.x + s, p.y - s, p.z},
                                 {p.x + s, p.y + s, p.z},
                                 {p.x - s, p.y + s, p.z},
                                 {p.x - s, p.y - s, p.z}});
  }
  out.shape.value = GeometryShape::Runs{std::move(points)};
  out.key_vertices.push_back(p);
  return out;
}

}  // namespace vorn::convert
