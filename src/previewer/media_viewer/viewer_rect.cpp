/*
 * Places viewer windows by plain geometry: what size fits an area, which screen or viewport is
 * nearest to a point, and how a window is brought onto a screen. The functions keep no state and
 * do not call one another. Sizes are scaled in floating point and turned into whole pixels by
 * round_saturating.
 */
#include "previewer/media_viewer/viewer_rect.hpp"

#include <algorithm>
#include <cmath>

#include "previewer/media_viewer/attachment_markers.hpp"

namespace vorn::previewer::media {

// Limits the size to 90% of the area but leaves x and y alone; a window entirely outside the area
// gives nullopt. The minimum of 240 by 160 can break the proportions: 960x160 in a 1000x800 area
// scales by 0.9375 to 900x150, and the height goes back up to 160.
std::optional<ViewerRect> fit_viewer_rect(float x, float y, float w, float h, float left, float top, float right,
                                          float bottom) {
  for (const float v : {x, y, w, h, left, top, right, bottom})
    if (!std::isfinite(v)) return std::nullopt;
  if (w < 240.0f || h < 160.0f || right - left < 240.0f || bottom - top < 160.0f) return std::nullopt;
  const float max_w = std::max(0.9f * (right - left), 240.0f);
  const float max_h = std::max(0.9f * (bottom - top), 160.0f);
  const float fw = max_w / w, fh = max_h / h;
  float f = fw;
  if (!std::isnan(fw) && !std::isnan(fh)) f = std::min(std::min(fw, fh), 1.0f);
  const float h2 = std::min(std::max(h * f, 160.0f), max_h);
  if (top >= y + h2 || x >= right || y >= bottom) return std::nullopt;
  const float w2 = std::min(std::max(w * f, 240.0f), max_w);
  if (left >= x + w2) return std::nullopt;
  return ViewerRect{round_saturating(x), round_saturating(y), round_saturating(w2), round_saturating(h2)};
}

std::optional<ViewerRect> screen_showing(std::span<const ViewerRect> screens, double x, double y) {
  // Squared distance, 0 inside the screen and on its edges. On an edge shared by two screens the
  // earlier one wins, as only a smaller distance replaces the best.
  const auto distance = [&](const ViewerRect& s) {
    const double right = static_cast<double>(s.x) + s.width, bottom = static_cast<double>(s.y) + s.height;
    const double dx = x < s.x ? s.x - x : (x >= right ? x - right : 0.0);
    const double dy = y < s.y ? s.y - y : (y >= bottom ? y - bottom : 0.0);
    return dx * dx + dy * dy;
  };
  std::optional<ViewerRect> best;
  double best_distance = 0.0;
  for (const ViewerRect& screen : screens) {
    if (screen.width <= 0 || screen.height <= 0) continue;
    if (const double d = distance(screen); !best || d < best_distance) {
      best = screen;
      best_distance = d;
    }
  }
  return best;
}

ViewerRect kept_on_screen(const ViewerRect& window, const ViewerRect& screen) {
  ViewerRect kept = window;
  const double f = std::min({1.0, static_cast<double>(screen.width) / window.width,
                             static_cast<double>(screen.height) / window.height});
  if (f < 1.0) {
    // The minimum size wins over the screen, so the window can stay larger than a very small
    // screen.
    kept.width = std::max(round_saturating(window.width * f), kMinViewerWidth);
    kept.height = std::max(round_saturating(window.height * f), kMinViewerHeight);
  }
  // The left and top edges win where the window is still wider or taller than the screen.
  const auto onto = [](std::int32_t at, std::int32_t size, std::int32_t start, std::int32_t length) {
    // 64 bits keep the sum from overflowing. With size 300 on a screen from 0 to 1000, last is
    // 700, so a window at 900 moves to 700.
    const std::int64_t last = std::int64_t{start} + length - size;
    return static_cast<std::int32_t>(std::max<std::int64_t>(std::min<std::int64_t>(at, last), start));
  };
  kept.x = onto(window.x, kept.width, screen.x, screen.width);
  kept.y = onto(window.y, kept.height, screen.y, screen.height);
  return kept;
}

std::size_t nearest_viewport(std::span<const ViewportBox> viewports, float px, float py) {
  auto distance = [&](const ViewportBox& v) {
    const float dx = px < v.x ? v.x - px : (px > v.x + v.width ? px - (v.x + v.width) : 0.0f);
    const float dy = py < v.y ? v.y - py : (py > v.y + v.height ? py - (v.y + v.height) : 0.0f);
    return dx * dx + dy * dy;
  };
  std::size_t best = 0;
  // An empty list also gives 0, so the caller must check for it before using the index.
  if (viewports.empty()) return best;
  float best_distance = distance(viewports[0]);
  for (std::size_t i = 1; i < viewports.size(); ++i)
    if (const float d = distance(viewports[i]); d < best_distance) {
      best = i;
      best_distance = d;
    }
  return best;
}

}  // namespace vorn::previewer::media
