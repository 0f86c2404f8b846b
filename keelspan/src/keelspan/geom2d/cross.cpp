/*
 * Intersects plane curves and uses the crossings to decide which points and which stretches of a
 * curve lie inside a region. curve2d_crossings proposes points, by formula for simple pairs and by
 * recursive halving with boxes for the rest, and may propose points beyond a curve's ends.
 * curve2d_intersections filters those through param_on_curve, sorts them along the first curve and
 * merges repeats. The region test counts such intersections along a probe ray, and
 * curve_inside_intervals cuts a curve at them and tests the middle of the parts.
 */
#include "keelspan/geom2d/cross.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "keelspan/geom2d/angles.hpp"

namespace keelspan {

namespace {

constexpr double kRangeSlack = 1e-9;
constexpr double kRangeEnd = 1.000000001;
// Compared with cross products of vectors that are not normalised here, so the limit depends on
// their lengths as well as on the angle between them.
constexpr double kParallel = 1e-10;
constexpr int kMaxPieceDepth = 40;
constexpr int kMaxRefineSteps = 40;

// An infinite line through o along d.
struct Straight {
  Vector2 o;
  Vector2 d;
};

// The ends are forgotten: a bounded line becomes infinite, and the surplus crossings are removed
// later by param_on_curve.
std::optional<Straight> as_straight(const Curve2d& c) {
  if (auto* l = c.get_if<Curve2d::Line>()) return Straight{l->start, l->end - l->start};
  if (auto* r = c.get_if<Curve2d::Ray>()) return Straight{r->origin, r->direction};
  if (auto* x = c.get_if<Curve2d::XLine>()) return Straight{x->origin, x->direction};
  return std::nullopt;
}

struct CircleShape {
  Vector2 center;
  double radius;
};

// An arc is treated as its full circle; points outside its sweep are likewise left for
// param_on_curve to reject.
std::optional<CircleShape> as_circle(const Curve2d& c) {
  if (auto* k = c.get_if<Curve2d::Circle>()) return CircleShape{k->center, k->radius};
  if (auto* a = c.get_if<Curve2d::Arc>()) return CircleShape{a->center, a->radius};
  return std::nullopt;
}

// Solves |o + t d - center| = r for t, in units of d rather than of length. From (-2, 0) along (1,
// 0) against the unit circle at the origin, disc is 4 and the roots are 1 and 3. A direction
// shorter than 1e-10 has no roots, and a nearly zero disc counts as one touching point.
std::vector<double> line_circle_roots(const Vector2& o, const Vector2& d, const Vector2& center, double r) {
  const double c = d.length_squared();
  if (c < 1e-20) return {};
  const Vector2 f = o - center;
  const double g = 2.0 * d.dot(f);
  const double disc = g * g - 4.0 * c * (f.length_squared() - r * r);
  if (disc < 0.0) return {};
  if (disc < 1e-14) return {-g / (2.0 * c)};
  const double root = std::sqrt(disc);
  return {(-g - root) / (2.0 * c), (-g + root) / (2.0 * c)};
}

std::vector<Vector2> line_ellipse_roots(const Vector2& o, const Vector2& d, const Curve2d::Ellipse& e) {
  if (std::abs(e.major_radius) < 1e-20 || std::abs(e.minor_radius) < 1e-20) return {};
  const Vector2 q = o - e.center;
  const Vector2& u = e.major_dir;
  // Coordinates along and across the major direction, divided by the radii, turn the ellipse into
  // a unit circle, given that major_dir has unit length. The rest is the line and circle equation
  // in that frame.
  const double uq = q.dot(u) / e.major_radius;
  const double du = d.dot(u) / e.major_radius;
  const double vq = u.cross(q) / e.minor_radius;
  const double dv = u.cross(d) / e.minor_radius;
  const double m = du * du + dv * dv;
  if (m < 1e-20) return {};
  const double k = 2.0 * (dv * vq + du * uq);
  const double disc = k * k - 4.0 * m * (uq * uq + vq * vq - 1.0);
  if (disc < 0.0) return {};
  std::vector<double> roots;
  if (disc < 1e-14) {
    roots = {-k / (2.0 * m)};
  } else {
    const double root = std::sqrt(disc);
    roots = {(-k - root) / (2.0 * m), (-k + root) / (2.0 * m)};
  }
  std::vector<Vector2> points;
  points.reserve(roots.size());
  // The root is converted to an angle and evaluated on the ellipse, so the result lies on the
  // ellipse even when the root is slightly rounded.
  for (double t : roots) points.push_back(ellipse_point(e, std::atan2(vq + t * dv, uq + t * du)));
  return points;
}

// Gives angles on the first circle. Concentric circles, identical ones included, give nothing
// because there is no centre line to measure along.
std::vector<double> circle_circle_angles(const Vector2& c1, double r1, const Vector2& c2, double r2) {
  const Vector2 v = c2 - c1;
  const double d = v.length();
  if (d < 1e-9 || d > r1 + r2 + 1e-9 || d < std::abs(r1 - r2) - 1e-9) return {};
  // f is the distance from c1 to the common chord and x is half that chord. Two circles of radius
  // 5 with centres 6 apart give f = 3 and x = 4.
  const double f = (d * d + r1 * r1 - r2 * r2) / (2.0 * d);
  const double x2 = r1 * r1 - f * f;
  if (x2 < 0.0) return {};
  const double x = std::sqrt(x2);
  const Vector2 along = c1 + v * (f / d);
  const Vector2 across = Vector2{v.y, -v.x} * (x / d);
  const Vector2 p1 = along + across;
  const Vector2 p2 = along - across;
  const double a1 = std::atan2(p1.y - c1.y, p1.x - c1.x);
  if (x < 1e-9) return {a1};
  return {a1, std::atan2(p2.y - c1.y, p2.x - c1.x)};
}

// Projects a point back and forth between the curves, starting at parameter t0 of a, until the gap
// is within tol. The result is a point of a.
std::optional<Vector2> refine_crossing(const Curve2d& a, const Curve2d& b, double t0, double tol) {
  Vector2 p = curve2d_point_at(a, t0);
  for (int i = 0; i < kMaxRefineSteps; ++i) {
    const Vector2 q = curve2d_point_at(b, curve2d_closest_param(b, p));
    const Vector2 next = curve2d_point_at(a, curve2d_closest_param(a, q));
    if ((q - next).length() <= tol) return next;
    // The point has stopped moving while the gap is still too wide, so the curves only come near
    // each other here. With tol 0.01 that means a move of at most 0.00001.
    if ((p - next).length() <= 0.001 * tol) return std::nullopt;
    p = next;
  }
  const Vector2 q = curve2d_point_at(b, curve2d_closest_param(b, p));
  const Vector2 back = curve2d_point_at(a, curve2d_closest_param(a, p));
  if ((back - q).length() <= tol) return p;
  return std::nullopt;
}

std::pair<CurvePiece, CurvePiece> split(const Curve2d& c, const CurvePiece& piece) {
  const double m = (piece.a + piece.b) * 0.5;
  return {CurvePiece::make(c, piece.a, m), CurvePiece::make(c, m, piece.b)};
}

void line_piece_crossings(const Straight& line, const Curve2d& line_curve, const Curve2d& c, const CurvePiece& piece,
                          double tol, int depth, std::vector<Vector2>& out) {
  const std::array<Vector2, 4> corners{piece.box_min, Vector2{piece.box_max.x, piece.box_min.y}, piece.box_max,
                                       Vector2{piece.box_min.x, piece.box_max.y}};
  bool all_positive = true, all_negative = true;
  for (const Vector2& k : corners) {
    // The sign tells the side of the line. Only a box strictly on one side is discarded; a corner
    // exactly on the line keeps the piece alive.
    const double side = line.d.cross(k - line.o);
    all_positive = all_positive && side > 0.0;
    all_negative = all_negative && side < 0.0;
  }
  if (all_positive || all_negative) return;
  // Halving goes on until the piece is flat within tol or has reached depth 40, after which its
  // chord stands in for it.
  if (depth <= kMaxPieceDepth - 1 && piece.deviation > tol) {
    auto [first, second] = split(c, piece);
    line_piece_crossings(line, line_curve, c, first, tol, depth + 1, out);
    line_piece_crossings(line, line_curve, c, second, tol, depth + 1, out);
    return;
  }
  const Vector2 e = piece.end - piece.start;
  const double denominator = line.d.cross(e);
  if (std::abs(denominator) < kParallel) return;
  // Fraction along the chord where it meets the line: for the x axis and a chord from (0, -1) to
  // (0, 3), s is 0.25. The slack below keeps a crossing at the joint of two halves; both may
  // report it, and curve2d_intersections merges the pair.
  const double s = -line.d.cross(piece.start - line.o) / denominator;
  if (s < -kRangeSlack || s > kRangeEnd) return;
  if (auto p = refine_crossing(c, line_curve, piece.a + s * (piece.b - piece.a), tol)) out.push_back(*p);
}

bool box_finite(const CurvePiece& p) {
  return std::isfinite(p.box_min.x) && std::isfinite(p.box_min.y) && std::isfinite(p.box_max.x) &&
         std::isfinite(p.box_max.y);
}

void piece_pair_crossings(const Curve2d& a, const CurvePiece& pa, const Curve2d& b, const CurvePiece& pb, double tol,
                          int depth, std::vector<Vector2>& out) {
  // A piece with non-finite points has no crossings; halving it would never tell its parts apart.
  if (!box_finite(pa) || !box_finite(pb)) return;
  if (pb.box_max.x < pa.box_min.x || pa.box_max.x < pb.box_min.x || pb.box_max.y < pa.box_min.y ||
      pa.box_max.y < pb.box_min.y) {
    return;
  }
  // The less flat piece is halved, since that shrinks the boxes soonest. Depth counts the halvings
  // of both pieces together, so 40 is a shared budget.
  if (depth < kMaxPieceDepth && !(pa.deviation <= tol && pb.deviation <= tol)) {
    if (pa.deviation >= pb.deviation) {
      auto [first, second] = split(a, pa);
      piece_pair_crossings(a, first, b, pb, tol, depth + 1, out);
      piece_pair_crossings(a, second, b, pb, tol, depth + 1, out);
    } else {
      auto [first, second] = split(b, pb);
      piece_pair_crossings(a, pa, b, first, tol, depth + 1, out);
      piece_pair_crossings(a, pa, b, second, tol, depth + 1, out);
    }
    return;
  }
  const Vector2 ea = pa.end - pa.start;
  const Vector2 eb = pb.end - pb.start;
  const double f = ea.cross(eb);
  if (std::abs(f) < kParallel) return;
  const Vector2 c = pb.start - pa.start;
  // g and h are the fractions along the chords of pa and pb at their meeting point. Both must be
  // in range, but only g is needed as the start for refining on a.
  const double g = c.cross(eb) / f;
  const double h = c.cross(ea) / f;
  if (g < -kRangeSlack || g > kRangeEnd || h < -kRangeSlack || h > kRangeEnd) return;
  if (auto p = refine_crossing(a, b, pa.a + g * (pa.b - pa.a), tol)) out.push_back(*p);
}

bool is_unbounded(const Curve2d& c) { return c.get_if<Curve2d::Ray>() || c.get_if<Curve2d::XLine>(); }

// Rust's total order of doubles: -NaN < -inf < ... < -0 < +0 < ... < inf < +NaN.
std::int64_t total_order_key(double v) {
  auto bits = std::bit_cast<std::int64_t>(v);
  // For negative values the mask flips every bit but the sign, which reverses their order: raw
  // bits would put -2 after -1. NaN gets a place too, so std::sort has a consistent order to work
  // with.
  return bits ^ static_cast<std::int64_t>(static_cast<std::uint64_t>(bits >> 63) >> 1);
}

}  // namespace

CurvePiece CurvePiece::make(const Curve2d& curve, double a, double b) {
  CurvePiece piece;
  piece.a = a;
  piece.b = b;
  piece.start = curve2d_point_at(curve, a);
  piece.end = curve2d_point_at(curve, b);
  const double h = b - a;
  // The quarter points measure how far the curve strays from its chord, which serves both as the
  // flatness test and as the margin of the box.
  const std::array<Vector2, 3> inner{curve2d_point_at(curve, a + h / 4.0), curve2d_point_at(curve, a + h / 2.0),
                                     curve2d_point_at(curve, a + 3.0 * h / 4.0)};
  const Vector2 chord = piece.end - piece.start;
  const double chord2 = chord.length_squared();
  double deviation = 0.0;
  for (const Vector2& q : inner) {
    double distance;
    // Start and end coincide, as for a full circle over 0 to 1, so there is no chord to project on
    // and the distance to the start is taken.
    if (chord2 < 1e-24) {
      distance = (q - piece.start).length();
    } else {
      const double t = std::clamp((q - piece.start).dot(chord) / chord2, 0.0, 1.0);
      distance = (q - (piece.start + chord * t)).length();
    }
    deviation = std::max(deviation, distance);
  }
  piece.deviation = deviation;
  Vector2 lo = piece.start, hi = piece.start;
  for (const Vector2& q : {piece.end, inner[0], inner[1], inner[2]}) {
    lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
    hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
  }
  // The margin allows for the curve going past its samples. A half circle of radius 1 from (1, 0)
  // to (-1, 0) deviates by 1, so its box spans -2 to 2 in x and -1 to 2 in y.
  piece.box_min = {lo.x - deviation, lo.y - deviation};
  piece.box_max = {hi.x + deviation, hi.y + deviation};
  return piece;
}

bool curve2d_is_closed(const Curve2d& curve) {
  if (curve.get_if<Curve2d::Circle>()) return true;
  // arc_sweep reports equal angles as a full turn, so an arc from 0 to 0 is closed.
  if (auto* a = curve.get_if<Curve2d::Arc>()) return std::abs(arc_sweep(a->start_angle, a->end_angle) - kTwoPi) < 1e-9;
  if (auto* e = curve.get_if<Curve2d::Ellipse>()) return std::abs(ellipse_span(*e) - kTwoPi) < 1e-9;
  if (auto* p = curve.get_if<Curve2d::Polyline>()) return p->closed;
  if (auto* n = curve.get_if<Curve2d::Nurbs>()) return n->curve.is_closed();
  return false;
}

// Points come in no promised order, may repeat and may lie beyond the ends of a curve. Callers
// that need true intersections go through curve2d_intersections.
std::vector<Vector2> curve2d_crossings(const Curve2d& a, const Curve2d& b, double tol) {
  const auto sa = as_straight(a), sb = as_straight(b);
  const auto ca = as_circle(a), cb = as_circle(b);
  if (sa && sb) {
    const double denominator = sa->d.cross(sb->d);
    if (std::abs(denominator) < kParallel) return {};
    const double s = (sb->o - sa->o).cross(sb->d) / denominator;
    return {sa->o + sa->d * s};
  }
  if ((sa && cb) || (ca && sb)) {
    const Straight& line = sa ? *sa : *sb;
    const CircleShape& circle = sa ? *cb : *ca;
    std::vector<Vector2> points;
    for (double t : line_circle_roots(line.o, line.d, circle.center, circle.radius)) points.push_back(line.o + line.d * t);
    return points;
  }
  const auto* ea = a.get_if<Curve2d::Ellipse>();
  const auto* eb = b.get_if<Curve2d::Ellipse>();
  if ((sa && eb) || (ea && sb)) {
    const Straight& line = sa ? *sa : *sb;
    return line_ellipse_roots(line.o, line.d, sa ? *eb : *ea);
  }
  if (ca && cb) {
    std::vector<Vector2> points;
    for (double angle : circle_circle_angles(ca->center, ca->radius, cb->center, cb->radius)) {
      points.push_back({ca->center.x + ca->radius * std::cos(angle), ca->center.y + ca->radius * std::sin(angle)});
    }
    return points;
  }
  const auto* pa = a.get_if<Curve2d::Polyline>();
  const auto* pb = b.get_if<Curve2d::Polyline>();
  if (pa || pb) {
    const Curve2d::Polyline& polyline = pa ? *pa : *pb;
    const Curve2d& other = pa ? b : a;
    std::vector<Vector2> points;
    // If the other curve is a polyline too, the recursive call takes it apart in turn. Points on
    // the extension of a segment are dropped later because they are farther than tol from the
    // polyline.
    for (const Curve2d& segment : polyline_segments(polyline.vertices, polyline.closed)) {
      auto more = curve2d_crossings(segment, other, tol);
      points.insert(points.end(), more.begin(), more.end());
    }
    return points;
  }
  std::vector<Vector2> points;
  const bool a_nurbs = a.get_if<Curve2d::Nurbs>() != nullptr;
  const bool b_nurbs = b.get_if<Curve2d::Nurbs>() != nullptr;
  if ((sa && b_nurbs) || (a_nurbs && sb)) {
    const Curve2d& line = sa ? a : b;
    const Curve2d& nurbs = sa ? b : a;
    // The line is passed in both forms: the straight one for the side tests, the curve for the
    // closest-point steps of the refinement.
    line_piece_crossings(sa ? *sa : *sb, line, nurbs, CurvePiece::make(nurbs, 0.0, 1.0), tol, 0, points);
    return points;
  }
  piece_pair_crossings(a, CurvePiece::make(a, 0.0, 1.0), b, CurvePiece::make(b, 0.0, 1.0), tol, 0, points);
  return points;
}

std::optional<double> param_on_curve(const Curve2d& curve, const Vector2& p, double tol) {
  const double t = curve2d_closest_param(curve, p);
  // A closed curve has no ends to overshoot, so only the distance test applies. A ray is limited
  // at its origin alone. The negated comparisons also reject a NaN parameter.
  if (!curve2d_is_closed(curve)) {
    if (curve.get_if<Curve2d::Ray>()) {
      if (!(t >= -kRangeSlack)) return std::nullopt;
    } else if (!curve.get_if<Curve2d::XLine>()) {
      if (!(t >= -kRangeSlack && t <= kRangeEnd)) return std::nullopt;
    }
  }
  if ((p - curve2d_point_at(curve, t)).length() > tol) return std::nullopt;
  if (is_unbounded(curve)) return t;
  // Removes the slack admitted above, so 1.0000000005 is returned as 1.
  return std::clamp(t, 0.0, 1.0);
}

std::vector<CurveIntersection> curve2d_intersections(const Curve2d& a, const Curve2d& b, double tol) {
  std::vector<CurveIntersection> records;
  for (const Vector2& p : curve2d_crossings(a, b, tol)) {
    auto ta = param_on_curve(a, p, tol);
    if (!ta) continue;
    auto tb = param_on_curve(b, p, tol);
    if (!tb) continue;
    records.push_back({p, *ta, *tb});
  }
  std::stable_sort(records.begin(), records.end(),
                   [](const CurveIntersection& x, const CurveIntersection& y) { return x.param_a < y.param_a; });
  std::vector<CurveIntersection> kept;
  kept.reserve(records.size());
  for (const CurveIntersection& r : records) {
    // Compares with the last kept point only. A place that curve a passes twice, with another
    // intersection in between, therefore stays in the list twice.
    if (!kept.empty() && (r.point - kept.back().point).length() <= tol) continue;
    kept.push_back(r);
  }
  return kept;
}

namespace {

constexpr std::array<Vector2, 4> kProbeDirections{
    Vector2{1.0, 0.0}, Vector2{0.52347, 0.85204}, Vector2{-0.7071067811865475, 0.7071067811865475},
    Vector2{0.31737, -0.94831}};

// The parity of the crossings of one probe ray; none when the ray passes an open curve's end or two
// crossings coincide, so that the count could be wrong.
std::optional<bool> probe_parity(std::span<const Curve2d> boundaries, const Curve2d& ray, double tol) {
  std::vector<Vector2> collected;
  for (const Curve2d& boundary : boundaries) {
    const bool closed = curve2d_is_closed(boundary);
    for (const CurveIntersection& x : curve2d_intersections(ray, boundary, tol)) {
      // Near an open curve's end the neighbouring boundary may report the same crossing again or
      // miss it, as when a ray hits the corner of a square made of four lines. The probe is
      // abandoned rather than guessed.
      if ((x.param_b <= 1e-6 || x.param_b >= 0.999999) && !closed) return std::nullopt;
      collected.push_back(x.point);
    }
  }
  std::vector<Vector2> accepted;
  accepted.reserve(collected.size());
  for (const Vector2& p : collected) {
    for (const Vector2& q : accepted) {
      if ((p - q).length() <= tol) return std::nullopt;
    }
    accepted.push_back(p);
  }
  // An odd count means inside. A point in a hole crosses the hole's edge and then the outer edge,
  // which makes 2 and so outside.
  return accepted.size() % 2 == 1;
}

}  // namespace

bool point_in_region(std::span<const Curve2d> boundaries, const Vector2& p, double tol) {
  if (boundaries.empty()) return false;
  for (const Curve2d& boundary : boundaries) {
    // Points on the boundary count as inside. Settling them first also means that no probe ray
    // starts on a boundary.
    if (curve2d_distance(boundary, p).distance <= tol) return true;
  }
  for (const Vector2& direction : kProbeDirections) {
    // The first direction with a clear count decides; the others are tried only after an undecided
    // probe. If all four stay undecided, the point counts as outside.
    if (auto inside = probe_parity(boundaries, Curve2d{Curve2d::Ray{p, direction}}, tol)) return *inside;
  }
  return false;
}

std::vector<std::pair<double, double>> curve_inside_intervals(std::span<const Curve2d> boundaries, const Curve2d& curve,
                                                              double tol) {
  std::vector<std::pair<double, double>> intervals;
  if (boundaries.empty()) return intervals;
  std::vector<double> params;
  for (const Curve2d& boundary : boundaries) {
    for (const CurveIntersection& x : curve2d_intersections(curve, boundary, tol)) params.push_back(x.param_a);
  }
  const bool unbounded = is_unbounded(curve);
  if (params.empty()) {
    // Without crossings the curve is wholly inside or wholly outside, so its middle speaks for all
    // of it. An unbounded curve yields nothing here.
    if (!unbounded && point_in_region(boundaries, curve2d_point_at(curve, 0.5), tol)) intervals.emplace_back(0.0, 1.0);
    return intervals;
  }
  // A ray or infinite line gets no artificial ends, so only the stretches between its first and
  // last crossing are examined.
  if (!unbounded) {
    params.push_back(0.0);
    params.push_back(1.0);
  }
  std::sort(params.begin(), params.end(),
            [](double x, double y) { return total_order_key(x) < total_order_key(y); });
  const Vector2 middle_tangent = curve2d_derivative(curve, 0.5);
  // Converts tol from a length to a parameter distance by the speed at the middle: speed 10 and
  // tol 0.01 give 0.001. A zero tangent would divide by zero, so tol is used as it is.
  const double e = middle_tangent.length_squared() > 0.0 ? tol / middle_tangent.length() : tol;
  std::vector<double> kept;
  kept.reserve(params.size());
  for (double t : params) {
    if (!kept.empty() && std::abs(t - kept.back()) <= e) continue;
    kept.push_back(t);
  }
  for (std::size_t i = 0; i + 1 < kept.size(); ++i) {
    const double t0 = kept[i], t1 = kept[i + 1];
    if (!point_in_region(boundaries, curve2d_point_at(curve, (t0 + t1) / 2.0), tol)) continue;
    // Two inside stretches that share a cut become one, as when the curve merely touches the
    // boundary: cuts at 0, 0.4 and 1 with both halves inside give the single interval 0 to 1.
    if (!intervals.empty() && std::abs(intervals.back().second - t0) <= e) {
      intervals.back().second = t1;
    } else {
      intervals.emplace_back(t0, t1);
    }
  }
  return intervals;
}

}  // namespace keelspan
