#include "previewer/media_viewer/viewer_rect.hpp"

#include <algorithm>
#include <cmath>

#include "previewer/media_viewer/attachment_markers.hpp"

namespace vorn::previewer::media {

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

std::size_t nearest_viewport(std::span<const ViewportBox> viewports, float px, float py) {
  auto distance = [&](const ViewportBox& v) {
    const float dx = px < v.x ? v.x - px : (px > v.x + v.width ? px - (v.x + v.width) : 0.0f);
    const float dy = py < v.y ? v.y - py : (py > v.y + v.height ? py - (v.y + v.height) : 0.0f);
    return dx * dx + dy * dy;
  };
  std::size_t best = 0;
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
