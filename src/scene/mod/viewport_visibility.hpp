#pragma once

// What a model viewport shows of the drawing plane, and whether a box lies inside it: the question
// the viewport grid asks after a change, to zoom to the extents when nothing can be seen any more.

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "vorn_core/geometry/camera.hpp"
#include "scene/model/image_model.hpp"
#include "scene/viewport_navigation/view_state.hpp"

namespace vorn::scene {

// One model viewport seen through its camera: the rectangle of the drawing plane it shows.
struct ViewportWorldRect {
  ViewCamera camera;
  std::size_t index = 0;
  std::array<float, 2> size{};
  std::array<double, 2> min{};
  std::array<double, 2> max{};
};

// The window corners of the viewport mapped onto the drawing plane; none for a viewport without a
// finite positive size or whose corners do not meet the plane.
std::optional<ViewportWorldRect> viewport_world_rect(const ViewportPlacement& viewport);

// min x, min y, max x, max y.
using PlaneBox = std::array<double, 4>;

// Both finite and ordered, and touching on both axes.
bool box_overlaps(const PlaneBox& box, const ViewportWorldRect& rect);
bool box_overlaps(const PlaneBox& box, const PlaneBox& rect);

// Whether a picture's box (its finite corners) overlaps one of the rectangles; pictures without a
// finite corner are left out.
bool images_overlap_rects(const std::vector<ImageModel>& pictures, const std::vector<PlaneBox>& rects);

}  // namespace vorn::scene
