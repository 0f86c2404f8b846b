#include "scene/pipeline/wire_lod.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <numbers>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "zaruziru/trace/perf_trace.hpp"
#include "scene/pipeline/wire_arena.hpp"
#include "scene/pipeline/wire_runs.hpp"
#include "zaruziru/switches/switches.hpp"

namespace vorn::pipeline {

namespace {

using ScreenPoint = std::array<double, 2>;

bool finite_point(const Point3f& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

Point3f low_of(const WireModel& w, std::size_t i) {
  return i < w.points_low.size() ? w.points_low[i] : Point3f{0.0f, 0.0f, 0.0f};
}

ScreenPoint to_screen(const PlanScreenMap& m, double x, double y, double z) {
  const double dx = x - m.eye[0], dy = y - m.eye[1], dz = z - m.eye[2];
  return {m.row_x[0] * dx + m.row_x[1] * dy + m.row_x[2] * dz + m.row_x[3],
          m.row_y[0] * dx + m.row_y[1] * dy + m.row_y[2] * dz + m.row_y[3]};
}

ScreenPoint point_on_screen(const PlanScreenMap& m, const WireModel& w, std::size_t i) {
  const Point3f& p = w.points[i];
  const Point3f l = low_of(w, i);
  return to_screen(m, double{p[0]} + double{l[0]}, double{p[1]} + double{l[1]}, double{p[2]} + double{l[2]});
}

// A screen box wholly outside the viewport grown by `pad` pixels on every side.
bool box_off_screen(const PlanScreenMap& m, double min_x, double min_y, double max_x, double max_y, double pad) {
  return max_x < -m.half_width - pad || min_x > m.half_width + pad || max_y < -m.half_height - pad ||
         min_y > m.half_height + pad;
}

IndexedWireInstance instance_between(const WireModel& w, std::size_t a, std::size_t b, float distance_a,
                                     float distance_b, std::uint32_t wire_id) {
  IndexedWireInstance inst;
  inst.pos_a = w.points[a];
  inst.pos_a_low = low_of(w, a);
  inst.pos_b = w.points[b];
  inst.pos_b_low = low_of(w, b);
  inst.distance_a = distance_a;
  inst.distance_b = distance_b;
  inst.wire_id = wire_id;
  inst.taper_ratio = {wire_taper_ratio(w, a), wire_taper_ratio(w, b)};
  return inst;
}

IndexedWireInstance instance_of(const WireModel& w, const SegmentDistances& sd, std::size_t a, std::size_t b,
                                std::uint32_t wire_id) {
  return instance_between(w, a, b, sd.distances[a], sd.distances[b], wire_id);
}

// The farthest point of the chain [anchor, end) that one segment from the anchor can stand for: every
// point between lies within kWireLodDeviation of the chord, and none lies farther from the anchor than
// the chord's end. The chord's direction must lie in the window of directions that pass every point
// between closely enough; the window is narrower than half a turn, so two cross products place a
// direction in it. A point that cannot end the chord does not end the search while the window is
// open (the strokes of small glyphs turn back within the deviation), for a bounded number of points.
std::size_t chord_reach(std::span<const ScreenPoint> screen, std::size_t anchor, std::size_t end) {
  constexpr double tolerance = kWireLodDeviation;
  constexpr std::size_t kSearchPastReach = 32;
  const ScreenPoint a = screen[anchor];
  bool windowed = false;
  std::array<double, 2> low{}, high{};  // window edges, counter-clockwise from low to high
  double farthest = 0.0;
  std::size_t reach = anchor + 1;
  for (std::size_t k = anchor + 1; k < end && k - reach <= kSearchPastReach; ++k) {
    const ScreenPoint s = screen[k];
    const double dx = s[0] - a[0], dy = s[1] - a[1];
    const double d = std::sqrt(dx * dx + dy * dy);
    bool ends = k == anchor + 1;
    if (!ends && d >= farthest) {
      if (d <= tolerance) {
        ends = true;
      } else if (!windowed) {
        ends = farthest <= tolerance;
      } else {
        ends = low[0] * dy - low[1] * dx >= 0.0 && dx * high[1] - dy * high[0] >= 0.0;
      }
    }
    if (ends) reach = k;
    farthest = std::max(farthest, d);
    if (d <= tolerance) continue;
    // Directions within asin(tolerance / d) of this point's.
    const double ux = dx / d, uy = dy / d;
    const double sine = tolerance / d, cosine = std::sqrt(1.0 - sine * sine);
    const std::array<double, 2> point_low{ux * cosine + uy * sine, uy * cosine - ux * sine};
    const std::array<double, 2> point_high{ux * cosine - uy * sine, uy * cosine + ux * sine};
    if (!windowed) {
      low = point_low;
      high = point_high;
      windowed = true;
      continue;
    }
    if (low[0] * point_low[1] - low[1] * point_low[0] > 0.0) low = point_low;
    if (point_high[0] * high[1] - point_high[1] * high[0] > 0.0) high = point_high;
    // An empty window: no later chord passes every point.
    if (low[0] * high[1] - low[1] * high[0] < 0.0) break;
  }
  return reach;
}

// Whether hypot(dx, dy) <= limit, with the square of the length where it is far enough from the
// limit's square to decide alike (hypot is exact and several times as slow; a zoom asks this of
// every reduced segment).
bool length_at_most(double dx, double dy, double limit) {
  const double square = dx * dx + dy * dy;
  const double limit_square = limit * limit;
  if (std::isfinite(square) && std::isfinite(limit_square) && limit >= 0.0) {
    if (square < limit_square * (1.0 - 1e-9)) return true;
    if (square > limit_square * (1.0 + 1e-9)) return false;
  }
  return std::hypot(dx, dy) <= limit;
}

// The half width in pixels the wire programs give a segment of one width at both ends, with line
// weights shown; none past the widest point drawn.
double point_half_width(const WireModel& w, const IndexedWireInstance& inst, const PlanScreenMap& map) {
  const double world_half = w.world_width > 0.0f ? double{w.world_width} / 2.0 : 0.0;
  const double taper = static_cast<double>(inst.taper_ratio[0]) / 65535.0 * world_half;
  const double half = taper > 0.0 ? taper * map.pixels_per_unit
                      : world_half > 0.0 ? world_half * map.pixels_per_unit
                                         : double{w.line_weight_px} / 2.0;
  return 2.0 * half <= kWirePointMaxPixels ? std::max(half, 0.5) : 0.0;
}

// At most this many buffers of the last view take part of one list (each a record of its own); a
// zoom that brings more in fills them and adds a buffer for the rest.
constexpr std::size_t kRefilledBuffersPerList = 4;

// A buffer of the usage that only the list holds (no record draws from it any more), taken out of the
// list for `wanted` bytes: the smallest that holds them without leaving more than half of itself
// spare, else the largest smaller one that holds a quarter of them at least; else none.
gpu::BufferRef take_spare_buffer(std::vector<gpu::BufferRef>& spares, std::uint32_t usage, std::uint64_t wanted) {
  std::size_t holding = spares.size(), part = spares.size();
  for (std::size_t i = 0; i < spares.size(); ++i) {
    const gpu::BufferRef& b = spares[i];
    if (!b || b.use_count() != 1 || b->usage() != usage || b->size() < sizeof(IndexedWireInstance)) continue;
    if (b->size() >= wanted) {
      if (b->size() - wanted <= wanted / 2 && (holding == spares.size() || b->size() < spares[holding]->size()))
        holding = i;
    } else if (b->size() >= wanted / 4 && (part == spares.size() || b->size() > spares[part]->size())) {
      part = i;
    }
  }
  const std::size_t best = holding != spares.size() ? holding : part;
  if (best == spares.size()) return nullptr;
  gpu::BufferRef taken = std::move(spares[best]);
  spares.erase(spares.begin() + static_cast<std::ptrdiff_t>(best));
  return taken;
}

// A wire as the view draws it where it holds circles, arcs or ellipses: where a stored chord passes
// farther than kCurveDeviationPixels from its curve, the chord is re-sampled on the curve for this scale.
struct RefinedCurve {
  WireModel wire;
  SegmentDistances distances;
};

// Most points a refinement makes for one wire.
constexpr std::size_t kMostRefinedPoints = std::size_t{1} << 20;
// How far a point may lie from the curve found through other points of its wire and still be taken
// as a point of it, as a part of the curve's size.
constexpr double kOnTheCurve = 1e-6;
// A view whose scales across a plane differ by less than this part of the larger shows it at one
// scale: the matrices of views are single precision, so that a plan view's two axes differ that much.
constexpr double kOneScale = 1e-5;
// The scale of the sagitta test that lets a curve go without a closer look: a little inside the
// deviation, so that rounding never lets a chord pass.
constexpr double kSagittaMargin = 0.9;

std::array<double, 3> exact_point(const WireModel& w, std::size_t i) {
  const Point3f& p = w.points[i];
  const Point3f l = low_of(w, i);
  return {double{p[0]} + double{l[0]}, double{p[1]} + double{l[1]}, double{p[2]} + double{l[2]}};
}

// The circle through three points, or none when they lie on one line.
std::optional<std::array<double, 3>> circle_through(const std::array<double, 3>& a, const std::array<double, 3>& b,
                                                    const std::array<double, 3>& c) {
  const double bx = b[0] - a[0], by = b[1] - a[1], cx = c[0] - a[0], cy = c[1] - a[1];
  const double d = 2.0 * (bx * cy - by * cx);
  if (!(std::fabs(d) > 0.0)) return std::nullopt;
  const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const double ux = (cy * b2 - by * c2) / d, uy = (bx * c2 - cx * b2) / d;
  const double r = std::hypot(ux, uy);
  if (!std::isfinite(r) || !(r > 0.0)) return std::nullopt;
  return std::array<double, 3>{a[0] + ux, a[1] + uy, r};
}

double dot(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The larger singular value of the 2 x 2 matrix [[a, b], [c, d]]: the most it stretches a vector.
double largest_stretch(double a, double b, double c, double d) {
  const double sum = a * a + b * b + c * c + d * d, det = a * d - b * c;
  return std::sqrt((sum + std::sqrt(std::max(sum * sum - 4.0 * det * det, 0.0))) / 2.0);
}

// The plane in which a wire's curves are found and re-sampled, with the view's scale on it: the
// drawing's plane (or one parallel to it), whose points are taken as they are, or the plane of a wire
// that lies in another one (a circle of another extrusion), whose points are taken in the plane's
// coordinates (along its two axes from one of its points, and off it) and whose curves' points are
// placed back in the world.
struct CurvePlane {
  bool tilted = false;
  std::array<double, 3> origin{}, e1{1.0, 0.0, 0.0}, e2{0.0, 1.0, 0.0}, normal{0.0, 0.0, 1.0};
  std::array<double, 2> screen_x{}, screen_y{};  // screen x and y of a unit along each axis
  double pixels_per_unit = 0.0;                   // the most pixels a unit of the plane spans
  bool oblique = false;                           // the view shows the plane at more than one scale
  // The wire's points in the plane's coordinates, by index (each is read many times over).
  std::span<const std::array<double, 3>> points;
  std::array<double, 3> world(double x, double y, double z) const {
    if (!tilted) return {x, y, z};
    return {origin[0] + x * e1[0] + y * e2[0] + z * normal[0], origin[1] + x * e1[1] + y * e2[1] + z * normal[1],
            origin[2] + x * e1[2] + y * e2[2] + z * normal[2]};
  }
};

// The plane of a wire's finite points: the drawing's when they lie at one height, else the one they
// all lie in; none when they do not lie in one plane. Its points are kept in `points`.
std::optional<CurvePlane> curve_plane(const WireModel& w, const PlanScreenMap& map,
                                      std::vector<std::array<double, 3>>& points) {
  const std::size_t n = w.points.size();
  std::size_t first = 0;
  while (first < n && !finite_point(w.points[first])) ++first;
  if (first == n) return std::nullopt;
  // The exact points, and whether the finite ones lie at one height.
  points.resize(n);
  bool level = true;
  for (std::size_t i = 0; i < n; ++i) {
    points[i] = exact_point(w, i);
    level = level && (!finite_point(w.points[i]) || points[i][2] == points[first][2]);
  }
  CurvePlane plane;
  if (level) {
    plane.points = points;
    plane.screen_x = {map.row_x[0], map.row_x[1]};
    plane.screen_y = {map.row_y[0], map.row_y[1]};
    plane.pixels_per_unit = map.plane_pixels_per_unit;
    plane.oblique = map.oblique;
    return plane;
  }
  // The normal of the polygon of the points (Newell's sums), about the first point.
  const std::array<double, 3> o = exact_point(w, first);
  std::array<double, 3> normal{}, before{};
  double reach = 0.0;
  for (std::size_t i = first; i <= n; ++i) {
    std::array<double, 3> d;
    if (i == n) {
      d = {0.0, 0.0, 0.0};
    } else if (!finite_point(w.points[i])) {
      continue;
    } else {
      const auto p = exact_point(w, i);
      d = {p[0] - o[0], p[1] - o[1], p[2] - o[2]};
      reach = std::max(reach, std::sqrt(dot(d, d)));
    }
    normal[0] += (before[1] - d[1]) * (before[2] + d[2]);
    normal[1] += (before[2] - d[2]) * (before[0] + d[0]);
    normal[2] += (before[0] - d[0]) * (before[1] + d[1]);
    before = d;
  }
  const double length = std::sqrt(dot(normal, normal));
  if (!(length > 0.0) || !std::isfinite(length) || !(reach > 0.0)) return std::nullopt;
  for (double& v : normal) v /= length;
  for (std::size_t i = first; i < n; ++i) {
    if (!finite_point(w.points[i])) continue;
    const auto p = exact_point(w, i);
    if (!(std::fabs(dot({p[0] - o[0], p[1] - o[1], p[2] - o[2]}, normal)) <= kOnTheCurve * reach)) return std::nullopt;
  }
  // The first axis across the world axis nearest the plane.
  const std::size_t k = std::fabs(normal[0]) <= std::fabs(normal[1]) && std::fabs(normal[0]) <= std::fabs(normal[2]) ? 0
                        : std::fabs(normal[1]) <= std::fabs(normal[2])                                              ? 1
                                                                                                                    : 2;
  std::array<double, 3> axis{};
  axis[k] = 1.0;
  std::array<double, 3> e1{axis[1] * normal[2] - axis[2] * normal[1], axis[2] * normal[0] - axis[0] * normal[2],
                           axis[0] * normal[1] - axis[1] * normal[0]};
  const double e1_length = std::sqrt(dot(e1, e1));
  for (double& v : e1) v /= e1_length;
  plane.tilted = true;
  plane.origin = o;
  plane.normal = normal;
  plane.e1 = e1;
  plane.e2 = {normal[1] * e1[2] - normal[2] * e1[1], normal[2] * e1[0] - normal[0] * e1[2],
              normal[0] * e1[1] - normal[1] * e1[0]};
  for (std::size_t i = 0; i < n; ++i) {
    const auto p = exact_point(w, i);
    const std::array<double, 3> d{p[0] - o[0], p[1] - o[1], p[2] - o[2]};
    points[i] = {dot(d, plane.e1), dot(d, plane.e2), dot(d, normal)};
  }
  plane.points = points;
  const std::array<double, 3> rx{map.row_x[0], map.row_x[1], map.row_x[2]}, ry{map.row_y[0], map.row_y[1], map.row_y[2]};
  plane.screen_x = {dot(rx, plane.e1), dot(rx, plane.e2)};
  plane.screen_y = {dot(ry, plane.e1), dot(ry, plane.e2)};
  // The singular values of the plane's 2 x 2 map to the screen.
  const double a = plane.screen_x[0], b = plane.screen_x[1], c = plane.screen_y[0], d = plane.screen_y[1];
  const double det = a * d - b * c;
  const double largest = largest_stretch(a, b, c, d);
  if (!(largest > 0.0) || !std::isfinite(largest)) return std::nullopt;
  plane.pixels_per_unit = largest;
  plane.oblique = largest - std::fabs(det) / largest > kOneScale * largest;
  return plane;
}

// A circle or ellipse in a curve plane: centre, unit major axis, semi-axes (equal for a circle,
// whose axis is x). A point of it is c + a cos(t) u + b sin(t) u', u' being u turned a quarter.
struct PlaneCurve {
  double cx = 0.0, cy = 0.0, ux = 1.0, uy = 0.0, a = 0.0, b = 0.0;

  static PlaneCurve circle(const std::array<double, 3>& c) { return {c[0], c[1], 1.0, 0.0, c[2], c[2]}; }
  double parameter_of(const std::array<double, 3>& p) const {
    const double dx = p[0] - cx, dy = p[1] - cy;
    return std::atan2((uy * -dx + ux * dy) * (a / b), ux * dx + uy * dy);
  }
  std::array<double, 2> at(double t) const {
    const double ct = std::cos(t), st = std::sin(t);
    return {cx + a * ct * ux - b * st * uy, cy + a * ct * uy + b * st * ux};
  }
  // How far a point lies off the curve, as a part of the curve's reach in its direction.
  double off_curve(const std::array<double, 3>& p) const {
    const double dx = p[0] - cx, dy = p[1] - cy;
    return std::fabs(std::hypot((ux * dx + uy * dy) / a, (ux * dy - uy * dx) / b) - 1.0);
  }
  // How far a chord passes from the curve, in the view's pixels: the point of the curve at the middle
  // parameter of the chord's turn is the farthest from it, in the drawing and under any parallel
  // projection alike (its tangent runs parallel to the chord), and lies the sagitta's part of its
  // reach from the centre beyond the chord's middle. A plan view shows that offset at its scale (at
  // most); an oblique view by its distance from the chord's line on the screen.
  double chord_gap_pixels(double start, double turn, const CurvePlane& plane) const {
    const double sag = 1.0 - std::cos(std::fabs(turn) / 2.0);
    if (!plane.oblique && a == b) return a * sag * plane.pixels_per_unit;
    const auto m = at(start + turn / 2.0);
    if (!plane.oblique) return std::hypot(m[0] - cx, m[1] - cy) * sag * plane.pixels_per_unit;
    const auto p = at(start), q = at(start + turn);
    const double ox = (m[0] - cx) * sag, oy = (m[1] - cy) * sag, chord_x = q[0] - p[0], chord_y = q[1] - p[1];
    const auto& sx = plane.screen_x;
    const auto& sy = plane.screen_y;
    const double offset_x = sx[0] * ox + sx[1] * oy, offset_y = sy[0] * ox + sy[1] * oy;
    const double along_x = sx[0] * chord_x + sx[1] * chord_y;
    const double along_y = sy[0] * chord_x + sy[1] * chord_y;
    const double along = std::hypot(along_x, along_y);
    // A chord seen end on: the offset itself.
    if (!(along > 1e-9 * std::hypot(offset_x, offset_y))) return std::hypot(offset_x, offset_y);
    return std::fabs(along_x * offset_y - along_y * offset_x) / along;
  }
};

// The points [first, last] of a wire lie on one curve.
struct CurvePiece {
  std::size_t first = 0, last = 0;
  PlaneCurve curve;
  double widest_turn = 0.0;  // of the pieces a re-sampled chord is cut into, in the view
};

// Whether a chord of length^2 `chord_square` on a curve bent no tighter than `radius` may pass more
// than the deviation (by the margin) from the curve in this view.
bool chord_may_show(double chord_square, double radius, const CurvePlane& plane) {
  const double half_square = chord_square / 4.0;
  if (!(half_square < radius * radius)) return true;
  const double sagitta = radius - std::sqrt(radius * radius - half_square);
  return sagitta * plane.pixels_per_unit >= kSagittaMargin * kCurveDeviationPixels;
}

double squared_distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return (b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]);
}

// A wire of one circle record (a circle, an arc, a polyline of one bulge): all its finite points on
// one circle.
void single_circle(const WireModel& w, const CurvePlane& plane, std::vector<CurvePiece>& pieces) {
  const std::size_t n = w.points.size();
  thread_local std::vector<std::size_t> finite;
  finite.clear();
  double longest_square = 0.0;  // of the chords between neighbouring finite points
  for (std::size_t i = 0; i < n; ++i) {
    if (!finite_point(w.points[i])) continue;
    if (!finite.empty() && finite.back() + 1 == i)
      longest_square = std::max(longest_square, squared_distance(plane.points[i - 1], plane.points[i]));
    finite.push_back(i);
  }
  if (finite.size() < 3) return;
  const std::optional<std::array<double, 3>> circle =
      circle_through(plane.points[finite.front()], plane.points[finite[finite.size() / 3]],
                     plane.points[finite[2 * finite.size() / 3]]);
  if (!circle) return;
  const double r = (*circle)[2];
  if (!(r * plane.pixels_per_unit > kCurveDeviationPixels)) return;
  // A chord of length L passes r - sqrt(r^2 - L^2 / 4) from its circle at its middle (the shorter
  // arc): where the longest stays well within the deviation, as it does for most circles at most
  // scales, the points need no closer look.
  if (!chord_may_show(longest_square, r, plane)) return;
  const PlaneCurve curve = PlaneCurve::circle(*circle);
  for (const std::size_t i : finite)
    if (!(curve.off_curve(plane.points[i]) <= kOnTheCurve)) return;
  pieces.push_back({0, n - 1, curve});
}

// Whether a circle record stands for the circle (its values are single precision): its centre in the
// world, and its radius.
bool record_matches(const WireTangentGeom& g, const std::array<double, 3>& circle, const CurvePlane& plane) {
  if (g.kind != WireTangentGeom::kCircle) return false;
  if (!plane.tilted) {
    const double tolerance = 1e-5 * (std::max(std::fabs(circle[0]), std::fabs(circle[1])) + circle[2]);
    return std::fabs(double{g.values[0]} - circle[0]) <= tolerance &&
           std::fabs(double{g.values[1]} - circle[1]) <= tolerance &&
           std::fabs(double{g.values[3]} - circle[2]) <= tolerance;
  }
  const std::array<double, 3> c = plane.world(circle[0], circle[1], 0.0);
  const double tolerance = 1e-5 * (std::max({std::fabs(c[0]), std::fabs(c[1]), std::fabs(c[2])}) + circle[2]);
  return std::fabs(double{g.values[0]} - c[0]) <= tolerance && std::fabs(double{g.values[1]} - c[1]) <= tolerance &&
         std::fabs(double{g.values[2]} - c[2]) <= tolerance && std::fabs(double{g.values[3]} - circle[2]) <= tolerance;
}

// The arcs of a polyline's bulged segments: runs of at least three points, spaced evenly on one
// circle that one of the wire's circle records names; records are looked for in order, as the
// segments come.
void bulge_arcs(const WireModel& w, const CurvePlane& plane, std::vector<CurvePiece>& pieces) {
  const std::size_t n = w.points.size();
  const std::size_t records = w.tangent_geoms.size();
  std::size_t cursor = 0;
  std::size_t i = 0;
  while (i + 2 < n) {
    if (!finite_point(w.points[i]) || !finite_point(w.points[i + 1]) || !finite_point(w.points[i + 2])) {
      ++i;
      continue;
    }
    const auto p0 = plane.points[i], p1 = plane.points[i + 1], p2 = plane.points[i + 2];
    const double chord = std::sqrt(squared_distance(p0, p1));
    const std::optional<std::array<double, 3>> circle = circle_through(p0, p1, p2);
    const auto even = [&](const std::array<double, 3>& a, const std::array<double, 3>& b) {
      return std::fabs(std::sqrt(squared_distance(a, b)) - chord) <= kOnTheCurve * chord;
    };
    if (!circle || !(chord > 0.0) || !even(p1, p2)) {
      ++i;
      continue;
    }
    const PlaneCurve curve = PlaneCurve::circle(*circle);
    std::size_t last = i + 2;
    while (last + 1 < n && finite_point(w.points[last + 1])) {
      const auto next = plane.points[last + 1];
      if (!(curve.off_curve(next) <= kOnTheCurve) || !even(plane.points[last], next)) break;
      ++last;
    }
    if ((*circle)[2] * plane.pixels_per_unit > kCurveDeviationPixels &&
        chord_may_show(chord * chord, (*circle)[2], plane)) {
      for (std::size_t k = 0; k < records; ++k) {
        const std::size_t at = (cursor + k) % records;
        if (!record_matches(w.tangent_geoms[at], *circle, plane)) continue;
        pieces.push_back({i, last, curve});
        cursor = at + 1;
        break;
      }
    }
    i = last;
  }
}

// The null vector of five rows of six values, by elimination with full pivoting; none when the rows
// do not leave one direction.
std::optional<std::array<double, 6>> null_vector(std::array<std::array<double, 6>, 5> m) {
  std::array<int, 6> column{0, 1, 2, 3, 4, 5};
  for (int r = 0; r < 5; ++r) {
    int best_row = r, best_col = r;
    for (int i = r; i < 5; ++i)
      for (int j = r; j < 6; ++j)
        if (std::fabs(m[i][column[j]]) > std::fabs(m[best_row][column[best_col]])) best_row = i, best_col = j;
    const double pivot = m[best_row][column[best_col]];
    if (!(std::fabs(pivot) > 1e-12)) return std::nullopt;
    std::swap(m[r], m[best_row]);
    std::swap(column[r], column[best_col]);
    for (int i = 0; i < 5; ++i) {
      if (i == r) continue;
      const double f = m[i][column[r]] / pivot;
      for (int j = 0; j < 6; ++j) m[i][j] -= f * m[r][j];
    }
  }
  // Rows now read x[column[r]] * m[r][column[r]] + x[column[5]] * m[r][column[5]] = 0.
  std::array<double, 6> x{};
  x[column[5]] = 1.0;
  for (int r = 0; r < 5; ++r) x[column[r]] = -m[r][column[5]] / m[r][column[r]];
  return x;
}

// The ellipse through five points, or none when the conic through them is no ellipse.
std::optional<PlaneCurve> ellipse_through(std::span<const std::array<double, 3>, 5> p) {
  // Taken about the first point and to a unit size, so that the conic's terms are of one order.
  const double ox = p[0][0], oy = p[0][1];
  double size = 0.0;
  for (const auto& q : p) size = std::max({size, std::fabs(q[0] - ox), std::fabs(q[1] - oy)});
  if (!(size > 0.0) || !std::isfinite(size)) return std::nullopt;
  std::array<std::array<double, 6>, 5> rows{};
  for (int i = 0; i < 5; ++i) {
    const double x = (p[i][0] - ox) / size, y = (p[i][1] - oy) / size;
    rows[i] = {x * x, x * y, y * y, x, y, 1.0};
  }
  const std::optional<std::array<double, 6>> conic = null_vector(rows);
  if (!conic) return std::nullopt;
  const auto [A, B, C, D, E, F] = *conic;
  const double det = 4.0 * A * C - B * B;
  if (!(det > 0.0)) return std::nullopt;
  const double x0 = (B * E - 2.0 * C * D) / det, y0 = (B * D - 2.0 * A * E) / det;
  const double f0 = A * x0 * x0 + B * x0 * y0 + C * y0 * y0 + D * x0 + E * y0 + F;
  // Eigenvalues of [[A, B/2], [B/2, C]]: the smaller gives the major axis.
  const double mean = (A + C) / 2.0, spread = std::hypot((A - C) / 2.0, B / 2.0);
  const double small = mean - spread * (mean > 0.0 ? 1.0 : -1.0), large = mean + spread * (mean > 0.0 ? 1.0 : -1.0);
  const double a2 = -f0 / small, b2 = -f0 / large;
  if (!(a2 > 0.0) || !(b2 > 0.0) || !std::isfinite(a2) || !std::isfinite(b2)) return std::nullopt;
  // The major axis: the eigenvector of the smaller eigenvalue.
  double vx = B / 2.0, vy = small - A;
  if (std::hypot(vx, vy) < std::hypot(small - C, B / 2.0)) vx = small - C, vy = B / 2.0;
  const double length = std::hypot(vx, vy);
  if (!(length > 0.0)) vx = 1.0, vy = 0.0;
  else vx /= length, vy /= length;
  PlaneCurve e{ox + x0 * size, oy + y0 * size, vx, vy, std::sqrt(a2) * size, std::sqrt(b2) * size};
  if (!(e.b > 0.0) || !std::isfinite(e.a)) return std::nullopt;
  return e;
}

// Whether a wire's snap points are the ones the conversion of an ELLIPSE (whole or an arc of it)
// records: its centre, with its quadrants or its ends. Other wires without curve records have no
// centre (polylines, meshes, shapes), or centres alone (the curved edges of a hatch's boundary, the
// arc of an arc-aligned text), so that a polygon whose corners lie on a circle is drawn as its sides.
bool has_ellipse_snap_points(const WireModel& w) {
  bool centre = false, on_the_curve = false;
  for (const SnapPoint& s : w.snap_pts) {
    centre = centre || s.kind == SnapPointKind::Center;
    on_the_curve = on_the_curve || s.kind == SnapPointKind::Quadrant || s.kind == SnapPointKind::Endpoint;
  }
  return centre && on_the_curve;
}

// Whether one of the wire's centre snap points is the centre of the ellipse found through its points.
bool centre_recorded(const WireModel& w, const PlaneCurve& ellipse, const CurvePlane& plane) {
  const std::array<double, 3> c = plane.world(ellipse.cx, ellipse.cy, 0.0);
  return std::any_of(w.snap_pts.begin(), w.snap_pts.end(), [&](const SnapPoint& s) {
    if (s.kind != SnapPointKind::Center) return false;
    if (!plane.tilted) return std::hypot(s.position[0] - ellipse.cx, s.position[1] - ellipse.cy) <= kOnTheCurve * ellipse.a;
    const std::array<double, 3> d{s.position[0] - c[0], s.position[1] - c[1], s.position[2] - c[2]};
    return std::sqrt(dot(d, d)) <= kOnTheCurve * ellipse.a;
  });
}

// An ELLIPSE entity's wire (it has no curve records): one run of points, samples of one ellipse (or
// circle) about the centre the conversion recorded among its snap points, its chords turning one way.
void sampled_ellipse(const WireModel& w, const CurvePlane& plane, std::vector<CurvePiece>& pieces) {
  const std::size_t n = w.points.size();
  if (n < 8 || !has_ellipse_snap_points(w)) return;
  double longest_square = 0.0;
  std::array<double, 2> before{};
  double sense = 0.0;
  std::array<double, 3> q{};
  for (std::size_t i = 0; i < n; ++i) {
    if (!finite_point(w.points[i])) return;
    const auto p = plane.points[i];
    if (i > 0) {
      const std::array<double, 2> along{p[0] - q[0], p[1] - q[1]};
      longest_square = std::max(longest_square, along[0] * along[0] + along[1] * along[1]);
      if (i > 1) {
        const double cross = before[0] * along[1] - before[1] * along[0];
        if (!std::isfinite(cross) || cross * sense < 0.0) return;
        if (sense == 0.0) sense = cross;
      }
      before = along;
    }
    q = p;
  }
  if (sense == 0.0) return;
  std::array<std::array<double, 3>, 5> five;
  for (std::size_t k = 0; k < 5; ++k) five[k] = plane.points[k * (n - 1) / 5];
  const std::optional<PlaneCurve> ellipse = ellipse_through(five);
  if (!ellipse || !centre_recorded(w, *ellipse, plane)) return;
  // The tightest bend of an ellipse is at the ends of its major axis, of radius b^2 / a.
  if (!(ellipse->b * plane.pixels_per_unit > kCurveDeviationPixels)) return;
  if (!chord_may_show(longest_square, ellipse->b * ellipse->b / ellipse->a, plane)) return;
  for (std::size_t i = 0; i < n; ++i)
    if (!(ellipse->off_curve(plane.points[i]) <= kOnTheCurve)) return;
  pieces.push_back({0, n - 1, *ellipse});
}

// Whether a wire of plain width may hold circles, arcs or ellipses: a circle record, or the snap
// points of an ELLIPSE's wire (no records, its centre with its quadrants or ends).
bool may_hold_circles_or_ellipses(const WireModel& w) {
  if (!w.taper_widths.empty() || w.world_width > 0.0f || w.points.size() < 3) return false;
  if (w.tangent_geoms.empty()) return has_ellipse_snap_points(w);
  return std::any_of(w.tangent_geoms.begin(), w.tangent_geoms.end(),
                     [](const WireTangentGeom& g) { return g.kind == WireTangentGeom::kCircle; });
}

// The most pixels a unit spans in this view in any direction of the world.
double view_stretch(const PlanScreenMap& map) {
  const double a = map.row_x[0] * map.row_x[0] + map.row_x[1] * map.row_x[1] + map.row_x[2] * map.row_x[2];
  const double c = map.row_y[0] * map.row_y[0] + map.row_y[1] * map.row_y[1] + map.row_y[2] * map.row_y[2];
  const double b = map.row_x[0] * map.row_y[0] + map.row_x[1] * map.row_y[1] + map.row_x[2] * map.row_y[2];
  return std::sqrt((a + c) / 2.0 + std::hypot((a - c) / 2.0, b));
}

// Whether a chord of the wire's circles may show in this view, told from its records and points alone
// before they are looked at closely: the wire's arcs are arcs of its records' circles, a chord's
// distance from its arc grows with its length and shrinks with the radius, and no chord is longer
// than the longest between neighbouring points (a thousandth is given for rounding).
// Most curves at the fit and beyond stop here.
bool circle_chords_may_show(const WireModel& w, const PlanScreenMap& map) {
  double smallest = INFINITY;
  for (const WireTangentGeom& g : w.tangent_geoms)
    if (g.kind == WireTangentGeom::kCircle) smallest = std::min(smallest, double{g.values[3]});
  if (!(smallest > 0.0) || !std::isfinite(smallest)) return true;
  double longest = 0.0;
  std::array<double, 3> a = exact_point(w, 0);
  for (std::size_t i = 1; i < w.points.size(); ++i) {
    const std::array<double, 3> b = exact_point(w, i);
    const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    const double d = dx * dx + dy * dy + dz * dz;
    if (d > longest) longest = d;  // a separator's NaN leaves it
    a = b;
  }
  const double half_square = longest / 4.0 * 1.001;
  const double radius = smallest * 0.999;
  if (!(half_square < radius * radius)) return true;
  const double sagitta = radius - std::sqrt(radius * radius - half_square);
  return sagitta * view_stretch(map) >= kSagittaMargin * kCurveDeviationPixels;
}

// The pieces of a wire on circles or ellipses whose stored chords may show in this view, in order,
// found in the plane of the wire's points (`plane`).
void curve_pieces(const WireModel& w, const PlanScreenMap& map, std::vector<CurvePiece>& pieces, CurvePlane& plane) {
  pieces.clear();
  if (!may_hold_circles_or_ellipses(w)) return;
  if (!w.tangent_geoms.empty() && !circle_chords_may_show(w, map)) return;
  thread_local std::vector<std::array<double, 3>> points;
  const std::optional<CurvePlane> found = curve_plane(w, map, points);
  if (!found) return;
  plane = *found;
  const auto circles = std::count_if(w.tangent_geoms.begin(), w.tangent_geoms.end(),
                                     [](const WireTangentGeom& g) { return g.kind == WireTangentGeom::kCircle; });
  if (w.tangent_geoms.empty()) {
    sampled_ellipse(w, plane, pieces);
  } else if (w.tangent_geoms.size() == 1 && circles == 1) {
    single_circle(w, plane, pieces);
  } else {
    bulge_arcs(w, plane, pieces);
  }
}

// A chord of a wire's spline samples that the view shows farther than the deviation from the
// spline: the chord from wire point `chord`, re-sampled in `parts` even steps of its parameter span.
struct SplineChord {
  std::size_t chord = 0;
  const WireSpline* spline = nullptr;
  double start = 0.0, span = 0.0, parts = 0.0;
};

// Whether wire point i is the spline's point at parameter t as this view shows it.
bool sample_on_spline(const WireModel& w, std::size_t i, const WireSpline& spline, double t, const PlanScreenMap& map) {
  const std::array<double, 3> p = spline.point_at(t), q = exact_point(w, i);
  const std::array<double, 3> d{p[0] - q[0], p[1] - q[1], p[2] - q[2]};
  const double dx = map.row_x[0] * d[0] + map.row_x[1] * d[1] + map.row_x[2] * d[2];
  const double dy = map.row_y[0] * d[0] + map.row_y[1] * d[1] + map.row_y[2] * d[2];
  return dx * dx + dy * dy <= kRefinedChordPixels * kRefinedChordPixels;
}

// The chords of the wire's splines that the view shows too far from them, in the wire's order. A chord
// of pieces t apart passes about t^2 as far from the curve, so that a chord `gap` pixels off is cut into
// sqrt(gap / kRefinedChordPixels) pieces. A chord whose ends are not the spline's points at their
// parameters (the points were changed since) is drawn as it is.
void spline_chords(const WireModel& w, const PlanScreenMap& map, std::vector<SplineChord>& out) {
  out.clear();
  if (w.splines.empty() || !w.taper_widths.empty() || w.world_width > 0.0f) return;
  const std::size_t n = w.points.size();
  for (const WireSpline& spline : w.splines) {
    const SplineSamples& samples = *spline.samples;
    const std::size_t count = samples.params.size();
    if (count < 2 || spline.first > n || count > n - spline.first) continue;
    const keelspan::Vector3& ex = spline.frame.x_axis;
    const keelspan::Vector3& ey = spline.frame.y_axis;
    // The most pixels a unit of the spline's plane spans in this view.
    const double scale = largest_stretch(map.row_x[0] * ex.x + map.row_x[1] * ex.y + map.row_x[2] * ex.z,
                                         map.row_x[0] * ey.x + map.row_x[1] * ey.y + map.row_x[2] * ey.z,
                                         map.row_y[0] * ex.x + map.row_y[1] * ex.y + map.row_y[2] * ex.z,
                                         map.row_y[0] * ey.x + map.row_y[1] * ey.y + map.row_y[2] * ey.z);
    if (!(double{samples.widest_gap} * scale > kCurveDeviationPixels) || !std::isfinite(scale)) continue;
    std::size_t matching = SIZE_MAX;  // the last wire point found on the spline
    for (std::size_t k = 0; k + 1 < count; ++k) {
      const double gap = double{samples.chord_gaps[k]} * scale;
      if (!(gap > kCurveDeviationPixels)) continue;
      const std::size_t i = spline.first + k;
      if (!finite_point(w.points[i]) || !finite_point(w.points[i + 1])) continue;
      if (matching != i && !sample_on_spline(w, i, spline, samples.params[k], map)) continue;
      if (!sample_on_spline(w, i + 1, spline, samples.params[k + 1], map)) continue;
      matching = i + 1;
      const double parts = std::ceil(std::sqrt(gap / kRefinedChordPixels));
      out.push_back({i, &spline, samples.params[k], samples.params[k + 1] - samples.params[k], parts});
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const SplineChord& a, const SplineChord& b) { return a.chord < b.chord; });
}

// Fills `out` and returns true when `w` has pieces on circles, ellipses or splines (at plain width)
// whose chords the view shows farther than half a pixel from the curve; otherwise `out` is not used
// and the wire is drawn from its own points.
bool refine_curve(const WireModel& w, const SegmentDistances& sd, const PlanScreenMap& map, RefinedCurve& out) {
  thread_local std::vector<CurvePiece> pieces;
  thread_local std::vector<SplineChord> spline_splits;
  CurvePlane plane;
  curve_pieces(w, map, pieces, plane);
  spline_chords(w, map, spline_splits);
  if (pieces.empty() && spline_splits.empty()) return false;
  for (CurvePiece& p : pieces)
    p.widest_turn = 2.0 * std::acos(1.0 - kRefinedChordPixels / (p.curve.a * plane.pixels_per_unit));
  const std::size_t n = w.points.size();
  // A stored chord is re-sampled when its distance from the curve exceeds the deviation; its
  // pieces, evenly spread over its turn, pass within kRefinedChordPixels of the curve.
  // The parts into which the chord from point i is re-sampled, with its curve (a circle or ellipse,
  // or a spline); none where it is drawn as stored.
  struct Split {
    const PlaneCurve* curve = nullptr;
    const WireSpline* spline = nullptr;
    double start = 0.0, turn = 0.0, parts = 0.0;
  };
  std::size_t piece = 0, spline_split = 0;
  const auto split_of = [&](std::size_t i) {
    Split s;
    while (spline_split < spline_splits.size() && spline_splits[spline_split].chord < i) ++spline_split;
    if (spline_split < spline_splits.size() && spline_splits[spline_split].chord == i) {
      const SplineChord& c = spline_splits[spline_split];
      if (c.parts > 1.0) return Split{nullptr, c.spline, c.start, c.span, c.parts};
    }
    while (piece < pieces.size() && pieces[piece].last <= i) ++piece;
    if (piece >= pieces.size() || pieces[piece].first > i) return s;
    if (!finite_point(w.points[i]) || !finite_point(w.points[i + 1])) return s;
    const PlaneCurve& c = pieces[piece].curve;
    const auto a = plane.points[i], b = plane.points[i + 1];
    const double start = c.parameter_of(a);
    double turn = c.parameter_of(b) - start;
    if (turn > std::numbers::pi) turn -= 2.0 * std::numbers::pi;
    if (turn <= -std::numbers::pi) turn += 2.0 * std::numbers::pi;
    const double parts = std::ceil(std::fabs(turn) / pieces[piece].widest_turn);
    if (!(c.chord_gap_pixels(start, turn, plane) > kCurveDeviationPixels) || !(parts > 1.0)) return s;
    return Split{&c, nullptr, start, turn, parts};
  };
  std::size_t total = n;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const Split s = split_of(i);
    if (s.curve || s.spline) total += static_cast<std::size_t>(std::min(s.parts, double(kMostRefinedPoints)));
    if (total > kMostRefinedPoints) return false;
  }
  if (total == n) return false;

  WireModel& f = out.wire;
  f.points.clear();
  f.points_low.clear();
  f.points.reserve(total);
  f.points_low.reserve(total);
  f.aabb = w.aabb;
  f.line_weight_px = w.line_weight_px;
  f.world_width = w.world_width;
  f.dash = WireDash{.pattern_length = w.dash->pattern_length};
  std::vector<float>& distances = out.distances.distances;
  distances.clear();
  distances.reserve(total);
  out.distances.align_end = sd.align_end;
  out.distances.align_total = sd.align_total;
  const auto push = [&](double x, double y, double z, float distance) {
    const SplitCoordinate sx = split_high_low(x), sy = split_high_low(y), sz = split_high_low(z);
    f.points.push_back({sx.high, sy.high, sz.high});
    f.points_low.push_back({sx.low, sy.low, sz.low});
    distances.push_back(distance);
  };
  piece = 0;
  spline_split = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const float d = i < sd.distances.size() ? sd.distances[i] : 0.0f;
    if (!finite_point(w.points[i])) {
      f.points.push_back(w.points[i]);
      f.points_low.push_back(low_of(w, i));
      distances.push_back(d);
      continue;
    }
    const auto a = exact_point(w, i);
    push(a[0], a[1], a[2], d);
    if (i + 1 >= n) continue;
    const Split s = split_of(i);
    if (!s.curve && !s.spline) continue;
    const float d_next = i + 1 < sd.distances.size() ? sd.distances[i + 1] : 0.0f;
    const auto count = static_cast<std::size_t>(s.parts);
    for (std::size_t k = 1; k < count; ++k) {
      const double t = static_cast<double>(k) / s.parts;
      const auto distance = static_cast<float>(double{d} + (double{d_next} - double{d}) * t);
      if (s.spline) {
        const auto q = s.spline->point_at(s.start + s.turn * t);
        push(q[0], q[1], q[2], distance);
        continue;
      }
      // The curve's points in the plane, placed in the world.
      const auto from = plane.points[i], to = plane.points[i + 1];
      const auto p = s.curve->at(s.start + s.turn * t);
      const auto q = plane.world(p[0], p[1], from[2] + (to[2] - from[2]) * t);
      push(q[0], q[1], q[2], distance);
    }
  }
  return true;
}

// The distances along a wire its instances carry. Only the fragments of a dashed wire read them: a
// continuous wire's instances carry zeros instead of lengths measured again at every change of scale.
void instance_distances(const WireModel& w, SegmentDistances& sd) {
  if (w.dash->pattern_length > 0.0f) {
    wire_segment_distances(w, sd);
  } else {
    sd.distances.assign(w.points.size(), 0.0f);
  }
}

}  // namespace

bool may_hold_refinable_curves(const WireModel& w) {
  if (!w.splines.empty() && w.taper_widths.empty() && !(w.world_width > 0.0f)) return true;
  return may_hold_circles_or_ellipses(w);
}

bool append_refined_curve_wire(const WireModel& w, std::uint32_t wire_id, const PlanScreenMap& map,
                               std::vector<IndexedWireInstance>& out) {
  if (!map.refine_curves || w.points.size() < 2) return false;
  thread_local SegmentDistances sd;
  instance_distances(w, sd);
  thread_local RefinedCurve refined;
  if (!refine_curve(w, sd, map, refined)) return false;
  const WireModel& drawn = refined.wire;
  for (std::size_t i = 0; i + 1 < drawn.points.size(); ++i)
    if (finite_point(drawn.points[i]) && finite_point(drawn.points[i + 1]))
      out.push_back(instance_of(drawn, refined.distances, i, i + 1, wire_id));
  return true;
}

std::optional<PlanScreenMap> plan_screen_map(const Mat4f& m, const std::array<double, 3>& eye, float width,
                                             float height, bool refine_curves) {
  if (!(width > 0.0f) || !(height > 0.0f)) return std::nullopt;
  for (const auto& column : m)
    for (const float v : column)
      if (!std::isfinite(v)) return std::nullopt;
  for (const double v : eye)
    if (!std::isfinite(v)) return std::nullopt;
  // Orthographic: the clip w of every point is the same.
  if (m[0][3] != 0.0f || m[1][3] != 0.0f || m[2][3] != 0.0f || m[3][3] == 0.0f) return std::nullopt;
  PlanScreenMap map;
  map.eye = eye;
  map.refine_curves = refine_curves;
  map.half_width = double{width} / 2.0;
  map.half_height = double{height} / 2.0;
  const double w = m[3][3];
  for (int c = 0; c < 4; ++c) {
    map.row_x[c] = double{m[c][0]} / w * map.half_width;
    map.row_y[c] = double{m[c][1]} / w * map.half_height;
  }
  map.pixels_per_unit = std::max(std::hypot(map.row_x[0], map.row_y[0]), std::hypot(map.row_x[1], map.row_y[1]));
  if (!std::isfinite(map.pixels_per_unit) || !(map.pixels_per_unit > 0.0)) return std::nullopt;
  // The larger singular value of the plane's 2 x 2 map; a plan view's equals its axes' scale.
  const double largest = largest_stretch(map.row_x[0], map.row_x[1], map.row_y[0], map.row_y[1]);
  map.oblique = std::isfinite(largest) && std::fabs(largest - map.pixels_per_unit) > kOneScale * map.pixels_per_unit;
  map.plane_pixels_per_unit = map.oblique ? std::max(largest, map.pixels_per_unit) : map.pixels_per_unit;
  return map;
}

ScaleAndDirection scale_and_direction(const PlanScreenMap& map) {
  return {map.row_x[0], map.row_x[1], map.row_x[2], map.row_y[0], map.row_y[1], map.row_y[2],
          map.refine_curves ? 1.0 : 0.0};
}

namespace {

// How far past its points a wire's pixels may reach.
double screen_pad(const WireModel& w, const PlanScreenMap& map) {
  const double world_half = w.world_width > 0.0f ? double{w.world_width} / 2.0 : 0.0;
  return std::max({double{w.line_weight_px} / 2.0, 0.5, world_half * map.pixels_per_unit}) + 2.0;
}

// The two ends of an instance's segment in the map's pixels.
std::pair<ScreenPoint, ScreenPoint> ends_on_screen(const IndexedWireInstance& inst, const PlanScreenMap& map) {
  const auto end = [&](const Point3f& p, const Point3f& low) {
    return to_screen(map, double{p[0]} + double{low[0]}, double{p[1]} + double{low[1]}, double{p[2]} + double{low[2]});
  };
  return {end(inst.pos_a, inst.pos_a_low), end(inst.pos_b, inst.pos_b_low)};
}

// The instances of `from` whose segment, grown by its wire's pad, meets the screen box (map
// coordinates: min x, min y, max x, max y).
void keep_reaching(std::span<const IndexedWireInstance> from, std::span<const WireModel* const> wires,
                   const PlanScreenMap& map, const std::array<double, 4>& box, std::vector<IndexedWireInstance>& out) {
  for (const IndexedWireInstance& inst : from) {
    const double pad = inst.wire_id < wires.size() ? screen_pad(*wires[inst.wire_id], map) : 0.0;
    const auto [a, b] = ends_on_screen(inst, map);
    // A non-finite end keeps the instance.
    const bool misses = std::max(a[0], b[0]) + pad < box[0] || std::min(a[0], b[0]) - pad > box[2] ||
                        std::max(a[1], b[1]) + pad < box[1] || std::min(a[1], b[1]) - pad > box[3];
    if (!misses) out.push_back(inst);
  }
}

// Whether a point record's centre lies inside the view by a margin: the driver drops a point whose
// centre is outside, however far its square reaches in, where the segment's quad would show its part.
bool point_centre_inside(const IndexedWireInstance& inst, const PlanScreenMap& map) {
  constexpr double kMargin = 0.5;
  const auto [a, b] = ends_on_screen(inst, map);
  const double x = (a[0] + b[0]) / 2.0, y = (a[1] + b[1]) / 2.0;
  return std::abs(x) < map.half_width - kMargin && std::abs(y) < map.half_height - kMargin;
}

// Whether a run's box lies inside the view by a margin, so that every point of it does.
bool run_inside_view(const ItemBox& box, const PlanScreenMap& map) {
  if (!usable_box(box)) return false;
  constexpr double kMargin = 1.0;
  for (int corner = 0; corner < 4; ++corner) {
    const ScreenPoint s = to_screen(map, (corner & 1) ? double{box[2]} : double{box[0]},
                                    (corner & 2) ? double{box[3]} : double{box[1]}, map.eye[2]);
    if (!(std::abs(s[0]) < map.half_width - kMargin && std::abs(s[1]) < map.half_height - kMargin)) return false;
  }
  return true;
}

}  // namespace

std::uint32_t append_reduced_wire(const WireModel& w, std::uint32_t wire_id, const PlanScreenMap& map,
                                  std::vector<IndexedWireInstance>& out, ScreenEdges edges,
                                  std::vector<IndexedWireInstance>* points, std::vector<PointEnds>* point_ends) {
  const bool cull = edges == ScreenEdges::Cull;
  const std::size_t n = w.points.size();
  if (n < 2) return 0;
  const double world_half = w.world_width > 0.0f ? double{w.world_width} / 2.0 : 0.0;
  const double pad = screen_pad(w, map);
  const auto& b = w.aabb;
  const bool bounded = std::isfinite(b[0]) && std::isfinite(b[1]) && std::isfinite(b[2]) && std::isfinite(b[3]) &&
                       b[0] <= b[2] && b[1] <= b[3];
  bool below_a_pixel = false;
  if (bounded) {
    double min_x = INFINITY, min_y = INFINITY, max_x = -INFINITY, max_y = -INFINITY;
    for (int corner = 0; corner < 4; ++corner) {
      const double x = (corner & 1) ? double{b[2]} + world_half : double{b[0]} - world_half;
      const double y = (corner & 2) ? double{b[3]} + world_half : double{b[1]} - world_half;
      const ScreenPoint s = to_screen(map, x, y, map.eye[2]);
      min_x = std::min(min_x, s[0]);
      max_x = std::max(max_x, s[0]);
      min_y = std::min(min_y, s[1]);
      max_y = std::max(max_y, s[1]);
    }
    if (cull && box_off_screen(map, min_x, min_y, max_x, max_y, pad)) return 0;
    below_a_pixel = std::max(max_x - min_x, max_y - min_y) < kWireLodPixels;
  }

  thread_local SegmentDistances sd;
  instance_distances(w, sd);
  const std::size_t before = out.size() + (points ? points->size() : 0);
  if (below_a_pixel) {
    // One instance over the drawn part of the wire: its pixel, with the dash phase of its length. The
    // drawn part runs from the first point of the first pair of finite points to the last point of the
    // last pair; the glyphs of small texts have dozens of points, so both are looked for from the ends.
    std::size_t first = 1;
    while (first < n && !(finite_point(w.points[first - 1]) && finite_point(w.points[first]))) ++first;
    if (first >= n) return 0;
    --first;
    std::size_t last = n - 1;
    while (!(finite_point(w.points[last - 1]) && finite_point(w.points[last]))) --last;
    const bool as_point = points && w.line_weight_px <= kWirePointMaxPixels;
    (as_point ? *points : out).push_back(instance_of(w, sd, first, last, wire_id));
    if (as_point && point_ends)
      point_ends->push_back({static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last)});
    return 1;
  }

  // A circle, arc or ellipse whose stored chords the view shows too far from the curve is drawn from
  // points on the curve instead; at the scales its chords serve, its own points are drawn.
  thread_local RefinedCurve refined;
  const bool curve_refined = map.refine_curves && refine_curve(w, sd, map, refined);
  const WireModel& drawn = curve_refined ? refined.wire : w;
  const SegmentDistances& drawn_distances = curve_refined ? refined.distances : sd;
  const std::size_t drawn_count = drawn.points.size();

  // A chain: finite points in order, also across a break whose jump is shorter than a pixel (the
  // contours of a glyph a pixel high), since drawing the jump covers no pixel the two sides leave out.
  thread_local std::vector<ScreenPoint> screen;
  thread_local std::vector<std::size_t> chain;
  std::size_t i = 0;
  while (i < drawn_count) {
    if (!finite_point(drawn.points[i])) {
      ++i;
      continue;
    }
    screen.clear();
    chain.clear();
    std::size_t k = i;
    while (k < drawn_count) {
      if (finite_point(drawn.points[k])) {
        screen.push_back(point_on_screen(map, drawn, k));
        chain.push_back(k);
        ++k;
        continue;
      }
      std::size_t next = k;
      while (next < drawn_count && !finite_point(drawn.points[next])) ++next;
      if (next == drawn_count) break;
      const ScreenPoint s = point_on_screen(map, drawn, next);
      const double dx = s[0] - screen.back()[0], dy = s[1] - screen.back()[1];
      if (!(dx * dx + dy * dy < kWireLodPixels * kWireLodPixels)) break;
      k = next;
    }
    i = k;
    // Each emitted segment ends at the last point from which every point it skips lies within
    // kWireLodDeviation of it; a refined curve's pieces are drawn as they are, since merging them
    // would take the drawn chords that much farther from the curve.
    std::size_t anchor = 0;
    while (anchor + 1 < chain.size()) {
      const std::size_t reach = curve_refined ? anchor + 1 : chord_reach(screen, anchor, chain.size());
      const ScreenPoint a = screen[anchor], b = screen[reach];
      if (!cull || !box_off_screen(map, std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[0], b[0]),
                                   std::max(a[1], b[1]), pad)) {
        const IndexedWireInstance inst = instance_of(drawn, drawn_distances, chain[anchor], chain[reach], wire_id);
        const double longest = kWirePointSegmentWidths * 2.0 * point_half_width(drawn, inst, map);
        const bool as_point =
            points && inst.taper_ratio[0] == inst.taper_ratio[1] && length_at_most(b[0] - a[0], b[1] - a[1], longest);
        (as_point ? *points : out).push_back(inst);
        if (as_point && point_ends)
          point_ends->push_back(curve_refined ? PointEnds{}
                                              : PointEnds{static_cast<std::uint32_t>(chain[anchor]),
                                                          static_cast<std::uint32_t>(chain[reach])});
      }
      anchor = reach;
    }
  }
  return static_cast<std::uint32_t>(out.size() + (points ? points->size() : 0) - before);
}

WireLodSource WireLodSource::prepare(std::array<std::vector<const WireModel*>, 2> sets,
                                     const DrawDepthTable& draw_depths) {
  WireLodSource source;
  for (std::size_t s = 0; s < 2; ++s) {
    Set& set = source.sets[s];
    set.wires = std::move(sets[s]);
    const std::size_t count = set.wires.size();
    if (count == 0) continue;
    const bool face_pass = s == 1;
    // Where the runs start, found on the pool: a large drawing compares hundreds of thousands of names.
    std::vector<std::uint8_t> run_starts(count, 0);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, 4096), [&](const tbb::blocked_range<std::size_t>& r) {
      for (std::size_t i = r.begin(); i != r.end(); ++i)
        run_starts[i] = i == 0 || set.wires[i]->name != set.wires[i - 1]->name ? 1 : 0;
    });
    for (std::size_t start = 0; start < count;) {
      std::size_t end = start + 1;
      while (end < count && !run_starts[end]) ++end;
      set.runs.emplace_back(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end));
      start = end;
    }
    set.constants.resize(count);
    std::vector<std::uint32_t> segments(count);
    std::vector<std::pair<std::uint64_t, ItemBox>> items(set.runs.size());
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, set.runs.size(), 256), [&](const tbb::blocked_range<std::size_t>& r) {
      DrawDepthCursor depths(draw_depths);
      SegmentDistances sd;
      for (std::size_t k = r.begin(); k != r.end(); ++k) {
        const auto [first, last] = set.runs[k];
        items[k] = {k, wire_run_box(WireRefs(set.wires).subspan(first, last - first))};
        for (std::size_t i = first; i < last; ++i) {
          const WireModel& w = *set.wires[i];
          const bool aligned = wire_pattern_may_align(w);
          if (aligned) wire_segment_distances(w, sd);
          set.constants[i] = wire_constants(w, aligned ? sd : SegmentDistances{}, w.color,
                                            face_pass ? face_pass_draw_depth(w, depths) : depths.depth(w));
          segments[i] = count_drawable_segments(w);
        }
      }
    });
    set.run_boxes.resize(items.size());
    for (std::size_t k = 0; k < items.size(); ++k) set.run_boxes[k] = items[k].second;
    for (const std::uint32_t c : segments) source.full_instances += c;
    set.index = WireBoxIndex::build(items);
  }
  return source;
}

std::optional<WireLod> WireLod::build(gpu::Device& device, std::shared_ptr<const std::vector<WireModel>> owner,
                                      std::array<std::vector<const WireModel*>, 2> sets,
                                      const DrawDepthTable& draw_depths, const gpu::BindGroupLayoutRef& storage_layout,
                                      const gpu::BindGroupLayoutRef& pull_layout) {
  if (!storage_layout || !pull_layout) return std::nullopt;
  return build(device, std::move(owner), WireLodSource::prepare(std::move(sets), draw_depths), storage_layout,
               pull_layout);
}

std::optional<WireLod> WireLod::build(gpu::Device& device, std::shared_ptr<const std::vector<WireModel>> owner,
                                      WireLodSource source, const gpu::BindGroupLayoutRef& storage_layout,
                                      const gpu::BindGroupLayoutRef& pull_layout) {
  if (!storage_layout || !pull_layout) return std::nullopt;
  const std::uint64_t binding_limit = device.limits().max_storage_buffer_binding_size;
  if (binding_limit < sizeof(IndexedWireInstance)) return std::nullopt;
  WireLod lod;
  lod.owner_ = std::move(owner);
  lod.pull_layout_ = pull_layout;
  lod.full_instances_ = source.full_instances;
  for (std::size_t s = 0; s < 2; ++s) {
    WireLodSource::Set& from = source.sets[s];
    Set& set = lod.sets_[s];
    const std::size_t count = from.wires.size();
    if (count >= kMaxWireConsts || count * sizeof(WireConst) > binding_limit) return std::nullopt;
    set.wires = std::move(from.wires);
    set.runs = std::move(from.runs);
    set.run_boxes = std::move(from.run_boxes);
    set.index = std::move(from.index);
    if (count == 0) continue;
    set.constants = device.create_buffer({"wire_lod.cbuf", from.constants.size() * sizeof(WireConst), gpu::BufferUsage::Storage},
                                         gpu::as_bytes_of(from.constants));
    set.constants_group =
        device.create_bind_group("wire_lod.const.bg", storage_layout, {{0, set.constants, 0, 0, nullptr, nullptr}});
  }
  return lod;
}

bool WireLod::keeps_reductions_of(const PlanScreenMap& map) const {
  return kept_.linear == scale_and_direction(map);
}

namespace {

// Makes a block hold `total` items: kept while they fit it with at most half as much again to spare.
template <class T>
void refit_block(std::vector<T>& block, std::size_t total) {
  if (block.capacity() < total || block.capacity() - total > total / 2) {
    block = {};
    block.reserve(total);
  }
  block.clear();
}

}  // namespace

void WireLod::PackedRun::pack(const RunLists& lists) {
  std::size_t total = 0;
  for (const std::vector<IndexedWireInstance>& l : lists) total += l.size();
  refit_block(instances, total);
  points = {};
  for (std::size_t l = 0; l < kLists; ++l) {
    instances.insert(instances.end(), lists[l].begin(), lists[l].end());
    ends[l] = static_cast<std::uint32_t>(instances.size());
  }
}

void WireLod::PackedRun::pack_kept(const RunLists& lists, const RunPointEnds& point_ends) {
  const std::size_t segments = lists[kSegments].size() + lists[kDashedSegments].size();
  const std::size_t point_count = lists[kPoints].size() + lists[kDashedPoints].size();
  std::size_t whole_points = 0;
  for (const std::vector<PointEnds>& list : point_ends)
    for (const PointEnds& e : list) whole_points += e.a == PointEnds::kNotOwnPoints ? 1 : 0;
  refit_block(instances, segments + whole_points);
  refit_block(points, point_count);
  for (std::size_t l = 0; l < kLists; ++l) {
    if (l < kPoints) {
      instances.insert(instances.end(), lists[l].begin(), lists[l].end());
    } else {
      const std::vector<IndexedWireInstance>& list = lists[l];
      const std::vector<PointEnds>& list_ends = point_ends[l - kPoints];
      for (std::size_t i = 0; i < list.size(); ++i) {
        const IndexedWireInstance& inst = list[i];
        if (list_ends[i].a == PointEnds::kNotOwnPoints) {
          points.push_back({inst.wire_id, PointEnds::kNotOwnPoints, static_cast<std::uint32_t>(instances.size()), 0.0f, 0.0f});
          instances.push_back(inst);
        } else {
          points.push_back({inst.wire_id, list_ends[i].a, list_ends[i].b, inst.distance_a, inst.distance_b});
        }
      }
    }
    ends[l] = static_cast<std::uint32_t>(l < kPoints ? instances.size() : segments + points.size());
  }
  // A run without points is stored as one reduced for a view alone.
  if (points.empty()) points = {};
}

IndexedWireInstance WireLod::PackedRun::kept_point(const KeptPoint& p, std::span<const WireModel* const> wires) const {
  if (p.a == PointEnds::kNotOwnPoints) return instances[p.b];
  return instance_between(*wires[p.wire_id], p.a, p.b, p.distance_a, p.distance_b, p.wire_id);
}

std::span<const IndexedWireInstance> WireLod::PackedRun::view(List l, std::span<const WireModel* const> wires,
                                                              std::vector<IndexedWireInstance>& made) const {
  const std::uint32_t begin = l == 0 ? 0 : ends[l - 1];
  if (!kept_points(l)) return std::span<const IndexedWireInstance>(instances).subspan(begin, ends[l] - begin);
  made.resize(size(l));
  write(l, 0, made.size(), wires, reinterpret_cast<std::byte*>(made.data()));
  return made;
}

void WireLod::PackedRun::write(List l, std::size_t from, std::size_t count, std::span<const WireModel* const> wires,
                               std::byte* out) const {
  const std::size_t begin = (l == 0 ? 0 : ends[l - 1]) + from;
  if (!kept_points(l)) {
    std::memcpy(out, instances.data() + begin, count * sizeof(IndexedWireInstance));
    return;
  }
  const std::size_t first = begin - ends[kDashedSegments];
  for (std::size_t i = 0; i < count; ++i) {
    const IndexedWireInstance inst = kept_point(points[first + i], wires);
    std::memcpy(out + i * sizeof(IndexedWireInstance), &inst, sizeof inst);
  }
}

void WireLod::draw_edge_points_as_segments(RunLists& lists, const PlanScreenMap& map) {
  for (const auto& [from, to] : {std::pair{kPoints, kSegments}, std::pair{kDashedPoints, kDashedSegments}}) {
    std::vector<IndexedWireInstance>& points = lists[from];
    const auto outside = std::stable_partition(points.begin(), points.end(),
                                               [&](const IndexedWireInstance& p) { return point_centre_inside(p, map); });
    lists[to].insert(lists[to].end(), outside, points.end());
    points.erase(outside, points.end());
  }
}

void WireLod::reduce_run(const Set& set, std::pair<std::uint32_t, std::uint32_t> run, bool main_set,
                         const PlanScreenMap& map, ScreenEdges edges, RunLists& out, RunPointEnds* point_ends) {
  // The face-pass set draws black edges in shaded views, which points do not: segments only.
  const bool with_points = main_set && edges == ScreenEdges::Keep;
  for (std::uint32_t i = run.first; i < run.second; ++i) {
    const WireModel& w = *set.wires[i];
    const bool dashed = !main_set || w.dash->pattern_length > 0.0f;
    append_reduced_wire(w, i, map, out[dashed ? kDashedSegments : kSegments], edges,
                        with_points ? &out[dashed ? kDashedPoints : kPoints] : nullptr,
                        with_points && point_ends ? &(*point_ends)[dashed ? 1 : 0] : nullptr);
  }
}

std::vector<WireRunBuffer> WireLod::reduced_records(gpu::Device& device, const PlanScreenMap& map,
                                                    const std::array<double, 4>& rect, std::uint64_t* instances,
                                                    std::uint64_t* point_instances,
                                                    const std::optional<std::array<double, 4>>& area) {
  // The area in the map's coordinates: origin at the viewport centre, y up.
  const std::optional<std::array<double, 4>> reach_box =
      area ? std::optional(std::array<double, 4>{(*area)[0] - map.half_width, map.half_height - (*area)[3],
                                                 (*area)[2] - map.half_width, map.half_height - (*area)[1]})
           : std::nullopt;
  // Reductions of whole runs depend only on the scale and direction of the view: a pan reuses them.
  // A new scale marks them all undone; each keeps its block for the next reduction to fill, which saves a
  // large drawing hundreds of thousands of frees and allocations at every wheel notch. The blocks of the
  // runs the new view leaves out go once it is reduced.
  const bool new_scale = !keeps_reductions_of(map);
  if (new_scale) {
    kept_.linear = scale_and_direction(map);
    for (std::size_t s = 0; s < 2; ++s) {
      kept_.runs[s].resize(sets_[s].runs.size());
      kept_.done[s].assign(sets_[s].runs.size(), 0);
    }
  }
  // A run wider than the view is reduced anew for each view, its off-screen segments left out.
  const double view_span = 2.0 * std::max(map.half_width, map.half_height);
  std::vector<WireRunBuffer> out;
  std::uint64_t total_all = 0, total_points = 0;
  double reduce_ms = 0.0, upload_ms = 0.0;
  const bool timed = zaruziru::perf_enabled();
  for (std::size_t s = 0; s < 2; ++s) {
    const Set& set = sets_[s];
    if (set.wires.empty()) continue;
    // The runs in view, in list order (drawing order): marked, then read out in order, which takes
    // one pass where a sort of half a million ids takes tens of milliseconds.
    std::vector<std::uint8_t> in_view(set.runs.size(), 0);
    if (set.index.tree)
      for (const std::uint64_t run : set.index.tree->query_rect(rect)) in_view[run] = 1;
    for (const std::uint64_t run : set.index.unbounded) in_view[run] = 1;
    std::vector<std::uint64_t> found;
    found.reserve(static_cast<std::size_t>(std::count(in_view.begin(), in_view.end(), std::uint8_t{1})));
    for (std::size_t run = 0; run < in_view.size(); ++run)
      if (in_view[run]) found.push_back(run);
    std::vector<PackedRun>& kept = kept_.runs[s];
    std::vector<std::uint8_t>& done = kept_.done[s];
    // A run's lists for this view alone (wide runs, and the part of a run that reaches into the area),
    // where they stand in for the kept ones; made only for the runs that have them, since the view of a
    // whole large drawing finds hundreds of thousands of runs, nearly all of which draw their kept lists.
    std::vector<std::unique_ptr<PackedRun>> per_view(found.size());
    std::array<std::vector<std::uint64_t>, kLists> offsets;
    for (std::vector<std::uint64_t>& o : offsets) o.assign(found.size() + 1, 0);
    const zaruziru::PerfTimer reduce_timer;
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, found.size(), 16), [&](const tbb::blocked_range<std::size_t>& r) {
      thread_local RunLists scratch, reaching;
      thread_local RunPointEnds scratch_ends;
      thread_local std::vector<IndexedWireInstance> made;
      const auto clear = [](RunLists& lists) {
        for (std::vector<IndexedWireInstance>& l : lists) l.clear();
      };
      for (std::size_t k = r.begin(); k != r.end(); ++k) {
        const std::size_t run = found[k];
        const ItemBox& box = set.run_boxes[run];
        const bool wide = !usable_box(box) ||
                          std::max(double{box[2]} - double{box[0]}, double{box[3]} - double{box[1]}) * map.pixels_per_unit >
                              view_span;
        const auto keep_reaching_lists = [&](const auto& list_of) {
          clear(reaching);
          for (std::size_t l = 0; l < kLists; ++l) keep_reaching(list_of(List(l)), set.wires, map, *reach_box, reaching[l]);
          draw_edge_points_as_segments(reaching, map);
          per_view[k] = std::make_unique<PackedRun>();
          per_view[k]->pack(reaching);
        };
        if (wide) {
          clear(scratch);
          reduce_run(set, set.runs[run], s == 0, map, ScreenEdges::Cull, scratch);
          if (reach_box)
            keep_reaching_lists([&](List l) { return std::span<const IndexedWireInstance>(scratch[l]); });
          else
            (per_view[k] = std::make_unique<PackedRun>())->pack(scratch);
        } else {
          if (!done[run]) {
            clear(scratch);
            for (std::vector<PointEnds>& e : scratch_ends) e.clear();
            reduce_run(set, set.runs[run], s == 0, map, ScreenEdges::Keep, scratch, &scratch_ends);
            kept[run].pack_kept(scratch, scratch_ends);
            done[run] = 1;
          }
          if (reach_box) {
            keep_reaching_lists([&](List l) { return kept[run].view(l, set.wires, made); });
          } else if (!run_inside_view(box, map) && (kept[run].size(kPoints) > 0 || kept[run].size(kDashedPoints) > 0)) {
            clear(scratch);
            for (std::size_t l = 0; l < kLists; ++l) {
              const std::span<const IndexedWireInstance> from = kept[run].view(List(l), set.wires, made);
              scratch[l].assign(from.begin(), from.end());
            }
            draw_edge_points_as_segments(scratch, map);
            (per_view[k] = std::make_unique<PackedRun>())->pack(scratch);
          }
        }
        const PackedRun& lists = per_view[k] ? *per_view[k] : kept[run];
        for (std::size_t l = 0; l < kLists; ++l) offsets[l][k + 1] = lists.size(List(l));
      }
    });
    if (timed) reduce_ms += reduce_timer.elapsed_ms();
    const zaruziru::PerfTimer upload_timer;
    for (std::size_t l = 0; l < kLists; ++l) {
      for (std::size_t k = 0; k < found.size(); ++k) offsets[l][k + 1] += offsets[l][k];
      const auto piece = [&](std::size_t k, std::size_t from, std::size_t count, std::byte* to) {
        (per_view[k] ? *per_view[k] : kept[found[k]]).write(List(l), from, count, set.wires, to);
      };
      const std::uint64_t drawn = upload_pieces(device, found.size(), offsets[l], piece, set, s == 1, List(l),
                                                area ? nullptr : &last_view_buffers_, out);
      total_all += drawn;
      if (l == kPoints || l == kDashedPoints) total_points += drawn;
    }
    if (timed) upload_ms += upload_timer.elapsed_ms();
  }
  if (new_scale) {
    for (std::size_t s = 0; s < 2; ++s) {
      std::vector<PackedRun>& kept = kept_.runs[s];
      const std::vector<std::uint8_t>& done = kept_.done[s];
      tbb::parallel_for(tbb::blocked_range<std::size_t>(0, kept.size(), 4096), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t run = r.begin(); run != r.end(); ++run)
          if (!done[run] && (kept[run].instances.capacity() > 0 || kept[run].points.capacity() > 0)) kept[run] = {};
      });
    }
  }
  // The records of an area stand beside the whole view's, whose buffers stay in use meanwhile.
  if (!area) {
    last_view_buffers_.clear();
    for (const WireRunBuffer& record : out) last_view_buffers_.push_back(record.instance_buffer);
  }
  if (timed && reduce_ms + upload_ms >= 1.0)
    zaruziru::perf_log(fmt::format("[perf] wire-lod-parts reduce={:.1f}ms upload={:.1f}ms records={}", reduce_ms, upload_ms,
                           out.size()));
  if (instances) *instances = total_all;
  if (point_instances) *point_instances = total_points;
  return out;
}

std::uint64_t WireLod::upload_pieces(gpu::Device& device, std::size_t pieces, std::span<const std::uint64_t> offsets,
                                     const PieceWriter& piece, const Set& set, bool face_pass, List list,
                                     std::vector<gpu::BufferRef>* spares, std::vector<WireRunBuffer>& out) const {
  const std::uint64_t total = offsets[pieces];
  const bool points = list == kPoints || list == kDashedPoints;
  const bool continuous = list == kSegments || list == kPoints;
  // Segment records are read as one storage binding each.
  const std::uint64_t per_chunk = std::min<std::uint64_t>(
      kMaxStorageInstances, device.limits().max_storage_buffer_binding_size / sizeof(IndexedWireInstance));
  const std::uint32_t usage = points ? gpu::BufferUsage::Vertex : gpu::BufferUsage::Storage;
  std::size_t refilled = 0;
  for (std::uint64_t chunk = 0; chunk < total;) {
    const std::uint64_t left = std::min<std::uint64_t>(per_chunk, total - chunk);
    // A buffer of the last view takes as much of the list as it holds; a new one the rest.
    gpu::BufferRef buffer = spares && refilled < kRefilledBuffersPerList
                                ? take_spare_buffer(*spares, usage, left * sizeof(IndexedWireInstance))
                                : nullptr;
    const std::uint64_t count = buffer ? std::min<std::uint64_t>(left, buffer->size() / sizeof(IndexedWireInstance)) : left;
    const std::uint64_t bytes = count * sizeof(IndexedWireInstance);
    const auto fill = [&](std::span<std::byte> target) {
      tbb::parallel_for(tbb::blocked_range<std::size_t>(0, pieces, 256), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t k = r.begin(); k != r.end(); ++k) {
          const std::uint64_t from = std::max(offsets[k], chunk);
          const std::uint64_t to = std::min(offsets[k + 1], chunk + count);
          if (from >= to) continue;
          piece(k, from - offsets[k], to - from, target.data() + (from - chunk) * sizeof(IndexedWireInstance));
        }
      });
    };
    if (buffer) {
      device.fill_buffer(*buffer, bytes, fill);
      ++refilled;
    } else {
      buffer = device.create_buffer_filled({points ? "wire_lod.points.ibuf" : "wire_lod.ibuf", bytes, usage}, bytes, fill);
    }
    chunk += count;
    if (points) {
      out.push_back({std::move(buffer), set.constants_group, 0, static_cast<std::uint32_t>(count), face_pass, true, false,
                     continuous});
      continue;
    }
    gpu::BindGroupRef group = device.create_bind_group(
        "wire_lod.pull.bg", pull_layout_, {{0, set.constants, 0, 0, nullptr, nullptr}, {1, buffer, 0, 0, nullptr, nullptr}});
    out.push_back({std::move(buffer), std::move(group), 0, static_cast<std::uint32_t>(count), face_pass, false, true,
                   continuous});
  }
  return total;
}

bool wire_lod_enabled() { return zaruziru::switch_on(zaruziru::Switch::WireLod, true); }

PreparedWireLodSource prepare_wire_lod_source(const std::shared_ptr<const std::vector<WireModel>>& wires,
                                              const std::shared_ptr<const DrawDepthTable>& draw_depths) {
  WireParts parts = split_wire_parts(*wires);
  return {wires, draw_depths, WireLodSource::prepare({std::move(parts.plain), std::move(parts.filled)}, *draw_depths)};
}

namespace {

std::mutex offered_source_mutex;
std::optional<PreparedWireLodSource> offered_source;

}  // namespace

std::optional<WireLodSource> take_offered_wire_lod_source(const std::shared_ptr<const std::vector<WireModel>>& wires,
                                                          const DrawDepthTable& draw_depths) {
  std::optional<PreparedWireLodSource> spent;
  const std::lock_guard lock(offered_source_mutex);
  if (!offered_source) return std::nullopt;
  const std::shared_ptr<const std::vector<WireModel>> offered_wires = offered_source->wires.lock();
  const std::shared_ptr<const DrawDepthTable> offered_depths = offered_source->draw_depths.lock();
  const bool same_table = offered_depths.get() == &draw_depths;
  if (offered_wires && offered_depths && !same_table) return std::nullopt;
  spent = std::exchange(offered_source, std::nullopt);
  if (!offered_wires || !same_table || offered_wires != wires) return std::nullopt;
  return std::move(spent->source);
}

void offer_wire_lod_source(PreparedWireLodSource source) {
  std::optional<PreparedWireLodSource> previous;
  const std::lock_guard lock(offered_source_mutex);
  previous = std::exchange(offered_source, std::move(source));
}

}  // namespace vorn::pipeline
