/*
 * Plain arithmetic decides whether the last picture can stand in for the next one, with no state
 * kept between calls. whole_pixel_pan turns a move of the eye into a shift in pixels,
 * uncovered_strips gives the rectangles that shift leaves to draw, and padded_area widens them for
 * overlap tests. zoom_between handles a change of scale instead. Both view tests refuse by
 * returning nothing, and a NaN refuses too.
 */
#include "scene/view/render/pan_reuse.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vorn::scene {

// The floats are widened before they are added: a sum in float would round the low part away
// again.
std::array<double, 3> uniforms_eye(const Uniforms& u) {
  return {double{u.eye_high[0]} + double{u.eye_low[0]}, double{u.eye_high[1]} + double{u.eye_low[1]},
          double{u.eye_high[2]} + double{u.eye_low[2]}};
}

std::optional<PanShift> whole_pixel_pan(const Mat4f& m, const std::array<double, 3>& before,
                                        const std::array<double, 3>& after, std::uint32_t width,
                                        std::uint32_t height) {
  if (width == 0 || height == 0) return std::nullopt;
  // Orthographic: every point has the same clip w.
  if (m[0][3] != 0.0f || m[1][3] != 0.0f || m[2][3] != 0.0f || !(std::abs(m[3][3]) > 0.0f)) return std::nullopt;
  const std::array<double, 3> d{after[0] - before[0], after[1] - before[1], after[2] - before[2]};
  for (const double v : d)
    if (!std::isfinite(v)) return std::nullopt;
  // A point's clip position is the matrix times (point - eye): moving the eye by d moves it by -M d.
  const auto moved = [&](int row) {
    return -(double{m[0][row]} * d[0] + double{m[1][row]} * d[1] + double{m[2][row]} * d[2]) / double{m[3][3]};
  };
  // Normalized x spans 2 units over the width, so a move of 0.01 at width 800 is 4 pixels.
  // Normalized y points up while rows count down, hence the sign on the next line.
  const double right = moved(0) * 0.5 * width;
  const double down = -moved(1) * 0.5 * height;
  if (!(std::abs(moved(2)) <= 1e-6)) return std::nullopt;
  if (!(std::abs(right) < width + 1.0) || !(std::abs(down) < height + 1.0)) return std::nullopt;
  const double whole_right = std::round(right), whole_down = std::round(down);
  // A shift by the whole width or height leaves nothing of the old picture on screen to reuse.
  if (std::abs(whole_right) >= width || std::abs(whole_down) >= height) return std::nullopt;
  const double residual = std::max(std::abs(right - whole_right), std::abs(down - whole_down));
  if (!(residual <= kPanStepResidual)) return std::nullopt;
  return PanShift{static_cast<std::int32_t>(whole_right), static_cast<std::int32_t>(whole_down), residual};
}

std::optional<ZoomMap> zoom_between(const Mat4f& before, const std::array<double, 3>& eye_before, const Mat4f& after,
                                    const std::array<double, 3>& eye_after) {
  const auto orthographic = [](const Mat4f& m) {
    return m[0][3] == 0.0f && m[1][3] == 0.0f && m[2][3] == 0.0f && std::abs(m[3][3]) > 0.0f;
  };
  if (!orthographic(before) || !orthographic(after)) return std::nullopt;
  // Clip x and y of a point p are rows 0 and 1 of M (p - eye) plus the translation, over m[3][3].
  const auto entry = [](const Mat4f& m, int col, int row) { return double{m[col][row]} / double{m[3][3]}; };
  double norm_before = 0.0, norm_after = 0.0;
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 3; ++col) {
      norm_before += entry(before, col, row) * entry(before, col, row);
      norm_after += entry(after, col, row) * entry(after, col, row);
    }
  if (!(norm_before > 0.0) || !std::isfinite(norm_after)) return std::nullopt;
  // The ratio of the lengths of the two rows taken together: rows (2,0,0), (0,2,0) before and
  // (3,0,0), (0,3,0) after give 18 over 8, so a scale of 1.5.
  const double scale = std::sqrt(norm_after / norm_before);
  if (!(scale >= 1e-3 && scale <= 1e3)) return std::nullopt;
  // The same direction of view: the rows after are the rows before times the scale.
  const double limit = 1e-5 * std::sqrt(norm_after);
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 3; ++col)
      if (!(std::abs(entry(after, col, row) - scale * entry(before, col, row)) <= limit)) return std::nullopt;
  ZoomMap map{scale, {}};
  for (int row = 0; row < 2; ++row) {
    double moved = 0.0;
    for (int col = 0; col < 3; ++col) moved += entry(before, col, row) * (eye_before[col] - eye_after[col]);
    // With b = R(p - eye_before) + t, the position after is scale * R(p - eye_after) + t_after.
    // Replacing R p by what b says of it leaves scale * b plus this offset.
    map.offset[row] = scale * (moved - entry(before, 3, row)) + entry(after, 3, row);
    if (!std::isfinite(map.offset[row])) return std::nullopt;
  }
  return map;
}

std::vector<gpu::Rect> uncovered_strips(std::int32_t right, std::int32_t down, std::uint32_t width, std::uint32_t height) {
  std::vector<gpu::Rect> out;
  const std::uint32_t across = static_cast<std::uint32_t>(std::min<std::int64_t>(std::abs(std::int64_t{right}), width));
  const std::uint32_t along = static_cast<std::uint32_t>(std::min<std::int64_t>(std::abs(std::int64_t{down}), height));
  // The side the picture moves away from is uncovered. A move of (3, -2) in a 100 x 50 target
  // gives the column {0, 0, 3, 50} and then the row {3, 48, 97, 2}, which starts beside the column
  // so that no pixel is in both.
  if (across > 0) out.push_back({right > 0 ? 0 : width - across, 0, across, height});
  const std::uint32_t rest = width - across;
  if (along > 0 && rest > 0) out.push_back({right > 0 ? across : 0, down > 0 ? 0 : height - along, rest, along});
  return out;
}

std::array<float, 4> padded_area(const gpu::Rect& strip, float pad) {
  return {static_cast<float>(strip.x) - pad, static_cast<float>(strip.y) - pad,
          static_cast<float>(strip.x + strip.width) + pad, static_cast<float>(strip.y + strip.height) + pad};
}

}  // namespace vorn::scene
