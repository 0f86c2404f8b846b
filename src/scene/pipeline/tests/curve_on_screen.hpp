#pragma once

// A frame's drawn pixels against the true curve of a circle or ellipse as the view shows it: how far
// the drawn pixels near the curve lie from it, and whether the curve is drawn all along.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <numbers>

namespace vorn::testing {

struct CurveOnScreen {
  double largest_gap = 0.0;     // farthest drawn pixel centre from the true curve, in pixels
  std::size_t drawn = 0;        // drawn pixels
  std::size_t samples = 0;      // points of the true curve inside the view, about two pixels apart
  std::size_t uncovered = 0;    // of them, those with no drawn pixel within a pixel
};

// A circle or ellipse in a frame's pixels: c + cos(t) u + sin(t) v.
struct ScreenEllipse {
  double cx = 0.0, cy = 0.0;
  std::array<double, 2> u{}, v{};

  // The distance of a point from the curve, as the conic's level over its gradient gives it near
  // the curve (the band looked at is thin beside the curve's bend).
  double gap(double x, double y) const {
    const double det = u[0] * v[1] - u[1] * v[0];
    const double dx = x - cx, dy = y - cy;
    const double s = (dx * v[1] - dy * v[0]) / det, t = (u[0] * dy - u[1] * dx) / det;
    // d(s)/d(x, y) and d(t)/d(x, y).
    const double gx = 2.0 * (s * v[1] - t * u[1]) / det, gy = 2.0 * (-s * v[0] + t * u[0]) / det;
    return std::fabs(s * s + t * t - 1.0) / std::hypot(gx, gy);
  }
  std::array<double, 2> at(double a) const {
    return {cx + std::cos(a) * u[0] + std::sin(a) * v[0], cy + std::cos(a) * u[1] + std::sin(a) * v[1]};
  }
};

// The pixels `drawn_at` tells drawn within a band of 30 pixels about the curve (what else the frame
// shows lies beyond it), against the curve, in a frame of that size.
inline CurveOnScreen compare_with_curve(int width, int height, const std::function<bool(int, int)>& drawn_at,
                                        const ScreenEllipse& curve) {
  const auto drawn = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height && drawn_at(x, y); };
  CurveOnScreen out;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double gap = curve.gap(x + 0.5, y + 0.5);
      if (gap > 30.0 || !drawn(x, y)) continue;
      ++out.drawn;
      out.largest_gap = std::max(out.largest_gap, gap);
    }
  const double reach = std::max(std::hypot(curve.u[0], curve.u[1]), std::hypot(curve.v[0], curve.v[1]));
  const int steps = static_cast<int>(2.0 * std::numbers::pi * reach / 2.0);
  for (int k = 0; k < steps; ++k) {
    const auto [px, py] = curve.at(2.0 * std::numbers::pi * k / steps);
    // Clear of the frame's edges, where the line's pixels may lie outside.
    if (px < 2 || py < 2 || px > width - 2 || py > height - 2) continue;
    ++out.samples;
    bool near = false;
    for (int dy = -1; dy <= 1 && !near; ++dy)
      for (int dx = -1; dx <= 1 && !near; ++dx) {
        const int x = static_cast<int>(std::floor(px)) + dx, y = static_cast<int>(std::floor(py)) + dy;
        near = drawn(x, y) && std::hypot(x + 0.5 - px, y + 0.5 - py) <= 1.0 + 1e-9;
      }
    out.uncovered += near ? 0 : 1;
  }
  return out;
}

// A fill bounded by a curve against the true curve: the farthest pixel centre, within a band of 30
// pixels about the curve, that is drawn outside the curve or left undrawn inside it.
struct FillOnScreen {
  double largest_gap = 0.0;
  std::size_t inside = 0;  // pixel centres inside the curve within the band
};

inline FillOnScreen compare_fill_with_curve(int width, int height, const std::function<bool(int, int)>& drawn_at,
                                            const ScreenEllipse& curve) {
  FillOnScreen out;
  const double det = curve.u[0] * curve.v[1] - curve.u[1] * curve.v[0];
  // The frame's outermost pixels are left out: the fill may run on past them.
  for (int y = 1; y + 1 < height; ++y)
    for (int x = 1; x + 1 < width; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double gap = curve.gap(px, py);
      if (gap > 30.0) continue;
      const double dx = px - curve.cx, dy = py - curve.cy;
      const double s = (dx * curve.v[1] - dy * curve.v[0]) / det, t = (curve.u[0] * dy - curve.u[1] * dx) / det;
      const bool inside = s * s + t * t < 1.0;
      out.inside += inside ? 1 : 0;
      if (inside != drawn_at(x, y)) out.largest_gap = std::max(out.largest_gap, gap);
    }
  return out;
}

}  // namespace vorn::testing
