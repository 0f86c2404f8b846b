#pragma once

// Model space seen through a paper-space viewport, turned into wires on the sheet: projected through
// the viewport's camera, clipped to the viewport's rectangle and toned for the paper.

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "vorn_core/geometry/camera.hpp"
#include "vorn_core/geometry/wire_model.hpp"
#include "scene/pick/hit_test.hpp"

namespace vorn::scene {

// The projection of one viewport, fixed before its wires are projected. The sheet's elevation is
// the viewport's centre z, given to every projected point.
struct ViewportProjection {
  pick::SheetProjection sheet;
  std::array<float, 4> sheet_rect{};  // min x, min y, max x, max y
};

struct ViewportFrame {
  std::array<double, 3> centre{};
  double width = 0.0;
  double height = 0.0;
  bool perspective = false;
  double lens_length = 50.0;
  double view_height = 0.0;
};

ViewportProjection make_viewport_projection(const ViewCamera& camera, const ViewportFrame& frame);

// Clips a polyline (NaN points separate pieces) to the closed rectangle; NaN points separate the
// visible pieces of the result, every point at `height`.
std::vector<Point3f> clip_polyline_to_rect(std::span<const Point3f> points, const std::array<float, 4>& rect,
                                           float height);

// A colour as it shows on paper of that colour.
std::array<float, 4> paper_tone(const std::array<float, 4>& color, const std::array<float, 4>& paper);

// The wire on the sheet, or none when nothing of it shows in the viewport. `pattern_factor` scales
// the dash pattern (1 with PSLTSCALE, else the viewport's scale).
std::optional<WireModel> project_wire(const WireModel& wire, const ViewportProjection& projection,
                                      const std::array<float, 4>& paper, float pattern_factor);

}  // namespace vorn::scene
