/*
 * Maps the bottom-left corner of a reference monitor from virtual-screen pixels into the drawing
 * area and returns it relative to the active tile. The corner is first scaled by the union of the
 * usable monitors, then, with the mosaic on, the cell that holds it is made active, and last the
 * active tile's rectangle is read and the corner clamped into it. With no usable monitor or area
 * size, the area's own bottom-left corner serves.
 */
#include "scene/viewport_navigation/preset_anchor.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "scene/viewport_navigation/model_tiles.hpp"
#include "scene/viewport_navigation/viewport_placements.hpp"

namespace vorn::scene {

namespace {

// The reference monitor's bottom-left corner in drawing-area pixels.
std::optional<std::array<float, 2>> monitor_anchor(std::span<const PresetMonitor> chosen, float width, float height) {
  if (chosen.empty() || !std::isfinite(width) || !(width > 0.0f) || !std::isfinite(height) || !(height > 0.0f)) {
    return std::nullopt;
  }
  std::vector<PresetMonitor> monitors;
  for (const PresetMonitor& m : chosen) {
    // Monitors without a positive width and height are left out, so they neither stretch the union
    // nor become the reference.
    if (m.right - m.left > 0 && m.bottom - m.top > 0) monitors.push_back(m);
  }
  if (monitors.empty()) return std::nullopt;
  PresetMonitor span = monitors.front();
  for (const PresetMonitor& m : monitors) {
    span.left = std::min(span.left, m.left);
    span.top = std::min(span.top, m.top);
    span.right = std::max(span.right, m.right);
    span.bottom = std::max(span.bottom, m.bottom);
  }
  // The sides are widened to 64 bits before subtracting, since the union of far-apart monitors can
  // exceed a 32-bit range.
  const std::int64_t span_w = static_cast<std::int64_t>(span.right) - span.left;
  const std::int64_t span_h = static_cast<std::int64_t>(span.bottom) - span.top;
  if (span_w <= 0 || span_h <= 0) return std::nullopt;
  // Leftmost; then lowest; then the smallest number; then the first listed.
  const PresetMonitor* reference = &monitors.front();
  for (const PresetMonitor& m : monitors) {
    const bool better = m.left < reference->left ||
                        (m.left == reference->left &&
                         (m.bottom > reference->bottom || (m.bottom == reference->bottom && m.number < reference->number)));
    if (better) reference = &m;
  }
  const float x = static_cast<float>(static_cast<std::int64_t>(reference->left) - span.left) /
                  static_cast<float>(span_w) * width;
  // With bottoms at 1080 (reference) and 1440 and a common top of 0, y is 1080 / 1440 = 0.75 of
  // the height.
  const float y = static_cast<float>(static_cast<std::int64_t>(reference->bottom) - span.top) /
                  static_cast<float>(span_h) * height;
  return std::array<float, 2>{std::clamp(x, 0.0f, width), std::clamp(y, 0.0f, height)};
}

}  // namespace

PresetViewportAnchor apply_preset_to_viewports(ViewState& view, std::string_view layout_name,
                                               std::span<const PresetMonitor> monitors, float width, float height) {
  std::array<float, 2> q = monitor_anchor(monitors, width, height).value_or(std::array<float, 2>{0.0f, height});
  q[1] = std::fmax(q[1], 0.0f);
  q[0] = std::fmin(q[0], std::fmax(width, 0.0f));
  q[1] = std::fmin(q[1], std::fmax(height, 0.0f));

  const std::uint32_t rows = view.mosaic_rows;
  const std::uint32_t cols = view.mosaic_cols;
  if (view.mosaic_on && width > 0.0f && height > 0.0f && rows * cols >= 2) {
    // Half a pixel up, so that a corner on the bottom edge falls into the cell above the edge.
    const float sx = std::fmin(std::fmax(width - 0.5f, 0.0f), q[0]) / width;
    // In a 1000 pixel area with two rows, a corner at 500 gives 0.4995 * 2 = 0.999, so row 0;
    // without the half pixel it would be row 1.
    const float sy = std::fmin(std::fmax(height - 0.5f, 0.0f), std::fmax(q[1] - 0.5f, 0.0f)) / height;
    const auto cell = [](float s, std::uint32_t n) {
      const float v = s * static_cast<float>(n);
      const std::uint32_t k = v > 0.0f ? static_cast<std::uint32_t>(v) : 0u;
      // The product of rows and columns is at least 2 here, so n is not zero and n - 1 cannot
      // wrap.
      return std::min(k, n - 1);
    };
    // Has to come before the rectangle is read below, which is the active tile's. Cells count row
    // by row: row 1, column 2 of three columns is tile 5.
    set_active_model_viewport(view, layout_name, cell(sy, rows) * cols + cell(sx, cols));
  }

  std::array<float, 4> rect{0.0f, 0.0f, width, height};
  if (layout_name == kModelLayout) {
    rect = view.model_viewports.empty()
               ? std::array<float, 4>{0.0f, 0.0f, std::fmax(width, 1.0f), std::fmax(height, 1.0f)}
               : tile_pixel_rect(view.model_viewports[view.active_index()].rect, width, height);
  }
  // fmin/fmax rather than clamp: a negative size outside the "Model" layout must not be undefined.
  return {rect[0], rect[1], rect[2], rect[3], std::fmin(std::fmax(q[0] - rect[0], 0.0f), rect[2]),
          std::fmin(std::fmax(q[1] - rect[1], 0.0f), rect[3])};
}

}  // namespace vorn::scene
