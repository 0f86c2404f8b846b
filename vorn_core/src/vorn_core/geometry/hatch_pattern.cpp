/*
 * Generates the line segments of a pattern fill by laying families of parallel lines over the
 * boundary and keeping the parts inside it. The boundary is first turned into closed loops of
 * edges with a bounding box, which decides the line numbers to try for a family. Each line is then
 * intersected with all edges, and every inside interval is written whole or cut into dashes and
 * dots. One writer appends to a single output list, whose size limit is shared by all families and
 * ends the work early.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "keelspan/geom2d/cross.hpp"
#include "keelspan/geom2d/deviation.hpp"
#include "vorn_core/geometry/hatch_model.hpp"
#include "vorn_core/geometry/kernel_vectors.hpp"

namespace vorn {

namespace {

using keelspan::Curve2d;

constexpr double kRegionTolerance = 1e-6;
constexpr double kMinScale = 1e-6;
constexpr double kMinInterval = 1e-6;
constexpr std::int64_t kMaxLineSteps = 4096;  // 4097 lines a family
constexpr std::size_t kMaxSegments = 200000;
constexpr double kDegree = 0.017453292519943295;

// The box is meaningful only when there are edges; the caller returns on an empty edge list before
// using it.
struct Boundary {
  std::vector<Curve2d> edges;
  keelspan::Vector2 min;
  keelspan::Vector2 max;
};

// Each run of valid points is a loop of edges, closed unless its ends already meet.
Boundary boundary_edges(const HatchModel& hatch) {
  Boundary b;
  if (!hatch.boundary) return b;
  const keelspan::Vector2 origin{hatch.world_origin[0], hatch.world_origin[1]};
  std::optional<keelspan::Vector2> first, last;
  auto close_run = [&] {
    // A single-point run has equal ends and so yields no edge. Ends within 1e-6 in both
    // coordinates count as already joined.
    if (first && (std::abs(last->x - first->x) > 1e-6 || std::abs(last->y - first->y) > 1e-6)) {
      b.edges.push_back(Curve2d{Curve2d::Line{*last, *first}});
    }
    first.reset();
    last.reset();
  };
  for (const auto& point : *hatch.boundary) {
    if (std::isnan(point[0]) || std::isnan(point[1])) {
      close_run();
      continue;
    }
    // The origin is added in double precision, since the stored points are single-precision
    // offsets from it.
    const keelspan::Vector2 p = keelspan::Vector2{point[0], point[1]} + origin;
    if (last) {
      b.edges.push_back(Curve2d{Curve2d::Line{*last, p}});
    } else {
      first = p;
    }
    last = p;
  }
  // The last loop has no separator after it, so it must be closed here.
  close_run();
  b.min = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
  b.max = -b.min;
  for (const Curve2d& edge : b.edges) {
    const auto& line = std::get<Curve2d::Line>(edge.shape);
    for (const keelspan::Vector2& p : {line.start, line.end}) {
      b.min = {std::fmin(b.min.x, p.x), std::fmin(b.min.y, p.y)};
      b.max = {std::fmax(b.max.x, p.x), std::fmax(b.max.y, p.y)};
    }
  }
  return b;
}

keelspan::Vector2 rotated(const keelspan::Vector2& v, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {v.x * c - v.y * s, v.y * c + v.x * s};
}

// A line index as a count: NaN gives 0, values beyond the range saturate.
std::int64_t saturating_index(double x) {
  if (std::isnan(x)) return 0;
  // The limits are tested first because converting a double outside the integer's range is
  // undefined behaviour.
  if (x <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  if (x >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(x);
}

std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
  std::int64_t r;
  // Addition overflows only when both operands have the same sign, so the sign of b tells which
  // limit was passed.
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<std::int64_t>::max()
                                                     : std::numeric_limits<std::int64_t>::min();
  return r;
}

std::uint64_t saturating_count(double x) {
  // The negated test also sends NaN to 0.
  if (!(x > 0.0)) return 0;
  if (x >= 18446744073709551616.0) return UINT64_MAX;
  return static_cast<std::uint64_t>(x);
}

// Holds a reference to the caller's list, which must outlive the writer.
class PatternWriter {
 public:
  PatternWriter(std::vector<PatternSegment>& out, bool dots_as_points) : out_(out), dots_as_points_(dots_as_points) {}

  bool full_after_line() const { return out_.size() > kMaxSegments - 1; }
  bool full() const { return out_.size() >= kMaxSegments; }

  void line(const keelspan::Vector2& f, const keelspan::Vector2& d, double t1, double t2) {
    out_.push_back({to_document(f + d * t1), to_document(f + d * t2)});
  }

  // Cuts the inside interval (g, e) of the line F + t d into the family's dashes and dots. False
  // when the output is full.
  bool dashes(const keelspan::Vector2& f, const keelspan::Vector2& d, double g, double e, const std::vector<float>& dash,
              double scale, double pattern_length, double dot_half) {
    // Finds the last pattern start at or before g, counting from t = 0, so the dashes keep their
    // phase whatever the boundary cuts off. For g = 7 and a pattern length of 5, r is 2 and a is
    // 5; a dash of 3 then covers 5 to 8 and is clipped to 7 to 8.
    double r = std::fmod(g, pattern_length);
    // fmod keeps the sign of its first operand: g = -7 gives -2, corrected to 3, so that a starts
    // at -10.
    if (r < 0.0) r += pattern_length;
    double a = g - r;
    const std::uint64_t repeats = saturating_count(std::ceil((e - g) / pattern_length));
    const std::uint64_t n = dash.size();
    // Limits the steps so that the loop ends even if a stops growing, as when a length is lost in
    // rounding. Three repeats of two dashes give (3 + 2) * 2 + 8 = 18 steps; a product that would
    // overflow saturates instead.
    std::uint64_t bound = repeats > UINT64_MAX - 2 ? UINT64_MAX : repeats + 2;
    bound = (n != 0 && bound > (UINT64_MAX - 8) / n) ? UINT64_MAX : bound * n + 8;
    std::size_t index = 0;
    for (std::uint64_t step = 0; a < e && step < bound; ++step) {
      const double v = dash[index];
      const double length = std::abs(v) * scale;
      if (v > 0.0) {
        const double start = std::max(a, g), end = std::min(a + length, e);
        if (end > start) line(f, d, start, end);
      } else if (v == 0.0 && g - 1e-6 <= a && a <= e + 1e-6) {
        if (dots_as_points_) {
          line(f, d, a, a);
        } else {
          // A dot not drawn as a point becomes a short dash centred on a and clipped to the
          // interval.
          const double start = std::max(a - dot_half, g), end = std::min(a + dot_half, e);
          if (end > start) line(f, d, start, end);
        }
      }
      index = (index + 1) % dash.size();
      a += length;
      if (full()) return false;
    }
    return true;
  }

 private:
  std::vector<PatternSegment>& out_;
  bool dots_as_points_;
};

}  // namespace

std::vector<PatternSegment> hatch_pattern_segments(const HatchModel& hatch, bool dots_as_points) {
  std::vector<PatternSegment> out;
  const auto* pattern = std::get_if<HatchFillKind::Pattern>(&hatch.pattern.fill);
  if (!pattern || pattern->families.empty()) return out;
  const Boundary boundary = boundary_edges(hatch);
  if (boundary.edges.empty()) return out;
  const double tolerance = keelspan::DeviationTolerance::create(kRegionTolerance)->value();

  const double k_angle = hatch.angle_offset;
  // A zero, negative or NaN scale becomes the minimum, since fmax returns its other operand for
  // NaN.
  const double scale = std::fmax(hatch.scale, static_cast<float>(kMinScale));
  const keelspan::Vector2 origin{hatch.world_origin[0], hatch.world_origin[1]};
  const std::array<keelspan::Vector2, 4> corners{boundary.min, keelspan::Vector2{boundary.max.x, boundary.min.y},
                                                 boundary.max, keelspan::Vector2{boundary.min.x, boundary.max.y}};
  PatternWriter writer(out, dots_as_points);

  for (const PatFamily& family : pattern->families) {
    const double theta = static_cast<double>(family.angle_deg) * kDegree + k_angle;
    const keelspan::Vector2 d{std::cos(theta), std::sin(theta)};
    // The step is given relative to the line's direction, so it turns by the full angle, while the
    // base point below turns only by the fill's own rotation.
    const keelspan::Vector2 o = rotated({family.dx, family.dy}, theta) * scale;
    // The part of the step perpendicular to the lines. At 90 degrees with dx = 0, dy = 2 and scale
    // 1, the step is (-2, 0) and the spacing 2.
    const double spacing = std::cos(theta) * o.y - std::sin(theta) * o.x;
    // Lines that nearly coincide are skipped, which also protects the divisions by the spacing.
    if (std::abs(spacing) < 1e-6) continue;
    const keelspan::Vector2 base = rotated({family.x0, family.y0}, k_angle) * scale + origin;

    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const keelspan::Vector2& q : corners) {
      // The signed distance of a corner from the family's first line, as d has unit length.
      const double c = d.cross(q - base);
      lo = std::fmin(lo, c);
      hi = std::fmax(hi, c);
    }
    // One extra line is taken on either side against rounding. With distances from -3 to 10 and a
    // spacing of 2, the lines run from -3 to 6.
    const std::int64_t k1 = saturating_add(saturating_index(std::floor(lo / spacing)), -1);
    const std::int64_t k2 = saturating_add(saturating_index(std::ceil(hi / spacing)), 1);
    const std::int64_t k_first = std::min(k1, k2);
    std::int64_t k_last = std::max(k1, k2);
    // The unsigned subtraction gives the true difference even where a signed one would overflow.
    // Lines beyond the limit are not drawn.
    if (static_cast<std::uint64_t>(k_last) - static_cast<std::uint64_t>(k_first) > kMaxLineSteps) {
      k_last = k_first + kMaxLineSteps;
    }

    double dash_sum = 0.0;
    for (float v : family.dashes) dash_sum += std::abs(static_cast<double>(v));
    const double pattern_length = scale * dash_sum;
    // A pattern with practically no length is drawn as continuous lines, because the dash cutting
    // divides by that length.
    const bool dashed = !family.dashes.empty() && pattern_length > 1e-6;
    // Half a dot is 3 percent of the pattern length, at least 0.0005: a length of 10 gives 0.3.
    const double dot_half = std::max(pattern_length * 0.06, 0.001) * 0.5;

    for (std::int64_t k = k_first;; ++k) {
      if (writer.full_after_line()) return out;
      // Computed from k each time, so rounding errors do not build up from line to line.
      const keelspan::Vector2 f = o * static_cast<double>(k) + base;
      const Curve2d line{Curve2d::XLine{f, d}};
      for (const auto& [g, e] : keelspan::curve_inside_intervals(boundary.edges, line, tolerance)) {
        if (e - g < kMinInterval) continue;
        if (!dashed) {
          writer.line(f, d, g, e);
        } else if (!writer.dashes(f, d, g, e, family.dashes, scale, pattern_length, dot_half)) {
          return out;
        }
      }
      // Tested before the increment, so a last index at the integer's maximum does not overflow.
      if (k == k_last) break;
    }
  }
  return out;
}

}  // namespace vorn
