/*
 * Finds the ViewCube region under the pointer by projecting the centre of each region with the
 * cube's rotation and taking the nearest one within reach. viewcube_hover first moves the pointer
 * into the active model tile, if there is one, and builds the rotation from the camera and the
 * model orientation before it asks viewcube_region_at.
 */
#include "scene/view/viewcube_regions.hpp"

#include <algorithm>
#include <cmath>

#include "scene/mod/scene.hpp"
#include "scene/view/drawing_views.hpp"
#include "scene/view/matrix_product.hpp"

namespace vorn::scene {

std::optional<ViewCubeHit> viewcube_region_at(float px, float py, float width, float /*height*/, const Mat4f& m,
                                              std::uint32_t size) {
  // For size 84, s is 30.24 pixels; in a view 800 wide the cube's centre lies at (727.52, 72.48)
  // from the top-left corner.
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
    // Written as a negated comparison so that a NaN from a zero length is skipped too.
    if (!(r[2] / length >= 0.05f)) continue;  // faces away from the viewer
    if (std::abs(r[3]) < 1e-6f) continue;
    const float x = cx + s * r[0] / r[3];
    const float y = cy - s * r[1] / r[3];
    const float d2 = (x - px) * (x - px) + (y - py) * (y - py);
    // With s = 30.24 the reach is about 27.8 pixels for a face, 11.5 for an edge and 8.5 for a
    // corner.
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

std::optional<std::uint64_t> viewcube_hover(const Scene& scene, const DrawingViews& views, std::array<float, 2> size,
                                            std::optional<std::array<float, 2>> pointer) {
  if (!pointer) return std::nullopt;
  const ViewCamera& camera = views.view.camera;
  const bool model_layout = scene.layout_name == kModelLayout;
  Mat4f orientation = quat_to_matrix3(camera.rotation);
  // On a sheet without an active viewport the camera rotation alone turns the cube.
  if (model_layout || views.active_paper_viewport) orientation = matrix_product(orientation, views.viewcube_orientation);
  std::array<float, 2> origin{0.0f, 0.0f};
  std::array<float, 2> extent = size;
  if (model_layout) {
    const ViewState& view = views.view;
    extent = {std::max(size[0], 1.0f), std::max(size[1], 1.0f)};
    if (!view.model_viewports.empty()) {
      // Tile rectangles are fractions of the drawing area: {0.5, 0, 0.5, 1} in 1000 x 600 gives
      // origin (500, 0) and extent (500, 600).
      const ModelTile& t = view.model_viewports[view.active_index()];
      origin = {size[0] * t.rect[0], size[1] * t.rect[1]};
      extent = {std::max(t.rect[2] * size[0], 1.0f), std::max(t.rect[3] * size[1], 1.0f)};
    }
  }
  const std::optional<ViewCubeHit> hit = viewcube_region_at((*pointer)[0] - origin[0], (*pointer)[1] - origin[1],
                                                            extent[0], extent[1], orientation, kViewCubeSize);
  if (!hit) return std::nullopt;
  return hit->index;
}

}  // namespace vorn::scene
