#include "scene/convert/clip_content.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "scene/geometry/triangulate_polygon.hpp"
#include "scene/convert/dash_patterns.hpp"

namespace vorn::convert {

namespace {

using P2 = std::array<double, 2>;

// Parameters in (0, 1) at which segment a-b crosses the polygon's edges, sorted.
std::vector<double> crossings(const ClipPolygon& polygon, const P2& a, const P2& b) {
  std::vector<double> out;
  const std::size_t n = polygon.size();
  const double dx = b[0] - a[0], dy = b[1] - a[1];
  for (std::size_t i = 0; i < n; ++i) {
    const P2& c = polygon[i];
    const P2& d = polygon[(i + 1) % n];
    const double ex = d[0] - c[0], ey = d[1] - c[1];
    const double denom = dx * ey - dy * ex;
    if (std::fabs(denom) < 1e-12 || !std::isfinite(denom)) continue;
    const double t = ((c[0] - a[0]) * ey - (c[1] - a[1]) * ex) / denom;
    const double u = ((c[0] - a[0]) * dy - (c[1] - a[1]) * dx) / denom;
    if (t > 0.0 && t < 1.0 && u >= 0.0 && u <= 1.0) out.push_back(t);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// True when the point lies on one of the polygon's edges, to within the rounding that placing the
// boundary and the content by the same transform leaves (a billionth of the polygon's size).
bool on_polygon_edge(const ClipPolygon& polygon, double x, double y) {
  double lo_x = polygon[0][0], hi_x = lo_x, lo_y = polygon[0][1], hi_y = lo_y;
  for (const P2& p : polygon) {
    lo_x = std::min(lo_x, p[0]);
    hi_x = std::max(hi_x, p[0]);
    lo_y = std::min(lo_y, p[1]);
    hi_y = std::max(hi_y, p[1]);
  }
  const double tolerance = 1e-9 * std::max(hi_x - lo_x, hi_y - lo_y);
  const std::size_t n = polygon.size();
  for (std::size_t i = 0; i < n; ++i) {
    const P2& c = polygon[i];
    const P2& d = polygon[(i + 1) % n];
    const double ex = d[0] - c[0], ey = d[1] - c[1];
    const double length_squared = ex * ex + ey * ey;
    if (!(length_squared > 0.0)) continue;
    const double t = std::clamp(((x - c[0]) * ex + (y - c[1]) * ey) / length_squared, 0.0, 1.0);
    if (std::hypot(x - (c[0] + t * ex), y - (c[1] + t * ey)) <= tolerance) return true;
  }
  return false;
}

// Calls keep(t0, t1) for every piece of segment a-b inside the polygon. A piece that runs along an
// edge counts as inside, as a fill's side on an edge does: the even-odd test alone would keep or drop
// it by the rounding of the edge's coordinates, so that a block's side on its boundary shows in one
// reference and not in a turned one.
template <class Keep>
void inside_pieces(const ClipPolygon& polygon, const P2& a, const P2& b, const Keep& keep) {
  std::vector<double> ts = crossings(polygon, a, b);
  ts.insert(ts.begin(), 0.0);
  ts.push_back(1.0);
  for (std::size_t i = 0; i + 1 < ts.size(); ++i) {
    const double t0 = ts[i], t1 = ts[i + 1];
    if (t1 - t0 <= 0.0) continue;
    const double tm = 0.5 * (t0 + t1);
    const double x = a[0] + (b[0] - a[0]) * tm, y = a[1] + (b[1] - a[1]) * tm;
    if (point_in_polygon(polygon, x, y) || on_polygon_edge(polygon, x, y)) keep(t0, t1);
  }
}

void clip_lines(WirePointList& high, WirePointList& low, const ClipPolygon& polygon) {
  WirePointList out_high, out_low;
  bool open = false;
  auto push = [&](const Vector3& p) { push_split_point(out_high, out_low, p); };
  auto break_run = [&] {
    if (!out_high.empty() && !std::isnan(out_high.back()[0])) push(kRunBreak);
    open = false;
  };
  for (std::size_t i = 0; i + 1 < high.size(); ++i) {
    if (std::isnan(high[i][0]) || std::isnan(high[i + 1][0])) {
      break_run();
      continue;
    }
    const Vector3 a = joined_point(high, low, i), b = joined_point(high, low, i + 1);
    bool continued = false;
    inside_pieces(polygon, {a.x, a.y}, {b.x, b.y}, [&](double t0, double t1) {
      const Vector3 p0 = a + (b - a) * t0, p1 = a + (b - a) * t1;
      if (!(open && t0 == 0.0)) {
        break_run();
        push(p0);
      }
      push(p1);
      open = t1 == 1.0;
      continued = true;
    });
    if (!continued) open = false;
  }
  while (!out_high.empty() && std::isnan(out_high.back()[0])) {
    out_high.pop_back();
    out_low.pop_back();
  }
  high = std::move(out_high);
  low = std::move(out_low);
}

bool is_convex(const ClipPolygon& polygon) {
  const std::size_t n = polygon.size();
  int sign = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const P2& a = polygon[i];
    const P2& b = polygon[(i + 1) % n];
    const P2& c = polygon[(i + 2) % n];
    const double cross = (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]);
    if (cross == 0.0) continue;
    const int s = cross > 0.0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  return sign != 0;
}

double polygon_orientation(const ClipPolygon& polygon);

// The triangle's part inside a convex polygon of that orientation, as a polygon.
std::vector<Vector3> clip_to_convex(std::vector<Vector3> poly, const ClipPolygon& convex, double orientation) {
  const std::size_t n = convex.size();
  for (std::size_t e = 0; e < n && !poly.empty(); ++e) {
    const P2& c = convex[e];
    const P2& d = convex[(e + 1) % n];
    auto side = [&](const Vector3& p) { return orientation * ((d[0] - c[0]) * (p.y - c[1]) - (d[1] - c[1]) * (p.x - c[0])); };
    std::vector<Vector3> next;
    for (std::size_t k = 0; k < poly.size(); ++k) {
      const Vector3& p = poly[k];
      const Vector3& q = poly[(k + 1) % poly.size()];
      const double sp = side(p), sq = side(q);
      if (sp >= 0.0) next.push_back(p);
      if ((sp >= 0.0) != (sq >= 0.0)) next.push_back(p + (q - p) * (sp / (sp - sq)));
    }
    poly = std::move(next);
  }
  return poly;
}

// The boundary as convex pieces with their orientations: itself when convex, else its triangles.
// Each edge of a concave boundary taken as a half-plane would cut away fill that lies inside it;
// the pieces do not overlap, so the union of the parts inside each is the part inside the boundary.
std::vector<std::pair<ClipPolygon, double>> convex_pieces(const ClipPolygon& polygon, bool convex) {
  std::vector<std::pair<ClipPolygon, double>> pieces;
  if (convex) {
    pieces.emplace_back(polygon, polygon_orientation(polygon));
    return pieces;
  }
  std::vector<Vector3> corners;
  corners.reserve(polygon.size());
  for (const P2& p : polygon) corners.push_back({p[0], p[1], 0.0});
  const std::vector<Vector3> triangles = entities::triangulate_polygon(corners);
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    ClipPolygon piece{{triangles[i].x, triangles[i].y}, {triangles[i + 1].x, triangles[i + 1].y},
                      {triangles[i + 2].x, triangles[i + 2].y}};
    const double orientation = polygon_orientation(piece);
    pieces.emplace_back(std::move(piece), orientation);
  }
  return pieces;
}

// Each triangle cut by every convex piece of the boundary, each piece's part fanned again.
template <class List>
void clip_triangles(List& high, List& low, const std::vector<std::pair<ClipPolygon, double>>& pieces) {
  std::vector<Point3f> out_high, out_low;
  for (std::size_t i = 0; i + 2 < high.size(); i += 3) {
    const std::vector<Vector3> triangle{joined_point(high, low, i), joined_point(high, low, i + 1),
                                        joined_point(high, low, i + 2)};
    for (const auto& [piece, orientation] : pieces) {
      const std::vector<Vector3> poly = clip_to_convex(triangle, piece, orientation);
      for (std::size_t k = 1; k + 1 < poly.size(); ++k) {
        for (const auto& p : {poly[0], poly[k], poly[k + 1]}) push_split_point(out_high, out_low, p);
      }
    }
  }
  high = std::move(out_high);
  low = std::move(out_low);
}

// The box of what is left of a clipped wire: its points, fills and glyph corners. A wire whose box
// was unbounded keeps it, and so does one with nothing finite left.
void clipped_box(WireModel& wire) {
  const auto& old = wire.aabb;
  if (!std::isfinite(old[0]) || !std::isfinite(old[1]) || !std::isfinite(old[2]) || !std::isfinite(old[3])) return;
  std::array<float, 4> box{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  auto include = [&](const Point3f& p) {
    if (!std::isfinite(p[0]) || !std::isfinite(p[1])) return;
    box = {std::min(box[0], p[0]), std::min(box[1], p[1]), std::max(box[2], p[0]), std::max(box[3], p[1])};
  };
  for (const auto& p : wire.points) include(p);
  for (const auto& p : wire.fill_tris) include(p);
  for (const auto& p : wire.pick_tris) include(p);
  for (const auto& v : wire.text_verts) include(v.pos);
  if (box[0] <= box[2] && box[1] <= box[3]) wire.aabb = box;
}

double polygon_orientation(const ClipPolygon& polygon) {
  double area = 0.0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const P2& a = polygon[i];
    const P2& b = polygon[(i + 1) % polygon.size()];
    area += a[0] * b[1] - b[0] * a[1];
  }
  return area >= 0.0 ? 1.0 : -1.0;
}

}  // namespace

bool point_in_polygon(const ClipPolygon& polygon, double x, double y) {
  bool inside = false;
  const std::size_t n = polygon.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const P2& a = polygon[i];
    const P2& b = polygon[j];
    if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0]) inside = !inside;
  }
  return inside;
}

void clip_block_content(std::vector<WireModel>& wires, const ClipPolygon& polygon) {
  if (polygon.size() < 3) return;
  const auto pieces = convex_pieces(polygon, is_convex(polygon));
  for (auto& wire : wires) {
    clip_lines(wire.points, wire.points_low, polygon);
    clip_triangles(wire.fill_tris, wire.fill_tris_low, pieces);
    clip_triangles(wire.pick_tris, wire.pick_tris_low, pieces);
    std::vector<TextVertex> kept;
    for (std::size_t i = 0; i + 5 < wire.text_verts.size(); i += 6) {
      double cx = 0.0, cy = 0.0;
      for (std::size_t k = 0; k < 6; ++k) {
        cx += static_cast<double>(wire.text_verts[i + k].pos[0]) + wire.text_verts[i + k].pos_low[0];
        cy += static_cast<double>(wire.text_verts[i + k].pos[1]) + wire.text_verts[i + k].pos_low[1];
      }
      if (point_in_polygon(polygon, cx / 6.0, cy / 6.0)) {
        kept.insert(kept.end(), wire.text_verts.begin() + static_cast<std::ptrdiff_t>(i),
                    wire.text_verts.begin() + static_cast<std::ptrdiff_t>(i + 6));
      }
    }
    wire.text_verts = std::move(kept);
    erase_if(wire.snap_pts, [&](const SnapPoint& s) { return !point_in_polygon(polygon, s.position[0], s.position[1]); });
    // Key vertices are end-point snaps: none may stay in the part cut away.
    erase_if(wire.key_vertices, [&](const std::array<double, 3>& k) { return !point_in_polygon(polygon, k[0], k[1]); });
    clipped_box(wire);
  }
  std::erase_if(wires, [](const WireModel& w) {
    return w.points.empty() && w.fill_tris.empty() && w.pick_tris.empty() && w.text_verts.empty() && w.snap_pts.empty();
  });
}

WireModel clip_boundary_polygon(const ClipPolygon& polygon, const std::string& name, const std::array<float, 4>& color,
                                bool selected, float line_weight_px) {
  WireModel wire;
  wire.name = name;
  wire.color = selected ? std::array<float, 4>{0.15f, 0.55f, 1.0f, 1.0f} : color;
  wire.selected = selected;
  wire.line_weight_px = line_weight_px;
  for (const auto& p : polygon) push_split_point(wire.points, wire.points_low, {p[0], p[1], 0.0});
  if (!polygon.empty()) push_split_point(wire.points, wire.points_low, {polygon[0][0], polygon[0][1], 0.0});
  return wire;
}

std::vector<std::array<float, 2>> clip_fill_outline(const std::vector<std::array<float, 2>>& outline,
                                                    const std::array<double, 2>& origin, const ClipPolygon& boundary) {
  if (boundary.size() < 3) return outline;
  const auto pieces = convex_pieces(boundary, is_convex(boundary));
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<std::array<float, 2>> out;
  std::vector<Vector3> loop;
  const auto flush = [&] {
    // A loop written with its first point repeated at the end is the same closed polygon.
    if (loop.size() > 1 && loop.back().x == loop.front().x && loop.back().y == loop.front().y) loop.pop_back();
    if (loop.size() >= 3) {
      for (const auto& [piece, orientation] : pieces) {
        const std::vector<Vector3> kept = clip_to_convex(loop, piece, orientation);
        if (kept.size() < 3) continue;
        if (!out.empty()) out.push_back({nan, nan});
        for (const Vector3& p : kept)
          out.push_back({static_cast<float>(p.x - origin[0]), static_cast<float>(p.y - origin[1])});
      }
    }
    loop.clear();
  };
  for (const auto& p : outline) {
    if (!std::isfinite(p[0]) || !std::isfinite(p[1])) {
      flush();
      continue;
    }
    loop.push_back({static_cast<double>(p[0]) + origin[0], static_cast<double>(p[1]) + origin[1], 0.0});
  }
  flush();
  return out;
}

}  // namespace vorn::convert
