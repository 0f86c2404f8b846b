#pragma once

// The frame of the drawing area: every frame the toolkit's draw asks for one Primitive, built here
// from the Scene and the views' state (the current layout's viewports, each through
// build_viewport_data).
//
// How the application uses it (the drawing area's frame source):
//   Primitive frame = build_layout_primitive(scene, views, {width, height}, settings);
//   preparer.prepare(frame, renderer, device, bounds, scale);       // ViewPreparer, each frame
//   RenderFrame encoded = ViewPreparer::render_frame_of(frame);       // then the render step

#include <array>
#include <cstdint>
#include <optional>

#include "scene/mod/scene.hpp"
#include "scene/view/drawing_views.hpp"
#include "scene/view/frame_data.hpp"

namespace vorn::scene {

// What the drawing widget adds to every frame.
struct FrameSettings {
  std::uint8_t render_mode = 0;  // of the active view: 0 2-D optimised ... 6 Gouraud shaded with edges
  bool show_viewcube = false;
  std::array<float, 4> viewcube_text_color{0.0f, 0.0f, 0.0f, 1.0f};
};

// The whole current layout at the drawing area's size in pixels.
Primitive build_layout_primitive(Scene& scene, DrawingViews& views, std::array<float, 2> size,
                                 const FrameSettings& settings);

}  // namespace vorn::scene
