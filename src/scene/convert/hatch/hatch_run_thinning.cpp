#include "scene/convert/hatch/hatch_run_thinning.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <utility>

namespace vorn::scene {

// A namespace of its own: the unity build compiles this file beside others with helpers of these names.
namespace run_thinning {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

// The run's points share a box in blocks of this many; a range of a few blocks is searched point by
// point.
constexpr std::size_t kBlockPoints = 32;
constexpr std::size_t kScannedPoints = 4 * kBlockPoints;
// The search of one tolerance measures at most about this many distances per point of the run, and
// a fixed allowance of some 33 million (about a tenth of a second): a run whose exact thinning needs
// more holds tens of thousands of points equally far from their chords, as a zigzag about as high as
// the tolerance does.
constexpr std::uint64_t kSearchBudgetPerPoint = 64;
constexpr std::uint64_t kSearchBudgetBase = std::uint64_t{1} << 25;
// Past this size the squares of coordinate differences may overflow: such runs are searched point
// by point, with no bounds from boxes.
constexpr double kBoxedCoordinateLimit = 1e150;

double squared(const Point2d& a, const Point2d& b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

bool has_non_finite(const std::vector<Point2d>& run) {
  return std::any_of(run.begin(), run.end(), [](const Point2d& p) { return !std::isfinite(p.x) || !std::isfinite(p.y); });
}

double run_extent(const std::vector<Point2d>& run) {
  double lo_x = run[0].x, hi_x = run[0].x, lo_y = run[0].y, hi_y = run[0].y;
  for (const auto& p : run) {
    lo_x = std::min(lo_x, p.x);
    hi_x = std::max(hi_x, p.x);
    lo_y = std::min(lo_y, p.y);
    hi_y = std::max(hi_y, p.y);
  }
  return std::hypot(hi_x - lo_x, hi_y - lo_y);
}

// The largest absolute coordinate of the run, the scale of the rounding in its distances.
double coordinate_scale(const std::vector<Point2d>& run) {
  double m = 0.0;
  for (const auto& p : run) m = std::max({m, std::fabs(p.x), std::fabs(p.y)});
  return m;
}

// The squared distance the thinning measures from the chord between two points of the run: to the
// segment, the projection clamped to its ends, or to its first point when the two coincide.
struct Chord {
  Point2d a;
  double dx, dy, len2;

  Chord(const Point2d& from, const Point2d& to)
      : a(from), dx(to.x - from.x), dy(to.y - from.y), len2(dx * dx + dy * dy) {}

  double distance2(const Point2d& p) const {
    if (len2 <= 1e-30) return squared(p, a);
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
    return squared(p, {a.x + t * dx, a.y + t * dy});
  }
};

struct Box {
  double lo_x = kInfinity, lo_y = kInfinity, hi_x = -kInfinity, hi_y = -kInfinity;

  void add(const Box& b) {
    lo_x = std::min(lo_x, b.lo_x);
    lo_y = std::min(lo_y, b.lo_y);
    hi_x = std::max(hi_x, b.hi_x);
    hi_y = std::max(hi_y, b.hi_y);
  }
};

struct Farthest {
  double distance2 = -1.0;
  std::size_t at = 0;
};

// The interior point of a range farthest from the range's chord, the first of equally far ones.
// The distance from a segment (or a point) is convex, so no point of a box lies farther than the
// farthest of its corners: boxes of blocks of the run, and of pairs of boxes up to one, are opened
// farthest corner first, and a box whose corners lie nearer than the best point so far is passed
// over. The bound allows for the rounding of the measured distances, so that the point found is
// the very one a search through every point finds.
class FarthestSearch {
 public:
  explicit FarthestSearch(const std::vector<Point2d>& run) : run_(run) {
    const double scale = coordinate_scale(run);
    boxed_ = scale <= kBoxedCoordinateLimit;
    // A measured distance lies within some 20 roundings of the coordinates' scale of the true one.
    slack_ = 128.0 * kEpsilon * scale;
    if (!boxed_) return;
    std::vector<Box> level((run.size() + kBlockPoints - 1) / kBlockPoints);
    for (std::size_t i = 0; i < run.size(); ++i) {
      const Point2d& p = run[i];
      level[i / kBlockPoints].add({p.x, p.y, p.x, p.y});
    }
    levels_.push_back(std::move(level));
    while (levels_.back().size() > 1) {
      const std::vector<Box>& below = levels_.back();
      std::vector<Box> above((below.size() + 1) / 2);
      for (std::size_t k = 0; k < below.size(); ++k) above[k / 2].add(below[k]);
      levels_.push_back(std::move(above));
    }
  }

  // The farthest interior point of (s, e); `work` grows by the distances measured.
  Farthest operator()(std::size_t s, std::size_t e, std::uint64_t& work) {
    const Chord chord(run_[s], run_[e]);
    Farthest best{-1.0, s + 1};
    const auto consider = [&](std::size_t i) {
      const double d = chord.distance2(run_[i]);
      if (d > best.distance2 || (d == best.distance2 && i < best.at)) best = {d, i};
    };
    const std::size_t first = s + 1;
    if (!boxed_ || e - first <= kScannedPoints) {
      work += e - first;
      for (std::size_t i = first; i < e; ++i) consider(i);
      return best;
    }
    // The points before the first whole block and after the last, then the whole blocks by their
    // boxes, taken from the fewest boxes that cover them.
    const std::size_t b0 = (first + kBlockPoints - 1) / kBlockPoints, b1 = e / kBlockPoints;
    work += (b0 * kBlockPoints - first) + (e - b1 * kBlockPoints);
    for (std::size_t i = first; i < b0 * kBlockPoints; ++i) consider(i);
    for (std::size_t i = b1 * kBlockPoints; i < e; ++i) consider(i);
    open_.clear();
    const auto by_bound = [](const Node& x, const Node& y) { return x.bound < y.bound; };
    const auto push = [&](std::size_t level, std::size_t index) {
      work += 4;
      open_.push_back({bound(chord, levels_[level][index]), level, index});
      std::push_heap(open_.begin(), open_.end(), by_bound);
    };
    for (std::size_t l = b0, r = b1, level = 0; l < r; l >>= 1, r >>= 1, ++level) {
      if (l & 1) push(level, l++);
      if (r & 1) push(level, --r);
    }
    while (!open_.empty() && !(open_.front().bound < best.distance2)) {
      std::pop_heap(open_.begin(), open_.end(), by_bound);
      const Node node = open_.back();
      open_.pop_back();
      if (node.level == 0) {
        const std::size_t lo = node.index * kBlockPoints, hi = std::min(lo + kBlockPoints, run_.size());
        work += hi - lo;
        for (std::size_t i = lo; i < hi; ++i) consider(i);
        continue;
      }
      const std::size_t child = 2 * node.index;
      push(node.level - 1, child);
      if (child + 1 < levels_[node.level - 1].size()) push(node.level - 1, child + 1);
    }
    return best;
  }

 private:
  struct Node {
    double bound;
    std::size_t level;
    std::size_t index;
  };

  // No point of the box measures farther than this from the chord.
  double bound(const Chord& chord, const Box& box) const {
    const double corner = std::max({chord.distance2({box.lo_x, box.lo_y}), chord.distance2({box.hi_x, box.lo_y}),
                                    chord.distance2({box.lo_x, box.hi_y}), chord.distance2({box.hi_x, box.hi_y})});
    if (!(corner <= std::numeric_limits<double>::max())) return kInfinity;
    const double reach = std::sqrt(corner) + slack_;
    return reach * reach * (1.0 + 1e-12);
  }

  const std::vector<Point2d>& run_;
  bool boxed_ = false;
  double slack_ = 0.0;
  std::vector<std::vector<Box>> levels_;
  std::vector<Node> open_;
};

// The points every thinning at a tolerance keeps, whatever its chords: a point that the thinning
// drops lies with both its neighbours within the tolerance of one chord, so all three lie in a strip
// twice the tolerance wide, and a point whose triangle with its neighbours is wider than that is
// kept. A zigzag finer than its extent but coarser than the tolerance is told too many points at
// once this way, without a search.
class CertainKeeps {
 public:
  explicit CertainKeeps(const std::vector<Point2d>& run) {
    // The width of a triangle is measured within some 16 roundings of the coordinates' scale; a
    // chord's distances within some 8 (above).
    margin_ = 256.0 * kEpsilon * coordinate_scale(run);
    widths_.reserve(run.size() - 2);
    for (std::size_t m = 1; m + 1 < run.size(); ++m) {
      const Point2d& a = run[m - 1];
      const Point2d& b = run[m];
      const Point2d& c = run[m + 1];
      const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - a.x, vy = c.y - a.y;
      const double longest = std::sqrt(std::max({ux * ux + uy * uy, vx * vx + vy * vy, squared(c, b)}));
      widths_.push_back(longest > 0.0 ? std::fabs(ux * vy - uy * vx) / longest : 0.0);
    }
  }

  // How many interior points the thinning at the tolerance keeps at least.
  std::size_t count(double tolerance) const {
    const double limit = 2.0 * tolerance * (1.0 + 1e-9) + margin_;
    return static_cast<std::size_t>(std::count_if(widths_.begin(), widths_.end(), [&](double w) { return w > limit; }));
  }

 private:
  std::vector<double> widths_;
  double margin_ = 0.0;
};

// Douglas-Peucker at one tolerance: the first and last points are kept, and of each range the
// farthest interior point while it lies farther than the tolerance. None once more than `most`
// points are kept. A search that measures more than `budget` distances keeps every point of the
// ranges still to be searched, so that no run can make the thinning endless.
std::optional<std::vector<bool>> douglas_peucker_kept(const std::vector<Point2d>& run, FarthestSearch& farthest,
                                                      double tolerance, std::size_t most, std::uint64_t budget) {
  std::vector<bool> keep(run.size(), false);
  keep.front() = keep.back() = true;
  std::size_t kept = 2;
  std::vector<std::pair<std::size_t, std::size_t>> ranges{{0, run.size() - 1}};
  const double t2 = tolerance * tolerance;
  std::uint64_t work = 0;
  while (!ranges.empty()) {
    if (work > budget) {
      for (const auto& [s, e] : ranges)
        for (std::size_t i = s + 1; i < e; ++i) keep[i] = true;
      for (const auto& [s, e] : ranges) kept += e > s ? e - s - 1 : 0;
      break;
    }
    const auto [s, e] = ranges.back();
    ranges.pop_back();
    if (e <= s + 1) continue;
    const Farthest f = farthest(s, e, work);
    if (f.distance2 > t2) {
      keep[f.at] = true;
      if (++kept > most) return std::nullopt;
      ranges.emplace_back(s, f.at);
      ranges.emplace_back(f.at, e);
    }
  }
  if (kept > most) return std::nullopt;
  return keep;
}

}  // namespace
}  // namespace run_thinning

std::vector<std::size_t> thinned_point_indices(const std::vector<Point2d>& run) {
  using namespace run_thinning;
  std::vector<std::size_t> all(run.size());
  std::iota(all.begin(), all.end(), std::size_t{0});
  if (run.size() <= kHatchRunPoints || has_non_finite(run)) return all;
  const double h = run_extent(run);
  if (!(h > 1e-12) || !std::isfinite(h)) return {0, run.size() - 1};
  double t = std::max(1e-9 * h, 1e-10);
  const double ceiling = 1e-4 * h;
  FarthestSearch farthest(run);
  const CertainKeeps certain(run);
  const std::uint64_t budget = kSearchBudgetPerPoint * run.size() + kSearchBudgetBase;
  for (;; t = std::min(4.0 * t, ceiling)) {
    const bool last = t >= ceiling;
    const std::size_t sure = certain.count(t);
    if (last && sure == run.size() - 2) return all;
    if (!last && sure + 2 > kHatchRunPoints) continue;
    const std::optional<std::vector<bool>> keep =
        douglas_peucker_kept(run, farthest, t, last ? run.size() : kHatchRunPoints, budget);
    if (!keep) continue;
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < run.size(); ++i)
      if ((*keep)[i]) out.push_back(i);
    return out;
  }
}

}  // namespace vorn::scene
