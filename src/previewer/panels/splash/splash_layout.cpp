#include "previewer/panels/splash/splash_layout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorn::previewer::panels {
namespace {

// To the nearest integer, halves away from zero, saturating; not-a-number gives 0.
int nearest(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::round(v);
  if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

// Towards zero, saturating.
int trunc(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::clamp(std::trunc(v), static_cast<double>(std::numeric_limits<int>::min()),
                                     static_cast<double>(std::numeric_limits<int>::max())));
}

}  // namespace

SplashSize splash_size(double dpi) {
  const double scale = (std::isfinite(dpi) && dpi >= 97.0 ? dpi : 96.0) / 96.0;
  return {nearest(400.0 * scale), nearest(132.0 * scale)};
}

SplashPicture splash_picture(int width, int height, std::uint64_t ticks) {
  const int w = std::max(width, 2) == width ? width : 1;
  const int h = std::max(height, 2) == height ? height : 1;
  const double a = static_cast<double>(h) / 132.0;
  const double c = static_cast<double>(w) / 400.0;
  SplashPicture p;
  p.font_pixels = nearest(20.0 * a);
  p.text = {trunc(20.0 * c), trunc(24.0 * a), w - trunc(20.0 * c), trunc(58.0 * a)};
  const int m = trunc(80.0 * c);
  const int t = h - trunc(40.0 * a);
  p.track = {m / 2, t, w + m / 2 - m, t + nearest(6.0 * a)};
  const int u = trunc(60.0 * c);
  const std::uint64_t k = ticks % 200;
  const std::int64_t q = static_cast<std::int64_t>(k < 100 ? k : 200 - k);
  const std::int64_t travel = std::max<std::int64_t>(static_cast<std::int64_t>(w) - m - u, 0);
  const int left = m / 2 + static_cast<int>(travel * q / 100);
  p.block = {left, t - trunc(2.0 * a), left + u, t + trunc(8.0 * a)};
  return p;
}

}  // namespace vorn::previewer::panels
