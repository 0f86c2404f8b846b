#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "keelspan/geom2d/angles.hpp"

namespace keelspan {

// The points of one sampled curve. budget_reached tells that the refinement stopped short because
// the entity's point budget ran out; the points still run from the curve's start to its end, but
// some pieces are coarser than the angle step asks.
template <class Point>
struct SampledPoints {
  std::vector<Point> points;
  bool budget_reached = false;
  // The pieces the adaptive refinement examined, for callers that share one allowance among the
  // curves of an entity.
  std::size_t piece_tests = 0;
};

// No cap beyond a curve's own allowance of piece tests.
inline constexpr std::size_t kAnyPieceTests = SIZE_MAX;

// Most points a single curve may sample into. Curves whose tangents vanish (coincident control
// points, zero-length ellipse axes) would otherwise split every piece to the depth limit.
inline constexpr std::size_t kMaxSamplePoints = std::size_t{1} << 22;

// Points one seed interval (a knot span, an ellipse) may take at an angle step: sixteen times a
// full turn's pieces, more than the depth-limited refinement of any interval whose tangent turns
// by at most a full turn needs, so that the points of a well-formed curve never change.
inline std::size_t interval_point_allowance(double step) {
  return 16 * static_cast<std::size_t>(segment_count(kTwoPi / angle_step_rule(step))) + 64;
}

// The point budget of one sampled entity: a cap per seed interval and one for the whole call.
// Every interval promised to come still gets its end point, so the output always reaches the
// curve's end; refusals are remembered in reached().
class PointBudget {
 public:
  PointBudget(std::size_t total, std::size_t per_interval) : total_(total), per_interval_(per_interval) {}

  // Marks the start of a seed interval when `used` points are out.
  void start_interval(std::size_t used) { interval_limit_ = used + per_interval_; }

  // A split of the current piece adds one point. `pending_here` pieces of this interval and
  // `pending_later` further intervals are promised one point each.
  bool allows_split(std::size_t used, std::size_t pending_here, std::size_t pending_later) {
    if (used + pending_here + 2 <= interval_limit_ && used + pending_here + pending_later + 2 <= total_) return true;
    reached_ = true;
    return false;
  }

  // How many pieces a run that wants `wanted` may take when `used` points are out and `pending`
  // further pieces must still follow (at least one).
  std::uint64_t pieces(std::uint64_t wanted, std::size_t used, std::size_t pending) {
    std::size_t room = total_ > used + pending ? total_ - used - pending : 0;
    if (wanted <= room) return wanted;
    reached_ = true;
    return std::max<std::size_t>(room, 1);
  }

  bool reached() const { return reached_; }

 private:
  std::size_t total_;
  std::size_t per_interval_;
  std::size_t interval_limit_ = 0;
  bool reached_ = false;
};

// The nine tangents at the eighths of a piece, each evaluated when first asked for.
template <class Tangent, class TangentAt>
class EighthTangents {
 public:
  EighthTangents(const TangentAt& tangent_at, double a, double b) : tangent_at_(tangent_at), a_(a), b_(b) {}

  const Tangent& tangent(std::size_t k) {
    fetch(k);
    return tangents_[k];
  }
  double length(std::size_t k) {
    fetch(k);
    return lengths_[k];
  }

 private:
  void fetch(std::size_t k) {
    if (known_ & (1u << k)) return;
    tangents_[k] = tangent_at_(a_ + (b_ - a_) * (static_cast<double>(k) / 8.0));
    lengths_[k] = tangents_[k].length();
    known_ |= 1u << k;
  }

  const TangentAt& tangent_at_;
  double a_, b_;
  std::array<Tangent, 9> tangents_{};
  std::array<double, 9> lengths_{};
  unsigned known_ = 0;
};

// The 36 pairs of the nine eighths, the widest apart first: a piece that turns too far is mostly told
// by the tangents at its ends, and the remaining ones need not be evaluated.
inline constexpr std::array<std::array<std::uint8_t, 2>, 36> kEighthPairs = [] {
  std::array<std::array<std::uint8_t, 2>, 36> pairs{};
  std::size_t n = 0;
  for (int gap = 8; gap >= 1; --gap) {
    for (int i = 0; i + gap <= 8; ++i) pairs[n++] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i + gap)};
  }
  return pairs;
}();

// Whether some pair of the nine tangents encloses an angle above `step`: the largest pairwise angle
// exceeds the step. A pair whose length product is not above the smallest normal double (or not
// finite) counts as a half turn; a NaN angle counts as nothing. The cosine alone decides wherever
// it lies clear of the step's cosine; the arc cosine is taken only near it.
template <class Tangent, class TangentAt>
bool tangent_turn_exceeds(EighthTangents<Tangent, TangentAt>& t, double step) {
  const bool half_turn_exceeds = kPi > step;
  const double cos_step = std::cos(step);
  constexpr double kMargin = 1e-12;
  for (const auto& [i, j] : kEighthPairs) {
    const double product = t.length(i) * t.length(j);
    if (!(product > kMinNormal) || !std::isfinite(product)) {
      if (half_turn_exceeds) return true;
      continue;
    }
    double c = t.tangent(i).dot(t.tangent(j)) / product;
    if (c < cos_step - kMargin) return true;
    if (c > cos_step + kMargin) continue;
    if (c < -1.0) c = -1.0;
    if (c > 1.0) c = 1.0;
    if (std::acos(c) > step) return true;
  }
  return false;
}

// The largest coordinate magnitude of a point; NaN when a coordinate is NaN.
template <class Point>
double largest_coordinate(const Point& p) {
  double m = std::max(std::abs(p.x), std::abs(p.y));
  if constexpr (requires { p.z; }) m = std::max(m, std::abs(p.z));
  if (std::isnan(p.x) || std::isnan(p.y)) return p.x + p.y;
  return m;
}

// A piece whose extent lies below this fraction of its coordinates' magnitude is finished whatever its
// tangents say: single precision, in which pictures are drawn, resolves about 2^-24 of a magnitude, and
// below 2^-30 the tangents of a curve far from the origin are mostly rounding noise, which turns
// further than any angle step. Without this floor such a piece would halve to the depth limit.
inline constexpr double kPieceResolution = 0x1p-30;
// The floor's part that does not scale, for curves whose coordinates are all (nearly) zero.
inline constexpr double kSmallestExtent = 0x1p-1000;

// Pieces one sampling may examine: twice the pieces of the minimum depth in each seed interval, four
// times a full turn's pieces at the step (at most 16,384 of them: finer steps than a full turn in
// that many pieces get what is left of the budget), and a margin for the cusps and ends where the
// tangent vanishes (each costs at most two pieces per depth level). A curve of ordinary shape is
// done well within it; past it the remaining pieces are finished as they stand and the budget
// counts as reached. This bounds the time of one sampled curve whatever its values: a few
// milliseconds at the usual steps, some tens at the finest.
inline std::size_t piece_test_allowance(std::size_t intervals, unsigned min_depth, double step) {
  const std::size_t per_interval = std::size_t{2} << std::min(min_depth, 16u);
  const std::uint64_t turn_pieces = std::min<std::uint64_t>(segment_count(kTwoPi / angle_step_rule(step)), 16384);
  return intervals * per_interval + 4 * static_cast<std::size_t>(turn_pieces) + 4096;
}

// Pieces one spline of the given degree may examine: twice the pieces of the minimum depth in each
// knot span, four times a full turn's pieces at the step but at most 512 of them, and a margin of
// 512 for cusps, all divided by how much more than a cubic's a point of the degree costs
// ((degree + 1)^2 / 16), and at least one a span. A spline's points and tangents cost tens of times
// an ellipse's (a cubic's piece about 18 microseconds in a sanitizer build): at the finest steps a
// spline of a few dozen knot spans would otherwise examine some 70,000 pieces, about a second for a
// 200-byte entity, and one of degree 28 fifty times as long; with this, such a spline costs some
// 30 milliseconds. At the usual steps a cubic of ordinary shape needs far fewer; finer steps than a
// 128th of a turn, and high degrees, get what is left of this.
// How many cubic spline pieces one piece of a spline of the degree costs: (degree + 1)^2 / 16, at least 1.
inline std::size_t spline_piece_cost(std::uint32_t degree) {
  const std::uint64_t order = std::min<std::uint64_t>(degree, 64) + 1;
  return static_cast<std::size_t>(std::max<std::uint64_t>(order * order / 16, 1));
}

inline constexpr std::uint64_t kSplineTurnPieces = 128;
inline constexpr std::size_t kSplineCuspMargin = 512;

inline std::size_t spline_piece_test_allowance(std::size_t intervals, unsigned min_depth, double step,
                                               std::uint32_t degree = 3) {
  const std::size_t per_interval = std::size_t{2} << std::min(min_depth, 16u);
  const std::uint64_t turn_pieces = std::min<std::uint64_t>(segment_count(kTwoPi / angle_step_rule(step)), kSplineTurnPieces);
  return std::max<std::size_t>(
      (intervals * per_interval + 4 * static_cast<std::size_t>(turn_pieces) + kSplineCuspMargin) / spline_piece_cost(degree),
      intervals);
}

// Cubic pieces the splines of one entity (the spline edges of a hatch) may examine together, given
// each one's knot spans: each the pieces of the minimum depth in its spans and four times a full
// turn's pieces at the step, but at most 64 of those, and one margin for them all. At the usual
// steps each spline gets what it would alone; at the finest, a few bytes per spline cannot buy a
// whole spline's allowance each.
inline std::size_t shared_spline_piece_test_allowance(std::span<const std::size_t> spans, unsigned min_depth, double step) {
  const std::size_t per_interval = std::size_t{2} << std::min(min_depth, 16u);
  const auto turn_pieces = static_cast<std::size_t>(
      std::min<std::uint64_t>(segment_count(kTwoPi / angle_step_rule(step)), kSplineTurnPieces / 2));
  std::size_t total = kSplineCuspMargin;
  for (const std::size_t n : spans) total += std::min(n, std::size_t{1} << 32) * per_interval + 4 * turn_pieces;
  return total;
}

// Refines each seed interval of a parametric curve until the tangent turns by at most the angle
// step within every piece: nine tangents at the eighths of a piece are compared pairwise, a piece
// that turns further is halved (at most 16 times), and the end of every accepted piece is appended.
// Pieces shallower than min_depth are halved whatever they turn. A piece is also finished when it
// cannot be refined: its extent (its length times its fastest tangent) lies below the resolution of
// its coordinates, or none of its tangents is a finite vector. The first point is the curve at the
// first seed. Within the point and piece budgets the result is that of the plain recursion for every
// curve whose pieces lie above that resolution.
template <class Point, class PointAt, class TangentAt>
class AdaptiveSampler {
 public:
  static constexpr unsigned kMaxDepth = 16;

  AdaptiveSampler(const PointAt& point_at, const TangentAt& tangent_at, double step, unsigned min_depth)
      : point_at_(point_at), tangent_at_(tangent_at), step_(angle_step_rule(step)), min_depth_(min_depth) {}

  // At most `most_piece_tests` pieces are examined besides the curve's own allowance.
  SampledPoints<Point> run(std::span<const double> seeds, std::size_t most_piece_tests = kAnyPieceTests) {
    SampledPoints<Point> out;
    if (seeds.empty()) return out;
    const std::size_t intervals = seeds.size() - 1;
    const std::size_t allowance = interval_point_allowance(step_);
    PointBudget budget(std::max(kMaxSamplePoints, intervals + 1), allowance);
    tests_left_ = std::min(piece_test_allowance(intervals, min_depth_, step_), most_piece_tests);
    const std::size_t tests_given = tests_left_;
    out.points.reserve(std::min({1 + expected_points(intervals), 1 + most_points(intervals, tests_given), kMaxSamplePoints}));
    out.points.push_back(point_at_(seeds[0]));
    start_magnitude_ = largest_coordinate(out.points.front());
    for (std::size_t i = 0; i < intervals; ++i) {
      budget.start_interval(out.points.size());
      subdivide(seeds[i], seeds[i + 1], 0, 0, intervals - 1 - i, budget, out.points);
    }
    out.budget_reached = budget.reached() || tests_spent_;
    out.piece_tests = tests_given - tests_left_;
    return out;
  }

 private:
  using Tangent = decltype(std::declval<const TangentAt&>()(0.0));

  // A first guess of the output, so that most curves fill one allocation: a single interval (an
  // ellipse) about two pieces per angle step of a full turn, knot spans four or more pieces each.
  std::size_t expected_points(std::size_t intervals) const {
    const std::size_t per_interval = std::size_t{1} << std::min(min_depth_, 8u);
    if (intervals == 1) return std::max<std::size_t>(per_interval, 2 * segment_count(kTwoPi / step_));
    return intervals * std::max<std::size_t>(per_interval, 4);
  }

  // The most points after the first that the intervals can give: each finished piece adds one, and
  // beyond the halvings of the minimum depth every halving costs one piece test. A guess far above
  // this (a nearly straight piece of a spline at the finest step) would reserve megabytes that are
  // never written.
  std::size_t most_points(std::size_t intervals, std::size_t piece_tests) const {
    const std::size_t per_interval = std::size_t{1} << std::min(min_depth_, kMaxDepth);
    if (piece_tests >= kMaxSamplePoints || intervals >= kMaxSamplePoints / per_interval) return kMaxSamplePoints;
    return std::min(intervals * per_interval + piece_tests, kMaxSamplePoints);
  }

  // Whether the piece from a to b, which starts at `start`, needs halving by the angle rule.
  bool needs_split(double a, double b, const Point& start) {
    if (tests_left_ == 0) {
      tests_spent_ = true;
      return false;
    }
    --tests_left_;
    EighthTangents<Tangent, TangentAt> tangents(tangent_at_, a, b);
    if (!tangent_turn_exceeds(tangents, step_)) return false;
    return !below_resolution(tangents, a, b, start);
  }

  // Whether the piece cannot be refined: no tangent is finite, or its extent lies below the floor.
  // The tangents the turn test read come first, so that a piece well above the floor costs nothing more.
  bool below_resolution(EighthTangents<Tangent, TangentAt>& tangents, double a, double b, const Point& start) {
    double magnitude = std::fmax(largest_coordinate(start), start_magnitude_);
    if (std::isnan(magnitude)) magnitude = 0.0;
    const double floor = (magnitude + kSmallestExtent) * kPieceResolution;
    const double width = std::abs(b - a);
    double fastest = 0.0;
    bool any_finite = false, any_not_finite = false;
    for (std::size_t k : {std::size_t{0}, std::size_t{8}, std::size_t{4}, std::size_t{2}, std::size_t{6},
                          std::size_t{1}, std::size_t{3}, std::size_t{5}, std::size_t{7}}) {
      const double length = tangents.length(k);
      if (!std::isfinite(length)) {
        any_not_finite = true;
        continue;
      }
      any_finite = true;
      fastest = std::max(fastest, length);
      if (width * fastest > floor) return false;
    }
    if (!any_finite) return true;
    return !any_not_finite;
  }

  void subdivide(double a, double b, unsigned depth, std::size_t pending_here, std::size_t pending_later,
                 PointBudget& budget, std::vector<Point>& out) {
    // The last point out is this piece's start: pieces are finished in parameter order.
    bool split = depth < kMaxDepth && (depth < min_depth_ || needs_split(a, b, out.back()));
    if (split && budget.allows_split(out.size(), pending_here, pending_later)) {
      double m = (a + b) / 2;
      subdivide(a, m, depth + 1, pending_here + 1, pending_later, budget, out);
      subdivide(m, b, depth + 1, pending_here, pending_later, budget, out);
      return;
    }
    out.push_back(point_at_(b));
  }

  const PointAt& point_at_;
  const TangentAt& tangent_at_;
  double step_;
  unsigned min_depth_;
  double start_magnitude_ = 0.0;
  std::size_t tests_left_ = 0;
  bool tests_spent_ = false;
};

// Adaptive sampling of a curve given by two callables (parameter -> point, parameter -> tangent).
template <class Point, class PointAt, class TangentAt>
SampledPoints<Point> sample_adaptive(const PointAt& point_at, const TangentAt& tangent_at, std::span<const double> seeds,
                                     double step, unsigned min_depth, std::size_t most_piece_tests = kAnyPieceTests) {
  return AdaptiveSampler<Point, PointAt, TangentAt>(point_at, tangent_at, step, min_depth).run(seeds, most_piece_tests);
}

}  // namespace keelspan
