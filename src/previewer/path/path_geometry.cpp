/*
 * Turns the points and bulges drawn so far, plus a cursor position, into preview geometry. For the
 * rubber band, the arrival direction of the last segment feeds the tangent arc, whose bulge is
 * then sampled into points; with arc mode off the band is a straight pair. Arithmetic is done in
 * double and narrowed to float for the wire points. The wire filter at the end works on names
 * alone, comparing them with an entity handle.
 */
#include "previewer/path/path_geometry.hpp"

#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>

namespace vorn::previewer::path {

DrawPoint apply_ortho(const DrawPoint& p, const DrawPoint& last) {
  if (std::abs(p[1] - last[1]) < std::abs(p[0] - last[0])) return {p[0], last[1], p[2]};
  return {last[0], p[1], p[2]};
}

double tangent_arc_bulge(double sx, double sy, double c, double s, double ex, double ey) {
  const double dx = ex - sx, dy = ey - sy;
  const double length2 = dx * dx + dy * dy;
  if (length2 < 1e-10) return 0.0;
  // Cross product of the unit tangent and the chord: positive when the end lies to the left of the
  // tangent, near zero when it lies on its line, where the radius would grow without bound.
  const double k = dy * c - dx * s;
  if (std::abs(k) < 1e-10) return 0.0;
  // The signed radius puts the centre on the left normal when positive, on the right when
  // negative. From (0,0) along +x to (1,1): length2 is 2, k is 1, r is 1 and the centre is (0,1).
  const double r = length2 / (2.0 * k);
  const double cx = sx - s * r, cy = sy + c * r;
  const double a0 = std::atan2(sy - cy, sx - cx);
  double sweep = std::atan2(ey - cy, ex - cx) - a0;
  // A left turn must sweep counterclockwise and a right turn clockwise. The difference of two
  // atan2 results lies within one full turn either way, so a single correction gives the right
  // sign. In the example above the sweep is pi/2 and the bulge tan(pi/8), about 0.414.
  if (r > 0.0) {
    if (sweep <= 0.0) sweep += 2.0 * std::numbers::pi;
  } else if (sweep >= 0.0) {
    sweep -= 2.0 * std::numbers::pi;
  }
  return std::tan(sweep / 4.0);
}

std::array<float, 2> arrival_tangent(const std::vector<DrawPoint>& points, const std::vector<double>& bulges) {
  double angle = 0.0;
  if (points.size() >= 2) {
    const DrawPoint& a = points[points.size() - 2];
    const DrawPoint& b = points[points.size() - 1];
    // A bulge is stored at the index of its segment's first point; one that is absent counts as
    // straight.
    const double b2 = points.size() - 2 < bulges.size() ? bulges[points.size() - 2] : 0.0;
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    // The whole sweep is 4 atan(bulge), and the end tangent differs from the chord by half of it.
    // A chord along +x with bulge 1 therefore arrives along +y.
    if (dx * dx + dy * dy >= 1e-10) angle = std::atan2(dy, dx) + 2.0 * std::atan(b2);
  }
  return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}

std::vector<Point3f> sample_bulge_arc(const Point3f& p0, const Point3f& p1, double b, std::uint32_t n) {
  const double dx = static_cast<double>(p1[0]) - p0[0], dy = static_cast<double>(p1[1]) - p0[1];
  const double chord = std::sqrt(dx * dx + dy * dy);
  // These cases would divide by zero or leave the arc's centre undefined.
  if (std::abs(b) < 1e-10 || chord < 1e-10 || n == 0) return {p0, p1};
  // Signed distance from the chord's midpoint to the centre, as a fraction of the chord along its
  // left normal. Bulge 1 gives 0, a half circle centred on the midpoint; beyond 1 the centre
  // changes sides.
  const double k = (1.0 - b * b) / (4.0 * b);
  const double cx = (static_cast<double>(p0[0]) + p1[0]) / 2.0 - k * dy;
  const double cy = (static_cast<double>(p0[1]) + p1[1]) / 2.0 + k * dx;
  const double radius = std::hypot(p0[0] - cx, p0[1] - cy);
  const double a0 = std::atan2(p0[1] - cy, p0[0] - cx);
  const double sweep = 4.0 * std::atan(b);
  std::vector<Point3f> out;
  out.reserve(n + 1);
  for (std::uint32_t j = 0; j <= n; ++j) {
    const double a = a0 + (static_cast<double>(j) / n) * sweep;
    out.push_back({static_cast<float>(cx + radius * std::cos(a)), static_cast<float>(cy + radius * std::sin(a)), p0[2]});
  }
  return out;
}

double next_segment_bulge(const std::vector<DrawPoint>& points, const std::vector<double>& bulges, bool arc_mode,
                          const DrawPoint& q) {
  if (!arc_mode || points.empty()) return 0.0;
  const std::array<float, 2> tangent = arrival_tangent(points, bulges);
  const DrawPoint& last = points.back();
  return tangent_arc_bulge(last[0], last[1], tangent[0], tangent[1], q[0], q[1]);
}

WireModel rubber_band_wire(std::vector<Point3f> points, double width) {
  WireModel wire;
  // This name does not parse as a number, so wires_except_entity keeps the wire whatever the
  // handle.
  wire.name = "rubber_band";
  wire.points = std::move(points);
  wire.color = {0.25f, 0.85f, 1.0f, 1.0f};
  wire.line_weight_px = 1.0f;
  wire.world_width = static_cast<float>(width);
  return wire;
}

std::vector<Point3f> rubber_band_points(const std::vector<DrawPoint>& points, const std::vector<double>& bulges,
                                        bool arc_mode, const std::optional<DrawPoint>& cursor) {
  if (points.empty() || !cursor) return {};
  const DrawPoint& b = points.back();
  const DrawPoint& q = *cursor;
  // The limit is on the squared distance, so it means 1e-6 units in x and y; height is ignored.
  if ((q[0] - b[0]) * (q[0] - b[0]) + (q[1] - b[1]) * (q[1] - b[1]) < 1e-12) return {};
  const Point3f from{static_cast<float>(b[0]), static_cast<float>(b[1]), static_cast<float>(b[2])};
  const Point3f to{static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2])};
  if (!arc_mode) return {from, to};
  return sample_bulge_arc(from, to, next_segment_bulge(points, bulges, true, q), 16);
}

bool wire_names_handle(std::string_view name, zaruziru::Handle handle) {
  // std::from_chars accepts no leading plus sign, so one is removed first.
  if (!name.empty() && name.front() == '+') name.remove_prefix(1);
  if (name.empty()) return false;
  std::uint64_t value = 0;
  const auto result = std::from_chars(name.data(), name.data() + name.size(), value);
  // Checking the end pointer rejects trailing characters such as "12a"; a number too large for 64
  // bits fails through the error code.
  return result.ec == std::errc{} && result.ptr == name.data() + name.size() && value == handle.value;
}

std::vector<WireModel> wires_except_entity(const std::vector<WireModel>& wires, zaruziru::Handle handle) {
  std::vector<WireModel> out;
  out.reserve(wires.size());
  for (const WireModel& wire : wires)
    if (!wire_names_handle(wire.name, handle)) out.push_back(wire);
  return out;
}

}  // namespace vorn::previewer::path
