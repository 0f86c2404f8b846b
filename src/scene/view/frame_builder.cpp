#include "scene/view/frame_builder.hpp"

#include <chrono>
#include <cmath>

#include "scene/view/viewport_build.hpp"

namespace vorn::scene {
namespace {

double milliseconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The aspect and the world size of a pixel of the active view, kept when usable.
void store_view_scale(Scene& scene, DrawingViews& views, float w, float h) {
  if (!(h > 0.0f)) return;
  const float aspect = w / h;
  if (aspect > 0.0f && std::isfinite(aspect)) {
    views.view.aspect = aspect;
    scene.aspect_ratio = aspect;
  }
  if (std::isfinite(w) && std::isfinite(h)) {
    const float wpp = 2.0f * views.view.camera.view_half_height() / h;
    if (wpp > 0.0f && std::isfinite(wpp)) views.world_per_pixel = wpp;
  }
}

Primitive empty_primitive(const FrameSettings& settings) {
  Primitive p;
  p.viewcube_text_color = settings.viewcube_text_color;
  return p;
}

}  // namespace

Primitive build_layout_primitive(Scene& scene, DrawingViews& views, std::array<float, 2> size,
                                 const FrameSettings& settings) {
  const auto start = std::chrono::steady_clock::now();
  std::optional<NavPerfSample> sample = std::exchange(views.nav_perf, std::nullopt);
  const std::optional<std::uint64_t> hover = views.hover_region;
  views.view.window_size = size;
  // Each viewport's build says whether it left the hatches out of this frame.
  views.view.hatches_left_out = false;
  store_view_scale(scene, views, size[0], size[1]);
  const float w = std::max(size[0], 1.0f);
  const float h = std::max(size[1], 1.0f);

  Primitive frame = empty_primitive(settings);
  const std::vector<ViewportRequest> requests = layout_viewport_requests(scene, views, w, h, settings.render_mode);
  // Each viewport's refresh mark is consumed as the viewport is built.
  for (const ViewportRequest& request : requests) {
    std::optional<ViewportData> vd =
        build_frame_viewport(scene, views, request, {w, h, hover, settings.show_viewcube, false});
    if (vd) frame.viewports.push_back(std::move(*vd));
  }
  if (sample) {
    sample->build_ms = milliseconds_since(start);
    frame.nav_perf = sample;
  }
  return frame;
}

}  // namespace vorn::scene
