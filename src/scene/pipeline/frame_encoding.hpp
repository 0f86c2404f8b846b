#pragma once

// The frame's passes: each viewport's shadow map, hatches with clip mask and background, images,
// mesh culling, meshes, 3-D faces and their edges, wires, text, wipeouts, the selection x-ray, the
// multisample resolve, the preview overlay and the blit onto the drawing area. A viewport whose
// content did not change is composited again from its resolve texture; a pan frame moves the
// picture before it by whole pixels and runs the scene passes over the strips it uncovered alone,
// each pass confined to its strip, so that no pixel the earlier picture keeps is touched.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "scene/pipeline/device/command_list.hpp"
#include "scene/pipeline/viewer_pipelines.hpp"
#include "scene/pipeline/viewer_renderer.hpp"

namespace vorn::pipeline {

// What the render step reads of one viewport of the frame.
struct RenderViewport {
  std::uint64_t instance_id = 0;
  std::array<float, 4> screen_rect{0, 0, 1, 1};  // x, y, width, height: fractions of the clip bounds
  bool mesh_fill = true;
  bool hidden_line = false;
  bool show_3d_edges = false;
  bool show_viewcube = false;

  bool operator==(const RenderViewport&) const = default;
};

// The navigation timing sample of the frame, when a gesture caused it.
struct RenderNavSample {
  std::string_view op;     // "Pan", "Zoom" or "Rotate"
  std::string_view space;  // "Model" or "Paper"
  std::string_view mode;   // "MODEL", "MSPACE" or "PSPACE"
  std::chrono::steady_clock::time_point started;
};

struct RenderFrame {
  std::vector<RenderViewport> viewports;
  std::array<float, 4> bg_color{0, 0, 0, 0};
  std::optional<RenderNavSample> nav_perf;
};

struct ClipBounds {
  std::uint32_t x = 0, y = 0, width = 1, height = 1;
};

struct VisibleRect {
  std::uint32_t x = 0, y = 0, width = 0, height = 0;
};

// Where a viewport lands on the surface: its full rectangle (which may stick out of the bounds) and
// the part inside them; none when nothing of it is inside.
struct ViewportPlacement {
  std::int64_t left = 0, top = 0;
  std::uint32_t width = 1, height = 1;
  VisibleRect visible;
  bool inside_bounds = false;  // the whole rectangle lies inside the clip bounds
};
std::optional<ViewportPlacement> place_viewport(const std::array<float, 4>& screen_rect, const ClipBounds& bounds);

// Records every viewport of the frame (the render step of the drawing area's GPU primitive).
void render_primitive(const RenderFrame& frame, ViewerRenderer& renderer, gpu::CommandEncoder& encoder,
                      const gpu::ColorTarget& surface, const ClipBounds& bounds);

struct FrameStyle {
  std::array<float, 4> clear_color{0, 0, 0, 0};
  bool faces_off = false;
  bool hidden_line = false;
  bool edges_3d = false;
};

// Records one viewport's passes.
void render_frame(const ViewerPipelines& record, gpu::CommandEncoder& encoder, const gpu::ColorTarget& surface,
                  std::uint32_t width, std::uint32_t height, const VisibleRect& visible, const FrameStyle& style);

}  // namespace vorn::pipeline
