#pragma once

// The camera of stored view data (a VIEWPORT entity's view direction, target, centre offset, height,
// twist, perspective switch and lens length).

#include <array>
#include <optional>

#include "vorn_core/geometry/camera.hpp"

namespace vorn::scene {

struct StoredView {
  std::array<double, 3> direction{0.0, 0.0, 1.0};  // from the target towards the eye
  std::array<double, 3> target{};
  std::array<double, 2> centre{};  // offset of the view centre from the target, in view axes
  double height = 0.0;
  double twist = 0.0;  // radians
  bool perspective = false;
  double lens_length = 50.0;  // millimetres
};

// None for a view height below 1e-9 in magnitude.
std::optional<ViewCamera> view_from_direction(const StoredView& stored);

}  // namespace vorn::scene
