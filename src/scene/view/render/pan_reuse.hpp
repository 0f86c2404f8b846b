#pragma once

// A pan step that can be drawn by moving the picture before it: two views that differ only in the
// eye, whose move lands the drawing on whole pixels, and the strips of the target the move uncovers.
// A zoom step's stand-in picture: how the picture before lands in a view of the same direction at
// another scale.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "vorn_core/geometry/uniforms.hpp"
#include "scene/pipeline/device/command_list.hpp"

namespace vorn::scene {

// How far a residual may stay from whole pixels, per step and summed over the steps since the last
// full draw, for the moved picture to give the full draw's pixels.
inline constexpr double kPanStepResidual = 0.01;
inline constexpr double kPanDriftLimit = 0.05;

struct PanShift {
  std::int32_t right = 0;  // pixels the drawing moves to the right
  std::int32_t down = 0;   // and down
  double residual = 0.0;   // the larger distance of the two from the exact move
};

// The eye of a view, from the two floats of each of its coordinates.
std::array<double, 3> uniforms_eye(const Uniforms& u);

// Normalized device x and y of the view after a zoom, from those before: after = scale * before + offset.
struct ZoomMap {
  double scale = 1.0;
  std::array<double, 2> offset{};
};

// How the picture of one orthographic view maps onto another of the same direction; none for a
// perspective view, a turned view or a change of scale beyond a thousandfold.
std::optional<ZoomMap> zoom_between(const Mat4f& before, const std::array<double, 3>& eye_before, const Mat4f& after,
                                    const std::array<double, 3>& eye_after);

// The move of the drawing between two orthographic views with one view matrix, in pixels of a
// target of that size; none unless it is whole pixels within kPanStepResidual, moves nothing across
// depth, and leaves part of the picture on screen.
std::optional<PanShift> whole_pixel_pan(const Mat4f& view_rot, const std::array<double, 3>& eye_before,
                                        const std::array<double, 3>& eye_after, std::uint32_t width,
                                        std::uint32_t height);

// The parts of a width x height target that a move of the picture by (right, down) uncovers, rows
// from the top: a column strip the full height, then a row strip beside it.
std::vector<gpu::Rect> uncovered_strips(std::int32_t right, std::int32_t down, std::uint32_t width, std::uint32_t height);

// The strip grown by `pad` pixels on every side, as (min x, min y, max x, max y), rows from the top.
std::array<float, 4> padded_area(const gpu::Rect& strip, float pad);

}  // namespace vorn::scene
