#pragma once

// Evaluation steps shared by the planar and the spatial NURBS curves: the knot span search and de
// Boor's triangle in homogeneous coordinates.

#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

namespace keelspan::nurbs_detail {

// Knot differences and homogeneous weights below this magnitude count as zero.
inline constexpr double kZeroKnotSpan = 1e-15;

// Whether a knot list can be evaluated: every knot finite and none below its predecessor.
inline bool knots_usable(std::span<const double> knots) {
  for (std::size_t i = 0; i < knots.size(); ++i) {
    if (!std::isfinite(knots[i])) return false;
    if (i > 0 && knots[i] < knots[i - 1]) return false;
  }
  return true;
}

// Degree p + 1 zeros, i / (n - p) for i = 1 .. n - p - 1, p + 1 ones (n + p + 1 values); p < n.
inline std::vector<double> clamped_uniform_knots(std::size_t degree, std::size_t count) {
  std::vector<double> knots;
  knots.reserve(count + degree + 1);
  knots.insert(knots.end(), degree + 1, 0.0);
  const double inner = static_cast<double>(count - degree);
  for (std::size_t i = 1; i < count - degree; ++i) knots.push_back(static_cast<double>(i) / inner);
  knots.insert(knots.end(), degree + 1, 1.0);
  return knots;
}

// u limited to [lo, hi]; NaN passes through.
inline double clamp_to_domain(double u, double lo, double hi) {
  if (u < lo) u = lo;
  if (u > hi) u = hi;
  return u;
}

// The span of an already clamped u for `count` control points of degree p: count - 1 when u reaches
// k[count]; p when there is a single span; otherwise the last index in [p, count - 1] whose knot is
// not above u.
inline std::size_t find_span(std::span<const double> k, std::size_t p, std::size_t count, double u) {
  if (u >= k[count]) return count - 1;
  if (count - p < 2) return p;
  std::size_t lo = p, hi = count;
  while (hi - lo > 1) {
    std::size_t mid = (lo + hi) / 2;
    if (k[mid] > u) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return lo;
}

// de Boor's triangle over the local homogeneous points d[0 .. p] of span s; the result is d[p].
template <std::size_t D>
std::array<double, D> de_boor_triangle(std::span<const double> k, std::size_t p, std::size_t s, double u,
                                       std::array<double, D>* d) {
  for (std::size_t r = 1; r <= p; ++r) {
    for (std::size_t j = p; j >= r; --j) {
      const std::size_t i = s - p + j;
      const double delta = k[i + p - r + 1] - k[i];
      const double alpha = std::abs(delta) < kZeroKnotSpan ? 0.0 : (u - k[i]) / delta;
      for (std::size_t c = 0; c < D; ++c) d[j][c] = alpha * d[j][c] + (1.0 - alpha) * d[j - 1][c];
    }
  }
  return d[p];
}

// Fills the p + 1 local points with local(j) and runs the triangle; small degrees use the stack.
template <std::size_t D, class Local>
std::array<double, D> de_boor(std::span<const double> k, std::size_t p, std::size_t s, double u, const Local& local) {
  constexpr std::size_t kStackPoints = 16;
  if (p + 1 <= kStackPoints) {
    std::array<std::array<double, D>, kStackPoints> d;
    for (std::size_t j = 0; j <= p; ++j) d[j] = local(j);
    return de_boor_triangle<D>(k, p, s, u, d.data());
  }
  std::vector<std::array<double, D>> d(p + 1);
  for (std::size_t j = 0; j <= p; ++j) d[j] = local(j);
  return de_boor_triangle<D>(k, p, s, u, d.data());
}

// Divides the homogeneous coordinates by the weight (the last one) unless it counts as zero.
template <std::size_t D>
std::array<double, D - 1> from_homogeneous(const std::array<double, D>& h) {
  std::array<double, D - 1> out;
  const double w = h[D - 1];
  const bool divide = !(std::abs(w) < kZeroKnotSpan);
  for (std::size_t c = 0; c + 1 < D; ++c) out[c] = divide ? h[c] / w : h[c];
  return out;
}

}  // namespace keelspan::nurbs_detail
