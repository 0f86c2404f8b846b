#include "scene/view/qt/views_frame_source.hpp"

#include <algorithm>
#include <optional>

#include "scene/view/render/prepare_viewport_gpu.hpp"
#include "scene/text/atlas_source.hpp"

namespace vorn::scene {
namespace {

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
};

bool same_frame(const pipeline::RenderFrame& a, const pipeline::RenderFrame& b) {
  return !a.nav_perf && !b.nav_perf && a.bg_color == b.bg_color && a.viewports == b.viewports;
}

}  // namespace

pipeline::FrameSource views_frame_source(SceneAccess scene, ViewsAccess views, SettingsAccess settings,
                                         HoldAccess hold) {
  auto state = std::make_shared<AreaFrames>();
  pipeline::FrameSource source;
  source.prepare = [state, scene = std::move(scene), views = std::move(views), settings = std::move(settings),
                    hold = std::move(hold)](pipeline::ViewerRenderer& renderer, gpu::Device& device,
                                            const pipeline::ClipBounds& bounds, double scale) {
    if (hold && hold() && state->renderer == &renderer && state->last_rendered) {
      state->same_as_last = true;
      return;
    }
    // The prepare step multiplies by the scale itself: it is handed the area in widget pixels.
    const double k = scale > 0.0 ? scale : 1.0;
    const float width = static_cast<float>(bounds.width / k), height = static_cast<float>(bounds.height / k);
    Scene* s = scene ? scene() : nullptr;
    DrawingViews* v = views ? views() : nullptr;
    if (state->renderer != &renderer || renderer.frame_generation() < state->renderer_generation) {
      state->preparer = ViewPreparer{text::process_text_atlas_source()};
      state->renderer = &renderer;
      state->last_rendered.reset();
    }
    state->renderer_generation = renderer.frame_generation();
    state->frame = Primitive{};
    if (s && v) {
      const FrameSettings frame_settings = settings ? settings() : FrameSettings{};
      state->frame = build_layout_primitive(*s, *v, {width, height}, frame_settings);
    }
    const bool fresh = !state->last_rendered;
    state->preparer.prepare(state->frame, renderer, device,
                            {static_cast<float>(bounds.x / k), static_cast<float>(bounds.y / k), width, height}, k,
                            state->prepared_undrawn);
    const std::vector<std::uint8_t>& outcomes = state->preparer.last_outcomes();
    state->same_as_last = !fresh && std::all_of(outcomes.begin(), outcomes.end(), [](std::uint8_t o) { return o == 0; }) &&
                          same_frame(*state->last_rendered, ViewPreparer::render_frame_of(state->frame));
    state->prepared_undrawn = !state->same_as_last;
  };
  source.frame = [state] {
    pipeline::RenderFrame frame = ViewPreparer::render_frame_of(state->frame);
    state->last_rendered = frame;
    state->prepared_undrawn = false;
    return frame;
  };
  source.same_as_last = [state] { return state->same_as_last; };
  return source;
}

}  // namespace vorn::scene
