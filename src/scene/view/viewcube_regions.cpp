#include "scene/view/viewcube_regions.hpp"

#include <cmath>

namespace vorn::scene {

std::optional<ViewCubeHit> viewcube_region_at(float px, float py, float width, float /*height*/, const Mat4f& m,
                                              std::uint32_t size) {
  const float s = static_cast<float>(size) * 0.36f;
  const float cx = width - 2.0f * s - 12.0f;
  const float cy = 2.0f * s + 12.0f;
  if (std::abs(px - cx) > s || std::abs(py - cy) > s) return std::nullopt;
  std::optional<ViewCubeHit> best;
  float best_d2 = 0.0f;
  for (std::size_t i = 0; i < kViewCubeRegions.size(); ++i) {
    const ViewCubeRegion& region = kViewCubeRegions[i];
    const std::array<float, 4> v{region.direction[0], region.direction[1], region.direction[2], 1.0f};
    std::array<float, 4> r{};
    for (int row = 0; row < 4; ++row) {
      r[row] = m[0][row] * v[0] + m[1][row] * v[1] + m[2][row] * v[2] + m[3][row] * v[3];
    }
    const float length = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    if (!(r[2] / length >= 0.05f)) continue;  // faces away from the viewer
    if (std::abs(r[3]) < 1e-6f) continue;
    const float x = cx + s * r[0] / r[3];
    const float y = cy - s * r[1] / r[3];
    const float d2 = (x - px) * (x - px) + (y - py) * (y - py);
    const float reach = region.kind == ViewCubeRegionKind::Face   ? 0.92f * s
                        : region.kind == ViewCubeRegionKind::Edge ? 0.38f * s
                                                                  : 0.28f * s;
    if (d2 < reach * reach && (!best || d2 < best_d2)) {
      best = ViewCubeHit{region.kind, i};
      best_d2 = d2;
    }
  }
  return best;
}

}  // namespace vorn::scene
