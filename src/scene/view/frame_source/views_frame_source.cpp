#include "scene/view/frame_source/views_frame_source.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "scene/view/render/pan_reuse.hpp"
#include "scene/view/render/prepare_viewport_gpu.hpp"
#include "scene/view/text_atlas_source.hpp"

namespace vorn::scene {
namespace {

// Where a viewport was drawn from.
struct DrawnView {
  std::uint64_t instance_id = 0;
  std::array<float, 4> screen_rect{};
  Mat4f view_rot{};
  std::array<double, 3> eye{};
};

std::vector<DrawnView> drawn_views_of(const Primitive& frame) {
  std::vector<DrawnView> out;
  out.reserve(frame.viewports.size());
  for (const ViewportData& v : frame.viewports)
    out.push_back({v.instance_id, v.screen_rect, v.uniforms.view_rot, uniforms_eye(v.uniforms)});
  return out;
}

// The drawn picture scaled onto a zoom's views: none unless every viewport was drawn in the same
// place with a view of the same direction, and one of them changed scale.
std::optional<pipeline::InterimFrame> zoom_interim(const std::vector<DrawnView>& drawn, const Primitive& frame,
                                                   const pipeline::ClipBounds& bounds) {
  pipeline::InterimFrame interim{{}, frame.bg_color};
  bool zoomed = false;
  for (const ViewportData& v : frame.viewports) {
    const auto before = std::find_if(drawn.begin(), drawn.end(), [&](const DrawnView& d) {
      return d.instance_id == v.instance_id && d.screen_rect == v.screen_rect;
    });
    if (before == drawn.end()) return std::nullopt;
    const std::optional<ZoomMap> map = zoom_between(before->view_rot, before->eye, v.uniforms.view_rot, uniforms_eye(v.uniforms));
    if (!map) return std::nullopt;
    const std::optional<pipeline::ViewportPlacement> place = pipeline::place_viewport(v.screen_rect, bounds);
    if (!place) continue;
    // Device pixels from the normalized coordinates of the viewport's full rectangle (y up).
    const double k = map->scale, left = static_cast<double>(place->left), top = static_cast<double>(place->top);
    const double width = place->width, height = place->height;
    pipeline::PictureScaling scaling{place->visible, k, left * (1.0 - k) + (1.0 - k + map->offset[0]) * width * 0.5,
                                     top * (1.0 - k) + (1.0 - k - map->offset[1]) * height * 0.5};
    // A pan alone moves the picture by whole pixels in its own frame.
    zoomed = zoomed || std::abs(k - 1.0) > 1e-9;
    interim.viewports.push_back(scaling);
  }
  if (!zoomed) return std::nullopt;
  return interim;
}

// What one drawing area keeps between its prepare and its render step.
struct AreaFrames {
  ViewPreparer preparer{text::process_text_atlas_source()};
  Primitive frame;
  // The renderer the preparer's caches belong to; a new one (the widget's context was made anew)
  // starts the preparer afresh.
  const pipeline::ViewerRenderer* renderer = nullptr;
  std::uint64_t renderer_generation = 0;
  // The frame last handed to the render step, and whether the one just prepared would draw the same.
  std::optional<pipeline::RenderFrame> last_rendered;
  bool same_as_last = false;
  // The last preparation changed the picture and no render step has drawn it yet.
  bool prepared_undrawn = false;
  // The views of the frame last handed to the render step, for the stand-in picture of a zoom.
  std::vector<DrawnView> drawn_views;
  // The frame was built before the prepare step of this paint (a zoom that had no stand-in).
  bool built_ahead = false;
  // The timing sample of a step shown as a stand-in: the exact frame, built again without it, reports it.
  std::optional<NavPerfSample> undrawn_nav;
  // The viewports whose refresh mark a stand-in's build took.
  std::vector<std::uint64_t> undrawn_refresh;
};

bool same_frame(const pipeline::RenderFrame& a, const pipeline::RenderFrame& b) {
  return !a.nav_perf && !b.nav_perf && a.bg_color == b.bg_color && a.viewports == b.viewports;
}

}  // namespace

pipeline::FrameSource views_frame_source(SceneAccess scene, ViewsAccess views, SettingsAccess settings,
                                         HoldAccess hold) {
  auto state = std::make_shared<AreaFrames>();
  // The frame's Primitive from the Scene and the views; the prepare step is handed the area in
  // widget pixels and multiplies by the scale itself.
  const auto build = [scene = std::move(scene), views = std::move(views), settings = std::move(settings)](
                         const pipeline::ClipBounds& bounds, double k) {
    Scene* s = scene ? scene() : nullptr;
    DrawingViews* v = views ? views() : nullptr;
    if (!s || !v) return Primitive{};
    const FrameSettings frame_settings = settings ? settings() : FrameSettings{};
    return build_layout_primitive(*s, *v, {static_cast<float>(bounds.width / k), static_cast<float>(bounds.height / k)},
                                  frame_settings);
  };
  pipeline::FrameSource source;
  source.interim = [state, build, hold](const pipeline::ClipBounds& bounds,
                                         double scale) -> std::optional<pipeline::InterimFrame> {
    if ((hold && hold()) || !state->last_rendered || !zoom_interim_enabled()) return std::nullopt;
    Primitive frame = build(bounds, scale > 0.0 ? scale : 1.0);
    std::optional<pipeline::InterimFrame> interim = zoom_interim(state->drawn_views, frame, bounds);
    if (interim) {
      // The exact frame, built again by a later paint, reports this step's timing and draws afresh
      // the viewports this build took a refresh mark for.
      if (frame.nav_perf) state->undrawn_nav = frame.nav_perf;
      for (const ViewportData& vd : frame.viewports)
        if (vd.force_rasterize) state->undrawn_refresh.push_back(vd.instance_id);
    } else {
      // The prepare step of this paint takes the frame as built.
      state->frame = std::move(frame);
      state->built_ahead = true;
    }
    return interim;
  };
  source.prepare = [state, build, hold](pipeline::ViewerRenderer& renderer, gpu::Device& device,
                                        const pipeline::ClipBounds& bounds, double scale) {
    const bool built_ahead = std::exchange(state->built_ahead, false);
    if (hold && hold() && state->renderer == &renderer && state->last_rendered) {
      state->same_as_last = true;
      return;
    }
    const double k = scale > 0.0 ? scale : 1.0;
    const float width = static_cast<float>(bounds.width / k), height = static_cast<float>(bounds.height / k);
    if (state->renderer != &renderer || renderer.frame_generation() < state->renderer_generation) {
      state->preparer = ViewPreparer{text::process_text_atlas_source()};
      state->renderer = &renderer;
      state->last_rendered.reset();
    }
    state->renderer_generation = renderer.frame_generation();
    if (!built_ahead) state->frame = build(bounds, k);
    for (ViewportData& vd : state->frame.viewports)
      if (std::find(state->undrawn_refresh.begin(), state->undrawn_refresh.end(), vd.instance_id) !=
          state->undrawn_refresh.end())
        vd.force_rasterize = true;
    state->undrawn_refresh.clear();
    if (!state->frame.nav_perf) state->frame.nav_perf = state->undrawn_nav;
    state->undrawn_nav.reset();
    const bool fresh = !state->last_rendered;
    state->preparer.prepare(state->frame, renderer, device,
                            {static_cast<float>(bounds.x / k), static_cast<float>(bounds.y / k), width, height}, k,
                            state->prepared_undrawn);
    const std::vector<std::uint8_t>& outcomes = state->preparer.last_outcomes();
    // A picture prepared but never drawn is not on screen: the frame after it draws.
    state->same_as_last = !fresh && !state->prepared_undrawn &&
                          std::all_of(outcomes.begin(), outcomes.end(), [](std::uint8_t o) { return o == 0; }) &&
                          same_frame(*state->last_rendered, ViewPreparer::render_frame_of(state->frame));
    state->prepared_undrawn = !state->same_as_last;
  };
  source.frame = [state] {
    pipeline::RenderFrame frame = ViewPreparer::render_frame_of(state->frame);
    state->last_rendered = frame;
    state->drawn_views = drawn_views_of(state->frame);
    state->prepared_undrawn = false;
    return frame;
  };
  source.same_as_last = [state] { return state->same_as_last; };
  source.more_frames = [state] { return state->renderer && state->renderer->has_pending_wire_runs(); };
  return source;
}

}  // namespace vorn::scene
